#include "platform/filelistbox.h"

#include "browser/effectlisting.h"
#include "platform/runtimeerror.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

// Folder paths are kept without a trailing separator.
QString checkedFolder(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir())
        throw RuntimeError(RuntimeError::PathNotFound, QDir::toNativeSeparators(path));
    // A folder that cannot be read lists as empty, which the user could not tell
    // from a category without effects.
    if (!info.isReadable() || !info.isExecutable())
        throw RuntimeError(RuntimeError::FileAccess, QDir::toNativeSeparators(path));
    QString clean = QDir::cleanPath(info.absoluteFilePath());
    return clean;
}

} // namespace

FileListBox::FileListBox(QObject* parent)
    : QObject(parent)
{ }

void FileListBox::setPath(const QString& path)
{
    m_path = checkedFolder(path);
    m_names = browser::listEffectFiles(m_path);
}

DirListBox::DirListBox(QObject* parent)
    : QObject(parent)
{ }

void DirListBox::setPath(const QString& path)
{
    m_path = checkedFolder(path);
}

} // namespace platform
