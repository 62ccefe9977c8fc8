/*
 * Checks how choosing a category in the main window fills the effect list. Each test builds its
 * own fixture and library, loads the window and then picks captions with choose. It checks List1,
 * File1's names and path, Dir1's path and Label4's count. Errors land in the fake services' list,
 * so a failed choice is seen without ending the run. Only the arrow key test shows the window and
 * sends real keys.
 */
#include "expectedcategories.h"
#include "formfixture.h"

#include "platform/combobox.h"
#include "platform/filelistbox.h"
#include "platform/label.h"
#include "platform/listbox.h"

#include <QDir>
#include <QLineEdit>
#include <QSet>
#include <QTest>

namespace {

// Category n (from 0) holds n + 1 effects, named after their folder, so a list
// shown for the wrong category or with a wrong count cannot pass.
QStringList namesIn(int n, const QString& folder)
{
    QStringList names;
    // For example, namesIn(2, "b002") gives b002-1.htm, b002-2.htm and b002-3.htm.
    for (int i = 1; i <= n + 1; ++i)
        names << QStringLiteral("%1-%2.htm").arg(folder).arg(i);
    return names;
}

bool fillLibrary(ProgramFolder& folder)
{
    const QStringList folders = expected::folders();
    // n here must match the index listsTheChosenCategory uses for the same folder in
    // expected::categories, or the expected names would differ.
    for (int n = 0; n < int(folders.size()); ++n) {
        const QString& name = folders[n];
        for (const QString& file : namesIn(n, name)) {
            // Each effect's code is its file name in bold tags, and the first failed write stops
            // the fill.
            if (!folder.addEffect(name, file,
                                  QStringLiteral("<b>") + file + QStringLiteral("</b>")))
                return false;
        }
    }
    return true;
}

QStringList items(const platform::ListBox* list)
{
    QStringList out;
    for (int i = 0; i < list->listCount(); ++i)
        out << list->list(i);
    return out;
}

QString count(int n)
{
    return QStringLiteral("本类特效共有%1种").arg(n);
}

} // namespace

class TestCategoryBrowsing : public QObject
{
    Q_OBJECT
private slots:
    void listsTheChosenCategory_data();
    void listsTheChosenCategory();
    void textMatchingNoCaption_data();
    void textMatchingNoCaption();
    void sameCategoryTwiceListsOnce();
    void emptyCategory();
    void missingCategoryFolder();
    void namesAsTheFilesHaveThem();
    void arrowKeysChooseTypingDoesNot();
};

void TestCategoryBrowsing::listsTheChosenCategory_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("names");
    const QList<expected::Category> categories = expected::categories();
    QVERIFY(!categories.isEmpty());
    for (int n = 0; n < int(categories.size()); ++n) {
        // Rows are named after the folder, and n is the same index fillLibrary uses, so the
        // expected names are namesIn(n, folder).
        QTest::newRow(qPrintable(categories[n].folder))
            << categories[n].caption << namesIn(n, categories[n].folder);
    }
}

void TestCategoryBrowsing::listsTheChosenCategory()
{
    QFETCH(QString, caption);
    QFETCH(QStringList, names);
    FormFixture fx;
    QVERIFY(fillLibrary(fx.folder));
    shell::Frmmain& form = fx.load();
    // Start from another category, so leftovers of a previous list would show.
    fx.choose(caption == QStringLiteral("其他特效") ? QStringLiteral("常用特效")
                                                    : QStringLiteral("其他特效"));

    fx.choose(caption);
    // A successful choice leaves no error, and the list, the file box and the count all follow the
    // chosen folder.
    QVERIFY(fx.services.errors.isEmpty());
    QCOMPARE(items(form.List1), names);
    QCOMPARE(form.File1->names(), names);
    QCOMPARE(form.Label4->caption(), count(int(names.size())));
}

