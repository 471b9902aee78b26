#!/usr/bin/env bash
# Installs what building, running and testing vx204 needs on Debian 12.
# Run as root (or through sudo). Does nothing when everything is there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-serialport-dev libgl-dev
    qt6-charts-dev libqt6opengl6-dev  # the link-quality chart (Qt Charts needs Qt OpenGL's CMake files)
    libgraphviz-dev    # neato places the radios of the mesh map
    socat              # virtual serial pairs for the serial-link tests
    srecord binutils   # reference Intel HEX writers used by tests and benchmarks
    xvfb xauth         # opening the window on a machine without a display
    fontconfig fonts-dejavu-core  # a font for the panes (also offscreen)
    clang libclang-rt-14-dev  # fuzz targets (libFuzzer) and sanitizers
    hyperfine          # benchmarks
    qt6-tools-dev qt6-l10n-tools  # lupdate/lrelease and qt_add_translations: the English interface
    libcli11-dev tmux  # command-line parser of vx204-cli; tmux to watch its progress line
    graphviz           # dot: the tests draw the graph of vx204-cli mesh --dot
    g++-mingw-w64-x86-64-posix  # scripts/check-windows.sh: the Windows cross compiler (syntax only)
    dpkg-dev file help2man      # the Debian package: dpkg-shlibdeps, file (CPack), manual pages from --help
    lintian appstream librsvg2-bin  # checks of the package, its AppStream metadata and its icon
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
