#include "librarytool.h"

#include "browser/categories.h"
#include "browser/codepage936.h"
#include "browser/effectcodec.h"
#include "browser/effectlisting.h"
#include "browser/previewpage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

namespace librarytool {

namespace {

const char* const kUsage = R"(Usage: moxia-lib [--key N] COMMAND ...

Works with the effect files of the moxia library: code page 936 text whose every
character is shifted by a key (default %1).

Commands:
  encode SOURCE [OUTPUT]   turn a plain UTF-8 text into an effect file (stdout if no OUTPUT)
  decode EFFECT            print an effect file as UTF-8
  check DIR                check every effect file under a library folder decodes and
                           encodes back to the same bytes; report each bad one
  preview EFFECT OUTPUT    write the preview page the program writes for an effect
  build SOURCES DATA       encode every SOURCES/<folder>/<name>.html into DATA/<folder>/<name>
                           (only what changed), creating all nine category folders and
                           removing effects whose source is gone
  COMMAND --help           help for one command

Exit status: 0 success, 1 a bad input, 2 wrong usage.
)";

struct Io
{
    QTextStream& out;
    QTextStream& err;
    int key = browser::kLibraryKey;
};

bool readFile(const QString& path, QByteArray& bytes, Io& io)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        io.err << "moxia-lib: cannot read " << path << ": " << file.errorString() << Qt::endl;
        return false;
    }
    bytes = file.readAll();
    return true;
}

bool writeFile(const QString& path, const QByteArray& bytes, Io& io)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        io.err << "moxia-lib: cannot write " << path << ": " << file.errorString() << Qt::endl;
        return false;
    }
    return true;
}

// Strict UTF-8: a source with a broken byte is refused, not guessed at.
bool decodeUtf8(const QByteArray& bytes, QString& text, const QString& path, Io& io)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decoder.decode(bytes);
    if (decoder.hasError()) {
        io.err << "moxia-lib: " << path << ": not valid UTF-8" << Qt::endl;
        return false;
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return true;
}

bool encodeSource(const QString& path, QByteArray& stored, Io& io)
{
    QByteArray bytes;
    QString text;
    if (!readFile(path, bytes, io) || !decodeUtf8(bytes, text, path, io))
        return false;
    const browser::EncodeResult result = browser::encodeEffect(text, io.key);
    if (result.error) {
        io.err << "moxia-lib: " << path << ": " << result.error->message() << Qt::endl;
        return false;
    }
    stored = result.stored;
    return true;
}

int encode(const QStringList& args, Io& io)
{
    if (args.size() < 1 || args.size() > 2)
        return Usage;
    QByteArray stored;
    if (!encodeSource(args[0], stored, io))
        return BadInput;
    if (args.size() == 2)
        return writeFile(args[1], stored, io) ? Success : BadInput;
    QFile stdoutFile;
    stdoutFile.open(stdout, QIODevice::WriteOnly);
    io.out.flush();
    stdoutFile.write(stored);
    return Success;
}

int decode(const QStringList& args, Io& io)
{
    if (args.size() != 1)
        return Usage;
    QByteArray stored;
    if (!readFile(args[0], stored, io))
        return BadInput;
    io.out << browser::decodeEffect(stored, io.key);
    return Success;
}

// An effect file is good when it decodes without a stand-in character and encodes
// back to exactly its own bytes.
QString problemWith(const QByteArray& stored, int key)
{
    const browser::DecodedBytes plain = browser::decodeStored(stored, key);
    if (plain.truncated)
        return QStringLiteral("ends inside a two-byte character");
    const QString text = browser::fromCodePage936(plain.plain);
    if (text.contains(QChar::ReplacementCharacter))
        return QStringLiteral("holds bytes that make no code page 936 character");
    const browser::EncodeResult back = browser::encodeEffect(text, key);
    if (back.error)
        return back.error->message();
    if (back.stored != stored)
        return QStringLiteral("does not encode back to the same bytes");
    return {};
}

int check(const QStringList& args, Io& io)
{
    if (args.size() != 1)
        return Usage;
    const QString root = args[0];
    if (!QFileInfo(root).isDir()) {
        io.err << "moxia-lib: " << root << ": not a folder" << Qt::endl;
        return BadInput;
    }
    int good = 0;
    int bad = 0;
    for (const browser::Category& category : browser::categories()) {
        const QString folder = root + QLatin1Char('/') + category.folderName();
        if (!QFileInfo(folder).isDir()) {
            io.err << "BAD  " << folder << ": category folder missing" << Qt::endl;
            ++bad;
            continue;
        }
        for (const QString& name : browser::listEffectFiles(folder)) {
            QByteArray stored;
            const QString path = folder + QLatin1Char('/') + name;
            QString problem;
            if (!readFile(path, stored, io))
                problem = QStringLiteral("unreadable");
            else
                problem = problemWith(stored, io.key);
            if (problem.isEmpty()) {
                ++good;
            } else {
                ++bad;
                io.err << "BAD  " << path << ": " << problem << Qt::endl;
            }
        }
    }
    io.out << good << " good, " << bad << " bad" << Qt::endl;
    return bad == 0 ? Success : BadInput;
}

