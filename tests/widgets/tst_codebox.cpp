#include "codepage936.h"
#include "expectedheader.h"
#include "formfixture.h"

#include "platform/image.h"
#include "platform/textbox.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using platform::TextBox;

namespace {

enum class Edit { TypeAtEnd, NewLineAfterFirstLine, PasteLinesAtEnd, TypeInLongLine };

// Text with a blank every few characters and words that Qt's own line breaking
// would split: after hyphens, slashes and colons.
QString longCode(int words)
{
    const QStringList pool{QStringLiteral("box-shadow:0"), QStringLiteral("</span>"),
                           QStringLiteral("a/b/c"),        QStringLiteral("#c0ffc0;"),
                           QStringLiteral("墨匣特效"),     QStringLiteral("x-y-z")};
    QString out;
    for (int i = 0; i < words; ++i)
        out += pool[i % pool.size()] + QLatin1Char(' ');
    return out;
}

} // namespace

class TestCodeBox : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void textComesBackExactly_data();
    void textComesBackExactly();
    void editsKeepTheFilesLineBreaks_data();
    void editsKeepTheFilesLineBreaks();
    void undoRestoresHowLinesJoin();
    void keysStepOverTheJointOfPieces_data();
    void keysStepOverTheJointOfPieces();
    void codeFontHasOneWidthForLatinLetters();
    void chineseIsDrawnInTheBoxsOwnFace_data();
    void chineseIsDrawnInTheBoxsOwnFace();
    void headerHolderIsNeverLaidOut();
    void linesBreakWhereReadersExpect_data();
    void linesBreakWhereReadersExpect();

private:
    std::unique_ptr<FormFixture> m_fx;
};

void TestCodeBox::init()
{
    m_fx = std::make_unique<FormFixture>();
    m_fx->load();
}

void TestCodeBox::cleanup()
{
    m_fx.reset();
}

void TestCodeBox::textComesBackExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("lone CR LF") << QStringLiteral("\r\n");
    QTest::newRow("CR LF") << QStringLiteral("<div>\r\n  墨匣\r\n</div>\r\n");
    QTest::newRow("LF") << QStringLiteral("a\nb\n\nc");
    QTest::newRow("CR") << QStringLiteral("a\rb\r");
    QTest::newRow("mixed") << QStringLiteral("a\r\nb\nc\rd\r\n\n\r\re");
    QTest::newRow("no-break blank") << QStringLiteral("a\u00a0b\r\nc");
    QTest::newRow("many short lines") << QStringLiteral("<br>\r\n").repeated(3000);
    QTest::newRow("long line with blanks") << longCode(2000) + QStringLiteral("\r\nend");
    QTest::newRow("long line without blanks")
        << QString(5000, QLatin1Char('x')) + QStringLiteral("\r\n") + QString(3000, QChar(u'墨'));
    // A character outside the basic plane right where a piece would end.
    QString pair = QString(TextBox::kLongestPiece - 1, QLatin1Char('y'));
    pair += QStringLiteral("\U0001F600") + QString(10, QLatin1Char('z'));
    QTest::newRow("surrogate pair at a cut") << pair;
    // Cut at the longest piece, the second piece would begin with the comma.
    QTest::newRow("long Chinese line") << QStringLiteral("说")
            + QStringLiteral("墨匣收录了许多网页特效，预览一下就能看到效果。").repeated(100);
}

void TestCodeBox::textComesBackExactly()
{
    QFETCH(QString, text);
    TextBox* box = m_fx->form().Text1;
    box->setText(text);
    QCOMPARE(box->text(), text);
    // Long lines are shown in pieces, none of them longer than the longest piece,
    // cut where a line may end, so no piece begins with closing punctuation.
    for (QTextBlock b = box->document()->firstBlock(); b.isValid(); b = b.next()) {
        QVERIFY2(b.length() - 1 <= TextBox::kLongestPiece, qPrintable(QString::number(b.length())));
        QVERIFY2(!b.text().startsWith(QChar(u'，')), qPrintable(b.text()));
    }
}

