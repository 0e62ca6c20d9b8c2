#pragma once
// The About box: the program's name and version, its icon and an OK button.
// OK and Escape both close it.

#include <QDialog>

namespace Ui {
class CAboutDlg;
}

class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget *pParent = nullptr);
    ~CAboutDlg() override;

private:
    Ui::CAboutDlg *m_pUi;
};
