#pragma once

#include <QPalette>

namespace shell {

// The colours the window was drawn for: its skin is a fixed light picture, so the
// controls on it keep these colours whatever the desktop's theme, light or dark.
// Every role of every group is set, so nothing is taken from the application.
QPalette designPalette();

} // namespace shell
