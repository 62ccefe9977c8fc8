/*
 * Draws every picture the generator writes: window skin, program icon and its SVG form, tray icon,
 * hand cursor, three banner frames, site logos and round tool buttons. Each public function builds
 * its own canvas, mostly at a whole multiple of the final size, paints it with QPainter and the
 * paintkit helpers, and reduces it with shrink. Pictures bound for GIF with transparency then pass
 * through binaryAlpha, and opaque ones are converted to RGB32. Texture comes from ValueNoise and
 * Rng with fixed seeds, so it is the same on every run.
 */
#include "pictures.h"

#include "paintkit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace art {

namespace {

constexpr double pi = 3.14159265358979323846;

// Smooth value noise on a lattice of cellX × cellY pixels; long flat cells
// give the dry-brush streaks, square ones the grain and the body texture.
class ValueNoise {
public:
    ValueNoise(std::uint32_t seed, int w, int h, double cellX, double cellY)
        : m_cellX(cellX), m_cellY(cellY)
    {
        // Three spare cells per direction let at() always read ix+1 and iy+1; w = 480 with cellX =
        // 23 gives 20 + 3 = 23 columns.
        m_cols = int(w / cellX) + 3;
        m_rows = int(h / cellY) + 3;
        Rng rng(seed);
        m_values.resize(std::size_t(m_cols) * m_rows);
        for (auto &v : m_values)
            v = rng.unit();
    }

    // Bilinear interpolation of the four surrounding lattice values with smoothstep weights, so
    // cell borders leave no visible crease. Coordinates past the lattice are clamped to its last
    // cell.
    double at(double x, double y) const
    {
        const double gx = x / m_cellX;
        const double gy = y / m_cellY;
        const int ix = std::clamp(int(gx), 0, m_cols - 2);
        const int iy = std::clamp(int(gy), 0, m_rows - 2);
        // 3t² − 2t³: t = 0.5 stays 0.5, t = 0.25 becomes 0.15625.
        auto s = [](double t) { return t * t * (3 - 2 * t); };
        const double fx = s(std::clamp(gx - ix, 0.0, 1.0));
        const double fy = s(std::clamp(gy - iy, 0.0, 1.0));
        auto v = [&](int cx, int cy) { return m_values[std::size_t(cy) * m_cols + cx]; };
        const double top = v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * fx;
        const double bot = v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * fx;
        return top + (bot - top) * fy;
    }

private:
    double m_cellX, m_cellY;
    int m_cols = 0, m_rows = 0;
    std::vector<double> m_values;
};

// Halftone dots on a 45° screen, sized by `density` (0 … 1) at each dot.
void halftone(QPainter &p, const QPainterPath &clip, double spacing, QColor ink,
              const std::function<double(QPointF)> &density)
{
    // Dots are clipped to the shape; the painter state is restored so the clip does not carry over
    // into later drawing.
    p.save();
    p.setClipPath(clip, Qt::IntersectClip);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // The box is grown by one spacing so dots centred just outside the shape still cover its edge.
    const QRectF b = clip.boundingRect().adjusted(-spacing, -spacing, spacing, spacing);
    const double c = std::cos(pi / 4), s = std::sin(pi / 4);
    // u and v run over the box diagonal on both sides of the centre, enough to cover it at a 45°
    // rotation; points outside the box are skipped.
    const double reach = std::hypot(b.width(), b.height());
    const QPointF mid = b.center();
    for (double u = -reach; u <= reach; u += spacing)
        for (double v = -reach; v <= reach; v += spacing) {
            // Rotates the (u, v) grid by 45° about the box centre.
            const QPointF pt(mid.x() + u * c - v * s, mid.y() + u * s + v * c);
            if (!b.contains(pt))
                continue;
            const double d = std::clamp(density(pt), 0.0, 1.0);
            // Densities below 0.02 draw nothing, so faint areas stay clean paper.
            if (d < 0.02)
                continue;
            // The radius grows with the square root so dot area follows density. At full density r
            // = 0.62 × spacing, so neighbouring dots overlap; at 0.25 it is 0.31 × spacing.
            const double r = spacing * 0.62 * std::sqrt(d);
            p.drawEllipse(pt, r, r);
        }
    p.restore();
}

double smooth(double e0, double e1, double x)
{
    // Clamped smoothstep between e0 and e1: smooth(40, 120, 80) = 0.5.
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Red lettering with a dark rim, a lit upper half and a soft drop shadow;
// the shared look of the banner titles.
void glossyLetters(QPainter &p, const QPainterPath &text, QSize canvas, double unit,
                   QColor top, QColor bottom)
{
    // Layers: blurred shadow offset down and right, top-to-bottom gradient fill, white gloss over
    // the upper 55% clipped to the letters, and the dark outline last. unit scales offset, blur
    // and stroke to the canvas multiple.
    const QRectF b = text.boundingRect();
    // The shadow is a canvas-sized image drawn at the origin, so the text path must already be in
    // canvas coordinates.
    p.drawImage(0, 0, softShadow(text.translated(1.6 * unit, 1.8 * unit), canvas,
                                 QColor(60, 20, 20, 110), int(2 * unit)));
    QLinearGradient fill(b.topLeft(), b.bottomLeft());
    fill.setColorAt(0.0, top);
    fill.setColorAt(1.0, bottom);
    p.fillPath(text, fill);
    p.save();
    p.setClipPath(text);
    QLinearGradient gloss(b.topLeft(), QPointF(b.left(), b.top() + b.height() * 0.55));
    gloss.setColorAt(0.0, QColor(255, 255, 255, 150));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(b.left(), b.top(), b.width(), b.height() * 0.55), gloss);
    p.restore();
    p.strokePath(text, QPen(bottom.darker(160), 0.9 * unit, Qt::SolidLine, Qt::RoundCap,
                            Qt::RoundJoin));
}

} // namespace

// ---------------------------------------------------------------- window skin

