/*
 * Drives the main form's preview and copy buttons, their hover pictures, their notes and their
 * keyboard shortcuts, against a FormFixture whose fake services record shell calls, errors and
 * tray state instead of acting on them. Each test starts from init, which saves the cache-folder
 * environment and the application name and then loads a fresh form. Cleanup puts both back and
 * removes any cache folder the test made. Preview checks read sample.htm back and compare it byte
 * for byte with the expected header followed by the box text in code page 936, then check the
 * single recorded shell call. Tests that block the program folder call useFreshCache so the
 * fallback page lands in a folder of their own.
 */
#include "codepage936.h"
#include "expectedheader.h"
#include "formfixture.h"
#include "smallfilesystem.h"
#include "testfiles.h"

#include "browser/categories.h"
#include "browser/previewpage.h"
#include "platform/combobox.h"
#include "platform/image.h"
#include "platform/listbox.h"
#include "platform/qt/qtservices.h"
#include "platform/textbox.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QUrl>

namespace {

// On failure this returns a marker rather than an empty array, so a missing or unreadable page
// never equals an empty expectation.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The header is built with the same code page 936 converter the page body is compared with, so
// header and body expectations share one encoding.
QByteArray expectedHeader()
{
    return expected::headerBytes([](const QString& s) { return codePage936(s); });
}

// Takes the URLs the desktop would open, in place of a browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every URL handed to open, in arrival order; the test checks the count and then the first
    // one.
    QList<QUrl> opened;
public slots:
    // The slot name must match the "open" passed to QDesktopServices::setUrlHandler, which invokes
    // it by name.
    void open(const QUrl& url) { opened.append(url); }
};

} // namespace

// Each private slot is a test; a slot ending in _data supplies the rows for the slot of the same
// name.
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
    void oddSampleIsLeftAlone_data();
    void oddSampleIsLeftAlone();
    void fullProgramFolderUsesTheCache();
    void pathsCodePage936LacksOpenTheRealFile_data();
    void pathsCodePage936LacksOpenTheRealFile();
    void standInOpensTheRealPath_data();
    void standInOpensTheRealPath();
    void copyPutsExactlyTheBoxOnTheClipboard_data();
    void copyPutsExactlyTheBoxOnTheClipboard();
    void hoverPictures();
    void hoverPicturesFollowThePointer();
    void notesSayWhatHappened_data();
    void notesSayWhatHappened();
    void keysDoWhatTheButtonsDo_data();
    void keysDoWhatTheButtonsDo();

private:
    // Where the page goes unless something at this path, or a full disk, stops the write.
    QString samplePath() const { return m_fx->folder.path() + QStringLiteral("/sample.htm"); }
    void verifyOpened(const QString& path) const;

    // Points the cache folder at a fresh temporary folder; returns where the page goes there.
    QString useFreshCache();

    // Rebuilt in init for every test; keysDoWhatTheButtonsDo replaces it so it can set tray
    // availability before loading.
    std::unique_ptr<FormFixture> m_fx;
    // Stays null when the variable was unset, which lets cleanup tell unset apart from
    // set-to-empty.
    QByteArray m_cacheHomeBefore;
    QString m_applicationNameBefore;
    // Made only by useFreshCache; resetting it removes the temporary folder.
    std::unique_ptr<QTemporaryDir> m_cacheHome;
    // Empty unless useFreshCache ran in this test.
    QString m_freshCache;
};

void TestPreviewCopy::init()
{
    // Saved before any test can change them, so cleanup can restore the environment exactly.
    m_cacheHomeBefore = qgetenv("XDG_CACHE_HOME");
    m_applicationNameBefore = QCoreApplication::applicationName();
    m_fx = std::make_unique<FormFixture>();
    m_fx->load();
}

