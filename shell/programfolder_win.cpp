#include "shell/programfolder.h"

#include <QDir>

#include <windows.h>

#include <string>

namespace shell {

QString runningProgramFolder(QString& problem)
{
    // Windows names files in UTF-16, so every folder has a Qt path; only a path
    // longer than any buffer offered, or a failed call, leaves the folder unknown.
    std::wstring buffer(MAX_PATH, L'\0');
    DWORD n = 0;
    for (;;) {
        n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (n == 0 || n < buffer.size() || buffer.size() >= 32768)
            break;
        buffer.resize(buffer.size() * 2);
    }
    if (n == 0 || n >= buffer.size()) {
        problem = QStringLiteral("找不到程序自身所在的文件夹。");
        return {};
    }
    QString path = QString::fromWCharArray(buffer.data(), int(n));
    // A program started through a long path keeps its prefix: \\?\C:\... or \\?\UNC\server\...
    if (path.startsWith(QLatin1String("\\\\?\\UNC\\")))
        path = QLatin1String("\\\\") + path.mid(8);
    else if (path.startsWith(QLatin1String("\\\\?\\")))
        path = path.mid(4);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('\\'));
    if (slash <= 0) {
        problem = QStringLiteral("找不到程序自身所在的文件夹。");
        return {};
    }
    // The folder without its separator: "C:" for a program at the top of a drive,
    // which still gives "C:/data" for the library.
    return QDir::fromNativeSeparators(path.left(slash));
}

} // namespace shell
