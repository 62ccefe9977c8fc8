// moxia-lib run as a program, the way a hurried user or a broken disk meets it:
// wrong folders, links, devices, a full disk, a closed output. Every case checks
// the exit status and the message, and that no file the command was not meant to
// write has changed, moved or appeared.

#include "smallfilesystem.h"

#include "browser/effectcodec.h"
#include "browser/effectlisting.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <dirent.h>
#include <fcntl.h>
#include <linux/securebits.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The nine category folders library() fills with one source each; with the extra 彩虹.html in a001 a
// full build encodes ten effects, which is the count keyChangeReencodesEverything expects.
const QStringList kFolders = {QStringLiteral("a001"), QStringLiteral("b001"), QStringLiteral("b002"),
                              QStringLiteral("b003"), QStringLiteral("b004"), QStringLiteral("b005"),
                              QStringLiteral("b006"), QStringLiteral("b007"), QStringLiteral("c001")};

// What stands at each path below a folder: its kind and, for files and links, its content.
using Snapshot = QMap<QByteArray, QByteArray>;

// Walks root + relative depth first. Each key is the path below root with a leading '/', such as
// "/data/a001/彩虹", and each value is "link", "folder", "file" or "special" followed by what
// identifies it. Any byte, mode or target change therefore alters a value.
void takeSnapshot(const QByteArray& root, const QByteArray& relative, Snapshot& into)
{
    // A folder that cannot be opened, such as one left at mode 000, contributes only its own entry
    // made by the caller, and nothing below it.
    DIR* dir = ::opendir((root + relative).constData());
    if (!dir)
        return;
    // readdir gives entries in no set order; the QMap sorts them by key, so two snapshots compare
    // equal whatever order the disk lists them in.
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        // relative starts empty, so every key begins with '/'; differences() strips it before
        // matching mayChange.
        const QByteArray path = relative + '/' + name;
        const QByteArray full = root + path;
        struct stat info
        {
        };
        // An entry that vanished between readdir and lstat is left out rather than failing the
        // walk.
        if (::lstat(full.constData(), &info) != 0)
            continue;
        if (S_ISLNK(info.st_mode)) {
            // readlink writes no terminating NUL and returns -1 on failure. The length is clamped
            // to at least 0, so a failed read records just "link ".
            char target[4096];
            const ssize_t n = ::readlink(full.constData(), target, sizeof target);
            into.insert(path, "link " + QByteArray(target, int(qMax<ssize_t>(n, 0))));
        } else if (S_ISDIR(info.st_mode)) {
            // Only the permission bits are kept, in octal, so a chmod shows up as "changed" while
            // the type bits stay out of it.
            into.insert(path, "folder " + QByteArray::number(info.st_mode & 07777, 8));
            // lstat is used, so only real folders are entered. A link to a folder stays a "link"
            // entry, and what lies behind it is covered only if that place is itself walked, as
            // "elsewhere" is in the linked-category row.
            takeSnapshot(root, path, into);
        } else if (S_ISREG(info.st_mode)) {
            QFile file(QFile::decodeName(full));
            // The whole content is stored, so a single changed byte counts. A file that cannot be
            // opened is recorded as "file ?".
            into.insert(path, "file " + (file.open(QIODevice::ReadOnly) ? file.readAll() : "?"));
        } else {
            // FIFOs, devices and sockets keep their full st_mode, type bits included, so turning
            // one kind into another is seen.
            into.insert(path, "special " + QByteArray::number(info.st_mode, 8));
        }
    }
    ::closedir(dir);
}

// Starts from an empty relative path, so keys are relative to root.
Snapshot snapshotOf(const QString& root)
{
    Snapshot snapshot;
    takeSnapshot(QFile::encodeName(root), QByteArray(), snapshot);
    return snapshot;
}

// Every difference outside the paths a command may write, in words.
QStringList differences(const Snapshot& before, const Snapshot& after, const QStringList& mayChange)
{
    // Lists removals and content changes first, then additions, with keys shown with their leading
    // '/'.
    QStringList out;
    // Matching is exact. Listing a folder in mayChange does not cover the files inside it, so
    // every path a command may touch must be named.
    auto allowed = [&](const QByteArray& path) {
        return mayChange.contains(QString::fromUtf8(path.mid(1)));
    };
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (allowed(it.key()))
            continue;
        // A path missing after the run counts as removed, and one whose kind or content differs
        // counts as changed.
        if (!after.contains(it.key()))
            out << QStringLiteral("removed ") + QString::fromUtf8(it.key());
        else if (after.value(it.key()) != it.value())
            out << QStringLiteral("changed ") + QString::fromUtf8(it.key());
    }
    // A path that is new after the run counts as added unless mayChange names it.
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()) && !allowed(it.key()))
            out << QStringLiteral("added ") + QString::fromUtf8(it.key());
    }
    return out;
}

