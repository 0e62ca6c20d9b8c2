/*
 * Builds a fixed-size dialog by scaling its template units to the dialog font, then sets the icon
 * and connects the OK button.
 */
#include "AboutDlg.h"

#include "DialogLayout.h"
#include "ui_AboutDlg.h"

#include <QPushButton>

namespace {
constexpr QSize kTemplateUnits(235, 55);
constexpr int kIconPixels = 32;
}

CAboutDlg::CAboutDlg(QWidget *pParent) : QDialog(pParent), m_pUi(new Ui::CAboutDlg)
{
    m_pUi->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont());
    // These units come from the font set just above; mapped with an earlier font, controls and
    // window would get another size.
    const DialogBaseUnits base = BaseUnitsOf(font());
    MapDialogTemplate(this, base);
    setFixedSize(MapDialogRect(QRect(QPoint(0, 0), kTemplateUnits), base).size());

    const QIcon icon = pParent ? pParent->windowIcon() : windowIcon();
    m_pUi->IDR_MAINFRAME->setPixmap(icon.pixmap(kIconPixels, kIconPixels));
    connect(m_pUi->IDOK, &QPushButton::clicked, this, &QDialog::accept);
}

CAboutDlg::~CAboutDlg()
{
    delete m_pUi;
}
