#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace browser {

// Conversions between Unicode and code page 936, the simplified Chinese code page
// the program speaks to the system and stores its effects in. Each platform has its
// own converter behind these two functions (ICU's "GBK" where Qt has ICU, the
// system's code page 936 on Windows); both give the same answers:
//
// - Bytes to Unicode: a byte below 0x80, 0x80 (the euro sign) and 0xFF are one
//   character each; 0x81 to 0xFE start a pair. A first byte with a second byte
//   that cannot follow it, or with nothing after it, becomes U+FFFD, and the
//   second byte is read again on its own, so a letter after a lone first byte stays.
// - Unicode to bytes: a character the code page lacks becomes '?' (one for a
//   character outside the BMP, one for a lone surrogate), except invisible format
//   characters (soft hyphen, zero-width and direction marks, variation selectors,
//   the byte order mark...), which are left out. Never a look-alike in its place.
QString fromCodePage936(QByteArrayView bytes);
QByteArray toCodePage936(QStringView text);

} // namespace browser
