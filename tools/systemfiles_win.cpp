/*
 * Answers the same file-system questions as the POSIX version with wide-character Win32 calls,
 * converting paths to native separators and wide strings, and mapping Windows error codes onto
 * errno values through errnoOf so callers see one kind of failure on every system. Reparse points
 * are found through file attributes and, when followed, reopened by handle to learn what they
 * point to; the same handle query gives the volume and file index that sameFile compares.
 * Arguments come from the wide command line instead of argv.
 */
#include "systemfiles.h"

#include "browser/wholefile.h"

#include <QDir>

#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <shellapi.h>

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <string>

namespace systemfiles {

namespace {

std::wstring nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// The errno value nearest to one of the system's error codes.
int errnoOf(DWORD error)
{
    // Codes not listed become EIO, so an unfamiliar failure still reports as an error with a
    // general reason.
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return EEXIST;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    default:
        return EIO;
    }
}

// Access 0 asks for no read or write rights; the three share modes let a file that others hold
// open still be queried.
HANDLE openForQuery(const QString& path)
{
    // FILE_FLAG_BACKUP_SEMANTICS opens folders too; links are followed.
    return CreateFileW(nativePath(path).c_str(), 0,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

} // namespace

int kindOf(const QString& path, Kind& kind, bool followLinks)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(nativePath(path).c_str(), GetFileExInfoStandard, &data))
        return errnoOf(GetLastError());
    DWORD attributes = data.dwFileAttributes;
    // Every reparse point counts as a link here, not only symbolic links.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        if (!followLinks) {
            kind = Kind::Link;
            return 0;
        }
        // The handle is opened without FILE_FLAG_OPEN_REPARSE_POINT, so it follows the link and
        // its attributes are the target's.
        const HANDLE file = openForQuery(path);
        if (file == INVALID_HANDLE_VALUE)
            return errnoOf(GetLastError());
        BY_HANDLE_FILE_INFORMATION info;
        const bool ok = GetFileInformationByHandle(file, &info);
        // Read before CloseHandle, which may overwrite the last error.
        const DWORD error = GetLastError();
        CloseHandle(file);
        if (!ok)
            return errnoOf(error);
        attributes = info.dwFileAttributes;
    }
    // Anything neither folder nor device is reported as File, so Kind::Link arises only when
    // followLinks is false.
    kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::Folder
        : (attributes & FILE_ATTRIBUTE_DEVICE)     ? Kind::Other
                                                   : Kind::File;
    return 0;
}

bool sameFile(const QString& a, const QString& b)
{
    // Same volume and file index.
    BY_HANDLE_FILE_INFORMATION info[2];
    // Each handle is closed before the next is opened; any failure to open or query makes the
    // answer false.
    const QString* paths[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        const HANDLE file = openForQuery(*paths[i]);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        const bool ok = GetFileInformationByHandle(file, &info[i]);
        CloseHandle(file);
        if (!ok)
            return false;
    }
    // The volume serial number and the 64-bit file index, stored in two halves, identify the file,
    // so two names reaching one file through a link compare equal.
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber
        && info[0].nFileIndexHigh == info[1].nFileIndexHigh
        && info[0].nFileIndexLow == info[1].nFileIndexLow;
}

bool listFolder(const QString& folder, QStringList& names, QString& reason)
{
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW(nativePath(folder + QStringLiteral("/*")).c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) {
        reason = browser::systemReason(errnoOf(GetLastError()));
        return false;
    }
    do {
        const QString name = QString::fromWCharArray(entry.cFileName);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            names.append(name);
    } while (FindNextFileW(find, &entry));
    const DWORD error = GetLastError();
    FindClose(find);
    // FindNextFileW stops with ERROR_NO_MORE_FILES when the listing is complete; any other code
    // means it stopped early, reported as an error instead of a short list.
    if (error != ERROR_NO_MORE_FILES) {
        reason = browser::systemReason(errnoOf(error));
        return false;
    }
    return true;
}

int makeFolder(const QString& path)
{
    return CreateDirectoryW(nativePath(path).c_str(), nullptr) ? 0 : errnoOf(GetLastError());
}

int removeFile(const QString& path)
{
    return DeleteFileW(nativePath(path).c_str()) ? 0 : errnoOf(GetLastError());
}

QStringList commandLineArguments(int, char*[])
{
    QStringList arguments;
    int count = 0;
    // argc and argv are ignored, since the wide command line keeps characters the code page cannot
    // hold; if parsing fails the list comes back empty.
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!words)
        return arguments;
    // Starts at 1 to skip the program name.
    for (int i = 1; i < count; ++i)
        arguments.append(QString::fromWCharArray(words[i]));
    // The array is freed only after every string has been copied into a QString.
    LocalFree(words);
    return arguments;
}

void guardStandardStreams()
{
    for (int fd = 0; fd <= 2; ++fd) {
        // _get_osfhandle is negative for a descriptor with no handle; _open returns the lowest
        // free descriptor, so NUL fills this slot.
        if (_get_osfhandle(fd) < 0)
            _open("NUL", _O_RDONLY);
        // The C runtime opens them in text mode, which writes every LF as CR LF: a
        // decoded effect's CR LF would come out as CR CR LF.
        _setmode(fd, _O_BINARY);
    }
}

} // namespace systemfiles
