// The program's own folder, found from its executable: a folder that no Qt path can
// name (not valid UTF-8, as unpacked from a GBK archive) must stop the program with
// a message that names it, never send it to look for its library at the root.

#include "shell/programfolder.h"
#include "testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestProgramFolder : public QObject
{
    Q_OBJECT
private slots:
    void folderOfExecutable_data();
    void folderOfExecutable();
    void runningProgramIsFoundInItsFolder();
    void programInAFolderNamedInGbkRefusesToStart();
};

void TestProgramFolder::folderOfExecutable_data()
{
    QTest::addColumn<QByteArray>("executable");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("problem");
    QTest::newRow("Chinese in UTF-8")
        << QByteArray("/opt/墨匣 1.0/moxia") << QStringLiteral("/opt/墨匣 1.0") << QString();
    // 特效 in GBK; 墨匣 in GBK would happen to be valid UTF-8 (two Latin and Greek letters).
    QTest::newRow("folder named in GBK")
        << QByteArray("/home/u/\xcc\xd8\xd0\xa7/moxia") << QString()
        << QStringLiteral("/home/u/\\xcc\\xd8\\xd0\\xa7\n（按 GBK 读作：/home/u/特效）");
    QTest::newRow("GBK among UTF-8") << QByteArray("/home/u/墨\xcc\xd8匣/moxia") << QString()
                                     << QStringLiteral("/home/u/\\xe5\\xa2\\xa8\\xcc\\xd8\\xe5");
    QTest::newRow("at the root") << QByteArray("/moxia") << QStringLiteral("/") << QString();
    QTest::newRow("not a full path")
        << QByteArray("moxia") << QString() << QStringLiteral("找不到");
    QTest::newRow("nothing") << QByteArray() << QString() << QStringLiteral("找不到");
}

void TestProgramFolder::folderOfExecutable()
{
    QFETCH(QByteArray, executable);
    QFETCH(QString, folder);
    QFETCH(QString, problem);
    QString told;
    QCOMPARE(shell::programFolderOf(executable, told), folder);
    if (problem.isEmpty())
        QVERIFY(told.isEmpty());
    else
        QVERIFY2(told.contains(problem), qPrintable(told));
}

void TestProgramFolder::runningProgramIsFoundInItsFolder()
{
    // This test program is a running program too; Qt finds its folder its own way.
    QString problem;
    const QString folder = shell::runningProgramFolder(problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(folder, QCoreApplication::applicationDirPath());
}

void TestProgramFolder::programInAFolderNamedInGbkRefusesToStart()
{
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    // 特效 in GBK, which no UTF-8 decoder accepts.
    const QByteArray folder = QFile::encodeName(scratch.path()) + "/\xcc\xd8\xd0\xa7";
    QString whyNot;
    if (!testfiles::makeFolderNamedInBytes(folder, whyNot))
        QSKIP(qPrintable(whyNot));
    QVERIFY(testfiles::makeFolderNamedInBytes(folder + "/data", whyNot));
    const QByteArray copy = folder + "/moxia";
    QVERIFY(testfiles::copyProgramNamedInBytes(QStringLiteral(MOXIA_PROGRAM_PATH), copy));
    const bool rootHadSample = QFile::exists(QStringLiteral("/sample.htm"));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), scratch.path() + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.path() + QStringLiteral("/config"));
    program.setProcessEnvironment(env);
    // QProcess takes the program as a QString, which cannot hold the folder's name;
    // the shell reaches it by a pattern and passes on the raw bytes.
    program.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("cd \"$1\"/*/ && exec ./moxia"),
                   QStringLiteral("sh"), scratch.path()});
    program.setReadChannel(QProcess::StandardError);
    QVERIFY(program.waitForStarted());
    // The message box then waits for the user; the words on standard error are enough.
    QByteArray said;
    while (!said.contains("UTF-8") && program.state() == QProcess::Running
           && program.waitForReadyRead(60000))
        said += program.readAllStandardError();
    said += program.readAllStandardError();
    if (program.state() == QProcess::Running) {
        program.kill();
        program.waitForFinished();
    } else {
        QVERIFY(program.exitCode() != 0);
    }
    // QTemporaryDir cannot name what lies inside a folder whose name is not UTF-8.
    testfiles::removeNamedInBytes(copy);
    testfiles::removeNamedInBytes(folder + "/data");
    testfiles::removeNamedInBytes(folder);
    const QString text = QString::fromUtf8(said);
    QVERIFY2(text.contains(QStringLiteral("\\xcc\\xd8\\xd0\\xa7")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("UTF-8")), qPrintable(text));
    if (!rootHadSample)
        QVERIFY(!QFile::exists(QStringLiteral("/sample.htm")));
}

QTEST_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
