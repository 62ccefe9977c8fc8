/*
 * Writes whole files on Windows by way of a hidden temporary file and reads them back in chunks,
 * turning Win32 error codes into the system's own words. writeWholeFile first lets a device or
 * pipe take the bytes directly when the rules allow it. Otherwise it checks what is at the path,
 * resolves a link if links may be followed, and refuses a folder or a read-only file. It then
 * creates the temporary file, writes it, flushes it, closes it and resets its attributes before
 * moving it over the target. Any failing step skips the rest and deletes the temporary file.
 */
#include "browser/wholefile.h"

#include "browser/wholefile_p.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace browser {

namespace {

// Win32 calls get backslashes; the paths built here with '/' pass through this first.
std::wstring nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// The system's words for one of its error codes, in the user's language.
QString reasonOf(DWORD error)
{
    wchar_t* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates text, which LocalFree releases;
    // language 0 lets the system choose the language.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                       | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    // n counts the characters without the terminator; trimmed drops the line break and blanks
    // around the message. With no message found, the number is shown instead.
    QString reason = n ? QString::fromWCharArray(text, int(n)).trimmed()
                       : QStringLiteral("system error %1").arg(error);
    if (text)
        LocalFree(text);
    return reason;
}

QString lastReason()
{
    return reasonOf(GetLastError());
}

bool writeAll(HANDLE file, QByteArrayView bytes, DWORD& error)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // Each call takes at most 1 GiB so the count fits a DWORD; for example, 3 GiB goes out in
        // three calls.
        const DWORD chunk = DWORD(std::min<qsizetype>(bytes.size() - done, 1 << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr)) {
            error = GetLastError();
            return false;
        }
        // A call that succeeds but writes nothing counts as a full disk, so the loop cannot spin
        // forever.
        if (written == 0) {
            error = ERROR_DISK_FULL;
            return false;
        }
        done += written;
    }
    return true;
}

// Writes into a device or pipe the user named (NUL, a console, a named pipe):
// there is nothing to replace.
bool writeIntoDevice(const std::wstring& path, QByteArrayView bytes, QString& reason)
{
    // OPEN_EXISTING never creates anything. Returning false means the path is not a device or a
    // pipe and the caller goes on with the normal path; returning true means the write is done and
    // reason holds its result.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // A disk file opened here is closed untouched, so the normal path can replace it instead.
    const DWORD type = GetFileType(file);
    if (type != FILE_TYPE_CHAR && type != FILE_TYPE_PIPE) {
        CloseHandle(file);
        return false;
    }
    DWORD error = 0;
    const bool ok = writeAll(file, bytes, error);
    CloseHandle(file);
    reason = ok ? QString() : reasonOf(error);
    return true;
}

// A new file beside target, made only if no file has its name, and hidden (by its
// dot on Linux, here by the attribute too) so that a category listing never shows
// it even when the writer is killed before the rename.
HANDLE createTemporary(const QString& target, QString& temporary, DWORD& error)
{
    const QFileInfo info(target);
    // Long names are cut so the temporary name still fits the 255 characters of a name.
    const QString base = info.fileName().left(255 - 32);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString suffix;
        for (int i = 0; i < kRandomLength; ++i)
            suffix += QLatin1Char(kRandomAlphabet[QRandomGenerator::system()->bounded(
                int(sizeof kRandomAlphabet - 1))]);
        // info.path() is the target's folder, or "." for a bare name, so the temporary file always
        // lands beside the target.
        temporary
            = info.path() + QStringLiteral("/.") + base + QLatin1String(kTemporaryMark) + suffix;
        // CREATE_NEW fails when the name is taken; a share mode of 0 keeps anyone else from
        // opening the file while it is written.
        const HANDLE file = CreateFileW(nativePath(temporary).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return file;
        error = GetLastError();
        // Only a name clash earns another try with a fresh suffix, up to 100 tries; any other
        // error returns at once with error set.
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return INVALID_HANDLE_VALUE;
    }
    error = ERROR_FILE_EXISTS;
    return INVALID_HANDLE_VALUE;
}

} // namespace

