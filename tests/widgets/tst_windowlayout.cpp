/*
 * Runs a Qt Test suite over the main window through a FormFixture, which builds the form either as
 * created or after its load step. Before each test, init fixes the twips factor, saves the
 * application palette and makes a fresh fixture; cleanup undoes these in reverse order. Each
 * *_data slot adds columns and named rows that its matching test fetches, and several tests use
 * the row tag itself as a control's object name. Tests that press or type first show the window.
 * Window moves are not checked on screen but counted in the fixture's services record of moves and
 * capture releases. The last three tests check the layout claim bookkeeping and platform::Image's
 * picture loading apart from the form.
 */
#include "formfixture.h"
#include "shell/fonts.h"
#include "shell/frmmainlayout.h"

#include "platform/combobox.h"
#include "platform/image.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/picturebox.h"
#include "platform/textbox.h"
#include "platform/timercontrol.h"
#include "platform/twips.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

// The form's client area at its fixed 480 by 360 size, as windowIsFixedAndFrameless checks; a
// control counts as placed where it could be seen only if it overlaps this rectangle.
const QRect kInside(0, 0, 480, 360);

// Treats the name "Frmmain" as the form itself so data rows can aim at the window body; otherwise
// it searches the form's children recursively and returns null when none has the name, which every
// caller checks with QVERIFY.
QWidget* control(shell::Frmmain& form, const QString& name)
{
    if (name == QStringLiteral("Frmmain"))
        return &form;
    return form.findChild<QWidget*>(name);
}

} // namespace

// Each private slot is run by QTest as one test function, wrapped by init and cleanup, and each
// slot ending in _data feeds its rows to the slot of the same stem.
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
    void creditsFrameKeepsItsBorder();
    void tabChain_data();
    void tabChain();
    void coloursIgnoreADarkTheme();
    void layoutRowsGoToOneControlEach_data();
    void layoutRowsGoToOneControlEach();
    void holdersGiveTheirPictures_data();
    void holdersGiveTheirPictures();
    void pictureFileIsReadWhenFirstNeeded();

private:
    // Kept in an optional so init can build a new override for each test and cleanup can drop it
    // only after the form is gone.
    std::optional<platform::TwipsPerPixelOverride> m_twips;
    // Rebuilt by init for every test; coloursIgnoreADarkTheme also replaces and drops it itself on
    // each of its passes.
    std::unique_ptr<FormFixture> m_fx;
    // The application palette from before the test, put back by cleanup because
    // coloursIgnoreADarkTheme changes the global palette.
    QPalette m_palette;
};

void TestWindowLayout::init()
{
    // Set before the fixture exists, so the form is built under this factor.
    m_twips.emplace(15);
    m_palette = QApplication::palette();
    m_fx = std::make_unique<FormFixture>();
}

// The form is destroyed first, while the palette and twips factor it was built under are still in
// force.
void TestWindowLayout::cleanup()
{
    m_fx.reset();
    QApplication::setPalette(m_palette);
    m_twips.reset();
}

