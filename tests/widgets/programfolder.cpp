/*
 * Sets up a throwaway program folder and fills its library with category folders under data/ and
 * with effect files, either encoded from code or written as raw bytes.
 */
#include "programfolder.h"

#include "browser/effectcodec.h"

#include <QDir>
#include <QFile>

ProgramFolder::ProgramFolder(bool withLibrary)
    : m_dir(QDir::tempPath() + QStringLiteral("/墨匣 测试-XXXXXX"))
{
    if (withLibrary && m_dir.isValid())
        QDir(m_dir.path()).mkdir(QStringLiteral("data"));
}

QString ProgramFolder::categoryPath(const QString& folder) const
{
    return path() + QStringLiteral("/data/") + folder;
}

bool ProgramFolder::addCategory(const QString& folder)
{
    return QDir().mkpath(categoryPath(folder));
}

bool ProgramFolder::addEffect(const QString& folder, const QString& name, const QString& code)
{
    const browser::EncodeResult encoded = browser::encodeEffect(code, browser::kLibraryKey);
    if (encoded.error)
        return false;
    return addFile(folder, name, encoded.stored);
}

bool ProgramFolder::addFile(const QString& folder, const QString& name, const QByteArray& bytes)
{
    // mkpath also makes data/ and any nested folders, and succeeds when they already exist.
    if (!addCategory(folder))
        return false;
    QFile file(categoryPath(folder) + QLatin1Char('/') + name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
