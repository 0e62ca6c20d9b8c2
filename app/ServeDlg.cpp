/*
 * Lays out a dialog that owns a bench server, and starts and stops it from two buttons. Start
 * parses the address, stores it, sets the token and only then listens; Stop closes the server and
 * clears the token box. Both end in ShowState, which takes the controls and the link from what the
 * server reports, so it has to run after the server has changed.
 */
#include "ServeDlg.h"

#include "BenchRows.h"
#include "ConsoleSettings.h"
#include "ServeToken.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr char kAddressKey[] = "serve/address";
constexpr char kDefaultAddress[] = "127.0.0.1:8080";

// Hands back the widget it was given, so that each control is made, named and stored in one
// expression.
template <class W>
W *Named(W *widget, const char *id, const QString &accessibleName)
{
    widget->setObjectName(QString::fromLatin1(id));
    widget->setAccessibleDescription(QString::fromLatin1(id));
    widget->setAccessibleName(accessibleName);
    return widget;
}

} // namespace

// The verdict callback holds the bench by reference, so the bench must outlive this dialog. It
// asks for the criteria at each call, so changed criteria count without a restart of the server.
CServeDlg::CServeDlg(const CBench &bench, std::function<VerdictCriteria()> criteria, QWidget *parent)
    : QDialog(parent), m_server(bench, [&bench, criteria = std::move(criteria)] {
          return BenchVerdictNow(bench, criteria());
      })
{
    setWindowTitle(tr("远程查看"));
    auto *form = new QFormLayout;
    m_pAddress = Named(new QLineEdit(ConsoleSettings().value(QString::fromLatin1(kAddressKey),
                                                             QString::fromLatin1(kDefaultAddress)).toString()),
                       "IDC_SERVE_ADDRESS", tr("地址和端口"));
    m_pAddress->setToolTip(tr("只写端口时只有本机可以访问；其他地址（如0.0.0.0:8080）需要令牌。"));
    form->addRow(tr("地址和端口："), m_pAddress);
    m_pToken = Named(new QLineEdit, "IDC_SERVE_TOKEN", tr("令牌"));
    m_pToken->setReadOnly(true);
    form->addRow(tr("令牌："), m_pToken);
    m_pState = Named(new QLabel, "IDC_SERVE_STATE", tr("状态"));
    m_pState->setWordWrap(true);
    m_pState->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    m_pState->setOpenExternalLinks(true);

    auto *buttons = new QDialogButtonBox;
    m_pStart = Named(buttons->addButton(tr("开始"), QDialogButtonBox::ActionRole), "IDC_SERVE_START", tr("开始"));
    m_pStop = Named(buttons->addButton(tr("停止"), QDialogButtonBox::ActionRole), "IDC_SERVE_STOP", tr("停止"));
    QPushButton *close = buttons->addButton(tr("关闭"), QDialogButtonBox::RejectRole);
    // Push buttons in a dialog are auto-default, and Enter in the address box would press one of
    // them.
    for (QPushButton *b : {m_pStart, m_pStop, close})
        b->setAutoDefault(false);
    connect(m_pStart, &QPushButton::clicked, this, &CServeDlg::Start);
    connect(m_pStop, &QPushButton::clicked, this, &CServeDlg::Stop);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_pState);
    layout->addWidget(new QLabel(tr("只读：网页、/api/bench 和 /metrics 都不能改变测试台。")));
    layout->addWidget(buttons);
    setMinimumWidth(460);
    ShowState();
}

bool CServeDlg::Start()
{
    QString error;
    const std::optional<ServeAddress> address = ParseServeAddress(m_pAddress->text(), &error);
    if (!address) {
        ShowState(tr("地址无效：%1").arg(error));
        return false;
    }
    // Stored after parsing but before listening: an invalid text is not remembered, while an
    // address the server then fails to open is.
    ConsoleSettings().setValue(QString::fromLatin1(kAddressKey), m_pAddress->text().trimmed());
    // A new token each time the bench is opened to other machines: shown
    // here, and nowhere else.
    const QByteArray token = address->IsLoopback() ? QByteArray() : NewServeToken();
    // Set before listening, so that the first request already meets it. On the loopback the empty
    // token replaces one left from an earlier start.
    m_server.SetToken(token);
    if (!m_server.Listen(*address, &error)) {
        ShowState(tr("无法开始：%1").arg(error));
        return false;
    }
    m_pToken->setText(QString::fromLatin1(token));
    ShowState();
    return true;
}

void CServeDlg::Stop()
{
    m_server.Close();
    m_pToken->clear();
    ShowState();
}

void CServeDlg::ShowState(const QString &failure)
{
    const bool serving = m_server.IsListening();
    m_pStart->setEnabled(!serving);
    m_pStop->setEnabled(serving);
    m_pAddress->setEnabled(!serving);
    // The controls are already set from the server by now, so after a failed start the address can
    // be edited and tried again.
    if (!failure.isEmpty()) {
        m_pState->setText(failure.toHtmlEscaped());
        return;
    }
    if (!serving) {
        m_pState->setText(tr("未开始。"));
        return;
    }
    QString url = m_server.Url();
    // The link carries the token, so opening it needs no separate entry of the token.
    if (!m_server.Token().isEmpty())
        url += QStringLiteral("?token=") + QString::fromLatin1(m_server.Token());
    m_pState->setText(tr("正在提供：<a href=\"%1\">%1</a>").arg(url.toHtmlEscaped())
                      + (m_server.Token().isEmpty() ? QString()
                                                    : QStringLiteral("<br>") + tr("令牌只显示这一次：请现在记下。")));
}
