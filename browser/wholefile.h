#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace browser {

// Reading and writing whole files with the system's own reason for every failure:
// Qt's file classes report some failures as "Unknown error" and miss others (a
// short write that only fails when the buffer is flushed), and the callers must
// never report success for a file that is not in place.

// What a write does with what it finds at the path.
struct WriteRules
{
    // A symbolic link at the path: replace the file it points to (a user's own
    // output name), or refuse (a file that only this program writes).
    bool followLinks = false;
    // A character device or a FIFO at the path: write into it (an output the user
    // named, such as /dev/null or a pipe), or refuse. Never is it replaced by a file.
    bool writeIntoDevices = false;
};

// Puts bytes at path as one whole: a hidden temporary file beside it is written,
// synced and renamed over the old file, which keeps its permissions. On failure
// the old file is left exactly as it was and no temporary file stays behind.
// Returns an empty string on success, otherwise the reason in a few words.
QString writeWholeFile(const QString& path, QByteArrayView bytes, WriteRules rules = {});

// Reads the whole file; on failure returns false and sets reason.
bool readWholeFile(const QString& path, QByteArray& bytes, QString& reason);

// The prefix that marks the temporary files writeWholeFile leaves behind only when
// it is killed while writing: ".<name>.moxia-tmp-" followed by six characters.
bool isLeftOverTemporaryFile(const QString& fileName);

// The reason for errno value error, in the system's words.
QString systemReason(int error);

} // namespace browser