int preview(const QStringList& args, Io& io)
{
    if (args.size() != 2)
        return Usage;
    QByteArray stored;
    if (!readFile(args[0], stored, io))
        return BadInput;
    const QByteArray page
        = browser::previewPage(browser::previewHeader(), browser::decodeEffect(stored, io.key));
    return writeFile(args[1], page, io) ? Success : BadInput;
}

int build(const QStringList& args, Io& io)
{
    if (args.size() != 2)
        return Usage;
    const QString sources = args[0];
    const QString data = args[1];
    if (!QFileInfo(sources).isDir()) {
        io.err << "moxia-lib: " << sources << ": not a folder" << Qt::endl;
        return BadInput;
    }
    int written = 0;
    int failed = 0;
    for (const browser::Category& category : browser::categories()) {
        const QString sub = category.folderName();
        const QString inFolder = sources + QLatin1Char('/') + sub;
        const QString outFolder = data + QLatin1Char('/') + sub;
        if (!QDir().mkpath(outFolder)) {
            io.err << "moxia-lib: cannot create " << outFolder << Qt::endl;
            return BadInput;
        }
        QSet<QString> expected;
        const QStringList names = QDir(inFolder).entryList({QStringLiteral("*.html")}, QDir::Files);
        for (const QString& source : names) {
            const QString name = source.chopped(5);
            expected.insert(name);
            const QFileInfo in(inFolder + QLatin1Char('/') + source);
            const QFileInfo out(outFolder + QLatin1Char('/') + name);
            if (out.exists() && out.lastModified() >= in.lastModified())
                continue;
            QByteArray stored;
            if (!encodeSource(in.filePath(), stored, io) || !writeFile(out.filePath(), stored, io)) {
                ++failed;
                continue;
            }
            ++written;
        }
        for (const QString& name : QDir(outFolder).entryList(QDir::Files)) {
            if (!expected.contains(name))
                QFile::remove(outFolder + QLatin1Char('/') + name);
        }
    }
    io.out << "moxia-lib: " << written << " effect(s) encoded" << Qt::endl;
    return failed == 0 ? Success : BadInput;
}

} // namespace

int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    Io io{out, err};
    QStringList args = arguments;
    const QString usage = QString::fromUtf8(kUsage).arg(browser::kLibraryKey);
    if (args.size() >= 2 && args[0] == QLatin1String("--key")) {
        bool ok = false;
        io.key = args[1].toInt(&ok);
        if (!ok) {
            err << "moxia-lib: --key takes a whole number" << Qt::endl;
            return Usage;
        }
        args.remove(0, 2);
    }
    if (args.isEmpty()) {
        err << usage;
        return Usage;
    }
    const QString command = args.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        out << usage;
        return Success;
    }
    using Command = int (*)(const QStringList&, Io&);
    struct Entry
    {
        const char* name;
        Command run;
        const char* help;
    };
    static const Entry commands[] = {
        {"encode", encode,
         "Usage: moxia-lib encode SOURCE [OUTPUT]\nEncodes a plain UTF-8 text into an effect file. "
         "Refuses, naming line, column and character, any character that code page 936 cannot "
         "hold or whose shifted form would not read back as the same character; then nothing is "
         "written.\n"},
        {"decode", decode, "Usage: moxia-lib decode EFFECT\nPrints an effect file as UTF-8.\n"},
        {"check", check,
         "Usage: moxia-lib check DIR\nChecks every effect file in the nine category folders of "
         "the library folder DIR: it must decode cleanly and encode back to the same bytes.\n"},
        {"preview", preview,
         "Usage: moxia-lib preview EFFECT OUTPUT\nWrites the preview page for an effect file: "
         "the program's page header followed by the decoded code, in code page 936.\n"},
        {"build", build,
         "Usage: moxia-lib build SOURCES DATA\nEncodes SOURCES/<folder>/<name>.html into "
         "DATA/<folder>/<name> for the nine category folders, re-encoding only changed sources "
         "and removing effects whose source is gone.\n"},
    };
    for (const Entry& entry : commands) {
        if (command != QLatin1String(entry.name))
            continue;
        if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
            out << entry.help;
            return Success;
        }
        const int code = entry.run(args, io);
        if (code == Usage)
            err << entry.help;
        return code;
    }
    err << "moxia-lib: unknown command '" << command << "'\n" << usage;
    return Usage;
}

} // namespace librarytool
