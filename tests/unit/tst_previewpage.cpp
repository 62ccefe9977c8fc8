#include "browser/previewpage.h"

#include "browser/effectcodec.h"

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
    // The template line by line, with the blanks at either end spelled out.
    struct Line
    {
        int before;
        const char* text;
        int after;
    };
    const Line lines[] = {
        {0, "<head>", 0},
        {0, "<meta http-equiv=\"Content-Type\"", 1},
        {0, "content=\"text/html; charset=gb2312\">", 0},
        {0, "<title>青梧系列软件-墨匣", 2},
        {3, "作者：闻溪</title>", 0},
        {0, "<STYLE type=text/css><style", 1},
        {0, "type=\"text/css\">", 0},
        {0, "<!-- A:link {text-decoration: none;", 1},
        {0, "color:#000000; font-family: 宋体}", 0},
        {5, "A:visited {text-decoration: none;", 1},
        {0, "color: #000000; font-family: 宋体}", 0},
        {5, "A:active {text-decoration: none;", 1},
        {0, "color: #000000; font-family: 宋体}", 0},
        {5, "A:hover {text-decoration: none;", 1},
        {0, "color: red}", 0},
        {3, "font         { font-family: 宋体;", 1},
        {0, "font-size: 12 }", 0},
        {0, "-->", 0},
        {0, "</STYLE>", 0},
        {0, "</head>", 0},
        {0, "<body>", 0},
        {0, "<table border=\"0\" width=\"100%\"", 1},
        {0, "cellpadding=\"5\" cellspacing=\"3\">", 0},
        {2, "<tr>", 0},
        {4, "<td width=\"22%\" style=\"border: 1", 1},
        {0, "solid #000000\" bgcolor=\"#EaE0E0\"><font", 1},
        {0, "size=\"2\">&nbsp;墨匣", 0},
        {0, "</font></td>", 0},
        {4, "<td width=\"78%\" style=\"border: 1", 1},
        {0, "solid #000000\" bgcolor=\"#6495ED\">", 0},
        {6, "<p align=\"center\"><font size=\"2\">", 0},
        {0, "当前预览是软件自动生成，如有出错请<a", 1},
        {0, "href=\"mailto:wenxi@example.com\">写信给我", 0},
        {0, "</a>，谢谢支持</font></p>", 0},
        {4, "</td>", 0},
        {2, "</tr>", 0},
        {0, "</table>", 0},
        {0, "<br><br>", 0},
    };
    QByteArray expected;
    for (const Line& line : lines) {
        expected += QByteArray(line.before, ' ');
        expected += toCodePage936(QString::fromUtf8(line.text));
        expected += QByteArray(line.after, ' ');
        expected += "\r\n";
    }
    const QByteArray header = toCodePage936(previewHeader());
    QCOMPARE(header, expected);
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
