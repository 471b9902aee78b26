#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite
# offscreen, then builds it again with AddressSanitizer and UBSan and runs it
# once more under them (scripts/test-sanitize.sh). Both passes always run;
# the command fails if either does. VX204_SKIP_SANITIZE=1 leaves the second
# pass out for a quick local run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir "${BUILD_DIR:-build}" -j2 --output-on-failure --timeout 600 || status=1
if [ "${VX204_SKIP_SANITIZE:-0}" != 1 ]; then
    echo "== the same suite under AddressSanitizer and UBSan"
    bash scripts/test-sanitize.sh || status=1
fi
exit "$status"