QImage windowSkin()
{
    // Drawn at its final size; it is not reduced afterwards as the other pictures are.
    constexpr int W = 480, H = 360;
    const QColor body(bodyColour);
    QImage img = blankImage(W, H, body);

    // A faint grain so the large body does not look like a flat fill; small
    // enough that it reads as colour, not pattern, behind the controls.
    {
        Rng rng(0x6d6f7869);
        ValueNoise cloud(0x51a7, W, H, 23, 17);
        for (int y = 0; y < H; ++y) {
            QRgb *row = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < W; ++x) {
                // Per-pixel jitter of ±1.3 plus a slow cloud of ±1.1, rounded, so the largest step
                // is ±2 levels, added equally to all three channels.
                const int d = int(std::lround(rng.range(-1.3, 1.3) + (cloud.at(x, y) - 0.5) * 2.2));
                row[x] = qRgb(std::clamp(qRed(row[x]) + d, 0, 255),
                              std::clamp(qGreen(row[x]) + d, 0, 255),
                              std::clamp(qBlue(row[x]) + d, 0, 255));
            }
        }
    }

    // Window edge: light teal on the left, darker teal to the right and at the
    // bottom, each a few pixels of bevel; corners are mitred by distance.
    {
        // Index 0 of each table is the outermost column or row; the 5, 6 and 8 entries match the
        // bevel depths tested below.
        static const QRgb left[5] = {0xff1b6c77, 0xff66c5cf, 0xff47aeb9, 0xff3098a5, 0xff227a86};
        static const QRgb right[6] = {0xff0e4850, 0xff145862, 0xff18636e, 0xff1c6d78, 0xff247c88,
                                      0xff3f9aa6};
        static const QRgb bottom[8] = {0xff0e4850, 0xff135560, 0xff175f69, 0xff1a6772,
                                       0xff1d6f7a, 0xff217884, 0xff2a8894, 0xff3f9aa6};
        for (int y = 0; y < H; ++y) {
            QRgb *row = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < W; ++x) {
                // Each value is the pixel's position within its bevel as a fraction of that
                // bevel's depth, 9 meaning outside; the smallest picks the table. At x = 2, y =
                // 357 left gives 0.5 and bottom 2.5 / 8 ≈ 0.31, so the bottom wins and forms the
                // diagonal mitre.
                const double dl = x < 5 ? (x + 0.5) / 5.0 : 9;
                const double dr = x >= 474 ? (479 - x + 0.5) / 6.0 : 9;
                const double db = y >= 352 ? (359 - y + 0.5) / 8.0 : 9;
                const double m = std::min({dl, dr, db});
                // Inside a bevel each fraction is at most 1, so m > 1 means no bevel applies. On a
                // tie the bottom wins, then the right.
                if (m > 1)
                    continue;
                if (m == db)
                    row[x] = bottom[359 - y];
                else if (m == dr)
                    row[x] = right[479 - x];
                else
                    row[x] = left[x];
            }
        }
    }

    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // Sunken grey frames with a teal inner line for the list and the credits.
    auto sunkenFrame = [&p](QRect r) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        const QColor ring[2][2] = {{QColor(0x8e, 0x9a, 0xa6), QColor(0xff, 0xff, 0xff)},
                                   {QColor(0x66, 0x72, 0x7d), QColor(0xe2, 0xe8, 0xee)}};
        for (int i = 0; i < 2; ++i) {
            const QRect q = r.adjusted(i, i, -i, -i);
            p.fillRect(QRect(q.left(), q.top(), q.width(), 1), ring[i][0]);
            p.fillRect(QRect(q.left(), q.top(), 1, q.height()), ring[i][0]);
            // The bottom and right strips start one pixel in, so the dark pixels at the
            // bottom-left and top-right corners are not overwritten.
            p.fillRect(QRect(q.left() + 1, q.bottom(), q.width() - 1, 1), ring[i][1]);
            p.fillRect(QRect(q.right(), q.top() + 1, 1, q.height() - 1), ring[i][1]);
        }
        const QRect inner = r.adjusted(2, 2, -2, -2);
        p.setPen(QColor(tealColour));
        p.setBrush(Qt::white);
        // An aliased rectangle outline covers one pixel more than its size, hence the -1 that
        // keeps it inside inner.
        p.drawRect(inner.adjusted(0, 0, -1, -1));
        // A whisper of shade under the top line, as if the white were recessed.
        QLinearGradient shade(0, inner.top() + 1, 0, inner.top() + 5);
        shade.setColorAt(0, QColor(0x30, 0x60, 0x70, 40));
        shade.setColorAt(1, QColor(0x30, 0x60, 0x70, 0));
        p.fillRect(QRect(inner.left() + 1, inner.top() + 1, inner.width() - 2, 4), shade);
        p.restore();
    };
    sunkenFrame(QRect(10, 76, 130, 180));
    sunkenFrame(QRect(10, 260, 130, 70));

    // Right panel: white sheet with a thin teal line and a soft shadow.
    {
        const QRect panel(144, 76, 326, 254);
        QPainterPath sheet;
        // The shadow shape is the panel moved down and right by about 1.3 px and blurred with
        // radius 2; it is drawn first, so only the offset edge shows.
        sheet.addRect(QRectF(panel).translated(1.2, 1.4));
        p.drawImage(0, 0, softShadow(sheet, img.size(), QColor(20, 50, 70, 70), 2));
        // Antialiasing is off so the panel outline and the dotted rule land on whole pixels; it is
        // switched back on afterwards.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QColor(tealColour));
        p.setBrush(Qt::white);
        p.drawRect(panel.adjusted(0, 0, -1, -1));
        // Dotted rule between the preview and the banner strip.
        for (int x = 152; x <= 461; x += 2)
            p.fillRect(QRect(x, 273, 1, 1), QColor(0x8f, 0xcb, 0xd2));
        p.setRenderHint(QPainter::Antialiasing);
    }

    // Title band, with its lower edge stepped up under the title text.
    const QPolygonF edge{{0, 31}, {156, 31}, {164, 24}, {398, 24}, {406, 31}, {480, 31}};
    QPainterPath band;
    band.moveTo(0, 0);
    band.lineTo(480, 0);
    for (auto it = edge.crbegin(); it != edge.crend(); ++it)
        band.lineTo(*it);
    band.closeSubpath();

    // The band's shadow, 1.6 px lower, drawn before the band so it shows only below its edge.
    p.drawImage(0, 0, softShadow(band.translated(0, 1.6), img.size(), QColor(10, 40, 50, 130), 3));
    {
        QLinearGradient g(0, 0, 0, 31);
        g.setColorAt(0.0, QColor(0x6a, 0xc9, 0xd3));
        g.setColorAt(0.42, QColor(tealColour));
        g.setColorAt(1.0, QColor(0x1f, 0x79, 0x85));
        p.fillPath(band, g);

        p.save();
        p.setClipPath(band);
        // Brushed-metal streaks, kept very faint.
        Rng rng(0x7ea1);
        // One faint white line per row, alpha 0 to 13, clipped to the band.
        for (int y = 1; y < 31; ++y) {
            const int a = int(rng.range(0, 14));
            p.fillRect(QRect(0, y, W, 1), QColor(255, 255, 255, a));
        }
        QLinearGradient gloss(0, 0, 0, 13);
        gloss.setColorAt(0.0, QColor(255, 255, 255, 95));
        gloss.setColorAt(1.0, QColor(255, 255, 255, 12));
        p.fillRect(QRectF(0, 0, W, 13), gloss);
        p.fillRect(QRectF(0, 0, W, 1), QColor(255, 255, 255, 140));

        // Bevel along the stepped lower edge: a lit lip above a dark rim.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255, 70), 1.0));
        // The same polyline drawn 2.5 px up in translucent white and 0.6 px up in dark teal gives
        // a lit lip above a dark rim.
        p.drawPolyline(edge.translated(0, -2.5));
        p.setPen(QPen(QColor(0x12, 0x57, 0x60), 1.2));
        p.drawPolyline(edge.translated(0, -0.6));

        // Stud channel at the upper left: a recessed groove carrying domed rivets.
        const QRectF groove(6, 4, 118, 13);
        QPainterPath gp;
        gp.addRoundedRect(groove, 6.5, 6.5);
        QLinearGradient gg(groove.topLeft(), groove.bottomLeft());
        gg.setColorAt(0, QColor(0x15, 0x5f, 0x69, 150));
        gg.setColorAt(1, QColor(0x2a, 0x8c, 0x98, 90));
        p.fillPath(gp, gg);
        p.setPen(QPen(QColor(255, 255, 255, 90), 1));
        // A light line just under the groove acts as its lower bevel.
        p.drawLine(QPointF(11, 17.5), QPointF(119, 17.5));
        for (int i = 0; i < 8; ++i) {
            // Eight studs 14.5 px apart, from x = 13.5 to 115, inside the groove that spans 6 to
            // 124.
            const QPointF c(13.5 + i * 14.5, 10.5);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x06, 0x30, 0x36, 140));
            // A darker disc offset down and right under each stud is its shadow.
            p.drawEllipse(c + QPointF(0.5, 0.8), 3.3, 3.3);
            // A focal point up and left of the centre puts each stud's highlight there.
            QRadialGradient stud(c.x(), c.y(), 3.0, c.x() - 1.1, c.y() - 1.2);
            stud.setColorAt(0.0, QColor(0xf4, 0xff, 0xff));
            stud.setColorAt(0.45, QColor(0x8c, 0xd4, 0xdb));
            stud.setColorAt(1.0, QColor(0x1d, 0x6c, 0x75));
            p.setBrush(stud);
            p.drawEllipse(c, 2.9, 2.9);
        }
        p.restore();
    }

    // Caption buttons: minimise, maximise, close.
    const double cy = 12.5;
    // Centres 19 and 20 px apart; the last is 12.5 px from the right edge.
    const double xs[3] = {428.5, 447.5, 467.5};
    for (int i = 0; i < 3; ++i) {
        const QPointF c(xs[i], cy);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x05, 0x2e, 0x34, 110));
        p.drawEllipse(c + QPointF(0, 0.6), 9.6, 9.6);
        // Index 2, the close button, is red; the other two are teal.
        glossyDisc(p, c, 8.5, i == 2 ? redDisc() : tealDisc());

        // Each glyph is drawn twice: first 0.9 px lower in dark translucent ink as an embossed
        // shadow, then in white on top.
        for (int pass = 0; pass < 2; ++pass) {
            const QPointF o = pass == 0 ? QPointF(0, 0.9) : QPointF(0, 0);
            const QColor ink = pass == 0 ? QColor(0x06, 0x28, 0x2d, 170) : QColor(Qt::white);
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            if (i == 0) {
                p.drawRect(QRectF(c.x() - 3.5, c.y() + 1.2, 7, 2.1).translated(o));
            } else if (i == 1) {
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(ink, 1.1));
                // The maximise glyph is an outlined box with a solid bar along its top.
                p.drawRect(QRectF(c.x() - 3.4, c.y() - 3.0, 6.8, 6.2).translated(o));
                p.setPen(Qt::NoPen);
                p.setBrush(ink);
                p.drawRect(QRectF(c.x() - 3.95, c.y() - 3.55, 7.9, 2.2).translated(o));
            } else {
                p.setPen(QPen(ink, 1.9, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(c + o + QPointF(-2.9, -2.9), c + o + QPointF(2.9, 2.9));
                p.drawLine(c + o + QPointF(2.9, -2.9), c + o + QPointF(-2.9, 2.9));
            }
        }
    }
    p.end();
    return img;
}

