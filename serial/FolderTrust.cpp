/*
 * Splits the check of a folder in two: one function asks the file system once, the other judges
 * the facts with no look-up of its own.
 */
#include "FolderTrust.h"

#include <QFile>
#include <cerrno>
#include <sys/stat.h>

FolderFacts FolderFactsOf(const QString &path)
{
    FolderFacts facts;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        // Each failure counts as missing, a refused look as well as an absent name; only
        // systemError tells them apart.
        facts.systemError = errno;
        return facts;
    }
    facts.exists = true;
    facts.isLink = S_ISLNK(st.st_mode);
    facts.isDirectory = S_ISDIR(st.st_mode);
    facts.owner = st.st_uid;
    facts.mode = st.st_mode;
    return facts;
}

FolderTrust JudgeFolder(const FolderFacts &facts, uid_t user)
{
    if (!facts.exists)
        return FolderTrust::Missing;
    if (!facts.isDirectory || facts.isLink)
        return FolderTrust::NotDirectory;
    if (facts.owner != user)
        return FolderTrust::OtherOwner;
    // The sticky bit is not asked about: 0755 passes, 1777 does not.
    if (facts.mode & (S_IWGRP | S_IWOTH))
        return FolderTrust::OpenToOthers;
    return FolderTrust::Trusted;
}
