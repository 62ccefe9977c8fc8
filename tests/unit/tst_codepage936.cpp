#include "browser/codepage936.h"

#include <QCryptographicHash>
#include <QSet>
#include <QTest>

using namespace browser;

// The converter behind the two functions differs by platform (ICU on Linux, the
// system's own code page on Windows); these tests hold both to the same answers.
class TestCodePage936 : public QObject
{
    Q_OBJECT
private slots:
    void decodes_data();
    void decodes();
    void encodes_data();
    void encodes();
    void everyPairReadsAsOneCharacterAndBack();
    void firstByteWithoutSecondStandsAlone();
    void pairsReadAsIcuReadsThem();
    void everyOtherCharacterIsReplacedOrLeftOut();
};

static QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values)
        out.append(char(v));
    return out;
}

static QString chars(std::initializer_list<char32_t> codes)
{
    QString out;
    for (const char32_t c : codes)
        out += QString::fromUcs4(&c, 1);
    return out;
}

void TestCodePage936::decodes_data()
{
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("ascii") << QByteArray("<p>\t") << QStringLiteral("<p>\t");
    QTest::newRow("nul") << bytes({0x00, 0x41}) << chars({0, 'A'});
    QTest::newRow("pair") << bytes({0xC4, 0xAB, 0xCF, 0xBB}) << QStringLiteral("墨匣");
    QTest::newRow("euro sign is one byte") << bytes({0x80}) << chars({0x20AC});
    QTest::newRow("0xFF is one byte") << bytes({0xFF, 0x41}) << chars({0xF8F5, 'A'});
    QTest::newRow("user-defined area")
        << bytes({0xAA, 0xA1, 0xA2, 0xA0}) << chars({0xE000, 0xE585});
    QTest::newRow("first byte pairs with a first byte")
        << bytes({0x81, 0x81, 0x41}) << chars({0x4E96, 'A'});
    QTest::newRow("first byte before a digit")
        << bytes({0x81, 0x30, 0x41}) << chars({0xFFFD, '0', 'A'});
    QTest::newRow("first byte before NUL") << bytes({0x81, 0x00}) << chars({0xFFFD, 0});
    QTest::newRow("first byte before DEL") << bytes({0xFE, 0x7F}) << chars({0xFFFD, 0x7F});
    QTest::newRow("first byte before 0xFF") << bytes({0x81, 0xFF}) << chars({0xFFFD, 0xF8F5});
    QTest::newRow("0x80 as a second byte") << bytes({0xB0, 0x80}) << chars({0x769C});
    QTest::newRow("two lone first bytes")
        << bytes({0x81, 0x20, 0x81, 0x0A}) << chars({0xFFFD, ' ', 0xFFFD, '\n'});
    QTest::newRow("lone first byte at the end") << bytes({0x61, 0x81}) << chars({'a', 0xFFFD});
    QTest::newRow("only a first byte") << bytes({0xFE}) << chars({0xFFFD});
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestCodePage936::decodes()
{
    QFETCH(QByteArray, in);
    QFETCH(QString, out);
    QCOMPARE(fromCodePage936(in), out);
}

void TestCodePage936::encodes_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("ascii") << QStringLiteral("<p>\t") << QByteArray("<p>\t");
    QTest::newRow("pair") << QStringLiteral("墨匣") << bytes({0xC4, 0xAB, 0xCF, 0xBB});
    QTest::newRow("euro sign") << chars({0x20AC}) << bytes({0x80});
    QTest::newRow("U+F8F5") << chars({0xF8F5}) << bytes({0xFF});
    QTest::newRow("middle dot") << chars({0xB7}) << bytes({0xA1, 0xA4});
    QTest::newRow("em dash and bar") << chars({0x2014, 0x2015}) << bytes({0xA1, 0xAA, 0xA8, 0x44});
    QTest::newRow("user-defined area") << chars({0xE000}) << bytes({0xAA, 0xA1});
    // No look-alike: the katakana middle dot is not the middle dot, nor a soft
    // hyphen a hyphen.
    QTest::newRow("lacking, no look-alike") << chars({'a', 0x30FB, 0x2713}) << QByteArray("a??");
    QTest::newRow("latin-1 control") << chars({0x80}) << QByteArray("?");
    QTest::newRow("replacement character") << chars({0xFFFD}) << QByteArray("?");
    QTest::newRow("outside the BMP is one '?'") << chars({0x1F600, 'A'}) << QByteArray("?A");
    QTest::newRow("outside the BMP between pairs")
        << chars({0x58A8, 0x20000, 0x5323}) << bytes({0xC4, 0xAB, '?', 0xCF, 0xBB});
    QTest::newRow("lone low surrogate") << chars({0xDC00, 'A'}) << QByteArray("?A");
    QTest::newRow("high surrogate before a letter") << chars({0xD800, 'A'}) << QByteArray("?A");
    QTest::newRow("high surrogate at the end") << chars({'A', 0xD800}) << QByteArray("A?");
    QTest::newRow("two high surrogates then a low one")
        << chars({0xD800, 0xD800, 0xDC00}) << QByteArray("??");
    QTest::newRow("soft hyphen left out") << chars({'a', 0xAD, 'b'}) << QByteArray("ab");
    QTest::newRow("zero-width and direction marks left out")
        << chars({'a', 0x200B, 0x200D, 0x200F, 0x202E, 0x2066, 'b'}) << QByteArray("ab");
    QTest::newRow("byte order mark and variation selector left out")
        << chars({0xFEFF, 0x58A8, 0xFE0F}) << bytes({0xC4, 0xAB});
    QTest::newRow("tag character left out") << chars({0xE0001, 'A'}) << QByteArray("A");
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestCodePage936::encodes()
{
    QFETCH(QString, in);
    QFETCH(QByteArray, out);
    QCOMPARE(toCodePage936(in), out);
}

void TestCodePage936::everyPairReadsAsOneCharacterAndBack()
{
    // Each first byte 0x81-0xFE with each second byte 0x40-0xFE but 0x7F is a
    // character of its own, and each such character is written back as its pair.
    QSet<char16_t> seen;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            const QByteArray pair = bytes({lead, trail});
            const QString c = fromCodePage936(pair);
            QVERIFY2(c.size() == 1 && c[0] != QChar::ReplacementCharacter && !c[0].isSurrogate(),
                     pair.toHex().constData());
            QVERIFY2(toCodePage936(c) == pair, pair.toHex().constData());
            seen.insert(c[0].unicode());
        }
    }
    QCOMPARE(seen.size(), 126 * 190);
}

