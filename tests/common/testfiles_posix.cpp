/*
 * Makes test files on POSIX. Each maker calls the system directly on the path's encoded bytes and,
 * on failure, fills whyNot from errno, so a skipped test names the system's own reason.
 */
#include "testfiles.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testfiles {

namespace {

// Reads errno, so it must be called straight after the failing call.
QString lastError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

bool makeFifo(const QString& path, QString& whyNot)
{
    if (::mkfifo(QFile::encodeName(path).constData(), 0644) == 0)
        return true;
    whyNot = QStringLiteral("mkfifo: ") + lastError();
    return false;
}

bool makeSymlink(const QString& target, const QString& link, QString& whyNot)
{
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0)
        return true;
    whyNot = QStringLiteral("symlink: ") + lastError();
    return false;
}

bool makeHidden(const QString& path)
{
    // There is nothing to set here: this succeeds exactly when the file exists and its last path
    // part starts with a dot.
    return QFile::exists(path) && path.section(QLatin1Char('/'), -1).startsWith(QLatin1Char('.'));
}

bool makeExecutable(const QString& path)
{
    return ::chmod(QFile::encodeName(path).constData(), 0755) == 0;
}

char kindOf(const QString& path)
{
    struct stat info
    {
    };
    // lstat rather than stat, so a link reports 'l' whether or not its target exists.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return '-';
    return S_ISLNK(info.st_mode) ? 'l'
        : S_ISREG(info.st_mode)  ? 'f'
        : S_ISDIR(info.st_mode)  ? 'd'
        : S_ISFIFO(info.st_mode) ? 'p'
                                 : '?';
}

bool makeFolderNamedInBytes(const QByteArray& path, QString& whyNot)
{
    if (::mkdir(path.constData(), 0755) == 0)
        return true;
    whyNot = QStringLiteral("mkdir: ") + lastError();
    return false;
}

bool copyProgramNamedInBytes(const QString& program, const QByteArray& path)
{
    QFile in(program);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    // With O_EXCL this fails rather than overwrite a file already at path; mode 0755 lets the copy
    // be started.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0755);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

void removeNamedInBytes(const QByteArray& path)
{
    // unlink refuses a folder, so on failure rmdir is tried, which removes only an empty one.
    if (::unlink(path.constData()) != 0)
        ::rmdir(path.constData());
}

} // namespace testfiles
