#!/usr/bin/env bash
# The Debian package as a user gets it: builds it (scripts/package.sh),
# checks it with lintian (no error may remain), installs it with dpkg -i,
# runs the installed vx204-cli and vx204 (offscreen) with --version, checks
# the installed AppStream metadata, and removes the package again.
# Needs root (or sudo) for dpkg. A vx204 package that was installed before
# is left alone: then only the build and lintian run.
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

deb=$(bash scripts/package.sh | tail -n 1)
echo "package: $deb"
dpkg-deb --field "$deb"
dpkg-deb --contents "$deb"

echo "== lintian"
# --allow-root: CI runs everything as root.
lintian_options=(--fail-on error)
[ "$(id -u)" -ne 0 ] || lintian_options+=(--allow-root)
lintian "${lintian_options[@]}" "$deb"
echo "lintian: no errors (the tags above, if any, are warnings or less)"

if dpkg-query -W -f='${Status}' vx204 2>/dev/null | grep -q "install ok installed"; then
    echo "vx204 is installed on this machine already: not installing over it, nor removing it"
    exit 0
fi
echo "== installed"
$SUDO dpkg -i "$deb" >/dev/null
status=0
installed() { # the check, then the command; the package is removed whatever happens
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; status=1; fi
}
version=$(dpkg-deb --field "$deb" Version) # CMake's project version
installed "vx204-cli --version" test "$(/usr/bin/vx204-cli --version)" = "vx204-cli $version"
installed "vx204 --version" test "$(QT_QPA_PLATFORM=offscreen /usr/bin/vx204 --version 2>/dev/null)" = "vx204 $version"
/usr/bin/vx204-cli --version
QT_QPA_PLATFORM=offscreen /usr/bin/vx204 --version 2>/dev/null
installed "manual pages" test -s /usr/share/man/man1/vx204-cli.1.gz -a -s /usr/share/man/man1/vx204.1.gz
installed "bash completion" test -s /usr/share/bash-completion/completions/vx204-cli
installed "AppStream metadata" appstreamcli validate --no-net /usr/share/metainfo/com.vexorian.vx204.metainfo.xml
$SUDO dpkg -r vx204 >/dev/null
installed "removed" test ! -e /usr/bin/vx204-cli
exit $status
