#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace browser {

// Effect files hold code page 936 text in which every character's code has been
// shifted up by a key. A one-byte character's code is its byte value; a two-byte
// character's code is its 16-bit value read as a signed number, so the shift works
// on whole characters: taking the key off byte by byte would be wrong for every
// two-byte character.

// The key the shipped library is encoded with. Printable ASCII up to '~' shifted by
// it stays below 0x81, so every stored one-byte character reads back as one.
inline constexpr int kLibraryKey = 2;

// The key as the hidden key box holds it: decimal digits, blanks around allowed.
std::optional<int> parseKey(QStringView text);

struct DecodedBytes
{
    QByteArray plain;       // plain code page 936 bytes
    bool truncated = false; // the file ended inside a two-byte character
    // Offsets into plain where a code stood that makes no character (rare: only a
    // key that does not suit the file gives one).
    QList<qsizetype> noCharacterAt;
    // Offsets into plain, in order, where the conversion to Unicode starts afresh:
    // around each decoded character that is no complete character of the code page
    // (a lone first byte, a first byte with a second that cannot follow it), so that
    // it stands alone and never takes the next character into its replacement.
    QList<qsizetype> restartAt;
};

// Takes the key off every character of an effect file. Linear in the input.
DecodedBytes decodeStored(QByteArrayView stored, int key);

// Code page 936 bytes to Unicode; bytes that make no character become U+FFFD.
QString fromCodePage936(QByteArrayView bytes);
QByteArray toCodePage936(QStringView text);

// decodeStored followed by the conversion to Unicode: one pass for a well-formed
// file, and each decoded character on its own where it makes no character.
QString decodeEffect(QByteArrayView stored, int key);

struct EncodeError
{
    int line = 0;   // 1-based
    int column = 0; // 1-based, in characters
    QString character;
    QString reason;
    QString message() const;
};

struct EncodeResult
{
    QByteArray stored;
    std::optional<EncodeError> error; // when set, stored is empty
};

// The inverse of decodeEffect. Refuses a character that code page 936 cannot hold,
// or whose shifted form would not read back as the same single character.
EncodeResult encodeEffect(QStringView plain, int key);

} // namespace browser
