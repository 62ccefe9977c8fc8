// The window over a library folder that a disk, a copy tool or a careless user has
// spoilt. Whatever the folder holds, the program must say what it could not do,
// keep running, and keep the effect list in step with the file list.

#include "hostilefixture.h"
#include "residentmemory.h"

#include "browser/categories.h"
#include "browser/effectcodec.h"
#include "platform/filelistbox.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/textbox.h"
#include "platform/twips.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kCommon = QStringLiteral("常用特效");
const QString kTime = QStringLiteral("时间与日期");
const QString kColour = QStringLiteral("颜色与文本");

// The ways a path can stop being what the listing promised.
enum class Spoil {
    Vanished, // removed
    RegularFile, // a plain file where a folder belongs
    Folder, // a folder where a file belongs
    Fifo, // opening it for reading would wait for a writer forever
    LinkLoop, // a link to itself: every lookup fails with ELOOP
    DanglingLink, // a link to nothing
    ProcMem, // opens, but every read fails, even for root
    NoPermission, // mode 000; root reads it anyway
};

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// Replaces whatever is at path (if anything) by the spoilt thing.
bool spoil(const QString& path, Spoil how)
{
    const QByteArray bytes = QFile::encodeName(path);
    QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        ::unlink(bytes.constData());
    switch (how) {
    case Spoil::Vanished:
        return !QFileInfo::exists(path);
    case Spoil::RegularFile: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("not a folder") > 0;
    }
    case Spoil::Folder:
        return QDir().mkdir(path);
    case Spoil::Fifo:
        return ::mkfifo(bytes.constData(), 0644) == 0;
    case Spoil::LinkLoop:
        return ::symlink(QFile::encodeName(QFileInfo(path).fileName()).constData(),
                         bytes.constData())
            == 0;
    case Spoil::DanglingLink:
        return ::symlink("nowhere/at/all", bytes.constData()) == 0;
    case Spoil::ProcMem:
        // A regular file to stat(); reading from offset 0 fails with EIO.
        return ::symlink("/proc/self/mem", bytes.constData()) == 0;
    case Spoil::NoPermission: {
        if (path.endsWith(QLatin1String(".html"))) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write("jvon") != 4)
                return false;
        } else if (!QDir().mkdir(path)) {
            return false;
        }
        return ::chmod(bytes.constData(), 0) == 0;
    }
    }
    return false;
}

int rowOf(const platform::FileListBox& files, const QString& name)
{
    return int(files.names().indexOf(name));
}

} // namespace

Q_DECLARE_METATYPE(Spoil)

class TestHostileFolders : public QObject
{
    Q_OBJECT
private slots:
    void categoryFolderUnusable_data();
    void categoryFolderUnusable();
    void effectFileUnusable_data();
    void effectFileUnusable();
    void oddNames_data();
    void oddNames();
    void hundredMegabyteEffect();
    void fortyThousandEffects();
};

void TestHostileFolders::categoryFolderUnusable_data()
{
    QTest::addColumn<Spoil>("how");
    QTest::newRow("a file") << Spoil::RegularFile;
    QTest::newRow("a link to itself") << Spoil::LinkLoop;
    QTest::newRow("a link to nowhere") << Spoil::DanglingLink;
    QTest::newRow("a FIFO") << Spoil::Fifo;
    QTest::newRow("no permission") << Spoil::NoPermission;
}