// Rows are named after object names because controlAtCreation finds its control by the row tag.
// holder means the control must be hidden or lie wholly outside kInside; fitsCaption means only
// the position is fixed and the width must equal the size hint; hand means a bitmap cursor is
// expected.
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

    // An invalid colour and zero points skip those checks; empty tooltip and caption strings are
    // compared as they stand, so they require the control to have none.
    const QColor none;
    const QString noTip;
    const QString noCaption;
    // name, place, shown, holder, fits caption, hand, tooltip, caption, colour, points
    auto row = [](const char* name, QRect r, bool shown, bool holder, bool fits, bool hand,
                  QString tip, QString caption, QColor colour, double points) {
        QTest::newRow(name) << r << shown << holder << fits << hand << tip << caption << colour
                            << points;
    };
    // Text3 starts at x 464 and is 249 wide, so it runs to 713, far right of the 480-wide window;
    // as a holder it passes because it is hidden, and it would pass even if shown.
    row("Text3", {464, -120, 249, 441}, false, true, false, false, noTip, noCaption, none, 0);
    row("Text2", {256, 48, 41, 18}, false, true, false, false, noTip, noCaption, none, 0);
    row("Picture1", {16, 264, 121, 63}, true, false, false, false, noTip, noCaption, none, 0);
    // A caption of "*" asks only that Label6 has some caption, without fixing its text.
    row("Label6", {0, 40, 129, 209}, true, false, false, false, noTip, QStringLiteral("*"),
        QColor(0x40, 0x40, 0x40), 0);
    row("trayicon", {472, 224, 36, 36}, false, true, false, false, noTip, noCaption, none, 0);
    row("Combo1", {88, 48, 145, 20}, true, false, false, false, noTip, noCaption, none, 0);
    row("List1", {16, 80, 121, 172}, true, false, false, false, noTip, noCaption, none, 0);
    row("Text1", {464, 72, 324, 193}, false, true, false, false, noTip, noCaption, none, 0);
    row("Label10", {416, 0, 25, 25}, true, false, false, true, QStringLiteral("最小化（Esc）"),
        QString(), none, 0);
    row("Label9", {400, 333, 65, 17}, true, false, false, false, QStringLiteral("按右键停止计时"),
        QString(), QColor(0xFF, 0, 0), 0);
    // The three banner holders are not hidden but sit at y 368, below the 360-high window, so the
    // holder check passes through the outside-kInside branch.
    row("LOGO2", {168, 368, 468, 60}, true, true, false, false, noTip, noCaption, none, 0);
    row("LOGO1", {168, 368, 468, 60}, true, true, false, false, noTip, noCaption, none, 0);
    row("LOGO0", {168, 368, 468, 60}, true, true, false, false, noTip, noCaption, none, 0);
    // The width 285 is not checked for this row: fitsCaption compares only the top-left and takes
    // the width from the size hint of whatever font is installed.
    row("Label5", {176, 80, 285, 19}, true, false, true, false, noTip,
        QStringLiteral("感谢以下网站发表我的软件作品："), QColor(0, 0, 0xFF), 14.25);
    row("Image5", {320, 184, 116, 60}, true, false, false, true, noTip, noCaption, none, 0);
    row("Image4", {152, 184, 118, 60}, true, false, false, true, noTip, noCaption, none, 0);
    row("Image3", {320, 96, 120, 68}, true, false, false, true, noTip, noCaption, none, 0);
    row("Image2", {152, 104, 120, 60}, true, false, false, true, noTip, noCaption, none, 0);
    row("Image1", {145, 276, 324, 52}, true, false, false, true,
        QStringLiteral("到作者的主页去看看（http://www.wenxi.example.com）"), noCaption, none, 0);
    // Each 32-pixel holder starts below or right of the window (Imagea1 at x 496, the others at y
    // 376 or lower), so they pass while not hidden.
    row("Imageb2", {432, 408, 32, 32}, true, true, false, false, noTip, noCaption, none, 0);
    row("Imageb1", {344, 392, 32, 32}, true, true, false, false, noTip, noCaption, none, 0);
    row("Imagea2", {456, 376, 32, 32}, true, true, false, false, noTip, noCaption, none, 0);
    row("Imagea1", {496, 312, 32, 32}, true, true, false, false, noTip, noCaption, none, 0);
    row("Imageb", {424, 40, 32, 32}, true, false, false, true,
        QStringLiteral("复制代码（Ctrl+Shift+C）"), noCaption, none, 0);
    row("Imagea", {384, 40, 32, 32}, true, false, false, true,
        QStringLiteral("在浏览器中预览（Ctrl+Enter）"), noCaption, none, 0);
    row("Label4", {240, 48, 137, 17}, true, false, false, false, noTip, QString(), none, 0);
    // A font size is given but not fitsCaption, so Label3's full rectangle must match exactly as
    // well.
    row("Label3", {16, 333, 249, 17}, true, false, false, false, noTip, QString(), none, 10.5);
    row("Label2", {168, 3, 112, 16}, true, false, true, false, noTip, QStringLiteral("墨匣"),
        QColor(0xFF, 0xFF, 0xFF), 12);
    row("Label1", {16, 48, 70, 14}, true, false, true, false, noTip, QStringLiteral("特效类型："),
        none, 10.5);
    // x 456 plus width 25 reaches x 480, one pixel past the window's last column, yet the control
    // still overlaps kInside as non-holders must.
    row("lblexit", {456, 0, 25, 25}, true, false, false, true, QStringLiteral("关闭"), QString(),
        none, 0);
}