// ---------------------------------------------------------------- program icon

QPainterPath letterT()
{
    // A bold slab T with wedge serifs; symmetric about x = 128.
    static const QPointF pts[] = {{30, 34},   {226, 34},  {226, 104}, {212, 104}, {196, 84},
                                  {158, 84},  {158, 200}, {180, 216}, {180, 226}, {76, 226},
                                  {76, 216},  {98, 200},  {98, 84},   {60, 84},   {44, 104},
                                  {30, 104}};
    // Closed polygon in a 256-unit square; appIcon scales it to its canvas and appIconSvg writes
    // the same points into the SVG.
    QPainterPath path;
    path.moveTo(pts[0]);
    for (std::size_t i = 1; i < std::size(pts); ++i)
        path.lineTo(pts[i]);
    path.closeSubpath();
    return path;
}

QImage appIcon(int size)
{
    // Drawn four times larger and averaged down: at 32 px the rim and the
    // serifs keep their weight better than with direct antialiasing.
    const int big = size * 4;
    // k maps the 256-unit design onto the 4× canvas: size 32 gives big = 128 and k = 0.5, so the
    // 7-unit stroke is 3.5 px before the reduction.
    const double k = big / 256.0;
    QTransform t;
    t.scale(k, k);
    const QPainterPath T = t.map(letterT());

    QImage img = blankImage(big, big);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Shadow 6 units lower with a blur of 7 units, rounded: for size 32 that is a 3 px offset and
    // radius 4, since lround(3.5) is 4.
    p.drawImage(0, 0, softShadow(T.translated(0, 6 * k), img.size(), QColor(40, 0, 0, 120),
                                 int(std::lround(7 * k))));
    QLinearGradient fill(0, 34 * k, 0, 226 * k);
    fill.setColorAt(0.0, QColor(0xff, 0x6e, 0x5e));
    fill.setColorAt(0.42, QColor(0xe0, 0x26, 0x1d));
    fill.setColorAt(1.0, QColor(0xa3, 0x10, 0x0c));
    p.fillPath(T, fill);
    p.save();
    p.setClipPath(T);
    // The gloss covers the crossbar, rows 34 to 70; the stem highlight is a band from 104 to 124,
    // left of the centre line at 128.
    QLinearGradient gloss(0, 34 * k, 0, 70 * k);
    gloss.setColorAt(0, QColor(255, 255, 255, 170));
    gloss.setColorAt(1, QColor(255, 255, 255, 10));
    p.fillRect(QRectF(0, 34 * k, big, 36 * k), gloss);
    QLinearGradient stem(104 * k, 0, 124 * k, 0);
    stem.setColorAt(0, QColor(255, 255, 255, 70));
    stem.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(104 * k, 84 * k, 20 * k, 120 * k), stem);
    p.restore();
    // The outline is stroked last and centred on the path, so half of its width lies outside the
    // fill.
    p.strokePath(T, QPen(QColor(0x5e, 0x08, 0x08), 7 * k, Qt::SolidLine, Qt::SquareCap,
                         Qt::RoundJoin));
    p.end();
    // big is exactly 4 × size, so shrink takes its box-average path.
    return shrink(img, size, size);
}

QString appIconSvg()
{
    // The path data is built from letterT's elements and used three times in the SVG: as clip, as
    // filled shape and as outline. Stops and colours repeat those of appIcon, with alphas as
    // fractions of 255 (170 gives 0.67, 70 gives 0.27, the shadow's 120 gives slope 0.47).
    QString d;
    const QPainterPath T = letterT();
    for (int i = 0; i < T.elementCount(); ++i) {
        const auto e = T.elementAt(i);
        // Each element becomes an M or L command with the same coordinates; letterT is built from
        // straight lines only, so no curve commands are needed.
        if (e.isMoveTo())
            d += QStringLiteral("M%1 %2").arg(e.x).arg(e.y);
        else if (i + 1 < T.elementCount() && T.elementAt(i + 1).isMoveTo())
            break;
        else
            d += QStringLiteral(" L%1 %2").arg(e.x).arg(e.y);
    }
    d += QStringLiteral(" Z");

    QString svg;
    QTextStream s(&svg);
    // The 256-unit design space is the viewBox, so the coordinates need no scaling.
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
         "  <defs>\n"
         "    <linearGradient id=\"fill\" x1=\"0\" y1=\"34\" x2=\"0\" y2=\"226\" gradientUnits=\"userSpaceOnUse\">\n"
         "      <stop offset=\"0\" stop-color=\"#ff6e5e\"/>\n"
         "      <stop offset=\"0.42\" stop-color=\"#e0261d\"/>\n"
         "      <stop offset=\"1\" stop-color=\"#a3100c\"/>\n"
         "    </linearGradient>\n"
         "    <linearGradient id=\"gloss\" x1=\"0\" y1=\"34\" x2=\"0\" y2=\"70\" gradientUnits=\"userSpaceOnUse\">\n"
         "      <stop offset=\"0\" stop-color=\"#fff\" stop-opacity=\"0.67\"/>\n"
         "      <stop offset=\"1\" stop-color=\"#fff\" stop-opacity=\"0.04\"/>\n"
         "    </linearGradient>\n"
         "    <linearGradient id=\"stem\" x1=\"104\" y1=\"0\" x2=\"124\" y2=\"0\" gradientUnits=\"userSpaceOnUse\">\n"
         "      <stop offset=\"0\" stop-color=\"#fff\" stop-opacity=\"0.27\"/>\n"
         "      <stop offset=\"1\" stop-color=\"#fff\" stop-opacity=\"0\"/>\n"
         "    </linearGradient>\n"
         "    <filter id=\"shadow\" x=\"-20%\" y=\"-20%\" width=\"140%\" height=\"140%\">\n"
         "      <feGaussianBlur in=\"SourceAlpha\" stdDeviation=\"4\"/>\n"
         "      <feOffset dy=\"6\"/>\n"
         "      <feComponentTransfer><feFuncA type=\"linear\" slope=\"0.47\"/></feComponentTransfer>\n"
         "      <feMerge><feMergeNode/><feMergeNode in=\"SourceGraphic\"/></feMerge>\n"
         "    </filter>\n"
         "    <clipPath id=\"shape\"><path d=\"" << d << "\"/></clipPath>\n"
         "  </defs>\n"
         "  <g filter=\"url(#shadow)\">\n"
         "    <path d=\"" << d << "\" fill=\"url(#fill)\"/>\n"
         "  </g>\n"
         "  <g clip-path=\"url(#shape)\">\n"
         "    <rect x=\"0\" y=\"34\" width=\"256\" height=\"36\" fill=\"url(#gloss)\"/>\n"
         "    <rect x=\"104\" y=\"84\" width=\"20\" height=\"120\" fill=\"url(#stem)\"/>\n"
         "  </g>\n"
         "  <path d=\"" << d << "\" fill=\"none\" stroke=\"#5e0808\" stroke-width=\"7\" stroke-linejoin=\"round\"/>\n"
         "</svg>\n";
    return svg;
}