QString writeWholeFile(const QString& path, QByteArrayView bytes, WriteRules rules)
{
    // An empty path is reported as "not found".
    if (path.isEmpty())
        return systemReason(ENOENT);
    QString target = path;
    // Devices come first, before any attribute check; when writeIntoDevice handles the path, its
    // reason is the whole result.
    if (rules.writeIntoDevices) {
        QString reason;
        if (writeIntoDevice(nativePath(target), bytes, reason))
            return reason;
    }
    DWORD attributes = GetFileAttributesW(nativePath(target).c_str());
    bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // Any failure other than "file not found", such as a missing folder or a denied access, ends
    // the write.
    if (!exists && GetLastError() != ERROR_FILE_NOT_FOUND)
        return lastReason();
    // A reparse point covers symbolic links and junctions; canonicalFilePath comes back empty when
    // the link's target does not exist.
    if (exists && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        if (!rules.followLinks)
            return QStringLiteral("is a symbolic link, not a file of its own");
        const QFileInfo link(target);
        const QString resolved = link.canonicalFilePath();
        if (resolved.isEmpty())
            return QStringLiteral("is a symbolic link to nothing");
        target = resolved;
        attributes = GetFileAttributesW(nativePath(target).c_str());
        exists = attributes != INVALID_FILE_ATTRIBUTES;
        if (!exists)
            return lastReason();
    }
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return systemReason(EISDIR);
    // A file its owner made read-only is not ours to replace, even though the
    // rename would go through.
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY))
        return reasonOf(ERROR_ACCESS_DENIED);

    // The first step that fails sets error and clears ok; every later step is then skipped, and
    // error keeps that first code.
    DWORD error = 0;
    QString temporary;
    const HANDLE file = createTemporary(target, temporary, error);
    if (file == INVALID_HANDLE_VALUE)
        return reasonOf(error);
    bool ok = writeAll(file, bytes, error);
    // The data reaches the disk before the rename, so the name never points at an unflushed file.
    if (ok && !FlushFileBuffers(file)) {
        ok = false;
        error = GetLastError();
    }
    if (!CloseHandle(file) && ok) {
        ok = false;
        error = GetLastError();
    }
    const std::wstring from = nativePath(temporary);
    // The new file takes the old one's attributes, not the temporary one's hidden mark.
    const DWORD keep = exists ? attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM) : 0;
    // FILE_ATTRIBUTE_NORMAL clears the hidden mark set at creation, so a new file, or one that had
    // neither bit, ends up visible.
    if (ok && !SetFileAttributesW(from.c_str(), keep ? keep : FILE_ATTRIBUTE_NORMAL)) {
        ok = false;
        error = GetLastError();
    }
    // MOVEFILE_WRITE_THROUGH makes the call return only once the move is on disk. The move is the
    // last step, so the old file stays as it was after any earlier failure.
    if (ok
        && !MoveFileExW(from.c_str(), nativePath(target).c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ok = false;
        error = GetLastError();
    }
    if (!ok) {
        DeleteFileW(from.c_str());
        return reasonOf(error);
    }
    return {};
}

bool readWholeFile(const QString& path, QByteArray& bytes, QString& reason)
{
    const std::wstring name = nativePath(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    // A folder is refused by its attributes before any attempt to open it.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        reason = systemReason(EISDIR);
        return false;
    }
    // Sharing read, write and delete means this read never blocks other programs that hold the
    // file open.
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        reason = lastReason();
        return false;
    }
    bytes.clear();
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &n, nullptr)) {
            reason = lastReason();
            CloseHandle(file);
            return false;
        }
        // ReadFile reports 0 bytes at the end of the file.
        if (n == 0)
            break;
        bytes.append(buffer, qsizetype(n));
    }
    CloseHandle(file);
    return true;
}

} // namespace browser