// Checks one control on the form as created, before the load step; the load step later moves
// Text1, as windowIsFixedAndFrameless shows.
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

    shell::Frmmain& form = m_fx->create();
    // The row tag is the control's object name, so the data rows double as the list of controls to
    // find.
    QWidget* w = control(form, QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(w);

    if (fitsCaption) {
        // The label takes its caption's width in whatever font stands in.
        QCOMPARE(w->pos(), pixels.topLeft());
        QCOMPARE(w->width(), w->sizeHint().width());
    } else {
        QCOMPARE(w->geometry(), pixels);
    }
    // isHidden reflects only the control's own hide state, so this check does not depend on
    // whether the form is on screen.
    QCOMPARE(!w->isHidden(), shown);
    // Holders can never be seen; the close spot reaches a pixel past the edge,
    // so the others are only required to show inside.
    if (holder)
        QVERIFY(w->isHidden() || !kInside.intersects(w->geometry()));
    else
        QVERIFY(kInside.intersects(w->geometry()));
    QCOMPARE(w->toolTip(), toolTip);
    // A hand is expected as a bitmap cursor; any built-in shape, the arrow included, counts as no
    // hand.
    QCOMPARE(w->cursor().shape() == Qt::BitmapCursor, hand);
    // Only platform::Label controls have a caption to check; for every other widget the caption
    // column is ignored.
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

// Equal minimum, maximum and actual size leave the window no room to be resized.
void TestWindowLayout::windowIsFixedAndFrameless()
{
    shell::Frmmain& form = m_fx->load();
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

// A null point makes the press land at the target's centre. Left presses on the bare window and on
// three labels start a move; the right and middle buttons never do, and left presses on the listed
// controls must not.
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
    // x 447 lies between Label10 (416 to 440) and lblexit (456 onward), so the press lands on the
    // form itself.
    QTest::newRow("painted maximise, left") << window << QPoint(447, 12) << left << true;
    // x 420 falls in the gap between Imagea (384 to 415) and Imageb (424 onward), both at y 40 to
    // 71.
    QTest::newRow("body between buttons, left") << window << QPoint(420, 56) << left << true;
    QTest::newRow("Label2, left") << QStringLiteral("Label2") << QPoint() << left << true;
    QTest::newRow("Label3, left") << QStringLiteral("Label3") << QPoint() << left << true;
    QTest::newRow("Label9, left") << QStringLiteral("Label9") << QPoint() << left << true;

    QTest::newRow("status strip, right") << window << QPoint(300, 340) << Qt::RightButton << false;
    QTest::newRow("status strip, middle")
        << window << QPoint(300, 340) << Qt::MiddleButton << false;
    QTest::newRow("Label2, right")
        << QStringLiteral("Label2") << QPoint() << Qt::RightButton << false;
    QTest::newRow("Label3, middle")
        << QStringLiteral("Label3") << QPoint() << Qt::MiddleButton << false;
    QTest::newRow("Label9, right")
        << QStringLiteral("Label9") << QPoint() << Qt::RightButton << false;

    // The credits are clipped by their frame: press where they show.
    QTest::newRow("Label6, left") << QStringLiteral("Label6") << QPoint(20, 10) << left << false;
    // Each of these gets a left press at its centre that must record no move and no capture
    // release.
    for (const char* name :
         {"Label1", "Label4", "Label5", "Label10", "lblexit", "Image1", "Image2", "Image3",
          "Image4", "Image5", "Imagea", "Imageb", "Picture1", "Combo1"})
        QTest::newRow(qPrintable(QStringLiteral("%1, left").arg(QLatin1String(name))))
            << QString::fromLatin1(name) << QPoint() << left << false;
}

// A moving press records exactly one move and one capture release, so both counts are compared to
// the same expected value, and the move must name the form rather than the control pressed.
void TestWindowLayout::pressesThatMoveTheWindow()
{
    QFETCH(QString, target);
    QFETCH(QPoint, at);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, moves);

    shell::Frmmain& form = m_fx->load();
    // The window must be on screen before presses are sent; the fixture's show result is checked
    // so a failure to show stops the test here.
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

// Only right clicks on Label9 toggle Timer1; each left click is taken as a window move, so the
// timer state must survive it.
void TestWindowLayout::onlyTheRightButtonSwitchesTheClock()
{
    shell::Frmmain& form = m_fx->load();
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
    // Two moves: one for each left click; neither right click recorded one.
    QCOMPARE(m_fx->services.moves.size(), 2);
}

namespace {

// The control a focus widget belongs to: the chooser's line edit counts as the chooser.
QWidget* focusedControl(shell::Frmmain& form)
{
    // Climbs from the focus widget to the form's direct child, so the combo box's inner editor
    // reports as Combo1; returns null when no widget has focus or the focus lies outside the form,
    // which the tests print as "(none)".
    QWidget* w = QApplication::focusWidget();
    while (w && w->parentWidget() != &form)
        w = w->parentWidget();
    return w;
}

} // namespace

// The test grabs the credits frame as it is drawn and checks that the sunken border is intact and
// that the credits label is transparent.
void TestWindowLayout::creditsFrameKeepsItsBorder()
{
    shell::Frmmain& form = m_fx->load();
    QVERIFY(m_fx->show());
    // Timer2 is switched off so it cannot fire between the setup below and the grab.
    form.Timer2->setEnabled(false);
    platform::PictureBox* frame = form.Picture1;
    // The frame's background colour, the same green coloursIgnoreADarkTheme expects of Picture1.
    const QColor green(0xC0, 0xFF, 0xC0);
    const int border = frame->frameWidth();
    QCOMPARE(border, 2);

    // The credits are measured from the inside and cut off by it, never by the border.
    QCOMPARE(form.Label6->parentWidget()->geometry(), frame->contentsRect());
    // Label6 sits in an inner widget that fills exactly the frame's contents rectangle, starting
    // two pixels in, so anything the label draws is clipped there and never reaches the border.
    QCOMPARE(form.Label6->parentWidget()->pos(), QPoint(border, border));
    QCOMPARE(form.Label6->x(), 0);
    // In the same face as the rest of the window: no second Chinese face is loaded.
    QCOMPARE(QFontInfo(form.Label6->font()).family(), QFontInfo(form.Label4->font()).family());

    // With the text over the whole inside, every border pixel still shows the sunken
    // edge: darker at the top and left than at the bottom and right.
    form.Label6->setTop(0);
    // grab renders the frame together with its children, so the image shows the label over the
    // background.
    const QImage image = frame->grab().toImage();
    const int w = image.width();
    const int h = image.height();
    // For each border ring, inset 0 and then 1, every pixel of its top, bottom, left and right
    // lines must differ from green; the failing coordinate goes into the message.
    for (int i = 0; i < border; ++i) {
        for (int x = i; x < w - i; ++x) {
            QVERIFY2(image.pixelColor(x, i) != green, qPrintable(QString::number(x)));
            QVERIFY2(image.pixelColor(x, h - 1 - i) != green, qPrintable(QString::number(x)));
        }
        for (int y = i; y < h - i; ++y) {
            QVERIFY2(image.pixelColor(i, y) != green, qPrintable(QString::number(y)));
            QVERIFY2(image.pixelColor(w - 1 - i, y) != green, qPrintable(QString::number(y)));
        }
    }
    // A sunken edge is darker on the top and left, so the middle of the left edge must be greyer
    // than the middle of the right, and the top than the bottom.
    QVERIFY(qGray(image.pixel(0, h / 2)) < qGray(image.pixel(w - 1, h / 2)));
    QVERIFY(qGray(image.pixel(w / 2, 0)) < qGray(image.pixel(w / 2, h - 1)));

    // The label is transparent: between and around its letters the frame's green shows.
    int greenPixels = 0;
    int inside = 0;
    // Counts only pixels inside the border: more than half must show the background, but not all,
    // or the text would not be drawn.
    for (int y = border; y < h - border; ++y) {
        for (int x = border; x < w - border; ++x) {
            ++inside;
            greenPixels += image.pixelColor(x, y) == green ? 1 : 0;
        }
    }
    QVERIFY2(greenPixels > inside / 2,
             qPrintable(QStringLiteral("%1 of %2").arg(greenPixels).arg(inside)));
    QVERIFY(greenPixels < inside); // and the text is drawn
}

// Each expected order starts with the control after List1 and ends back on List1; Text1 joins the
// chain only when it is shown.
void TestWindowLayout::tabChain_data()
{
    QTest::addColumn<bool>("codeShown");
    QTest::addColumn<QStringList>("order"); // from the list on, Tab by Tab, back to the list

    QTest::newRow("at start") << false
                              << QStringList{QStringLiteral("Combo1"), QStringLiteral("Picture1"),
                                             QStringLiteral("List1")};
    QTest::newRow("code box shown")
        << true
        << QStringList{QStringLiteral("Combo1"), QStringLiteral("Picture1"),
                       QStringLiteral("Text1"), QStringLiteral("List1")};
}

void TestWindowLayout::tabChain()
{
    QFETCH(bool, codeShown);
    QFETCH(QStringList, order);
    shell::Frmmain& form = m_fx->load();
    QVERIFY(m_fx->show());
    // Key clicks reach focus only in the active window, so the test waits for activation before
    // moving focus.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    if (codeShown)
        form.Text1->show();
    form.List1->setFocus(Qt::OtherFocusReason);
    QCOMPARE(focusedControl(form), static_cast<QWidget*>(form.List1));

    QStringList visited;
    for (qsizetype i = 0; i < order.size(); ++i) {
        // Each click goes to whatever widget has focus now, since every Tab moves it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* w = focusedControl(form);
        visited << (w ? w->objectName() : QStringLiteral("(none)"));
    }
    QCOMPARE(visited, order);
    // Shift+Tab walks the same way back.
    QStringList back;
    for (qsizetype i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QWidget* w = focusedControl(form);
        back << (w ? w->objectName() : QStringLiteral("(none)"));
    }
    // The backward walk starts on List1. For the first row the forward order Combo1, Picture1,
    // List1 reverses to List1, Picture1, Combo1; dropping the first entry and adding List1 gives
    // Picture1, Combo1, List1.
    QStringList expectedBack = order;
    std::reverse(expectedBack.begin(), expectedBack.end());
    expectedBack.removeFirst();
    expectedBack << QStringLiteral("List1");
    QCOMPARE(back, expectedBack);
}

void TestWindowLayout::coloursIgnoreADarkTheme()
{
    // Builds a dark theme: dark backgrounds, light text and a brown highlight that none of the
    // checks below may show.
    QPalette dark;
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button,
                                           QPalette::AlternateBase, QPalette::ToolTipBase})
        dark.setColor(role, QColor(0x20, 0x20, 0x20));
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText})
        dark.setColor(role, QColor(0xF0, 0xF0, 0xF0));
    dark.setColor(QPalette::Highlight, QColor(0x80, 0x40, 0x00));

    // A theme set before the window is made and one changed while it is open.
    for (const bool before : {true, false}) {
        // A new fixture for each pass, so each pass builds its own form; the first replaces the
        // fixture from init.
        m_fx = std::make_unique<FormFixture>();
        if (before)
            QApplication::setPalette(dark);
        shell::Frmmain& form = m_fx->load();
        QVERIFY(m_fx->show());
        if (!before)
            QApplication::setPalette(dark);
        // Lets palette change events reach the widgets before their colours are read.
        QCoreApplication::processEvents();

        const QColor black(0, 0, 0);
        const QColor white(0xFF, 0xFF, 0xFF);
        // Labels without a colour of their own: the system text colour of the design.
        QCOMPARE(form.Label1->palette().color(QPalette::WindowText), black);
        QCOMPARE(form.Label4->palette().color(QPalette::WindowText), black);
        // Coloured labels keep their colours.
        QCOMPARE(form.Label9->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
        QCOMPARE(form.Label6->palette().color(QPalette::WindowText), QColor(0x40, 0x40, 0x40));
        // The boxes: white with black text, the code box too.
        for (QWidget* box : std::initializer_list<QWidget*>{form.List1, form.Combo1, form.Text1}) {
            QCOMPARE(box->palette().color(QPalette::Base), white);
            QCOMPARE(box->palette().color(QPalette::Text), black);
            QVERIFY(box->palette().color(QPalette::Highlight) != dark.color(QPalette::Highlight));
        }
        QCOMPARE(form.Picture1->palette().color(QPalette::Window), QColor(0xC0, 0xFF, 0xC0));
        // And on screen: the list's inside is drawn white.
        const QImage list = form.List1->viewport()->grab().toImage();
        QCOMPARE(list.pixelColor(list.width() / 2, list.height() / 2), white);
        // The form is destroyed and the palette restored after each pass, so the second pass
        // starts from the saved palette.
        m_fx.reset();
        QApplication::setPalette(m_palette);
    }
}

