/*
 * Checks what Qt's accessibility interface reports for the main window. The clickable images and
 * labels must act as buttons, with a Chinese name, the tooltip as description and a press action
 * that clicks them. The list, code box and chooser must have names, and placeholder controls must
 * be hidden. Once the Qt translations are installed, Qt's standard context menu must read in
 * Chinese. Each test gets a freshly loaded and shown window from init, and cleanup drops it along
 * with any installed translators.
 */
#include "formfixture.h"

#include "platform/combobox.h"
#include "platform/image.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/picturebox.h"
#include "platform/textbox.h"
#include "shell/translations.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <QTranslator>

// What assistive technology learns of the window, read through Qt's accessibility
// interface, and Qt's own texts in Chinese.
class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void clickableControlsAreButtons_data();
    void clickableControlsAreButtons();
    void pressActionClicks();
    void boxesHaveNames();
    void holdersAreHidden();
    void qtTextsAreChinese();

private:
    std::unique_ptr<FormFixture> m_fx;
};

void TestAccessibility::init()
{
    m_fx = std::make_unique<FormFixture>();
    m_fx->load();
    QVERIFY(m_fx->show());
}

void TestAccessibility::cleanup()
{
    // The window goes first. Then every translator parented to the application is removed and
    // deleted, so a translation installed by one test does not carry into the next.
    m_fx.reset();
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

void TestAccessibility::clickableControlsAreButtons_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    // Each row names a control by its object name and gives the accessible name it must report.
    QTest::newRow("preview button")
        << QStringLiteral("Imagea") << QStringLiteral("在浏览器中预览");
    QTest::newRow("copy button") << QStringLiteral("Imageb") << QStringLiteral("复制代码");
    QTest::newRow("minimise spot") << QStringLiteral("Label10") << QStringLiteral("最小化");
    QTest::newRow("close spot") << QStringLiteral("lblexit") << QStringLiteral("关闭");
    QTest::newRow("banner") << QStringLiteral("Image1")
                            << QStringLiteral("到作者的主页去看看（http://www.wenxi.example.com）");
    QTest::newRow("site logo") << QStringLiteral("Image3")
                               << QStringLiteral("发表网站：http://www.feiniao.example.net");
}

void TestAccessibility::clickableControlsAreButtons()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QWidget* w = m_fx->form().findChild<QWidget*>(control);
    QVERIFY(w);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Button);
    QCOMPARE(iface->text(QAccessible::Name), name);
    // The tooltip, shortcut and all, is the description.
    QCOMPARE(iface->text(QAccessible::Description), w->toolTip());
    QVERIFY(iface->actionInterface());
    // Press must be the only action offered.
    QCOMPARE(iface->actionInterface()->actionNames(),
             QStringList{QAccessibleActionInterface::pressAction()});
    QVERIFY(!iface->state().invisible);
}

void TestAccessibility::pressActionClicks()
{
    Frmmain& form = m_fx->form();
    form.Text1->setText(QStringLiteral("<p>按</p>"));
    // Clearing first means a text already on the clipboard cannot pass the check.
    QGuiApplication::clipboard()->clear();
    QAccessible::queryAccessibleInterface(form.Imageb)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("<p>按</p>"));

    QAccessible::queryAccessibleInterface(form.Imagea)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    // The preview button makes exactly one shell call, recorded by the fake services.
    QCOMPARE(m_fx->services.shellCalls.size(), 1);

    QAccessible::queryAccessibleInterface(form.Label10)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    QVERIFY(form.isHidden());

    QAccessible::queryAccessibleInterface(form.lblexit)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    // The close spot ends the program through the services, without reporting an error.
    QVERIFY(m_fx->services.ended);
    QVERIFY(m_fx->services.errors.isEmpty());
}

void TestAccessibility::boxesHaveNames()
{
    Frmmain& form = m_fx->form();
    QCOMPARE(QAccessible::queryAccessibleInterface(form.List1)->text(QAccessible::Name),
             QStringLiteral("特效列表"));
    QCOMPARE(QAccessible::queryAccessibleInterface(form.Text1)->text(QAccessible::Name),
             QStringLiteral("特效代码"));
    // The chooser is labelled by the caption in front of it.
    QAccessibleInterface* chooser = QAccessible::queryAccessibleInterface(form.Combo1);
    QAccessibleInterface* caption = QAccessible::queryAccessibleInterface(form.Label1);
    // The chooser must have a name of its own, not only the relation.
    QVERIFY(!chooser->text(QAccessible::Name).isEmpty());
    bool labelled = false;
    // relations yields pairs of an interface and its relation flags. The chooser counts as
    // labelled when some pair is the caption with the Label flag.
    for (const auto& [other, relation] : chooser->relations(QAccessible::Label))
        labelled = labelled || (other == caption && relation.testFlag(QAccessible::Label));
    QVERIFY(labelled);
    QCOMPARE(caption->text(QAccessible::Name), QStringLiteral("特效类型："));
}

void TestAccessibility::holdersAreHidden()
{
    Frmmain& form = m_fx->form();
    // Each of these holder controls must report the invisible state, and its object name appears
    // in the failure message.
    const QList<QWidget*> holders{form.Text3,   form.Text2,   form.trayicon, form.LOGO[0],
                                  form.LOGO[1], form.LOGO[2], form.Imageb2,  form.Imageb1,
                                  form.Imagea2, form.Imagea1};
    for (QWidget* holder : holders) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(holder);
        QVERIFY2(iface && iface->state().invisible, qPrintable(holder->objectName()));
    }
    // What the user sees is not hidden.
    for (QWidget* shown : std::initializer_list<QWidget*>{form.List1, form.Combo1, form.Imagea,
                                                          form.Label1, form.Picture1})
        QVERIFY2(!QAccessible::queryAccessibleInterface(shown)->state().invisible,
                 qPrintable(shown->objectName()));
}

void TestAccessibility::qtTextsAreChinese()
{
    // The package that holds them is on the list of what the program needs.
    QVERIFY(shell::installQtTranslations(*qApp));
    // createStandardContextMenu hands back a new menu the caller owns, so the unique_ptr deletes
    // it.
    std::unique_ptr<QMenu> menu(m_fx->form().Text1->createStandardContextMenu());
    QStringList texts;
    for (const QAction* a : menu->actions())
        texts << a->text();
    // The action texts are joined with a bar so each word can be searched at once and the whole
    // list printed on failure.
    const QString all = texts.join(QLatin1Char('|'));
    // Qt's own translation writes undo as 撤消, a variant of 撤销.
    QVERIFY2(all.contains(QStringLiteral("撤消")) || all.contains(QStringLiteral("撤销")),
             qPrintable(all));
    for (const QString& word : {QStringLiteral("复制"), QStringLiteral("全选")})
        QVERIFY2(all.contains(word), qPrintable(all));
    // No English text may be left over.
    QVERIFY2(!all.contains(QStringLiteral("Undo")), qPrintable(all));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
