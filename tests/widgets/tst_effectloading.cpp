/*
 * Tests how the main form opens an effect's code from the file list. init fills one category
 * folder with three files: CJK text with CR LF breaks, a short snippet, and a zero-byte file. The
 * fixture then loads and chooses that category. Each test opens rows through the fixture or
 * through real clicks and keys. Because the listing order is not fixed, init finds each file's row
 * by name before any test uses it. Results are read from the code box Text1, from which panel
 * widgets are hidden, and from the errors the fixture's services record.
 */
#include "formfixture.h"

#include "platform/combobox.h"
#include "platform/image.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/textbox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// The files go into folder kFolder, and choosing kCaption in the category chooser must list
// exactly those three files, as init checks.
const QString kFolder = QStringLiteral("b002");
const QString kCaption = QStringLiteral("颜色与文本");

// Long enough to hold CJK text, CR LF line breaks and markup, so a decoder that
// takes the key off byte by byte or drops line breaks shows at once.
const QString kRainbow = QStringLiteral(
    "<script>\r\n// 彩虹文字：逐字变色\r\nvar 文字 = \"墨匣特效\";\r\n</script>\r\n");
// A second effect whose text differs from kRainbow, so a box still showing the first effect is
// caught.
const QString kShort = QStringLiteral("<b>短</b>");

} // namespace

class TestEffectLoading : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void openingShowsTheCodeInsteadOfThePanel();
    void secondEffectReplacesTheFirst();
    void emptyEffectFile();
    void fileGoneSinceListing();
    void clickOnTheListOpens();
    void onlyTheUsersMovesOpen_data();
    void onlyTheUsersMovesOpen();

private:
    std::unique_ptr<FormFixture> m_fx;
    int m_rainbow = -1; // rows in the list, which the listing order decides
    int m_short = -1;
    int m_empty = -1;
};

void TestEffectLoading::init()
{
    m_fx = std::make_unique<FormFixture>();
    QVERIFY(m_fx->folder.addEffect(kFolder, QStringLiteral("彩虹 文字.htm"), kRainbow));
    QVERIFY(m_fx->folder.addEffect(kFolder, QStringLiteral("short.htm"), kShort));
    // addFile with an empty QByteArray writes a file of zero bytes rather than encoded text;
    // emptyEffectFile opens it.
    QVERIFY(m_fx->folder.addFile(kFolder, QStringLiteral("empty.htm"), QByteArray()));
    m_fx->load();
    m_fx->choose(kCaption);
    const platform::ListBox* list = m_fx->form().List1;
    QCOMPARE(list->listCount(), 3);
    // Maps each listed name to its row. A name missing from the list leaves its index at -1, and
    // the check below fails the test before it runs.
    for (int i = 0; i < 3; ++i) {
        const QString name = list->list(i);
        if (name == QStringLiteral("彩虹 文字.htm"))
            m_rainbow = i;
        else if (name == QStringLiteral("short.htm"))
            m_short = i;
        else if (name == QStringLiteral("empty.htm"))
            m_empty = i;
    }
    QVERIFY(m_rainbow >= 0 && m_short >= 0 && m_empty >= 0);
}

void TestEffectLoading::cleanup()
{
    m_fx.reset();
}

namespace {

// After an effect is opened, the logos and Label5 must be hidden and the code box shown; QVERIFY2
// names any widget still visible. A failed check returns from this helper only, so the calling
// test goes on, already marked failed.
void verifyPanelGone(Frmmain& form)
{
    for (QWidget* w : std::initializer_list<QWidget*>{form.Image2, form.Image3, form.Image4,
                                                      form.Image5, form.Label5})
        QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
    QVERIFY(!form.Text1->isHidden());
    // The banner is no part of the panel.
    QVERIFY(!form.Image1->isHidden());
}

} // namespace

void TestEffectLoading::openingShowsTheCodeInsteadOfThePanel()
{
    Frmmain& form = m_fx->form();
    // The panel shows before anything is opened, so the hiding seen afterwards comes from open.
    QVERIFY(!form.Image2->isHidden());
    m_fx->open(m_rainbow);
    QVERIFY(m_fx->services.errors.isEmpty());
    verifyPanelGone(form);
    QCOMPARE(form.Text1->text(), kRainbow);
}

void TestEffectLoading::secondEffectReplacesTheFirst()
{
    Frmmain& form = m_fx->form();
    m_fx->open(m_rainbow);
    m_fx->open(m_short);
    QCOMPARE(form.Text1->text(), kShort);
    // Both the read-back text and the document's plain text must hold only the second effect.
    QCOMPARE(form.Text1->toPlainText(), kShort);
    verifyPanelGone(form);
}

void TestEffectLoading::emptyEffectFile()
{
    Frmmain& form = m_fx->form();
    // Opening the rainbow effect first means an empty result proves the box was cleared, not left
    // untouched.
    m_fx->open(m_rainbow);
    m_fx->open(m_empty);
    QVERIFY(m_fx->services.errors.isEmpty());
    QCOMPARE(form.Text1->text(), QString());
    QVERIFY(form.Text1->toPlainText().isEmpty());
    verifyPanelGone(form);
}

