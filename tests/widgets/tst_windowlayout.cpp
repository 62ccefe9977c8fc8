#include "formfixture.h"
#include "shell/fonts.h"

#include "platform/combobox.h"
#include "platform/image.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/picturebox.h"
#include "platform/textbox.h"
#include "platform/timercontrol.h"
#include "platform/twips.h"

#include <QTest>

namespace {

const QRect kInside(0, 0, 480, 360);

QWidget* control(Frmmain& form, const QString& name)
{
    if (name == QStringLiteral("Frmmain"))
        return &form;
    return form.findChild<QWidget*>(name);
}

} // namespace

class TestWindowLayout : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void controlAtCreation_data();
    void controlAtCreation();
    void windowIsFixedAndFrameless();
    void pressesThatMoveTheWindow_data();
    void pressesThatMoveTheWindow();
    void onlyTheRightButtonSwitchesTheClock();

private:
    std::unique_ptr<FormFixture> m_fx;
};

void TestWindowLayout::init()
{
    platform::overrideTwipsPerPixel(15);
    m_fx = std::make_unique<FormFixture>();
}

void TestWindowLayout::cleanup()
{
    m_fx.reset();
    platform::overrideTwipsPerPixel(0);
}

void TestWindowLayout::controlAtCreation_data()
{
    QTest::addColumn<QRect>("pixels");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("holder");
    QTest::addColumn<bool>("fitsCaption");
    QTest::addColumn<bool>("hand");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QColor>("textColor");
    QTest::addColumn<double>("points");

    const QColor none;
    const QString noTip;
    const QString noCaption;
    // name, place, shown, holder, fits caption, hand, tooltip, caption, colour, points
    auto row = [](const char* name, QRect r, bool shown, bool holder, bool fits, bool hand,
                  QString tip, QString caption, QColor colour, double points) {
        QTest::newRow(name) << r << shown << holder << fits << hand << tip << caption << colour
                            << points;
    };
    row("Text3", {464, -120, 249, 441}, false, true, false, false, noTip, noCaption, none, 0);
    row("Text2", {256, 48, 41, 18}, false, true, false, false, noTip, noCaption, none, 0);
    row("Picture1", {16, 264, 121, 63}, true, false, false, false, noTip, noCaption, none, 0);
    row("Label6", {0, 40, 129, 209}, true, false, false, false, noTip, QStringLiteral("*"),
        QColor(0x40, 0x40, 0x40), 0);
    row("trayicon", {472, 224, 36, 36}, false, true, false, false, noTip, noCaption, none, 0);
    row("Combo1", {88, 48, 145, 20}, true, false, false, false, noTip, noCaption, none, 0);
    row("List1", {16, 80, 121, 172}, true, false, false, false, noTip, noCaption, none, 0);
    row("Text1", {464, 72, 324, 193}, false, true, false, false, noTip, noCaption, none, 0);
    row("Label10", {416, 0, 25, 25}, true, false, false, true, QStringLiteral("最小化"), QString(),
        none, 0);
    row("Label9", {400, 333, 65, 17}, true, false, false, false, QStringLiteral("按右键停止计时"),
        QString(), QColor(0xFF, 0, 0), 0);
    row("LOGO2", {168, 368, 468, 60}, true, true, false, false, noTip, noCaption, none, 0);
    row("LOGO1", {168, 368, 468, 60}, true, true, false, false, noTip, noCaption, none, 0);
    row("LOGO0", {168, 368, 468, 60}, true, true, false, false, noTip, noCaption, none, 0);
    row("Label5", {176, 80, 285, 19}, true, false, true, false, noTip,
        QStringLiteral("感谢以下网站发表我的软件作品："), QColor(0, 0, 0xFF), 14.25);
    row("Image5", {320, 184, 116, 60}, true, false, false, true, noTip, noCaption, none, 0);
    row("Image4", {152, 184, 118, 60}, true, false, false, true, noTip, noCaption, none, 0);
    row("Image3", {320, 96, 120, 68}, true, false, false, true, noTip, noCaption, none, 0);
    row("Image2", {152, 104, 120, 60}, true, false, false, true, noTip, noCaption, none, 0);
    row("Image1", {145, 276, 324, 52}, true, false, false, true,
        QStringLiteral("到作者的主页去看看（http://www.wenxi.example.com）"), noCaption, none, 0);
    row("Imageb2", {432, 408, 32, 32}, true, true, false, false, noTip, noCaption, none, 0);
    row("Imageb1", {344, 392, 32, 32}, true, true, false, false, noTip, noCaption, none, 0);
    row("Imagea2", {456, 376, 32, 32}, true, true, false, false, noTip, noCaption, none, 0);
    row("Imagea1", {496, 312, 32, 32}, true, true, false, false, noTip, noCaption, none, 0);
    row("Imageb", {424, 40, 32, 32}, true, false, false, true, QStringLiteral("复制代码"), noCaption,
        none, 0);
    row("Imagea", {384, 40, 32, 32}, true, false, false, true, QStringLiteral("在浏览器中预览"),
        noCaption, none, 0);
    row("Label4", {240, 48, 137, 17}, true, false, false, false, noTip, QString(), none, 0);
    row("Label3", {16, 333, 249, 17}, true, false, false, false, noTip, QString(), none, 10.5);
    row("Label2", {168, 3, 112, 16}, true, false, true, false, noTip, QStringLiteral("墨匣"),
        QColor(0xFF, 0xFF, 0xFF), 12);
    row("Label1", {16, 48, 70, 14}, true, false, true, false, noTip, QStringLiteral("特效类型："),
        none, 10.5);
    row("lblexit", {456, 0, 25, 25}, true, false, false, true, QStringLiteral("关闭"), QString(),
        none, 0);
}

