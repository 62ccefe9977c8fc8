#include "formfixture.h"

#include "platform/image.h"
#include "platform/label.h"
#include "platform/picturebox.h"
#include "platform/timercontrol.h"
#include "platform/twips.h"

#include <QTest>

#include <optional>

// The timers' handlers are called directly: the test never waits on a timer, and
// it never runs the event loop, so no real tick comes in between.
class TestClockBanner : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void bannerCyclesFromFrameZero();
    void clockShowsAfterTheFirstTick();
    void stoppedClockResumesWithTheNextFrame();
    void creditsScroll_data();
    void creditsScroll();

private:
    int frameShown() const;
    std::optional<platform::TwipsPerPixelOverride> m_twips;
    std::unique_ptr<FormFixture> m_fx;
};

void TestClockBanner::init()
{
    m_twips.emplace(15);
    m_fx = std::make_unique<FormFixture>();
    m_fx->load();
}

void TestClockBanner::cleanup()
{
    m_fx.reset();
    m_twips.reset();
}

int TestClockBanner::frameShown() const
{
    shell::Frmmain& form = m_fx->form();
    const qint64 key = form.Image1->picture().cacheKey();
    for (int i = 0; i < 3; ++i) {
        if (form.LOGO[size_t(i)]->picture().cacheKey() == key)
            return i;
    }
    return -1;
}

void TestClockBanner::bannerCyclesFromFrameZero()
{
    shell::Frmmain& form = m_fx->form();
    QCOMPARE(frameShown(), 0);
    // The first tick shows the frame the banner already has.
    QList<int> seen;
    for (int tick = 0; tick < 7; ++tick) {
        form.Timer1_Timer();
        seen << frameShown();
    }
    QCOMPARE(seen, (QList<int>{0, 1, 2, 0, 1, 2, 0}));
    // The banner keeps its stretched size whatever the frame.
    QCOMPARE(form.Image1->size(), QSize(324, 52));
}

void TestClockBanner::clockShowsAfterTheFirstTick()
{
    shell::Frmmain& form = m_fx->form();
    QCOMPARE(form.Label9->caption(), QString());
    form.Timer1_Timer();
    const QString shown = form.Label9->caption();
    QVERIFY(!shown.isEmpty());
    // A time of day with seconds, without a date.
    QVERIFY2(shown.count(QLatin1Char(':')) == 2, qPrintable(shown));
}

void TestClockBanner::stoppedClockResumesWithTheNextFrame()
{
    shell::Frmmain& form = m_fx->form();
    form.Timer1_Timer(); // frame 0
    form.Timer1_Timer(); // frame 1
    QCOMPARE(frameShown(), 1);

    form.Label9_Click();
    QVERIFY(!form.Timer1->enabled());
    QCOMPARE(frameShown(), 1);
    form.Label9_Click();
    QVERIFY(form.Timer1->enabled());
    form.Timer1_Timer();
    QCOMPARE(frameShown(), 2);
    // The credits never stop.
    QVERIFY(form.Timer2->enabled());
}

void TestClockBanner::creditsScroll_data()
{
    QTest::addColumn<float>("top");
    QTest::addColumn<float>("after");
    // Label6 is 3135 twips high, Picture1 945.
    QTest::newRow("stored top") << 600.0f << 590.0f;
    QTest::newRow("one step from the end") << -3125.0f << -3135.0f;
    QTest::newRow("exactly its height above") << -3135.0f << 945.0f;
    QTest::newRow("not a whole pixel") << -3134.5f << 945.0f;
    QTest::newRow("just in view again") << 945.0f << 935.0f;
}

void TestClockBanner::creditsScroll()
{
    QFETCH(float, top);
    QFETCH(float, after);
    shell::Frmmain& form = m_fx->form();
    QCOMPARE(form.Label6->heightTwips(), 3135.0f);
    QCOMPARE(form.Picture1->height(), 63);
    form.Label6->setTop(top);
    form.Timer2_Timer();
    QCOMPARE(form.Label6->top(), after);
    QCOMPARE(form.Label6->y(), platform::twipsToPixelsY(double(after)));
}

QTEST_MAIN(TestClockBanner)
#include "tst_clockbanner.moc"
