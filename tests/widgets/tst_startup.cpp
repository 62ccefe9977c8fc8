/*
 * Checks what Frmmain's Load leaves behind. When the library is missing, Load throws a runtime
 * error before any tray icon is added. Otherwise it fills the category chooser, keeps the list
 * empty and the code box hidden, starts both timers, and hands the fake shell one tray record,
 * whose bytes are compared field by field.
 */
#include "expectedcategories.h"
#include "formfixture.h"

#include "platform/combobox.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/notifyicondata.h"
#include "platform/picturebox.h"
#include "platform/runtimeerror.h"
#include "platform/textbox.h"
#include "platform/timercontrol.h"

#include <QTest>
#include <QtEndian>

using platform::RuntimeError;

namespace {

// Reads the little-endian 32-bit value at a byte offset of the recorded tray layout.
qint32 field(const QByteArray& layout, int offset)
{
    return qFromLittleEndian<qint32>(layout.constData() + offset);
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void missingLibraryStopsBeforeTheIcon();
    void windowAfterLoad();
    void trayRecordAsTheShellGetsIt();
};

void TestStartup::missingLibraryStopsBeforeTheIcon()
{
    FormFixture fx(false);
    QVERIFY(fx.folder.isValid());
    // create builds the form without loading it, so Load runs inside the try below.
    shell::Frmmain& form = fx.create();
    int number = 0;
    try {
        form.Load();
    } catch (const RuntimeError& error) {
        number = error.number();
    }
    // number stays 0 if Load returns without throwing, so this also fails when no error is raised.
    QCOMPARE(number, 76);
    // An icon added here would stay behind in the notification area for good.
    QVERIFY(fx.services.notifyCalls.isEmpty());
    QVERIFY(!fx.services.iconShown);
}

void TestStartup::windowAfterLoad()
{
    FormFixture fx;
    shell::Frmmain& form = fx.load();

    QCOMPARE(form.Combo1->text(), QStringLiteral("常用特效"));
    const QStringList captions = expected::captions();
    QVERIFY(!captions.isEmpty());
    QStringList items;
    // Every item is compared, in order, against the expected captions.
    for (int i = 0; i < form.Combo1->count(); ++i)
        items << form.Combo1->itemText(i);
    QCOMPARE(items, captions);

    // No category is chosen at start, not even the one the chooser shows.
    QCOMPARE(form.List1->listCount(), 0);
    QCOMPARE(form.Label4->caption(), QString());
    QCOMPARE(form.Text1->pos(), QPoint(145, 78));
    QVERIFY(form.Text1->isHidden());

    QCOMPARE(form.Timer1->interval(), 1000);
    QVERIFY(form.Timer1->enabled());
    QCOMPARE(form.Timer2->interval(), 100);
    QVERIFY(form.Timer2->enabled());
    QCOMPARE(form.LogoFrame, short(0));
}

void TestStartup::trayRecordAsTheShellGetsIt()
{
    FormFixture fx;
    shell::Frmmain& form = fx.load();

    QCOMPARE(fx.services.notifyCalls.size(), 1);
    const auto& call = fx.services.notifyCalls.front();
    QCOMPARE(call.message, qint32(platform::NIM_ADD));
    const QByteArray& layout = call.layout;
    // Six 32-bit fields take 24 bytes, followed by the 64-byte tip field: 88 in all.
    QCOMPARE(layout.size(), 88);
    // The record's first field holds its own size.
    QCOMPARE(field(layout, 0), 88);
    QCOMPARE(field(layout, 4), form.trayicon->hWnd());
    QCOMPARE(field(layout, 8), 1);
    QCOMPARE(field(layout, 12), 7);
    QCOMPARE(field(layout, 16), 512);
    QCOMPARE(field(layout, 20), form.trayicon->pictureHandle());
    QVERIFY(form.trayicon->pictureHandle() != 0);

    // "墨匣　－作者：闻溪" in code page 936, written out so that no converter of
    // ours is trusted; its NUL, then blanks to the end of the 64-byte field.
    const QByteArray tip = QByteArray::fromHex("c4abcfbba1a1a3add7f7d5dfa3bacec5cfaa");
    QByteArray expectedField = tip + '\0';
    // The field is padded with blanks to its full 64 bytes.
    expectedField += QByteArray(64 - expectedField.size(), ' ');
    QCOMPARE(layout.mid(24), expectedField);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
