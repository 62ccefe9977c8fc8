#pragma once

#include <QtGlobal>

#include <optional>

namespace browser {

// A point in twips turned into the list's client pixels and packed the way the
// list control takes it: y in the high 16 bits, x in the low. nullopt on overflow.
std::optional<qint32> packListPoint(float xTwips, float yTwips, float twipsPerPixelX,
                                    float twipsPerPixelY);

// The list control's answer to "which item is under this point": the index when
// the high 16 bits are clear and it lies below the count; anything else is no item.
std::optional<int> itemFromAnswer(qint32 answer, int count);

} // namespace browser
