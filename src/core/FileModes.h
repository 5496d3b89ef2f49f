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
// Gives the file that path names, just created by a library that chose
// its mode itself (a database engine, a copy), the Private mode of its
// folder.
Status MakePrivate(const QString& path);

} // namespace FileModes
