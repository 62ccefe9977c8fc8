#include "shell/previewwriter.h"

#include "browser/categories.h"
#include "browser/previewpage.h"
#include "browser/wholefile.h"
#include "platform/runtimeerror.h"

#include <QDir>
#include <QStandardPaths>

namespace shell {

QString writePreviewPage(const QString& programFolder, const QString& header, const QString& code)
{
    const QByteArray page = browser::previewPage(header, code);
    // The page is replaced whole or not at all, and never through a link: a
    // sample.htm that links elsewhere, or anything but a plain file, is left alone.
    // A program folder that is not known (an empty path) must not become the root.
    QString inProgramFolder;
    QString programFolderReason = QStringLiteral("the program folder is not known");
    if (QDir::isAbsolutePath(programFolder)) {
        inProgramFolder = browser::programPath(programFolder, QStringLiteral("\\sample.htm"));
        programFolderReason = browser::writeWholeFile(inProgramFolder, page);
        if (programFolderReason.isEmpty())
            return inProgramFolder;
    }

    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString inCache = cache + QStringLiteral("/sample.htm");
    QString cacheReason = QStringLiteral("no cache folder");
    if (!cache.isEmpty()) {
        cacheReason = QDir().mkpath(cache) ? browser::writeWholeFile(inCache, page)
                                           : QStringLiteral("the folder cannot be made");
        if (cacheReason.isEmpty())
            return inCache;
    }

    throw platform::RuntimeError(platform::RuntimeError::FileAccess,
                                 QStringLiteral("无法写入预览页：\n%1\n（%2）\n%3\n（%4）")
                                     .arg(QDir::toNativeSeparators(inProgramFolder),
                                          programFolderReason, QDir::toNativeSeparators(inCache),
                                          cacheReason));
}

} // namespace shell
