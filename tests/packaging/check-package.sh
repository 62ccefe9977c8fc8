#!/usr/bin/env bash
# Builds the Debian package from the build folder, installs it into a throwaway root (never
# into this system), checks what it installs, and then uses the installed program the way a
# user would: from its launcher on the PATH, on its own X display, with a program folder the
# user cannot write to.
#
# usage: check-package.sh BUILD_DIR VERSION
# Exit status: 0 passed, 1 failed, 77 skipped because a tool is missing (scripts/setup
# installs them all).
set -euo pipefail

build=${1:?usage: check-package.sh BUILD_DIR VERSION}
version=${2:?usage: check-package.sh BUILD_DIR VERSION}
# The categories every test expects, one a line: folder name, a tab, caption.
categories=$(cd "$(dirname "$0")/../common" && pwd)/categories.tsv

say() { printf 'packaging: %s\n' "$*"; }
fail() {
    printf 'packaging: FAILED: %s\n' "$*" >&2
    exit 1
}

for tool in cpack dpkg dpkg-deb dpkg-shlibdeps dpkg-architecture readelf desktop-file-validate appstreamcli \
    Xvfb xdotool xdg-open setpriv; do
    if ! command -v "$tool" >/dev/null; then
        say "skipped: $tool is not installed (scripts/setup installs it)"
        exit 77
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/moxia-package.XXXXXX")
program_pid=
xvfb_pid=
cleanup() {
    set +e
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    # The read-only program folder would otherwise stop a non-root rm.
    chmod -R u+w "$work" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# --- the package --------------------------------------------------------------------------

say "building the package with cpack"
# cpack's tar writer reads file names through the locale's character set: under the C locale
# (a machine with no LANG) it cannot name the effects' Chinese files and gives up with "Can't
# lstat". The package must not depend on how the machine's locale happens to be set.
if ! LC_ALL=C.UTF-8 cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    fail "cpack could not build the package"
fi
arch=$(dpkg --print-architecture)
deb=$work/out/moxia_${version}_${arch}.deb
[ -f "$deb" ] || fail "no $(basename "$deb") in the cpack output: $(ls "$work/out")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = moxia ] || fail "package name is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "package version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$arch" ] || fail "package architecture is '$(field Architecture)'"
[ "$(field Maintainer)" = "moxia developers <dev@moxia.example.org>" ] ||
    fail "maintainer is '$(field Maintainer)'"
case $(field Section) in web | devel) ;; *) fail "section is '$(field Section)'" ;; esac

