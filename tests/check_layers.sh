#!/usr/bin/env bash
# The layers, checked on the source. Arrows run one way:
#   protocol <- core <- link, decode, firmware (never each other) <- session
#   <- widgets <- panels <- app;   cli -> session and below.
# Command bytes are named once in protocol/; replies reach the pages as
# signals, not as hooks on the decoder. Prints every violation.
set -u
cd "${1:-$(dirname "$0")/..}"
status=0
fail() { echo "layering: $1"; printf '%s\n' "$2"; status=1; }
check() { # description, then grep arguments; a match is a violation
    local what="$1"; shift
    local hits
    hits="$(grep -rnE "$@" 2>/dev/null)" && fail "$what" "$hits"
}

# Which of our folders a folder may include, besides itself.
declare -A may_include=(
    [protocol]=""
    [core]="protocol"
    [link]="protocol core"
    [decode]="protocol core"
    [firmware]="protocol core"
    [session]="protocol core link decode firmware"
    [widgets]="protocol core link decode firmware session"
    [panels]="protocol core link decode firmware session widgets"
    [app]="protocol core link decode firmware session widgets panels"
    [cli]="protocol core link decode firmware session"
)
layers="protocol core link decode firmware session widgets panels app cli"
for folder in $layers; do
    [ -d "$folder" ] || continue
    forbidden=""
    for other in $layers; do
        [ "$other" = "$folder" ] && continue
        case " ${may_include[$folder]} " in *" $other "*) ;; *) forbidden="$forbidden|$other" ;; esac
    done
    [ -n "$forbidden" ] && check "$folder/ includes a layer above it or beside it" \
        "#include \"(${forbidden#|})/" "$folder"
done

# protocol/ is Qt Core and no I/O: no port, socket, file, timer or event loop.
check "protocol/ reaches outside Qt Core or does I/O" \
    -e '#include <(QtNetwork|QtSerialPort|QtWidgets|QtGui)/' \
    -e '#include <Q(SerialPort|TcpSocket|UdpSocket|AbstractSocket|File|IODevice|Timer|EventLoop|Settings|Widget|Application|CoreApplication)>' \
    protocol
check "the command-line tool links a widget" '#include <(QtWidgets/)?Q(Widget|Application|MainWindow)>' cli
check "app/ finds controls by name" 'findChild' app
check "a std::function hook member in decode/" '^ *(const )?std::function<.*> +[A-Za-z_]+;' decode --include=*.h
# A command byte written as a number where a request is sent or built.
check "numeric command literal in a page or the window" \
    -e 'sendShortCommand\([^,]+, *[0-9]' \
    -e 'request\[[0-9]*\] *= *\{ *[0-9]' -e 'QByteArray\(1, *char\([0-9]' panels app
exit $status
