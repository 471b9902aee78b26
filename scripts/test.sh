#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite
# offscreen; compiles the sources for Windows (scripts/check-windows.sh);
# builds, checks, installs and removes the Debian package
# (scripts/check-package.sh); then builds everything again with
# AddressSanitizer and UBSan and runs the suite once more under them
# (scripts/test-sanitize.sh). Every step always runs; the command fails if
# any does. VX204_SKIP_SANITIZE=1 leaves the sanitizer pass out for a quick
# local run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir "${BUILD_DIR:-build}" -j2 --output-on-failure --timeout 600 || status=1
echo "== the sources as a Windows compiler sees them"
bash scripts/check-windows.sh || status=1
echo "== the Debian package: build, lintian, install, --version, remove"
bash scripts/check-package.sh || status=1
if [ "${VX204_SKIP_SANITIZE:-0}" != 1 ]; then
    echo "== the same suite under AddressSanitizer and UBSan"
    bash scripts/test-sanitize.sh || status=1
fi
exit "$status"