void TestCodeBox::editsKeepTheFilesLineBreaks_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("expected");
    const QString crLf = QStringLiteral("<p>原文</p>\r\n<p>b</p>");
    QTest::newRow("typed at the end") << crLf << Edit::TypeAtEnd << crLf + QStringLiteral("<hr>");
    QTest::newRow("new line typed")
        << crLf << Edit::NewLineAfterFirstLine << QStringLiteral("<p>原文</p>\r\n<hr>\r\n<p>b</p>");
    QTest::newRow("LF lines pasted")
        << crLf << Edit::PasteLinesAtEnd << crLf + QStringLiteral("1\r\n2\r\n");
    QTest::newRow("one line, new line typed")
        << QStringLiteral("<p>x</p>") << Edit::NewLineAfterFirstLine
        << QStringLiteral("<p>x</p>\r\n<hr>");
    QTest::newRow("LF file stays LF")
        << QStringLiteral("a\nb") << Edit::NewLineAfterFirstLine << QStringLiteral("a\n<hr>\nb");
    QTest::newRow("mixed file keeps each break")
        << QStringLiteral("a\r\nb\nc\r\nd") << Edit::PasteLinesAtEnd
        << QStringLiteral("a\r\nb\nc\r\nd1\r\n2\r\n");
    const QString minified = longCode(1500);
    QTest::newRow("long line edited in a piece")
        << minified + QStringLiteral("\r\n") << Edit::TypeInLongLine
        << QStringLiteral("<hr>") + minified + QStringLiteral("\r\n");
}

void TestCodeBox::editsKeepTheFilesLineBreaks()
{
    QFETCH(QString, file);
    QFETCH(Edit, edit);
    QFETCH(QString, expected);
    QVERIFY(m_fx->folder.addEffect(QStringLiteral("a001"), QStringLiteral("e.htm"), file));
    m_fx->choose(QStringLiteral("常用特效"));
    m_fx->open(0);
    shell::Frmmain& form = m_fx->form();
    TextBox* box = form.Text1;
    QCOMPARE(box->text(), file);

    box->setFocus();
    switch (edit) {
    case Edit::TypeAtEnd:
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, QStringLiteral("<hr>"));
        break;
    case Edit::NewLineAfterFirstLine:
        box->moveCursor(QTextCursor::Start);
        box->moveCursor(QTextCursor::EndOfLine);
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, QStringLiteral("<hr>"));
        break;
    case Edit::PasteLinesAtEnd:
        box->moveCursor(QTextCursor::End);
        QGuiApplication::clipboard()->setText(QStringLiteral("1\n2\n"));
        box->paste();
        break;
    case Edit::TypeInLongLine:
        box->moveCursor(QTextCursor::Start);
        QTest::keyClicks(box, QStringLiteral("<hr>"));
        break;
    }
    QCOMPARE(box->text(), expected);

    form.Imagea_Click();
    QFile page(m_fx->folder.path() + QStringLiteral("/sample.htm"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QByteArray header
        = expected::headerBytes([](const QString& s) { return codePage936(s); });
    QCOMPARE(page.readAll(), header + codePage936(expected));
    form.Imageb_Click();
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    // Copying a selection from the box carries the same breaks.
    box->selectAll();
    box->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
}

void TestCodeBox::undoRestoresHowLinesJoin()
{
    TextBox* box = m_fx->form().Text1;
    const QString text = longCode(1000) + QStringLiteral("\nlast");
    box->setText(text);
    QVERIFY(box->document()->blockCount() > 3);
    box->setFocus();

    // A selection across the joint of two pieces, removed and brought back.
    QTextCursor cursor(box->document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, 3);
    cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 6);
    box->setTextCursor(cursor);
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(box->text().size(), text.size() - 5);
    box->undo();
    QCOMPARE(box->text(), text);

    // A new line in a piece, typed and undone.
    cursor = QTextCursor(box->document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 10);
    box->setTextCursor(cursor);
    const int at = cursor.position() - 1; // the joint of the pieces is no character
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->text(), text.left(at) + QStringLiteral("\n") + text.mid(at));
    box->undo();
    QCOMPARE(box->text(), text);
    box->redo();
    QCOMPARE(box->text().size(), text.size() + 1);
}

