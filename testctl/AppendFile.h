#pragma once
// A result log held open between records. A record is one write with
// O_APPEND, which readers see at once; opening and closing the file for
// each record cost more than the rest of a report's handling on a busy line.
// Before each record the name is looked up again: when the operator has
// moved, deleted or replaced the file, the record goes to a file of that
// name, as if it had been opened afresh.
// A file made with CreateNew is written only while it keeps its name: what
// takes its place was made by someone else and is never touched.
// Only a regular file is written: a FIFO, a device or a socket at the name
// is refused without waiting (opening a FIFO for writing would wait for a
// reader for ever), and nothing goes into it.

#include <QByteArray>
#include <QString>
#include <sys/types.h>

// The error of a name that holds something other than a regular file (or a
// link to one): a FIFO, a device, a socket.
constexpr int kNotRegularFile = -1;

// Why a write failed, in the operator's words: the system's text of the
// error number, or what kNotRegularFile means.
QString AppendErrorText(int error);

class CAppendFile {
public:
    CAppendFile() = default;
    CAppendFile(const CAppendFile &) = delete;
    CAppendFile &operator=(const CAppendFile &) = delete;
    ~CAppendFile();

    // Appends every byte to the file at `path` (created when missing);
    // 0 when they are written, else the system's error number or
    // kNotRegularFile. For the file
    // that CreateNew made, ENOENT once it has gone from `path` and EEXIST
    // once another file stands there.
    int Append(const QByteArray &path, const QByteArray &bytes);
    // Makes a file at `path`, which must not exist yet (EEXIST when it does,
    // a link included), and holds it open; 0 or the system's error number.
    int CreateNew(const QByteArray &path);
    void Close();

private:
    bool StillNamedBy(const QByteArray &path) const;
    int Open(const QByteArray &path, int createFlags);

    int m_fd = -1;
    QByteArray m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool m_bMadeHere = false;
};
