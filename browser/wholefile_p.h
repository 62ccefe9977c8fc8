#pragma once

// What the two implementations of the whole-file writer share.
namespace browser {

// The temporary files a writer leaves behind only when it is killed while writing:
// ".<name>.moxia-tmp-" followed by this many letters and digits.
inline constexpr char kTemporaryMark[] = ".moxia-tmp-";
inline constexpr int kRandomLength = 6;
inline constexpr char kRandomAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";

} // namespace browser
