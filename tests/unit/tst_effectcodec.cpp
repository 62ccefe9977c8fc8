#include "browser/effectcodec.h"

#include "browser/codepage936.h"

#include <QTest>

using namespace browser;

class TestEffectCodec : public QObject
{
    Q_OBJECT
private slots:
    void decodesWholeCharacters_data();
    void decodesWholeCharacters();
    void fileEndingInsideCharacter();
    void codeWithoutCharacterBecomesReplacement_data();
    void codeWithoutCharacterBecomesReplacement();
    void pairThatIsNoCharacterKeepsNeighbours();
    void parsesKey_data();
    void parsesKey();
    void refusesWhatCannotReadBack_data();
    void refusesWhatCannotReadBack();
    void roundTripsEveryCodePageCharacter();
    void roundTripsTextWithLineBreaks();
};

void TestEffectCodec::decodesWholeCharacters_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("plain");

    QTest::newRow("empty file") << QByteArray() << 2 << QByteArray();
    QTest::newRow("one-byte characters") << QByteArray("jvon") << 2 << QByteArray("html");
    QTest::newRow("braces bars tildes") << QByteArray("}~\x80") << 2 << QByteArray("{|~");
    // Stored CR LF shifted by 2 are 0x0F 0x0C; the plain line breaks come back exactly.
    QTest::newRow("stored line breaks") << QByteArray("a\x0f\x0c"
                                                      "b\x0c")
                                        << 2 << QByteArray("_\r\n`\n");
    // 0xC4 0xAB (墨) stored with key 2 is 0xC4 0xAD; the first byte stays.
    QTest::newRow("second byte above key") << QByteArray("\xc4\xad") << 2 << QByteArray("\xc4\xab");
    // A second byte below the key borrows from the first byte: 0xB0 0x01 - 2 = 0xAF 0xFF.
    // Taking 2 off each byte would give 0xAE 0xFF instead.
    QTest::newRow("second byte below key") << QByteArray("\xb0\x01") << 2 << QByteArray("\xaf\xff");
    QTest::newRow("mixed") << QByteArray("c\xc4\xad"
                                         "c")
                           << 2
                           << QByteArray("a\xc4\xab"
                                         "a");
    QTest::newRow("key 0 changes nothing")
        << QByteArray("\xd6\xd0 x") << 0 << QByteArray("\xd6\xd0 x");
}

void TestEffectCodec::decodesWholeCharacters()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, key);
    QFETCH(QByteArray, plain);
    const DecodedBytes decoded = decodeStored(stored, key);
    QCOMPARE(decoded.plain, plain);
    QVERIFY(!decoded.truncated);
}

void TestEffectCodec::fileEndingInsideCharacter()
{
    // Everything before the lone first byte survives; a stand-in marks the loss.
    const QString text = decodeEffect(QByteArray("jvon\xc4"), 2);
    QCOMPARE(text, QStringLiteral("html") + QChar::ReplacementCharacter);
    QVERIFY(decodeStored(QByteArray("\xc4"), 2).truncated);
}

void TestEffectCodec::codeWithoutCharacterBecomesReplacement_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    const QString r(QChar::ReplacementCharacter);

    // With a negative key a one-byte code can rise above 255: no character has it.
    QTest::newRow("code above 255") << QByteArray("a\xff"
                                                  "b")
                                    << -5 << QStringLiteral("f") + r + QStringLiteral("g");
    // Stored 0xFF is a one-byte character; less the key it is the lone first byte 0xFD,
    // which must not swallow the letter after it.
    QTest::newRow("lone first byte before letters") << QByteArray("\xff"
                                                                  "CC")
                                                    << 2 << r + QStringLiteral("AA");
    QTest::newRow("lone first byte before a pair")
        << QByteArray("\xff\xc4\xad") << 2 << r + QStringLiteral("墨");
    QTest::newRow("lone first byte at the end")
        << QByteArray("c\xff") << 2 << QStringLiteral("a") + r;
    QTest::newRow("two lone first bytes") << QByteArray("\xff\xff"
                                                        "c")
                                          << 2 << r + r + QStringLiteral("a");
}

void TestEffectCodec::codeWithoutCharacterBecomesReplacement()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, key);
    QFETCH(QString, text);
    QCOMPARE(decodeEffect(stored, key), text);
}

