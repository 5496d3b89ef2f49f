#pragma once

#include "FileErrors.h"

#include <QString>

#include <sys/types.h>

// The modes of the files the program creates. A file that holds client data
// (a name, an ID number, answers, a report) or the secret code's hash is
// created readable and writable by its owner only: 0600, whatever the
// umask. Where the site set its folder up for a group (the folder's
// set-group-ID bit is set, so that new files belong to the folder's group),
// it is 0660 instead. Other files get 0666 less the umask. A file that
// exists keeps its mode: the site may have chosen it.
namespace FileModes {

// The process's umask, read without changing it.
mode_t Umask();
// The mode for a new file holding client data in folder. The creating
// call's umask must not take from it: set it with fchmod or chmod.
mode_t Private(const QString& folder);
// The mode, umask applied, for a new file holding no client data.
mode_t Ordinary();
// A file that holds client data and that other users can read (a sample
// disk copied with its files' modes, a file made under a loose umask) is
// tightened the first time the program writes client data to it: the mode
// below, which takes the rights of other users, and of the group too unless
// folder is a group's (set-group-ID), where 0660 stands. mode itself when
// there is nothing to take.
mode_t Tightened(mode_t mode, const QString& folder);
// Tightens the regular file open as fd, in folder; *tightened (when
// given) tells whether any right was taken.
void TightenOpen(int fd, const QString& folder, bool* tightened = nullptr);
// Whether the regular file at path has rights Tightened would take (false
// for a link or a missing file).
bool IsLoose(const QString& path);
// Gives the file that path names, just created by a library that chose
// its mode itself (a database engine, a copy), the Private mode of its
// folder.
Status MakePrivate(const QString& path);

// Opening the files the program writes on a data disk or in the site
// folder. Anyone who can write such a folder (a group's shared folder, a
// stick with a Linux file system) could plant a link where a data file
// belongs and have the program overwrite, or fill with a client's name, a
// file the link points at. So no link is ever followed: a link in a data
// file's place is refused with error 75 naming the file, and a scratch file
// is created under a name no one could have chosen before.

// Opens the existing file at path with flags (O_RDWR, O_WRONLY, O_RDONLY,
// plus O_APPEND and the like) without following a link in its place. With
// create, a missing file is created exclusively with the Private mode of
// its folder, and *created (when given) tells so. The descriptor, or -1
// with *status saying why.
int OpenNoFollow(const QString& path, int flags, bool create, Status* status,
                 bool* created = nullptr);
// Creates, exclusively, a scratch file beside path under a random name
// (path's name, a dot and six characters) with mode, set whatever the
// umask; *scratch receives its name. The descriptor, or -1 with *status.
int CreateScratch(const QString& path, mode_t mode, QByteArray* scratch, Status* status);
// Error 75 naming the file when a link stands at path; success otherwise
// (a missing file included).
Status RefuseLink(const QString& path);

} // namespace FileModes
