#include "shell/previewwriter.h"

#include "browser/categories.h"
#include "browser/previewpage.h"
#include "platform/runtimeerror.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

namespace shell {

namespace {

bool writeWhole(const QString& path, const QByteArray& bytes)
{
    // The page is replaced whole or not at all: a failed write leaves the old one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

} // namespace

QString writePreviewPage(const QString& programFolder, const QString& header, const QString& code)
{
    const QByteArray page = browser::previewPage(header, code);
    const QString inProgramFolder = browser::programPath(programFolder, QStringLiteral("\\sample.htm"));
    if (writeWhole(inProgramFolder, page))
        return inProgramFolder;

    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString inCache = cache + QStringLiteral("/sample.htm");
    if (!cache.isEmpty() && QDir().mkpath(cache) && writeWhole(inCache, page))
        return inCache;

    throw platform::RuntimeError(platform::RuntimeError::FileAccess,
                                 QStringLiteral("无法写入预览页：\n%1\n%2")
                                     .arg(QDir::toNativeSeparators(inProgramFolder),
                                          QDir::toNativeSeparators(inCache)));
}

} // namespace shell