// The result of one run of the program under test.
struct Outcome
{
    // -1 when the process crashed or did not finish in time, so no expected exit status can match
    // either case.
    int code = -1;
    // True when the process ended by a signal; killedBuildLeavesNoEffectBehind expects this after
    // SIGXFSZ.
    bool crashed = false;
    QString out;
    QString err;
};

enum class Privileges { AsGiven, WithoutReadingEverything };

// Root reads every folder whatever its mode. Without the capabilities that allow
// it (and with "root gets them all on exec" switched off), a mode 000 folder
// stops root as it stops anyone.
void dropReadEverything()
{
    // A process that is not root has no such capabilities to begin with.
    if (::geteuid() != 0)
        return;
    ::prctl(PR_SET_SECUREBITS, SECBIT_NOROOT | SECBIT_NOROOT_LOCKED, 0, 0, 0);
}

} // namespace

Q_DECLARE_METATYPE(Privileges)

class TestMoxiaLib : public QObject
{
    Q_OBJECT
private slots:
    // Each test function and each data row gets a fresh, empty temporary folder.
    void init();
    // Restores the modes of locked folders before deleting the temporary folder, because a mode
    // 000 folder cannot be listed or emptied during removal.
    void cleanup();

    void commandLine_data();
    void commandLine();
    void unreadableFolders_data();
    void unreadableFolders();
    void fullFileSystem_data();
    void fullFileSystem();
    void standardOutput_data();
    void standardOutput();
    void deviceOutputsAreWrittenInto();
    void keyChangeReencodesEverything();
    void killedBuildLeavesNoEffectBehind();

private:
    // Every relative path in this test resolves inside the temporary folder, which is also the
    // working folder of run().
    QString path(const QString& relative) const { return m_dir->filePath(relative); }
    // QVERIFY inside this void helper returns only from the helper, so callers that go on
    // afterwards must check QTest::currentTestFailed().
    void file(const QString& relative, const QByteArray& bytes);
    // The target is stored exactly as given. A relative target resolves against the link's own
    // folder, so "../elsewhere" at data/c001 points to the top-level "elsewhere".
    void link(const QString& relative, const QByteArray& target);
    // Sources for every category in src/, built into data/ with the library's key.
    void library();
    Outcome run(const QStringList& args, const std::function<void()>& inChild = {},
                const QString& outputTo = {});

    // Held by pointer so that cleanup() can delete it at a chosen moment, after folder modes have
    // been restored.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Encoded paths that unreadableFolders set to mode 000; cleanup() gives each one mode 0755
    // back.
    QList<QByteArray> m_lockedFolders;
};

void TestMoxiaLib::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestMoxiaLib::cleanup()
{
    for (const QByteArray& folder : std::as_const(m_lockedFolders))
        ::chmod(folder.constData(), 0755);
    m_lockedFolders.clear();
    m_dir.reset();
}

void TestMoxiaLib::file(const QString& relative, const QByteArray& bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path(relative)).path()));
    QFile f(path(relative));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

void TestMoxiaLib::link(const QString& relative, const QByteArray& target)
{
    QCOMPARE(::symlink(target.constData(), QFile::encodeName(path(relative)).constData()), 0);
}

void TestMoxiaLib::library()
{
    // Each folder gets "<folder> 效果.html". The built effect drops the extension, giving names such
    // as "data/a001/a001 效果".
    for (const QString& folder : kFolders)
        file(QStringLiteral("src/%1/%1 效果.html").arg(folder),
             QStringLiteral("<p>%1 的特效</p>\n").arg(folder).toUtf8());
    file(QStringLiteral("src/a001/彩虹.html"), QByteArray("<b>rainbow</b>\n"));
    // A failed build here fails the test, but control only returns from library(); commandLine
    // checks for that straight after.
    const Outcome built = run({QStringLiteral("build"), QStringLiteral("src"), QStringLiteral("data")});
    QVERIFY2(built.code == 0, qPrintable(built.err));
}

