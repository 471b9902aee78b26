#!/usr/bin/env bash
# Opens vx204 attached to the simulated radio network.
#
#   tools/demo.sh [BUILD_DIR] [vx204 arguments...]
#
# BUILD_DIR defaults to build/. The demo gets a config folder of its own
# (never the user's settings) holding the development key file and a settings
# file whose serial port is the simulator's virtual port and whose gateway
# discovery stays on loopback. The simulator ends with the window.
#
# Environment: VX204_DEMO_DIR (demo folder, default a fresh temporary one),
# VX204_DEMO_DISCOVERY_PORT (default 41202), VX204_DEMO_RADIOS (radios without
# geography; default: the simulator's built-in demo scenario, gateway and five
# radios placed on a map), VX204_SIM_ARGS (extra simulator options, e.g.
# "--reply-delay-ms 80" or "--scenario dev/scenario-demo.json"),
# VX204_DEMO_PLAIN=1 (open only the main window, not connected).
#
# On the built-in scenario the window opens connected, with the link-quality
# window surveying radios 0-5 and then following radio 5, the weak one, live.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build}
[ $# -gt 0 ] && shift

SIM="$BUILD_DIR/tools/vx204-sim"
TOOL="$BUILD_DIR/vx204"
for exe in "$SIM" "$TOOL"; do
    [ -x "$exe" ] || { echo "demo: $exe is not built (run scripts/build.sh)" >&2; exit 1; }
done

DEMO_DIR=${VX204_DEMO_DIR:-$(mktemp -d -t vx204-demo.XXXXXX)}
mkdir -p "$DEMO_DIR/config/vx204"
PORT_LINK="$DEMO_DIR/ttyVX204"
DISCOVERY_PORT=${VX204_DEMO_DISCOVERY_PORT:-41202}
cp dev/keys.ini "$DEMO_DIR/config/vx204/keys.ini"
cat > "$DEMO_DIR/config/vx204/TKM640_L.ini" <<INI
[ComPort1]
Port=$PORT_LINK
BaudRate=9600
StopBits=1
DataBits=8
Parity=None
FlowControl=None

[Discovery]
BroadcastAddress=127.255.255.255
Port=$DISCOVERY_PORT
INI

# The simulator reads its standard input from this script: when the script
# ends, however it ends, the pipe closes and the simulator leaves with it.
# shellcheck disable=SC2086
coproc SIMULATOR {
    exec "$SIM" --serial-link "$PORT_LINK" --tcp-port 0 \
        --discovery-port "$DISCOVERY_PORT" --discovery-address 127.255.255.255 \
        ${VX204_DEMO_RADIOS:+--radios "$VX204_DEMO_RADIOS"} --keys dev/keys.ini \
        --image-out "$DEMO_DIR/flash-image.bin" --log ${VX204_SIM_ARGS:-} \
        2>"$DEMO_DIR/sim.log"
}
SIM_PID=$SIMULATOR_PID
trap 'kill "$SIM_PID" 2>/dev/null || true' EXIT

if ! read -r -t 10 READY <&"${SIMULATOR[0]}"; then
    echo "demo: the simulator did not start; see $DEMO_DIR/sim.log" >&2
    exit 1
fi
echo "demo: simulator $READY"
echo "demo: serial port $PORT_LINK (CONN page: type it into Porta, click Terminal);"
echo "demo: LIST RADIOS finds the simulated gateway on loopback; log in $DEMO_DIR/sim.log"

DEMO_ARGS=()
if [ -z "${VX204_DEMO_RADIOS:-}" ] && [ -z "${VX204_DEMO_PLAIN:-}" ]; then
    DEMO_ARGS=(--connect --link-quality 5 --mesh-ids 0-5)
fi
XDG_CONFIG_HOME="$DEMO_DIR/config" "$TOOL" "${DEMO_ARGS[@]}" "$@"
