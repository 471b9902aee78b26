#!/usr/bin/env bash
# Keeps the source honest about Windows without a Windows machine: compiles
# every source of the window, the CLI and the libraries under them (as CMake
# lists them; not the simulator, not the tests) with the MinGW-w64 cross
# compiler, syntax only, against Qt 6's headers, and fails on any error.
#
# MinGW-w64 carries a few POSIX headers that Microsoft's compiler does not
# (unistd.h, pthread.h, dirent.h, ...): a project file that includes one of
# them outside a Q_OS_UNIX branch fails here too, although MinGW would take it.
#
# The Qt headers are the host's (Debian's Qt 6 for Linux): the cross
# compiler defines _WIN32, so Qt's own headers take their Windows branches
# (Q_OS_WIN). Only the platform definitions of the Linux build are swapped
# for Qt's win32-g++ ones; see README, "Windows".
#
# BUILD_DIR (default build/) is configured first when it is not yet.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
BUILD_DIR=${BUILD_DIR:-build}
CXX=${WINDOWS_CXX:-x86_64-w64-mingw32-g++-posix}
qt=${QT6_INCLUDE_DIR:-/usr/include/x86_64-linux-gnu/qt6}
qt_mkspecs=${QT6_MKSPECS_DIR:-/usr/lib/x86_64-linux-gnu/qt6/mkspecs}

command -v "$CXX" >/dev/null || { echo "check-windows: $CXX not found (scripts/install-deps.sh installs it)"; exit 1; }
[ -d "$qt/QtCore" ] || { echo "check-windows: no Qt 6 headers at $qt"; exit 1; }

sources_list=$BUILD_DIR/windows-check-sources.txt
if [ ! -f "$sources_list" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
fi
mapfile -t sources < <(sed '/^$/d' "$sources_list" | sort -u)
[ ${#sources[@]} -gt 0 ] || { echo "check-windows: no sources listed in $sources_list"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# CLI11 is header-only and lives in the host's /usr/include, which cannot
# be on the path as a whole (it holds glibc's headers): only its folder is.
mkdir -p "$work/include"
[ -d /usr/include/CLI ] && ln -s /usr/include/CLI "$work/include/CLI"
# Graphviz's headers likewise (pkg-config names their folder itself).
[ -d /usr/include/graphviz ] && ln -s /usr/include/graphviz "$work/include/graphviz"

# The flags of the real build (C++20, the project root, Qt's modules and
# their definitions), Qt's headers as system headers so that only our own
# code's warnings show.
{
    printf '%s\n' -std=c++20 -fsyntax-only "-I$root" "-isystem$work/include" \
        "-isystem$qt" "-isystem$work/include/graphviz" \
        -DQT_CORE_LIB -DQT_GUI_LIB -DQT_NETWORK_LIB -DQT_SERIALPORT_LIB -DQT_WIDGETS_LIB -DQT_CHARTS_LIB \
        "'-DVX204_VERSION=\"windows-check\"'" "-isystem$qt_mkspecs/win32-g++"
    for module in QtCore QtGui QtNetwork QtSerialPort QtWidgets QtCharts; do
        printf '%s\n' "-isystem$qt/$module"
    done
} >"$work/flags"

# Headers a Windows compiler other than MinGW lacks.
posix_only='unistd|sys/unistd|pthread|sched|semaphore|dirent|strings|libgen|getopt|sys/time|sys/param|sys/file|utime'

check_one() {
    local source=$1 log
    [[ $source = /* ]] || source=$root/$source
    log=$work/$(echo "${source#"$root"/}" | tr / _).log
    local status=0
    if ! "$CXX" @"$work/flags" "$source" >"$log" 2>&1; then
        status=1
    fi
    # The active #include lines of the project's own files, with the file
    # each is in (the line markers of the preprocessed output): those left
    # out by #ifdef do not show.
    "$CXX" @"$work/flags" -E -dI -fdirectives-only "$source" 2>/dev/null \
        | awk -v root="$root/" -v pattern="^#include <($posix_only)\\.h>" '
            /^# [0-9]+ "/ { file = $3; gsub(/"/, "", file); next }
            index(file, root) == 1 && $0 ~ pattern {
                print substr(file, length(root) + 1) ": " $0 " is POSIX only (not in MSVC): put it behind Q_OS_UNIX"
                found = 1
            }
            END { exit found }' >>"$log" || status=1
    if [ $status -ne 0 ] || [ -s "$log" ]; then
        cat "$log"
    fi
    return $status
}
export -f check_one
export CXX root work posix_only

echo "check-windows: ${#sources[@]} sources with $CXX, $("$CXX" -dumpversion)"
if printf '%s\0' "${sources[@]}" | xargs -0 -n 1 -P "${CHECK_JOBS:-2}" bash -c 'check_one "$1"' _; then
    echo "check-windows: OK"
else
    echo "check-windows: FAILED"
    exit 1
fi
