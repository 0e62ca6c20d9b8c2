/*
 * Builds a heap-allocated message box that outlives the call; callers must not use the returned
 * pointer once it has closed.
 */
#include "MessageBoxes.h"

#include <QGuiApplication>

QMessageBox *OpenMessageBox(QWidget *window, const QString &text, QMessageBox::Icon icon, const QString &caption)
{
    auto *box = new QMessageBox(icon, caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption, text,
                                QMessageBox::Ok, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}
