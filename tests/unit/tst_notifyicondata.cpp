#include "platform/notifyicondata.h"

#include "browser/codepage936.h"

#include <QTest>
#include <QtEndian>

using namespace platform;

class TestNotifyIconData : public QObject
{
    Q_OBJECT
private slots:
    void layoutHasFieldsAtTheirOffsets();
    void tipIsCutToItsField();
    void comesBackUnchanged();
    void nativeRecordTakesEveryField();
    void nativeTipEndsAtItsNul_data();
    void nativeTipEndsAtItsNul();
};

static NotifyIconData sample()
{
    NotifyIconData d;
    d.cbSize = 88;
    d.hWnd = 0x1234;
    d.uID = 1;
    d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    d.uCallbackMessage = 0x200;
    d.hIcon = -7;
    d.setTip(QStringLiteral("墨匣　－作者：闻溪"));
    return d;
}

void TestNotifyIconData::layoutHasFieldsAtTheirOffsets()
{
    const QByteArray layout = sample().toLayout();
    QCOMPARE(layout.size(), 88);
    const char* p = layout.constData();
    QCOMPARE(qFromLittleEndian<qint32>(p + 0), 88);
    QCOMPARE(qFromLittleEndian<qint32>(p + 4), 0x1234);
    QCOMPARE(qFromLittleEndian<qint32>(p + 8), 1);
    QCOMPARE(qFromLittleEndian<qint32>(p + 12), 7);
    QCOMPARE(qFromLittleEndian<qint32>(p + 16), 512);
    QCOMPARE(qFromLittleEndian<qint32>(p + 20), -7);
    // The tip in code page 936 (two bytes a character), its NUL, then blanks to the end.
    const QByteArray tip = browser::toCodePage936(QStringLiteral("墨匣　－作者：闻溪"));
    QCOMPARE(tip.size(), 18);
    QCOMPARE(layout.mid(24, 18), tip);
    QCOMPARE(layout.at(42), '\0');
    QCOMPARE(layout.mid(43), QByteArray(88 - 43, ' '));
}

void TestNotifyIconData::tipIsCutToItsField()
{
    NotifyIconData d;
    d.setTip(QString(100, QChar(u'字')));
    QCOMPARE(d.szTip.size(), 64);
    const QByteArray layout = d.toLayout();
    QCOMPARE(layout.size(), 88); // 63 characters of two bytes each do not spill past the field
}

void TestNotifyIconData::comesBackUnchanged()
{
    const NotifyIconData before = sample();
    const NotifyIconData after = NotifyIconData::fromLayout(before.toLayout());
    QCOMPARE(after.hWnd, before.hWnd);
    QCOMPARE(after.uID, before.uID);
    QCOMPARE(after.hIcon, before.hIcon);
    QCOMPARE(after.tip(), QStringLiteral("墨匣　－作者：闻溪"));
    QCOMPARE(after.szTip.size(), 64);
}

void TestNotifyIconData::nativeRecordTakesEveryField()
{
    // Handles above 32 bits, as the system's may be: nothing of them may be cut.
    const quint64 window = 0x00007FF612345678ULL;
    const quint64 icon = 0x0000000100ABCDEFULL;
    const NativeNotifyIconData native = toNativeRecord(sample().toLayout(), window, icon);
    QCOMPARE(native.cbSize, 0u); // the system's size, which only the caller knows
    QCOMPARE(native.hWnd, window);
    QCOMPARE(native.uID, 1u);
    QCOMPARE(native.uFlags, 7u);
    QCOMPARE(native.uCallbackMessage, 512u);
    QCOMPARE(native.hIcon, icon);
    const QByteArray tip = browser::toCodePage936(QStringLiteral("墨匣　－作者：闻溪"));
    QCOMPARE(QByteArray(native.szTip.data(), tip.size()), tip);
    // The blanks after the NUL are not the tip: the rest of the field is NUL.
    QCOMPARE(QByteArray(native.szTip.data() + tip.size(), 128 - tip.size()),
             QByteArray(128 - tip.size(), '\0'));
}

void TestNotifyIconData::nativeTipEndsAtItsNul_data()
{
    QTest::addColumn<QByteArray>("field"); // the 64 bytes of the layout's tip
    QTest::addColumn<QByteArray>("tip");
    QTest::newRow("NUL then blanks")
        << QByteArray("ab\0  ", 5) + QByteArray(59, ' ') << QByteArray("ab");
    QTest::newRow("empty tip") << QByteArray(64, '\0') << QByteArray();
    QTest::newRow("no NUL in the field") << QByteArray(64, 'x') << QByteArray(64, 'x');
}

void TestNotifyIconData::nativeTipEndsAtItsNul()
{
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, tip);
    QByteArray layout = sample().toLayout();
    layout.replace(24, 64, field);
    const NativeNotifyIconData native = toNativeRecord(layout, 1, 2);
    QCOMPARE(QByteArray(native.szTip.data()), tip); // read up to the first NUL
    QCOMPARE(native.szTip[size_t(tip.size())], '\0');
    QCOMPARE(native.uFlags, 7u); // the numbers before the tip are untouched
}

QTEST_APPLESS_MAIN(TestNotifyIconData)
#include "tst_notifyicondata.moc"
