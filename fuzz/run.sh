#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer, AddressSanitizer and UBSan
# into build-fuzz/ and runs each one in turn, starting from the committed
# seeds (new inputs go to build-fuzz/corpus/<target>, findings to
# build-fuzz/findings/, each run's whole output to build-fuzz/logs/).
#
#   fuzz/run.sh [seconds per target] [target...]
#   FUZZ_RUNS=10000000 fuzz/run.sh 0 [target...]   (a number of executions instead)
#
# Leaks are checked once, when each run ends, over everything the run left
# unreachable (the whole run's inputs): libFuzzer's own check after every
# input would stop at each cache Qt and fontconfig fill on first use, and
# costs a hundredfold in speed on the window's target.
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
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}"
limit=(-max_total_time="$seconds")
if [ -n "${FUZZ_RUNS:-}" ]; then
    limit=(-runs="$FUZZ_RUNS")
fi
mkdir -p "$build/findings" "$build/logs"
for t in "${targets[@]}"; do
    mkdir -p "$build/corpus/$t"
    echo "== fuzz_$t (${limit[*]})"
    "$build/fuzz/fuzz_$t" "${limit[@]}" -detect_leaks=0 -print_final_stats=1 -timeout=25 -rss_limit_mb=2048 \
        -artifact_prefix="$build/findings/$t-" "$build/corpus/$t" "fuzz/corpus/$t" 2>&1 |
        tee "$build/logs/$t.log" | grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|Done|==.*ERROR|SUMMARY|.*runtime error)' || true
done
