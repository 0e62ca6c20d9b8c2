#pragma once
// A file that the run makes and nobody else's: its name is checked when the
// run starts (nothing may stand there yet), its bytes go to a temporary file
// beside it, and that file takes the name at the end only if the name is
// still free. What stood at the name before, or came there meanwhile, is
// never truncated, replaced or removed.

#include <QString>
#include <QTemporaryFile>

#include <sys/types.h>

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
    // Writes `bytes`, in place of what an earlier call wrote: into the
    // temporary file, or into the file itself once it has its name. Empty
    // when they are there, else why not (the reason alone, without the
    // name); the file is abandoned then.
    QString Write(const QByteArray &bytes);
    // Gives the written bytes the name. Empty when they have it, else why not.
    QString TakeName();
    // Write() and TakeName().
    QString Publish(const QByteArray &bytes);
    bool IsPublished() const { return m_bPublished; }
    // No file after all: the temporary file goes.
    void Abandon();

    const QString &Target() const { return m_strTarget; }
    bool IsReserved() const { return m_bReserved; }

private:
    QString Fail(const QString &reason);
    QString Rewrite(const QByteArray &bytes);

    QString m_strTarget;
    QTemporaryFile m_temp;
    bool m_bReserved = false;
    bool m_bPublished = false;
    // The file as it took the name: a rewrite goes into that file only.
    dev_t m_device = 0;
    ino_t m_inode = 0;
};