Outcome TestMoxiaLib::run(const QStringList& args, const std::function<void()>& inChild,
                          const QString& outputTo)
{
    QProcess process;
    // Relative arguments such as "src" and "data" resolve against the temporary folder.
    process.setWorkingDirectory(m_dir->path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The system's reasons in their English words, whatever the machine's locale.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(env);
    // When a file is given, standard output goes there and readAllStandardOutput() then returns
    // nothing; otherwise it is captured.
    if (!outputTo.isEmpty())
        process.setStandardOutputFile(outputTo);
    // The modifier runs in the child after fork and before exec, so closing descriptors, setting
    // rlimits or securebits there affects only the program under test.
    if (inChild)
        process.setChildProcessModifier(inChild);
    process.start(QStringLiteral(MOXIA_LIB_PATH), args);
    Outcome outcome;
    // Two minutes. On a timeout the process is killed and reaped, and the outcome keeps code -1
    // with "did not finish" as its error text.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        outcome.err = QStringLiteral("did not finish");
        return outcome;
    }
    outcome.crashed = process.exitStatus() == QProcess::CrashExit;
    // A crash reports -1 rather than whatever exitCode() holds.
    outcome.code = outcome.crashed ? -1 : process.exitCode();
    outcome.out = QString::fromUtf8(process.readAllStandardOutput());
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

// Each row: how to spoil the fixture (src/ and data/ built from it are always there),
// the command line, the exit status, words the messages must hold, and the paths
// the command may write. Every other file must come out byte for byte as it was.
void TestMoxiaLib::commandLine_data()
{
    QTest::addColumn<QString>("spoil");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("mayChange");

    // The build's own record in DATA. Rows name it in mayChange wherever a build may rewrite it,
    // even on some failing rows.
    const QString record = QStringLiteral("data/.moxia-lib-build");
    const QString a001 = QStringLiteral("data/a001/a001 效果");
    // mayChange defaults to empty, which means the command may change nothing at all.
    auto row = [](const char* name, const char* spoil, const QStringList& args, int code,
                  const QString& message, const QStringList& mayChange = {}) {
        QTest::newRow(name) << QString::fromUtf8(spoil) << args << code << message << mayChange;
    };
    const QString build = QStringLiteral("build");
    const QString encode = QStringLiteral("encode");
    const QString src = QStringLiteral("src");
    const QString data = QStringLiteral("data");
    const QString source = QStringLiteral("src/a001/彩虹.html");

    row("same folder twice", "", {build, src, src}, 1, QStringLiteral("same folder"));
    // The second folder differs in spelling only; both names lead to the same folder, which the
    // command must detect.
    row("same folder through a link", "link src", {build, src, QStringLiteral("srclink")}, 1,
        QStringLiteral("same folder"));
    row("DATA inside SOURCES", "", {build, src, QStringLiteral("src/data")}, 1,
        QStringLiteral("DATA lies inside SOURCES"));
    row("SOURCES inside DATA", "sources in data", {build, QStringLiteral("data/src"), data}, 1,
        QStringLiteral("SOURCES lies inside DATA"));
    // The spoil edits the a001 source and adds a note to data/a001. Only that effect and the
    // record may change, so the note must come out byte for byte.
    row("a user's file in DATA stays", "user file", {build, src, data}, 0,
        QStringLiteral("1 effect(s) encoded"), {a001, record});
    // The new source 新.html would be built as data/b001/新, where the user already keeps a file of
    // that name; the build must refuse and keep that file.
    row("a user's file where an effect goes", "user file in the way", {build, src, data}, 1,
        QStringLiteral("not written by moxia-lib build"), {record});
    row("an effect the user changed", "effect changed", {build, src, data}, 1,
        QStringLiteral("left as it is"), {record});
    // mayChange is empty, so the effect moved to "elsewhere" must survive even though its source
    // is gone.
    row("a linked category folder in DATA", "linked category", {build, src, data}, 1,
        QStringLiteral("a symbolic link"));
    row("SOURCES missing", "", {build, QStringLiteral("nothere"), data}, 1,
        QStringLiteral("No such file or directory"));
    row("SOURCES a dangling link", "dangling", {build, QStringLiteral("dangling"), data}, 1,
        QStringLiteral("No such file or directory"));
    row("SOURCES a file", "", {build, source, data}, 1, QStringLiteral("not a folder"));
    // The expected message is only the option's name, so the command has to point at
    // --allow-missing when SOURCES holds no category.
    row("SOURCES empty", "empty", {build, QStringLiteral("empty"), data}, 1,
        QStringLiteral("--allow-missing"));
    // Building from data into src succeeds, removes nothing and, since mayChange is empty, writes
    // nothing either, not even a record.
    row("SOURCES and DATA swapped", "", {build, data, src}, 0, QStringLiteral("0 removed"));
    row("a source category missing", "b007 gone", {build, src, data}, 1,
        QStringLiteral("src/b007: No such file or directory"));
    // With --allow-missing the gone category's effect is removed, which gives "1 removed".
    row("a missing category allowed", "b007 gone",
        {build, QStringLiteral("--allow-missing"), src, data}, 0, QStringLiteral("1 removed"),
        {QStringLiteral("data/b007/b007 效果"), record});
    // The row allows no change, so the build reports the temporary file but leaves it and every
    // effect in place.
    row("a killed build's temporary file", "left-over", {build, src, data}, 0,
        QStringLiteral("interrupted write"));
    row("a record that names a file outside", "record escapes", {build, src, data}, 1,
        QStringLiteral("not a record written by moxia-lib build"));
    row("encode onto itself", "", {encode, source, source}, 1, QStringLiteral("same file"));
    row("encode onto a link to itself", "link src",
        {encode, source, QStringLiteral("srclink/a001/彩虹.html")}, 1, QStringLiteral("same file"));
    row("preview onto itself", "", {QStringLiteral("preview"), a001, a001}, 1,
        QStringLiteral("same file"));
    row("encode into a folder", "", {encode, source, data}, 1, QStringLiteral("Is a directory"));
    row("encode into a missing folder", "", {encode, source, QStringLiteral("nothere/x")}, 1,
        QStringLiteral("No such file or directory"));
    row("decode a folder", "", {QStringLiteral("decode"), data}, 1, QStringLiteral("Is a directory"));
    // "--" ends the options, so "-h" is read as the input file. The empty message matches any
    // output, and the written "out" is decoded afterwards.
    row("a file named -h after --", "odd names", {encode, QStringLiteral("--"), QStringLiteral("-h"), QStringLiteral("out")},
        0, QString(), {QStringLiteral("out")});
    row("-h asks for help", "odd names", {encode, QStringLiteral("-h")}, 0,
        QStringLiteral("Usage: moxia-lib encode"));
    // Exit 2 marks a usage error, kept apart from the status 1 of failing file operations.
    row("an option Qt would take", "odd names",
        {encode, QStringLiteral("-qmljsdebugger=port:1234"), QStringLiteral("out")}, 2,
        QStringLiteral("unknown option '-qmljsdebugger=port:1234'"));
    row("a file named as Qt's option after --", "odd names",
        {encode, QStringLiteral("--"), QStringLiteral("-qmljsdebugger=port:1234"), QStringLiteral("out")},
        0, QString(), {QStringLiteral("out")});
    row("a file named -platform after --", "odd names",
        {encode, QStringLiteral("--"), QStringLiteral("-platform"), QStringLiteral("out")}, 0,
        QString(), {QStringLiteral("out")});
}

void TestMoxiaLib::commandLine()
{
    QFETCH(QString, spoil);
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(QStringList, mayChange);
    // Every row starts from a built library: src/ with ten sources and data/ built from them.
    library();
    // Stops the row here if library() failed, since QVERIFY inside it returned only from
    // library().
    if (QTest::currentTestFailed())
        return;

    if (spoil == QLatin1String("link src")) {
        link(QStringLiteral("srclink"), "src");
    } else if (spoil == QLatin1String("sources in data")) {
        QVERIFY(QDir().mkpath(path(QStringLiteral("data/src"))));
    } else if (spoil == QLatin1String("user file")) {
        file(QStringLiteral("data/a001/自己的笔记.txt"), "mine, not an effect");
        file(QStringLiteral("src/a001/a001 效果.html"), "<p>changed</p>\n");
    } else if (spoil == QLatin1String("user file in the way")) {
        file(QStringLiteral("src/b001/新.html"), "<p>new</p>\n");
        file(QStringLiteral("data/b001/新"), "the user's own file of the same name");
    } else if (spoil == QLatin1String("effect changed")) {
        file(QStringLiteral("data/a001/彩虹"), "edited by hand");
    } else if (spoil == QLatin1String("linked category")) {
        // The category's effects behind a link; its source is gone, so a build that
        // followed the link would delete what lies behind it.
        QVERIFY(QDir().rename(path(QStringLiteral("data/c001")), path(QStringLiteral("elsewhere"))));
        link(QStringLiteral("data/c001"), "../elsewhere");
        QVERIFY(QFile::remove(path(QStringLiteral("src/c001/c001 效果.html"))));
    } else if (spoil == QLatin1String("dangling")) {
        link(QStringLiteral("dangling"), "nowhere/at/all");
    } else if (spoil == QLatin1String("empty")) {
        QVERIFY(QDir().mkpath(path(QStringLiteral("empty"))));
    } else if (spoil == QLatin1String("b007 gone")) {
        QVERIFY(QDir(path(QStringLiteral("src/b007"))).removeRecursively());
    } else if (spoil == QLatin1String("left-over")) {
        file(QStringLiteral("data/a001/.彩虹.moxia-tmp-x1y2z3"), "half a");
    } else if (spoil == QLatin1String("record escapes")) {
        // Its source is gone; a build that trusted the record would remove the file.
        file(QStringLiteral("outside"), "not the library's");
        // The hash matches the content of "outside", so apart from its path the record's entry
        // looks right.
        const QByteArray hash = QCryptographicHash::hash("not the library's", QCryptographicHash::Sha256).toHex();
        // key 2 is the key check reports as its own when run without --key.
        file(QStringLiteral("data/.moxia-lib-build"),
             "{\"key\": 2, \"files\": {\"a001/../../outside\": [\"" + hash + "\"]}}");
    } else if (spoil == QLatin1String("odd names")) {
        for (const char* name : {"-h", "-qmljsdebugger=port:1234", "-platform"})
            file(QString::fromLatin1(name), "<i>odd</i>\n");
    } else {
        // An unknown spoil name fails the row instead of letting it run unspoilt.
        QVERIFY2(spoil.isEmpty(), qPrintable(spoil));
    }

    // The snapshot is taken after spoiling, so only what the command itself does is compared.
    const Snapshot before = snapshotOf(m_dir->path());
    const Outcome outcome = run(args);
    const Snapshot after = snapshotOf(m_dir->path());
    QVERIFY2(outcome.code == code, qPrintable(QStringLiteral("exit %1: %2").arg(outcome.code).arg(outcome.err)));
    // The message may appear on either stream. An empty message always matches.
    QVERIFY2((outcome.err + outcome.out).contains(message), qPrintable(outcome.err + outcome.out));
    const QStringList changed = differences(before, after, mayChange);
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char('\n'))));
    // Rows that may write "out" must also leave in it the odd file's content, encoded with the
    // library's key.
    if (code == 0 && mayChange.contains(QStringLiteral("out"))) {
        QFile out(path(QStringLiteral("out")));
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(browser::decodeEffect(out.readAll(), browser::kLibraryKey), QStringLiteral("<i>odd</i>\n"));
    }
}

