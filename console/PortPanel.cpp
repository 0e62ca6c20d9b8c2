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
}

void CTerminalTestDlg::FillBaudRates()
{
    m_session.Inputs().baudNew = FillSelectionList(
        IDC_BAUD_NEW, NumberEntries({1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200}), "19200", 3);
}

// The entries are the program's own: "COMn" and a number each.
TerminalPort CTerminalTestDlg::ReadPortSettings() const
{
    TerminalPort port;
    port.number = GetSelectedItemText(IDC_PORT).mid(3).toUInt();
    port.baud = GetSelectedItemText(IDC_BAUD).toUInt();
    return port;
}

void CTerminalTestDlg::EnablePortControls(bool enable)
{
    EnableDlgItem(IDC_PORT, enable);
    EnableDlgItem(IDC_BAUD, enable);
    SetDlgItemText(IDC_OPEN, enable ? "OPEN" : "CLOSE");
}

// OPEN opens, CLOSE closes, and CLOSE while a lost port is awaited stops
// the wait. The panel follows the terminal's port state.
void CTerminalTestDlg::OnOpenClose()
{
    if (m_terminal.State() == CTerminal::PortState::Closed)
        OpenSerial();
    else
        m_terminal.Close();
    UpdatePortToolTips();
}

void CTerminalTestDlg::OpenSerial()
{
    QString failure;
    if (m_terminal.Open(ReadPortSettings(), &failure))
        return;
    m_strPortMessage = Gbk::FromUnicode(failure);
    MessageBox(failure);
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
