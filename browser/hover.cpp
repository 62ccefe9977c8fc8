/*
 * Turns a point in twips into the list's pixels packed as one 32-bit value, and reads the list
 * control's hit-test answer back as an item index.
 */
#include "browser/hover.h"

#include "browser/roundhalfeven.h"

#include <limits>

namespace browser {

std::optional<qint32> packListPoint(float xTwips, float yTwips, float twipsPerPixelX,
                                    float twipsPerPixelY)
{
    const auto px = roundHalfEven(double(xTwips / twipsPerPixelX));
    const auto py = roundHalfEven(double(yTwips / twipsPerPixelY));
    if (!px || !py)
        return std::nullopt;
    // Example: 150 and 300 twips at 15 twips per pixel give x 10 and y 20, packed as 20 × 65536 +
    // 10 = 1310730.
    const qint64 packed = qint64(*py) * 65536 + *px;
    if (packed < std::numeric_limits<qint32>::min() || packed > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(packed);
}

std::optional<int> itemFromAnswer(qint32 answer, int count)
{
    if (answer < 0 || answer >= count)
        return std::nullopt;
    return int(answer);
}

} // namespace browser
