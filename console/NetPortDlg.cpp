/*
 * Lets the operator pick a COM entry and edit the network address bound to it. Choosing an entry
 * loads its stored address, and OK closes the box only when the address is empty or parses.
 * Nothing is stored here: the caller reads PortNumber() and Address() after acceptance and does
 * the binding.
 */
#include "NetPortDlg.h"

#include "NetPortAddress.h"
#include "NetPortBindings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CNetPortDlg::CNetPortDlg(unsigned portnr, unsigned portCount, QWidget *parent)
    : QDialog(parent), m_pPorts(new QComboBox(this)), m_pAddress(new QLineEdit(this)), m_pProblem(new QLabel(this))
{
    setWindowTitle(tr("网络串口"));
    for (unsigned n = 1; n <= portCount; ++n)
        m_pPorts->addItem(QStringLiteral("COM%1").arg(n), n);
    // Indexes count from 0, so COM5 is index 4; with 20 ports, 0 is clamped to COM1 and 25 to
    // COM20.
    m_pPorts->setCurrentIndex(int(qBound(1u, portnr, portCount) - 1));
    m_pPorts->setObjectName(QStringLiteral("netPortEntry"));
    m_pAddress->setObjectName(QStringLiteral("netPortAddress"));
    m_pAddress->setPlaceholderText(QStringLiteral("rfc2217://192.168.1.50:4001"));
    m_pAddress->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    m_pProblem->setObjectName(QStringLiteral("netPortProblem"));
    m_pProblem->setWordWrap(true);

    auto *hint = new QLabel(tr("socket://主机:端口（原始 TCP）或 rfc2217://主机:端口（RFC 2217）；"
                               "IPv6 地址写在方括号中。留空则该端口恢复为本机串口。"),
                            this);
    hint->setWordWrap(true);
    auto *form = new QFormLayout;
    form->addRow(tr("端口"), m_pPorts);
    form->addRow(tr("地址"), m_pAddress);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CNetPortDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CNetPortDlg::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addWidget(m_pProblem);
    layout->addWidget(buttons);

    // Connected after the list is filled and the entry chosen, as both change the index; the first
    // address is therefore loaded by the direct call.
    connect(m_pPorts, &QComboBox::currentIndexChanged, this, &CNetPortDlg::ShowBinding);
    ShowBinding();
}

unsigned CNetPortDlg::PortNumber() const
{
    return m_pPorts->currentData().toUInt();
}

QString CNetPortDlg::Address() const
{
    return m_pAddress->text().trimmed();
}

void CNetPortDlg::accept()
{
    QString why;
    // An empty address skips parsing because it means unbind. A failed parse returns before
    // QDialog::accept(), which keeps the box open with the reason shown.
    if (!Address().isEmpty() && !ParseNetPortAddress(Address(), &why)) {
        m_pProblem->setText(why);
        m_pAddress->setFocus();
        return;
    }
    QDialog::accept();
}

void CNetPortDlg::ShowBinding()
{
    // Replaces whatever was typed for the previous entry, even if not yet accepted.
    m_pAddress->setText(BoundNetPortAddress(PortNumber()));
    m_pProblem->clear();
}
