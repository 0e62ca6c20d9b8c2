// The port panel: which port and rate to open, the OPEN/CLOSE button, and
// the terminal's own baud-rate list.

#include "TerminalTestDlg.h"

#include "Gbk.h"
#include "PortNames.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <cstdio>
#include <functional>

namespace {

constexpr int kPortCount = 20;
constexpr unsigned kWriteBufferSize = 1024;
const char kNoDevice[] = "no device";
const char kWatcherName[] = "deviceLookWatcher";

QList<QByteArray> PortEntries()
{
    QList<QByteArray> entries;
    for (int n = 1; n <= kPortCount; ++n)
        entries.append("COM" + QByteArray::number(n));
    return entries;
}

QList<QByteArray> NumberEntries(std::initializer_list<int> numbers)
{
    QList<QByteArray> entries;
    for (int n : numbers)
        entries.append(QByteArray::number(n));
    return entries;
}

// The device list is read when the operator looks: when the list drops
// down or a tool tip is asked for.
class CDeviceLookWatcher : public QObject {
public:
    CDeviceLookWatcher(QObject *parent, std::function<void()> refresh)
        : QObject(parent), m_refresh(std::move(refresh)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::ToolTip)
            m_refresh();
        return false;
    }

private:
    std::function<void()> m_refresh;
};

} // namespace

void CTerminalTestDlg::FillPortLists()
{
    FillSelectionList(IDC_PORT, PortEntries(), "COM1", 0);
    FillSelectionList(IDC_BAUD,
                      NumberEntries({110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400,
                                     57600, 115200, 230400, 460800, 921600}),
                      "115200", 0);
    UpdatePortToolTips();
    ReadPortSettings();
}

void CTerminalTestDlg::FillBaudRates()
{
    m_session.Inputs().baudNew = FillSelectionList(
        IDC_BAUD_NEW, NumberEntries({1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200}), "19200", 3);
}

// The entries are the program's own, so each reads; a text that did not
// would leave the value as it was.
void CTerminalTestDlg::ReadPortSettings()
{
    std::sscanf(GetSelectedItemText(IDC_PORT).constData(), "COM%d", &m_nPort);
    std::sscanf(GetSelectedItemText(IDC_BAUD).constData(), "%d", &m_nBaud);
    m_cParity = "None"[0];
    std::sscanf("8", "%d", &m_nDataBits);
    std::sscanf("1", "%d", &m_nStopBits);
}

void CTerminalTestDlg::EnablePortControls(bool enable)
{
    EnableDlgItem(IDC_PORT, enable);
    EnableDlgItem(IDC_BAUD, enable);
    SetDlgItemText(IDC_OPEN, enable ? "OPEN" : "CLOSE");
}

void CTerminalTestDlg::OnOpenClose()
{
    if (m_portReturn.IsAwaiting())
        StopAwaitingPort();
    else if (!m_session.IsPortOpen())
        OpenSerial();
    else
        CloseSerial();
    EnablePortControls(!m_session.IsPortOpen());
    UpdatePortToolTips();
}

// A port whose worker cannot start delivers nothing: it is closed again and
// reported like a port that cannot be opened, rather than shown as open.
void CTerminalTestDlg::OpenSerial()
{
    ReadPortSettings();
    const QString linkNotice = PortLinkNotice(unsigned(m_nPort));
    if (!linkNotice.isEmpty())
        m_session.ShowNotice(linkNotice);
    const bool opened = m_Port.InitialisePort(this, unsigned(m_nPort), unsigned(m_nBaud), m_cParity,
                                              unsigned(m_nDataBits), unsigned(m_nStopBits),
                                              EV_RXCHAR | EV_RXFLAG, kWriteBufferSize);
    if (opened && m_Port.StartMonitor()) {
        m_session.SetPortOpen(true);
        // Once the device is gone it can no longer say what it was.
        m_portReturn.Remember(IdentifyOpenPort(unsigned(m_nPort), m_Port.GetLineSettings().deviceName));
        m_evidence.OnPortOpened();
        return;
    }
    if (opened)
        m_Port.Close();
    m_strPortMessage = Gbk::FromUnicode(PortUnavailableText(unsigned(m_nPort), m_Port.LastOpenFailure()));
    MessageBox(Gbk::ToUnicode(m_strPortMessage));
    m_session.SetPortOpen(false);
}

// Frames still on their way get a moment to reach the device.
void CTerminalTestDlg::CloseSerial()
{
    const SerialCloseResult closed = m_Port.Close();
    m_session.OnPortClosed({closed.unsentWriteIds.cbegin(), closed.unsentWriteIds.cend()}, closed.unsentBytes);
}

// Each COM entry names the device it opens on this machine.
void CTerminalTestDlg::UpdatePortToolTips()
{
    auto *list = qobject_cast<QComboBox *>(GetDlgItem(IDC_PORT));
    if (!list)
        return;
    if (!list->findChild<QObject *>(QString::fromLatin1(kWatcherName), Qt::FindDirectChildrenOnly)) {
        auto *watcher = new CDeviceLookWatcher(list, [this] { UpdatePortToolTips(); });
        watcher->setObjectName(QString::fromLatin1(kWatcherName));
        list->installEventFilter(watcher);
        list->view()->window()->installEventFilter(watcher);
    }
    const QString linkFolder = PortLinkFolder();
    const QStringList devices = PresentSerialDevices();
    for (int index = 0; index < list->count(); ++index) {
        unsigned portnr = 0;
        std::sscanf(GetListItemText(IDC_PORT, index).constData(), "COM%u", &portnr);
        const QString device = DeviceForPort(portnr, linkFolder, devices);
        list->setItemData(index, device.isEmpty() ? QString::fromLatin1(kNoDevice) : device,
                          Qt::ToolTipRole);
    }
    list->setToolTip(list->itemData(list->currentIndex(), Qt::ToolTipRole).toString());
}
