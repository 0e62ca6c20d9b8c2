#pragma once
// A result log that a terminal of this process writes. Each log is named
// after its terminal's serial number alone; two terminals of one console
// with one serial number would mix their records in one file, so the first
// to write keeps the name and the other is refused until its number differs.

#include <QString>

class CLogNameClaim {
public:
    CLogNameClaim() = default;
    CLogNameClaim(const CLogNameClaim &) = delete;
    CLogNameClaim &operator=(const CLogNameClaim &) = delete;
    ~CLogNameClaim() { Release(); }

    // False when another log of this process holds `fileName` (relative to
    // the current folder). Holding it already is true.
    bool Claim(const QString &fileName);
    void Release();

private:
    QString m_strName;   // as asked for: a record asks each time, and the
                         // folder is looked up only when the name changes
    QString m_strPath;   // absolute; empty when nothing is held
};
