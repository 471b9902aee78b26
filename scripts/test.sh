#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite
# offscreen. Ends on CTest's summary line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${BUILD_DIR:-build}" -j2 --output-on-failure --timeout 600
