#include "browser/effectlisting.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <vector>

namespace browser {

void sortEffectNames(QStringList& names)
{
    // Qt's collator is ICU's here, and ICU's Chinese order is pinyin.
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Sort keys once per name: a large category would otherwise pay the collator
    // for every comparison.
    struct Entry
    {
        QCollatorSortKey key;
        QString name;
    };
    std::vector<Entry> entries;
    entries.reserve(names.size());
    for (QString& name : names)
        entries.push_back({collator.sortKey(name), std::move(name)});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const int c = a.key.compare(b.key);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = std::move(entries[size_t(i)].name);
}

} // namespace browser
