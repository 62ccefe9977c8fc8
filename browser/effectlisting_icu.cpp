#include "browser/effectlisting.h"

#include "browser/keyedsort.h"

#include <QCollator>
#include <QLocale>

namespace browser {

void sortEffectNames(QStringList& names)
{
    // Qt's collator is ICU's here, and ICU's Chinese order is pinyin.
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    sortByKey(names, [&collator](const QString& name) { return collator.sortKey(name); });
}

} // namespace browser