void TestPreviewCopy::cleanup()
{
    // A note left showing would make QToolTip::isVisible true in the next test.
    QToolTip::hideText();
    m_fx.reset();
    // The fresh cache folder outside the temporary one (Windows) goes too: the
    // folder named for the test, and nothing above it.
    if (!m_freshCache.isEmpty()
        && !m_freshCache.startsWith(m_cacheHome->path() + QLatin1Char('/'))) {
        QDir named(m_freshCache);
        // Only a parent named after the test's own application name is removed, so a cache path
        // not built by useFreshCache is never deleted. This check must come before the name is
        // restored below.
        if (named.cdUp() && named.dirName() == QCoreApplication::applicationName())
            named.removeRecursively();
    }
    m_freshCache.clear();
    // Restored only after the check above, which compares against the test's name.
    QCoreApplication::setApplicationName(m_applicationNameBefore);
    m_cacheHome.reset();
    // qgetenv returns a null array for an unset variable, so this restores "unset" rather than
    // setting the variable to empty.
    if (m_cacheHomeBefore.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", m_cacheHomeBefore);
}

void TestPreviewCopy::verifyOpened(const QString& path) const
{
    // Exactly one shell call: a second open from one click fails here.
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

// With no effect opened, preview writes no page and asks the shell for nothing.
void TestPreviewCopy::nothingToPreviewBeforeAnEffect()
{
    m_fx->form().Imagea_Click();
    QVERIFY(!QFile::exists(samplePath()));
    QVERIFY(m_fx->services.shellCalls.isEmpty());
}

void TestPreviewCopy::previewWritesHeaderAndCode_data()
{
    QTest::addColumn<QString>("code");
    // The rows include whitespace-only code: a single blank and a lone CR LF must be written as
    // they are, not trimmed away.
    QTest::newRow("effect") << QStringLiteral(
        "<marquee>欢迎光临 墨匣</marquee>\r\n<script>x=1;</script>");
    QTest::newRow("one blank") << QStringLiteral(" ");
    QTest::newRow("lone line break") << QStringLiteral("\r\n");
}

void TestPreviewCopy::previewWritesHeaderAndCode()
{
    QFETCH(QString, code);
    shell::Frmmain& form = m_fx->form();
    form.Text1->setText(code);
    form.Imagea_Click();

    const QByteArray page = readAll(samplePath());
    const QByteArray header = expectedHeader();
    // The page is split at the header's length: the front must be the header and the rest exactly
    // the code, with nothing added after it.
    QCOMPARE(page.left(header.size()), header);
    QCOMPARE(page.mid(header.size()), codePage936(code));
    verifyOpened(samplePath());
}

void TestPreviewCopy::shorterPreviewReplacesTheWholePage()
{
    shell::Frmmain& form = m_fx->form();
    // In code page 936 each of these 2000 characters takes two bytes, so the first page is about
    // 4000 bytes long. If the second write overwrote in place instead of truncating, the old tail
    // would remain after the short text.
    form.Text1->setText(QString(2000, QChar(u'长')));
    form.Imagea_Click();
    form.Text1->setText(QStringLiteral("<i>短</i>"));
    form.Imagea_Click();
    QCOMPARE(readAll(samplePath()), expectedHeader() + codePage936(QStringLiteral("<i>短</i>")));
    // Each click makes its own shell call.
    QCOMPARE(m_fx->services.shellCalls.size(), 2);
}

void TestPreviewCopy::editsArePreviewedAndCopied()
{
    // The effect is placed in a001, which the 常用特效 category lists; open(0) loads the first listed
    // effect into Text1.
    QVERIFY(m_fx->folder.addEffect(QStringLiteral("a001"), QStringLiteral("e.htm"),
                                   QStringLiteral("<p>原文</p>")));
    m_fx->choose(QStringLiteral("常用特效"));
    m_fx->open(0);
    shell::Frmmain& form = m_fx->form();
    QCOMPARE(form.Text1->text(), QStringLiteral("<p>原文</p>"));

    form.Text1->moveCursor(QTextCursor::End);
    // Typed through real key events, so the edit reaches the box the way a user's would rather
    // than through setText.
    QTest::keyClicks(form.Text1, QStringLiteral("<hr>"));
    const QString edited = QStringLiteral("<p>原文</p><hr>");
    QCOMPARE(form.Text1->text(), edited);

    // Both buttons act on the edited text, not on the file on disk.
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
    // The cache is redirected after the blocker exists, so the form must fall back from the
    // program folder.
    const QString cached = useFreshCache();

    shell::Frmmain& form = m_fx->form();
    form.Text1->setText(QStringLiteral("<u>缓存</u>"));
    // Emitting the signal goes through the button's connection instead of calling the handler
    // directly.
    emit form.Imagea->Click();
    // The fallback is silent: no error is reported when the cache folder takes the page.
    QVERIFY(m_fx->services.errors.isEmpty());
    QCOMPARE(readAll(cached), expectedHeader() + codePage936(QStringLiteral("<u>缓存</u>")));
    verifyOpened(cached);
}

void TestPreviewCopy::nowhereToWriteIsReported()
{
    QVERIFY(QDir(m_fx->folder.path()).mkdir(QStringLiteral("sample.htm")));
    // A plain file where the cache folder belongs: the folder can never be made.
    const QString cacheFolder = QFileInfo(useFreshCache()).path();
    QVERIFY(QDir().mkpath(QFileInfo(cacheFolder).path()));
    QFile blocker(cacheFolder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    shell::Frmmain& form = m_fx->form();
    form.Text1->setText(QStringLiteral("x"));
    emit form.Imagea->Click();
    // Exactly one error, naming the program-folder page in native separators, for example
    // backslashes on Windows.
    QCOMPARE(m_fx->services.errors.size(), 1);
    QVERIFY2(m_fx->services.errors.front().contains(QDir::toNativeSeparators(samplePath())),
             qPrintable(m_fx->services.errors.front()));
    QVERIFY(m_fx->services.shellCalls.isEmpty());
    // The error does not end the program.
    QVERIFY(!m_fx->services.ended);

    // Still running: the copy button works.
    emit form.Imageb->Click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("x"));
}

QString TestPreviewCopy::useFreshCache()
{
    // Each call replaces the previous temporary folder.
    m_cacheHome = std::make_unique<QTemporaryDir>();
    // XDG_CACHE_HOME moves the cache folder on Linux. On Windows it is always in the
    // user's local application data, named after the program: a name of the test's
    // own makes a fresh folder there.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cacheHome->path()));
    // The temporary folder's own name makes the application name, and with it the cache folder,
    // unique to this run.
    QCoreApplication::setApplicationName(QStringLiteral("moxia-test-")
                                         + QFileInfo(m_cacheHome->path()).fileName());
    // Kept so that cleanup can remove the folder when it lies outside the temporary one.
    m_freshCache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return m_freshCache + QStringLiteral("/sample.htm");
}

// Whatever stands at sample.htm in the program folder that is not a plain file is
// not the program's page: it is neither written through nor replaced, and the page
// goes to the cache folder instead.
void TestPreviewCopy::oddSampleIsLeftAlone_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("a link to a file elsewhere") << QStringLiteral("link");
    QTest::newRow("a link to nothing") << QStringLiteral("dangling");
    QTest::newRow("a FIFO") << QStringLiteral("fifo");
}

void TestPreviewCopy::oddSampleIsLeftAlone()
{
    QFETCH(QString, what);
    // precious.txt is written only for the link row; the dangling row links to this path while it
    // is still missing, and the FIFO row never uses it.
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString target = elsewhere.filePath(QStringLiteral("precious.txt"));
    if (what == QLatin1String("link")) {
        QFile precious(target);
        QVERIFY(precious.open(QIODevice::WriteOnly));
        precious.write("someone else's file");
        precious.close();
    }
    QString whyNot;
    const bool made = what == QLatin1String("fifo")
        ? testfiles::makeFifo(samplePath(), whyNot)
        : testfiles::makeSymlink(target, samplePath(), whyNot);
    // Links or FIFOs may not be creatable on this system; the test is skipped with the reason
    // given.
    if (!made)
        QSKIP(qPrintable(whyNot));
    const QString cached = useFreshCache();

    shell::Frmmain& form = m_fx->form();
    form.Text1->setText(QStringLiteral("<s>别处</s>"));
    emit form.Imagea->Click();
    QVERIFY(m_fx->services.errors.isEmpty());
    QCOMPARE(readAll(cached), expectedHeader() + codePage936(QStringLiteral("<s>别处</s>")));
    verifyOpened(cached);
    // The entry at sample.htm keeps its kind afterwards, so it was not replaced by a plain file.
    QCOMPARE(testfiles::kindOf(samplePath()), what == QLatin1String("fifo") ? 'p' : 'l');
    // Writing through the link would have changed this file's contents or created the missing
    // target.
    if (what == QLatin1String("link"))
        QCOMPARE(readAll(target), QByteArray("someone else's file"));
    else
        QCOMPARE(testfiles::kindOf(target), '-');
}

void TestPreviewCopy::fullProgramFolderUsesTheCache()
{
    // A 128 KiB file system is placed over the program folder; it mounts only inside the private
    // mount namespace that main enters.
    smallfs::SmallFileSystem full(m_fx->folder.path(), 128 * 1024);
    if (!full.isMounted())
        QSKIP(qPrintable(QStringLiteral("no full program folder to write in: ") + full.whyNot()));
    {
        QFile old(samplePath());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the last preview");
    }
    // Fill uses the remaining space, leaving the .filler file checked at the end.
    QVERIFY(full.fill());
    const QString cached = useFreshCache();

    shell::Frmmain& form = m_fx->form();
    // 3000 characters of two bytes each in code page 936, 6000 bytes plus the header, more than
    // the full disk can take.
    form.Text1->setText(QString(3000, QChar(u'满')));
    emit form.Imagea->Click();
    QVERIFY(m_fx->services.errors.isEmpty());
    // The old page is kept whole, never cut to nothing; the new one is in the cache.
    QCOMPARE(readAll(samplePath()), QByteArray("the last preview"));
    QCOMPARE(readAll(cached), expectedHeader() + codePage936(QString(3000, QChar(u'满'))));
    verifyOpened(cached);
    // Only the filler and the old page remain, so no temporary file was left behind by the failed
    // write. entryList sorts by name by default, which sets this order.
    const QStringList left = QDir(m_fx->folder.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left, (QStringList{QStringLiteral(".filler"), QStringLiteral("sample.htm")}));
}

void TestPreviewCopy::pathsCodePage936LacksOpenTheRealFile_data()
{
    QTest::addColumn<QString>("name");
    // Names that, per these rows, code page 936 cannot hold: a Latin ç, Hangul, and an emoji.
    QTest::newRow("Latin") << QStringLiteral("Façade");
    QTest::newRow("Hangul") << QStringLiteral("미리보기");
    QTest::newRow("emoji") << QStringLiteral("特效😀");
}

void TestPreviewCopy::pathsCodePage936LacksOpenTheRealFile()
{
    QFETCH(QString, name);
    // QTemporaryDir replaces the XXXXXX with random characters, so the name part stays in the
    // folder name.
    QTemporaryDir folder(QDir::tempPath() + QLatin1Char('/') + name + QStringLiteral("-XXXXXX"));
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("data/a001")));
    platform::FakeServices services;
    shell::Frmmain form(services, folder.path());
    form.Load();
    form.Text1->setText(QStringLiteral("<p>x</p>"));
    form.Imagea_Click();

    const QString page = folder.path() + QStringLiteral("/sample.htm");
    QCOMPARE(readAll(page), expectedHeader() + codePage936(QStringLiteral("<p>x</p>")));
    QCOMPARE(services.shellCalls.size(), 1);
    // Not the '?' of a narrowed name: a file URL in ASCII that names the real page.
    const QByteArray file = services.shellCalls.front().file;
    QVERIFY2(!file.contains('?'), file.constData());
    // StrictMode rejects malformed percent encoding, so the shell's bytes must be a well-formed
    // URL whose local file is exactly the page.
    QCOMPARE(QUrl::fromEncoded(file, QUrl::StrictMode).toLocalFile(), page);
}

