#!/usr/bin/env bash
# The layers, checked on the source: arrows run app -> panels -> widgets ->
# session/core; command bytes are named once in the core; replies reach the
# pages as signals, not as hooks on the decoder. Prints every violation.
set -u
cd "${1:-$(dirname "$0")/..}"
status=0
fail() { echo "layering: $1"; printf '%s\n' "$2"; status=1; }
check() { # description, then grep arguments; a match is a violation
    local what="$1"; shift
    local hits
    hits="$(grep -rnE "$@" 2>/dev/null)" && fail "$what" "$hits"
}
check "panels/ or widgets/ include app/" '#include "app/' panels widgets
check "widgets/ includes panels/" '#include "panels/' widgets
check "the core includes a widget layer" '#include "(app|panels|widgets)/' core link decode firmware session
check "the command-line tool includes a widget layer" -e '#include "(app|panels|widgets)/' -e '#include <(QtWidgets/)?Q(Widget|Application|MainWindow)' cli
check "app/ finds controls by name" 'findChild' app
check "a std::function hook member in decode/" '^ *(const )?std::function<.*> +[A-Za-z_]+;' decode --include=*.h
# A command byte written as a number where a request is sent or built.
check "numeric command literal in a page or the window" \
    -e 'SendShortCommand\([^,]+, *[0-9]' -e 'request\[[0-9]*\] *= *\{ *[0-9]' -e 'QByteArray\(1, *char\([0-9]' panels app
exit $status
