#pragma once

#include <QPointF>
#include <QRect>

class QWidget;

namespace platform {

// Positions and sizes are kept in twips, 1/1440 inch: 15 to the pixel at 96 dots per inch.
float twipsPerPixelX();
float twipsPerPixelY();

// Holds the setting at a value while it lives, for tests and benchmarks that need
// another screen; the setting it replaced comes back when it goes.
class TwipsPerPixelOverride
{
public:
    explicit TwipsPerPixelOverride(float value);
    ~TwipsPerPixelOverride();
    TwipsPerPixelOverride(const TwipsPerPixelOverride&) = delete;
    TwipsPerPixelOverride& operator=(const TwipsPerPixelOverride&) = delete;

private:
    float m_replaced = 0;
};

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
