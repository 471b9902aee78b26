#!/usr/bin/env bash
# Builds the Debian package vx204_<version>_amd64.deb in the build folder
# (build/, or $BUILD_DIR) with CPack: vx204 and vx204-cli, the desktop
# entry, the icon, the AppStream metadata, the manual pages and bash
# completion (dist/), its Depends computed by dpkg-shlibdeps. The last line
# printed is the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
bash scripts/build.sh
cd "$BUILD_DIR"
rm -f vx204_*.deb
cpack -G DEB --config CPackConfig.cmake >cpack.log 2>&1 || { cat cpack.log; exit 1; }
ls "$PWD"/vx204_*_*.deb
