#pragma once

#include <QPointF>
#include <QRect>

class QWidget;

namespace platform {

// Positions and sizes are kept in twips, 1/1440 inch: 15 to the pixel at 96 dots per inch.
float twipsPerPixelX();
float twipsPerPixelY();

// For tests and benchmarks that need another screen setting; 0 restores the screen's own.
void overrideTwipsPerPixel(float value);

struct TwipsRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    QRect toPixels() const;
};

int twipsToPixelsX(double twips);
int twipsToPixelsY(double twips);
void setTwipsGeometry(QWidget* widget, const TwipsRect& rect);
QPointF pixelsToTwips(QPointF pixels);

} // namespace platform
