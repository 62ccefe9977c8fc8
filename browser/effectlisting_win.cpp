#include "browser/effectlisting.h"

#include "browser/keyedsort.h"

#include <windows.h>

#include <algorithm>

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
    // A name the system cannot key (none is known) sorts by code point among the rest.
    sortByKey(names, sortKey);
}

} // namespace browser
