#include "browser/categories.h"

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

    const char* const folders[] = {"a001", "b001", "b002", "b003", "b004", "b005", "b006", "b007", "c001"};
    const char* const captions[] = {"常用特效", "时间与日期", "颜色与文本", "鼠标与控制", "媒体与图像",
                                    "娱乐与游戏", "窗口与页面", "菜单与导航", "其他特效"};
    for (int i = 0; i < 9; ++i)
        QTest::newRow(folders[i]) << QString::fromUtf8(captions[i]) << i
                                  << QStringLiteral("\\data\\") + QLatin1String(folders[i]);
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
    QCOMPARE(found.value_or(-1), index);
    if (found) {
        QCOMPARE(categories()[size_t(*found)].folder, folder);
        QCOMPARE(categories()[size_t(*found)].folderName(), folder.mid(6));
    }
}

void TestCategories::countCaption_data()
{
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<QString>("caption");
    QTest::newRow("none") << qsizetype(0) << QStringLiteral("本类特效共有0种");
    QTest::newRow("twelve") << qsizetype(12) << QStringLiteral("本类特效共有12种");
    QTest::newRow("past 16 bits, no separators") << qsizetype(40000) << QStringLiteral("本类特效共有40000种");
}

void TestCategories::countCaption()
{
    QFETCH(qsizetype, count);
    QFETCH(QString, caption);
    QCOMPARE(browser::countCaption(count), caption);
}

void TestCategories::joinsLiteralToProgramFolder()
{
    QCOMPARE(programPath(QStringLiteral("/opt/moxia"), QStringLiteral("\\data\\a001")),
             QStringLiteral("/opt/moxia/data/a001"));
    QCOMPARE(programPath(QStringLiteral("/opt/moxia"), QStringLiteral("\\sample.htm")),
             QStringLiteral("/opt/moxia/sample.htm"));
}

QTEST_APPLESS_MAIN(TestCategories)
#include "tst_categories.moc"
