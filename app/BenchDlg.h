#pragma once
// "测试台": every terminal window of the console in one table, live, and
// the message links between them. The operator starts or stops one test
// method on every open terminal at once, links one terminal's messages to
// another's address, and exports one report of the whole bench.

#include "BenchRows.h"

#include <QDialog>
#include <QTimer>

class CConsoleWindows;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTableWidget;

class CBenchDlg : public QDialog {
    Q_OBJECT

public:
    // The rows follow the terminals this often while the window shows: the
    // seconds since each terminal's last answer count in whole seconds.
    static constexpr int kRefreshMs = 1000;

    explicit CBenchDlg(CConsoleWindows &windows, QWidget *parent = nullptr);

    // Where the operator left it, else beside the first terminal window.
    void ShowBesideWindows();
    void Refresh();
    // Writes the bench report; an empty text when it went, else why not.
    QString WriteBenchReport(const QString &path);
    // Writes it to the file the operator chose and says on the bench's
    // notice line where it went (its whole path), or why not in a box too.
    void ExportBenchReportTo(const QString &path);

    QTableWidget *TerminalTable() const { return m_pTerminals; }
    QTableWidget *LinkTable() const { return m_pLinks; }

protected:
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *CreateTestRow();
    QWidget *CreateLinkRow();
    void OnMembersChanged();
    void OnStartAll();
    void OnAddLink();
    void OnRemoveLink();
    void OnExport();
    void RaiseWindowOfRow(int row);
    VerdictCriteria Criteria() const;
    void ShowVerdict(const BenchSummary &verdict);

    CConsoleWindows &m_windows;
    QTableWidget *m_pTerminals = nullptr;
    QTableWidget *m_pLinks = nullptr;
    QComboBox *m_pMethod = nullptr;
    QDoubleSpinBox *m_pMinRate = nullptr;
    QComboBox *m_pLinkFrom = nullptr;
    QComboBox *m_pLinkTo = nullptr;
    QLabel *m_pVerdict = nullptr;
    QLabel *m_pNotice = nullptr;
    QTimer m_refreshTimer;
};
