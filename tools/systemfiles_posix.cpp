/*
 * Answers the library tool's file-system questions with POSIX calls, turning paths into the local
 * 8-bit encoding with QFile::encodeName and names back with decodeName. Failures come back as
 * errno values, or for listFolder as text from browser::systemReason. guardStandardStreams must
 * run before any other file is opened, since open takes the lowest free descriptor and would
 * otherwise fill a closed 0, 1 or 2.
 */
#include "systemfiles.h"

#include "browser/wholefile.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace systemfiles {

int kindOf(const QString& path, Kind& kind, bool followLinks)
{
    struct stat info
    {
    };
    const QByteArray name = QFile::encodeName(path);
    // lstat reports the link itself, so S_ISLNK below can only match when followLinks is false.
    const int result
        = followLinks ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info);
    // On failure kind is left untouched; ENOENT means nothing stands at path.
    if (result != 0)
        return errno;
    kind = S_ISREG(info.st_mode) ? Kind::File
        : S_ISDIR(info.st_mode)  ? Kind::Folder
        : S_ISLNK(info.st_mode)  ? Kind::Link
                                 : Kind::Other;
    return 0;
}

bool sameFile(const QString& a, const QString& b)
{
    // Same device and inode.
    struct stat first
    {
    };
    struct stat second
    {
    };
    // stat resolves links on both names; if either cannot be read the answer is false rather than
    // an error.
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
        && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

bool listFolder(const QString& folder, QStringList& names, QString& reason)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        reason = browser::systemReason(errno);
        return false;
    }
    for (;;) {
        // readdir returns null both at the end and on error, and leaves errno alone at the end, so
        // errno is cleared before each call to tell the two apart.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry)
            break;
        const QByteArray name(entry->d_name);
        // Names are appended, so entries already in names stay in front of them.
        if (name != "." && name != "..")
            names.append(QFile::decodeName(name));
    }
    // Saved before closedir, which may change errno.
    const int error = errno;
    ::closedir(dir);
    if (error != 0) {
        reason = browser::systemReason(error);
        return false;
    }
    return true;
}

int makeFolder(const QString& path)
{
    // The 0777 mode is reduced by the process umask.
    return ::mkdir(QFile::encodeName(path).constData(), 0777) == 0 ? 0 : errno;
}

int removeFile(const QString& path)
{
    return ::unlink(QFile::encodeName(path).constData()) == 0 ? 0 : errno;
}

void guardStandardStreams()
{
    for (int fd = 0; fd <= 2; ++fd) {
        // F_GETFD fails only for a descriptor that is not open; open then returns the lowest free
        // descriptor, which is this one, as the lower ones were filled on earlier turns.
        if (::fcntl(fd, F_GETFD) == -1)
            ::open("/dev/null", O_RDONLY);
    }
}

QStringList commandArguments(int argc, char* argv[])
{
    QStringList arguments;
    // Starts at 1 to skip the program name.
    for (int i = 1; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    return arguments;
}

} // namespace systemfiles
