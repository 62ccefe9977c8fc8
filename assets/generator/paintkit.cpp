/*
 * Drawing helpers for every picture: a deterministic xorshift generator, a blur built from
 * running-sum box passes, soft shadows, text outline fitting, the glossy disc behind buttons, and
 * two conversions applied after drawing. blurred splits a premultiplied picture into four float
 * channels, runs boxPass three times along rows and then columns on each, and packs the result
 * back. softShadow fills a path on a blank canvas and hands it to blurred. Pictures are drawn at a
 * multiple of their size and reduced by shrink; binaryAlpha then makes transparency all-or-nothing
 * where the target format has only one transparent colour.
 */
#include "paintkit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTransform>
#include <algorithm>
#include <vector>

namespace art {

// Xorshift with shifts 13, 17 and 5; a zero state would stay zero for ever, which the constructor
// avoids by replacing a zero seed.
std::uint32_t Rng::next()
{
    std::uint32_t x = m_state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    m_state = x;
    return x;
}

double Rng::unit()
{
    // Keeps the top 24 bits and divides by 2^24, giving steps of 1/16777216 in [0, 1), each
    // exactly representable as a double.
    return (next() >> 8) / double(1u << 24);
}

double Rng::range(double lo, double hi)
{
    return lo + (hi - lo) * unit();
}

QImage blankImage(int w, int h, QColor fill)
{
    // Premultiplied format, the one blurred and shrink work in; the default fill is transparent.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

namespace {

// One running-sum box pass along rows (or columns when `vertical`).
void boxPass(std::vector<float>& ch, int w, int h, int r, bool vertical)
{
    // A vertical pass walks columns and a horizontal one walks rows; len is the length of each
    // line.
    const int lines = vertical ? w : h;
    const int len = vertical ? h : w;
    std::vector<float> line(len);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> float& {
            return vertical ? ch[std::size_t(i) * w + l] : ch[std::size_t(l) * w + i];
        };
        // The line is copied first because the running sum must read the original values while
        // results are written back in place.
        for (int i = 0; i < len; ++i)
            line[i] = at(i);
        float sum = 0;
        const float norm = 1.0f / float(2 * r + 1);
        // Outside the picture counts as empty, so shadows fade at the border
        // instead of smearing the edge pixels.
        for (int i = -r; i <= r; ++i)
            sum += (i >= 0 && i < len) ? line[i] : 0.0f;
        // Sliding window: after writing i, add the sample entering at i+r+1 and drop the one
        // leaving at i-r. With r = 1 the first output is (0 + p0 + p1) / 3.
        for (int i = 0; i < len; ++i) {
            at(i) = sum * norm;
            const int add = i + r + 1;
            const int drop = i - r;
            sum += (add < len) ? line[add] : 0.0f;
            sum -= (drop >= 0) ? line[drop] : 0.0f;
        }
    }
}

} // namespace

QImage blurred(const QImage& src, int radius)
{
    QImage img = src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A radius of 0 or less returns the converted copy unblurred.
    if (radius <= 0)
        return img;
    const int w = img.width();
    const int h = img.height();
    std::vector<float> ch[4];
    for (auto& c : ch)
        c.resize(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            // Premultiplied channels can be blurred independently; blurring straight colour would
            // pull in colour from fully transparent pixels.
            ch[0][i] = qAlpha(row[x]);
            ch[1][i] = qRed(row[x]);
            ch[2][i] = qGreen(row[x]);
            ch[3][i] = qBlue(row[x]);
        }
    }
    // Three box passes of a third of the radius each come close to a Gaussian.
    const int r = std::max(1, radius / 3 + (radius % 3 ? 1 : 0));
    for (auto& c : ch)
        for (int pass = 0; pass < 3; ++pass) {
            boxPass(c, w, h, r, false);
            boxPass(c, w, h, r, true);
        }
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            // Rounds to nearest and clamps to 0…255.
            auto q = [](float v) { return std::clamp(int(v + 0.5f), 0, 255); };
            const int a = q(ch[0][i]);
            // Each colour is capped at alpha, so float rounding cannot make the pixel invalid as
            // premultiplied data.
            row[x] = qRgba(std::min(q(ch[1][i]), a), std::min(q(ch[2][i]), a),
                           std::min(q(ch[3][i]), a), a);
        }
    }
    return img;
}