// Each row lists the names claimed in order and a word the error message must contain, or an empty
// string when no error may occur.
void TestWindowLayout::layoutRowsGoToOneControlEach_data()
{
    QTest::addColumn<QStringList>("claims");
    QTest::addColumn<QString>("fault"); // a word of the error, empty when none

    QTest::newRow("every row taken")
        << QStringList{QStringLiteral("Text1"), QStringLiteral("List1")} << QString();
    QTest::newRow("row nothing takes")
        << QStringList{QStringLiteral("Text1")} << QStringLiteral("List1");
    QTest::newRow("misspelt control")
        << QStringList{QStringLiteral("Text1"), QStringLiteral("Lsit1")} << QStringLiteral("Lsit1");
    QTest::newRow("row taken twice")
        << QStringList{QStringLiteral("Text1"), QStringLiteral("Text1")} << QStringLiteral("twice");
}

// Two rows, Text1 and List1, are claimed by name; claim must return the row with that name. The
// first std::logic_error stops the sequence and its message is compared with the row's fault, so a
// misspelt name, a second claim of one row, or a row left for requireAllClaimed each must fail
// with a message containing the fault word.
void TestWindowLayout::layoutRowsGoToOneControlEach()
{
    QFETCH(QStringList, claims);
    QFETCH(QString, fault);

    std::vector<shell::ControlLayout> rows(2);
    rows[0].name = QStringLiteral("Text1");
    rows[1].name = QStringLiteral("List1");
    shell::LayoutClaims layout(rows);
    QString error;
    try {
        for (const QString& name : claims)
            QCOMPARE(layout.claim(name).name, name);
        layout.requireAllClaimed();
    } catch (const std::logic_error& e) {
        error = QString::fromUtf8(e.what());
    }
    if (fault.isEmpty())
        QVERIFY2(error.isEmpty(), qPrintable(error));
    else
        QVERIFY2(error.contains(fault), qPrintable(error));
}

