#pragma once
// The window's boxes open and return at once: whatever raised one (a click,
// a timer tick, the terminal's word of a failure) has finished before the
// operator reads it, and nothing waits for the box to go.

#include <QMessageBox>
#include <QString>

class QWidget;

// Modal to `window`, with an OK button, the application's title unless a
// caption is given; deleted when dismissed.
QMessageBox *OpenMessageBox(QWidget *window, const QString &text, QMessageBox::Icon icon = QMessageBox::NoIcon,
                            const QString &caption = QString());