void TestCodePage936::firstByteWithoutSecondStandsAlone()
{
    // A second byte that cannot follow a first one is read again as what it is alone.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int other = 0x00; other <= 0xFF; ++other) {
            if (other >= 0x40 && other != 0x7F && other != 0xFF)
                continue;
            const QByteArray in = bytes({lead, other});
            const QString expected
                = QChar(QChar::ReplacementCharacter) + fromCodePage936(QByteArray(1, char(other)));
            QVERIFY2(fromCodePage936(in) == expected, in.toHex().constData());
        }
    }
}

void TestCodePage936::pairsReadAsIcuReadsThem()
{
    // All 23940 pairs in order, read one by one, as UTF-16 bytes: the digest was taken
    // from ICU's "GBK" converter. Another converter must read every pair the same way.
    QString all;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail != 0x7F)
                all += fromCodePage936(bytes({lead, trail}));
        }
    }
    const QByteArray utf16(reinterpret_cast<const char*>(all.utf16()), all.size() * 2);
    QCOMPARE(QCryptographicHash::hash(utf16, QCryptographicHash::Sha256).toHex(),
             QByteArray("30fbe8bd730fb9b3f176d640261c77be60c102c5d7ccb89f96e510ea000cfe42"));
}

void TestCodePage936::everyOtherCharacterIsReplacedOrLeftOut()
{
    // Besides ASCII, the euro sign, U+F8F5 and the pairs, the code page holds nothing:
    // any other character in the BMP comes out as '?' or not at all.
    int held = 0;
    for (int u = 0; u <= 0xFFFF; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF)
            continue;
        const QChar c(u);
        const QByteArray out = toCodePage936(QStringView(&c, 1));
        if (out.isEmpty() || (out == "?" && u != '?'))
            continue;
        QVERIFY2(fromCodePage936(out) == QString(c), QByteArray::number(u, 16).constData());
        ++held;
    }
    QCOMPARE(held, 0x80 + 2 + 126 * 190);
}

QTEST_APPLESS_MAIN(TestCodePage936)
#include "tst_codepage936.moc"
