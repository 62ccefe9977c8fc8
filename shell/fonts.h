#pragma once

#include <QString>

namespace shell {

// The window names its Chinese font "宋体"; on a desktop without it the Noto CJK
// faces stand in, so every Chinese text renders.
void installFontFallbacks();

// The installed family to use for a family the window was designed with: the
// family itself when present, else its first installed stand-in. Naming the
// stand-in directly spares the font matcher a failed search for every font made.
QString localFamily(const QString& designed);

// The family for the code box: "宋体" draws Latin letters all of one width, so its
// stand-in there is the monospaced CJK face, with the window's font as fallback.
QString codeFamily();

} // namespace shell
