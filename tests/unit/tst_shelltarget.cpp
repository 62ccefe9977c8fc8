/*
 * Table-driven checks of shellTargetOf, which turns the file argument's bytes into what is passed
 * to the shell, either as narrow code page 936 bytes or as wide text. In these rows, a plain
 * address or path stays narrow on a code page 936 system and goes wide on another one. File URLs,
 * and text that code page 936 lacks, go wide on both.
 */
#include "platform/shelltarget.h"

#include "browser/categories.h"
#include "browser/codepage936.h"

#include <QTest>

using namespace platform;

// What the Windows backend hands the shell for the program's file argument.
class TestShellTarget : public QObject
{
    Q_OBJECT
private slots:
    void target_data();
    void target();
};

void TestShellTarget::target_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("system936");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<QString>("expected"); // the narrow bytes as text, or the wide text

    const QByteArray address("http://www.example.com/a/b.htm?x=1&y=/z");
    QTest::newRow("web address") << address << true << false << QString::fromLatin1(address);
    // The address passes through unchanged, slashes included, and only its form changes with the
    // system.
    QTest::newRow("web address, another code page")
        << address << false << true << QString::fromLatin1(address);
    const QByteArray path = browser::toCodePage936(QStringLiteral("C:/程序/墨匣 特效/sample.htm"));
    // Forward slashes in a path become backslashes.
    QTest::newRow("path in code page 936")
        << path << true << false << QStringLiteral("C:\\程序\\墨匣 特效\\sample.htm");
    QTest::newRow("path, another code page")
        << path << false << true << QStringLiteral("C:\\程序\\墨匣 特效\\sample.htm");
    // 謀 is 0xD6 0x5C in code page 936: its second byte is a backslash, and stays one
    // byte of the character, not a separator to change.
    QTest::newRow("second byte 0x5C") << browser::toCodePage936(QStringLiteral("D:/謀/墨匣"))
                                      << true << false << QStringLiteral("D:\\謀\\墨匣");
    // The percent escapes are decoded into the wide text, and the URL becomes a drive path.
    QTest::newRow("file URL") << QByteArray("file:///C:/Users/Fa%C3%A7ade/sample.htm") << true
                              << true << QStringLiteral("C:\\Users\\Façade\\sample.htm");
    // A host name in the URL becomes a UNC path with two leading backslashes.
    QTest::newRow("file URL on a share")
        << QByteArray("file://server/share/%F0%9F%98%80/sample.htm") << true << true
        << QStringLiteral("\\\\server\\share\\😀\\sample.htm");
    QTest::newRow("path code page 936 lacks, as the window passes it")
        << browser::shellPath(QStringLiteral("C:/Users/미리보기 😀/sample.htm")) << true << true
        << QStringLiteral("C:\\Users\\미리보기 😀\\sample.htm");
}

void TestShellTarget::target()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, system936);
    QFETCH(bool, wide);
    QFETCH(QString, expected);
    const ShellTarget target = shellTargetOf(file, system936);
    QCOMPARE(target.wide, wide);
    if (wide) {
        QCOMPARE(target.text, expected);
        QVERIFY(target.narrow.isEmpty());
    } else {
        // The expected column holds text, so narrow rows compare its code page 936 form.
        QCOMPARE(target.narrow, browser::toCodePage936(expected));
    }
}

QTEST_APPLESS_MAIN(TestShellTarget)
#include "tst_shelltarget.moc"