// ---------------------------------------------------------------- tray icon

QImage trayIcon()
{
    // Drawn at 128 px, exactly 4× the 32 px result.
    constexpr int big = 128;
    QImage img = blankImage(big, big);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF sq(0, 0, big, big);
    QPainterPath box;
    box.addRoundedRect(sq.adjusted(1, 1, -1, -1), 12, 12);
    QLinearGradient g(0, 0, 0, big);
    g.setColorAt(0.0, QColor(0xf5, 0x52, 0x44));
    g.setColorAt(0.5, QColor(0xd3, 0x1c, 0x13));
    g.setColorAt(1.0, QColor(0x9c, 0x0e, 0x0a));
    p.fillPath(box, g);
    p.save();
    p.setClipPath(box);
    // A 6 px white line inside the box, clipped to it, gives an inner highlight ring.
    p.setPen(QPen(QColor(255, 255, 255, 120), 6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(sq.adjusted(4, 4, -4, -4), 10, 10);
    p.restore();
    p.strokePath(box, QPen(QColor(0x5a, 0x08, 0x06), 4));

    // The glyph fills the height of a 100 × 102 box, then is drawn twice: a translucent dark copy
    // 3 px lower as a shadow, then solid near-black.
    const QPainterPath glyph = fitPath(textPath(QStringLiteral("特"), cjkFont(false, 100, true)),
                                       QRectF(14, 13, 100, 102));
    p.fillPath(glyph.translated(0, 3), QColor(0x5a, 0x05, 0x03, 150));
    p.fillPath(glyph, QColor(0x0c, 0x0c, 0x0c));
    p.end();
    return shrink(img, 32, 32);
}

// ---------------------------------------------------------------- hand cursor

QImage handCursor()
{
    // The painter is scaled by 4 on a 128 px canvas, so every coordinate below is in final
    // 32-pixel units.
    constexpr int scale = 4;
    QImage img = blankImage(32 * scale, 32 * scale);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);

    // Outline coordinates are pixel edges; the black rim (1 px, centred on the
    // outline) then reaches exactly row 1 at the finger tip, column 12.
    auto rounded = [](QRectF r, double rad) {
        QPainterPath q;
        q.addRoundedRect(r, rad, rad);
        return q;
    };
    // Each finger is a rounded rectangle. Fingers, thumb and palm are merged with united and
    // simplified, so the outline runs only around the whole hand.
    QPainterPath hand = rounded(QRectF(10.2, 1.5, 4.8, 17), 2.4);             // index finger
    hand = hand.united(rounded(QRectF(14.6, 9.6, 4.6, 10.5), 2.2));            // middle
    hand = hand.united(rounded(QRectF(18.8, 11.0, 4.4, 10.0), 2.1));           // ring
    hand = hand.united(rounded(QRectF(22.8, 12.6, 4.2, 9.4), 2.0));            // little
    QPainterPath thumb;
    thumb.moveTo(10.6, 16.0);
    thumb.cubicTo(8.5, 14.4, 5.6, 13.0, 4.4, 14.6);
    thumb.cubicTo(3.4, 16.0, 5.0, 18.0, 6.6, 19.8);
    thumb.lineTo(10.6, 24.0);
    thumb.closeSubpath();
    hand = hand.united(thumb);
    QPainterPath palm;
    palm.moveTo(10.2, 15.0);
    palm.lineTo(27.0, 16.0);
    palm.cubicTo(27.2, 20.5, 26.4, 23.0, 24.8, 26.0);
    palm.lineTo(11.6, 26.0);
    palm.cubicTo(9.4, 23.6, 8.6, 21.0, 10.2, 15.0);
    palm.closeSubpath();
    hand = hand.united(palm).simplified();

    QLinearGradient skin(8, 2, 26, 26);
    skin.setColorAt(0.0, Qt::white);
    skin.setColorAt(0.6, QColor(0xf6, 0xf8, 0xfa));
    skin.setColorAt(1.0, QColor(0xcf, 0xd8, 0xe2));
    p.fillPath(hand, skin);
    const QPen rim(QColor(0x10, 0x10, 0x14), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // The 1-unit rim is stroked after the fill, half inside and half outside the outline.
    p.strokePath(hand, rim);
    // Creases between the folded fingers.
    p.setPen(QPen(QColor(0x30, 0x30, 0x38), 0.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15.0, 13.0), QPointF(15.0, 17.0));
    p.drawLine(QPointF(19.0, 13.6), QPointF(19.0, 18.0));
    p.drawLine(QPointF(23.0, 15.0), QPointF(23.0, 19.0));

    // Blue cuff with a light band.
    const QRectF cuff(10.6, 25.2, 15.0, 6.0);
    QPainterPath cp;
    cp.addRoundedRect(cuff, 1.2, 1.2);
    QLinearGradient cg(cuff.topLeft(), cuff.bottomLeft());
    cg.setColorAt(0.0, QColor(0x5c, 0x9c, 0xf0));
    cg.setColorAt(0.5, QColor(0x24, 0x5e, 0xc4));
    cg.setColorAt(1.0, QColor(0x12, 0x36, 0x80));
    p.fillPath(cp, cg);
    p.fillRect(QRectF(cuff.left() + 0.5, cuff.top() + 1.2, cuff.width() - 1, 0.8),
               QColor(255, 255, 255, 110));
    p.strokePath(cp, QPen(QColor(0x0a, 0x1c, 0x48), 1.0));
    p.end();
    // 4:1 box average down to 32 × 32, keeping alpha for the cursor.
    return shrink(img, 32, 32);
}

// ---------------------------------------------------------------- banners

namespace {

// The smiling cartoon head shared by the three banner frames, drawn in a
// 100 × 100 box: black ink, white paper and halftone dots for the greys.
void drawPortrait(QPainter &p, const QRectF &box)
{
    // Maps the 100-unit design square onto box, so one drawing serves any size; save and restore
    // keep the transform local.
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width() / 100.0, box.height() / 100.0);
    const QColor ink(0x14, 0x14, 0x14);
    const QPen line(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

    QPainterPath medal;
    medal.addEllipse(QPointF(50, 50), 48.5, 48.5);
    p.fillPath(medal, Qt::white);
    // Grey dots whose density rises towards the lower right: 0.04 where x + 0.6y is below 40, up
    // to 0.46 once it passes 120.
    halftone(p, medal, 4.6, QColor(0x80, 0x80, 0x80), [](QPointF q) {
        return 0.04 + 0.42 * smooth(40, 120, q.x() + q.y() * 0.6);
    });

    p.save();
    // Shirt and neck are clipped to the medal, so the shoulders end at its rim.
    p.setClipPath(medal);
    // Shoulders and a shirt collar.
    QPainterPath shirt;
    // The shirt ellipse is centred below the medal, so only its upper arc shows.
    shirt.addEllipse(QPointF(50, 112), 44, 32);
    p.fillPath(shirt, ink);
    QPainterPath collar;
    collar.moveTo(38, 81);
    collar.lineTo(50, 97);
    collar.lineTo(62, 81);
    collar.closeSubpath();
    p.fillPath(collar, Qt::white);
    p.strokePath(collar, QPen(ink, 1.6));
    // Neck, shaded under the chin.
    QPainterPath neck;
    neck.addRect(QRectF(42, 62, 16, 22));
    p.fillPath(neck, Qt::white);
    // Shade is darkest right under the chin: density 0.79 at y = 62 and 0.07 at y = 74; from y =
    // 75 it is below the 0.02 cut.
    halftone(p, neck, 3.6, ink, [](QPointF q) { return 0.55 - (q.y() - 66) * 0.06; });
    p.strokePath(neck, QPen(ink, 1.6));
    p.restore();

    // Ears.
    for (double ex : {26.5, 73.5}) {
        QPainterPath ear;
        ear.addEllipse(QPointF(ex, 50), 5, 7);
        p.fillPath(ear, Qt::white);
        p.strokePath(ear, line);
    }
    // Face with shading on the far cheek and along the jaw.
    QPainterPath face;
    face.addEllipse(QPointF(50, 47), 23, 26);
    p.fillPath(face, Qt::white);
    halftone(p, face, 3.6, ink, [](QPointF q) {
        // Shade gathers past x = 58 on the right cheek and past y = 62 along the jaw; the sum can
        // exceed 1 and is clamped inside halftone.
        return 0.9 * smooth(58, 76, q.x()) + 0.5 * smooth(62, 74, q.y());
    });
    for (double cx : {33.5, 66.5}) {
        QPainterPath cheek;
        cheek.addEllipse(QPointF(cx, 53.5), 5, 3.6);
        // An even 0.45 density of small grey dots for each cheek.
        halftone(p, cheek, 2.6, QColor(0x50, 0x50, 0x50), [](QPointF) { return 0.45; });
    }
    p.strokePath(face, line);

    // Hair: a cap with a swept fringe and a shine.
    QPainterPath hair;
    // The hair is filled after the face, so it covers the top of the face outline.
    hair.moveTo(26, 52);
    hair.cubicTo(18, 22, 38, 10, 55, 13);
    hair.cubicTo(76, 16, 84, 34, 75, 52);
    hair.cubicTo(73, 42, 70, 36, 64, 33);
    hair.cubicTo(56, 34, 46, 30, 42, 24);
    hair.cubicTo(40, 32, 33, 37, 29, 40);
    hair.closeSubpath();
    p.fillPath(hair, ink);
    p.setPen(QPen(QColor(255, 255, 255, 210), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree: 70 × 16 starts at 70° and the arc sweeps 55°.
    p.drawArc(QRectF(36, 16, 30, 22), 70 * 16, 55 * 16);

    // Brows, eyes with a catch light, nose.
    p.setPen(line);
    p.drawArc(QRectF(34, 34, 11, 6), 30 * 16, 120 * 16);
    p.drawArc(QRectF(55, 34, 11, 6), 30 * 16, 120 * 16);
    // Eyes squeezed into happy arcs: at banner size they read as a grin
    // far better than open eyes do.
    p.setPen(QPen(ink, 3.0, Qt::SolidLine, Qt::RoundCap));
    // Arcs from 20° to 160° take the upper part of each small ellipse, giving upturned eyes.
    for (double ex : {40.0, 60.0})
        p.drawArc(QRectF(ex - 5, 42.5, 10, 8), 20 * 16, 140 * 16);
    p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath nose;
    nose.moveTo(50.5, 48);
    nose.cubicTo(48.5, 52, 46.5, 54, 48.5, 55.5);
    nose.lineTo(51.5, 55.5);
    p.drawPath(nose);

    // A wide open smile with teeth and tongue.
    QPainterPath mouth;
    mouth.moveTo(34, 58);
    mouth.quadTo(50, 62.5, 66, 58);
    mouth.cubicTo(64, 71, 57, 77, 50, 77);
    mouth.cubicTo(43, 77, 36, 71, 34, 58);
    mouth.closeSubpath();
    // The mouth is filled black first; a white teeth band across its top and a grey tongue near
    // its bottom follow, both clipped to it, before the outline.
    p.fillPath(mouth, ink);
    p.save();
    p.setClipPath(mouth);
    p.fillRect(QRectF(30, 56, 40, 8.6), Qt::white);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9a, 0x9a, 0x9a));
    p.drawEllipse(QPointF(50, 78.5), 9, 6);
    p.restore();
    p.strokePath(mouth, QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap));
    // Small arcs at both corners of the mouth mark the creases of the smile.
    p.drawArc(QRectF(29.5, 54.5, 5, 5), 160 * 16, 120 * 16);
    p.drawArc(QRectF(65.5, 54.5, 5, 5), -100 * 16, 120 * 16);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, 2.6));
    // The medal rim is stroked last so it covers the edges of everything inside.
    p.drawEllipse(QPointF(50, 50), 48.5, 48.5);
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1.0));
    p.drawEllipse(QPointF(50, 50), 45.6, 45.6);
    p.restore();
}

