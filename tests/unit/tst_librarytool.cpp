/*
 * Drives librarytool::run as if from a command line. Standard output goes to a buffer and is
 * decoded into m_out; standard error is gathered in m_err. The tests expect 0 on success and help,
 * 1 on failed work and 2 on bad usage. They cover encode and decode through effectcodec with
 * kLibraryKey, check counting good and bad files, build mirroring source folders into a data
 * folder while keeping the user's own files, and failure when standard output refuses bytes.
 */
#include "librarytool.h"

#include "browser/effectcodec.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A device that takes no bytes, as a full disk does.
class RefusingDevice : public QIODevice
{
protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Sets the error text that run is expected to repeat in its message.
    qint64 writeData(const char*, qint64) override
    {
        setErrorString(QStringLiteral("No space left on device"));
        return -1;
    }
};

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
    void failedStandardOutputFails_data();
    void failedStandardOutputFails();

private:
    int run(const QStringList& args);
    QString write(const QString& name, const QByteArray& bytes);

    // Made once for the test object, so files written by one test remain for the next; init clears
    // only the captured text.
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
    QBuffer outBytes;
    // Flushing before reading the buffer is needed, or text still held in the stream would be
    // missing from m_out.
    outBytes.open(QIODevice::WriteOnly);
    QTextStream out(&outBytes);
    QTextStream err(&m_err);
    const int code = librarytool::run(args, out, err);
    out.flush();
    err.flush();
    m_out = QString::fromUtf8(outBytes.data());
    return code;
}

QString TestLibraryTool::write(const QString& name, const QByteArray& bytes)
{
    // Parent folders are made first; the returned path is used as a command argument.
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
    // No command at all is a usage error (2), as are unknown commands and options and a missing
    // argument.
    QTest::newRow("no command") << QStringList{} << 2;
    QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")} << 2;
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0;
    QTest::newRow("command help") << QStringList{QStringLiteral("encode"), QStringLiteral("--help")} << 0;
    QTest::newRow("missing argument") << QStringList{QStringLiteral("decode")} << 2;
    QTest::newRow("bad key") << QStringList{QStringLiteral("--key"), QStringLiteral("x"), QStringLiteral("decode"), QStringLiteral("f")} << 2;
    // A well-formed command whose work fails gives 1.
    QTest::newRow("unreadable input") << QStringList{QStringLiteral("decode"), QStringLiteral("/nonexistent/x")} << 1;
    QTest::newRow("check a file, not a folder") << QStringList{QStringLiteral("check"), QStringLiteral("/etc/hostname")} << 1;
    QTest::newRow("unknown option") << QStringList{QStringLiteral("decode"), QStringLiteral("-x")} << 2;
    // After -- the -x is a file name, not an option, so reading it fails with 1 instead of a usage
    // error.
    QTest::newRow("option after --") << QStringList{QStringLiteral("decode"), QStringLiteral("--"), QStringLiteral("-x")} << 1;
    QTest::newRow("build with an unknown option") << QStringList{QStringLiteral("build"), QStringLiteral("--force"), QStringLiteral("a"), QStringLiteral("b")} << 2;
    // The key is not accepted in --key=x form either; the row expects a usage error.
    QTest::newRow("key with =") << QStringList{QStringLiteral("--key=x"), QStringLiteral("decode"), QStringLiteral("f")} << 2;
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
    // A refused encode creates no target file.
    QVERIFY(!QFile::exists(target));
    QVERIFY2(m_err.contains(QStringLiteral("line 2, column 4")), qPrintable(m_err));
    QVERIFY(m_err.contains(QStringLiteral("✓")));

    // Bytes that are not valid UTF-8 are refused with a message naming UTF-8.
    const QString broken = write(QStringLiteral("broken.html"), QByteArray("a\xff\xfe"));
    QCOMPARE(run({QStringLiteral("encode"), broken, target}), 1);
    QVERIFY(m_err.contains(QStringLiteral("UTF-8")));
    QVERIFY(!QFile::exists(target));
}

void TestLibraryTool::encodeThenDecodeRoundTrips()
{
    // Mixes ASCII punctuation and Chinese; decoding the stored file with the library key must give
    // the text back exactly.
    const QString text = QStringLiteral("<!-- 彩虹：文字 -->\n<b>{|}~</b>\n");
    const QString source = write(QStringLiteral("good.html"), text.toUtf8());
    const QString target = m_dir.filePath(QStringLiteral("good"));
    QCOMPARE(run({QStringLiteral("encode"), source, target}), 0);
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(browser::decodeEffect(f.readAll(), browser::kLibraryKey), text);
    // decode writes the text to standard output unchanged.
    QCOMPARE(run({QStringLiteral("decode"), target}), 0);
    QCOMPARE(m_out, text);
}

void TestLibraryTool::checkReportsEachBadFile()
{
    const QString lib = m_dir.filePath(QStringLiteral("checked"));
    // All nine category folders exist, so check judges only the files inside them.
    for (const char* folder : {"a001", "b001", "b002", "b003", "b004", "b005", "b006", "b007", "c001"})
        QVERIFY(QDir().mkpath(lib + QLatin1Char('/') + QLatin1String(folder)));
    const browser::EncodeResult good = browser::encodeEffect(QStringLiteral("<i>好</i>"), browser::kLibraryKey);
    write(QStringLiteral("checked/a001/好"), good.stored);
    write(QStringLiteral("checked/b001/cut"), good.stored.left(4)); // ends inside 好
    // Bytes that were never encoded.
    write(QStringLiteral("checked/c001/junk"), QByteArray("\x81\x02"));
    QCOMPARE(run({QStringLiteral("check"), lib}), 1);
    // One good and two bad gives exit code 1; errors name only the bad files.
    QVERIFY(m_out.contains(QStringLiteral("1 good, 2 bad")));
    QVERIFY(m_err.contains(QStringLiteral("b001/cut")));
    QVERIFY(m_err.contains(QStringLiteral("c001/junk")));
    QVERIFY(!m_err.contains(QStringLiteral("a001")));
}

