#pragma once

#include <QString>

namespace corvantix {

// What the tracker keeps about its user — screenshots of their screen, their
// activity, their login record — is theirs alone, whatever the umask:
// folders only the user may enter (0700), files only the user may read and
// write (0600).

// Creates the folder (and its parents) if needed and makes it 0700; false
// when it cannot be made or is not a folder.
bool makePrivateDir(const QString& path);
// Creates the empty file with mode 0600 if it is missing, else makes it
// 0600. Creating it before a library writes to it (SQLite gives its journal
// files the database's mode) keeps it private from its first byte.
bool makePrivateFile(const QString& path);
// Makes an existing file 0600; nothing when it is missing.
void tightenFile(const QString& path);
// Makes every regular file directly inside the folder 0600.
void tightenFilesIn(const QString& folder);

}  // namespace corvantix
