#include "codepage936.h"
#include "expectedheader.h"
#include "formfixture.h"

#include "browser/previewpage.h"
#include "platform/image.h"
#include "platform/listbox.h"
#include "platform/textbox.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QByteArray expectedHeader()
{
    return expected::headerBytes([](const QString& s) { return codePage936(s); });
}

} // namespace

class TestPreviewCopy : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void nothingToPreviewBeforeAnEffect();
    void previewWritesHeaderAndCode_data();
    void previewWritesHeaderAndCode();
    void shorterPreviewReplacesTheWholePage();
    void editsArePreviewedAndCopied();
    void unwritableProgramFolderUsesTheCache();
    void nowhereToWriteIsReported();
    void copyPutsExactlyTheBoxOnTheClipboard_data();
    void copyPutsExactlyTheBoxOnTheClipboard();
    void hoverPictures();
    void hoverPicturesFollowThePointer();

private:
    QString samplePath() const { return m_fx->folder.path() + QStringLiteral("/sample.htm"); }
    void verifyOpened(const QString& path) const;

    std::unique_ptr<FormFixture> m_fx;
    QByteArray m_cacheHomeBefore;
};

void TestPreviewCopy::init()
{
    m_cacheHomeBefore = qgetenv("XDG_CACHE_HOME");
    m_fx = std::make_unique<FormFixture>();
    m_fx->load();
}

void TestPreviewCopy::cleanup()
{
    m_fx.reset();
    if (m_cacheHomeBefore.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", m_cacheHomeBefore);
}

void TestPreviewCopy::verifyOpened(const QString& path) const
{
    QCOMPARE(m_fx->services.shellCalls.size(), 1);
    const auto& call = m_fx->services.shellCalls.front();
    QCOMPARE(call.hwnd, 0);
    QVERIFY(call.operationNull);
    // The folder name holds Chinese characters: the shell gets them in code page 936.
    QCOMPARE(call.file, codePage936(path));
    QVERIFY(call.parametersNull);
    QVERIFY(call.directoryNull);
    QCOMPARE(call.showCommand, 3);
}

void TestPreviewCopy::nothingToPreviewBeforeAnEffect()
{
    m_fx->form().Imagea_Click();
    QVERIFY(!QFile::exists(samplePath()));
    QVERIFY(m_fx->services.shellCalls.isEmpty());
}

void TestPreviewCopy::previewWritesHeaderAndCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("effect") << QStringLiteral("<marquee>欢迎光临 墨匣</marquee>\r\n<script>x=1;</script>");
    QTest::newRow("one blank") << QStringLiteral(" ");
    QTest::newRow("lone line break") << QStringLiteral("\r\n");
}

void TestPreviewCopy::previewWritesHeaderAndCode()
{
    QFETCH(QString, code);
    Frmmain& form = m_fx->form();
    form.Text1->setText(code);
    form.Imagea_Click();

    const QByteArray page = readAll(samplePath());
    const QByteArray header = expectedHeader();
    QCOMPARE(page.left(header.size()), header);
    QCOMPARE(page.mid(header.size()), codePage936(code));
    verifyOpened(samplePath());
}

void TestPreviewCopy::shorterPreviewReplacesTheWholePage()
{
    Frmmain& form = m_fx->form();
    form.Text1->setText(QString(2000, QChar(u'长')));
    form.Imagea_Click();
    form.Text1->setText(QStringLiteral("<i>短</i>"));
    form.Imagea_Click();
    QCOMPARE(readAll(samplePath()), expectedHeader() + codePage936(QStringLiteral("<i>短</i>")));
    QCOMPARE(m_fx->services.shellCalls.size(), 2);
}

void TestPreviewCopy::editsArePreviewedAndCopied()
{
    QVERIFY(m_fx->folder.addEffect(QStringLiteral("a001"), QStringLiteral("e.htm"),
                                   QStringLiteral("<p>原文</p>")));
    m_fx->choose(QStringLiteral("常用特效"));
    m_fx->open(0);
    Frmmain& form = m_fx->form();
    QCOMPARE(form.Text1->text(), QStringLiteral("<p>原文</p>"));

    form.Text1->moveCursor(QTextCursor::End);
    QTest::keyClicks(form.Text1, QStringLiteral("<hr>"));
    const QString edited = QStringLiteral("<p>原文</p><hr>");
    QCOMPARE(form.Text1->text(), edited);

    form.Imagea_Click();
    QCOMPARE(readAll(samplePath()), expectedHeader() + codePage936(edited));
    form.Imageb_Click();
    QCOMPARE(QGuiApplication::clipboard()->text(), edited);
}