void TestCategoryBrowsing::textMatchingNoCaption_data()
{
    QTest::addColumn<QString>("chosenBefore");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("listed");
    // With nothing chosen yet, the list is empty and the count reads 0.
    QTest::newRow("before any choice") << QString() << QStringLiteral("不存在的类别") << 0;
    // Each other row first chooses 颜色与文本, for which the count reads 3. It then sends text that is
    // no caption exactly: empty, padded with a blank, part of one, or a folder name.
    QTest::newRow("empty text") << QStringLiteral("颜色与文本") << QString() << 3;
    QTest::newRow("trailing blank")
        << QStringLiteral("颜色与文本") << QStringLiteral("颜色与文本 ") << 3;
    QTest::newRow("leading blank")
        << QStringLiteral("颜色与文本") << QStringLiteral(" 其他特效") << 3;
    QTest::newRow("part of a caption")
        << QStringLiteral("颜色与文本") << QStringLiteral("常用") << 3;
    QTest::newRow("folder name") << QStringLiteral("颜色与文本") << QStringLiteral("a001") << 3;
}

void TestCategoryBrowsing::textMatchingNoCaption()
{
    QFETCH(QString, chosenBefore);
    QFETCH(QString, text);
    QFETCH(int, listed);
    FormFixture fx;
    QVERIFY(fillLibrary(fx.folder));
    shell::Frmmain& form = fx.load();
    if (!chosenBefore.isEmpty())
        fx.choose(chosenBefore);
    // The list and both folder paths are taken first, to prove the bad text changes none of them.
    const QStringList before = items(form.List1);
    const QString fileFolder = form.File1->path();
    const QString dirFolder = form.Dir1->path();
    // No count produces this mark, so the check below proves Label4 is written again with the
    // current count.
    form.Label4->setCaption(QStringLiteral("×"));

    fx.choose(text);
    QVERIFY(fx.services.errors.isEmpty());
    QCOMPARE(items(form.List1), before);
    QCOMPARE(form.File1->path(), fileFolder);
    QCOMPARE(form.Dir1->path(), dirFolder);
    QCOMPARE(form.Label4->caption(), count(listed));
}

void TestCategoryBrowsing::sameCategoryTwiceListsOnce()
{
    FormFixture fx;
    QVERIFY(fillLibrary(fx.folder));
    shell::Frmmain& form = fx.load();
    // Choosing the same caption again must not add the names a second time. 5 is the size of
    // namesIn(4), that is 4 + 1.
    fx.choose(QStringLiteral("媒体与图像"));
    fx.choose(QStringLiteral("媒体与图像"));
    QCOMPARE(items(form.List1), namesIn(4, QStringLiteral("b004")));
    QCOMPARE(form.Label4->caption(), count(5));
}

void TestCategoryBrowsing::emptyCategory()
{
    FormFixture fx;
    QVERIFY(fillLibrary(fx.folder));
    QVERIFY(fx.folder.addCategory(QStringLiteral("empty")));
    // b006 emptied out after the fixture filled it.
    QDir b006(fx.folder.categoryPath(QStringLiteral("b006")));
    // The folder is deleted along with the effects fillLibrary put in it, then made again empty.
    QVERIFY(b006.removeRecursively() && QDir().mkpath(b006.path()));
    shell::Frmmain& form = fx.load();
    // Choosing another category first means an empty list here cannot be one left over from load.
    fx.choose(QStringLiteral("其他特效"));

    fx.choose(QStringLiteral("窗口与页面"));
    QVERIFY(fx.services.errors.isEmpty());
    QCOMPARE(form.List1->listCount(), 0);
    QCOMPARE(form.Label4->caption(), count(0));
}

void TestCategoryBrowsing::missingCategoryFolder()
{
    FormFixture fx;
    // Only a001 is made, so the other category folders are missing.
    QVERIFY(fx.folder.addEffect(QStringLiteral("a001"), QStringLiteral("one.htm"),
                                QStringLiteral("1")));
    QVERIFY(fx.folder.addEffect(QStringLiteral("a001"), QStringLiteral("two.htm"),
                                QStringLiteral("2")));
    shell::Frmmain& form = fx.load();
    fx.choose(QStringLiteral("常用特效"));
    QCOMPARE(form.List1->listCount(), 2);

    fx.choose(QStringLiteral("鼠标与控制"));
    // One error is reported, naming the missing folder in native form and holding 76, and the
    // program is not ended.
    QCOMPARE(fx.services.errors.size(), 1);
    const QString missing
        = QDir::toNativeSeparators(fx.folder.categoryPath(QStringLiteral("b003")));
    QVERIFY2(fx.services.errors.front().contains(missing), qPrintable(fx.services.errors.front()));
    QVERIFY(fx.services.errors.front().contains(QStringLiteral("76")));
    QVERIFY(!fx.services.ended);
    QCOMPARE(form.List1->listCount(), 0);
    QCOMPARE(form.Label4->caption(), count(0));

    // The program carries on: a category that is there still lists.
    fx.choose(QStringLiteral("常用特效"));
    QCOMPARE(fx.services.errors.size(), 1);
    QCOMPARE(items(form.List1),
             (QStringList{QStringLiteral("one.htm"), QStringLiteral("two.htm")}));
}

