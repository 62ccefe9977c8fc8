/*
 * Converts the notification icon record between its field form, the 88-byte layout and the 64-bit
 * native record. The layout holds six 4-byte little-endian numbers (24 bytes) and then 64 tip
 * bytes in code page 936. fromLayout reads the same offsets back. toNativeRecord reads the layout
 * again to widen the handles and copy the tip bytes unchanged.
 */
#include "platform/notifyicondata.h"

#include "browser/codepage936.h"

#include <QtEndian>

namespace platform {

void NotifyIconData::setTip(const QString& text)
{
    // For example, "Hi" becomes H, i, NUL and then 61 blanks; a 70-character text keeps 63
    // characters, then the NUL, with no blanks.
    QString field = text.left(TipChars - 1) + QChar(u'\0');
    field += QString(TipChars - field.size(), QChar(u' '));
    szTip = field;
}

QString NotifyIconData::tip() const
{
    // A field with no NUL is returned whole.
    const qsizetype nul = szTip.indexOf(QChar(u'\0'));
    return nul < 0 ? szTip : szTip.left(nul);
}

QByteArray NotifyIconData::toLayout() const
{
    // Zero-filled, so the bytes past a converted tip shorter than 64 bytes stay 0.
    QByteArray out(LayoutSize, '\0');
    char* p = out.data();
    const qint32 numbers[] = {cbSize, hWnd, uID, uFlags, uCallbackMessage, hIcon};
    for (qint32 n : numbers) {
        qToLittleEndian(n, p);
        p += 4;
    }
    // The cut counts bytes, not characters: 64 Chinese characters take 128 bytes, and only the
    // first 32 of them remain.
    const QByteArray tipBytes = browser::toCodePage936(szTip).left(LayoutSize - 24);
    std::copy(tipBytes.begin(), tipBytes.end(), p);
    return out;
}

NotifyIconData NotifyIconData::fromLayout(const QByteArray& layout)
{
    NotifyIconData d;
    // A short layout gives the defaults: zero numbers and an all-blank tip.
    if (layout.size() < LayoutSize)
        return d;
    const char* p = layout.constData();
    qint32* fields[] = {&d.cbSize, &d.hWnd, &d.uID, &d.uFlags, &d.uCallbackMessage, &d.hIcon};
    for (qint32* f : fields) {
        *f = qFromLittleEndian<qint32>(p);
        p += 4;
    }
    QString tip = browser::fromCodePage936(QByteArrayView(p, LayoutSize - 24));
    // Two bytes can decode to one character, so the text is padded back to exactly 64 characters.
    tip = tip.left(TipChars);
    tip += QString(TipChars - tip.size(), QChar(u' '));
    d.szTip = tip;
    return d;
}

NativeNotifyIconData toNativeRecord(const QByteArray& layout, quint64 window, quint64 icon)
{
    NativeNotifyIconData native;
    // A short layout gives an all-zero record with an empty tip.
    if (layout.size() < NotifyIconData::LayoutSize)
        return native;
    const NotifyIconData d = NotifyIconData::fromLayout(layout);
    native.hWnd = window;
    native.uID = quint32(d.uID);
    native.uFlags = quint32(d.uFlags);
    native.uCallbackMessage = quint32(d.uCallbackMessage);
    native.hIcon = icon;
    // The tip's bytes as the layout has them, not converted again: 64 at most, so
    // the larger field always keeps a NUL after them.
    const QByteArrayView field = QByteArrayView(layout).sliced(24, NotifyIconData::LayoutSize - 24);
    const qsizetype nul = field.indexOf('\0');
    const QByteArrayView tip = nul < 0 ? field : field.first(nul);
    std::copy(tip.begin(), tip.end(), native.szTip.begin());
    return native;
}

} // namespace platform