void TestHostileFolders::categoryFolderUnusable()
{
    QFETCH(Spoil, how);
    if (how == Spoil::NoPermission && runningAsRoot())
        QSKIP("root lists a folder whatever its mode; run as another user to check this row");

    HostileFixture fx;
    QVERIFY(fx.addEffect(QStringLiteral("a001"), "one.html", QStringLiteral("<b>one</b>")));
    QVERIFY(fx.addEffect(QStringLiteral("a001"), "two.html", QStringLiteral("<b>two</b>")));
    const QString spoilt = fx.categoryPath(QStringLiteral("b001"));
    QVERIFY(spoil(spoilt, how));
    shell::Frmmain& form = fx.form();

    fx.choose(kCommon);
    fx.open(1);
    QCOMPARE(form.Text1->text(), QStringLiteral("<b>two</b>"));
    const QString dirBefore = form.Dir1->path();

    fx.choose(kTime);
    QCOMPARE(fx.services.errors.size(), 1);
    const QString& message = fx.services.errors.front();
    QVERIFY2(message.contains(QDir::toNativeSeparators(spoilt)), qPrintable(message));
    QVERIFY(!fx.services.ended);
    QString why;
    QVERIFY2(fx.listMatchesFiles(&why), qPrintable(why));
    QCOMPARE(form.Label4->caption(), browser::countCaption(form.List1->listCount()));
    // Neither the folder in use nor the code on show went with the failed choice.
    QCOMPARE(form.Dir1->path(), dirBefore);
    QCOMPARE(form.Text1->text(), QStringLiteral("<b>two</b>"));

    fx.choose(kCommon);
    QCOMPARE(fx.services.errors.size(), 1);
    QCOMPARE(form.List1->listCount(), 2);
    QVERIFY2(fx.listMatchesFiles(&why), qPrintable(why));
    fx.open(0);
    QCOMPARE(form.Text1->text(), QStringLiteral("<b>one</b>"));
}

void TestHostileFolders::effectFileUnusable_data()
{
    QTest::addColumn<Spoil>("how");
    QTest::newRow("vanished since the listing") << Spoil::Vanished;
    QTest::newRow("a folder now") << Spoil::Folder;
    QTest::newRow("a FIFO now") << Spoil::Fifo;
    QTest::newRow("a link to itself now") << Spoil::LinkLoop;
    QTest::newRow("a link to nowhere now") << Spoil::DanglingLink;
    QTest::newRow("every read fails") << Spoil::ProcMem;
    QTest::newRow("no permission") << Spoil::NoPermission;
}

void TestHostileFolders::effectFileUnusable()
{
    QFETCH(Spoil, how);
    if (how == Spoil::NoPermission && runningAsRoot())
        QSKIP("root reads a file whatever its mode; 'every read fails' stands in for it");

    HostileFixture fx;
    QVERIFY(fx.addEffect(QStringLiteral("a001"), "good.html", QStringLiteral("<u>good</u>")));
    QVERIFY(fx.addEffect(QStringLiteral("a001"), "victim.html", QStringLiteral("<u>victim</u>")));
    shell::Frmmain& form = fx.form();
    fx.choose(kCommon);
    const QStringList listed = form.File1->names();
    const int good = rowOf(*form.File1, QStringLiteral("good.html"));
    const int victim = rowOf(*form.File1, QStringLiteral("victim.html"));
    QVERIFY(good >= 0 && victim >= 0);
    fx.open(good);
    QCOMPARE(form.Text1->text(), QStringLiteral("<u>good</u>"));

    const QString victimPath
        = fx.categoryPath(QStringLiteral("a001")) + QStringLiteral("/victim.html");
    QVERIFY(spoil(victimPath, how));
    fx.open(victim);

    QCOMPARE(fx.services.errors.size(), 1);
    const QString& message = fx.services.errors.front();
    QVERIFY2(message.contains(QDir::toNativeSeparators(victimPath)), qPrintable(message));
    QVERIFY(!fx.services.ended);
    // The listing stands as it was made; only a new category choice reads the folder again.
    QCOMPARE(form.File1->names(), listed);
    QString why;
    QVERIFY2(fx.listMatchesFiles(&why), qPrintable(why));
    QCOMPARE(form.List1->listCount(), 2);

    fx.open(good);
    QCOMPARE(form.Text1->text(), QStringLiteral("<u>good</u>"));
    QCOMPARE(fx.services.errors.size(), 1);
}

