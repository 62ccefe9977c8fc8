#pragma once

#include <QByteArray>
#include <QString>

namespace shell {

// The folder that holds the program, from the executable's path as the file
// system's own bytes. Empty, with problem set, when no Qt path can name the folder:
// a name that is not valid UTF-8 (a folder unpacked from a GBK archive) would come
// back altered, and the program would look for its library somewhere else.
QString programFolderOf(const QByteArray& executable, QString& problem);

// The folder of the running program: from /proc/self/exe, or on Windows from the
// module's file name, where every folder name can be told in UTF-16.
QString runningProgramFolder(QString& problem);

} // namespace shell