void TestPreviewCopy::standInOpensTheRealPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("code page 936 holds it") << QStringLiteral("/tmp/墨匣 预览/sample.htm");
    QTest::newRow("code page 936 lacks it") << QStringLiteral("/tmp/Façade 미리보기 😀/sample.htm");
}

void TestPreviewCopy::standInOpensTheRealPath()
{
    QFETCH(QString, path);
    UrlCatcher catcher;
    // With this handler registered for the file scheme, QDesktopServices gives the URL to the
    // catcher instead of a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    platform::QtServices services;
    // shellPath makes the argument the shell receives; ShellExecuteA has to turn it back into the
    // same path in both rows.
    services.ShellExecuteA(0, nullptr, browser::shellPath(path), nullptr, nullptr, 3);
    // The handler is removed before any comparison, because a failing QCOMPARE returns early and
    // would leave it pointing at the destroyed catcher.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(catcher.opened.size(), 1);
    QCOMPARE(catcher.opened.front().toLocalFile(), path);
}

void TestPreviewCopy::copyPutsExactlyTheBoxOnTheClipboard_data()
{
    QTest::addColumn<QString>("code");
    // The rows cover an empty box, CR LF line ends and blanks at both ends; none may be trimmed or
    // converted.
    QTest::newRow("empty box") << QString();
    QTest::newRow("CR LF kept") << QStringLiteral("<div>\r\n  墨匣\r\n</div>\r\n");
    QTest::newRow("blanks at the ends") << QStringLiteral("  a b  ");
}

