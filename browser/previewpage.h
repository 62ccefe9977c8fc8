#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace browser {

// The author's contact address, the mail link of the preview page's header.
QString authorEmail();

// The 38-line header that every preview page starts with. Each line ends with
// CR LF, so the effect's code always starts on a line of its own.
QString previewHeader();

// The page as written to disk: the header, then the code, both in code page 936.
QByteArray previewPage(QStringView header, QStringView code);

} // namespace browser
