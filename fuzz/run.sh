#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer, AddressSanitizer and UBSan
# into build-fuzz/ and runs each one in turn, starting from the committed
# seeds (new inputs go to build-fuzz/corpus/<target>, findings to
# build-fuzz/findings/).
#
#   fuzz/run.sh [seconds per target] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
shift || true
build="${FUZZ_BUILD_DIR:-build-fuzz}"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX204_FUZZ=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
    >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(hex_pre_scan programmer_reader encrypt_hex decode_reply discovery_reply panel_fills)
fi
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}" >/dev/null
export QT_QPA_PLATFORM=offscreen
mkdir -p "$build/findings"
for t in "${targets[@]}"; do
    mkdir -p "$build/corpus/$t"
    echo "== fuzz_$t for ${seconds}s"
    "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 -timeout=25 -rss_limit_mb=2048 \
        -artifact_prefix="$build/findings/$t-" "$build/corpus/$t" "fuzz/corpus/$t" 2>&1 |
        grep -E '^(stat::number_of_executed_units|==.*ERROR|SUMMARY|.*runtime error)' || true
done
