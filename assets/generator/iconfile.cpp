/*
 * Turns one ARGB image into the bytes of a single-image .ico or .cur file, and can fit the
 * 16-colour palette that the 4-bit form needs. encodeIcon writes, in order, the 6-byte directory
 * header, one 16-byte entry, a 40-byte BITMAPINFOHEADER, the optional 16-entry palette, the
 * bottom-up colour rows and the bottom-up 1-bit mask; writeIcon only puts those bytes in a file.
 * fitPalette16 returns black in entry 0 followed by fifteen k-means centres, and the 4-bit path of
 * encodeIcon relies on entry 0 being black for masked pixels. put16 and put32 append little-endian
 * integers, and nearest maps a colour to a palette index.
 */
#include "iconfile.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace art {

namespace {

void put16(QByteArray& b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

void put32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

// Returns the palette index at the smallest weighted squared RGB distance, ignoring alpha; a tie
// keeps the lower index because only a strictly smaller distance replaces the best, and an empty
// palette yields 0.
int nearest(const QVector<QRgb>& pal, QRgb px)
{
    int best = 0;
    // -1 marks that no candidate has been seen yet, since a real distance is never negative.
    long bestD = -1;
    for (int i = 0; i < pal.size(); ++i) {
        const long dr = qRed(px) - qRed(pal[i]);
        const long dg = qGreen(px) - qGreen(pal[i]);
        const long db = qBlue(px) - qBlue(pal[i]);
        // Green weighs most to the eye; keeps dark reds from snapping to black.
        const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

} // namespace

QByteArray encodeIcon(const QImage& source, const IconOptions& opt)
{
    // Straight, non-premultiplied ARGB, so qAlpha and the colour channels read as they will be
    // stored in the file.
    const QImage img = source.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width();
    const int h = img.height();
    // 4 selects the palette path; otherwise pixels are written as four bytes each.
    const bool indexed = opt.bitsPerPixel == 4;
    Q_ASSERT(w <= 256 && h <= 256);
    Q_ASSERT(!indexed || opt.palette.size() == 16);

    // Rows are padded to a multiple of four bytes: w = 32 at 4 bpp gives (128 + 31) / 32 * 4 = 16
    // bytes, and at 32 bpp 128 bytes.
    const int colourStride = ((w * opt.bitsPerPixel + 31) / 32) * 4;
    // One bit per pixel, padded the same way: 32 pixels take 4 bytes, 33 pixels take 8.
    const int maskStride = ((w + 31) / 32) * 4;
    const int paletteBytes = indexed ? 16 * 4 : 0;
    // Everything after the directory entry; a 32×32 image at 32 bpp gives 40 + 0 + 4096 + 128 =
    // 4264.
    const quint32 dibBytes = 40 + paletteBytes + colourStride * h + maskStride * h;

    QByteArray out;
    // ICONDIR
    put16(out, 0);
    // Directory type word: 1 for an icon, 2 for a cursor.
    put16(out, opt.hotSpot ? 2 : 1);
    put16(out, 1);
    // ICONDIRENTRY; a cursor keeps its hot spot where an icon keeps planes and depth
    out.append(char(w == 256 ? 0 : w));
    out.append(char(h == 256 ? 0 : h));
    out.append(char(indexed ? 16 : 0));
    out.append(char(0));
    // A cursor stores its hot spot in these two words; an icon stores plane count 1 and the bit
    // depth.
    put16(out, opt.hotSpot ? quint16(opt.hotSpot->x()) : 1);
    put16(out, opt.hotSpot ? quint16(opt.hotSpot->y()) : quint16(opt.bitsPerPixel));
    put32(out, dibBytes);
    // Image data begins right after the 6-byte directory and the single 16-byte entry.
    put32(out, 6 + 16);

    // BITMAPINFOHEADER; the height counts the colour bitmap and the mask
    put32(out, 40);
    put32(out, quint32(w));
    put32(out, quint32(2 * h));
    put16(out, 1);
    put16(out, quint16(opt.bitsPerPixel));
    // Compression 0 means uncompressed, followed by the image size, two zero resolutions and the
    // count of palette colours in use.
    put32(out, 0);
    put32(out, quint32(colourStride * h + maskStride * h));
    put32(out, 0);
    put32(out, 0);
    put32(out, indexed ? 16 : 0);
    put32(out, 0);

    // Palette entries are stored as blue, green, red and a zero reserved byte.
    if (indexed)
        for (QRgb c : opt.palette) {
            out.append(char(qBlue(c)));
            out.append(char(qGreen(c)));
            out.append(char(qRed(c)));
            out.append(char(0));
        }

    // Alpha below 128 counts as transparent for both the mask and the palette path, so a
    // half-covered pixel rounds to one side.
    auto transparent = [&](int x, int y) { return qAlpha(img.pixel(x, y)) < 128; };

    // A positive DIB height means bottom-up rows, so the last image row is written first.
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(colourStride, '\0');
        for (int x = 0; x < w; ++x) {
            const QRgb px = img.pixel(x, y);
            if (indexed) {
                // Masked pixels hold colour 0 so that AND-then-XOR leaves the
                // screen untouched; keep entry 0 black for that reason.
                const int idx = transparent(x, y) ? 0 : nearest(opt.palette, px);
                // Two pixels per byte, with the even x in the high nibble: x = 0 with idx 5 gives
                // 0x50, and x = 1 with idx 3 then makes it 0x53.
                row[x / 2] = char(row[x / 2] | (x % 2 ? idx : idx << 4));
            } else {
                // Only fully transparent pixels get their colour zeroed; partial alpha keeps its
                // colour and travels in the fourth byte.
                const bool clear = qAlpha(px) == 0;
                row[x * 4 + 0] = char(clear ? 0 : qBlue(px));
                row[x * 4 + 1] = char(clear ? 0 : qGreen(px));
                row[x * 4 + 2] = char(clear ? 0 : qRed(px));
                row[x * 4 + 3] = char(qAlpha(px));
            }
        }
        out.append(row);
    }
    // The AND mask follows the colour rows, also bottom-up; a set bit marks a transparent pixel.
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        // Bits run from the most significant end: x = 9 sets 0x80 >> 1 = 0x40 in byte 1.
        for (int x = 0; x < w; ++x)
            if (transparent(x, y))
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        out.append(row);
    }
    return out;
}

// Creates or truncates the file, and reports success only if it opened and one write call took the
// whole encoded buffer.
bool writeIcon(const QString& path, const QImage& image, const IconOptions& options)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = encodeIcon(image, options);
    return f.write(bytes) == bytes.size();
}