void TestLibraryTool::buildMirrorsSources()
{
    const QString sources = m_dir.filePath(QStringLiteral("src"));
    const QString data = m_dir.filePath(QStringLiteral("data"));
    const QString allowMissing = QStringLiteral("--allow-missing");
    write(QStringLiteral("src/b002/彩虹文字.html"), QByteArray("<b>rainbow</b>"));
    write(QStringLiteral("src/b002/旧.html"), QByteArray("<i>old</i>"));
    write(QStringLiteral("src/b002/notes.txt"), QByteArray("not an effect"));
    write(QStringLiteral("data/b002/mine"), QByteArray("the user's own file"));
    // Only b002 has sources, so build fails without --allow-missing and encodes nothing.
    QCOMPARE(run({QStringLiteral("build"), sources, data}), 1); // eight categories missing
    QVERIFY(!QFile::exists(data + QStringLiteral("/b002/彩虹文字")));
    QCOMPARE(run({QStringLiteral("build"), allowMissing, sources, data}), 0);
    // With --allow-missing every category folder is created; the .txt source is skipped.
    QVERIFY(QFileInfo(data + QStringLiteral("/c001")).isDir()); // every category exists
    QVERIFY(QFile::exists(data + QStringLiteral("/b002/彩虹文字")));
    QVERIFY(!QFile::exists(data + QStringLiteral("/b002/notes")));
    QCOMPARE(run({QStringLiteral("check"), data}), 0);
    QVERIFY2(m_out.contains(QStringLiteral("3 good")), qPrintable(m_out)); // the user's file reads as one

    // A second build with nothing changed writes nothing.
    QCOMPARE(run({QStringLiteral("build"), allowMissing, sources, data}), 0);
    // The second run reports nothing encoded and nothing removed.
    QVERIFY2(m_out.contains(QStringLiteral("0 effect(s) encoded, 0 removed")), qPrintable(m_out));

    // A source gone: its effect goes, the user's file stays.
    QVERIFY(QFile::remove(sources + QStringLiteral("/b002/旧.html")));
    QCOMPARE(run({QStringLiteral("build"), allowMissing, sources, data}), 0);
    QVERIFY(!QFile::exists(data + QStringLiteral("/b002/旧")));
    QVERIFY(QFile::exists(data + QStringLiteral("/b002/mine")));

    // A gone source whose effect the user edited: kept, and said so.
    write(QStringLiteral("data/b002/彩虹文字"), QByteArray("edited"));
    QVERIFY(QFile::remove(sources + QStringLiteral("/b002/彩虹文字.html")));
    // The edited file stays, and the run still exits with 1 and says why.
    QCOMPARE(run({QStringLiteral("build"), allowMissing, sources, data}), 1);
    QVERIFY2(m_err.contains(QStringLiteral("changed since")), qPrintable(m_err));
    QVERIFY(QFile::exists(data + QStringLiteral("/b002/彩虹文字")));

    // A source that encode refuses fails the build, and the error names the file.
    write(QStringLiteral("src/a001/坏.html"), QByteArray("\xf0\x9f\x98\x80"));
    QCOMPARE(run({QStringLiteral("build"), allowMissing, sources, data}), 1);
    QVERIFY(m_err.contains(QStringLiteral("坏.html")));
}

void TestLibraryTool::failedStandardOutputFails_data()
{
    QTest::addColumn<QStringList>("args");
    // Each row is a command that writes to standard output.
    QTest::newRow("help") << QStringList{QStringLiteral("--help")};
    QTest::newRow("decode") << QStringList{QStringLiteral("decode"), QStringLiteral("good")};
    QTest::newRow("encode") << QStringList{QStringLiteral("encode"), QStringLiteral("good.html")};
}

void TestLibraryTool::failedStandardOutputFails()
{
    QFETCH(QStringList, args);
    write(QStringLiteral("good.html"), QByteArray("<p>x</p>"));
    write(QStringLiteral("good"), browser::encodeEffect(u"<p>x</p>", browser::kLibraryKey).stored);
    // Bare "good" file names are turned into paths in the temporary folder.
    for (QString& arg : args) {
        if (arg.startsWith(QLatin1String("good")))
            arg = m_dir.filePath(arg);
    }
    RefusingDevice refusing;
    refusing.open(QIODevice::WriteOnly);
    QTextStream out(&refusing);
    QTextStream err(&m_err);
    // Output the device refuses must turn a run that would succeed into exit code 1, with the
    // device's error text.
    QCOMPARE(librarytool::run(args, out, err), 1);
    err.flush();
    QVERIFY2(m_err.contains(QStringLiteral("cannot write to standard output: No space left on device")),
             qPrintable(m_err));
}

QTEST_GUILESS_MAIN(TestLibraryTool)
#include "tst_librarytool.moc"