void drawSpiral(QPainter &p, QPointF c, double outer, double unit, QColor colour)
{
    // An Archimedean spiral of 3.2 turns drawn as 360 short segments; the pen widens from 0.7 to
    // 2.6 units outward, and round caps hide the joins.
    const double turns = 3.2;
    const int steps = 360;
    QPointF prev = c;
    for (int i = 1; i <= steps; ++i) {
        const double t = double(i) / steps;
        const double a = t * turns * 2 * pi;
        const double r = outer * t;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        p.setPen(QPen(colour, (0.7 + 1.9 * t) * unit, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(prev, pt);
        prev = pt;
    }
}

// Dry-brush treatment: ragged edges and streaks where the brush ran dry.
QImage brushInk(const QPainterPath &text, QSize size, double unit, QColor wet, QColor dry)
{
    // The text becomes a white coverage mask that is blurred; coverage is then turned into alpha
    // with a noisy threshold, streaks are cut where the long noise is high, and the colour is
    // mixed between wet and dry by a third noise.
    QImage mask = blankImage(size.width(), size.height());
    {
        QPainter m(&mask);
        m.setRenderHint(QPainter::Antialiasing);
        m.fillPath(text, Qt::white);
    }
    // Soften the mask a touch so the ragged threshold below has a slope to bite on.
    const QImage soft = blurred(mask, int(std::lround(unit)));
    // Cells 26 units long and 1.3 high give horizontal streaks; the grain noise is fine and
    // square, the wash noise broad.
    ValueNoise streak(0xb205, size.width(), size.height(), 26 * unit, 1.3 * unit);
    ValueNoise grain(0x9a11, size.width(), size.height(), 1.6 * unit, 1.6 * unit);
    ValueNoise wash(0x4c3d, size.width(), size.height(), 14 * unit, 10 * unit);
    QImage out = blankImage(size.width(), size.height());
    for (int y = 0; y < size.height(); ++y) {
        const QRgb *s = reinterpret_cast<const QRgb *>(soft.constScanLine(y));
        QRgb *d = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const double cover = qAlpha(s[x]) / 255.0;
            if (cover <= 0)
                continue;
            // The threshold wanders from 0.36 to 0.64 with the grain, and alpha ramps over ±0.12
            // around it, so the blurred edge turns ragged.
            const double edge = 0.5 + 0.28 * (grain.at(x, y) - 0.5);
            double a = smooth(edge - 0.12, edge + 0.12, cover);
            const double st = streak.at(x, y);
            // Where streak noise passes about 0.68, alpha drops by up to 85% at the faint edge but
            // only by up to 42.5% where cover is 1, so the gaps show mostly near the edges.
            a *= 1.0 - 0.85 * smooth(0.68, 0.9, st) * (1.0 - 0.5 * cover);
            if (a <= 0.003)
                continue;
            const double w = wash.at(x, y);
            // The weight of the dry colour runs from 0.25 to 0.85 with the wash noise.
            const double k = std::clamp(0.25 + 0.6 * w, 0.0, 1.0);
            const int r = int(wet.red() * (1 - k) + dry.red() * k);
            const int g = int(wet.green() * (1 - k) + dry.green() * k);
            const int b = int(wet.blue() * (1 - k) + dry.blue() * k);
            const int A = int(std::lround(a * 255));
            // Stored premultiplied to match the canvas that blankImage creates.
            d[x] = qPremultiply(qRgba(r, g, b, A));
        }
    }
    return out;
}

} // namespace

