/*
 * Tests the category lookup against the expected list. findCategory must match only whole
 * captions, and each match's folder must be "\data\" plus its folder name. countCaption must write
 * counts as plain digits. programPath must join a backslash literal onto the program folder using
 * forward slashes.
 */
#include "browser/categories.h"

#include "expectedcategories.h"

#include <QTest>

using namespace browser;

class TestCategories : public QObject
{
    Q_OBJECT
private slots:
    void findsExactCaptionsOnly_data();
    void findsExactCaptionsOnly();
    void countCaption_data();
    void countCaption();
    void joinsLiteralToProgramFolder();
};

void TestCategories::findsExactCaptionsOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("folder");

    const QList<expected::Category> expectedCategories = expected::categories();
    QVERIFY(!expectedCategories.isEmpty());
    // The table and the expected list must be the same size, so a row added or dropped on either
    // side fails before any lookup is tried.
    QCOMPARE(qsizetype(categories().size()), expectedCategories.size());
    for (int i = 0; i < int(expectedCategories.size()); ++i) {
        const expected::Category& c = expectedCategories[i];
        QTest::newRow(qPrintable(c.folder))
            << c.caption << i << QStringLiteral("\\data\\") + c.folder;
    }
    // These near misses (trailing ASCII or full-width blank, a prefix, empty) must find nothing,
    // so the lookup neither trims nor matches prefixes.
    QTest::newRow("trailing blank") << QStringLiteral("常用特效 ") << -1 << QString();
    QTest::newRow("full-width blank") << QStringLiteral("常用特效　") << -1 << QString();
    QTest::newRow("part of a caption") << QStringLiteral("常用") << -1 << QString();
    QTest::newRow("empty") << QString() << -1 << QString();
}

void TestCategories::findsExactCaptionsOnly()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QString, folder);
    const std::optional<int> found = findCategory(text);
    // value_or(-1) lets one compare cover both the found rows and the not-found rows.
    QCOMPARE(found.value_or(-1), index);
    if (found) {
        QCOMPARE(categories()[size_t(*found)].folder, folder);
        // mid(6) drops the six characters of "\data\", so "\data\a001" gives "a001".
        QCOMPARE(categories()[size_t(*found)].folderName(), folder.mid(6));
    }
}

void TestCategories::countCaption_data()
{
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<QString>("caption");
    QTest::newRow("none") << qsizetype(0) << QStringLiteral("本类特效共有0种");
    QTest::newRow("twelve") << qsizetype(12) << QStringLiteral("本类特效共有12种");
    // 40000 does not fit in 16 bits, and the caption must show it with no locale grouping.
    QTest::newRow("past 16 bits, no separators")
        << qsizetype(40000) << QStringLiteral("本类特效共有40000种");
}

void TestCategories::countCaption()
{
    QFETCH(qsizetype, count);
    QFETCH(QString, caption);
    QCOMPARE(browser::countCaption(count), caption);
}

void TestCategories::joinsLiteralToProgramFolder()
{
    // The leading backslash is dropped and the rest is joined with slashes.
    QCOMPARE(programPath(QStringLiteral("/opt/moxia"), QStringLiteral("\\data\\a001")),
             QStringLiteral("/opt/moxia/data/a001"));
    QCOMPARE(programPath(QStringLiteral("/opt/moxia"), QStringLiteral("\\sample.htm")),
             QStringLiteral("/opt/moxia/sample.htm"));
}

QTEST_APPLESS_MAIN(TestCategories)
#include "tst_categories.moc"