void TestEffectLoading::fileGoneSinceListing()
{
    Frmmain& form = m_fx->form();
    m_fx->open(m_short);
    // The file is removed after the list was filled, so its row still names it when it is opened.
    const QString gone = m_fx->folder.categoryPath(kFolder) + QStringLiteral("/彩虹 文字.htm");
    QVERIFY(QFile::remove(gone));

    m_fx->open(m_rainbow);
    // Exactly one error is expected, and it must name the path in native separators.
    // services.ended must stay false, so the failed open does not end the program.
    QCOMPARE(m_fx->services.errors.size(), 1);
    const QString& message = m_fx->services.errors.front();
    QVERIFY2(message.contains(QDir::toNativeSeparators(gone)), qPrintable(message));
    QVERIFY(!m_fx->services.ended);
    verifyPanelGone(form);
    // The box was emptied before the file was opened; nothing of the last effect stays.
    QCOMPARE(form.Text1->text(), QString());

    // Opening a file that still exists afterwards shows that the failure left the form usable.
    m_fx->open(m_short);
    QCOMPARE(form.Text1->text(), kShort);
}

void TestEffectLoading::clickOnTheListOpens()
{
    Frmmain& form = m_fx->form();
    QVERIFY(m_fx->show());
    QListWidget* list = form.List1;
    // visualItemRect gives the item's rectangle in the viewport's coordinates, so the click goes
    // to the viewport at that rectangle's centre.
    const QRect item = list->visualItemRect(list->item(m_rainbow));
    m_fx->mouse(QTest::MouseClick, list->viewport(), Qt::LeftButton, item.center());
    QCOMPARE(form.Text1->text(), kRainbow);
    QVERIFY(form.Text1->isVisible());
    QVERIFY(!form.Image2->isVisible());
}

void TestEffectLoading::onlyTheUsersMovesOpen_data()
{
    // Steps after the list took the focus by the keyboard, one word each.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("opened"); // the row whose code the box then shows; -1: none

    QTest::newRow("focus alone") << QStringList() << -1;
    QTest::newRow("right click on an item") << QStringList{QStringLiteral("right")} << -1;
    QTest::newRow("middle click on an item") << QStringList{QStringLiteral("middle")} << -1;
    QTest::newRow("right double-click") << QStringList{QStringLiteral("rightdouble")} << -1;
    // From no current row, the first Down makes row 0 current and opens it; a second Down opens
    // row 1.
    QTest::newRow("first Down") << QStringList{QStringLiteral("down")} << 0;
    QTest::newRow("Down twice") << QStringList{QStringLiteral("down"), QStringLiteral("down")} << 1;
    QTest::newRow("left click") << QStringList{QStringLiteral("left")} << 1;
    // The left click opens row 1, Up then opens row 0, and the right click that follows leaves row
    // 0 open.
    QTest::newRow("right click after a left click")
        << QStringList{QStringLiteral("left"), QStringLiteral("up"), QStringLiteral("right")} << 0;
}

void TestEffectLoading::onlyTheUsersMovesOpen()
{
    QFETCH(QStringList, steps);
    QFETCH(int, opened);
    Frmmain& form = m_fx->form();
    QVERIFY(m_fx->show());
    // The window must be active before the focus changes and key presses below can reach the list.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The user picked the category, so the focus is in the chooser; Shift+Tab goes back
    // to the freshly filled list.
    form.Combo1->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.List1));
    // No row is current yet, so the Down steps start from nothing and a mere focus change opens
    // nothing.
    QCOMPARE(form.List1->currentRow(), -1);

    QListWidget* list = form.List1;
    // Every mouse step aims at the centre of row 1.
    const QPoint onRow1 = list->visualItemRect(list->item(1)).center();
    for (const QString& step : steps) {
        if (step == QLatin1String("left"))
            m_fx->mouse(QTest::MouseClick, list->viewport(), Qt::LeftButton, onRow1);
        else if (step == QLatin1String("right"))
            m_fx->mouse(QTest::MouseClick, list->viewport(), Qt::RightButton, onRow1);
        else if (step == QLatin1String("middle"))
            m_fx->mouse(QTest::MouseClick, list->viewport(), Qt::MiddleButton, onRow1);
        else if (step == QLatin1String("rightdouble"))
            m_fx->mouse(QTest::MouseDClick, list->viewport(), Qt::RightButton, onRow1);
        else if (step == QLatin1String("down"))
            QTest::keyClick(list, Qt::Key_Down);
        else if (step == QLatin1String("up"))
            QTest::keyClick(list, Qt::Key_Up);
    }
    QVERIFY(m_fx->services.errors.isEmpty());
    // When nothing was opened, the code box stays hidden, Label5 still shows, and the list has no
    // index and no selection.
    if (opened < 0) {
        QVERIFY(form.Text1->isHidden());
        QVERIFY(!form.Label5->isHidden());
        QCOMPARE(form.List1->listIndex(), -1);
        QVERIFY(form.List1->selectedItems().isEmpty());
        return;
    }
    QCOMPARE(form.List1->listIndex(), opened);
    verifyPanelGone(form);
    // The opened row is matched against the rows found in init to choose the expected text; the
    // empty file's row expects an empty string.
    const QString expected = opened == m_rainbow ? kRainbow : opened == m_short ? kShort : QString();
    QCOMPARE(form.Text1->text(), expected);
}

QTEST_MAIN(TestEffectLoading)
#include "tst_effectloading.moc"