void TestHostileFolders::oddNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("listed");

    QTest::newRow("quotes") << QByteArray("say \"hi\" it's.html") << true;
    QTest::newRow("spaces") << QByteArray("  two  spaces  .html") << true;
    QTest::newRow("leading dashes") << QByteArray("--help") << true;
    QTest::newRow("dash and star") << QByteArray("-rf *.html") << true;
    QTest::newRow("newline") << QByteArray("line\nbreak.html") << true;
    QTest::newRow("carriage return and tab") << QByteArray("cr\rtab\t.html") << true;
    QTest::newRow("backslash") << QByteArray("a\\b.html") << true;
    QTest::newRow("shell characters") << QByteArray("$(x) `y` %s;|&.html") << true;
    // Linux keeps such names; the file is read by its name as the folder has it.
    QTest::newRow("outside code page 936") << QByteArray("笑脸😀 Ǆ.html") << true;
    // Qt's folder listing leaves out names it cannot spell, as no file could be
    // opened by a name spelt with U+FFFD; the rest of the category is unharmed.
    QTest::newRow("bytes that are not UTF-8") << QByteArray("bad\xff\xfe.html") << false;
    QTest::newRow("lone UTF-8 lead byte") << QByteArray("cut\xe5.html") << false;
}

void TestHostileFolders::oddNames()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, listed);

    HostileFixture fx;
    const QString code = QStringLiteral("<i>odd</i>\r\n");
    QVERIFY(fx.addEffect(QStringLiteral("a001"), name, code));
    QVERIFY(fx.addEffect(QStringLiteral("a001"), "plain.html", QStringLiteral("<p>plain</p>")));
    shell::Frmmain& form = fx.form();
    QVERIFY(fx.show());
    fx.choose(kCommon);

    const int expected = listed ? 2 : 1;
    QCOMPARE(form.List1->listCount(), expected);
    QCOMPARE(form.Label4->caption(), browser::countCaption(expected));
    QString why;
    QVERIFY2(fx.listMatchesFiles(&why), qPrintable(why));
    if (listed) {
        const QString shown = QFile::decodeName(name);
        const int row = rowOf(*form.File1, shown);
        QVERIFY2(row >= 0, qPrintable(form.File1->names().join(QLatin1Char('|'))));
        QCOMPARE(form.List1->list(row), shown);

        // Pointing at it names it in full.
        const QRect rect = form.List1->visualItemRect(form.List1->item(row));
        emit form.List1->MouseMove(0, 0, float(rect.center().x()) * platform::twipsPerPixelX(),
                                   float(rect.center().y()) * platform::twipsPerPixelY());
        QCOMPARE(form.Label3->caption(), shown);

        fx.open(row);
        QCOMPARE(form.Text1->text(), code);
    }
    QVERIFY2(fx.services.errors.isEmpty(), qPrintable(fx.services.errors.join(QLatin1Char('\n'))));
    QVERIFY(!fx.services.ended);

    fx.open(rowOf(*form.File1, QStringLiteral("plain.html")));
    QCOMPARE(form.Text1->text(), QStringLiteral("<p>plain</p>"));
    QVERIFY2(fx.listMatchesFiles(&why), qPrintable(why));
}

