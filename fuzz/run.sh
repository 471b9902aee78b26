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
    targets=(hex_pre_scan programmer_reader encrypt_hex decode_reply discovery_reply panel_fills config_document key_file)
fi
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}" >/dev/null
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}"
# No allocation stacks in the reports of a long run: a process that keeps
# them slows to a fifth within the hour (every stack it ever saw is kept),
# and a finding is replayed with the full reports anyway
# (build-fuzz/fuzz/fuzz_<target> <finding>).
export ASAN_OPTIONS="${ASAN_OPTIONS:-malloc_context_size=0}"
mkdir -p "$build/findings" "$build/logs"

# One process: $1 is the target, the rest are libFuzzer limits.
run_once() {
    local t="$1"
    shift
    "$build/fuzz/fuzz_$t" "$@" -detect_leaks=0 -print_final_stats=1 -timeout=25 -rss_limit_mb=2048 \
        -artifact_prefix="$build/findings/$t-" "$build/corpus/$t" "fuzz/corpus/$t" >>"$build/logs/$t.log" 2>&1
}

for t in "${targets[@]}"; do
    mkdir -p "$build/corpus/$t"
    : >"$build/logs/$t.log"
    status=0
    if [ -n "${FUZZ_RUNS:-}" ]; then
        # In chunks of fresh processes, each ending with its leak check;
        # the corpus carries over from one to the next.
        chunk="${FUZZ_CHUNK:-1000000}"
        left="$FUZZ_RUNS"
        echo "== fuzz_$t: $FUZZ_RUNS executions in chunks of $chunk"
        while [ "$left" -gt 0 ] && [ "$status" -eq 0 ]; do
            n=$(( left < chunk ? left : chunk ))
            run_once "$t" -runs="$n" || status=$?
            left=$(( left - n ))
        done
    else
        echo "== fuzz_$t for ${seconds}s"
        run_once "$t" -max_total_time="$seconds" || status=$?
    fi
    grep -E '^(==.*ERROR|SUMMARY|.*runtime error)' "$build/logs/$t.log" || true
    awk -v t="$t" -v s="$status" '/^stat::number_of_executed_units/ { n += $2; p++ }
        END { printf "fuzz_%s: %d executions in %d processes, exit status %d\n", t, n, p, s }' "$build/logs/$t.log"
done