QImage softShadow(const QPainterPath& shape, QSize size, QColor color, int radius)
{
    // The canvas starts transparent, so after blurring only the spread colour of the shape
    // remains; the shape keeps its own coordinates on the canvas.
    QImage img = blankImage(size.width(), size.height());
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(shape, color);
    p.end();
    return blurred(img, radius);
}

QFont cjkFont(bool serif, int pixelSize, bool bold)
{
    QFont f(serif ? QStringLiteral("Noto Serif CJK SC") : QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(pixelSize);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    // Without hinting the outlines follow the font's design instead of being snapped to the grid
    // of pixelSize.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QPainterPath textPath(const QString& text, const QFont& font, QPointF origin)
{
    QPainterPath path;
    path.addText(origin, font, text);
    return path;
}

QPainterPath fitPath(const QPainterPath& path, const QRectF& box, double xStretch,
                     Qt::Alignment align)
{
    // An empty bounding box returns the path unchanged, which also avoids dividing by a zero
    // height.
    const QRectF b = path.boundingRect();
    if (b.isEmpty())
        return path;
    // The height always fills the box; the width follows at xStretch and is squeezed only if too
    // wide. A 50×100 outline in a 200×40 box gets sy = sx = 0.4 and is 20 wide, centred at left +
    // 90.
    const double sy = box.height() / b.height();
    double sx = sy * xStretch;
    if (b.width() * sx > box.width())
        sx = box.width() / b.width();
    const double w = b.width() * sx;
    double left = box.left() + (box.width() - w) / 2;
    // Left or right alignment replaces centring; the vertical position is always the box top,
    // since the height already matches.
    if (align & Qt::AlignLeft)
        left = box.left();
    else if (align & Qt::AlignRight)
        left = box.right() - w;
    // Applied to points in reverse order: move the outline's corner to the origin, scale, then
    // move to the box.
    QTransform t;
    t.translate(left, box.top());
    t.scale(sx, sy);
    t.translate(-b.left(), -b.top());
    return t.map(path);
}

void glossyDisc(QPainter& p, QPointF c, double r, const DiscColours& col)
{
    // The painter state is saved and restored around the disc. The layers rim, body, glow and
    // gloss are painted in that order, each over the last.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    // Rim, slightly lighter at the bottom where the bevel catches light.
    QLinearGradient rim(c.x(), c.y() - r, c.x(), c.y() + r);
    rim.setColorAt(0.0, col.rim.darker(130));
    rim.setColorAt(1.0, col.rim.lighter(115));
    p.setBrush(rim);
    p.drawEllipse(c, r, r);

    // The body is inset by 9% of the radius, never less than 1 px: radius 8.5 leaves 7.5, radius
    // 13.6 leaves about 12.38.
    const double ri = r - std::max(1.0, r * 0.09);
    // The focal point up and left of the gradient centre puts the brightest spot at the upper
    // left.
    QRadialGradient body(c.x(), c.y() + ri * 0.35, ri * 1.25, c.x() - ri * 0.25, c.y() - ri * 0.45);
    body.setColorAt(0.0, col.light);
    body.setColorAt(0.55, col.mid);
    body.setColorAt(1.0, col.dark);
    p.setBrush(body);
    p.drawEllipse(c, ri, ri);

    // Reflected light pooling at the bottom of the dome.
    QRadialGradient glow(c.x(), c.y() + ri * 0.95, ri * 0.9);
    // The glow fades from alpha 120 at its centre to 0 at its edge.
    QColor g = col.light.lighter(120);
    g.setAlpha(120);
    glow.setColorAt(0.0, g);
    g.setAlpha(0);
    glow.setColorAt(1.0, g);
    p.setBrush(glow);
    p.drawEllipse(c, ri, ri);

    // Gloss: an ellipse over the upper half, bright at the top, fading out.
    const QRectF gl(c.x() - ri * 0.78, c.y() - ri * 0.94, ri * 1.56, ri * 1.0);
    QLinearGradient gloss(gl.topLeft(), gl.bottomLeft());
    gloss.setColorAt(0.0, QColor(255, 255, 255, 215));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 18));
    p.setBrush(gloss);
    p.drawEllipse(gl);
    p.restore();
}