// Each holder is paired with the resource file under :/assets/ that holds its picture.
void TestWindowLayout::holdersGiveTheirPictures_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("file");
    QTest::newRow("banner frame 0") << QStringLiteral("LOGO0") << QStringLiteral("logo0.gif");
    QTest::newRow("banner frame 1") << QStringLiteral("LOGO1") << QStringLiteral("logo1.jpg");
    QTest::newRow("banner frame 2") << QStringLiteral("LOGO2") << QStringLiteral("logo2.jpg");
    QTest::newRow("preview, normal") << QStringLiteral("Imagea1") << QStringLiteral("imagea1.jpg");
    QTest::newRow("preview, hover") << QStringLiteral("Imagea2") << QStringLiteral("imagea2.jpg");
    QTest::newRow("copy, normal") << QStringLiteral("Imageb1") << QStringLiteral("imageb1.jpg");
    QTest::newRow("copy, hover") << QStringLiteral("Imageb2") << QStringLiteral("imageb2.jpg");
}

// Whether a holder's picture was decoded at start or is decoded when first asked
// for, the holder has the picture's size from the start and gives its picture.
void TestWindowLayout::holdersGiveTheirPictures()
{
    QFETCH(QString, holder);
    QFETCH(QString, file);
    auto* image = m_fx->load().findChild<platform::Image*>(holder);
    QVERIFY(image);
    // The reference picture is decoded straight from the resource, apart from anything the form
    // did.
    const QImage expected(QStringLiteral(":/assets/") + file);
    QVERIFY(!expected.isNull());
    QCOMPARE(image->size(), expected.size());
    const QPixmap picture = image->picture();
    // Converting to the reference's format makes the comparison one of pixels, not of storage
    // format.
    QCOMPARE(picture.toImage().convertToFormat(expected.format()), expected);
    // A second call must give the very same pixmap, so the picture is decoded at most once per
    // holder.
    QCOMPARE(image->picture().cacheKey(), picture.cacheKey());
}

