#pragma once

#include <QtGlobal>

#include <cmath>
#include <limits>
#include <optional>

namespace browser {

// Nearest whole number, a half to the even one; nullopt when outside 32 bits.
inline std::optional<qint32> roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double r = std::nearbyint(value); // the default rounding mode is to nearest, ties to even
    if (r < double(std::numeric_limits<qint32>::min())
        || r > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint32(r);
}

} // namespace browser