void TestMoxiaLib::unreadableFolders_data()
{
    QTest::addColumn<QString>("locked");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // The messages name the folder, the failed step and the system's reason, so the program must
    // report its reading failure, not a later symptom.
    QTest::newRow("a source category") << QStringLiteral("src/b003")
                                       << QStringList{QStringLiteral("build"), QStringLiteral("src"), QStringLiteral("data")}
                                       << QStringLiteral("src/b003: cannot read the folder: Permission denied");
    QTest::newRow("a data category") << QStringLiteral("data/b003")
                                     << QStringList{QStringLiteral("build"), QStringLiteral("src"), QStringLiteral("data")}
                                     << QStringLiteral("data/b003: cannot read the folder: Permission denied");
    QTest::newRow("SOURCES itself") << QStringLiteral("src")
                                    << QStringList{QStringLiteral("build"), QStringLiteral("src"), QStringLiteral("data")}
                                    << QStringLiteral("Permission denied");
    QTest::newRow("a checked category") << QStringLiteral("data/b003")
                                        << QStringList{QStringLiteral("check"), QStringLiteral("data")}
                                        << QStringLiteral("BAD  data/b003: cannot read the category folder: Permission denied");
}

void TestMoxiaLib::unreadableFolders()
{
    QFETCH(QString, locked);
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // Sources and data start out matching, so only the locked folder and the removed source below
    // differ.
    library();
    // A source removed: a build that took the unreadable folder as empty would delete.
    QVERIFY(QFile::remove(path(QStringLiteral("src/a001/彩虹.html"))));
    const QByteArray folder = QFile::encodeName(path(locked));
    // chmod happens before the folder is recorded for cleanup(); if chmod fails, QCOMPARE stops
    // the row and nothing needs restoring.
    QCOMPARE(::chmod(folder.constData(), 0), 0);
    m_lockedFolders.append(folder);

    // Whether the folder now stops the command at all (root without its capabilities).
    QProcess probe;
    // The probe runs under the same modifier as the real command, so its answer holds for that
    // command too.
    probe.setChildProcessModifier(dropReadEverything);
    probe.start(QStringLiteral("/usr/bin/test"), {QStringLiteral("-r"), path(locked)});
    QVERIFY(probe.waitForFinished());
    // test -r exiting 0 means the folder is still readable, so the row could not show anything.
    if (probe.exitCode() == 0)
        QSKIP("this process may read any folder and cannot give that right up; mode 000 stops nothing");

    const Snapshot before = snapshotOf(m_dir->path());
    // Exit 1 with the message is required, and with an empty mayChange nothing may change, not
    // even the build record.
    const Outcome outcome = run(args, dropReadEverything);
    QVERIFY2(outcome.code == 1, qPrintable(QStringLiteral("exit %1: %2").arg(outcome.code).arg(outcome.err)));
    QVERIFY2(outcome.err.contains(message), qPrintable(outcome.err));
    const QStringList changed = differences(before, snapshotOf(m_dir->path()), {});
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char('\n'))));
}

