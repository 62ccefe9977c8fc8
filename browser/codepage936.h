#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace browser {

// The converter's name for code page 936, the simplified Chinese code page the
// program speaks to the system and stores its effects in.
inline constexpr const char* kCodePage936 = "GBK";

// Code page 936 bytes to Unicode; bytes that make no character become U+FFFD.
QString fromCodePage936(QByteArrayView bytes);
QByteArray toCodePage936(QStringView text);

} // namespace browser
