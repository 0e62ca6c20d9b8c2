#pragma once
// Whether a folder may be trusted with port links. The folders lie under
// /tmp when there is no runtime folder, where any local user could have
// made them first and filled them with links of his own choosing.

#include <QString>
#include <sys/types.h>

// What lstat says about a folder: a link to a folder is no folder.
struct FolderFacts {
    bool exists = false;
    bool isLink = false;
    bool isDirectory = false;
    uid_t owner = 0;
    mode_t mode = 0;
    int systemError = 0;   // errno of the look, when the folder is missing
};

enum class FolderTrust {
    Trusted,
    Missing,
    NotDirectory,   // a link, a file or anything else in its place
    OtherOwner,
    OpenToOthers,   // group or others may write into it
};

FolderFacts FolderFactsOf(const QString &path);
// Trusted when the folder is a real directory of `user` that nobody else
// may write to.
FolderTrust JudgeFolder(const FolderFacts &facts, uid_t user);
