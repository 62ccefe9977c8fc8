/*
 * Implements the moxia-lib command line: run takes an optional leading key, looks the first word
 * up in a static table of commands, and turns the command's result into an exit status only after
 * checking that standard output really took what was written. Every command splits its arguments
 * with splitArguments and reports through the Io pair of streams. encode, decode, check and
 * preview work on single effect files through the browser codec. build compares each encoded
 * source with what the library folder holds, plans writes and removals, and guards them with a
 * JSON record of what it wrote, saved once before the writes and again after them. index hands its
 * operands to libraryindex::writeIndex.
 */
#include "librarytool.h"
#include "libraryindex.h"
#include "systemfiles.h"

#include "browser/categories.h"
#include "browser/codepage936.h"
#include "browser/effectcodec.h"
#include "browser/effectlisting.h"
#include "browser/previewpage.h"

#include "browser/wholefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QStringDecoder>

#include <cerrno>

namespace librarytool {

namespace {

// The %1 is filled by run with the default key through QString::arg, so the help always shows the
// key the program uses when none is given.
const char* const kUsage = R"(Usage: moxia-lib [--key N] COMMAND [--] ...

Works with the effect files of the moxia library: code page 936 text whose every
character is shifted by a key (default %1).

Commands:
  encode SOURCE [OUTPUT]   turn a plain UTF-8 text into an effect file (stdout if no OUTPUT)
  decode EFFECT            print an effect file as UTF-8
  check DIR                check every effect file under a library folder decodes and
                           encodes back to the same bytes; report each bad one
  preview EFFECT OUTPUT    write the preview page the program writes for an effect
  build [--allow-missing] SOURCES DATA
                           encode every SOURCES/<folder>/<name>.html into DATA/<folder>/<name>
                           (only what changed), creating all nine category folders and
                           removing effects it wrote whose source is gone
  index SOURCES OUTPUT     write one page that shows every effect live, by category
  COMMAND --help           help for one command

A file whose name starts with '-' goes after "--". An output that exists is replaced
whole, or left as it was when the write fails; a device or FIFO is written into.

Exit status: 0 success, 1 a bad input or a failed write, 2 wrong usage.
)";

// Both streams belong to the caller of run; key starts at the library default and is replaced by a
// leading --key before any command sees it.
struct Io
{
    QTextStream& out;
    QTextStream& err;
    int key = browser::kLibraryKey;
};

// The build's record of what it wrote, kept in the library folder under a hidden
// name the program never lists. Only files it names, still holding bytes the
// build wrote, are ever replaced or removed.
const QString kRecordName = QStringLiteral(".moxia-lib-build");

// present stays false when no record file exists, so an empty files map then means "never built
// here" rather than "built with nothing"; key is the key of the last build, which check compares
// with its own.
struct BuildRecord
{
    bool present = false;
    int key = browser::kLibraryKey;
    // "<folder>/<name>" to the SHA-256 of each content the build may have left
    // there: two while a write is under way, so a killed build still knows its file.
    QMap<QString, QStringList> files;

