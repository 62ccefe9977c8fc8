// The two timers tick for as long as the program runs, hidden or not. Driven far
// past any real session, they must neither gather memory nor walk the banner or
// the credits out of their ranges.

#include "hostilefixture.h"
#include "residentmemory.h"

#include "platform/label.h"
#include "platform/picturebox.h"
#include "platform/timercontrol.h"
#include "platform/twips.h"

#include <QTest>

#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#define MOXIA_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MOXIA_UNDER_ASAN 1
#endif
#endif

#ifdef MOXIA_UNDER_ASAN
// AddressSanitizer holds freed blocks back (256 MB by default) to catch late
// use; every tick frees a little, so resident memory would climb until that
// quarantine is full and say nothing about leaks. A small quarantine keeps the
// measurement honest. ASAN_OPTIONS still overrides this.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=4";
}
#endif

namespace {

constexpr qint64 MB = 1024 * 1024;
// Allocator slack and Qt's caches settling; a leak of even a few bytes per tick
// over the measured ticks would pass this many times over.
constexpr qint64 kAllowedGrowth = 8 * MB;

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void creditsScrollMillionTicks();
    void clockAndBannerHundredThousandTicks();

private:
    std::unique_ptr<HostileFixture> m_fx;
};

void TestSoak::init()
{
    m_fx = std::make_unique<HostileFixture>();
    shell::Frmmain& form = m_fx->form();
    // The timers are driven by hand; their own ticks would only add noise.
    form.Timer1->setEnabled(false);
    form.Timer2->setEnabled(false);
    QVERIFY(m_fx->show());
}

void TestSoak::cleanup()
{
    m_fx.reset();
}

void TestSoak::creditsScrollMillionTicks()
{
    shell::Frmmain& form = m_fx->form();
    const float bottom = float(form.Picture1->height()) * platform::twipsPerPixelY();
    const float lowest = -form.Label6->heightTwips();
    constexpr int kTicks = 1'000'000;
    constexpr int kWarmUp = kTicks / 10;
    qint64 afterWarmUp = 0;
    qint64 peak = 0;
    int wraps = 0;
    float previous = form.Label6->top();
    for (int i = 0; i < kTicks; ++i) {
        form.Timer2_Timer();
        const float top = form.Label6->top();
        if (top < lowest || top > bottom)
            QFAIL(qPrintable(QStringLiteral("tick %1: Label6 top %2 outside [%3, %4]")
                                 .arg(i)
                                 .arg(double(top))
                                 .arg(double(lowest))
                                 .arg(double(bottom))));
        if (top > previous)
            ++wraps;
        previous = top;
        if (i == kWarmUp)
            afterWarmUp = residentBytes();
        else if (i > kWarmUp && i % 10'000 == 0)
            peak = qMax(peak, residentBytes());
    }
    // The credits went round and round rather than sticking somewhere.
    QVERIFY(wraps > 100);
    QVERIFY(afterWarmUp > 0);
    peak = qMax(peak, residentBytes());
    qInfo("resident after warm-up %lld KB, peak %lld KB", afterWarmUp / 1024, peak / 1024);
    QVERIFY2(peak - afterWarmUp < kAllowedGrowth,
             qPrintable(QStringLiteral("grew by %1 KB").arg((peak - afterWarmUp) / 1024)));
}

void TestSoak::clockAndBannerHundredThousandTicks()
{
    shell::Frmmain& form = m_fx->form();
    constexpr int kTicks = 100'000;
    constexpr int kWarmUp = kTicks / 10;
    qint64 afterWarmUp = 0;
    qint64 peak = 0;
    for (int i = 0; i < kTicks; ++i) {
        const short frame = form.LogoFrame;
        form.Timer1_Timer();
        if (form.LogoFrame < 0 || form.LogoFrame > 2 || form.LogoFrame != (frame + 1) % 3)
            QFAIL(qPrintable(QStringLiteral("tick %1: LogoFrame went from %2 to %3")
                                 .arg(i)
                                 .arg(frame)
                                 .arg(form.LogoFrame)));
        if (i == kWarmUp)
            afterWarmUp = residentBytes();
        else if (i > kWarmUp && i % 1'000 == 0)
            peak = qMax(peak, residentBytes());
    }
    QVERIFY(!form.Label9->caption().isEmpty());
    QVERIFY(afterWarmUp > 0);
    peak = qMax(peak, residentBytes());
    qInfo("resident after warm-up %lld KB, peak %lld KB", afterWarmUp / 1024, peak / 1024);
    QVERIFY2(peak - afterWarmUp < kAllowedGrowth,
             qPrintable(QStringLiteral("grew by %1 KB").arg((peak - afterWarmUp) / 1024)));
}

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
