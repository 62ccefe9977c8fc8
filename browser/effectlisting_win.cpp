#include "browser/effectlisting.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace browser {

namespace {

// The system's sort order for Chinese (PRC), which is pinyin; Qt's collator without
// ICU asks the system for the user's own order instead.
constexpr const wchar_t* kLocale = L"zh-CN";
constexpr DWORD kFlags = LCMAP_SORTKEY | SORT_DIGITSASNUMBERS | NORM_IGNORECASE;

QByteArray sortKey(const QString& name)
{
    const auto* text = reinterpret_cast<const wchar_t*>(name.utf16());
    const int length = int(name.size());
    // With LCMAP_SORTKEY the sizes are in bytes and the key is a byte string.
    const int size = LCMapStringEx(kLocale, kFlags, text, length, nullptr, 0, nullptr, nullptr, 0);
    if (size <= 0)
        return {};
    QByteArray key(size, Qt::Uninitialized);
    const int got = LCMapStringEx(kLocale, kFlags, text, length,
                                  reinterpret_cast<LPWSTR>(key.data()), size, nullptr, nullptr, 0);
    key.truncate(std::max(got, 0));
    return key;
}

} // namespace

void sortEffectNames(QStringList& names)
{
    // Sort keys once per name, as the collator would otherwise be asked again for
    // every comparison.
    struct Entry
    {
        QByteArray key;
        QString name;
    };
    std::vector<Entry> entries;
    entries.reserve(names.size());
    for (QString& name : names)
        entries.push_back({sortKey(name), std::move(name)});
    // A name the system cannot key (none is known) sorts by code point among the rest.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const int c = a.key.compare(b.key);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = std::move(entries[size_t(i)].name);
}

} // namespace browser
