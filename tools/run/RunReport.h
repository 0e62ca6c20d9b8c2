#pragma once
// The HTML test report of a run without a window: the window's report,
// from the same session and evidence, with a note in place of the charts
// that only the window draws.

#include <QString>

class CRunConsole;
class QFile;

// An empty text when the report went into `file`, else why it did not.
QString WriteRunReport(QFile &file, const CRunConsole &console);
