/*
 * Pairs link-quality requests with the parsing of their replies. A received block is first
 * narrowed to its payload, then each parser reads fields by position, leaving those beyond the end
 * absent. For a link test, one enum value selects the request, the expected reply and the layout,
 * so the switches over it must agree. The parsers do not check source, command or CRC;
 * IsAwaitedReply does that, and a caller needing a verified block must call it first.
 */
#include "protocol/link_replies.h"

#include "protocol/command_frame.h"
#include "protocol/reply_reader.h"
#include "protocol/test_command_requests.h"

namespace {

// The payload of a block as received: what lies between the command byte and
// the two CRC bytes, read by position as every reply is. A block too short to
// hold both has an empty payload.
class Payload {
public:
    // The 5 is two source bytes, the command and two CRC bytes, so payload position 0 is block
    // byte 3. count_ must stay declared before at_, because members are initialised in declaration
    // order and at_ is built from count_. A null block or one of five bytes or fewer gives size 0.
    Payload(const uint8_t *block, int count)
        : count_(block && count > 5 ? count - 5 : 0), at_(count_ > 0 ? block + 3 : nullptr, count_)
    {
    }

    int size() const { return count_; }
    std::optional<uint8_t> byte(int k) const { return at_.byte(k); }
    std::optional<uint16_t> lowFirst(int k) const { return at_.word(k); }
    // Both bytes must be present, otherwise the value is absent rather than half read. Bytes 0x01
    // 0x2C give 300.
    std::optional<int> highFirst(int k) const
    {
        const auto high = byte(k), low = byte(k + 1);
        return high && low ? std::optional<int>(*high << 8 | *low) : std::nullopt;
    }
    std::optional<int> level(int k) const
    {
        const auto b = byte(k);
        return b ? std::optional<int>(LevelDbm(*b)) : std::nullopt;
    }
    std::optional<int> count(int k) const
    {
        const auto b = byte(k);
        return b ? std::optional<int>(*b) : std::nullopt;
    }
    // The int8_t cast restores the sign before widening: 0xF6 becomes -10, where count() would
    // give 246.
    std::optional<int> signedByte(int k) const
    {
        const auto b = byte(k);
        return b ? std::optional<int>(int(int8_t(*b))) : std::nullopt;
    }

private:
    int count_;
    ReplyReader at_;
};

} // namespace

RssiReply ParseRssiReply(const uint8_t *block, int count)
{
    const Payload at(block, count);
    RssiReply r;
    r.gateway = at.lowFirst(0);
    r.signalThereDbm = at.level(2);
    r.signalBackDbm = at.level(3);
    r.deviationThere = at.signedByte(4);
    r.deviationBack = at.signedByte(5);
    return r;
}

RetryRssiReply ParseRetryRssiReply(const uint8_t *block, int count)
{
    const Payload at(block, count);
    RetryRssiReply r;
    r.gateway = at.lowFirst(0);
    r.signalThereDbm = at.level(2);
    r.signalBackDbm = at.level(3);
    r.retriesThere = at.count(4);
    r.retriesBack = at.count(5);
    r.routeThere = at.byte(6);
    r.routeBack = at.byte(7);
    r.hopsThere = at.count(8);
    r.hopsBack = at.count(9);
    // The one two-byte field here sent high byte first; the gateway address at position 0 is low
    // byte first.
    r.roundTripMs = at.highFirst(10);
    r.deviationThere = at.signedByte(12);
    r.deviationBack = at.signedByte(13);
    return r;
}

NoiseReply ParseNoiseReply(const uint8_t *block, int count)
{
    const Payload at(block, count);
    return {at.level(0), at.level(1), at.level(2)};
}

RemoteRssiReply ParseRemoteRssiReply(const uint8_t *block, int count)
{
    const Payload at(block, count);
    return {at.level(0), at.level(1)};
}

TraceReply ParseTraceReply(const uint8_t *block, int count)
{
    const Payload at(block, count);
    TraceReply r;
    // Requiring k + 1 inside the payload means lowFirst is dereferenced only where both bytes
    // exist. A 5-byte payload yields hops at 0 and 2, and the byte left at 4 sets trailingByte.
    for (int k = 0; k + 1 < at.size(); k += 2)
        r.hops.append(*at.lowFirst(k));
    r.trailingByte = at.size() % 2 == 1;
    return r;
}

// Filters on the address alone, keeping slot order and any repeated address; a neighbour whose
// level is absent is still listed.
QList<NeighbourSlot> NeighbourListReply::neighbours() const
{
    QList<NeighbourSlot> named;
    for (const NeighbourSlot &slot : neighbourSlots)
        if (!slot.empty())
            named.append(slot);
    return named;
}

NeighbourListReply ParseNeighbourListReply(const uint8_t *block, int count)
{
    const Payload at(block, count);
    NeighbourListReply r;
    r.version = at.byte(0);
    for (int i = 0; i < NeighbourListReply::kSlots; ++i) {
        // Each slot takes three bytes after the version byte: slot 0 starts at 1 and slot 9 at 28,
        // with its level at 30, so a full payload is 31 bytes.
        const int k = 1 + 3 * i;
        // A missing address ends the list, as later slots lie further beyond the end. A slot cut
        // after its address is kept with no level.
        const auto address = at.lowFirst(k);
        if (!address)
            break;
        r.neighbourSlots.append({*address, at.level(k + 2)});
    }
    return r;
}

