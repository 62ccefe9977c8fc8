#include "browser/effectlisting.h"

#include <QDir>

namespace browser {

QStringList listEffectFiles(const QString& folder)
{
    // Without QDir::Hidden and QDir::System, dot files and special files stay out.
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::NoSort);
    sortEffectNames(names);
    return names;
}

} // namespace browser