void TestPreviewCopy::unwritableProgramFolderUsesTheCache()
{
    // A folder where the page would go stops the write even for root, whom
    // permissions would not stop.
    QVERIFY(QDir(m_fx->folder.path()).mkdir(QStringLiteral("sample.htm")));
    QTemporaryDir cacheHome;
    QVERIFY(cacheHome.isValid());
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome.path()));
    const QString cached = QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
        + QStringLiteral("/sample.htm");
    QVERIFY(cached.startsWith(cacheHome.path() + QLatin1Char('/')));

    Frmmain& form = m_fx->form();
    form.Text1->setText(QStringLiteral("<u>缓存</u>"));
    emit form.Imagea->Click();
    QVERIFY(m_fx->services.errors.isEmpty());
    QCOMPARE(readAll(cached), expectedHeader() + codePage936(QStringLiteral("<u>缓存</u>")));
    verifyOpened(cached);
}

void TestPreviewCopy::nowhereToWriteIsReported()
{
    QVERIFY(QDir(m_fx->folder.path()).mkdir(QStringLiteral("sample.htm")));
    // A cache home below a plain file can never be made.
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    QFile blocker(scratch.path() + QStringLiteral("/file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_CACHE_HOME", QFile::encodeName(blocker.fileName() + QStringLiteral("/cache")));

    Frmmain& form = m_fx->form();
    form.Text1->setText(QStringLiteral("x"));
    emit form.Imagea->Click();
    QCOMPARE(m_fx->services.errors.size(), 1);
    QVERIFY2(m_fx->services.errors.front().contains(QDir::toNativeSeparators(samplePath())),
             qPrintable(m_fx->services.errors.front()));
    QVERIFY(m_fx->services.shellCalls.isEmpty());
    QVERIFY(!m_fx->services.ended);

    // Still running: the copy button works.
    emit form.Imageb->Click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("x"));
}

void TestPreviewCopy::copyPutsExactlyTheBoxOnTheClipboard_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("empty box") << QString();
    QTest::newRow("CR LF kept") << QStringLiteral("<div>\r\n  墨匣\r\n</div>\r\n");
    QTest::newRow("blanks at the ends") << QStringLiteral("  a b  ");
}

void TestPreviewCopy::copyPutsExactlyTheBoxOnTheClipboard()
{
    QFETCH(QString, code);
    QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
    Frmmain& form = m_fx->form();
    form.Text1->setText(code);
    form.Imageb_Click();
    QCOMPARE(QGuiApplication::clipboard()->text(), code);
}

void TestPreviewCopy::hoverPictures()
{
    Frmmain& form = m_fx->form();
    const qint64 a1 = form.Imagea1->picture().cacheKey();
    const qint64 a2 = form.Imagea2->picture().cacheKey();
    const qint64 b1 = form.Imageb1->picture().cacheKey();
    const qint64 b2 = form.Imageb2->picture().cacheKey();
    QVERIFY(a1 != a2 && b1 != b2);
    QCOMPARE(form.Imagea->picture().cacheKey(), a1);
    QCOMPARE(form.Imageb->picture().cacheKey(), b1);

    form.Imagea_MouseMove();
    QCOMPARE(form.Imagea->picture().cacheKey(), a2);
    QCOMPARE(form.Imageb->picture().cacheKey(), b1);
    // Both lit at once when the pointer skips the strip between them.
    form.Imageb_MouseMove();
    QCOMPARE(form.Imagea->picture().cacheKey(), a2);
    QCOMPARE(form.Imageb->picture().cacheKey(), b2);

    form.Frmmain_MouseMove();
    QCOMPARE(form.Imagea->picture().cacheKey(), a1);
    QCOMPARE(form.Imageb->picture().cacheKey(), b1);
}

void TestPreviewCopy::hoverPicturesFollowThePointer()
{
    Frmmain& form = m_fx->form();
    QVERIFY(m_fx->show());
    const qint64 a1 = form.Imagea1->picture().cacheKey();
    const qint64 a2 = form.Imagea2->picture().cacheKey();
    const qint64 b1 = form.Imageb1->picture().cacheKey();
    const qint64 b2 = form.Imageb2->picture().cacheKey();

    m_fx->hover(form.Imagea);
    QCOMPARE(form.Imagea->picture().cacheKey(), a2);
    // The strip of bare window between the buttons: x 416 to 423.
    m_fx->hover(&form, QPoint(420, 56));
    QCOMPARE(form.Imagea->picture().cacheKey(), a1);
    m_fx->hover(form.Imageb);
    QCOMPARE(form.Imageb->picture().cacheKey(), b2);
    // Over another control the button stays lit; only bare window puts it out.
    m_fx->hover(form.List1->viewport());
    QCOMPARE(form.Imageb->picture().cacheKey(), b2);
    m_fx->hover(&form, QPoint(300, 340));
    QCOMPARE(form.Imageb->picture().cacheKey(), b1);
}

QTEST_MAIN(TestPreviewCopy)
#include "tst_previewcopy.moc"
