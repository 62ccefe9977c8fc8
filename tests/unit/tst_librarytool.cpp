#include "librarytool.h"

#include "expectedcategories.h"

#include "browser/effectcodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestLibraryTool : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void exitCodes_data();
    void exitCodes();
    void encodeRefusesAndWritesNothing();
    void encodeThenDecodeRoundTrips();
    void checkReportsEachBadFile();
    void buildMirrorsSources();

private:
    int run(const QStringList& args);
    QString write(const QString& name, const QByteArray& bytes);

    QTemporaryDir m_dir;
    QString m_out;
    QString m_err;
};

void TestLibraryTool::init()
{
    m_out.clear();
    m_err.clear();
}

int TestLibraryTool::run(const QStringList& args)
{
    QTextStream out(&m_out);
    QTextStream err(&m_err);
    const int code = librarytool::run(args, out, err);
    out.flush();
    err.flush();
    return code;
}

QString TestLibraryTool::write(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

void TestLibraryTool::exitCodes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::newRow("no command") << QStringList{} << 2;
    QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")} << 2;
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0;
    QTest::newRow("command help") << QStringList{QStringLiteral("encode"), QStringLiteral("--help")} << 0;
    QTest::newRow("missing argument") << QStringList{QStringLiteral("decode")} << 2;
    QTest::newRow("bad key") << QStringList{QStringLiteral("--key"), QStringLiteral("x"), QStringLiteral("decode"), QStringLiteral("f")} << 2;
    QTest::newRow("unreadable input") << QStringList{QStringLiteral("decode"), QStringLiteral("/nonexistent/x")} << 1;
    QTest::newRow("check a file, not a folder") << QStringList{QStringLiteral("check"), QStringLiteral("/etc/hostname")} << 1;
}

void TestLibraryTool::exitCodes()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QCOMPARE(run(args), code);
}

void TestLibraryTool::encodeRefusesAndWritesNothing()
{
    const QString source = write(QStringLiteral("bad.html"), QByteArray("<p>ok</p>\n<p>\xe2\x9c\x93</p>\n"));
    const QString target = m_dir.filePath(QStringLiteral("bad.out"));
    QCOMPARE(run({QStringLiteral("encode"), source, target}), 1);
    QVERIFY(!QFile::exists(target));
    QVERIFY2(m_err.contains(QStringLiteral("line 2, column 4")), qPrintable(m_err));
    QVERIFY(m_err.contains(QStringLiteral("✓")));

    const QString broken = write(QStringLiteral("broken.html"), QByteArray("a\xff\xfe"));
    QCOMPARE(run({QStringLiteral("encode"), broken, target}), 1);
    QVERIFY(m_err.contains(QStringLiteral("UTF-8")));
    QVERIFY(!QFile::exists(target));
}

void TestLibraryTool::encodeThenDecodeRoundTrips()
{
    const QString text = QStringLiteral("<!-- 彩虹：文字 -->\n<b>{|}~</b>\n");
    const QString source = write(QStringLiteral("good.html"), text.toUtf8());
    const QString target = m_dir.filePath(QStringLiteral("good"));
    QCOMPARE(run({QStringLiteral("encode"), source, target}), 0);
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(browser::decodeEffect(f.readAll(), browser::kLibraryKey), text);
    QCOMPARE(run({QStringLiteral("decode"), target}), 0);
    QCOMPARE(m_out, text);
}

void TestLibraryTool::checkReportsEachBadFile()
{
    const QString lib = m_dir.filePath(QStringLiteral("checked"));
    const QStringList folders = expected::folders();
    QVERIFY(!folders.isEmpty());
    for (const QString& folder : folders)
        QVERIFY(QDir().mkpath(lib + QLatin1Char('/') + folder));
    const browser::EncodeResult good = browser::encodeEffect(QStringLiteral("<i>好</i>"), browser::kLibraryKey);
    write(QStringLiteral("checked/a001/好"), good.stored);
    write(QStringLiteral("checked/b001/cut"), good.stored.left(4)); // ends inside 好
    write(QStringLiteral("checked/c001/junk"), QByteArray("\x81\x02"));
    QCOMPARE(run({QStringLiteral("check"), lib}), 1);
    QVERIFY(m_out.contains(QStringLiteral("1 good, 2 bad")));
    QVERIFY(m_err.contains(QStringLiteral("b001/cut")));
    QVERIFY(m_err.contains(QStringLiteral("c001/junk")));
    QVERIFY(!m_err.contains(QStringLiteral("a001")));
}

void TestLibraryTool::buildMirrorsSources()
{
    const QString sources = m_dir.filePath(QStringLiteral("src"));
    const QString data = m_dir.filePath(QStringLiteral("data"));
    write(QStringLiteral("src/b002/彩虹文字.html"), QByteArray("<b>rainbow</b>"));
    write(QStringLiteral("src/b002/notes.txt"), QByteArray("not an effect"));
    write(QStringLiteral("data/b002/stale"), QByteArray("x"));
    QCOMPARE(run({QStringLiteral("build"), sources, data}), 0);
    QVERIFY(QFileInfo(data + QStringLiteral("/c001")).isDir()); // every category exists
    QVERIFY(QFile::exists(data + QStringLiteral("/b002/彩虹文字")));
    QVERIFY(!QFile::exists(data + QStringLiteral("/b002/stale")));
    QVERIFY(!QFile::exists(data + QStringLiteral("/b002/notes")));
    QCOMPARE(run({QStringLiteral("check"), data}), 0);

    write(QStringLiteral("src/a001/坏.html"), QByteArray("\xf0\x9f\x98\x80"));
    QCOMPARE(run({QStringLiteral("build"), sources, data}), 1);
    QVERIFY(m_err.contains(QStringLiteral("坏.html")));
}

QTEST_GUILESS_MAIN(TestLibraryTool)
#include "tst_librarytool.moc"