    // An entry the record does not list yields an empty list, so it owns nothing; the bytes must
    // match one of the listed hashes exactly, so one changed byte makes the file someone else's.
    bool owns(const QString& entry, const QByteArray& bytes) const
    {
        return files.value(entry).contains(hashOf(bytes));
    }
    // Lowercase hex, 64 characters, the same form that is saved in the record, so ownership is a
    // plain string comparison.
    static QString hashOf(const QByteArray& bytes)
    {
        return QString::fromLatin1(
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }
};

QString recordPath(const QString& data)
{
    return data + QLatin1Char('/') + kRecordName;
}

// True with the record left untouched (present false) when no record exists; false with a reason
// for anything else wrong. Links are not followed, so a link standing at the record's name is
// refused as not a regular file.
bool loadRecord(const QString& data, BuildRecord& record, QString& reason)
{
    const QString path = recordPath(data);
    systemfiles::Kind kind = systemfiles::Kind::Other;
    if (const int error = systemfiles::kindOf(path, kind, false)) {
        if (error == ENOENT)
            return true;
        reason = browser::systemReason(error);
        return false;
    }
    if (kind != systemfiles::Kind::File) {
        reason = QStringLiteral("not a regular file");
        return false;
    }
    QByteArray bytes;
    if (!browser::readWholeFile(path, bytes, reason))
        return false;
    QJsonParseError parseError;
    // When parsing fails, object() is empty; the parse error is what the test below then refuses.
    const QJsonObject top = QJsonDocument::fromJson(bytes, &parseError).object();
    const QJsonValue key = top.value(QStringLiteral("key"));
    // The top level must parse, key must be a number and files an object; any other shape is taken
    // as a file the build did not write.
    if (parseError.error != QJsonParseError::NoError || !key.isDouble()
        || !top.value(QStringLiteral("files")).isObject()) {
        reason = QStringLiteral("not a record written by moxia-lib build");
        return false;
    }
    record.present = true;
    record.key = key.toInt();
    const QJsonObject files = top.value(QStringLiteral("files")).toObject();
    QStringList folders;
    for (const browser::Category& category : browser::categories())
        folders.append(category.folderName());
    for (auto it = files.begin(); it != files.end(); ++it) {
        // Only "<category>/<name>": a record that names anything else, a path out of
        // the library above all, is not one the build wrote.
        const QString name = it.key().section(QLatin1Char('/'), 1);
        if (!folders.contains(it.key().section(QLatin1Char('/'), 0, 0)) || name.isEmpty()
            || name.contains(QLatin1Char('/')) || name == QLatin1String(".")
            || name == QLatin1String("..")) {
            reason = QStringLiteral("not a record written by moxia-lib build (it names %1)")
                         .arg(it.key());
            return false;
        }
        QStringList hashes;
        // A value that is not an array gives no hashes, and a non-string element gives an empty
        // string, so such an entry is kept but owns no content.
        for (const QJsonValue& hash : it.value().toArray())
            hashes.append(hash.toString());
        record.files.insert(it.key(), hashes);
    }
    return true;
}

// Returns an empty string on success, otherwise the reason, the same convention as writeWholeFile.
// The "written by" field is for people reading the file; loadRecord does not look at it.
QString saveRecord(const QString& data, const BuildRecord& record)
{
    QJsonObject files;
    for (auto it = record.files.begin(); it != record.files.end(); ++it)
        files.insert(it.key(), QJsonArray::fromStringList(it.value()));
    QJsonObject top;
    top.insert(QStringLiteral("written by"), QStringLiteral("moxia-lib build"));
    top.insert(QStringLiteral("key"), record.key);
    top.insert(QStringLiteral("files"), files);
    return browser::writeWholeFile(recordPath(data), QJsonDocument(top).toJson());
}

bool readFile(const QString& path, QByteArray& bytes, Io& io)
{
    QString reason;
    if (browser::readWholeFile(path, bytes, reason))
        return true;
    io.err << "moxia-lib: cannot read " << path << ": " << reason << Qt::endl;
    return false;
}

// An output the user named: a link is followed, a device or FIFO written into, a
// file replaced whole; never the input it was made from.
bool writeOutput(const QString& input, const QString& output, const QByteArray& bytes, Io& io)
{
    // Refusing here keeps, for example, "encode a.html a.html" from replacing the source with its
    // own encoding.
    if (systemfiles::sameFile(input, output)) {
        io.err << "moxia-lib: " << input << " and " << output
               << " are the same file; it would be overwritten by its own output" << Qt::endl;
        return false;
    }
    const QString reason = browser::writeWholeFile(output, bytes, {true, true});
    if (reason.isEmpty())
        return true;
    io.err << "moxia-lib: cannot write " << output << ": " << reason << Qt::endl;
    return false;
}

// Raw bytes on standard output; a failure shows in the stream's status.
void writeStandardOutput(const QByteArray& bytes, Io& io)
{
    // Flushing first keeps anything already queued as text ahead of the raw bytes; writing to the
    // device directly sends the code page 936 bytes as they are, with no text encoding applied.
    io.out.flush();
    QIODevice* device = io.out.device();
    // A short write or a missing device marks the stream as failed, which run's finished step then
    // reports.
    if (!device || device->write(bytes) != bytes.size())
        io.out.setStatus(QTextStream::WriteFailed);
}

// Splits a command's arguments into its operands and the options it knows. "--"
// ends the options, so that a file called "-h" can still be named.
bool splitArguments(const QStringList& args, const QStringList& known, QStringList& operands,
                    QStringList& options, Io& io)
{
    // A lone "-" counts as an operand because of the size test; after "--" every argument, even a
    // second "--", is an operand. Known options are kept in order, repeats included.
    bool optionsEnded = false;
    for (const QString& arg : args) {
        if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg.startsWith(QLatin1Char('-'))) {
            if (!known.contains(arg)) {
                io.err << "moxia-lib: unknown option '" << arg
                       << "' (put -- before a file name that starts with '-')" << Qt::endl;
                return false;
            }
            options.append(arg);
        } else {
            operands.append(arg);
        }
    }
    return true;
}

// Strict UTF-8: a source with a broken byte is refused, not guessed at.
bool decodeUtf8(const QByteArray& bytes, QString& text, const QString& path, Io& io)
{
    // A stateless decoder treats a sequence cut off at the end as an error too, so hasError covers
    // every broken byte in the file.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decoder.decode(bytes);
    if (decoder.hasError()) {
        io.err << "moxia-lib: " << path << ": not valid UTF-8" << Qt::endl;
        return false;
    }
    // Only one leading byte order mark is dropped, so that it is not encoded into the effect as a
    // character.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return true;
}

// Reads, decodes strictly and encodes with io.key; every failure prints exactly one message and
// leaves stored as it was.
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

// One or two operands and no options, so any "-x" before "--" is a usage error. Without OUTPUT the
// encoded bytes go raw to standard output.
int encode(const QStringList& args, Io& io)
{
    QStringList operands;
    QStringList options;
    if (!splitArguments(args, {}, operands, options, io) || operands.size() < 1
        || operands.size() > 2)
        return Usage;
    QByteArray stored;
    if (!encodeSource(operands[0], stored, io))
        return BadInput;
    if (operands.size() == 2)
        return writeOutput(operands[0], operands[1], stored, io) ? Success : BadInput;
    writeStandardOutput(stored, io);
    return Success;
}

// The decoded text goes through io.out as text; failing to write it shows up later in run's check
// of the stream.
int decode(const QStringList& args, Io& io)
{
    QStringList operands;
    QStringList options;
    if (!splitArguments(args, {}, operands, options, io) || operands.size() != 1)
        return Usage;
    QByteArray stored;
    if (!readFile(operands[0], stored, io))
        return BadInput;
    io.out << browser::decodeEffect(stored, io.key);
    return Success;
}

// An effect file is good when it decodes without a stand-in character and encodes
// back to exactly its own bytes.
QString problemWith(const QByteArray& stored, int key)
{
    // Checks run cheapest first: a file whose last byte opens a two-byte character fails as
    // truncated before any conversion is tried.
    const browser::DecodedBytes plain = browser::decodeStored(stored, key);
    if (plain.truncated)
        return QStringLiteral("ends inside a two-byte character");
    const QString text = browser::fromCodePage936(plain.plain);
    if (text.contains(QChar::ReplacementCharacter))
        return QStringLiteral("holds bytes that make no code page 936 character");
    // The round trip catches text that decodes but cannot be shifted back, or that comes back as
    // different bytes.
    const browser::EncodeResult back = browser::encodeEffect(text, key);
    if (back.error)
        return back.error->message();
    if (back.stored != stored)
        return QStringLiteral("does not encode back to the same bytes");
    // An empty string means good; check tests the result with isEmpty.
    return {};
}

// What stands at path, links followed: 0 and its kind, or the errno value.
int statOf(const QString& path, systemfiles::Kind& kind, bool followLinks = true)
{
    // Unlike a bare kindOf call, links are followed unless the caller asks otherwise.
    return systemfiles::kindOf(path, kind, followLinks);
}

using systemfiles::listFolder;

// Counts one bad for each broken effect file, for a missing or unreadable category folder and for
// a record problem, so the bad count can be larger than the number of files. Exits BadInput if any
// bad was counted.
int check(const QStringList& args, Io& io)
{
    QStringList operands;
    QStringList options;
    if (!splitArguments(args, {}, operands, options, io) || operands.size() != 1)
        return Usage;
    const QString root = operands[0];
    systemfiles::Kind mode = systemfiles::Kind::Other;
    if (const int error = statOf(root, mode)) {
        io.err << "moxia-lib: " << root << ": " << browser::systemReason(error) << Qt::endl;
        return BadInput;
    }
    if (mode != systemfiles::Kind::Folder) {
        io.err << "moxia-lib: " << root << ": not a folder" << Qt::endl;
        return BadInput;
    }
    int good = 0;
    int bad = 0;
    BuildRecord record;
    QString reason;
    // An unreadable or foreign record is one bad, but the scan of the folders still goes on.
    if (!loadRecord(root, record, reason)) {
        io.err << "BAD  " << recordPath(root) << ": " << reason << Qt::endl;
        ++bad;
    } else if (record.present && record.key != io.key) {
        io.err << "BAD  " << root << ": built with key " << record.key << ", checked with key "
               << io.key << Qt::endl;
        ++bad;
    }
    for (const browser::Category& category : browser::categories()) {
        const QString folder = root + QLatin1Char('/') + category.folderName();
        // unused is there only to prove the folder can be listed; the effects checked are the ones
        // the program's own listEffectFiles reports.
        QStringList unused;
        if (const int error = statOf(folder, mode)) {
            io.err << "BAD  " << folder << ": category folder missing ("
                   << browser::systemReason(error) << ")" << Qt::endl;
            ++bad;
            continue;
        }
        // The folder was statted with links followed, so here a link to a folder is accepted,
        // unlike in build.
        if (mode != systemfiles::Kind::Folder || !listFolder(folder, unused, reason)) {
            io.err << "BAD  " << folder << ": cannot read the category folder: "
                   << (mode == systemfiles::Kind::Folder ? reason : QStringLiteral("not a folder"))
                   << Qt::endl;
            ++bad;
            continue;
        }
        for (const QString& name : browser::listEffectFiles(folder)) {
            QByteArray stored;
            const QString path = folder + QLatin1Char('/') + name;
            QString problem;
            if (!browser::readWholeFile(path, stored, problem))
                problem = QStringLiteral("unreadable: ") + problem;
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
    // The summary goes to out and each bad item to err, so the counts survive when err is
    // redirected elsewhere.
    io.out << good << " good, " << bad << " bad" << Qt::endl;
    return bad == 0 ? Success : BadInput;
}

int preview(const QStringList& args, Io& io)
{
    QStringList operands;
    QStringList options;
    if (!splitArguments(args, {}, operands, options, io) || operands.size() != 2)
        return Usage;
    QByteArray stored;
    if (!readFile(operands[0], stored, io))
        return BadInput;
    // The page is the program's header followed by the decoded code, and writeOutput keeps it from
    // replacing the effect it came from.
    const QByteArray page
        = browser::previewPage(browser::previewHeader(), browser::decodeEffect(stored, io.key));
    return writeOutput(operands[0], operands[1], page, io) ? Success : BadInput;
}

// The real, absolute form of a path whose last parts may not exist yet.
QString resolvedPath(const QString& path)
{
    // Walks up from the cleaned absolute path until something exists, counting a dangling link as
    // existing, canonicalises that part and puts the missing tail back on. Example: with only
    // /home/u/lib existing and /home/u a link to /srv/u, "/home/u/lib/new/data" becomes
    // "/srv/u/lib/new/data".
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString rest;
    // The "/" test ends the walk even when nothing along the path exists.
    while (!QFileInfo(existing).exists() && !QFileInfo(existing).isSymLink()
           && existing != QLatin1String("/")) {
        rest.prepend(QLatin1Char('/') + QFileInfo(existing).fileName());
        existing = QFileInfo(existing).path();
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    // canonicalFilePath is empty for a dangling link, and then the uncanonical path is used as it
    // is.
    return QDir::cleanPath((canonical.isEmpty() ? existing : canonical) + rest);
}

bool isInside(const QString& inner, const QString& outer)
{
    // The added slash keeps "/lib/data2" from counting as inside "/lib/data"; equal paths are not
    // inside, and build tests for them separately.
    return outer == QLatin1String("/") || inner.startsWith(outer + QLatin1Char('/'));
}

// Filled in by build's planning pass: writes are new outputs and owned outputs whose bytes change;
// removals are recorded entries whose source is gone; kept are outputs already holding the encoded
// bytes.
struct BuildPlan
{
    struct Write
    {
        QString entry; // "<folder>/<name>"
        QString path;
        QByteArray bytes;
    };
    QList<Write> writes;
    QStringList removals; // entries
    QMap<QString, QString> kept; // entry to the hash of bytes already in place
};

// Runs in phases: check the operands and their overlap, load the record, survey all eighteen
// folders, plan file by file, save a record claiming the new content, write, remove, then save the
// final record. A problem found before the first save stops everything; after it, problems only
// count as failed.
int build(const QStringList& args, Io& io)
{
    QStringList operands;
    QStringList options;
    const QString allowMissing = QStringLiteral("--allow-missing");
    if (!splitArguments(args, {allowMissing}, operands, options, io) || operands.size() != 2)
        return Usage;
    const QString sources = operands[0];
    const QString data = operands[1];
    // Used only for problems that end the build; prints the reason, then the note, and returns
    // BadInput.
    auto refuse = [&io](const QString& what, const QString& why) {
        io.err << "moxia-lib: " << what << ": " << why << Qt::endl;
        io.err << "moxia-lib: nothing was changed" << Qt::endl;
        return BadInput;
    };

    systemfiles::Kind mode = systemfiles::Kind::Other;
    if (const int error = statOf(sources, mode))
        return refuse(sources, browser::systemReason(error));
    if (mode != systemfiles::Kind::Folder)
        return refuse(sources, QStringLiteral("not a folder"));
    // DATA is statted without following links: a dangling link is refused, a link to a folder is
    // accepted, and a missing DATA is fine because it is created later.
    if (const int error = statOf(data, mode, false); error == 0) {
        if (mode == systemfiles::Kind::Link && statOf(data, mode) != 0)
            return refuse(data, QStringLiteral("a symbolic link to nothing"));
        if (mode != systemfiles::Kind::Folder)
            return refuse(data, QStringLiteral("not a folder"));
    } else if (error != ENOENT) {
        return refuse(data, browser::systemReason(error));
    }
    const QString realSources = resolvedPath(sources);
    const QString realData = resolvedPath(data);
    // Comparing the resolved forms means links and relative paths cannot hide that the two folders
    // are the same or nested.
    if (realSources == realData)
        return refuse(data, QStringLiteral("SOURCES and DATA are the same folder"));
    if (isInside(realData, realSources))
        return refuse(data, QStringLiteral("DATA lies inside SOURCES"));
    if (isInside(realSources, realData))
        return refuse(sources, QStringLiteral("SOURCES lies inside DATA"));

    BuildRecord record;
    QString reason;
    // A record that cannot be read stops the build outright, since without it no file's ownership
    // can be told.
    if (!loadRecord(data, record, reason))
        return refuse(recordPath(data), reason + QStringLiteral("; move it away to build anew"));

    // First every folder is looked at; a problem with any of them stops the build
    // before anything is written or removed.
    QStringList problems;
    // Set when any category folder in DATA is missing, so that the folders get made even when
    // there is nothing to write.
    bool foldersToMake = false;
    QMap<QString, QStringList> sourceNames;
    QMap<QString, QStringList> dataNames;
    for (const browser::Category& category : browser::categories()) {
        const QString folder = category.folderName();
        const QString inFolder = sources + QLatin1Char('/') + folder;
        const QString outFolder = data + QLatin1Char('/') + folder;
        QStringList names;
        // With --allow-missing a missing source folder leaves names empty, so that category is
        // built as empty and its recorded effects become removals.
        if (const int error = statOf(inFolder, mode)) {
            if (error != ENOENT || !options.contains(allowMissing))
                problems << inFolder + QStringLiteral(": ") + browser::systemReason(error)
                        + (error == ENOENT ? QStringLiteral(" (--allow-missing takes a missing "
                                                            "category as empty)")
                                           : QString());
        } else if (mode != systemfiles::Kind::Folder) {
            problems << inFolder + QStringLiteral(": not a folder");
        } else if (!listFolder(inFolder, names, reason)) {
            problems << inFolder + QStringLiteral(": cannot read the folder: ") + reason;
        }
        sourceNames.insert(folder, names);

        names.clear();
        // Links are not followed here, so a category folder in DATA that is a link is a problem,
        // even when it leads to a folder.
        if (const int error = statOf(outFolder, mode, false)) {
            foldersToMake = foldersToMake || error == ENOENT;
            if (error != ENOENT)
                problems << outFolder + QStringLiteral(": ") + browser::systemReason(error);
        } else if (mode == systemfiles::Kind::Link) {
            problems << outFolder
                    + QStringLiteral(": a symbolic link; the build writes only into category "
                                     "folders of the library's own");
        } else if (mode != systemfiles::Kind::Folder) {
            problems << outFolder + QStringLiteral(": not a folder");
        } else if (!listFolder(outFolder, names, reason)) {
            problems << outFolder + QStringLiteral(": cannot read the folder: ") + reason;
        }
        dataNames.insert(folder, names);
    }
    if (!problems.isEmpty()) {
        for (const QString& problem : problems)
            io.err << "moxia-lib: " << problem << Qt::endl;
        io.err << "moxia-lib: nothing was changed" << Qt::endl;
        return BadInput;
    }

    // Counts problems that spare the rest of the build; any of them makes the exit status
    // BadInput.
    int failed = 0;
    BuildPlan plan;
    QSet<QString> expected;
    for (const browser::Category& category : browser::categories()) {
        const QString folder = category.folderName();
        const QString inFolder = sources + QLatin1Char('/') + folder;
        const QString outFolder = data + QLatin1Char('/') + folder;
        QStringList names = sourceNames.value(folder);
        // Sorting fixes the order in which sources are encoded and their messages appear.
        names.sort();
        for (const QString& source : names) {
            // Skips quietly: names not ending in ".html" in any case, hidden names, and anything
            // that is not a regular file once links are followed, including a name whose stat
            // fails.
            if (!source.endsWith(QLatin1String(".html"), Qt::CaseInsensitive)
                || source.startsWith(QLatin1Char('.'))
                || statOf(inFolder + QLatin1Char('/') + source, mode)
                || mode != systemfiles::Kind::File)
                continue;
            // Drops ".html" whatever its case: "Fire.HTML" gives the effect "Fire".
            const QString name = source.chopped(5);
            const QString entry = folder + QLatin1Char('/') + name;
            const QString out = outFolder + QLatin1Char('/') + name;
            // The entry is marked expected before encoding, so a source that fails to encode does
            // not get its old output removed.
            expected.insert(entry);
            QByteArray stored;
            if (!encodeSource(inFolder + QLatin1Char('/') + source, stored, io)) {
                ++failed;
                continue;
            }
            if (const int error = statOf(out, mode, false)) {
                if (error == ENOENT) {
                    plan.writes.append({entry, out, stored});
                } else {
                    io.err << "moxia-lib: " << out << ": " << browser::systemReason(error)
                           << Qt::endl;
                    ++failed;
                }
                continue;
            }
            QByteArray current;
            if (mode != systemfiles::Kind::File) {
                io.err << "moxia-lib: " << out << ": not a regular file; left as it is" << Qt::endl;
                ++failed;
            } else if (!readFile(out, current, io)) {
                ++failed;
            } else if (current == stored) {
                plan.kept.insert(entry, BuildRecord::hashOf(current));
            } else if (record.owns(entry, current)) {
                plan.writes.append({entry, out, stored});
            } else {
                io.err << "moxia-lib: " << out
                       << ": not written by moxia-lib build, or changed since; left as it is"
                       << Qt::endl;
                ++failed;
            }
        }
        // Leftover temporary files are only pointed out; they neither count as failed nor get
        // removed.
        for (const QString& name : dataNames.value(folder)) {
            if (browser::isLeftOverTemporaryFile(name))
                io.err << "moxia-lib: note: " << outFolder << '/' << name
                       << " looks left over from an interrupted write; remove it if so" << Qt::endl;
        }
    }
    // Only recorded entries whose source is no longer expected are considered, and a file is
    // removed only while it still holds bytes the build wrote.
    for (auto it = record.files.cbegin(); it != record.files.cend(); ++it) {
        if (expected.contains(it.key()))
            continue;
        const QString out = data + QLatin1Char('/') + it.key();
        QByteArray current;
        if (const int error = statOf(out, mode, false)) {
            if (error == ENOENT) {
                plan.removals.append(it.key()); // gone already: only the record is left
            } else {
                io.err << "moxia-lib: " << out << ": " << browser::systemReason(error) << Qt::endl;
                ++failed;
            }
        } else if (mode == systemfiles::Kind::File && browser::readWholeFile(out, current, reason)
                   && record.owns(it.key(), current)) {
            plan.removals.append(it.key());
        } else {
            io.err << "moxia-lib: " << out
                   << ": its source is gone, but it changed since moxia-lib build wrote it; left "
                      "as it is (remove it yourself if it is not wanted)"
                   << Qt::endl;
            ++failed;
        }
    }

    // next starts from the old record; each kept entry's list shrinks to the one hash now in
    // place, while entries about to be written keep their old hashes for now.
    BuildRecord next = record;
    next.present = true;
    next.key = io.key;
    for (auto it = plan.kept.cbegin(); it != plan.kept.cend(); ++it)
        next.files.insert(it.key(), {it.value()});
    // A library with nothing of the build's in it gets no record: arguments given
    // the wrong way round leave the sources as they were.
    auto recordChanged = [&record](const BuildRecord& now) {
        return (record.present || !now.files.isEmpty())
            && (!record.present || now.files != record.files || now.key != record.key);
    };
    if (!plan.writes.isEmpty() || !plan.removals.isEmpty() || recordChanged(next)
        || foldersToMake) {
        // mkpath also creates any missing parents of DATA.
        if (!QDir().mkpath(data))
            return refuse(data, QStringLiteral("cannot create the folder"));
        for (const browser::Category& category : browser::categories()) {
            const QString outFolder = data + QLatin1Char('/') + category.folderName();
            // EEXIST is taken as success, so folders that already exist are left alone.
            if (const int error = systemfiles::makeFolder(outFolder); error && error != EEXIST)
                return refuse(outFolder, browser::systemReason(error));
        }
        // Before the first byte lands, the record already claims both the old and
        // the new content, so that a build killed half-way still knows its files.
        BuildRecord during = next;
        // Each write appends its new hash to what the entry already claims: a replaced file goes
        // from [old] to [old, new], a new file gets [new].
        for (const BuildPlan::Write& write : plan.writes) {
            QStringList hashes = during.files.value(write.entry);
            hashes.append(BuildRecord::hashOf(write.bytes));
            during.files.insert(write.entry, hashes);
        }
        // Nothing is claimed when only folders had to be made.
        if (!recordChanged(during)) {
            // Only folders to make: nothing to claim.
        } else if (const QString error = saveRecord(data, during); !error.isEmpty()) {
            io.err << "moxia-lib: cannot write " << recordPath(data) << ": " << error << Qt::endl;
            io.err << "moxia-lib: nothing was changed" << Qt::endl;
            return BadInput;
        }
        // next takes the double claims, so a write that fails below still leaves a record that
        // owns whichever content the file ends up holding.
        next.files = during.files;
    }

    int written = 0;
    for (const BuildPlan::Write& write : plan.writes) {
        const QString error = browser::writeWholeFile(write.path, write.bytes);
        if (!error.isEmpty()) {
            io.err << "moxia-lib: cannot write " << write.path << ": " << error << Qt::endl;
            ++failed;
            continue;
        }
        // Once the write has succeeded, only the new hash stays for that entry.
        next.files.insert(write.entry, {BuildRecord::hashOf(write.bytes)});
        ++written;
    }
    int removed = 0;
    for (const QString& entry : plan.removals) {
        const QString out = data + QLatin1Char('/') + entry;
        // ENOENT counts as removed: the file is gone either way, and its entry leaves the record.
        if (const int error = systemfiles::removeFile(out); error && error != ENOENT) {
            io.err << "moxia-lib: cannot remove " << out << ": " << browser::systemReason(error)
                   << Qt::endl;
            ++failed;
            continue;
        }
        next.files.remove(entry);
        ++removed;
    }
    // A failure here counts as failed without undoing the writes; the record saved before the
    // writes still claims their content.
    if (recordChanged(next)) {
        if (const QString error = saveRecord(data, next); !error.isEmpty()) {
            io.err << "moxia-lib: cannot write " << recordPath(data) << ": " << error << Qt::endl;
            ++failed;
        }
    }
    io.out << "moxia-lib: " << written << " effect(s) encoded, " << removed << " removed"
           << Qt::endl;
    return failed == 0 ? Success : BadInput;
}

} // namespace

// The key is recognised only as the very first argument, as "--key N" or "--key=N", and holds for
// whichever command follows.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    Io io{out, err};
    QStringList args = arguments;
    const QString usage = QString::fromUtf8(kUsage).arg(browser::kLibraryKey);
    if (!args.isEmpty()
        && (args[0] == QLatin1String("--key") || args[0].startsWith(QLatin1String("--key=")))) {
        const bool separate = args[0] == QLatin1String("--key");
        if (separate && args.size() < 2) {
            err << "moxia-lib: --key takes a whole number" << Qt::endl;
            return Usage;
        }
        bool ok = false;
        // mid(6) skips "--key=", so "--key=7" gives 7; toInt also accepts a negative number and
        // refuses anything else.
        io.key = (separate ? args[1] : args[0].mid(6)).toInt(&ok);
        if (!ok) {
            err << "moxia-lib: --key takes a whole number" << Qt::endl;
            return Usage;
        }
        args.remove(0, separate ? 2 : 1);
    }
    if (args.isEmpty()) {
        err << usage;
        return Usage;
    }
    // The command word is taken off, and only the words after it reach the command.
    const QString command = args.takeFirst();
    // Whatever a command wrote must have reached standard output: a full disk or a
    // closed output is a failure, not a success with nothing shown.
    auto finished = [&](int code) {
        out.flush();
        if (out.status() == QTextStream::Ok)
            return code;
        const QIODevice* device = out.device();
        err << "moxia-lib: cannot write to standard output: "
            << (device ? device->errorString() : QStringLiteral("no output")) << Qt::endl;
        return code == Success ? int(BadInput) : code;
    };
    // The general help is shown only when it comes first after the key; after a command word it
    // asks for that command's help.
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        out << usage;
        return finished(Success);
    }
    using Command = int (*)(const QStringList&, Io&);
    struct Entry
    {
        const char* name;
        Command run;
        const char* help;
    };
    // Commands are looked up by exact name in this order; each one's help is printed both on
    // request and after a usage error.
    static const Entry commands[] = {
        {"encode", encode,
         "Usage: moxia-lib encode [--] SOURCE [OUTPUT]\nEncodes a plain UTF-8 text into an effect "
         "file. Refuses, naming line, column and character, any character that code page 936 "
         "cannot hold or whose shifted form would not read back as the same character; then "
         "nothing is written. OUTPUT is never SOURCE itself.\n"},
        {"decode", decode,
         "Usage: moxia-lib decode [--] EFFECT\nPrints an effect file as UTF-8.\n"},
        {"check", check,
         "Usage: moxia-lib check [--] DIR\nChecks every effect file in the nine category folders "
         "of the library folder DIR: it must decode cleanly and encode back to the same bytes. A "
         "category folder that is missing or cannot be read is bad, and so is a library that "
         "moxia-lib build encoded with another key.\n"},
        {"preview", preview,
         "Usage: moxia-lib preview [--] EFFECT OUTPUT\nWrites the preview page for an effect "
         "file: the program's page header followed by the decoded code, in code page 936.\n"},
        {"build", build,
         "Usage: moxia-lib build [--allow-missing] [--] SOURCES DATA\nEncodes "
         "SOURCES/<folder>/<name>.html into DATA/<folder>/<name> for the nine category folders, "
         "writing only effects whose bytes change (a new key changes them all) and removing "
         "effects it wrote whose source is gone. What it wrote is recorded in "
         "DATA/.moxia-lib-build; any other file in DATA is never replaced or removed. A missing "
         "category folder in SOURCES is an error unless --allow-missing is given; SOURCES and "
         "DATA must not overlap; category folders in DATA must not be links.\n"},
        {"index",
         [](const QStringList& args, Io& io) {
             QStringList operands;
             QStringList options;
             // Both returns give int, since a lambda with two return statements must give the same
             // type from each; writeIndex's own result is already an int.
             if (!splitArguments(args, {}, operands, options, io) || operands.size() != 2)
                 return int(Usage);
             // writeIndex prints its own messages on err and returns 0 or 1, which match Success
             // and BadInput.
             return libraryindex::writeIndex(operands[0], operands[1], io.err);
         },
         "Usage: moxia-lib index [--] SOURCES OUTPUT\nWrites OUTPUT, a page showing every effect "
         "of the source folder SOURCES live in its own frame, grouped by category.\n"},
    };
    for (const Entry& entry : commands) {
        if (command != QLatin1String(entry.name))
            continue;
        // A help flag counts only before "--", so "encode -- --help" encodes a file named
        // "--help". It is checked before the command runs, so help is shown even when the other
        // operands are wrong.
        const qsizetype end = args.indexOf(QLatin1String("--"));
        const QStringList options = end < 0 ? args : args.first(end);
        if (options.contains(QLatin1String("--help")) || options.contains(QLatin1String("-h"))) {
            out << entry.help;
            return finished(Success);
        }
        const int code = entry.run(args, io);
        // A usage error prints that command's help on err after the command's own message.
        if (code == Usage)
            err << entry.help;
        return finished(code);
    }
    // An unknown command prints the general usage on err and returns without going through
    // finished, since nothing was written to out.
    err << "moxia-lib: unknown command '" << command << "'\n" << usage;
    return Usage;
}

} // namespace librarytool
