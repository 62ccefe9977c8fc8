/*
 * Helpers shared by both whole-file writers: the system's text for an errno value, and spotting
 * the temporary names that a killed writer leaves behind.
 */
#include "browser/wholefile.h"

#include "browser/wholefile_p.h"

#include <cstring>

namespace browser {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(::strerror(error));
}

bool isLeftOverTemporaryFile(const QString& fileName)
{
    const qsizetype mark = fileName.lastIndexOf(QLatin1String(kTemporaryMark));
    // The name must start with a dot, and exactly kRandomLength characters must follow the last
    // occurrence of the mark.
    return fileName.startsWith(QLatin1Char('.')) && mark > 0
        && fileName.size() == mark + qsizetype(sizeof kTemporaryMark - 1) + kRandomLength;
}

} // namespace browser
