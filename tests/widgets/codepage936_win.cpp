/*
 * Converts text to code page 936 with WideCharToMultiByte, and throws when the call fails or any
 * character needed the default character.
 */
#include "codepage936.h"

#include <windows.h>

#include <stdexcept>

QByteArray codePage936(const QString& text)
{
    // A zero-length input would make the call fail, and that would be reported as a missing code
    // page.
    if (text.isEmpty())
        return {};
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    // Two bytes at most per UTF-16 unit.
    QByteArray out(text.size() * 2, '\0');
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wide, int(text.size()), out.data(),
                                      int(out.size()), nullptr, &usedDefault);
    if (n <= 0)
        throw std::runtime_error("the system has no code page 936");
    if (usedDefault)
        throw std::runtime_error("text that code page 936 cannot hold");
    out.truncate(n);
    return out;
}