void TestEffectCodec::pairThatIsNoCharacterKeepsNeighbours()
{
    // 0x81 0x02 less 2 is 0x81 0x00, and 0x81 0x32 less 2 is 0x81 0x30: a first byte
    // with a second that cannot follow it. What the converter makes of them is its
    // own affair; the letters around them stay.
    for (const QByteArray& stored : {QByteArray("c\x81\x02"
                                                "c",
                                                4),
                                     QByteArray("c\x81\x32"
                                                "c")}) {
        const QString text = decodeEffect(stored, 2);
        QVERIFY2(text.startsWith(QLatin1Char('a')), qPrintable(text));
        QVERIFY2(text.endsWith(QLatin1Char('a')), qPrintable(text));
        QVERIFY2(text.contains(QChar::ReplacementCharacter), qPrintable(text));
    }
}

void TestEffectCodec::parsesKey_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ok");
    QTest::newRow("digit") << QStringLiteral("2") << 2 << true;
    QTest::newRow("blanks around") << QStringLiteral(" 7 ") << 7 << true;
    QTest::newRow("negative") << QStringLiteral("-3") << -3 << true;
    QTest::newRow("empty") << QString() << 0 << false;
    QTest::newRow("letters") << QStringLiteral("2a") << 0 << false;
}

void TestEffectCodec::parsesKey()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(bool, ok);
    const std::optional<int> parsed = parseKey(text);
    QCOMPARE(parsed.has_value(), ok);
    if (ok)
        QCOMPARE(*parsed, key);
}

void TestEffectCodec::refusesWhatCannotReadBack_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("character");

    QTest::newRow("emoji outside the code page")
        << QStringLiteral("ok\nab\U0001F600") << 2 << 3 << QStringLiteral("\U0001F600");
    QTest::newRow("check mark outside the code page")
        << QStringLiteral("x✓") << 1 << 2 << QStringLiteral("✓");
    // DEL shifted by 2 is 0x81, which the reader takes for the start of a pair.
    QTest::newRow("DEL becomes a first byte")
        << QStringLiteral("ab\x7f") << 1 << 3 << QStringLiteral("\x7f");
    // The euro sign is the one-byte 0x80 in code page 936: shifted, it too starts a pair.
    QTest::newRow("euro becomes a first byte")
        << QStringLiteral("\n\n€") << 3 << 1 << QStringLiteral("€");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << 1 << 1 << QString(QChar(0xD800));
}

void TestEffectCodec::refusesWhatCannotReadBack()
{
    QFETCH(QString, plain);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, character);
    const EncodeResult result = encodeEffect(plain, kLibraryKey);
    QVERIFY(result.error.has_value());
    QVERIFY(result.stored.isEmpty());
    QCOMPARE(result.error->line, line);
    QCOMPARE(result.error->column, column);
    QCOMPARE(result.error->character, character);
    QVERIFY(result.error->message().contains(QString::number(line)));
}

void TestEffectCodec::roundTripsEveryCodePageCharacter()
{
    // Every two-byte sequence the code page maps both ways, and every ASCII
    // character a page's code can hold, must survive encode then decode.
    QString all;
    for (int c = 0x01; c < 0x7F; ++c)
        all += QChar(c);
    int pairs = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            const char bytes[2] = {char(lead), char(trail)};
            const QString ch = fromCodePage936(QByteArrayView(bytes, 2));
            if (ch.size() != 1 || ch[0] == QChar::ReplacementCharacter
                || toCodePage936(ch) != QByteArray(bytes, 2))
                continue;
            all += ch;
            ++pairs;
        }
    }
    QVERIFY2(pairs > 21000, "the converter should know the whole code page");
    for (const int key : {1, 2, 5}) {
        // A character whose shifted form would leave the code page is refused; take
        // it out and go on, so the round trip is checked on all the others.
        QString text = all;
        int refused = 0;
        EncodeResult result = encodeEffect(text, key);
        while (result.error && refused < 64) {
            const QString bad = result.error->character;
            const bool expected
                = bad.at(0).unicode() >= 0xE000 // lead 0xFE rising past the code page
                || (bad.at(0).unicode() < 0x80 && bad.at(0).unicode() + key > 0x80);
            QVERIFY2(expected, qPrintable(result.error->message()));
            text.remove(bad);
            ++refused;
            result = encodeEffect(text, key);
        }
        QVERIFY2(!result.error, "too many characters refused");
        QCOMPARE(decodeEffect(result.stored, key), text);
    }
}

void TestEffectCodec::roundTripsTextWithLineBreaks()
{
    const QString plain
        = QStringLiteral("<!-- 时钟：每秒走一格。 -->\r\n<div id=\"x\">{|}~</div>\n\t“引号”");
    const EncodeResult result = encodeEffect(plain, kLibraryKey);
    QVERIFY(!result.error);
    QCOMPARE(decodeEffect(result.stored, kLibraryKey), plain);
}

QTEST_APPLESS_MAIN(TestEffectCodec)
#include "tst_effectcodec.moc"