void TestCategoryBrowsing::namesAsTheFilesHaveThem()
{
    FormFixture fx;
    const QString folder = QStringLiteral("b007");
    const QStringList visible{
        QStringLiteral("走马灯 菜单.html"), QStringLiteral("按钮 变色.htm"),
        QStringLiteral("Snow Fall.js"),     QStringLiteral("README"),
        QStringLiteral("两个.点.txt"),
    };
    for (const QString& name : visible)
        QVERIFY(fx.folder.addEffect(folder, name, name));
    // A name starting with a dot and a file in a subfolder must both stay out of the list.
    QVERIFY(fx.folder.addEffect(folder, QStringLiteral(".隐藏.htm"), QStringLiteral("x")));
    QVERIFY(fx.folder.addEffect(folder + QStringLiteral("/子目录"), QStringLiteral("inner.htm"),
                                QStringLiteral("x")));
    shell::Frmmain& form = fx.load();

    fx.choose(QStringLiteral("菜单与导航"));
    const QStringList listed = items(form.List1);
    // The lists are compared as sets because the order is not fixed. The size check then catches a
    // name listed twice.
    QCOMPARE(QSet<QString>(listed.begin(), listed.end()),
             QSet<QString>(visible.begin(), visible.end()));
    QCOMPARE(listed.size(), visible.size());
    // The code is opened by File1's name at List1's index.
    QCOMPARE(form.File1->listCount(), form.List1->listCount());
    // Same names in the same order, so an index in List1 picks the matching file.
    for (int i = 0; i < form.List1->listCount(); ++i)
        QCOMPARE(form.List1->list(i), form.File1->list(i));
    QCOMPARE(form.Label4->caption(), count(5));
}

void TestCategoryBrowsing::arrowKeysChooseTypingDoesNot()
{
    FormFixture fx;
    QVERIFY(fillLibrary(fx.folder));
    shell::Frmmain& form = fx.load();
    // Keys need the shown, active window, with the chooser holding focus.
    QVERIFY(fx.show());
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.Combo1->setFocus();
    // Keys go to the window, which hands them to whatever has the focus.
    QWindow* window = form.windowHandle();

    // Down moves to the next caption, 时间与日期, and lists b001's two effects at once, as a choice
    // does.
    QTest::keyClick(window, Qt::Key_Down);
    QCOMPARE(form.Combo1->text(), QStringLiteral("时间与日期"));
    QCOMPARE(items(form.List1), namesIn(1, QStringLiteral("b001")));
    QCOMPARE(form.Label4->caption(), count(2));
    QTest::keyClick(window, Qt::Key_Up);
    QCOMPARE(items(form.List1), namesIn(0, QStringLiteral("a001")));

    // Typing a caption, confirming it and leaving the field is no choice.
    form.Combo1->lineEdit()->selectAll();
    // Each character is sent as text with Key_unknown, one click per character.
    for (const QChar c : QStringLiteral("其他特效"))
        QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(form.Combo1->text(), QStringLiteral("其他特效"));
    // Return does not choose the typed caption, so the list stays a001's.
    QTest::keyClick(window, Qt::Key_Return);
    QCOMPARE(items(form.List1), namesIn(0, QStringLiteral("a001")));
    // Nor does leaving the field with Tab, and the count still reads one effect.
    QTest::keyClick(window, Qt::Key_Tab);
    QVERIFY(!form.Combo1->hasFocus());
    QCOMPARE(items(form.List1), namesIn(0, QStringLiteral("a001")));
    QCOMPARE(form.Label4->caption(), count(1));
}

QTEST_MAIN(TestCategoryBrowsing)
#include "tst_categorybrowsing.moc"