void TestPreviewCopy::copyPutsExactlyTheBoxOnTheClipboard()
{
    QFETCH(QString, code);
    // A known earlier value shows whether a copy of the empty box really replaced the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
    shell::Frmmain& form = m_fx->form();
    form.Text1->setText(code);
    form.Imageb_Click();
    QCOMPARE(QGuiApplication::clipboard()->text(), code);
}

void TestPreviewCopy::hoverPictures()
{
    shell::Frmmain& form = m_fx->form();
    // A pixmap's cacheKey identifies its picture, so the buttons' current pictures can be compared
    // with the normal and lit ones the form loaded.
    const qint64 a1 = form.Imagea1->picture().cacheKey();
    const qint64 a2 = form.Imagea2->picture().cacheKey();
    const qint64 b1 = form.Imageb1->picture().cacheKey();
    const qint64 b2 = form.Imageb2->picture().cacheKey();
    // Distinct keys are needed, otherwise the checks below could not tell lit from unlit.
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

    // A move over the bare window puts both buttons back to their normal pictures.
    form.Frmmain_MouseMove();
    QCOMPARE(form.Imagea->picture().cacheKey(), a1);
    QCOMPARE(form.Imageb->picture().cacheKey(), b1);
}

void TestPreviewCopy::hoverPicturesFollowThePointer()
{
    shell::Frmmain& form = m_fx->form();
    // This time the fixture moves a real pointer over a shown window instead of calling the
    // handlers.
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
    // A point of bare window below the controls.
    m_fx->hover(&form, QPoint(300, 340));
    QCOMPARE(form.Imageb->picture().cacheKey(), b1);
}

