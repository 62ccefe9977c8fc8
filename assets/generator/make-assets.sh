#!/bin/sh
# Rebuilds every picture under assets/ from the drawing code beside this script.
# Needs Qt 6 development files, CMake, a C++20 compiler, ImageMagick's convert
# and the Noto CJK fonts. The build happens in a throw-away folder.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
assets=$(dirname "$here")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

cmake -S "$here" -B "$work/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/build" --parallel 2 >/dev/null
mkdir "$work/stage"

# No display is needed; fonts come from fontconfig.
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$work}"
"$work/build/moxia-art" "$assets" "$work/stage"

# Qt writes no GIF. The staged PNGs have all-or-nothing transparency, which
# convert turns into the GIF's single transparent colour.
for name in logo0 image2 image3 image4 image5; do
    convert "$work/stage/$name.png" -strip -dither FloydSteinberg -colors 255 "$assets/$name.gif"
    echo "wrote $assets/$name.gif"
done

"$work/build/moxia-art" --check "$assets"
