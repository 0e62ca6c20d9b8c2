#include "Commands.h"
#include "Requests.h"
#include "TerminalTestDlg.h"

namespace {

// An empty frequency box is filled with its default and sends that; any
// other text is read as "%u" reads it.
std::uint32_t FrequencyOrDefault(const QByteArray &text, std::uint32_t fallback, bool *useDefault)
{
    *useDefault = text.isEmpty();
    return *useDefault ? fallback : ReadUnsigned(text);
}

} // namespace

// The address and frequency displays are emptied whether or not the port is
// open: the operator sees at once that the shown values are being renewed.
void CTerminalTestDlg::SendCardCheck()
{
    SetDlgItemText(IDC_LOCAL_ADDR, QByteArray());
    SetDlgItemText(IDC_SERVICE_FREQ, QByteArray());
    if (!m_bPortOpen)
        return;
    WriteFrame(BuildCardCheck());
}

void CTerminalTestDlg::SendSignalCheck()
{
    for (int id = IDC_BEAM1; id <= IDC_BEAM10; ++id)
        SetDlgItemText(id, QByteArray());
    bool useDefault = false;
    const std::uint32_t freq = FrequencyOrDefault(GetDlgItemText(IDC_SIGNAL_FREQ), 0, &useDefault);
    if (useDefault)
        SetDlgItemText(IDC_SIGNAL_FREQ, "0");
    if (!m_bPortOpen)
        return;
    WriteFrame(BuildSignalCheck(ReadHexAddress(m_strLocalAddrHex), freq));
}

void CTerminalTestDlg::SendTimeOutput()
{
    bool useDefault = false;
    const std::uint32_t freq = FrequencyOrDefault(GetDlgItemText(IDC_TIME_FREQ), 1, &useDefault);
    if (useDefault)
        SetDlgItemText(IDC_TIME_FREQ, "1");
    if (!m_bPortOpen)
        return;
    WriteFrame(BuildTimeOutput(ReadHexAddress(m_strLocalAddrHex), freq));
}

void CTerminalTestDlg::SendBeamSetting()
{
    if (!m_bPortOpen)
        return;
    WriteFrame(BuildBeamSetting(m_strBeam));
}

// The console's own port keeps its rate: the operator reopens it at the new
// rate once the terminal has switched.
void CTerminalTestDlg::SendBaudSetting()
{
    if (!m_bPortOpen)
        return;
    WriteFrame(BuildBaudSetting(m_strBaudNew));
}

void CTerminalTestDlg::OnBeamChange()
{
    m_strBeam = GetSelectedItemText(IDC_BEAM);
}

void CTerminalTestDlg::OnBaudNewChange()
{
    m_strBaudNew = GetSelectedItemText(IDC_BAUD_NEW);
}