void TestWindowLayout::controlAtCreation()
{
    QFETCH(QRect, pixels);
    QFETCH(bool, shown);
    QFETCH(bool, holder);
    QFETCH(bool, fitsCaption);
    QFETCH(bool, hand);
    QFETCH(QString, toolTip);
    QFETCH(QString, caption);
    QFETCH(QColor, textColor);
    QFETCH(double, points);

    Frmmain& form = m_fx->create();
    QWidget* w = control(form, QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(w);

    if (fitsCaption) {
        // The label takes its caption's width in whatever font stands in.
        QCOMPARE(w->pos(), pixels.topLeft());
        QCOMPARE(w->width(), w->sizeHint().width());
    } else {
        QCOMPARE(w->geometry(), pixels);
    }
    QCOMPARE(!w->isHidden(), shown);
    // Holders can never be seen; the close spot reaches a pixel past the edge,
    // so the others are only required to show inside.
    if (holder)
        QVERIFY(w->isHidden() || !kInside.intersects(w->geometry()));
    else
        QVERIFY(kInside.intersects(w->geometry()));
    QCOMPARE(w->toolTip(), toolTip);
    QCOMPARE(w->cursor().shape() == Qt::BitmapCursor, hand);
    if (auto* label = qobject_cast<platform::Label*>(w)) {
        if (caption == QStringLiteral("*"))
            QVERIFY(!label->caption().isEmpty());
        else
            QCOMPARE(label->caption(), caption);
    }
    if (textColor.isValid())
        QCOMPARE(w->palette().color(QPalette::WindowText), textColor);
    if (points > 0) {
        // "宋体" itself where installed, else the CJK face that stands in for it.
        QCOMPARE(w->font().family(), shell::localFamily(QStringLiteral("宋体")));
        QCOMPARE(w->font().pointSizeF(), points);
    }
}

void TestWindowLayout::windowIsFixedAndFrameless()
{
    Frmmain& form = m_fx->load();
    QCOMPARE(form.size(), QSize(480, 360));
    QCOMPARE(form.minimumSize(), QSize(480, 360));
    QCOMPARE(form.maximumSize(), QSize(480, 360));
    QVERIFY(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    // No taskbar entry while the notification area holds the way back.
    QCOMPARE(form.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    QCOMPARE(form.windowTitle(), QStringLiteral("墨匣"));
    // Load moves the code box over the panel, still hidden.
    QCOMPARE(form.Text1->geometry(), QRect(145, 78, 324, 193));
    QVERIFY(form.Text1->isHidden());
}

void TestWindowLayout::pressesThatMoveTheWindow_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QPoint>("at"); // null: the target's centre
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("moves");

    const Qt::MouseButton left = Qt::LeftButton;
    const QString window = QStringLiteral("Frmmain");
    QTest::newRow("status strip, left") << window << QPoint(300, 340) << left << true;
    QTest::newRow("title band, left") << window << QPoint(60, 15) << left << true;
    QTest::newRow("painted maximise, left") << window << QPoint(447, 12) << left << true;
    QTest::newRow("body between buttons, left") << window << QPoint(420, 56) << left << true;
    QTest::newRow("Label2, left") << QStringLiteral("Label2") << QPoint() << left << true;
    QTest::newRow("Label3, left") << QStringLiteral("Label3") << QPoint() << left << true;
    QTest::newRow("Label9, left") << QStringLiteral("Label9") << QPoint() << left << true;

    QTest::newRow("status strip, right") << window << QPoint(300, 340) << Qt::RightButton << false;
    QTest::newRow("status strip, middle") << window << QPoint(300, 340) << Qt::MiddleButton << false;
    QTest::newRow("Label2, right") << QStringLiteral("Label2") << QPoint() << Qt::RightButton << false;
    QTest::newRow("Label3, middle") << QStringLiteral("Label3") << QPoint() << Qt::MiddleButton << false;
    QTest::newRow("Label9, right") << QStringLiteral("Label9") << QPoint() << Qt::RightButton << false;

    // The credits are clipped by their frame: press where they show.
    QTest::newRow("Label6, left") << QStringLiteral("Label6") << QPoint(20, 10) << left << false;
    for (const char* name : {"Label1", "Label4", "Label5", "Label10", "lblexit", "Image1",
                             "Image2", "Image3", "Image4", "Image5", "Imagea", "Imageb",
                             "Picture1", "Combo1"})
        QTest::newRow(qPrintable(QStringLiteral("%1, left").arg(QLatin1String(name))))
            << QString::fromLatin1(name) << QPoint() << left << false;
}

void TestWindowLayout::pressesThatMoveTheWindow()
{
    QFETCH(QString, target);
    QFETCH(QPoint, at);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, moves);

    Frmmain& form = m_fx->load();
    QVERIFY(m_fx->show());
    QWidget* w = control(form, target);
    QVERIFY(w);
    m_fx->mouse(QTest::MousePress, w, button, at);
    m_fx->mouse(QTest::MouseRelease, w, button, at);

    const int expected = moves ? 1 : 0;
    QCOMPARE(m_fx->services.moves.size(), expected);
    QCOMPARE(m_fx->services.releaseCaptures, expected);
    if (moves)
        QCOMPARE(m_fx->services.moves.front(), &form);
}

void TestWindowLayout::onlyTheRightButtonSwitchesTheClock()
{
    Frmmain& form = m_fx->load();
    QVERIFY(m_fx->show());
    QVERIFY(form.Timer1->enabled());

    // The left press becomes a move, which takes the release: no click.
    m_fx->mouse(QTest::MouseClick, form.Label9, Qt::LeftButton);
    QVERIFY(form.Timer1->enabled());
    m_fx->mouse(QTest::MouseClick, form.Label9, Qt::RightButton);
    QVERIFY(!form.Timer1->enabled());
    m_fx->mouse(QTest::MouseClick, form.Label9, Qt::LeftButton);
    QVERIFY(!form.Timer1->enabled());
    m_fx->mouse(QTest::MouseClick, form.Label9, Qt::RightButton);
    QVERIFY(form.Timer1->enabled());
    QCOMPARE(m_fx->services.moves.size(), 2);
}

QTEST_MAIN(TestWindowLayout)
#include "tst_windowlayout.moc"
