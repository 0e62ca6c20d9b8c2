#pragma once
// A file of a terminal's run that did not get all its records: a result log
// or a part of the journal, by the name the notice line gives it, with the
// first reason a write of it failed. The notice line shows one failure at a
// time; this is what a run's verdict and its summary are made from.

#include <QList>
#include <QString>

#include <utility>

struct UnwrittenFile {
    QString file;
    QString error;

    bool operator==(const UnwrittenFile &other) const { return file == other.file && error == other.error; }
};

// Each file once, with its first error: later ones only say it failed again.
inline void NoteUnwritten(QList<UnwrittenFile> &files, const QString &file, const QString &error)
{
    for (const UnwrittenFile &known : std::as_const(files)) {
        if (known.file == file)
            return;
    }
    files.append(UnwrittenFile{file, error});
}
