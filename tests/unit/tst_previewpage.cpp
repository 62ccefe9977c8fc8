/*
 * Checks the preview page builder: previewHeader in code page 936 must equal the bytes the
 * expected-header helper builds with the same converter, and a page must start with that header
 * and end with the code, converted too.
 */
#include "browser/previewpage.h"

#include "browser/codepage936.h"
#include "expectedheader.h"

#include <QTest>

using namespace browser;

class TestPreviewPage : public QObject
{
    Q_OBJECT
private slots:
    void headerMatchesTheTemplate();
    void pageIsHeaderThenCodeInCodePage936();
};

void TestPreviewPage::headerMatchesTheTemplate()
{
    const QByteArray expected
        = expected::headerBytes([](const QString& s) { return toCodePage936(s); });
    const QByteArray header = toCodePage936(previewHeader());
    QCOMPARE(header, expected);
    // All three counts being equal means each line break is CR LF, with no lone CR or LF.
    QCOMPARE(header.count("\r\n"), 38);
    QCOMPARE(header.count('\n'), 38);
    QCOMPARE(header.count('\r'), 38);
}

void TestPreviewPage::pageIsHeaderThenCodeInCodePage936()
{
    const QString code = QStringLiteral("<p>预览</p>");
    const QByteArray page = previewPage(previewHeader(), code);
    QVERIFY(page.startsWith(toCodePage936(previewHeader())));
    QVERIFY(page.endsWith(QByteArray("\r\n<p>\xd4\xa4\xc0\xc0</p>")));
}

QTEST_APPLESS_MAIN(TestPreviewPage)
#include "tst_previewpage.moc"
