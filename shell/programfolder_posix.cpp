/*
 * Reads the running program's path from /proc/self/exe and derives its folder from those bytes.
 */
#include "shell/programfolder.h"

#include <QByteArray>

#include <climits>
#include <unistd.h>

namespace shell {

QString runningProgramFolder(QString& problem)
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no terminator, and a result that fills the whole buffer may be cut short, so
    // it counts as unknown.
    if (n <= 0 || n == ssize_t(sizeof buffer)) {
        problem = QStringLiteral("找不到程序自身所在的文件夹。");
        return {};
    }
    return programFolderOf(QByteArray(buffer, n), problem);
}

} // namespace shell
