#pragma once

#include <QByteArray>
#include <QString>

// A small file system of its own (tmpfs) mounted on a folder, to see what a full
// disk does to a write. Mounting needs root; CI runs as root, elsewhere the tests
// that need it skip. The test program first moves into a mount namespace of its
// own, so that a mount left behind by a crash goes away with the process. Windows
// mounts nothing of the kind: there it is never mounted and says so.
namespace smallfs {

// Call first in main, before any thread starts: unshare() refuses threaded callers.
void enterPrivateMounts();

class SmallFileSystem
{
public:
    // Mounts a tmpfs of this many bytes on folder, which must exist.
    SmallFileSystem(const QString& folder, qint64 bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool isMounted() const { return m_mounted; }
    QString whyNot() const { return m_why; }

    // Takes every free block with one file, so that the next new file cannot grow.
    bool fill();

private:
    QByteArray m_folder;
    QString m_why;
    bool m_mounted = false;
};

} // namespace smallfs
