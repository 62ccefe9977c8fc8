/*
 * Mounts a small tmpfs for tests on Linux. enterPrivateMounts moves the process into its own mount
 * namespace and records success in a flag. The constructor refuses to mount without that flag.
 * fill then writes blocks until writes fail, and the destructor detaches the mount.
 */
#include "smallfilesystem.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace smallfs {

namespace {

// Set only when both unshare and the private remount succeed.
bool g_privateMounts = false;

} // namespace

void enterPrivateMounts()
{
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0)
        return;
    // Mounts made here must not spread back to the rest of the machine.
    g_privateMounts = ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

SmallFileSystem::SmallFileSystem(const QString& folder, qint64 bytes)
    : m_folder(QFile::encodeName(folder))
{
    // Root without the flag means that unshare or the remount failed.
    if (!g_privateMounts) {
        m_why = ::geteuid() == 0 ? QStringLiteral("no mount namespace of our own")
                                 : QStringLiteral("mounting a small file system needs root");
        return;
    }
    // The tmpfs size option is given in bytes, e.g. 65536 gives "size=65536,mode=0755".
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("moxia-test", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData())
        != 0) {
        m_why = QStringLiteral("mount: ") + QString::fromLocal8Bit(::strerror(errno));
        return;
    }
    m_mounted = true;
}

SmallFileSystem::~SmallFileSystem()
{
    if (m_mounted)
        ::umount2(m_folder.constData(), MNT_DETACH);
}

bool SmallFileSystem::fill()
{
    const QByteArray filler = m_folder + "/.filler";
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'f');
    int error = 0;
    for (;;) {
        // A short write still counts as progress; only a failing write ends the loop, and its
        // errno is kept.
        if (::write(fd, block.constData(), size_t(block.size())) < 0) {
            error = errno;
            break;
        }
    }
    // The last partial block may still take a few bytes; only whole blocks count.
    while (::write(fd, "f", 1) == 1) { }
    ::close(fd);
    // Any other error, such as EIO, means the disk was not shown to be full.
    return error == ENOSPC;
}

} // namespace smallfs
