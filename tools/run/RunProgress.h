#pragma once
// What a run shows while it goes: on a terminal, one line rewritten in
// place (requests, successes, rates, time left); in a file or a pipe, one
// line per request and per answer, for the job's log.

#include <QObject>
#include <QTimer>
#include <cstdio>

class CRunConsole;

class CRunProgress : public QObject {
    Q_OBJECT

public:
    // `stream` is stdout, or stderr when stdout carries the JSON summary;
    // warnings go to stderr in any case. `prefix` begins each line: several
    // terminals share one stream, and each line says whose it is.
    CRunProgress(const CRunConsole &console, std::FILE *stream, bool isTerminal, const QString &prefix = QString(),
                 QObject *parent = nullptr);

    // Ends the progress line, if one is being rewritten.
    void Close();

private:
    void OnTestStarted();
    void OnRequestSent(const QByteArray &kind, std::int64_t number);
    void OnAnswer(const QByteArray &frame);
    void OnNotice(const QString &text);
    void OnWarning(const QString &text);
    void PrintEvent(const QString &text);
    void RewriteLine();
    QString TimeLeft() const;

    const CRunConsole &m_console;
    std::FILE *m_pStream;
    bool m_bTerminal;
    bool m_bLineOpen = false;
    QString m_strPrefix;
    QTimer m_refresh;
};