void TestCodeBox::keysStepOverTheJointOfPieces_data()
{
    // Where the cursor starts (just after the joint, or just before it), the key,
    // then the change to the text at the joint's place `at`.
    QTest::addColumn<bool>("afterJoint");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("removedAt"); // relative to at; 0 for none
    QTest::addColumn<int>("typedAt"); // where a typed X lands, relative to at
    QTest::newRow("backspace") << true << int(Qt::Key_Backspace) << -1 << -1;
    QTest::newRow("delete") << false << int(Qt::Key_Delete) << 0 << 0;
    QTest::newRow("left") << true << int(Qt::Key_Left) << 99 << -1;
    QTest::newRow("right") << false << int(Qt::Key_Right) << 99 << 1;
}

void TestCodeBox::keysStepOverTheJointOfPieces()
{
    QFETCH(bool, afterJoint);
    QFETCH(int, key);
    QFETCH(int, removedAt);
    QFETCH(int, typedAt);
    TextBox* box = m_fx->form().Text1;
    QString text = QString(3000, QLatin1Char('x'));
    for (int i = 0; i < text.size(); ++i)
        text[i] = QChar(u'a' + i % 26);
    box->setText(text);
    const QTextBlock second = box->document()->findBlockByNumber(1);
    const int at = second.position() - 1; // the first piece's length
    QTextCursor cursor(box->document());
    cursor.setPosition(afterJoint ? second.position() : second.position() - 1);
    box->setTextCursor(cursor);
    box->setFocus();

    QTest::keyClick(box, Qt::Key(key));
    QString expected = text;
    if (removedAt != 99) {
        expected.remove(at + removedAt, 1);
    } else {
        QTest::keyClicks(box, QStringLiteral("X"));
        expected.insert(at + typedAt, QLatin1Char('X'));
    }
    QCOMPARE(box->text(), expected);
}

void TestCodeBox::codeFontHasOneWidthForLatinLetters()
{
    // Qt's offscreen platform on Windows reads fonts only from Qt's own folder, which
    // holds none unless a qt.conf gives it one (the Windows build does, for its tests).
    if (QFontDatabase::families().isEmpty())
        QSKIP("this platform offers no fonts at all");
    TextBox* box = m_fx->form().Text1;
    const QFontInfo info(box->font());
    // The face the code was laid out in where the system has it (under its Chinese or
    // its English name); elsewhere its stand-in.
    if (QFontDatabase::hasFamily(QStringLiteral("宋体")))
        QVERIFY2(info.family() == QStringLiteral("宋体")
                     || info.family() == QStringLiteral("SimSun"),
                 qPrintable(info.family()));
    else
        QCOMPARE(info.family(), QStringLiteral("Noto Sans Mono CJK SC"));
    // fontconfig calls the face proportional (its CJK glyphs are twice as wide), so
    // the widths are measured rather than read from QFontInfo::fixedPitch().
    const QFontMetricsF metrics(box->font());
    const qreal cell = metrics.horizontalAdvance(QLatin1Char('m'));
    QVERIFY(cell > 0);
    for (char c = ' '; c <= '~'; ++c)
        QCOMPARE(metrics.horizontalAdvance(QLatin1Char(c)), cell);
    QCOMPARE(metrics.horizontalAdvance(QChar(u'墨')), 2 * cell);
}

void TestCodeBox::chineseIsDrawnInTheBoxsOwnFace_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("code box") << QStringLiteral("Text1");
    QTest::newRow("header holder") << QStringLiteral("Text3");
}

// A face the box does not name costs megabytes the moment it is loaded: every
// glyph, Chinese, Latin or a line separator between short lines, must come from
// the box's own face.
void TestCodeBox::chineseIsDrawnInTheBoxsOwnFace()
{
    // With no font at all there is no face to draw in (Qt's offscreen platform on
    // Windows, above).
    if (QFontDatabase::families().isEmpty())
        QSKIP("this platform offers no fonts at all");
    QFETCH(QString, box);
    auto* b = m_fx->form().findChild<TextBox*>(box);
    QVERIFY(b);
    b->setText(QStringLiteral("<p>墨匣，网页特效</p>\r\n<b>宝库</b>\r\nend"));
    const QTextBlock block = b->document()->firstBlock();
    QVERIFY(block.text().contains(QChar::LineSeparator));
    b->document()->documentLayout()->blockBoundingRect(block);
    // A block's layout does not hold its text, so the range is given.
    const QList<QGlyphRun> runs = block.layout()->glyphRuns(0, int(block.text().size()));
    QVERIFY(!runs.isEmpty());
    const QString family = QFontInfo(b->font()).family();
    for (const QGlyphRun& run : runs)
        QCOMPARE(run.rawFont().familyName(), family);
}

