#!/usr/bin/env bash
# Installs what is missing, builds, and opens vx204 — on the simulated radio
# network when the simulator is built. Extra arguments go to vx204.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
if [ -x "$BUILD_DIR/tools/vx204-sim" ] && [ -f tools/demo.sh ]; then
    exec bash tools/demo.sh "$BUILD_DIR" "$@"
fi
exec "$BUILD_DIR/vx204" "$@"