// The size is known as soon as the file is set, but the pixels are read at the first call to
// picture and kept from then on.
void TestWindowLayout::pictureFileIsReadWhenFirstNeeded()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    QImage made(20, 10, QImage::Format_RGB32);
    made.fill(Qt::red);
    QVERIFY(made.save(path));

    platform::Image image;
    image.setPictureFile(path);
    QCOMPARE(image.size(), QSize(20, 10));
    // The file changes before anything asked for the picture: the new one shows.
    made.fill(Qt::blue);
    QVERIFY(made.save(path));
    const QPixmap picture = image.picture();
    QCOMPARE(picture.toImage().pixelColor(0, 0), QColor(Qt::blue));
    // Read once: a later change of the file changes nothing.
    made.fill(Qt::green);
    QVERIFY(made.save(path));
    QCOMPARE(image.picture().cacheKey(), picture.cacheKey());

    // A picture set afterwards replaces the one from the file.
    QPixmap other(5, 5);
    other.fill(Qt::yellow);
    image.setPicture(other);
    QCOMPARE(image.picture().cacheKey(), other.cacheKey());
    QCOMPARE(image.size(), QSize(5, 5));
}

// QTEST_MAIN makes the QApplication and runs every slot; the moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestWindowLayout)
#include "tst_windowlayout.moc"