# Package names of the Depends field, without versions or alternatives.
depends=$(field Depends | tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/[[:space:]]//g' | grep -v '^$' | sort -u)
needs_package() {
    grep -qx "$1" <<<"$depends" || fail "Depends lacks $1 (Depends: $(field Depends))"
}
# What the program needs without linking it: its window's platform plugin, the fonts of
# its Chinese texts, the hand-off of the preview page to the browser.
for package in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins fonts-noto-cjk qt6-translations-l10n xdg-utils; do
    needs_package "$package"
done

# --- installing it ------------------------------------------------------------------------

root=$work/root
mkdir -p "$root"
if [ "$(id -u)" -eq 0 ]; then
    # A real install with its own package database, so dpkg itself judges the package.
    # The throwaway root has none of the dependencies; the host has them.
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
    : >"$root/var/lib/dpkg/status"
    : >"$root/var/lib/dpkg/available"
    say "installing with dpkg --root"
    dpkg --root="$root" --force-depends --force-script-chrootless -i "$deb" >"$work/dpkg.log" 2>&1 ||
        { cat "$work/dpkg.log" >&2; fail "dpkg could not install the package"; }
    dpkg --root="$root" -L moxia >"$work/files" || fail "dpkg does not list the installed package"
else
    say "unpacking with dpkg -x (not root: dpkg --root would need to own the files)"
    dpkg -x "$deb" "$root"
    dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -E 's|^\./|/|; s|/$||' >"$work/files"
fi

# Everything the package brings lives in these places; anything else is a leak from the
# build (a test binary, a sample page, a build path).
while read -r path; do
    case $path in
    / | /usr | /usr/bin | /usr/bin/moxia | /usr/bin/moxia-lib) ;;
    /usr/lib | /usr/lib/moxia | /usr/lib/moxia/moxia | /usr/lib/moxia/moxia-lib) ;;
    /usr/lib/moxia/data | /usr/lib/moxia/data/*) ;;
    /usr/lib/moxia/effects.html) ;;
    /usr/share | /usr/share/applications | /usr/share/applications/org.example.moxia.desktop) ;;
    /usr/share/metainfo | /usr/share/metainfo/org.example.moxia.metainfo.xml) ;;
    /usr/share/icons | /usr/share/icons/hicolor | /usr/share/icons/hicolor/*) ;;
    /usr/share/doc | /usr/share/doc/moxia | /usr/share/doc/moxia/copyright) ;;
    *) fail "the package installs an unexpected file: $path" ;;
    esac
done <"$work/files"

programdir=$root/usr/lib/moxia
[ -s "$programdir/effects.html" ] || fail "the package lacks the browsable effect page effects.html"
for program in moxia moxia-lib; do
    [ -x "$programdir/$program" ] && [ ! -L "$programdir/$program" ] ||
        fail "usr/lib/moxia/$program is missing or not an executable file"
    link=$root/usr/bin/$program
    [ -L "$link" ] || fail "usr/bin/$program is not a link into the program folder"
    # Relative, so the link also holds inside this throwaway root.
    case $(readlink "$link") in /*) fail "usr/bin/$program links to an absolute path" ;; esac
    [ "$(readlink -f "$link")" = "$(readlink -f "$programdir/$program")" ] ||
        fail "usr/bin/$program leads to $(readlink -f "$link")"
done

folders=$(awk -F'\t' '!/^#/ && NF { print $1 }' "$categories")
[ -n "$folders" ] || fail "no categories listed in $categories"
for folder in $folders; do
    [ -n "$(find "$programdir/data/$folder" -maxdepth 1 -type f -print -quit 2>/dev/null)" ] ||
        fail "category folder data/$folder is missing or empty"
done
diff -r "$build/data" "$programdir/data" >"$work/data.diff" ||
    { head -20 "$work/data.diff" >&2; fail "the installed data/ differs from the build's"; }
"$root/usr/bin/moxia-lib" check "$programdir/data" >"$work/check.log" 2>&1 ||
    { cat "$work/check.log" >&2; fail "moxia-lib check rejects the installed library"; }

# A PNG's width and height sit big-endian at bytes 16 to 23.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }'; }
for size in 48 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/moxia.png
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    [ "$(png_size "$icon")" = "${size}x${size}" ] ||
        fail "the ${size}x${size} icon is $(png_size "$icon") pixels"
done
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/moxia.svg" 2>/dev/null ||
    fail "no scalable icon"
grep -q 'MIT License' "$root/usr/share/doc/moxia/copyright" 2>/dev/null || fail "no licence in usr/share/doc/moxia"

# --- the desktop entry and the metainfo ---------------------------------------------------

desktop=$root/usr/share/applications/org.example.moxia.desktop
metainfo=$root/usr/share/metainfo/org.example.moxia.metainfo.xml
[ -f "$desktop" ] || fail "no desktop entry"
[ -f "$metainfo" ] || fail "no metainfo"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"

key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key 'Name')" = "墨匣" ] || fail "desktop entry Name is '$(key Name)'"
for translated in 'Name\[en\]' 'GenericName' 'GenericName\[en\]' 'Comment' 'Comment\[en\]'; do
    [ -n "$(key "$translated")" ] || fail "desktop entry has no ${translated//\\/}"
done
[ "$(key Categories)" = "Development;WebDevelopment;" ] || fail "desktop Categories is '$(key Categories)'"
# The menu starts the command on the PATH and shows the icon by its theme name.
exec_command=$(key Exec | cut -d' ' -f1)
[ -L "$root/usr/bin/$exec_command" ] || fail "desktop Exec '$exec_command' is not the launcher in usr/bin"
[ -f "$root/usr/share/icons/hicolor/48x48/apps/$(key Icon).png" ] ||
    fail "desktop Icon '$(key Icon)' has no icon in the hicolor theme"
grep -q '<launchable type="desktop-id">org.example.moxia.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not launch the installed desktop entry"
grep -q '<metadata_license>\(FSFAP\|CC0-1.0\)</metadata_license>' "$metainfo" || fail "metadata licence"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "project licence"

# Every library the installed programs link must come from a package that Depends names,
# or the program will not start on a machine that only has the package's dependencies.
# Only the libraries of this architecture count: libc.so.6 also exists for i386.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for program in moxia moxia-lib; do
    while read -r library; do
        owner=$(dpkg -S "*/$multiarch/$library" 2>/dev/null | head -1 | cut -d: -f1) || true
        [ -n "$owner" ] || fail "no installed package owns $library, which $program links"
        needs_package "$owner"
    done < <(readelf -d "$programdir/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
done

# --- the installed program, used ----------------------------------------------------------

session=$work/session
mkdir -p "$session/home" "$session/cache" "$session/runtime" "$session/empty"
: >"$session/mailcap"
recorder=$session/browser
# Stands in for the desktop's browser: keeps what it was asked to open.
cat >"$recorder" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >>"$session/handed"
EOF
chmod 755 "$recorder"
chmod 700 "$session/runtime"
# The user cannot write into the program folder, so the program puts its page in the cache.
chmod -R a-w "$programdir"

run_as=()
if [ "$(id -u)" -eq 0 ]; then
    # Root writes into a read-only folder anyway; a plain user does not.
    run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
    chown -R 65534:65534 "$session"
    chmod 755 "$work"
fi

# Xvfb picks a free display itself and names it on the descriptor.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
display=:$(head -1 "$work/display")
export DISPLAY=$display

say "starting usr/bin/moxia on display $display"
# A clean environment: no desktop of the caller, no system-wide default application for web
# pages, so the hand-off can only reach the recorder through BROWSER.
env -i PATH=/usr/bin:/bin LANG=C.UTF-8 DISPLAY="$display" QT_QPA_PLATFORM=xcb \
    HOME="$session/home" XDG_CACHE_HOME="$session/cache" XDG_RUNTIME_DIR="$session/runtime" \
    XDG_CONFIG_HOME="$session/home/.config" XDG_DATA_HOME="$session/home/.local/share" \
    XDG_CONFIG_DIRS="$session/empty" XDG_DATA_DIRS="$session/empty" MAILCAPS="$session/mailcap" \
    BROWSER="$recorder" \
    "${run_as[@]}" "$root/usr/bin/moxia" >"$work/program.log" 2>&1 &
program_pid=$!

program_failed() {
    cat "$work/program.log" >&2
    fail "$*"
}

window=
for _ in $(seq 150); do
    kill -0 "$program_pid" 2>/dev/null || program_failed "the program ended at start-up"
    for candidate in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
        if xdotool getwindowgeometry "$candidate" | grep -q 'Geometry: 480x360'; then
            window=$candidate
        fi
    done
    [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || program_failed "the main window did not appear"

click() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
    sleep 0.7
}

click 223 58 # the category box's arrow opens its list
xdotool key Down Return
sleep 0.7
click 50 90   # the first effect of the category
click 400 56  # preview in the browser
for _ in $(seq 100); do
    [ -s "$session/handed" ] && break
    sleep 0.2
done

page=$session/cache/moxia/sample.htm
[ -f "$page" ] || program_failed "no preview page in \$XDG_CACHE_HOME/moxia"
[ ! -e "$programdir/sample.htm" ] || fail "the page went into the read-only program folder"
[ -s "$session/handed" ] || program_failed "the page was not handed to the browser"
handed=$(head -1 "$session/handed")
case $handed in
"$page" | "file://$page") ;;
*) fail "the browser was handed '$handed', not $page" ;;
esac

# The page is the preview of one effect of the library, as moxia-lib writes it.
matched=
while read -r effect; do
    "$root/usr/bin/moxia-lib" preview "$effect" "$work/expected.htm" >/dev/null 2>&1 || continue
    if cmp -s "$work/expected.htm" "$page"; then
        matched=$effect
        break
    fi
done < <(find "$programdir/data" -type f)
[ -n "$matched" ] || fail "the preview page is not the page of any effect in the library"
say "previewed ${matched#"$programdir/"}"

click 468 12 # the close spot
for _ in $(seq 50); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.2
done
if kill -0 "$program_pid" 2>/dev/null; then
    program_failed "the program did not end at the close spot"
fi
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || program_failed "the program ended with status $status"

if [ "$(id -u)" -eq 0 ]; then
    # Removing the package takes away everything it brought.
    chmod -R u+w "$programdir"
    dpkg --root="$root" --force-script-chrootless -r moxia >"$work/dpkg.log" 2>&1 ||
        { cat "$work/dpkg.log" >&2; fail "dpkg could not remove the package"; }
    left=$(find "$root" -path "$root/var" -prune -o -not -type d -print)
    [ -z "$left" ] || fail "files left after removal: $left"
fi

say "passed"
