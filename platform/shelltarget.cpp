#include "platform/shelltarget.h"

#include "browser/codepage936.h"

#include <QUrl>

namespace platform {

namespace {

// A scheme of two letters or more: one letter before the colon is a drive.
bool isAddress(const QUrl& url)
{
    return url.isValid() && url.scheme().size() > 1;
}

// The local path a file URL names, as Windows writes it: file:///C:/a is C:\a, and
// file://server/share/a is \\server\share\a.
QString windowsPathOf(const QUrl& url)
{
    QString path = url.path(QUrl::FullyDecoded);
    if (!url.host().isEmpty())
        path = QStringLiteral("//") + url.host() + path;
    else if (path.size() >= 3 && path[0] == QLatin1Char('/') && path[2] == QLatin1Char(':'))
        path.remove(0, 1);
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return path;
}

} // namespace

ShellTarget shellTargetOf(const QByteArray& file, bool systemCodePageIs936)
{
    ShellTarget target;
    const QUrl url = QUrl::fromEncoded(file, QUrl::StrictMode);
    if (isAddress(url) && url.scheme() == QLatin1String("file")) {
        target.wide = true;
        target.text = windowsPathOf(url);
        return target;
    }
    QByteArray bytes = file;
    // A '/' never occurs inside a code page 936 character (second bytes start at 0x40),
    // so a path's separators can be changed on its bytes.
    if (!isAddress(url))
        bytes.replace('/', '\\');
    if (systemCodePageIs936) {
        target.narrow = bytes;
    } else {
        // Another code page would read the bytes as other characters.
        target.wide = true;
        target.text = browser::fromCodePage936(bytes);
    }
    return target;
}

} // namespace platform