DiscColours tealDisc()
{
    // Colours in the struct's field order: rim, light, mid, dark.
    return {QColor(0x0b, 0x55, 0x5d), QColor(0x86, 0xe4, 0xe6), QColor(0x22, 0xa3, 0xad),
            QColor(0x0c, 0x62, 0x6b)};
}

DiscColours blueDisc()
{
    return {QColor(0x0c, 0x22, 0x55), QColor(0x7d, 0xa6, 0xf0), QColor(0x25, 0x52, 0xb0),
            QColor(0x10, 0x27, 0x66)};
}

DiscColours redDisc()
{
    return {QColor(0x6e, 0x12, 0x0c), QColor(0xff, 0xa0, 0x8a), QColor(0xd9, 0x3f, 0x33),
            QColor(0x8e, 0x17, 0x10)};
}

// Pixels below the threshold become fully transparent. All others become opaque, their colour
// blended over the matte by alpha: red 200 at alpha 128 over matte red 255 gives (25600 + 32385 +
// 127) / 255 = 227.
QImage binaryAlpha(const QImage& src, QColor matte, int threshold)
{
    // Straight alpha, so the mix uses unpremultiplied colour.
    QImage in = src.convertToFormat(QImage::Format_ARGB32);
    QImage out(in.size(), QImage::Format_ARGB32);
    for (int y = 0; y < in.height(); ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(in.constScanLine(y));
        QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < in.width(); ++x) {
            const int a = qAlpha(s[x]);
            if (a < threshold) {
                d[x] = qRgba(0, 0, 0, 0);
                continue;
            }
            auto mix = [a](int fg, int bg) { return (fg * a + bg * (255 - a) + 127) / 255; };
            d[x] = qRgb(mix(qRed(s[x]), matte.red()), mix(qGreen(s[x]), matte.green()),
                        mix(qBlue(s[x]), matte.blue()));
        }
    }
    return out;
}

QImage shrink(const QImage& big, int w, int h)
{
    // Exact integer factors: a plain box average keeps fine strokes crisp.
    const QImage src = big.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The box average runs only when both factors are whole, as with the 3× and 4× canvases in
    // pictures.cpp; any other ratio goes to Qt's smooth scaling.
    if (src.width() % w == 0 && src.height() % h == 0) {
        const int fx = src.width() / w;
        const int fy = src.height() / h;
        QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
        // At 4× each output pixel averages 16 premultiplied samples with rounding: a channel sum
        // of 2040 gives (2040 + 8) / 16 = 128. Averaging premultiplied values stops transparent
        // neighbours from darkening the edges.
        const int n = fx * fy;
        for (int y = 0; y < h; ++y) {
            QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < w; ++x) {
                int a = 0, r = 0, g = 0, b = 0;
                for (int j = 0; j < fy; ++j) {
                    const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(y * fy + j));
                    for (int i = 0; i < fx; ++i) {
                        const QRgb px = s[x * fx + i];
                        a += qAlpha(px);
                        r += qRed(px);
                        g += qGreen(px);
                        b += qBlue(px);
                    }
                }
                d[x] = qRgba((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n, (a + n / 2) / n);
            }
        }
        return out;
    }
    return src.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace art
