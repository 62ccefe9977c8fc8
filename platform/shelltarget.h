#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// What the Windows shell's open is handed for the file argument of ShellExecuteA:
// the program's bytes as they are where the system's 8-bit code page is 936, and
// otherwise text for the wide call. Paths get the system's separator.
struct ShellTarget
{
    bool wide = false;
    QByteArray narrow; // for ShellExecuteA, in code page 936
    QString text; // for ShellExecuteW
};

// file is a web address, a path in code page 936, or a file URL in ASCII for a path
// that code page 936 cannot hold; the last always takes the wide call.
ShellTarget shellTargetOf(const QByteArray& file, bool systemCodePageIs936);

} // namespace platform
