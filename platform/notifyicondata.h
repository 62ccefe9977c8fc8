#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>

namespace platform {

// The notification icon's record as the program keeps it: six numbers and a tip
// field of exactly 64 characters.
struct NotifyIconData
{
    static constexpr int TipChars = 64;
    static constexpr int LayoutSize = 88; // the first version of the shell's record

    qint32 cbSize = 0;
    qint32 hWnd = 0;
    qint32 uID = 0;
    qint32 uFlags = 0;
    qint32 uCallbackMessage = 0;
    qint32 hIcon = 0;
    QString szTip = QString(TipChars, QChar(u' '));

    // The tip text left-aligned in the field, ended by a NUL, blanks after it.
    void setTip(const QString& text);
    // The tip as the shell reads it: up to the NUL.
    QString tip() const;

    // The 88-byte layout handed to the shell: numbers little-endian, the tip in
    // code page 936 cut to the 64 bytes of its field.
    QByteArray toLayout() const;
    // Back from the layout after the call; the tip field keeps its 64 characters.
    static NotifyIconData fromLayout(const QByteArray& layout);
};

// The record as the shell of 64-bit Windows takes it (NOTIFYICONDATAA): the same
// fields, but the window and the icon are pointer-sized handles and the tip field
// holds 128 bytes. The numbers stand here without the system's types so that the
// conversion can be built and tested anywhere; cbSize is for the caller to set to
// the size of the system's record.
struct NativeNotifyIconData
{
    static constexpr int TipBytes = 128;

    quint32 cbSize = 0;
    quint64 hWnd = 0;
    quint32 uID = 0;
    quint32 uFlags = 0;
    quint32 uCallbackMessage = 0;
    quint64 hIcon = 0;
    std::array<char, TipBytes> szTip{};
};

// Field by field from the 88-byte layout: the numbers copied, the program's own
// window and icon handles replaced by the system's (window, icon), and the tip's
// bytes copied up to their NUL, the rest of the larger field left NUL.
NativeNotifyIconData toNativeRecord(const QByteArray& layout, quint64 window, quint64 icon);

enum NotifyIconMessage : qint32 { NIM_ADD = 0, NIM_MODIFY = 1, NIM_DELETE = 2 };
enum NotifyIconFlags : qint32 { NIF_MESSAGE = 1, NIF_ICON = 2, NIF_TIP = 4 };

} // namespace platform