void TestMoxiaLib::fullFileSystem_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("named");
    // named is the path the error must name before ": No space left on device".
    QTest::newRow("encode") << QStringList{QStringLiteral("encode"), QStringLiteral("src/a001/彩虹.html"), QStringLiteral("full/out")}
                            << QStringLiteral("full/out");
    QTest::newRow("preview") << QStringList{QStringLiteral("preview"), QStringLiteral("data/a001/彩虹"), QStringLiteral("full/out")}
                             << QStringLiteral("full/out");
    QTest::newRow("build") << QStringList{QStringLiteral("build"), QStringLiteral("src"), QStringLiteral("full/data")}
                           << QStringLiteral("full/data/.moxia-lib-build");
}

void TestMoxiaLib::fullFileSystem()
{
    QFETCH(QStringList, args);
    QFETCH(QString, named);
    library();
    QVERIFY(QDir().mkpath(path(QStringLiteral("full"))));
    // A 256 KiB file system mounted on "full"; the row is skipped where it cannot be mounted.
    smallfs::SmallFileSystem full(path(QStringLiteral("full")), 256 * 1024);
    if (!full.isMounted())
        QSKIP(qPrintable(QStringLiteral("no full file system to write on: ") + full.whyNot()));

    // What is there before the disk fills up: an old output, a built library.
    file(QStringLiteral("full/out"), "the previous output, kept whole");
    // The library is built onto the small file system while there is still room, so the build row
    // has an existing DATA and record to update.
    const Outcome built = run({QStringLiteral("build"), QStringLiteral("src"), QStringLiteral("full/data")});
    QVERIFY2(built.code == 0, qPrintable(built.err));
    // A changed source gives the build something new to write once the disk is full.
    file(QStringLiteral("src/a001/彩虹.html"), "<b>a new rainbow</b>\n");
    QVERIFY(full.fill());

    const Snapshot before = snapshotOf(m_dir->path());
    const Outcome outcome = run(args);
    QVERIFY2(outcome.code == 1, qPrintable(QStringLiteral("exit %1: %2").arg(outcome.code).arg(outcome.err)));
    QVERIFY2(outcome.err.contains(named + QStringLiteral(": No space left on device")), qPrintable(outcome.err));
    // No change anywhere, so "full/out" and the built effects must be kept whole rather than cut
    // short by the failed write.
    const QStringList changed = differences(before, snapshotOf(m_dir->path()), {});
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char('\n'))));
}

