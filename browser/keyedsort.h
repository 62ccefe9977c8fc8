#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace browser {

// Sorts names by a key made once per name, as a collator asked again for every
// comparison would cost a large category dearly. Names with equal keys fall back to
// code point order, so the order never depends on the sort algorithm.
template<typename KeyOf>
void sortByKey(QStringList& names, KeyOf keyOf)
{
    using Key = decltype(keyOf(std::declval<const QString&>()));
    struct Entry
    {
        Key key;
        QString name;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(names.size()));
    for (QString& name : names) {
        Key key = keyOf(name);
        entries.push_back({std::move(key), std::move(name)});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const int c = a.key.compare(b.key);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = std::move(entries[size_t(i)].name);
}

} // namespace browser
