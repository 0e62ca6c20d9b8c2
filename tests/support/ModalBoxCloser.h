#pragma once
// Dismisses every modal box as soon as it comes up and keeps its caption and
// text, so that a test (or an unattended run) is never stopped by one. A
// message box is answered with its first button, any other dialog is
// rejected.

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

class CModalBoxCloser {
public:
    struct Box {
        QString caption;
        QString text;   // a message box's text; empty for other dialogs
    };

    CModalBoxCloser()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { CloseActiveBox(); });
        m_timer.start();
    }

    const QList<Box> &Boxes() const { return m_boxes; }
    // Each box's text, or its caption when it has none.
    QStringList Texts() const
    {
        QStringList texts;
        for (const Box &box : m_boxes)
            texts << (box.text.isEmpty() ? box.caption : box.text);
        return texts;
    }
    bool Saw(const QString &caption) const
    {
        for (const Box &box : m_boxes) {
            if (box.caption == caption)
                return true;
        }
        return false;
    }

private:
    void CloseActiveBox()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        auto *box = qobject_cast<QMessageBox *>(modal);
        m_boxes.append(Box{modal->windowTitle(), box ? box->text() : QString()});
        if (box && !box->buttons().isEmpty())
            box->buttons().constFirst()->click();
        else if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }

    QTimer m_timer;
    QList<Box> m_boxes;
};
