#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

// A small file system of its own (tmpfs) mounted on a folder, to see what a full
// disk does to a write. Mounting needs root; CI runs as root, elsewhere the tests
// that need it skip. The test program first moves into a mount namespace of its
// own, so that a mount left behind by a crash goes away with the process.
namespace smallfs {

inline bool& privateMounts()
{
    static bool entered = false;
    return entered;
}

// Call first in main, before any thread starts: unshare() refuses threaded callers.
inline void enterPrivateMounts()
{
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0)
        return;
    // Mounts made here must not spread back to the rest of the machine.
    privateMounts() = ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

class SmallFileSystem
{
public:
    // Mounts a tmpfs of this many bytes on folder, which must exist.
    SmallFileSystem(const QString& folder, qint64 bytes)
        : m_folder(QFile::encodeName(folder))
    {
        if (!privateMounts()) {
            m_why = ::geteuid() == 0 ? QStringLiteral("no mount namespace of our own")
                                     : QStringLiteral("mounting a small file system needs root");
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        if (::mount("moxia-test", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData())
            != 0) {
            m_why = QStringLiteral("mount: ") + QString::fromLocal8Bit(::strerror(errno));
            return;
        }
        m_mounted = true;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool isMounted() const { return m_mounted; }
    QString whyNot() const { return m_why; }

    // Takes every free block with one file, so that the next new file cannot grow.
    bool fill()
    {
        const QByteArray filler = m_folder + "/.filler";
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'f');
        int error = 0;
        for (;;) {
            if (::write(fd, block.constData(), size_t(block.size())) < 0) {
                error = errno;
                break;
            }
        }
        // The last partial block may still take a few bytes; only whole blocks count.
        while (::write(fd, "f", 1) == 1) { }
        ::close(fd);
        return error == ENOSPC;
    }

private:
    QByteArray m_folder;
    QString m_why;
    bool m_mounted = false;
};

} // namespace smallfs
