#include "browser/wholefile.h"

#include "browser/wholefile_p.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace browser {

namespace {

bool writeAll(int fd, QByteArrayView bytes, int& error)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        if (n == 0) {
            error = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

// Writes into a device or FIFO the user named: there is nothing to replace.
QString writeInto(const QByteArray& path, QByteArrayView bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return systemReason(errno);
    int error = 0;
    const bool ok = writeAll(fd, bytes, error);
    if (::close(fd) != 0 && ok)
        return systemReason(errno);
    return ok ? QString() : systemReason(error);
}

// A new file made with O_EXCL next to target, its name hidden so that a category
// listing never shows it even when the writer is killed before the rename.
int createTemporary(const QByteArray& target, QByteArray& temporary, mode_t mode, int& error)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : target.left(slash + 1);
    // Long names are cut so the temporary name still fits the file system's limit.
    const QByteArray base = target.mid(slash + 1).left(NAME_MAX - 32);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray suffix;
        for (int i = 0; i < kRandomLength; ++i)
            suffix += kRandomAlphabet[QRandomGenerator::system()->bounded(
                int(sizeof kRandomAlphabet - 1))];
        temporary = folder + '.' + base + kTemporaryMark + suffix;
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST) {
            error = errno;
            return -1;
        }
    }
    error = EEXIST;
    return -1;
}

} // namespace

QString writeWholeFile(const QString& path, QByteArrayView bytes, WriteRules rules)
{
    QByteArray target = QFile::encodeName(path);
    if (target.isEmpty())
        return systemReason(ENOENT);
    struct stat old
    {
    };
    bool exists = ::lstat(target.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return systemReason(errno);
    if (exists && S_ISLNK(old.st_mode)) {
        if (!rules.followLinks)
            return QStringLiteral("is a symbolic link, not a file of its own");
        char resolved[PATH_MAX];
        if (!::realpath(target.constData(), resolved))
            return errno == ENOENT ? QStringLiteral("is a symbolic link to nothing")
                                   : systemReason(errno);
        target = resolved;
        exists = ::stat(target.constData(), &old) == 0;
        if (!exists)
            return systemReason(errno);
    }
    if (exists && !S_ISREG(old.st_mode)) {
        if (S_ISDIR(old.st_mode))
            return systemReason(EISDIR);
        if (rules.writeIntoDevices && (S_ISCHR(old.st_mode) || S_ISFIFO(old.st_mode)))
            return writeInto(target, bytes);
        return QStringLiteral("is not a regular file");
    }

    // A file its owner made read-only is not ours to replace, even though the
    // folder would let the rename through.
    if (exists && ::access(target.constData(), W_OK) != 0)
        return systemReason(errno);

    // A new file gets the usual permissions less the umask, as open() gives them;
    // a replaced one keeps its own, and its owner where we may set it.
    int error = 0;
    QByteArray temporary;
    const int fd = createTemporary(target, temporary, 0666, error);
    if (fd < 0)
        return systemReason(error);
    if (exists) {
        ::fchmod(fd, old.st_mode & 07777);
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Not ours to give away: the file stays with whoever writes it.
        }
    }
    bool ok = writeAll(fd, bytes, error);
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temporary.constData(), target.constData()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.constData());
        return systemReason(error);
    }
    return {};
}

bool readWholeFile(const QString& path, QByteArray& bytes, QString& reason)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        reason = systemReason(errno);
        return false;
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        reason = systemReason(EISDIR);
        return false;
    }
    bytes.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            reason = systemReason(errno);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    return true;
}

} // namespace browser