QImage banner(int frame)
{
    // Drawn at 3×, 1404 × 180, and reduced to 468 × 60; box() takes coordinates in final pixels.
    constexpr int W = 468, H = 60, S = 3;
    const QSize canvas(W * S, H * S);
    // Only frame 0 starts transparent; frames 1 and 2 start white and end as opaque RGB32.
    QImage img = blankImage(canvas.width(), canvas.height(),
                            frame == 0 ? QColor(Qt::transparent) : QColor(Qt::white));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    auto box = [](double x, double y, double w, double h) {
        return QRectF(x * S, y * S, w * S, h * S);
    };
    // The portrait is shared by all three frames: a 56 px square near the left edge.
    drawPortrait(p, box(5, 2, 56, 56));

    const QColor red1(0xf2, 0x3b, 0x2c), red2(0xb0, 0x12, 0x0b);
    if (frame == 0) {
        // Fitted to a 240 × 38 box at x = 120; the height is always filled and the width squeezed
        // if needed.
        const QPainterPath t = fitPath(textPath(QStringLiteral("我想……"), cjkFont(true, 120, true)),
                                       box(120, 11, 240, 38));
        glossyLetters(p, t, canvas, S, red1, red2);
        // Spiral at x = 424 with an 18 px outer radius; two dots sit above it to the right.
        drawSpiral(p, QPointF(424 * S, 30 * S), 18 * S, S, QColor(0xc8, 0x1e, 0x14));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xc8, 0x1e, 0x14));
        p.drawEllipse(QPointF(452 * S, 15 * S), 2.2 * S, 2.2 * S);
        p.drawEllipse(QPointF(458 * S, 22 * S), 1.4 * S, 1.4 * S);
    } else if (frame == 1) {
        QPainterPath t = textPath(QStringLiteral("网页更精彩"), cjkFont(true, 120, true));
        // The shear slants the outline before fitting, so fitPath scales the slanted shape into
        // the box.
        t = QTransform().shear(-0.16, 0).map(t);
        t = fitPath(t, box(96, 8, 290, 44));
        p.drawImage(0, 0, brushInk(t, canvas, S, QColor(0xd4, 0x19, 0x1a), QColor(0x96, 0x0b, 0x10)));
        // A few flicks of ink where the brush lifted off.
        Rng rng(0x5eed1);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xc0, 0x14, 0x16, 220));
        const QRectF tb = t.boundingRect();
        for (int i = 0; i < 7; ++i) {
            // Seven dots, 2 to 16 px right of the text and 4 to 40 px below its top, from a fixed
            // seed.
            const QPointF c(tb.right() + rng.range(2, 16) * S, tb.top() + rng.range(4, 40) * S);
            const double r = rng.range(0.5, 1.6) * S;
            p.drawEllipse(c, r, r);
        }
        // A seal stamp with the first character of the program's name.
        const QRectF seal = box(416, 13, 34, 34);
        QPainterPath sp;
        sp.addRoundedRect(seal, 3 * S, 3 * S);
        // The stamp gets its own layer, so DestinationOut punches the character and an inner ring
        // out of the red without touching the banner beneath.
        QImage stamp = blankImage(canvas.width(), canvas.height());
        {
            QPainter q(&stamp);
            q.setRenderHint(QPainter::Antialiasing);
            q.fillPath(sp, QColor(0xc4, 0x16, 0x14));
            q.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            // The character is fitted 5 px inside the seal on each side.
            const QPainterPath ch = fitPath(textPath(QStringLiteral("墨"), cjkFont(true, 120, true)),
                                            seal.adjusted(5 * S, 5 * S, -5 * S, -5 * S));
            q.fillPath(ch, Qt::black);
            q.setPen(QPen(Qt::black, 0.9 * S));
            q.setBrush(Qt::NoBrush);
            q.drawRoundedRect(seal.adjusted(2.2 * S, 2.2 * S, -2.2 * S, -2.2 * S), 1.5 * S, 1.5 * S);
        }
        // Worn stamp: knock out specks so it reads as pressed ink, not a box.
        {
            // Where the fine noise exceeds 0.8 on an inked pixel, its alpha drops to 70 of 255,
            // leaving a pale speck.
            ValueNoise wear(0x57a3, canvas.width(), canvas.height(), 2.2 * S, 2.2 * S);
            for (int y = 0; y < stamp.height(); ++y) {
                QRgb *row = reinterpret_cast<QRgb *>(stamp.scanLine(y));
                for (int x = 0; x < stamp.width(); ++x)
                    if (qAlpha(row[x]) && wear.at(x, y) > 0.8)
                        row[x] = qPremultiply(qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), 70));
            }
        }
        p.drawImage(0, 0, stamp);
    } else {
        // The name is left-aligned; its right edge, converted back to final pixels, puts the
        // subtitle 10 px after it.
        const QPainterPath name = fitPath(textPath(QStringLiteral("墨匣"), cjkFont(true, 120, true)),
                                          box(104, 9, 100, 42), 1.0, Qt::AlignLeft);
        glossyLetters(p, name, canvas, S, red1, red2);
        const double nx = name.boundingRect().right() / S + 10;
        const QPainterPath sub = fitPath(textPath(QStringLiteral("网页特效宝库"), cjkFont(false, 120, true)),
                                         box(nx, 24, 180, 22), 1.0, Qt::AlignLeft);
        // A unit of 0.6 × S shrinks the shadow, blur and outline for the smaller subtitle.
        glossyLetters(p, sub, canvas, S * 0.6, QColor(0xe8, 0x30, 0x24), QColor(0xa8, 0x12, 0x0c));
        // Brush swash under the subtitle.
        const QRectF sb = sub.boundingRect();
        // A closed crescent: out along the bottom of the subtitle to 6 px past its right end, then
        // back slightly lower, filled solid.
        QPainterPath swash;
        swash.moveTo(sb.left(), sb.bottom() + 4.5 * S);
        swash.cubicTo(sb.left() + sb.width() * 0.4, sb.bottom() + 2.5 * S,
                      sb.right() - sb.width() * 0.2, sb.bottom() + 3.5 * S, sb.right() + 6 * S,
                      sb.bottom() + 1.5 * S);
        swash.cubicTo(sb.right() - sb.width() * 0.2, sb.bottom() + 5.2 * S,
                      sb.left() + sb.width() * 0.4, sb.bottom() + 4.6 * S, sb.left(),
                      sb.bottom() + 4.5 * S);
        p.fillPath(swash, QColor(0xc8, 0x1e, 0x14));
        // Sparkles on the right.
        auto sparkle = [&](QPointF c, double r) {
            // Four edges, each a quadratic curve pulled towards the centre, make a four-pointed
            // star; the gradient runs from gold at the centre to red at the tips.
            QPainterPath s;
            s.moveTo(c.x(), c.y() - r);
            s.quadTo(c.x(), c.y(), c.x() + r, c.y());
            s.quadTo(c.x(), c.y(), c.x(), c.y() + r);
            s.quadTo(c.x(), c.y(), c.x() - r, c.y());
            s.quadTo(c.x(), c.y(), c.x(), c.y() - r);
            QRadialGradient g(c, r);
            g.setColorAt(0, QColor(0xff, 0xd8, 0x6a));
            g.setColorAt(1, QColor(0xe0, 0x3a, 0x1c));
            p.fillPath(s, g);
        };
        sparkle(QPointF(428 * S, 20 * S), 11 * S);
        sparkle(QPointF(449 * S, 37 * S), 7 * S);
        sparkle(QPointF(418 * S, 44 * S), 4.5 * S);
    }
    p.end();
    // Frame 0 keeps only all-or-nothing transparency, flattened on white; the other frames drop
    // the alpha channel.
    QImage small = shrink(img, W, H);
    if (frame == 0)
        return binaryAlpha(small, Qt::white);
    return small.convertToFormat(QImage::Format_RGB32);
}

// ---------------------------------------------------------------- site logos