void TestPreviewCopy::notesSayWhatHappened_data()
{
    // shellAnswer is the value the fake shell returns for the preview call; note is the tooltip
    // text expected after the click.
    QTest::addColumn<bool>("opened"); // an effect was opened first
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("shellAnswer");
    QTest::addColumn<QString>("note");

    const QString chooseFirst = QStringLiteral("请先选择一个特效");
    QTest::newRow("preview before an effect")
        << false << QStringLiteral("Imagea") << 42 << chooseFirst;
    QTest::newRow("copy before an effect")
        << false << QStringLiteral("Imageb") << 42 << chooseFirst;
    QTest::newRow("preview") << true << QStringLiteral("Imagea") << 42
                             << QStringLiteral("已在浏览器中打开");
    // The shell did not take the page: no word of success.
    QTest::newRow("preview the shell refused")
        << true << QStringLiteral("Imagea") << 2 << QStringLiteral("无法在浏览器中打开预览页");
    // 11 characters: <p>, 原文, </p>, CR LF.
    QTest::newRow("copy") << true << QStringLiteral("Imageb") << 42
                          << QStringLiteral("已复制「效果.htm」（11 个字符）");
}

void TestPreviewCopy::notesSayWhatHappened()
{
    QFETCH(bool, opened);
    QFETCH(QString, button);
    QFETCH(int, shellAnswer);
    QFETCH(QString, note);
    shell::Frmmain& form = m_fx->form();
    if (opened) {
        QVERIFY(m_fx->folder.addEffect(QStringLiteral("a001"), QStringLiteral("效果.htm"),
                                       QStringLiteral("<p>原文</p>\r\n")));
        m_fx->choose(QStringLiteral("常用特效"));
        m_fx->open(0);
    }
    QVERIFY(m_fx->show());
    // Set before the click so the preview gets this answer from the shell.
    m_fx->services.shellResult = shellAnswer;
    auto* target = form.findChild<platform::Image*>(button);
    m_fx->hover(target); // the pointer on the button lights it before any click
    // Taken after hovering, so the lit picture is the baseline the click must not change.
    const QString tipBefore = target->toolTip();
    const QImage pictureBefore = target->picture().toImage();
    const QString codeBefore = form.Text1->text();

    m_fx->mouse(QTest::MouseClick, target, Qt::LeftButton);
    // The note is shown as a tooltip.
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), note);
    // A note, not a change: the button keeps its tooltip and picture, the box its text.
    QCOMPARE(target->toolTip(), tipBefore);
    QCOMPARE(target->picture().toImage(), pictureBefore);
    QCOMPARE(form.Text1->text(), codeBefore);
    // The box stays hidden until an effect is opened.
    QCOMPARE(form.Text1->isHidden(), !opened);
    QVERIFY(m_fx->services.errors.isEmpty());
}

