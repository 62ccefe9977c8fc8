#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <windows.h>

namespace testfiles {

namespace {

std::wstring nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

} // namespace

bool makeFifo(const QString&, QString& whyNot)
{
    // Windows' named pipes live in their own namespace (\\.\pipe\), never in a folder.
    whyNot = QStringLiteral("Windows has no named pipes in folders");
    return false;
}

bool makeSymlink(const QString& target, const QString& link, QString& whyNot)
{
    const DWORD flags = QFileInfo(target).isDir() ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
    // Without developer mode or the privilege, Windows makes no links for a user.
    if (CreateSymbolicLinkW(nativePath(link).c_str(), nativePath(target).c_str(),
                            flags | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        return true;
    whyNot
        = QStringLiteral("this system makes no symbolic links here (error %1)").arg(GetLastError());
    return false;
}

bool makeHidden(const QString& path)
{
    const std::wstring native = nativePath(path);
    const DWORD attributes = GetFileAttributesW(native.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES
        && SetFileAttributesW(native.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
}

bool makeExecutable(const QString& path)
{
    // Any file whose name ends in .exe can be started.
    return QFile::exists(path);
}

char kindOf(const QString& path)
{
    const DWORD attributes = GetFileAttributesW(nativePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return '-';
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return 'l';
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 'd' : 'f';
}

bool makeFolderNamedInBytes(const QByteArray&, QString& whyNot)
{
    whyNot = QStringLiteral("Windows names files in UTF-16: every name reads as text");
    return false;
}

bool copyProgramNamedInBytes(const QString&, const QByteArray&)
{
    return false;
}

void removeNamedInBytes(const QByteArray&) { }

} // namespace testfiles