void TestMoxiaLib::standardOutput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("output"); // a file to send standard output to, or "closed"
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const QStringList decode{QStringLiteral("decode"), QStringLiteral("data/a001/彩虹")};
    const QStringList encode{QStringLiteral("encode"), QStringLiteral("src/a001/彩虹.html")};
    const QStringList check{QStringLiteral("check"), QStringLiteral("data")};
    const QString full = QStringLiteral("No space left on device");
    const QString closed = QStringLiteral("Bad file descriptor");
    // /dev/full accepts every open and fails every write with ENOSPC.
    QTest::newRow("decode, full") << decode << QStringLiteral("/dev/full") << 1 << full;
    QTest::newRow("decode, closed") << decode << QStringLiteral("closed") << 1 << closed;
    QTest::newRow("encode to stdout, full") << encode << QStringLiteral("/dev/full") << 1 << full;
    QTest::newRow("encode to stdout, closed") << encode << QStringLiteral("closed") << 1 << closed;
    QTest::newRow("check, full") << check << QStringLiteral("/dev/full") << 1 << full;
    QTest::newRow("check, closed") << check << QStringLiteral("closed") << 1 << closed;
    QTest::newRow("help, full") << QStringList{QStringLiteral("--help")} << QStringLiteral("/dev/full") << 1 << full;
    // The output file must not take the closed standard output's place.
    QTest::newRow("encode to a file, closed") << (encode + QStringList{QStringLiteral("out")})
                                              << QStringLiteral("closed") << 0 << QString();
}

