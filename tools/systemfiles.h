#pragma once

#include <QString>
#include <QStringList>

// The few questions the library tool asks the file system, answered with each
// system's own calls. Failures are errno values, for browser::systemReason.
namespace systemfiles {

enum class Kind { File, Folder, Link, Other };

// What stands at path: 0 and its kind, or the errno value (ENOENT for nothing).
// With followLinks a link answers for what it points to.
int kindOf(const QString& path, Kind& kind, bool followLinks = true);

// Two names, links included, for one file.
bool sameFile(const QString& a, const QString& b);

// The names in a folder. A folder that cannot be read is an error, never an empty folder.
bool listFolder(const QString& folder, QStringList& names, QString& reason);

// 0 or the errno value; EEXIST when something already stands there.
int makeFolder(const QString& path);
int removeFile(const QString& path);

// The program's arguments as the user typed them, before Qt sees any: Qt would
// take some, such as -qmljsdebugger=..., for its own. On Windows they come from the
// wide command line, as the 8-bit one loses what the system's code page cannot hold.
QStringList commandLineArguments(int argc, char* argv[]);

// A standard stream that was closed must not be handed to the next file opened: an
// output file would take standard output's place and get the messages. The null
// device, read-only, takes the place instead, so every write to it fails. The streams
// carry bytes exactly as written, with no line-end translation.
void guardStandardStreams();

} // namespace systemfiles