// Uses only pixels with alpha 128 or more, the same cut encodeIcon applies to the mask. These are
// sorted by luma, fifteen centres are seeded at evenly spaced ranks, and 24 rounds of k-means
// follow.
QVector<QRgb> fitPalette16(const QImage& source)
{
    const QImage img = source.convertToFormat(QImage::Format_ARGB32);
    std::vector<std::array<double, 3>> px;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (qAlpha(c) >= 128)
                px.push_back({double(qRed(c)), double(qGreen(c)), double(qBlue(c))});
        }
    auto luma
        = [](const std::array<double, 3>& c) { return 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]; };
    // stable_sort keeps equal-luma pixels in scan order, so the seeds and the result do not change
    // between runs.
    std::stable_sort(px.begin(), px.end(), [&](auto& a, auto& b) { return luma(a) < luma(b); });

    // Entry 0 is reserved black (see encodeIcon); fit the other fifteen.
    constexpr int k = 15;
    std::vector<std::array<double, 3>> centre(k);
    for (int i = 0; i < k; ++i)
        centre[i] = px.empty() ? std::array<double, 3>{0, 0, 0} : px[(px.size() - 1) * i / (k - 1)];
    std::vector<int> owner(px.size(), 0);
    // A fixed round count, with no convergence test, keeps the running time bounded and the output
    // deterministic.
    for (int round = 0; round < 24; ++round) {
        // Assignment step: each pixel goes to the centre at the smallest plain squared RGB
        // distance, the first one on a tie.
        for (std::size_t i = 0; i < px.size(); ++i) {
            double best = 1e18;
            for (int c = 0; c < k; ++c) {
                double d = 0;
                for (int ch = 0; ch < 3; ++ch)
                    d += (px[i][ch] - centre[c][ch]) * (px[i][ch] - centre[c][ch]);
                if (d < best) {
                    best = d;
                    owner[i] = c;
                }
            }
        }
        std::vector<std::array<double, 4>> sum(k, {0, 0, 0, 0});
        for (std::size_t i = 0; i < px.size(); ++i) {
            for (int ch = 0; ch < 3; ++ch)
                sum[owner[i]][ch] += px[i][ch];
            sum[owner[i]][3] += 1;
        }
        // Update step: a centre that lost all its pixels stays where it was instead of being
        // divided by zero.
        for (int c = 0; c < k; ++c)
            if (sum[c][3] > 0)
                for (int ch = 0; ch < 3; ++ch)
                    centre[c][ch] = sum[c][ch] / sum[c][3];
    }
    // Each channel is rounded to the nearest integer; the result always has 16 entries, as
    // encodeIcon asserts for the 4-bit form.
    QVector<QRgb> pal{qRgb(0, 0, 0)};
    for (auto& c : centre)
        pal.append(qRgb(int(std::lround(c[0])), int(std::lround(c[1])), int(std::lround(c[2]))));
    return pal;
}

} // namespace art
