/*
 * Tests which controls of the shown form open a web address. Each click on a logo image must make
 * one shell call carrying that image's address. Image4 and Label5 make no call, and no click
 * starts a window move. bannerLinkOutlivesThePanel first opens an effect, so the code box covers
 * the logos, and then checks that the banner Image1 still opens its site.
 */
#include "formfixture.h"

#include "platform/image.h"
#include "platform/label.h"

#include <QTest>

class TestLinks : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void clicksOpenTheirSite_data();
    void clicksOpenTheirSite();
    void bannerLinkOutlivesThePanel();

private:
    std::unique_ptr<FormFixture> m_fx;
};

void TestLinks::init()
{
    m_fx = std::make_unique<FormFixture>();
    m_fx->load();
    QVERIFY(m_fx->show());
}

void TestLinks::cleanup()
{
    m_fx.reset();
}

void TestLinks::clicksOpenTheirSite_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QByteArray>("address"); // empty: no action
    QTest::newRow("Image1") << QStringLiteral("Image1")
                            << QByteArray("http://www.wenxi.example.com");
    QTest::newRow("Image2") << QStringLiteral("Image2")
                            << QByteArray("http://www.qingyun-soft.example.com");
    QTest::newRow("Image3") << QStringLiteral("Image3")
                            << QByteArray("http://www.feiniao.example.net");
    QTest::newRow("Image5") << QStringLiteral("Image5")
                            << QByteArray("http://www.xinghe.example.com");
    // Image4 and Label5 are shown on the panel but open nothing.
    QTest::newRow("Image4") << QStringLiteral("Image4") << QByteArray();
    QTest::newRow("Label5") << QStringLiteral("Label5") << QByteArray();
}

void TestLinks::clicksOpenTheirSite()
{
    QFETCH(QString, control);
    QFETCH(QByteArray, address);
    QWidget* w = m_fx->form().findChild<QWidget*>(control);
    QVERIFY(w);

    // Each click asks the browser anew.
    m_fx->mouse(QTest::MouseClick, w, Qt::LeftButton);
    m_fx->mouse(QTest::MouseClick, w, Qt::LeftButton);
    const auto& calls = m_fx->services.shellCalls;
    if (address.isEmpty()) {
        QVERIFY(calls.isEmpty());
        return;
    }
    // Two clicks must give two separate calls with identical arguments; one call would mean a
    // click was swallowed.
    QCOMPARE(calls.size(), 2);
    for (const auto& call : calls) {
        QCOMPARE(call.hwnd, 0);
        QVERIFY(call.operationNull);
        QCOMPARE(call.file, address);
        QVERIFY(call.parametersNull);
        QVERIFY(call.directoryNull);
        QCOMPARE(call.showCommand, 3);
    }
    // None of them is a drag handle.
    QVERIFY(m_fx->services.moves.isEmpty());
}

void TestLinks::bannerLinkOutlivesThePanel()
{
    shell::Frmmain& form = m_fx->form();
    QVERIFY(m_fx->folder.addEffect(QStringLiteral("a001"), QStringLiteral("e.htm"),
                                   QStringLiteral("x")));
    m_fx->choose(QStringLiteral("常用特效"));
    m_fx->open(0);
    QVERIFY(!form.Image2->isVisible());

    // The code box now lies where the logos were: a click there opens nothing.
    m_fx->mouse(QTest::MouseClick, &form, Qt::LeftButton, QPoint(212, 134));
    QVERIFY(m_fx->services.shellCalls.isEmpty());
    // Calling the click handler directly and right-clicking Image1 each add a call. The second
    // call comes from the right button and must still carry the banner's address.
    form.Image1_Click();
    m_fx->mouse(QTest::MouseClick, form.Image1, Qt::RightButton);
    QCOMPARE(m_fx->services.shellCalls.size(), 2);
    QCOMPARE(m_fx->services.shellCalls.at(1).file, QByteArray("http://www.wenxi.example.com"));
}

QTEST_MAIN(TestLinks)
#include "tst_links.moc"
