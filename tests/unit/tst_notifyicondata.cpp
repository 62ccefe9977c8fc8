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

QTEST_APPLESS_MAIN(TestNotifyIconData)
#include "tst_notifyicondata.moc"
