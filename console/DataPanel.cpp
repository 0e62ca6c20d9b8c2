/*
 * Sends the send box's text through the terminal and converts that box in place between plain text
 * and hexadecimal, working on GBK bytes with CR LF line ends.
 */
#include "DataPanel.h"

#include "EditorText.h"
#include "HexText.h"
#include "Terminal.h"

#include <QAbstractButton>
#include <QPlainTextEdit>

CDataPanel::CDataPanel(CTerminal &terminal, QPlainTextEdit *send, QAbstractButton *hexSend)
    : QObject(send), m_terminal(terminal), m_pSend(send), m_pHexSend(hexSend)
{
}

void CDataPanel::OnSendRaw()
{
    // With the port closed the click does nothing, and no refusal is emitted either.
    if (!m_terminal.Session().IsPortOpen())
        return;
    const COperatorText typed = TypedEditorText(m_pSend->toPlainText());
    // "?" would stand in for what the operator typed.
    const QString refusal = typed.Encodable()
        ? m_terminal.SendRaw(typed.gbk, m_pHexSend->isChecked())
        : tr("发送数据第%1个字符“%2”无法以GBK发送，未发送。")
              .arg(typed.unencodable.position)
              .arg(typed.unencodable.character);
    if (!refusal.isEmpty())
        emit refused(refusal);
}

void CDataPanel::OnHexSendToggled()
{
    QByteArray text = FromEditorText(m_pSend->toPlainText());
    // The button already holds its new state here, so checked means the box still shows plain
    // text.
    if (m_pHexSend->isChecked())
        BytesToHexText(text);
    else
        HexTextToByteString(text);
    m_pSend->setPlainText(ToEditorText(text));
}
