#include "browser/effectlisting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace browser;

class TestEffectListing : public QObject
{
    Q_OBJECT
private slots:
    void listsOnlyVisibleFiles();
    void sortsByPinyinAndNumber_data();
    void sortsByPinyinAndNumber();
    void missingFolderListsNothing();
};

static void touch(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

void TestEffectListing::listsOnlyVisibleFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    touch(dir.filePath(QStringLiteral("彩虹文字")));
    touch(dir.filePath(QStringLiteral("with space.htm")));
    touch(dir.filePath(QStringLiteral(".hidden")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("subfolder")));
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe"))).constData(), 0600)
            == 0);
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("彩虹文字")),
                        dir.filePath(QStringLiteral("link"))));

    const QStringList names = listEffectFiles(dir.path());
    QCOMPARE(names.size(), 3);
    QVERIFY(names.contains(QStringLiteral("彩虹文字")));
    QVERIFY(names.contains(QStringLiteral("with space.htm")));
    QVERIFY(names.contains(QStringLiteral("link"))); // a link to a file is that file
}

void TestEffectListing::sortsByPinyinAndNumber_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("pinyin") << QStringList{QStringLiteral("中"), QStringLiteral("啊"),
                                           QStringLiteral("波")}
                            << QStringList{QStringLiteral("啊"), QStringLiteral("波"),
                                           QStringLiteral("中")};
    QTest::newRow("numbers by value")
        << QStringList{QStringLiteral("时钟10"), QStringLiteral("时钟2")}
        << QStringList{QStringLiteral("时钟2"), QStringLiteral("时钟10")};
    QTest::newRow("case apart, still total")
        << QStringList{QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("a")}
        << QStringList{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("b")};
}

void TestEffectListing::sortsByPinyinAndNumber()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, sorted);
    sortEffectNames(names);
    QCOMPARE(names, sorted);
}

void TestEffectListing::missingFolderListsNothing()
{
    QVERIFY(listEffectFiles(QStringLiteral("/nonexistent/moxia")).isEmpty());
}

QTEST_GUILESS_MAIN(TestEffectListing)
#include "tst_effectlisting.moc"
