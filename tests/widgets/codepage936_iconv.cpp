/*
 * Converts text to code page 936 through iconv's GBK converter, going by way of UTF-8, and throws
 * when the converter is missing or any character cannot be converted.
 */
#include "codepage936.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

QByteArray codePage936(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == iconv_t(-1))
        throw std::runtime_error("the C library has no GBK converter");
    // Two bytes at most per character, and a UTF-8 character takes at least one.
    QByteArray out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = size_t(utf8.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    const size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (done == size_t(-1))
        throw std::runtime_error("text that code page 936 cannot hold");
    // outLeft is the unused tail of the buffer, so this keeps only the bytes written.
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}
