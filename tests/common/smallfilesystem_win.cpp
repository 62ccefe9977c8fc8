/*
 * On Windows nothing is mounted: the constructor records only the reason, and fill always reports
 * false.
 */
#include "smallfilesystem.h"

#include <QFile>

namespace smallfs {

void enterPrivateMounts() { }

SmallFileSystem::SmallFileSystem(const QString& folder, qint64)
    : m_folder(QFile::encodeName(folder))
    , m_why(QStringLiteral("Windows mounts no small file system on a folder"))
{ }

SmallFileSystem::~SmallFileSystem() = default;

bool SmallFileSystem::fill()
{
    return false;
}

} // namespace smallfs
