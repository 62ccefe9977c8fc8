#pragma once

#include <QString>
#include <QStringList>

namespace browser {

// The effect files of a category folder: regular files that are not hidden
// (no dot files), no folders, no sockets or devices. Sorted the way a Chinese
// reader looks things up: by pinyin, numbers by value, then by code point so the
// order is total and stable across runs. Names in Latin letters fall among the
// pinyin with ICU and before every Chinese name with the Windows collation.
QStringList listEffectFiles(const QString& folder);

// The same ordering on its own, for names that come from elsewhere.
void sortEffectNames(QStringList& names);

} // namespace browser
