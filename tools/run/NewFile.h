#pragma once
// A file that the run makes and nobody else's: its name is checked when the
// run starts (nothing may stand there yet), its bytes go to a temporary file
// beside it, and that file takes the name at the end only if the name is
// still free. What stood at the name before, or came there meanwhile, is
// never truncated, replaced or removed.

#include <QString>
#include <QTemporaryFile>

class CNewFile {
public:
    explicit CNewFile(const QString &target);
    CNewFile(const CNewFile &) = delete;
    CNewFile &operator=(const CNewFile &) = delete;
    // Removes the temporary file, unless it was published or kept.
    ~CNewFile();

    // Checks that the name is free and that a file can be made beside it.
    // Empty when it can, else why not.
    QString Reserve();
    // Writes `bytes` and gives them the name. Empty when they are there,
    // else why not (the reason alone, without the name).
    QString Publish(const QByteArray &bytes);
    // No file after all: the temporary file goes.
    void Abandon();

    const QString &Target() const { return m_strTarget; }
    bool IsReserved() const { return m_bReserved; }

private:
    QString Fail(const QString &reason);
    QString TakeName();

    QString m_strTarget;
    QTemporaryFile m_temp;
    bool m_bReserved = false;
};
