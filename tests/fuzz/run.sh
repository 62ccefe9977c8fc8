#!/usr/bin/env bash
# Builds the fuzz targets with clang and the sanitizers in a build folder of their
# own, then runs each one for a bounded time from the seed corpus. Any crash, hang,
# sanitizer report or broken property fails the run and leaves the input behind.
#
#   MOXIA_FUZZ_BUILD_DIR  build folder (default: build-fuzz beside the sources)
#   MOXIA_FUZZ_SECONDS    time per target (default 60)
#   CXX                   clang++ to use (default clang++)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${MOXIA_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${MOXIA_FUZZ_SECONDS:-60}
cxx=${CXX:-clang++}
case $(basename "$cxx") in
    clang++*) ;;
    *) cxx=clang++ ;; # a g++ CXX from the caller's environment cannot build libFuzzer targets
esac

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"

# Qt's own leaks at exit are not ours, but a leak per input would be: libFuzzer
# checks for those itself after each new input, so LSan stays on.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
for target in decode encode; do
    work=$(mktemp -d)
    artifacts="$build/artifacts/$target/"
    mkdir -p "$artifacts"
    echo "fuzz: $target for ${seconds}s"
    # The seeds are read, never written: new finds go to a scratch folder.
    if ! "$build/fuzz_$target" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$artifacts" \
        "$work" "$here/corpus/$target"; then
        echo "fuzz: $target FAILED; the input is in $artifacts" >&2
        ls -l "$artifacts" >&2 || true
        status=1
    fi
    rm -rf "$work"
done
exit $status
