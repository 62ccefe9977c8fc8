/*
 * Exercises the tray icon: which mouse messages bring the hidden window back, what the minimise
 * spot does with and without a notification area, and how the close spot removes the icon before
 * the program ends. Recorded icon calls are read as little-endian 32-bit fields of the captured
 * layout. EndWatcher wraps the fake services to note how many icon calls existed when End ran,
 * which shows the removal came first.
 */
#include "formfixture.h"

#include "platform/handles.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/notifyicondata.h"
#include "platform/twips.h"

#include <QTest>
#include <QtEndian>

namespace {

qint32 field(const QByteArray& layout, int offset)
{
    return qFromLittleEndian<qint32>(layout.constData() + offset);
}

// Notes how many icon calls had been made when the program was ended: the icon
// must be gone by then, for nothing removes it afterwards.
class EndWatcher : public platform::FakeServices
{
public:
    // The count is taken before the base End runs.
    void End() override
    {
        notifyCallsAtEnd = int(notifyCalls.size());
        FakeServices::End();
    }
    // Stays -1 if End is never called.
    int notifyCallsAtEnd = -1;
};

} // namespace

class TestTrayIcon : public QObject
{
    Q_OBJECT
private slots:

    void iconMessages_data();
    void iconMessages();
    void minimiseSpot_data();
    void minimiseSpot();
    void closeSpotRemovesTheIconThenEnds_data();
    void closeSpotRemovesTheIconThenEnds();
};

void TestTrayIcon::iconMessages_data()
{
    QTest::addColumn<float>("twipsPerPixel");
    QTest::addColumn<int>("message");
    QTest::addColumn<bool>("shows");

    const std::pair<int, const char*> messages[] = {
        {0x200, "move"},          {0x201, "left down"},   {0x202, "left up"},
        {0x203, "left double"},   {0x204, "right down"},  {0x205, "right up"},
        {0x206, "right double"},  {0x207, "middle down"}, {0x208, "middle up"},
        {0x209, "middle double"},
    };
    for (const float tpp : {15.0f, 12.0f}) {
        for (const auto& [message, name] : messages) {
            // Only left double (0x203) and right down (0x204) should show the window, at either
            // twips-per-pixel value.
            QTest::addRow("%s at %d", name, int(tpp))
                << tpp << message << (message == 0x203 || message == 0x204);
        }
    }
}

void TestTrayIcon::iconMessages()
{
    QFETCH(float, twipsPerPixel);
    QFETCH(int, message);
    QFETCH(bool, shows);
    // Held for the whole test, so the form's twip conversions use this row's value.
    const platform::TwipsPerPixelOverride twips(twipsPerPixel);

    FormFixture fx;
    shell::Frmmain& form = fx.load();
    QVERIFY(fx.show());

    // The handler as the runtime raises it: the message arrives as X in twips.
    form.hide();
    // For example, left double, 0x203 or 515, at 15 twips per pixel arrives as X = 7725; the
    // handler must divide back to 515 to recognise it.
    form.trayicon_MouseMove(0, 0, float(message) * twipsPerPixel, 0);
    QCOMPARE(form.isVisible(), shows);

    // The whole road: the notification area sends the message to the icon's window.
    form.hide();
    fx.services.clickTrayIcon(message);
    QCOMPARE(form.isVisible(), shows);

    // On a window already shown nothing changes.
    form.show();
    fx.services.clickTrayIcon(message);
    QVERIFY(form.isVisible());
    QVERIFY(fx.services.errors.isEmpty());
}

void TestTrayIcon::minimiseSpot_data()
{
    QTest::addColumn<bool>("notificationArea");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left, with icon") << true << Qt::LeftButton;
    QTest::newRow("right, with icon") << true << Qt::RightButton;
    QTest::newRow("left, no notification area") << false << Qt::LeftButton;
}

void TestTrayIcon::minimiseSpot()
{
    QFETCH(bool, notificationArea);
    QFETCH(Qt::MouseButton, button);
    FormFixture fx;
    fx.services.trayAvailable = notificationArea;
    QVERIFY(fx.folder.addEffect(QStringLiteral("a001"), QStringLiteral("one.htm"),
                                QStringLiteral("1")));
    shell::Frmmain& form = fx.load();
    fx.choose(QStringLiteral("常用特效"));
    QVERIFY(fx.show());

    // The minimise spot: with a notification area it hides the window, without one it minimises
    // it.
    fx.mouse(QTest::MouseClick, form.Label10, button);
    if (notificationArea) {
        QVERIFY(form.isHidden());
        QVERIFY(!(form.windowState() & Qt::WindowMinimized));
        // The icon stays and brings the window back as it was.
        QVERIFY(fx.services.iconShown);
        fx.services.clickTrayIcon(platform::WM_LBUTTONDBLCLK);
        QVERIFY(form.isVisible());
        // The chosen category's one effect is still listed after the window comes back.
        QCOMPARE(form.List1->listCount(), 1);
    } else {
        // With no icon to come back through, the window must stay reachable.
        QVERIFY(!form.isHidden());
        QVERIFY(form.windowState() & Qt::WindowMinimized);
    }
}

void TestTrayIcon::closeSpotRemovesTheIconThenEnds_data()
{
    QTest::addColumn<bool>("throughTheMouse");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("handler") << false << Qt::NoButton;
    QTest::newRow("left click") << true << Qt::LeftButton;
    QTest::newRow("right click") << true << Qt::RightButton;
}

void TestTrayIcon::closeSpotRemovesTheIconThenEnds()
{
    QFETCH(bool, throughTheMouse);
    QFETCH(Qt::MouseButton, button);
    // Built directly rather than through FormFixture, so that EndWatcher serves as the form's
    // services.
    ProgramFolder folder;
    EndWatcher services;
    shell::Frmmain form(services, folder.path());
    form.Load();
    QCOMPARE(services.notifyCalls.size(), 1);

    if (throughTheMouse) {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The click is sent to the window handle, so the label's centre is mapped into form
        // coordinates.
        const QPoint at = form.lblexit->mapTo(&form, form.lblexit->rect().center());
        QTest::mouseClick(form.windowHandle(), button, Qt::KeyboardModifiers(), at);
    } else {
        form.lblexit_Click();
    }

    QVERIFY(services.ended);
    // Both the add and the delete were made before End ran.
    QCOMPARE(services.notifyCallsAtEnd, 2);
    QCOMPARE(services.notifyCalls.size(), 2);
    const QByteArray& added = services.notifyCalls.at(0).layout;
    const QByteArray& removed = services.notifyCalls.at(1).layout;
    QCOMPARE(services.notifyCalls.at(1).message, qint32(platform::NIM_DELETE));
    // The shell finds the icon by window and number alone.
    QCOMPARE(field(removed, 4), field(added, 4));
    QCOMPARE(field(removed, 8), field(added, 8));
    QVERIFY(!services.iconShown);
}

QTEST_MAIN(TestTrayIcon)
#include "tst_trayicon.moc"