// The holder is never shown, so laying out its thousand characters would be work
// at every start for nothing; its text must still read back whole.
void TestCodeBox::headerHolderIsNeverLaidOut()
{
    shell::Frmmain& form = m_fx->form();
    QVERIFY(m_fx->show());
    QCoreApplication::processEvents();
    TextBox* box = form.Text3;
    QCOMPARE(codePage936(box->text()),
             expected::headerBytes([](const QString& s) { return codePage936(s); }));
    for (QTextBlock b = box->document()->firstBlock(); b.isValid(); b = b.next())
        QCOMPARE(b.layout()->lineCount(), 0);
}

void TestCodeBox::linesBreakWhereReadersExpect_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("linesFull"); // every line but the last is as full as it can be
    QTest::newRow("style and markup") << longCode(200) << false;
    QTest::newRow("words longer than a line")
        << QStringLiteral("short ") + QString(300, QLatin1Char('w')) + QStringLiteral(" tail")
        << false;
    QTest::newRow("Chinese prose after a word") << QStringLiteral("说明 ")
            + QStringLiteral("墨匣收录了许多网页特效，预览一下就能看到效果。").repeated(12)
                                                << true;
    QTest::newRow("Chinese in markup")
        << QStringLiteral("<p class=\"note\">墨匣收录了许多特效，“预览”即可看到（无需安装）。</p> ")
               .repeated(10)
        << false;
}

void TestCodeBox::linesBreakWhereReadersExpect()
{
    QFETCH(QString, text);
    QFETCH(bool, linesFull);
    shell::Frmmain& form = m_fx->form();
    QVERIFY(m_fx->show());
    TextBox* box = form.Text1;
    box->show();
    QCOMPARE(box->wordWrapMode(), QTextOption::WordWrap);
    box->setText(text);
    QCoreApplication::processEvents();

    const QTextBlock block = box->document()->firstBlock();
    box->document()->documentLayout()->blockBoundingRect(block); // lays the paragraph out
    const QTextLayout* layout = block.layout();
    QVERIFY(layout->lineCount() > 2);
    const qreal width = box->viewport()->width() - 2 * box->document()->documentMargin();
    const QFontMetricsF metrics(box->font());
    const qreal cell = metrics.horizontalAdvance(QLatin1Char('m'));
    const qreal wideCell = metrics.horizontalAdvance(QChar(u'墨'));
    const auto chinese = [](QChar c) {
        return c.script() == QChar::Script_Han || (c >= QChar(0x3000) && c <= QChar(0x303F))
            || (c >= QChar(0xFF00) && c <= QChar(0xFFEF));
    };
    const QString neverFirst = QStringLiteral("，。、；：？！）」』》”");
    const QString neverLast = QStringLiteral("（「『《“");
    for (int i = 0; i + 1 < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const int end = line.textStart() + line.textLength();
        const QString shown = text.mid(line.textStart(), line.textLength());
        QVERIFY2(line.naturalTextWidth() <= width, qPrintable(shown));
        // A line ends after a blank, between Chinese characters, or is full because
        // its word is longer than a line. Code is never cut inside a word.
        const bool atBlank = text[end - 1].isSpace();
        const bool betweenChinese = chinese(text[end - 1]) || chinese(text[end]);
        const bool full
            = line.naturalTextWidth() + cell > width && !shown.contains(QLatin1Char(' '));
        QVERIFY2(atBlank || betweenChinese || full, qPrintable(shown));
        // Closing punctuation stays with the character before it, opening with the one after.
        QVERIFY2(!neverFirst.contains(text[end]), qPrintable(shown));
        QVERIFY2(!neverLast.contains(text[end - 1]), qPrintable(shown));
        // Chinese wraps like text, not as one long word: no line ends early,
        // except by a character kept with its punctuation.
        if (linesFull)
            QVERIFY2(line.naturalTextWidth() + 2 * wideCell > width, qPrintable(shown));
    }
}

QTEST_MAIN(TestCodeBox)
#include "tst_codebox.moc"
