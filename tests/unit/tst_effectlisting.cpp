/*
 * Tests for listing and ordering effect files. Each listing row makes a temporary folder holding
 * one plain file plus one entry of the row's kind, then compares what listEffectFiles returns as a
 * set. Each sorting row passes a list through sortEffectNames and compares the exact order. Rows
 * that need a named pipe or a symbolic link are skipped, not failed, when testfiles cannot make
 * one on this platform.
 */
#include "browser/effectlisting.h"

#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace browser;

class TestEffectListing : public QObject
{
    Q_OBJECT
private slots:
    void listsOnlyVisibleFiles_data();
    void listsOnlyVisibleFiles();
    void sortsByPinyinAndNumber_data();
    void sortsByPinyinAndNumber();
    void missingFolderListsNothing();
};

// Writes one byte so the file exists and is not empty; a failed QVERIFY here returns only from
// this helper, though QTest still records the failure.
static void touch(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// kind picks how the entry is made below; listed says whether the listing must contain name.
void TestEffectListing::listsOnlyVisibleFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("listed");
    QTest::newRow("file") << QStringLiteral("file") << QStringLiteral("彩虹文字") << true;
    QTest::newRow("name with a blank")
        << QStringLiteral("file") << QStringLiteral("with space.htm") << true;
    QTest::newRow("hidden file") << QStringLiteral("hidden") << QStringLiteral(".hidden") << false;
    QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("subfolder") << false;
    QTest::newRow("named pipe") << QStringLiteral("fifo") << QStringLiteral("pipe") << false;
    // A link to a file is that file.
    QTest::newRow("link to a file") << QStringLiteral("link") << QStringLiteral("link") << true;
}

void TestEffectListing::listsOnlyVisibleFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(bool, listed);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Always present, so even rows that expect their own entry left out still check that the
    // listing is not simply empty.
    const QString other = QStringLiteral("滚动公告");
    touch(dir.filePath(other));
    const QString path = dir.filePath(name);
    // Filled by the testfiles helpers with the reason a pipe or link could not be made.
    QString whyNot;
    if (kind == QLatin1String("file")) {
        touch(path);
    } else if (kind == QLatin1String("hidden")) {
        touch(path);
        QVERIFY(testfiles::makeHidden(path));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(name));
    } else if (kind == QLatin1String("fifo")) {
        if (!testfiles::makeFifo(path, whyNot))
            QSKIP(qPrintable(whyNot));
    } else if (!testfiles::makeSymlink(dir.filePath(other), path, whyNot)) {
        QSKIP(qPrintable(whyNot));
    }

    // Which entries, not their order: Latin names and Chinese ones sort apart on Windows.
    QStringList names = listEffectFiles(dir.path());
    // Both sides are sorted the same plain way, so only which names appear matters.
    names.sort();
    QStringList expected = listed ? QStringList{other, name} : QStringList{other};
    expected.sort();
    QCOMPARE(names, expected);
}

// Each row gives an input order and the order sortEffectNames must produce.
void TestEffectListing::sortsByPinyinAndNumber_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("pinyin") << QStringList{QStringLiteral("中"), QStringLiteral("啊"),
                                           QStringLiteral("波")}
                            << QStringList{QStringLiteral("啊"), QStringLiteral("波"),
                                           QStringLiteral("中")};
    // Neither code point order (从 八 大 阿) nor stroke order (八 大 从 阿).
    QTest::newRow("pinyin, not code points nor strokes")
        << QStringList{QStringLiteral("从"), QStringLiteral("八"), QStringLiteral("大"),
                       QStringLiteral("阿")}
        << QStringList{QStringLiteral("阿"), QStringLiteral("八"), QStringLiteral("从"),
                       QStringLiteral("大")};
    QTest::newRow("whole names")
        << QStringList{QStringLiteral("时钟特效"), QStringLiteral("闪烁边框"),
                       QStringLiteral("滚动公告"), QStringLiteral("彩虹文字")}
        << QStringList{QStringLiteral("彩虹文字"), QStringLiteral("滚动公告"),
                       QStringLiteral("闪烁边框"), QStringLiteral("时钟特效")};
    // Digits come before Chinese names, and 24 comes before 2048 because the numbers are compared
    // as whole values.
    QTest::newRow("digits first") << QStringList{QStringLiteral("彩虹"), QStringLiteral("24点"),
                                                 QStringLiteral("2048迷你")}
                                  << QStringList{QStringLiteral("24点"), QStringLiteral("2048迷你"),
                                                 QStringLiteral("彩虹")};
    // By value 2 < 10, where a character comparison would put "1" before "2".
    QTest::newRow("numbers by value")
        << QStringList{QStringLiteral("时钟10"), QStringLiteral("时钟2")}
        << QStringList{QStringLiteral("时钟2"), QStringLiteral("时钟10")};
    // a, then B, then b: case does not decide the order first, but B and b never tie, so the
    // result does not depend on the input order.
    QTest::newRow("case apart, still total")
        << QStringList{QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("a")}
        << QStringList{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("b")};
}

void TestEffectListing::sortsByPinyinAndNumber()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, sorted);
    // Sorts in place; the whole list is compared, so every position counts.
    sortEffectNames(names);
    QCOMPARE(names, sorted);
}

void TestEffectListing::missingFolderListsNothing()
{
    // A folder that does not exist gives an empty list, not an error.
    QVERIFY(listEffectFiles(QStringLiteral("/nonexistent/moxia")).isEmpty());
}

// GUI-less main: a core application object exists, but no GUI is started.
QTEST_GUILESS_MAIN(TestEffectListing)
#include "tst_effectlisting.moc"