void TestHostileFolders::hundredMegabyteEffect()
{
    HostileFixture fx;
    // Real-looking code with two-byte characters and CR LF, repeated to 100 MB.
    const QString piece = QStringLiteral(
        "<div class=\"banner\" title=\"墨匣\">滚动的字幕 marquee</div>\r\n"
        "<script>var n = 0; setInterval(function(){ n++; }, 100); // 计数</script>\r\n");
    const browser::EncodeResult encoded = browser::encodeEffect(piece, browser::kLibraryKey);
    QVERIFY(!encoded.error);
    constexpr qint64 kTarget = 100LL * 1024 * 1024;
    const qint64 repeats = kTarget / encoded.stored.size() + 1;
    {
        QVERIFY(fx.addCategory(QStringLiteral("b004")));
        QFile big(fx.categoryPath(QStringLiteral("b004")) + QStringLiteral("/big.html"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        const QByteArray block = encoded.stored.repeated(1024);
        for (qint64 written = 0; written < repeats; written += 1024)
            QVERIFY(big.write(written + 1024 <= repeats
                                  ? block
                                  : encoded.stored.repeated(repeats - written))
                    > 0);
        QVERIFY(big.size() >= kTarget);
    }
    QVERIFY(fx.addEffect(QStringLiteral("b004"), "small.html", QStringLiteral("<p>small</p>")));
    shell::Frmmain& form = fx.form();
    QVERIFY(fx.show());
    fx.choose(QStringLiteral("媒体与图像"));
    QCOMPARE(form.List1->listCount(), 2);

    const qint64 before = residentBytes();
    fx.open(rowOf(*form.File1, QStringLiteral("big.html")));
    QVERIFY2(fx.services.errors.isEmpty(), qPrintable(fx.services.errors.join(QLatin1Char('\n'))));
    {
        const QString text = form.Text1->text();
        QCOMPARE(qint64(text.size()), qint64(piece.size()) * repeats);
        QVERIFY(text.startsWith(piece));
        QVERIFY(text.endsWith(piece));
    }
    QCoreApplication::processEvents();
    const qint64 loaded = residentBytes();

    // Still usable: the window paints, points and opens the next effect.
    form.repaint();
    const QRect rect = form.List1->visualItemRect(form.List1->item(0));
    emit form.List1->MouseMove(0, 0, float(rect.center().x()) * platform::twipsPerPixelX(),
                               float(rect.center().y()) * platform::twipsPerPixelY());
    QCOMPARE(form.Label3->caption(), form.List1->list(0));
    fx.open(rowOf(*form.File1, QStringLiteral("small.html")));
    QCOMPARE(form.Text1->text(), QStringLiteral("<p>small</p>"));
    QVERIFY(fx.services.errors.isEmpty());
    QVERIFY(!fx.services.ended);
    QCoreApplication::processEvents();
    const qint64 after = residentBytes();

    // The text costs two bytes a character in the box's copy and again in its
    // document, plus the document's blocks; under AddressSanitizer the freed file
    // bytes and decoder scratch also sit in its quarantine for a while. A gigabyte
    // covers both; keeping copies of the whole text around would not fit.
    constexpr qint64 MB = 1024 * 1024;
    qInfo(
        "resident: %lld MB before, %lld MB with the big effect shown, %lld MB after the small one",
        before / MB, loaded / MB, after / MB);
    QVERIFY2(loaded - before < 1024 * MB, qPrintable(QString::number((loaded - before) / MB)));
}

void TestHostileFolders::fortyThousandEffects()
{
    HostileFixture fx;
    constexpr int kCount = 40000;
    const QString folder = QStringLiteral("b002");
    QVERIFY(fx.addCategory(folder));
    const QByteArray stored
        = browser::encodeEffect(QStringLiteral("<p>同一段代码</p>"), browser::kLibraryKey).stored;
    for (int i = 0; i < kCount; ++i) {
        // Zero-padded, so the listing order is also the order of i.
        QFile file(fx.categoryPath(folder)
                   + QStringLiteral("/特效%1.html").arg(i, 5, 10, QLatin1Char('0')));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(stored) == stored.size());
    }
    shell::Frmmain& form = fx.form();
    QVERIFY(fx.show());
    fx.choose(kColour);

    QVERIFY2(fx.services.errors.isEmpty(), qPrintable(fx.services.errors.join(QLatin1Char('\n'))));
    QCOMPARE(form.File1->listCount(), kCount);
    QCOMPARE(form.List1->listCount(), kCount);
    QCOMPARE(form.Label4->caption(), QStringLiteral("本类特效共有40000种"));
    QString why;
    QVERIFY2(fx.listMatchesFiles(&why), qPrintable(why));

    // Rows past 32767 and the very last one, each scrolled into view and pointed at.
    for (const int row : {32767, 32768, kCount - 1}) {
        QListWidgetItem* item = form.List1->item(row);
        form.List1->scrollToItem(item, QAbstractItemView::PositionAtCenter);
        const QRect rect = form.List1->visualItemRect(item);
        QVERIFY(form.List1->viewport()->rect().contains(rect.center()));
        emit form.List1->MouseMove(0, 0, float(rect.center().x()) * platform::twipsPerPixelX(),
                                   float(rect.center().y()) * platform::twipsPerPixelY());
        QCOMPARE(form.Label3->caption(),
                 QStringLiteral("特效%1.html").arg(row, 5, 10, QLatin1Char('0')));
        QCOMPARE(form.List1->toolTipText(), form.Label3->caption());
    }
    fx.open(kCount - 1);
    QCOMPARE(form.Text1->text(), QStringLiteral("<p>同一段代码</p>"));
    QVERIFY(fx.services.errors.isEmpty());
}

QTEST_MAIN(TestHostileFolders)
#include "tst_hostilefolders.moc"
