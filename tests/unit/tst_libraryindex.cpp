/*
 * Tests the library index page builder. Each test gets a new numbered source folder from init.
 * source() writes category/name.html files into it, and page() runs writeIndex and reads back the
 * page it wrote. The tests then pick the frames, section marks and headings out of the HTML with
 * regular expressions. Other rows check the summary taken from an effect's header comment, and
 * check that a failed build returns 1 and leaves any earlier page as it was.
 */
#include "libraryindex.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestLibraryIndex : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void everyEffectOnceInItsFrame();
    void groupedAndOrdered();
    void summary_data();
    void summary();
    void refusesAndKeepsOldPage_data();
    void refusesAndKeepsOldPage();

private:
    void source(const QString& folder, const QString& name, const QByteArray& code);
    QString page();

    // One temporary folder for the whole run; each round gets its own subfolder in it.
    QTemporaryDir m_dir;
    QString m_sources;
    QString m_output;
    int m_round = 0;
};

namespace {

// Code that would break out of an attribute or the frame if it were not escaped.
const QByteArray kAwkward = "<!-- 引号&符号：显示 \"引号\" 与 'a' & <b>。\n     修改：无。\n     行为：静态 -->\n"
                            "<p class=\"mx-q\">a &amp; b</p><script>(() => { 'use strict'; const s = '</iframe>\"'; })();</script>\n";

// &amp; is replaced last: done first, "&amp;lt;" would become "&lt;" and then wrongly "<".
QString unescaped(QString text)
{
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

// Builds a source whose header comment is the name, a full-width colon and the summary, followed
// by two more lines, the shape summaryOf reads.
QByteArray effect(const QString& name, const QString& summary)
{
    return QStringLiteral("<!-- %1：%2\n     修改：无。\n     行为：静态 -->\n<p>%1</p>\n").arg(name, summary).toUtf8();
}

} // namespace

void TestLibraryIndex::init()
{
    QVERIFY(m_dir.isValid());
    // A fresh library for every test and data row.
    m_sources = m_dir.filePath(QStringLiteral("src-%1").arg(++m_round));
    // The page sits beside the source folder, for example src-3.html.
    m_output = m_sources + QStringLiteral(".html");
    QVERIFY(QDir().mkpath(m_sources));
}

void TestLibraryIndex::source(const QString& folder, const QString& name, const QByteArray& code)
{
    QVERIFY(QDir().mkpath(m_sources + QLatin1Char('/') + folder));
    QFile f(m_sources + QLatin1Char('/') + folder + QLatin1Char('/') + name + QStringLiteral(".html"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The byte count is compared so that a short write fails the test instead of leaving a cut
    // source.
    QCOMPARE(f.write(code), code.size());
}

QString TestLibraryIndex::page()
{
    QString err;
    QTextStream errStream(&err);
    // Errors go to errStream; they are printed only on failure, and an empty return makes callers'
    // isEmpty checks fail.
    const int code = libraryindex::writeIndex(m_sources, m_output, errStream);
    errStream.flush();
    if (code != 0)
        qWarning() << err;
    QFile f(m_output);
    if (code != 0 || !f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

void TestLibraryIndex::everyEffectOnceInItsFrame()
{
    source(QStringLiteral("a001"), QStringLiteral("引号&符号"), kAwkward);
    source(QStringLiteral("c001"), QStringLiteral("普通"), effect(QStringLiteral("普通"), QStringLiteral("一段字。")));
    const QString html = page();
    QVERIFY(!html.isEmpty());

    // Captures the title and the srcdoc of each sandboxed frame; the srcdoc must follow the
    // sandbox attribute directly and close the frame.
    static const QRegularExpression frame(QStringLiteral("<iframe title=\"([^\"]*)\"[^>]*sandbox=\"allow-scripts\" srcdoc=\"([^\"]*)\"></iframe>"));
    QStringList titles;
    QString awkwardDoc;
    for (const QRegularExpressionMatch& m : frame.globalMatch(html)) {
        titles << unescaped(m.captured(1));
        // Nothing in the attribute may end it or open a tag early.
        QVERIFY(!m.captured(2).contains(QLatin1Char('<')));
        // Titles are compared unescaped, so the & in the name must come back as &.
        if (titles.last() == QStringLiteral("引号&符号"))
            awkwardDoc = unescaped(m.captured(2));
    }
    QCOMPARE(titles, (QStringList{QStringLiteral("引号&符号"), QStringLiteral("普通")}));
    // The frame holds a whole document, with the source kept byte for byte inside it.
    QVERIFY(awkwardDoc.startsWith(QStringLiteral("<!DOCTYPE html>")));
    QVERIFY(awkwardDoc.contains(QString::fromUtf8(kAwkward)));
    // The card heading and the summary are escaped as text in the page body.
    QVERIFY(html.contains(QStringLiteral("<h3>引号&amp;符号</h3>")));
    QVERIFY(html.contains(QStringLiteral("<p>显示 &quot;引号&quot; 与 &#39;a&#39; &amp; &lt;b&gt;。</p>")));
    QVERIFY(html.contains(QStringLiteral("共 2 个特效")));
    // One lazily loaded frame per effect.
    QCOMPARE(html.count(QStringLiteral("loading=\"lazy\"")), 2);
}

void TestLibraryIndex::groupedAndOrdered()
{
    // Written in an order that is neither the category order nor pinyin order.
    source(QStringLiteral("c001"), QStringLiteral("钟表"), effect(QStringLiteral("钟表"), QStringLiteral("走。")));
    source(QStringLiteral("b001"), QStringLiteral("钟表2"), effect(QStringLiteral("钟表2"), QStringLiteral("走。")));
    source(QStringLiteral("a001"), QStringLiteral("彩虹"), effect(QStringLiteral("彩虹"), QStringLiteral("变色。")));
    source(QStringLiteral("a001"), QStringLiteral("按钮10"), effect(QStringLiteral("按钮10"), QStringLiteral("十。")));
    source(QStringLiteral("a001"), QStringLiteral("按钮9"), effect(QStringLiteral("按钮9"), QStringLiteral("九。")));
    {
        // Not .html, so it is not counted: a001 reports 3 effects on the line checked below.
        QFile notes(m_sources + QStringLiteral("/a001/说明.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not an effect");
    }
    const QString html = page();
    QVERIFY(!html.isEmpty());

    // Sections and cards in document order: every card under the section it belongs to.
    static const QRegularExpression mark(QStringLiteral("<section class=\"mx-ix-section\" id=\"mx-ix-(\\w+)\"|<h3>([^<]*)</h3>"));
    QStringList seen;
    for (const QRegularExpressionMatch& m : mark.globalMatch(html))
        seen << (m.captured(1).isEmpty() ? m.captured(2) : QLatin1Char('#') + m.captured(1));
    // Every category gets a section even when empty (b002 to b007). 按钮9 comes before 按钮10 by
    // number, and the categories appear in their own order, not in the order they were written.
    const QStringList expected{
        QStringLiteral("#a001"), QStringLiteral("按钮9"), QStringLiteral("按钮10"), QStringLiteral("彩虹"),
        QStringLiteral("#b001"), QStringLiteral("钟表2"),
        QStringLiteral("#b002"), QStringLiteral("#b003"), QStringLiteral("#b004"), QStringLiteral("#b005"),
        QStringLiteral("#b006"), QStringLiteral("#b007"),
        QStringLiteral("#c001"), QStringLiteral("钟表"),
    };
    QCOMPARE(seen, expected);
    QVERIFY(html.contains(QStringLiteral("<a href=\"#mx-ix-a001\">常用特效</a> 3")));
    // An empty category is listed with a count of 0.
    QVERIFY(html.contains(QStringLiteral("<a href=\"#mx-ix-b002\">颜色与文本</a> 0")));
}

void TestLibraryIndex::summary_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("summary");
    QTest::newRow("one line") << QStringLiteral("<!-- 星级评分：点星打分。\n     修改：无。\n     行为：静态 -->") << QStringLiteral("点星打分。");
    QTest::newRow("runs over two lines") << QStringLiteral("<!-- 星级评分：点星打分，\n     支持半星。\n     修改：无。 -->") << QStringLiteral("点星打分，支持半星。");
    // An ASCII colon is accepted too, and the space after it is dropped.
    QTest::newRow("ascii colon") << QStringLiteral("<!-- 星级评分: 点星打分。\n 行为：静态 -->") << QStringLiteral("点星打分。");
    // The name before the colon must match exactly; otherwise the whole first line is the summary.
    QTest::newRow("other name kept whole") << QStringLiteral("<!-- 评分：点星。\n 修改：无。 -->") << QStringLiteral("评分：点星。");
    // No header comment gives a null QString.
    QTest::newRow("no comment") << QStringLiteral("<p>星级评分</p>") << QString();
}

void TestLibraryIndex::summary()
{
    QFETCH(QString, code);
    QFETCH(QString, summary);
    QCOMPARE(libraryindex::summaryOf(code, QStringLiteral("星级评分")), summary);
}

void TestLibraryIndex::refusesAndKeepsOldPage_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<bool>("outputFolderMissing");
    // Bytes that are not valid UTF-8 make the build refuse.
    QTest::newRow("broken UTF-8 source") << QByteArray("<p>\xff\xfe</p>") << false;
    QTest::newRow("output folder missing") << effect(QStringLiteral("好"), QStringLiteral("好。")) << true;
}

void TestLibraryIndex::refusesAndKeepsOldPage()
{
    QFETCH(QByteArray, code);
    QFETCH(bool, outputFolderMissing);
    source(QStringLiteral("a001"), QStringLiteral("好"), code);
    if (outputFolderMissing) {
        // The -nowhere parent folder is never made, so the page cannot be written.
        m_output = m_sources + QStringLiteral("-nowhere/effects.html");
    } else {
        QFile old(m_output);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old page");
    }
    QString err;
    QTextStream errStream(&err);
    // Both cases exit with 1 and write an error line starting with the tool's prefix.
    QCOMPARE(libraryindex::writeIndex(m_sources, m_output, errStream), 1);
    errStream.flush();
    QVERIFY(err.contains(QStringLiteral("moxia-lib: ")));
    QFile f(m_output);
    // With no output folder, no file may appear; otherwise the earlier page must be untouched.
    if (outputFolderMissing) {
        QVERIFY(!f.exists());
    } else {
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old page"));
    }
}

QTEST_GUILESS_MAIN(TestLibraryIndex)
#include "tst_libraryindex.moc"
