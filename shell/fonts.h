#pragma once

namespace shell {

// The window names its Chinese font "宋体"; on a desktop without it the Noto CJK
// faces stand in, so every Chinese text renders.
void installFontFallbacks();

} // namespace shell
