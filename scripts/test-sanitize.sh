#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UBSan into build-asan/ (or
# $ASAN_BUILD_DIR) and runs the whole test suite once under them, the fuzz
# seed replays included. Any sanitizer report fails the test that raised it.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${ASAN_BUILD_DIR:-build-asan}"
# With clang (installed by scripts/install-deps.sh) the same build also makes
# the fuzz targets libFuzzer binaries, so the suite's fuzz_* tests are short
# fuzzing runs (2000 inputs each) rather than plain replays of the seeds.
if command -v clang++ >/dev/null; then
    CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVX204_SANITIZE=ON \
        -DVX204_FUZZ=ON -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
else
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVX204_SANITIZE=ON >/dev/null
fi
cmake --build "$build" -j2
export QT_QPA_PLATFORM=offscreen
# Qt's plugins and fontconfig keep caches to the end of the process: those
# are suppressed, anything of ours is still reported.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir "$build" -j2 --output-on-failure --timeout 900
