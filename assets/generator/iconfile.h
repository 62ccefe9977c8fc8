// Writer for single-image Windows .ico and .cur files.
//
// Qt's ico plugin writes only 32-bit icons and never cursors, and the tray
// icon wants a 16-colour image, so we lay the bytes out ourselves: an icon
// directory, one BITMAPINFOHEADER, the colour bitmap bottom-up and the 1-bit
// AND mask that older consumers use for transparency.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QVector>
#include <optional>

namespace art {

struct IconOptions
{
    // 32: 24-bit colour plus 8-bit alpha (the mask is still written).
    // 4: sixteen colours from `palette`, transparency from the mask only.
    int bitsPerPixel = 32;
    QVector<QRgb> palette; // exactly 16 entries when bitsPerPixel == 4
    std::optional<QPoint> hotSpot; // set: write a cursor (.cur) instead of an icon
};

QByteArray encodeIcon(const QImage& image, const IconOptions& options);
bool writeIcon(const QString& path, const QImage& image, const IconOptions& options);

// A 16-entry palette fitted to the opaque pixels of `image` (k-means started
// from luminance quantiles, so the result does not depend on any seed).
QVector<QRgb> fitPalette16(const QImage& image);

} // namespace art