void TestMoxiaLib::standardOutput()
{
    QFETCH(QStringList, args);
    QFETCH(QString, output);
    QFETCH(int, code);
    QFETCH(QString, message);
    library();
    const bool close = output == QLatin1String("closed");
    // The close happens in the child before exec, so the program starts with no standard output at
    // all.
    const Outcome outcome = close ? run(args, [] { ::close(STDOUT_FILENO); }) : run(args, {}, output);
    QVERIFY2(outcome.code == code, qPrintable(QStringLiteral("exit %1: %2").arg(outcome.code).arg(outcome.err)));
    // With no expected message, standard error must not mention standard output at all.
    if (message.isEmpty())
        QVERIFY2(!outcome.err.contains(QStringLiteral("standard output")), qPrintable(outcome.err));
    else
        QVERIFY2(outcome.err.contains(QStringLiteral("standard output: ") + message), qPrintable(outcome.err));
    // Only the "encode to a file" row has three arguments; its file must hold the rainbow,
    // encoded.
    if (args.size() == 3) {
        QFile out(path(args[2]));
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(browser::decodeEffect(out.readAll(), browser::kLibraryKey), QStringLiteral("<b>rainbow</b>\n"));
    }
}

void TestMoxiaLib::deviceOutputsAreWrittenInto()
{
    library();
    const QStringList encode{QStringLiteral("encode"), QStringLiteral("src/a001/彩虹.html")};
    struct stat info
    {
    };

    // Writing into /dev/null must succeed and leave it a character device rather than replaced by
    // a regular file.
    Outcome outcome = run(encode + QStringList{QStringLiteral("/dev/null")});
    QVERIFY2(outcome.code == 0, qPrintable(outcome.err));
    QVERIFY(::stat("/dev/null", &info) == 0 && S_ISCHR(info.st_mode));

    // The write error must name the device and the system's reason.
    outcome = run(encode + QStringList{QStringLiteral("/dev/full")});
    QCOMPARE(outcome.code, 1);
    QVERIFY2(outcome.err.contains(QStringLiteral("/dev/full: No space left on device")), qPrintable(outcome.err));
    QVERIFY(::stat("/dev/full", &info) == 0 && S_ISCHR(info.st_mode));

    // A FIFO gets the bytes and stays a FIFO. The reader is open before the write,
    // so neither side waits for the other.
    const QByteArray fifo = QFile::encodeName(path(QStringLiteral("pipe")));
    QCOMPARE(::mkfifo(fifo.constData(), 0644), 0);
    // O_NONBLOCK lets the read end open with no writer present; once it is open, the program's own
    // open for writing does not block.
    const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    // The run finishes before anything reads; the encoded effect is small enough to wait in the
    // pipe's buffer.
    outcome = run(encode + QStringList{QStringLiteral("pipe")});
    QByteArray received(4096, '\0');
    // A single read of up to 4096 bytes takes whatever the program wrote.
    const ssize_t n = ::read(reader, received.data(), size_t(received.size()));
    ::close(reader);
    QVERIFY2(outcome.code == 0, qPrintable(outcome.err));
    QVERIFY(n > 0);
    received.truncate(n);
    QCOMPARE(browser::decodeEffect(received, browser::kLibraryKey), QStringLiteral("<b>rainbow</b>\n"));
    // lstat is used, so a FIFO replaced by a link or a file would fail here.
    QVERIFY(::lstat(fifo.constData(), &info) == 0 && S_ISFIFO(info.st_mode));
}

