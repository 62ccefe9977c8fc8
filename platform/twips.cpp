/*
 * Converts between twips and pixels with a twips-per-pixel factor, taken from the primary screen's
 * logical DPI or from a TwipsPerPixelOverride while one lives. The factor is a whole number, and
 * 15 is used when there is no screen or the DPI is implausible. Each override saves the value it
 * replaced, so nested overrides restore correctly only when they end in reverse order.
 */
#include "platform/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace platform {

namespace {

// Set only by a TwipsPerPixelOverride; 0 means the screen's own setting.
float g_override = 0;

float fromDpi(qreal dpi)
{
    // A screen that reports nonsense keeps the standard setting.
    if (dpi < 24 || dpi > 1000)
        return 15.0f;
    // The factor is rounded to a whole number: 96 dpi gives 1440/96 = 15, 120 dpi gives 12, and
    // 144 dpi gives 10.
    return float(std::round(1440.0 / dpi));
}

} // namespace

float twipsPerPixelX()
{
    if (g_override > 0)
        return g_override;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? fromDpi(screen->logicalDotsPerInchX()) : 15.0f;
}

float twipsPerPixelY()
{
    if (g_override > 0)
        return g_override;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? fromDpi(screen->logicalDotsPerInchY()) : 15.0f;
}

TwipsPerPixelOverride::TwipsPerPixelOverride(float value)
    : m_replaced(g_override)
{
    g_override = value;
}

TwipsPerPixelOverride::~TwipsPerPixelOverride()
{
    g_override = m_replaced;
}

int twipsToPixelsX(double twips)
{
    // The result is rounded to the nearest pixel: 100 twips at 15 per pixel is 6.67, which gives
    // 7.
    return int(std::lround(twips / twipsPerPixelX()));
}

int twipsToPixelsY(double twips)
{
    return int(std::lround(twips / twipsPerPixelY()));
}

QRect TwipsRect::toPixels() const
{
    return QRect(twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width),
                 twipsToPixelsY(height));
}

void setTwipsGeometry(QWidget* widget, const TwipsRect& rect)
{
    widget->setGeometry(rect.toPixels());
}

QPointF pixelsToTwips(QPointF pixels)
{
    return QPointF(pixels.x() * twipsPerPixelX(), pixels.y() * twipsPerPixelY());
}

} // namespace platform