QImage siteLogo(int number)
{
    struct Look {
        int w, h;          // file size
        double dw, dh;     // size the program shows it at; we draw for that
        QString name, domain;
        QColor light, mid, dark, border;
        bool transparent;
    };
    Look L;
    // Numbers other than 2, 3 and 4 fall to the default look, the only transparent one.
    switch (number) {
    case 2:
        L = {120, 60, 120, 60, QStringLiteral("青云软件园"), QStringLiteral("www.qingyun-soft.example.com"),
             QColor(0x8c, 0xd8, 0xfa), QColor(0x2b, 0x8f, 0xd6), QColor(0x12, 0x58, 0x98),
             QColor(0x6f, 0xa9, 0xd6), false};
        break;
    case 3:
        L = {120, 60, 120, 68, QStringLiteral("飞鸟下载"), QStringLiteral("www.feiniao.example.net"),
             QColor(0xff, 0xc2, 0x5c), QColor(0xf0, 0x7a, 0x12), QColor(0xa8, 0x40, 0x02),
             QColor(0xf0, 0xa0, 0x40), false};
        break;
    case 4:
        L = {150, 60, 118, 60, QStringLiteral("绿野软件站"), QStringLiteral("www.lvye.example.org"),
             QColor(0xa8, 0xe0, 0x6a), QColor(0x4c, 0xa8, 0x2c), QColor(0x22, 0x6b, 0x12),
             QColor(0x6a, 0xb0, 0x48), false};
        break;
    default:
        L = {140, 60, 116, 60, QStringLiteral("星河共享"), QStringLiteral("www.xinghe.example.com"),
             QColor(0xff, 0xe7, 0x8c), QColor(0xf2, 0xb0, 0x1e), QColor(0x0b, 0x12, 0x36),
             QColor(0x3a, 0x55, 0xb0), true};
        break;
    }

    constexpr int S = 3;
    const QSize canvas(L.w * S, L.h * S);
    QImage img = blankImage(canvas.width(), canvas.height());
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Draw in the shape the program will stretch it to, so it looks right there.
    const double sx = double(L.w) * S / L.dw, sy = double(L.h) * S / L.dh;
    p.scale(sx, sy);
    const double dw = L.dw, dh = L.dh;
    const QFont nameFont = cjkFont(false, 120, true);
    const QFont urlFont = cjkFont(false, 120, false);

    if (!L.transparent) {
        // Card with a coloured strip at the bottom for the address.
        const QRectF card(0.5, 0.5, dw - 1, dh - 1);
        QPainterPath cp;
        cp.addRoundedRect(card, 5, 5);
        QLinearGradient bg(0, 0, 0, dh);
        bg.setColorAt(0, Qt::white);
        bg.setColorAt(1, L.light.lighter(150));
        p.fillPath(cp, bg);
        // The address strip takes the bottom 36% of the card; emblem and name sit above it.
        const double stripTop = dh * 0.64;
        p.save();
        p.setClipPath(cp);
        QLinearGradient sg(0, stripTop, 0, dh);
        sg.setColorAt(0, L.mid);
        sg.setColorAt(1, L.dark);
        p.fillRect(QRectF(0, stripTop, dw, dh - stripTop), sg);
        p.fillRect(QRectF(0, stripTop, dw, 1), QColor(255, 255, 255, 120));
        QLinearGradient shine(0, stripTop, 0, stripTop + (dh - stripTop) / 2);
        shine.setColorAt(0, QColor(255, 255, 255, 80));
        shine.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(QRectF(0, stripTop, dw, (dh - stripTop) / 2), shine);
        p.restore();
        p.strokePath(cp, QPen(L.border, 1.0));

        // Emblem.
        const QRectF em(4, 4, 30, stripTop - 7);
        QPainterPath emblem;
        if (number == 2) {
            const double cx = em.center().x(), cy = em.center().y() + 1;
            emblem.addEllipse(QPointF(cx - 7, cy + 2), 6.5, 5.5);
            emblem.addEllipse(QPointF(cx + 1, cy - 3), 8, 7.5);
            emblem.addEllipse(QPointF(cx + 8, cy + 2), 6, 5.5);
            emblem.addRoundedRect(QRectF(cx - 13, cy + 1, 26, 7), 3.5, 3.5);
            // Winding fill and simplified() merge the overlapping ellipses and bar into one cloud
            // outline, so the stroke does not cross its inside.
            emblem.setFillRule(Qt::WindingFill);
            emblem = emblem.simplified();
        } else if (number == 3) {
            // A swallow in flight: swept wings and a forked tail.
            const double ox = em.left(), oy = em.top();
            // Coordinates are offsets from the emblem area's top-left corner.
            emblem.moveTo(ox + 30, oy + 8);
            emblem.cubicTo(ox + 24, oy + 9, ox + 19, oy + 12, ox + 16, oy + 15);
            emblem.cubicTo(ox + 10, oy + 6, ox + 4, oy + 3, ox + 0, oy + 2);
            emblem.cubicTo(ox + 5, oy + 9, ox + 9, oy + 15, ox + 13, oy + 19);
            emblem.lineTo(ox + 2, oy + 27);
            emblem.lineTo(ox + 12, oy + 24);
            emblem.lineTo(ox + 9, oy + 33);
            emblem.cubicTo(ox + 15, oy + 27, ox + 20, oy + 21, ox + 22, oy + 17);
            emblem.cubicTo(ox + 25, oy + 13, ox + 28, oy + 11, ox + 30, oy + 8);
            emblem.closeSubpath();
        } else {
            // Two leaves on a stem.
            const QPointF base(em.center().x() - 2, em.bottom() - 1);
            // One leaf shape is reused: rotated for the first leaf, then mirrored by the -0.8
            // x-scale and shrunk for the second, with a thin rounded stem.
            QPainterPath leaf;
            leaf.moveTo(0, 0);
            leaf.cubicTo(4, -6, 12, -10, 20, -11);
            leaf.cubicTo(17, -3, 9, 2, 0, 0);
            leaf.closeSubpath();
            QTransform a;
            a.translate(base.x(), base.y() - 6);
            a.rotate(-28);
            emblem.addPath(a.map(leaf));
            QTransform b;
            b.translate(base.x() + 1, base.y() - 3);
            b.scale(-0.8, 0.8);
            b.rotate(-18);
            emblem.addPath(b.map(leaf));
            emblem.addRoundedRect(QRectF(base.x() - 0.8, base.y() - 12, 1.8, 12), 0.9, 0.9);
            emblem.setFillRule(Qt::WindingFill);
            emblem = emblem.simplified();
        }
        const QRectF eb = emblem.boundingRect();
        QLinearGradient eg(eb.topLeft(), eb.bottomLeft());
        eg.setColorAt(0, L.light);
        eg.setColorAt(1, L.mid);
        // A translucent black copy 0.6 right and 1 down is the emblem's shadow.
        p.fillPath(emblem.translated(0.6, 1.0), QColor(0, 0, 0, 50));
        p.fillPath(emblem, eg);
        p.save();
        p.setClipPath(emblem);
        // A flat white band over the upper 45% gives the emblem a gloss.
        p.fillRect(QRectF(eb.left(), eb.top(), eb.width(), eb.height() * 0.45), QColor(255, 255, 255, 90));
        p.restore();
        p.strokePath(emblem, QPen(L.dark, 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (number == 3) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            // The swallow's white eye.
            p.drawEllipse(QPointF(em.left() + 25.5, em.top() + 9.8), 0.9, 0.9);
        }

        // The name box runs from x = 37 to 4 units before the right edge, above the strip.
        const QRectF nameBox(37, 7, dw - 41, stripTop - 15);
        const QPainterPath name = fitPath(textPath(L.name, nameFont), nameBox);
        const QRectF nb = name.boundingRect();
        QLinearGradient ng(nb.topLeft(), nb.bottomLeft());
        ng.setColorAt(0, L.mid);
        ng.setColorAt(1, L.dark);
        p.fillPath(name.translated(0.5, 0.7), QColor(0, 0, 0, 45));
        p.fillPath(name, ng);

        const double stripH = dh - stripTop;
        // The address fills the middle 42% of the strip's height, slightly narrowed by the 0.95
        // stretch.
        const QPainterPath url = fitPath(textPath(L.domain, urlFont),
                                         QRectF(4, stripTop + stripH * 0.26, dw - 8, stripH * 0.42), 0.95);
        p.fillPath(url.translated(0.4, 0.5), QColor(0, 0, 0, 70));
        p.fillPath(url, Qt::white);
    } else {
        // Night-sky badge; a gold star breaks out of its top left corner.
        const QRectF card(3.5, 3.5, dw - 5, dh - 5);
        QPainterPath cp;
        cp.addRoundedRect(card, 9, 9);
        QRadialGradient bg(dw * 0.62, dh * 0.35, dw * 0.65);
        bg.setColorAt(0, QColor(0x33, 0x4a, 0xa6));
        bg.setColorAt(0.6, QColor(0x16, 0x20, 0x5c));
        bg.setColorAt(1, L.dark);
        p.fillPath(cp, bg);
        p.save();
        p.setClipPath(cp);
        // Milky Way: a soft pale band across the badge.
        {
            QPainterPath band;
            band.moveTo(10, dh);
            band.cubicTo(40, 30, 70, 34, dw + 4, 2);
            band.lineTo(dw + 4, 14);
            band.cubicTo(74, 42, 46, 40, 24, dh + 4);
            band.closeSubpath();
            QTransform back;
            // The band is mapped to canvas pixels and drawn with the transform reset, because
            // softShadow returns a canvas-sized image that must not be scaled a second time.
            back.scale(sx, sy);
            QImage glow = softShadow(back.map(band), canvas, QColor(0xa8, 0xc4, 0xff, 90), 5 * S);
            p.save();
            p.resetTransform();
            p.drawImage(0, 0, glow);
            p.restore();
        }
        Rng rng(0x58494e);
        p.setPen(Qt::NoPen);
        // 46 stars at fixed-seed positions at least 4 units inside the badge, radius 0.25 to 0.8
        // and alpha 110 to 254.
        for (int i = 0; i < 46; ++i) {
            const QPointF c(rng.range(4, dw - 4), rng.range(4, dh - 4));
            const double r = rng.range(0.25, 0.8);
            p.setBrush(QColor(255, 255, 255, int(rng.range(110, 255))));
            p.drawEllipse(c, r, r);
        }
        p.restore();
        p.strokePath(cp, QPen(L.border, 1.2));

        QPainterPath star;
        const QPointF sc(11, 11);
        // Ten vertices 36° apart, alternating radius 10.5 and 4.6 and starting straight up, form a
        // five-pointed star.
        for (int i = 0; i < 10; ++i) {
            const double a = -pi / 2 + i * pi / 5;
            const double r = i % 2 ? 4.6 : 10.5;
            const QPointF pt(sc.x() + r * std::cos(a), sc.y() + r * std::sin(a));
            i ? star.lineTo(pt) : star.moveTo(pt);
        }
        star.closeSubpath();
        QRadialGradient sg(sc.x() - 2, sc.y() - 3, 12);
        sg.setColorAt(0, QColor(0xff, 0xf6, 0xc8));
        sg.setColorAt(0.5, L.light);
        sg.setColorAt(1, L.mid);
        p.fillPath(star.translated(0.6, 0.9), QColor(0, 0, 0, 90));
        p.fillPath(star, sg);
        p.strokePath(star, QPen(QColor(0x8a, 0x55, 0x00), 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

        const QPainterPath name = fitPath(textPath(L.name, nameFont), QRectF(26, 10, dw - 32, 22));
        const QRectF nb = name.boundingRect();
        QLinearGradient ng(nb.topLeft(), nb.bottomLeft());
        ng.setColorAt(0, QColor(0xff, 0xf3, 0xb8));
        ng.setColorAt(0.5, L.light);
        ng.setColorAt(1, L.mid);
        p.fillPath(name.translated(0.6, 0.9), QColor(0, 0, 0, 120));
        p.fillPath(name, ng);
        const QPainterPath url = fitPath(textPath(L.domain, urlFont), QRectF(9, 40, dw - 18, 8.5), 0.95);
        p.fillPath(url, QColor(0xb8, 0xd0, 0xff));
    }
    p.end();
    QImage small = shrink(img, L.w, L.h);
    if (L.transparent)
        return binaryAlpha(small, QColor(0xe4, 0xe9, 0xee), 110);
    return small.convertToFormat(QImage::Format_RGB32);
}

// ---------------------------------------------------------------- tool buttons

QImage roundButton(bool copyGlyph, bool hover)
{
    // Drawn at 128 px, 4 × 32, on the body colour, so the result has no transparency and the
    // shadow blends into that background.
    constexpr int S = 4, N = 32;
    QImage img = blankImage(N * S, N * S, QColor(bodyColour));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(S, S);
    const QPointF c(16, 15.5);
    const double r = 13.6;
    QPainterPath drop;
    // The shadow disc lies 1.3 units below the button.
    drop.addEllipse(c + QPointF(0, 1.3), r, r);
    {
        // The shadow path is mapped to canvas pixels and drawn with the transform reset, since
        // softShadow returns a full-canvas image.
        QTransform t;
        t.scale(S, S);
        p.save();
        p.resetTransform();
        p.drawImage(0, 0, softShadow(t.map(drop), img.size(), QColor(20, 40, 60, 120), 2 * S));
        p.restore();
    }
    // Hover switches the disc from teal to blue.
    glossyDisc(p, c, r, hover ? blueDisc() : tealDisc());

    const QColor shade = hover ? QColor(0x08, 0x16, 0x40, 150) : QColor(0x05, 0x35, 0x3a, 150);
    for (int pass = 0; pass < 2; ++pass) {
        const QPointF o = pass == 0 ? QPointF(0, 0.9) : QPointF(0, 0);
        const QColor ink = pass == 0 ? shade : QColor(Qt::white);
        if (copyGlyph) {
            // The copy glyph is a bold T fitted to a 14 × 14.2 box.
            const QPainterPath t = fitPath(textPath(QStringLiteral("T"), cjkFont(false, 120, true)),
                                           QRectF(9, 8.6, 14, 14.2));
            p.fillPath(t.translated(o), ink);
        } else {
            // Circular arrow running anticlockwise, head at the end of the arc.
            const double rr = 6.4;
            // In Qt angles 0° is at three o'clock and positive angles run anticlockwise; the arc
            // goes from 70° to 350°, leaving an 80° gap near the top.
            const double a0 = 70, sweep = 280;
            QPainterPath arc;
            const QRectF ar(c.x() - rr, c.y() + 0.5 - rr, 2 * rr, 2 * rr);
            arc.arcMoveTo(ar, a0);
            arc.arcTo(ar, a0, sweep);
            p.strokePath(arc.translated(o), QPen(ink, 2.5, Qt::SolidLine, Qt::FlatCap));
            const double th = (a0 + sweep) * pi / 180;
            // y is subtracted because screen y grows downward while the angle grows anticlockwise.
            const QPointF e(ar.center().x() + rr * std::cos(th), ar.center().y() - rr * std::sin(th));
            const QPointF T(-std::sin(th), -std::cos(th));   // direction of travel on screen
            const QPointF Nn(std::cos(th), -std::sin(th));   // outward
            QPainterPath head;
            // The tip lies 3.6 units ahead of the arc end along the direction of travel; the
            // 7.2-wide base straddles the arc 0.6 units behind it.
            head.moveTo(e + T * 3.6);
            head.lineTo(e + Nn * 3.6 - T * 0.6);
            head.lineTo(e - Nn * 3.6 - T * 0.6);
            head.closeSubpath();
            p.fillPath(head.translated(o), ink);
        }
    }
    p.end();
    // Box average down to 32 × 32, then the alpha channel is dropped.
    return shrink(img, N, N).convertToFormat(QImage::Format_RGB32);
}

} // namespace art