RadioCommand LinkTestCommand(LinkTest test)
{
    switch (test) {
    case LinkTest::Rssi: return RadioCommand::Rssi;
    case LinkTest::RetryRssi: return RadioCommand::RetryRssi;
    case LinkTest::RemoteRssi: return RadioCommand::RemoteRssi;
    case LinkTest::Noise: return RadioCommand::Noise;
    case LinkTest::LocalNoise: return RadioCommand::LocalNoise;
    }
    // Reached only by a value outside the enumerators; each named test returns above.
    return RadioCommand::Rssi;
}

// The numbers are TEST page items, not command codes. Each item must send the command
// LinkTestCommand names for the same test, or the expected reply would not match what the radio
// answers.
QByteArray LinkTestRequest(LinkTest test)
{
    // The TEST page's items, so a link test and a click on the page put the
    // same bytes on the air.
    switch (test) {
    case LinkTest::Rssi: return TestCommandRequest(1, 0);
    case LinkTest::RetryRssi: return TestCommandRequest(2, 0);
    case LinkTest::Noise: return TestCommandRequest(3, 0);
    case LinkTest::LocalNoise: return TestCommandRequest(4, 0);
    case LinkTest::RemoteRssi: return TestCommandRequest(5, 0);
    }
    return {};
}

QByteArray NeighbourListRequest()
{
    return TestCommandRequest(33, 0);
}

QByteArray TraceRequest()
{
    return TestCommandRequest(7, 0);
}

bool IsAwaitedReply(const QByteArray &gathered, const AwaitedReply &awaited)
{
    // The length test comes first because the reads below need at least five bytes. It also
    // rejects a default AwaitedReply, whose length is 0.
    if (gathered.size() != awaited.bytes || awaited.bytes < 5)
        return false;
    const auto *b = reinterpret_cast<const uint8_t *>(gathered.constData());
    const size_t n = size_t(gathered.size());
    // The CRC covers everything but its own two bytes and is compared low byte first, the order
    // BuildCommandFrame writes. It is computed only once source and command match.
    return uint16_t(b[0] | b[1] << 8) == awaited.source && b[2] == awaited.command
        && FrameCrc16(b, n - 2) == uint16_t(b[n - 2] | b[n - 1] << 8);
}

AwaitedReply LinkTestReply(LinkTest test, int target)
{
    // Source, command and CRC around the payload of each layout.
    int payload = 0;
    // Each size is one more than the highest position the matching parser reads, so a change of
    // layout must be made in both places. RetryRssi reads up to 13, giving 14 and a whole reply of
    // 19 bytes.
    switch (test) {
    case LinkTest::Rssi: payload = 6; break;
    case LinkTest::RetryRssi: payload = 14; break;
    case LinkTest::RemoteRssi: payload = 2; break;
    case LinkTest::Noise:
    case LinkTest::LocalNoise: payload = 3; break;
    }
    // Only the low 16 bits of the target are kept, as in the request frame: -1 waits for source
    // 0xFFFF.
    return {uint16_t(target), CommandByte(LinkTestCommand(test)), 5 + payload};
}

// The caller's test picks the layout; the block's command byte is not consulted, so a mismatched
// test would put bytes in the wrong fields. Gateway and route bytes are not carried over. Fields
// the test does not measure stay absent, which keeps them distinct from a measured zero.
LinkMeasurement ParseLinkMeasurement(LinkTest test, const uint8_t *block, int count)
{
    LinkMeasurement m;
    switch (test) {
    case LinkTest::Rssi: {
        const RssiReply r = ParseRssiReply(block, count);
        m.signalThereDbm = r.signalThereDbm;
        m.signalBackDbm = r.signalBackDbm;
        m.deviationThere = r.deviationThere;
        m.deviationBack = r.deviationBack;
        break;
    }
    case LinkTest::RetryRssi: {
        const RetryRssiReply r = ParseRetryRssiReply(block, count);
        m.signalThereDbm = r.signalThereDbm;
        m.signalBackDbm = r.signalBackDbm;
        m.retriesThere = r.retriesThere;
        m.retriesBack = r.retriesBack;
        m.hopsThere = r.hopsThere;
        m.hopsBack = r.hopsBack;
        m.roundTripMs = r.roundTripMs;
        m.deviationThere = r.deviationThere;
        m.deviationBack = r.deviationBack;
        break;
    }
    case LinkTest::RemoteRssi: {
        const RemoteRssiReply r = ParseRemoteRssiReply(block, count);
        m.signalThereDbm = r.signalThereDbm;
        m.signalBackDbm = r.signalBackDbm;
        break;
    }
    case LinkTest::Noise:
    case LinkTest::LocalNoise: {
        const NoiseReply r = ParseNoiseReply(block, count);
        m.noiseMinimumDbm = r.minimumDbm;
        m.noiseMedianDbm = r.medianDbm;
        m.noiseMaximumDbm = r.maximumDbm;
        break;
    }
    }
    return m;
}