void TestMoxiaLib::keyChangeReencodesEverything()
{
    library();
    const QStringList build{QStringLiteral("build"), QStringLiteral("src"), QStringLiteral("data")};
    // "--key 5" goes before the command name; the later check also accepts the "--key=5" spelling.
    Outcome outcome = run(QStringList{QStringLiteral("--key"), QStringLiteral("5")} + build);
    QVERIFY2(outcome.code == 0, qPrintable(outcome.err));
    // Nine category effects plus 彩虹 make ten.
    QVERIFY2(outcome.out.contains(QStringLiteral("10 effect(s) encoded")), qPrintable(outcome.out));
    for (const QString& folder : kFolders) {
        QFile effect(path(QStringLiteral("data/%1/%1 效果").arg(folder)));
        QVERIFY(effect.open(QIODevice::ReadOnly));
        QCOMPARE(browser::decodeEffect(effect.readAll(), 5), QStringLiteral("<p>%1 的特效</p>\n").arg(folder));
    }

    // The library tells which key it was built with.
    outcome = run({QStringLiteral("check"), QStringLiteral("data")});
    // Checking with the default key fails and names both keys.
    QCOMPARE(outcome.code, 1);
    QVERIFY2(outcome.err.contains(QStringLiteral("built with key 5, checked with key 2")), qPrintable(outcome.err));
    outcome = run({QStringLiteral("--key=5"), QStringLiteral("check"), QStringLiteral("data")});
    QVERIFY2(outcome.code == 0, qPrintable(outcome.err));

    // And back: nothing is left with the other key.
    outcome = run(build);
    QVERIFY2(outcome.out.contains(QStringLiteral("10 effect(s) encoded")), qPrintable(outcome.out));
    QCOMPARE(run({QStringLiteral("check"), QStringLiteral("data")}).code, 0);
}

void TestMoxiaLib::killedBuildLeavesNoEffectBehind()
{
    library();
    // A source large enough that its write is cut off by the file size limit, which
    // kills the writer mid-file (SIGXFSZ) as a crash or a kill would.
    const QByteArray big = QByteArray("<p>") + QByteArray(64 * 1024, 'x') + QByteArray("</p>\n");
    file(QStringLiteral("src/a001/彩虹.html"), big);
    // The effect from the first build, kept to prove that the killed build left it untouched.
    const QByteArray oldEffect = [&] {
        QFile f(path(QStringLiteral("data/a001/彩虹")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const Outcome killed = run({QStringLiteral("build"), QStringLiteral("src"), QStringLiteral("data")}, [] {
        // No core file, so the kill leaves nothing new in the temporary folder.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        // Writing past 16 KiB raises SIGXFSZ, whose default action ends the process; run() then
        // reports it as crashed.
        const rlimit small{16 * 1024, 16 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &small);
    });
    QVERIFY2(killed.crashed, qPrintable(killed.err));

    // Half a file lies in the category folder, but the program does not list it.
    const QStringList all = QDir(path(QStringLiteral("data/a001"))).entryList(QDir::Files | QDir::Hidden);
    // The two effects plus the half-written temporary file, which is found only because
    // QDir::Hidden includes dot files.
    QVERIFY2(all.size() == 3, qPrintable(all.join(QLatin1Char(','))));
    // The program's listing leaves the temporary file out, so the browser shows exactly the two
    // whole effects.
    QStringList listed = browser::listEffectFiles(path(QStringLiteral("data/a001")));
    listed.sort();
    QCOMPARE(listed, (QStringList{QStringLiteral("a001 效果"), QStringLiteral("彩虹")}));
    QFile old(path(QStringLiteral("data/a001/彩虹")));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), oldEffect);

    // The next build knows the effect as its own and finishes the job.
    const Outcome again = run({QStringLiteral("build"), QStringLiteral("src"), QStringLiteral("data")});
    QVERIFY2(again.code == 0, qPrintable(again.err));
    QVERIFY2(again.err.contains(QStringLiteral("interrupted write")), qPrintable(again.err));
    // Reopened so that readAll() starts from the beginning of the file as it is now.
    old.close();
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(browser::decodeEffect(old.readAll(), browser::kLibraryKey), QString::fromLatin1(big));
}

int main(int argc, char* argv[])
{
    smallfs::enterPrivateMounts();
    QCoreApplication app(argc, argv);
    TestMoxiaLib test;
    // Lets QFINDTESTDATA look up files relative to this source file, as QTEST_MAIN would have
    // arranged.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_moxialib.moc"
