#pragma once
// The HTML test report of a run without a window: the window's report,
// from the same session and evidence, with a note in place of the charts
// that only the window draws.

#include <QByteArray>

class CRunConsole;

// The page's bytes (UTF-8).
QByteArray RunReportHtml(const CRunConsole &console);
