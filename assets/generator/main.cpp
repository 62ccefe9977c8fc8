// moxia-art: draws every picture of 墨匣 and writes it where the application's
// resource file expects it.
//
//   moxia-art <assets-dir> <stage-dir>   write the pictures; GIF candidates go to
//                                        <stage-dir> as PNG for ImageMagick
//   moxia-art --check <assets-dir>       load every committed picture back and
//                                        report format, size and transparency
#include "iconfile.h"
#include "pictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QTextStream>
#include <cstdio>

namespace {

// Shared by every reporting function; Qt::endl also flushes, so each line appears as soon as it is
// written.
QTextStream out(stdout);

// Writes through Qt's image writers and prints one line either way; quality -1 leaves the format's
// default.
bool save(const QImage &img, const QString &path, const char *format, int quality = -1)
{
    if (!img.save(path, format, quality)) {
        out << "cannot write " << path << Qt::endl;
        return false;
    }
    out << "wrote " << path << Qt::endl;
    return true;
}

// Writes the text as UTF-8; unlike save, it prints nothing when the file cannot be opened.
bool saveText(const QString &path, const QString &text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(text.toUtf8());
    out << "wrote " << path << Qt::endl;
    return true;
}

// One row of the check table: file name inside the assets directory, expected reader format, pixel
// size, and whether at least one fully transparent pixel is required.
struct Expected {
    const char *file;
    const char *format;   // as QImageReader names it; its ico plugin reads cursors too
    int w, h;
    bool alpha;           // must carry transparency
};

// The GIF rows are read from the assets directory, while write puts their PNG sources into the
// stage directory, so the check expects them to have been converted and placed there in between.
const Expected pictures[] = {
    {"window.jpg", "jpeg", 480, 360, false}, {"moxia.ico", "ico", 32, 32, true},
    {"tray.ico", "ico", 32, 32, true},       {"hand.cur", "ico", 32, 32, true},
    {"logo0.gif", "gif", 468, 60, true},     {"logo1.jpg", "jpeg", 468, 60, false},
    {"logo2.jpg", "jpeg", 468, 60, false},   {"image2.gif", "gif", 120, 60, false},
    {"image3.gif", "gif", 120, 60, false},   {"image4.gif", "gif", 150, 60, false},
    {"image5.gif", "gif", 140, 60, true},    {"imagea1.jpg", "jpeg", 32, 32, false},
    {"imagea2.jpg", "jpeg", 32, 32, false},  {"imageb1.jpg", "jpeg", 32, 32, false},
    {"imageb2.jpg", "jpeg", 32, 32, false},
};

// A failed write clears ok, but every later picture is still attempted; the exit code is 0 only if
// all of them succeeded.
int write(const QDir &assets, const QDir &stage)
{
    using namespace art;
    bool ok = true;
    const QString a = assets.absolutePath() + QLatin1Char('/');
    const QString s = stage.absolutePath() + QLatin1Char('/');

    // Opaque pictures go straight to JPEG in the assets directory: quality 92 for the large ones,
    // 95 for the small buttons.
    ok &= save(windowSkin(), a + QStringLiteral("window.jpg"), "JPG", 92);

    // 32-bit icon with alpha and no hot spot, so it is written as an icon.
    ok &= writeIcon(a + QStringLiteral("moxia.ico"), appIcon(32), {32, {}, std::nullopt});
    out << "wrote " << a << "moxia.ico" << Qt::endl;

    const QImage tray = trayIcon();
    // 4-bit tray icon, with its palette fitted to this same image.
    ok &= writeIcon(a + QStringLiteral("tray.ico"), tray, {4, fitPalette16(tray), std::nullopt});
    out << "wrote " << a << "tray.ico" << Qt::endl;

    // A hot spot makes the output a cursor; (12, 1) is the fingertip pixel that handCursor's
    // outline reaches.
    ok &= writeIcon(a + QStringLiteral("hand.cur"), handCursor(), {32, {}, QPoint(12, 1)});
    out << "wrote " << a << "hand.cur" << Qt::endl;

    // Frame 0 and the site logos are staged as PNG here, not written as final files.
    ok &= save(banner(0), s + QStringLiteral("logo0.png"), "PNG");
    ok &= save(banner(1), a + QStringLiteral("logo1.jpg"), "JPG", 92);
    ok &= save(banner(2), a + QStringLiteral("logo2.jpg"), "JPG", 92);
    for (int n = 2; n <= 5; ++n)
        ok &= save(siteLogo(n), s + QStringLiteral("image%1.png").arg(n), "PNG");

    ok &= save(roundButton(false, false), a + QStringLiteral("imagea1.jpg"), "JPG", 95);
    ok &= save(roundButton(false, true), a + QStringLiteral("imagea2.jpg"), "JPG", 95);
    ok &= save(roundButton(true, false), a + QStringLiteral("imageb1.jpg"), "JPG", 95);
    ok &= save(roundButton(true, true), a + QStringLiteral("imageb2.jpg"), "JPG", 95);

    // mkpath is relative to the assets directory and succeeds if the folder already exists.
    assets.mkpath(QStringLiteral("icons"));
    for (int size : {48, 128, 256})
        ok &= save(appIcon(size), a + QStringLiteral("icons/moxia-%1.png").arg(size), "PNG");
    ok &= saveText(a + QStringLiteral("icons/moxia.svg"), appIconSvg());

    return ok ? 0 : 1;
}

// Reads each expected picture back and compares the reader's format and the decoded size. Pictures
// marked alpha must also have at least one pixel with alpha 0. Prints one line per file and
// returns 1 if any failed.
int check(const QDir &assets)
{
    int bad = 0;
    for (const Expected &e : pictures) {
        const QString path = assets.filePath(QLatin1String(e.file));
        QImageReader r(path);
        const QByteArray fmt = r.format();
        // Size as the reader reports it before decoding; this is what gets printed, while the pass
        // or fail test uses the decoded image.
        const QSize size = r.size();
        const QImage img = r.read();
        bool ok = !img.isNull() && fmt == e.format && img.size() == QSize(e.w, e.h);
        bool clear = false;
        // The scan stops at the first fully transparent pixel; an image without an alpha channel
        // counts as opaque.
        if (!img.isNull() && img.hasAlphaChannel())
            for (int y = 0; y < img.height() && !clear; ++y)
                for (int x = 0; x < img.width() && !clear; ++x)
                    clear = qAlpha(img.pixel(x, y)) == 0;
        if (e.alpha && !clear)
            ok = false;
        QString extra;
        // For icon and cursor files the raw header is decoded by hand, to show the type and depth
        // fields that encodeIcon writes.
        if (fmt == "ico" || fmt == "cur") {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            // 22 bytes cover the 6-byte directory and the 16-byte entry, which leaves the file
            // positioned at the bitmap header.
            const QByteArray b = f.read(22);
            // Little-endian 16-bit value at a byte offset in the header.
            auto u16 = [&b](int at) { return int(quint8(b[at])) | int(quint8(b[at + 1])) << 8; };
            // Offset 2 is the directory type word. Offsets 10 and 12 are the entry words that hold
            // either the hot spot or the planes and the bit depth, so offset 12 is the depth for
            // an icon.
            if (u16(2) == 2)
                extra = QStringLiteral(" cursor hot spot (%1, %2)").arg(u16(10)).arg(u16(12));
            else
                extra = QStringLiteral(" icon %1 bpp").arg(u16(12));
            const QByteArray dib = f.readAll();
            // Byte 14 of the BITMAPINFOHEADER is the low byte of its bit-count field.
            if (dib.size() >= 16)
                extra += QStringLiteral(", bitmap %1 bpp").arg(int(quint8(dib[14])));
        }
        // The reader's error text is appended only when the reader reports an error.
        out << (ok ? "ok   " : "BAD  ") << e.file << ": " << fmt << ' ' << size.width() << 'x'
            << size.height() << (clear ? " with transparency" : " opaque") << extra
            << (r.error() != QImageReader::UnknownError ? QStringLiteral(" (%1)").arg(r.errorString()) : QString())
            << Qt::endl;
        bad += ok ? 0 : 1;
    }
    // The PNG program icons must be square at their size and carry an alpha channel; actual
    // transparency is not tested here.
    for (int size : {48, 128, 256}) {
        const QString path = assets.filePath(QStringLiteral("icons/moxia-%1.png").arg(size));
        const QImage img(path);
        const bool ok = img.width() == size && img.height() == size && img.hasAlphaChannel();
        out << (ok ? "ok   " : "BAD  ") << "icons/moxia-" << size << ".png" << Qt::endl;
        bad += ok ? 0 : 1;
    }
    out << (bad ? "some pictures are wrong" : "all pictures load") << Qt::endl;
    return bad ? 1 : 0;
}

} // namespace

// Text drawing needs a QGuiApplication. The arguments pick the mode, and any other form prints
// usage and exits with 2.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--check"))
        return check(QDir(args[2]));
    // Any first argument that does not start with '-' is taken as the assets directory.
    if (args.size() == 3 && !args[1].startsWith(QLatin1Char('-')))
        return write(QDir(args[1]), QDir(args[2]));
    std::fprintf(stderr, "usage: moxia-art <assets-dir> <stage-dir>\n"
                         "       moxia-art --check <assets-dir>\n");
    return 2;
}
