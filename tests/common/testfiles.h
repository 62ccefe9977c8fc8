#pragma once

#include <QByteArray>
#include <QString>

// Files of kinds that only some systems have, made the way the system at hand makes
// them. Where it has no such thing, the maker returns false and says why, so that a
// test skips exactly that case and names the reason.
namespace testfiles {

// A named pipe: opening it for reading waits for a writer.
bool makeFifo(const QString& path, QString& whyNot);

// A symbolic link at link to target, which need not exist.
bool makeSymlink(const QString& target, const QString& link, QString& whyNot);

// Hides a file from folder listings: on Linux its name starts with a dot and that is
// all it takes; on Windows it gets the hidden attribute.
bool makeHidden(const QString& path);

// Lets a copied file be started as a program.
bool makeExecutable(const QString& path);

// What stands at path, the link itself rather than what it points to: 'f' a file,
// 'd' a folder, 'l' a link, 'p' a named pipe, '-' nothing, '?' anything else.
char kindOf(const QString& path);

// Paths as the file system's own bytes, for names that are not UTF-8. Only POSIX
// systems name files in bytes; on Windows, which names them in UTF-16, these refuse.
bool makeFolderNamedInBytes(const QByteArray& path, QString& whyNot);
// Copies a program to a path given in bytes, ready to start.
bool copyProgramNamedInBytes(const QString& program, const QByteArray& path);
// Removes a file or an empty folder.
void removeNamedInBytes(const QByteArray& path);

} // namespace testfiles
