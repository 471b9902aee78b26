#pragma once

#include "protocol/radio_command.h"

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <optional>

// The replies that tell how good a link is, parsed from the block as
// received: source address (low byte first), command, payload, CRC (two
// bytes). The payload is what lies between the command and the CRC; a field
// the payload is too short to carry is absent, never zero. These layouts are
// the decoder's column headers; a radio family that lays them out otherwise
// changes here only.
//
// Signal and noise levels travel as a byte v meaning -v dBm; they are kept
// here in dBm (negative). Frequency deviations are signed bytes.

// -v dBm for a level byte v.
constexpr int LevelDbm(uint8_t v) { return -int(v); }

// Command 213 ("RSSI"): GWL GWM IDA VOL dFi dFv.
struct RssiReply {
    std::optional<uint16_t> gateway;
    std::optional<int> signalThereDbm; // the request as the target heard it
    std::optional<int> signalBackDbm;  // the reply as it came back
    std::optional<int> deviationThere;
    std::optional<int> deviationBack;
};
RssiReply ParseRssiReply(const uint8_t *block, int count);

// Command 215 ("RETRY+RSSI"): GWL GWM RSi RSv REi REv RTi RTv HPi HPv T(ms)
// dFi dFv; the round trip is two bytes, high byte first.
struct RetryRssiReply {
    std::optional<uint16_t> gateway;
    std::optional<int> signalThereDbm;
    std::optional<int> signalBackDbm;
    std::optional<int> retriesThere;
    std::optional<int> retriesBack;
    // Route bytes as the radio reports them; their meaning is the firmware's.
    std::optional<uint8_t> routeThere;
    std::optional<uint8_t> routeBack;
    std::optional<int> hopsThere;
    std::optional<int> hopsBack;
    std::optional<int> roundTripMs;
    std::optional<int> deviationThere;
    std::optional<int> deviationBack;
};
RetryRssiReply ParseRetryRssiReply(const uint8_t *block, int count);

// Commands 216 ("RUÍDO") and 224 ("RUÍDO LOCAL"): MIN MED MAX.
struct NoiseReply {
    std::optional<int> minimumDbm;
    std::optional<int> medianDbm;
    std::optional<int> maximumDbm;
};
NoiseReply ParseNoiseReply(const uint8_t *block, int count);

// Command 225 ("RSSI REMOTO"): the level there, then back.
struct RemoteRssiReply {
    std::optional<int> signalThereDbm;
    std::optional<int> signalBackDbm;
};
RemoteRssiReply ParseRemoteRssiReply(const uint8_t *block, int count);

// Command 210 ("TRACEROUTE"): the hops' addresses in order, each two bytes
// low first. A lone byte at the end is no address and is left out.
struct TraceReply {
    QList<uint16_t> hops;
    bool trailingByte = false;
};
TraceReply ParseTraceReply(const uint8_t *block, int count);

// Command 161 ("10 RSSI"): the version, then ten slots of (address low,
// address high, level at which this radio hears that neighbour). Address
// 0xFFFF marks an empty slot.
struct NeighbourSlot {
    static constexpr uint16_t kEmpty = 0xFFFF;
    uint16_t address = kEmpty;
    std::optional<int> signalDbm; // absent when the reply ends before it
    bool empty() const { return address == kEmpty; }
};
struct NeighbourListReply {
    static constexpr int kSlots = 10;
    std::optional<uint8_t> version;
    // The slots the reply carries an address for, empty ones included, at
    // most ten.
    QList<NeighbourSlot> neighbourSlots;
    // The slots that name a neighbour.
    QList<NeighbourSlot> neighbours() const;
};
NeighbourListReply ParseNeighbourListReply(const uint8_t *block, int count);

// The requests of a neighbour list and of a trace, as the TEST page sends them.
QByteArray NeighbourListRequest();
QByteArray TraceRequest();

// The measurements a link test repeats, and the request of each: the same
// bytes the TEST page's items send.
enum class LinkTest { Rssi, RetryRssi, RemoteRssi, Noise, LocalNoise };
RadioCommand LinkTestCommand(LinkTest test);
QByteArray LinkTestRequest(LinkTest test);

// The whole reply a request waits for: from `source`, to `command`, `bytes`
// long with its CRC. A link may end a block as soon as the bytes gathered
// are exactly that (the silence that ends other blocks would add 40 ms to
// every sample).
struct AwaitedReply {
    uint16_t source = 0;
    uint8_t command = 0;
    int bytes = 0;
    bool operator==(const AwaitedReply &) const = default;
};
// Whether `gathered` is exactly `awaited`, its CRC verifying.
bool IsAwaitedReply(const QByteArray &gathered, const AwaitedReply &awaited);
// The reply of `test` to radio `target` as the layouts above have it.
AwaitedReply LinkTestReply(LinkTest test, int target);

// What one reply of any link test measured, in one shape for a sampler's
// statistics and a CSV row: the fields the test's reply carries, the others
// absent.
struct LinkMeasurement {
    std::optional<int> signalThereDbm;
    std::optional<int> signalBackDbm;
    std::optional<int> noiseMinimumDbm;
    std::optional<int> noiseMedianDbm;
    std::optional<int> noiseMaximumDbm;
    std::optional<int> retriesThere;
    std::optional<int> retriesBack;
    std::optional<int> hopsThere;
    std::optional<int> hopsBack;
    std::optional<int> roundTripMs;
    std::optional<int> deviationThere;
    std::optional<int> deviationBack;
};
LinkMeasurement ParseLinkMeasurement(LinkTest test, const uint8_t *block, int count);
inline LinkMeasurement ParseLinkMeasurement(LinkTest test, const QByteArray &block)
{
    return ParseLinkMeasurement(test, reinterpret_cast<const uint8_t *>(block.constData()), int(block.size()));
}
