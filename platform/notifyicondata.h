#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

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

enum NotifyIconMessage : qint32 { NIM_ADD = 0, NIM_MODIFY = 1, NIM_DELETE = 2 };
enum NotifyIconFlags : qint32 { NIF_MESSAGE = 1, NIF_ICON = 2, NIF_TIP = 4 };

} // namespace platform
