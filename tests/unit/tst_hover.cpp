/*
 * Tests three helpers that return std::optional and are empty when the result cannot be had.
 * roundHalfEven rounds a double to an int. packListPoint turns a point in twips into pixels and
 * packs it as y·65536 + x. itemFromAnswer turns a list answer into an item index.
 */
#include "browser/hover.h"
#include "browser/roundhalfeven.h"

#include <QTest>

using namespace browser;

class TestHover : public QObject
{
    Q_OBJECT
private slots:
    void roundsHalfToEven_data();
    void roundsHalfToEven();
    void packsListPoint_data();
    void packsListPoint();
    void readsListAnswer_data();
    void readsListAnswer();
};

void TestHover::roundsHalfToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    QTest::addColumn<bool>("fits");
    QTest::newRow("2.5 to 2") << 2.5 << 2 << true;
    QTest::newRow("3.5 to 4") << 3.5 << 4 << true;
    QTest::newRow("-2.5 to -2") << -2.5 << -2 << true;
    QTest::newRow("2.6 to 3") << 2.6 << 3 << true;
    // 2147483647 is the largest 32-bit int and still fits; one more gives no value.
    QTest::newRow("just inside 32 bits") << 2147483647.0 << 2147483647 << true;
    QTest::newRow("past 32 bits") << 2147483648.0 << 0 << false;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0 << false;
}

void TestHover::roundsHalfToEven()
{
    QFETCH(double, value);
    QFETCH(int, rounded);
    QFETCH(bool, fits);
    // The result is dereferenced only when the row says it fits.
    const auto r = roundHalfEven(value);
    QCOMPARE(r.has_value(), fits);
    if (fits)
        QCOMPARE(*r, rounded);
}

void TestHover::packsListPoint_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<float>("twipsPerPixel");
    QTest::addColumn<qint64>("packed"); // -1: overflow

    // 150/15 = 10 pixels across, 330/15 = 22 down, so y goes in the high half: 22·65536 + 10.
    QTest::newRow("150,330 at 15") << 150.0f << 330.0f << 15.0f << qint64(22 * 65536 + 10);
    QTest::newRow("origin") << 0.0f << 0.0f << 15.0f << qint64(0);
    // 37.5 twips is 2.5 pixels: half to even gives 2.
    QTest::newRow("halves to even") << 37.5f << 52.5f << 15.0f << qint64(4 * 65536 + 2);
    // 120/12 = 10 and 240/12 = 20, giving 20·65536 + 10.
    QTest::newRow("at 12 twips per pixel") << 120.0f << 240.0f << 12.0f << qint64(20 * 65536 + 10);
    // 600000 twips / 15 = 40000 pixels, and 40000·65536 = 2621440000, which is above 2147483647,
    // so no value.
    QTest::newRow("packed value past 32 bits") << 0.0f << 15.0f * 40000.0f << 15.0f << qint64(-1);
}

void TestHover::packsListPoint()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(float, twipsPerPixel);
    QFETCH(qint64, packed);
    // The same scale is passed for both axes.
    const auto r = packListPoint(x, y, twipsPerPixel, twipsPerPixel);
    if (packed < 0) {
        QVERIFY(!r);
        return;
    }
    QVERIFY(r);
    QCOMPARE(qint64(*r), packed);
}

void TestHover::readsListAnswer_data()
{
    QTest::addColumn<qint32>("answer");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("item"); // -1: none
    // An answer of 0 or 4 with five items maps straight to that item; answers with 0x10000 set,
    // and -1, are expected to give no item.
    QTest::newRow("first item") << 0 << 5 << 0;
    QTest::newRow("last item") << 4 << 5 << 4;
    QTest::newRow("below the last") << (0x10000 | 4) << 5 << -1;
    QTest::newRow("empty list") << 0x10000 << 0 << -1;
    QTest::newRow("failure") << -1 << 5 << -1;
}

void TestHover::readsListAnswer()
{
    QFETCH(qint32, answer);
    QFETCH(int, count);
    QFETCH(int, item);
    // value_or(-1) turns "no item" into the -1 the data column uses.
    QCOMPARE(itemFromAnswer(answer, count).value_or(-1), item);
}

QTEST_APPLESS_MAIN(TestHover)
#include "tst_hover.moc"