void TestPreviewCopy::keysDoWhatTheButtonsDo_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("tray");
    QTest::addColumn<QString>("does"); // preview, copy, hide or nothing

    // Modifiers are carried as ints in the rows and turned back into Qt::KeyboardModifiers before
    // the key is sent.
    const int ctrl = Qt::ControlModifier;
    const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // The keypad Enter key arrives with KeypadModifier set, so that row sends it.
    const int ctrlKeypad = Qt::ControlModifier | Qt::KeypadModifier;
    QTest::newRow("Ctrl+Enter in the code box") << QStringLiteral("Text1") << int(Qt::Key_Return)
                                                << ctrl << true << QStringLiteral("preview");
    QTest::newRow("Ctrl+keypad Enter in the list")
        << QStringLiteral("List1") << int(Qt::Key_Enter) << ctrlKeypad << true
        << QStringLiteral("preview");
    QTest::newRow("Ctrl+Shift+C in the code box")
        << QStringLiteral("Text1") << int(Qt::Key_C) << ctrlShift << true << QStringLiteral("copy");
    QTest::newRow("Ctrl+Shift+C in the chooser") << QStringLiteral("Combo1") << int(Qt::Key_C)
                                                 << ctrlShift << true << QStringLiteral("copy");
    QTest::newRow("Esc") << QStringLiteral("List1") << int(Qt::Key_Escape) << 0 << true
                         << QStringLiteral("hide");
    QTest::newRow("Esc without a notification area")
        << QStringLiteral("List1") << int(Qt::Key_Escape) << 0 << false
        << QStringLiteral("nothing");
    // Plain Enter in the code box is a line break, nothing more.
    QTest::newRow("Enter in the code box")
        << QStringLiteral("Text1") << int(Qt::Key_Return) << 0 << true << QStringLiteral("nothing");
}

void TestPreviewCopy::keysDoWhatTheButtonsDo()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, tray);
    QFETCH(QString, does);
    // Replaces the form made by init so tray availability is set before Load.
    m_fx = std::make_unique<FormFixture>();
    m_fx->services.trayAvailable = tray;
    shell::Frmmain& form = m_fx->load();
    QVERIFY(m_fx->folder.addEffect(QStringLiteral("a001"), QStringLiteral("e.htm"),
                                   QStringLiteral("<p>键</p>")));
    m_fx->choose(QStringLiteral("常用特效"));
    m_fx->open(0);
    QVERIFY(m_fx->show());
    // Key events go to the focused widget only once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // A known value, so a copy is told apart from no copy.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    form.findChild<QWidget*>(focus)->setFocus(Qt::OtherFocusReason);

    // The focus widget set just above receives the key, as it would from the keyboard.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_fx->services.shellCalls.size(), does == QLatin1String("preview") ? 1 : 0);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             does == QLatin1String("copy") ? QStringLiteral("<p>键</p>")
                                           : QStringLiteral("before"));
    QCOMPARE(form.isHidden(), does == QLatin1String("hide"));
    QVERIFY(m_fx->services.errors.isEmpty());
}

int main(int argc, char* argv[])
{
    // Before Qt starts its threads: a mount namespace of our own for the full disk.
    smallfs::enterPrivateMounts();
    // QApplication is built here instead of by QTEST_MAIN because the mount namespace has to be
    // entered first.
    QApplication app(argc, argv);
    TestPreviewCopy test;
    // Sets the source path that QFINDTESTDATA uses.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_previewcopy.moc"
