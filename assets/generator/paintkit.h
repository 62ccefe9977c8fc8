// Small drawing helpers shared by every picture.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>

class QPainter;

namespace art {

// A tiny xorshift generator. std::uniform_*_distribution differs between
// standard libraries, so we keep our own to get byte-identical pictures on
// every machine.
class Rng
{
public:
    explicit Rng(std::uint32_t seed)
        : m_state(seed ? seed : 0x9e3779b9u)
    { }
    std::uint32_t next();
    double unit(); // [0, 1)
    double range(double lo, double hi); // [lo, hi)

private:
    std::uint32_t m_state;
};

QImage blankImage(int w, int h, QColor fill = Qt::transparent);

// Gaussian-like blur (three box passes) of a premultiplied ARGB picture.
QImage blurred(const QImage& src, int radius);

// A soft shadow of a shape: the path filled in `color`, blurred, returned on
// a canvas of `size`. Callers draw it before the shape itself.
QImage softShadow(const QPainterPath& shape, QSize size, QColor color, int radius);

QFont cjkFont(bool serif, int pixelSize, bool bold);

// Outline of a line of text whose left end of the baseline sits at `origin`.
QPainterPath textPath(const QString& text, const QFont& font, QPointF origin = {});

// Moves and scales a text outline so that it fits `box`, centred, keeping the
// height of the box. `xStretch` widens or narrows the letters; if the result
// is still too wide it is squeezed horizontally to fit.
QPainterPath fitPath(const QPainterPath& path, const QRectF& box, double xStretch = 1.0,
                     Qt::Alignment align = Qt::AlignCenter);

// A round, glossy, domed button face: dark rim, body lit from the upper left,
// a gloss highlight on its upper half and a faint reflected glow below.
struct DiscColours
{
    QColor rim;
    QColor light;
    QColor mid;
    QColor dark;
};
void glossyDisc(QPainter& p, QPointF centre, double radius, const DiscColours& c);

DiscColours tealDisc();
DiscColours blueDisc();
DiscColours redDisc();

// Drops transparency to all-or-nothing for formats with a single transparent
// colour (GIF): anything barely visible goes, the rest is flattened on `matte`.
QImage binaryAlpha(const QImage& src, QColor matte, int threshold = 24);

// Downscale with averaging, used after drawing at a multiple of the size.
QImage shrink(const QImage& big, int w, int h);

} // namespace art
