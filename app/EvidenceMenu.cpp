// The test evidence in the window's context menu: the journal switched on
// or off (remembered between runs), the charts and the report.

#include "TerminalTestDlg.h"

#include <QAction>
#include <QMenu>
#include <QSettings>

namespace {

const char kJournalKey[] = "evidence/journal";
const char kJournalItem[] = "记录收发日志";

} // namespace

void CTerminalTestDlg::LoadEvidenceSettings()
{
    m_evidence.SetJournalOn(QSettings().value(kJournalKey, true).toBool());
}

void CTerminalTestDlg::AddEvidenceItems(QMenu &menu)
{
    QAction *journal = menu.addAction(QString::fromUtf8(kJournalItem));
    journal->setCheckable(true);
    journal->setChecked(m_evidence.IsJournalOn());
    connect(journal, &QAction::toggled, this, [this](bool on) {
        m_evidence.SetJournalOn(on);
        QSettings().setValue(kJournalKey, on);
    });
    menu.addSeparator();
}
