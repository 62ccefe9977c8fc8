#include "formfixture.h"

#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/twips.h"

#include <QTest>

#include <optional>

namespace {

const QString kSentinel = QStringLiteral("之前的名字");

// The names as the list shows them, in the file list's order.
QStringList names(const platform::ListBox* list)
{
    QStringList out;
    for (int i = 0; i < list->listCount(); ++i)
        out << list->list(i);
    return out;
}

} // namespace

class TestListHover : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void readOut_data();
    void readOut();
    void emptyListOnlyClearsTheTip();
    void pointerOverTheRealList();

private:
    std::optional<platform::TwipsPerPixelOverride> m_twips;
    std::unique_ptr<FormFixture> m_fx;
};

void TestListHover::init()
{
    m_twips.emplace(15);
    m_fx = std::make_unique<FormFixture>();
    for (const QString& name : {QStringLiteral("01 飘雪.htm"), QStringLiteral("02 时钟.htm"),
                                QStringLiteral("03 跑马灯.htm")})
        QVERIFY(m_fx->folder.addEffect(QStringLiteral("a001"), name, name));
    m_fx->load();
}

void TestListHover::cleanup()
{
    m_fx.reset();
    m_twips.reset();
}

void TestListHover::readOut_data()
{
    // Points are taken from the items' own rectangles, so the rows hold whatever
    // height the font gives an item.
    QTest::addColumn<short>("button");
    QTest::addColumn<int>("item"); // the item the point lies on, or -1
    QTest::addColumn<bool>("belowLast"); // the blank part under the last item
    QTest::addColumn<int>("shownItem"); // expected in tip and Label3, -1: tip emptied
    QTest::addColumn<bool>("changed"); // whether anything is written at all

    QTest::newRow("first item") << short(0) << 0 << false << 0 << true;
    QTest::newRow("last item") << short(0) << 2 << false << 2 << true;
    QTest::newRow("below the last item") << short(0) << -1 << true << -1 << true;
    QTest::newRow("left button held") << short(1) << 1 << false << -1 << false;
    QTest::newRow("right button held") << short(2) << 1 << false << -1 << false;
    QTest::newRow("held below the last item") << short(1) << -1 << true << -1 << false;
}

void TestListHover::readOut()
{
    QFETCH(short, button);
    QFETCH(int, item);
    QFETCH(bool, belowLast);
    QFETCH(int, shownItem);
    QFETCH(bool, changed);

    shell::Frmmain& form = m_fx->form();
    m_fx->choose(QStringLiteral("常用特效"));
    platform::ListBox* list = form.List1;
    const QStringList items = names(list);
    QCOMPARE(items.size(), 3);
    form.Label3->setCaption(kSentinel);
    list->setToolTipText(kSentinel);

    QPoint px;
    if (belowLast)
        px = QPoint(20, list->visualItemRect(list->item(2)).bottom() + 10);
    else
        px = list->visualItemRect(list->item(item)).center();
    QVERIFY(list->viewport()->rect().contains(px));
    form.List1_MouseMove(button, 0, float(px.x() * 15), float(px.y() * 15));

    if (!changed) {
        QCOMPARE(list->toolTipText(), kSentinel);
        QCOMPARE(form.Label3->caption(), kSentinel);
    } else if (shownItem < 0) {
        QCOMPARE(list->toolTipText(), QString());
        QCOMPARE(form.Label3->caption(), kSentinel);
    } else {
        QCOMPARE(list->toolTipText(), items.at(shownItem));
        QCOMPARE(form.Label3->caption(), items.at(shownItem));
    }
}

void TestListHover::emptyListOnlyClearsTheTip()
{
    shell::Frmmain& form = m_fx->form();
    form.Label3->setCaption(kSentinel);
    form.List1->setToolTipText(kSentinel);
    form.List1_MouseMove(0, 0, 150, 30);
    QCOMPARE(form.List1->toolTipText(), QString());
    QCOMPARE(form.Label3->caption(), kSentinel);
    QVERIFY(m_fx->services.errors.isEmpty());
}

void TestListHover::pointerOverTheRealList()
{
    shell::Frmmain& form = m_fx->form();
    m_fx->choose(QStringLiteral("常用特效"));
    QVERIFY(m_fx->show());
    platform::ListBox* list = form.List1;
    const QStringList items = names(list);

    // x = 150, y = 330 twips is the point (10, 22): whichever item lies there.
    const QModelIndex at = list->indexAt(QPoint(10, 22));
    const QString expected = at.isValid() ? items.at(at.row()) : QString();
    form.List1_MouseMove(0, 0, 150, 330);
    QCOMPARE(list->toolTipText(), expected);

    // A point half a pixel above the second item's top rounds to the even pixel.
    const int top = list->visualItemRect(list->item(1)).top();
    const float y = (float(top) - 0.5f) * 15.0f;
    const int expectedRow = top % 2 == 0 ? 1 : 0;
    form.List1_MouseMove(0, 0, 150, y);
    QCOMPARE(form.Label3->caption(), items.at(expectedRow));

    // Through the real pointer, whose moves the list turns into twips.
    m_fx->hover(list->viewport(), list->visualItemRect(list->item(2)).center());
    QCOMPARE(form.Label3->caption(), items.at(2));
    QCOMPARE(list->toolTipText(), items.at(2));
    // Leaving the list, and even choosing a category again, keeps the last name.
    m_fx->hover(&form, QPoint(300, 340));
    QCOMPARE(form.Label3->caption(), items.at(2));
    m_fx->choose(QStringLiteral("常用特效"));
    QCOMPARE(form.Label3->caption(), items.at(2));
}

QTEST_MAIN(TestListHover)
#include "tst_listhover.moc"
