/*
 * Feeds hand-written reply bytes to the link-quality parsers and compares what they extract. Rows
 * hold source, command and payload; WithCrc completes them, so the parsers see a block as it would
 * arrive and have to keep the CRC out of the fields themselves. Measurement replies go through
 * FieldsOf, which picks the parser by command byte and flattens its result into a map from name to
 * number, so one test body serves replies of different shapes. Trace and neighbour lists have
 * tests of their own, and the last two slots check the requests and the recognition of a complete
 * reply.
 */
#include "protocol/link_replies.h"
#include "tests/support/sample_replies.h"

#include <QtTest>

// The link-quality replies as the tool reads them: every field at its byte,
// levels as -v dBm, deviations signed, the round trip high byte first, and a
// reply cut short leaving absent what it does not carry (the CRC is never
// read as a field).
class TestLinkReplies : public QObject {
    Q_OBJECT
private slots:
    void measurementFields_data();
    void measurementFields();
    void trace_data();
    void trace();
    void neighbours_data();
    void neighbours();
    void requestsAreTheTestPagesOwn();
    void awaitedReplyIsRecognisedWhole_data();
    void awaitedReplyIsRecognisedWhole();
};

namespace {
// Stands for an absent field in the int columns. It has to lie outside what a field can hold, and
// 0 would not do, since a level of 0 dBm is a valid reading.
constexpr int kAbsent = INT_MIN;

// fromHex skips characters that are not hex digits, so the spaces in the rows only group the bytes
// by field.
QByteArray Hex(const char *text) { return QByteArray::fromHex(text); }
// The pointer is into the array's own storage, so the array must outlive the parse; the tests keep
// the block in a named variable or a parameter for that reason.
const uint8_t *Bytes(const QByteArray &b) { return reinterpret_cast<const uint8_t *>(b.constData()); }

// The reply structs mix optional int, uint16_t and uint8_t fields; these overloads bring them to
// one int type that a single column can be compared with.
int Value(const std::optional<int> &v) { return v ? *v : kAbsent; }
int Value(const std::optional<uint16_t> &v) { return v ? int(*v) : kAbsent; }
int Value(const std::optional<uint8_t> &v) { return v ? int(*v) : kAbsent; }

// Every field of the reply `block` carries (by its command byte), by name.
QMap<QString, int> FieldsOf(const QByteArray &block)
{
    const uint8_t *b = Bytes(block);
    const int n = int(block.size());
    // The command follows the two source bytes, so a block needs at least three bytes to get here.
    // The shortest row, 05 00 d5 with its two CRC bytes, has five.
    switch (RadioCommand(uint8_t(block[2]))) {
    case RadioCommand::Rssi: {
        const RssiReply r = ParseRssiReply(b, n);
        return {{"gateway", Value(r.gateway)},
                {"signalThere", Value(r.signalThereDbm)},
                {"signalBack", Value(r.signalBackDbm)},
                {"deviationThere", Value(r.deviationThere)},
                {"deviationBack", Value(r.deviationBack)}};
    }
    case RadioCommand::RetryRssi: {
        const RetryRssiReply r = ParseRetryRssiReply(b, n);
        return {{"gateway", Value(r.gateway)},           {"signalThere", Value(r.signalThereDbm)},
                {"signalBack", Value(r.signalBackDbm)},  {"retriesThere", Value(r.retriesThere)},
                {"retriesBack", Value(r.retriesBack)},   {"routeThere", Value(r.routeThere)},
                {"routeBack", Value(r.routeBack)},       {"hopsThere", Value(r.hopsThere)},
                {"hopsBack", Value(r.hopsBack)},         {"roundTrip", Value(r.roundTripMs)},
                {"deviationThere", Value(r.deviationThere)}, {"deviationBack", Value(r.deviationBack)}};
    }
    // Both commands share one payload layout and one parser; the 224 row below covers the second
    // of them.
    case RadioCommand::Noise:
    case RadioCommand::LocalNoise: {
        const NoiseReply r = ParseNoiseReply(b, n);
        return {{"min", Value(r.minimumDbm)}, {"median", Value(r.medianDbm)}, {"max", Value(r.maximumDbm)}};
    }
    case RadioCommand::RemoteRssi: {
        const RemoteRssiReply r = ParseRemoteRssiReply(b, n);
        return {{"signalThere", Value(r.signalThereDbm)}, {"signalBack", Value(r.signalBackDbm)}};
    }
    // An unknown command gives an empty map, which the caller's check for the field name turns
    // into a failure.
    default:
        return {};
    }
}
} // namespace

void TestLinkReplies::measurementFields_data()
{
    QTest::addColumn<QByteArray>("reply"); // source, command, payload: the CRC is added
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");        // kAbsent: the field must be absent

    // The numbers in the row names are the command byte in decimal, 213 being 0xd5. After it come
    // the gateway 01 00, the levels 3c and 42 (60 and 66, so -60 and -66 dBm) and the deviations
    // 04 and fb, the latter -5 as a signed byte.
    const QByteArray rssi = Hex("0500d5 0100 3c 42 04 fb");
    QTest::newRow("213 gateway, low byte first") << rssi << "gateway" << 1;
    QTest::newRow("213 there: 60 is -60 dBm") << rssi << "signalThere" << -60;
    QTest::newRow("213 back") << rssi << "signalBack" << -66;
    QTest::newRow("213 deviation there") << rssi << "deviationThere" << 4;
    QTest::newRow("213 deviation back is signed") << rssi << "deviationBack" << -5;
    QTest::newRow("213 level 0 is 0 dBm, not absent") << Hex("0500d5 0000 00 ff") << "signalThere" << 0;
    QTest::newRow("213 level 255") << Hex("0500d5 0000 00 ff") << "signalBack" << -255;
    // In the cut replies the CRC directly follows the last payload byte. A parser that did not
    // take those two bytes off the length would return the first of them as the level back instead
    // of leaving it absent.
    QTest::newRow("213 cut after there: no back") << Hex("0500d5 0000 3c") << "signalBack" << kAbsent;
    QTest::newRow("213 cut after there: there kept") << Hex("0500d5 0000 3c") << "signalThere" << -60;
    QTest::newRow("213 cut after back: no deviation") << Hex("0500d5 0000 3c 42") << "deviationThere" << kAbsent;
    QTest::newRow("213 one gateway byte: no gateway") << Hex("0500d5 01") << "gateway" << kAbsent;
    QTest::newRow("213 no payload at all") << Hex("0500d5") << "signalThere" << kAbsent;

    // The payload is 14 bytes: gateway, two levels, two retry counts, two routes, two hop counts,
    // the round trip and two deviations. The round trip 01 2c is 1 * 256 + 44 = 300, high byte
    // first, while the gateway 02 00 in the same reply is low byte first. 80 and 7f are the two
    // ends of the signed byte range.
    const QByteArray retry = Hex("0300d7 0200 50 55 01 02 a1 b2 03 04 01 2c 80 7f");
    QTest::newRow("215 gateway") << retry << "gateway" << 2;
    QTest::newRow("215 there") << retry << "signalThere" << -80;
    QTest::newRow("215 back") << retry << "signalBack" << -85;
    QTest::newRow("215 retries there") << retry << "retriesThere" << 1;
    QTest::newRow("215 retries back") << retry << "retriesBack" << 2;
    QTest::newRow("215 route there as reported") << retry << "routeThere" << 0xA1;
    QTest::newRow("215 route back as reported") << retry << "routeBack" << 0xB2;
    QTest::newRow("215 hops there") << retry << "hopsThere" << 3;
    QTest::newRow("215 hops back") << retry << "hopsBack" << 4;
    QTest::newRow("215 round trip, high byte first") << retry << "roundTrip" << 300;
    QTest::newRow("215 deviation there -128") << retry << "deviationThere" << -128;
    QTest::newRow("215 deviation back 127") << retry << "deviationBack" << 127;
    // Only the high byte of the round trip is left and a CRC byte comes next, so joining the two
    // would give a plausible but false time. The fields before the cut must survive.
    QTest::newRow("215 cut inside the round trip") << Hex("0300d7 0200 50 55 01 02 a1 b2 03 04 01")
                                                   << "roundTrip" << kAbsent;
    QTest::newRow("215 cut inside the round trip: hops kept")
        << Hex("0300d7 0200 50 55 01 02 a1 b2 03 04 01") << "hopsBack" << 4;
    QTest::newRow("215 cut before the deviations") << Hex("0300d7 0200 50 55 01 02 a1 b2 03 04 01 2c")
                                                   << "deviationThere" << kAbsent;

    // A level byte is the dBm value without its sign, so the minimum is the largest byte: 62 5c 50
    // is 98, 92, 80, read as -98, -92 and -80.
    QTest::newRow("216 minimum") << Hex("0700d8 62 5c 50") << "min" << -98;
    QTest::newRow("216 median") << Hex("0700d8 62 5c 50") << "median" << -92;
    QTest::newRow("216 maximum") << Hex("0700d8 62 5c 50") << "max" << -80;
    QTest::newRow("216 cut: no maximum") << Hex("0700d8 62 5c") << "max" << kAbsent;
    QTest::newRow("224 laid out as 216") << Hex("0000e0 64 5e 52") << "median" << -94;
    QTest::newRow("225 there") << Hex("0400e1 5f 5d") << "signalThere" << -95;
    QTest::newRow("225 back") << Hex("0400e1 5f 5d") << "signalBack" << -93;
    QTest::newRow("225 one byte: no back") << Hex("0400e1 5f") << "signalBack" << kAbsent;
}

void TestLinkReplies::measurementFields()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, field);
    QFETCH(int, value);
    const QMap<QString, int> fields = FieldsOf(WithCrc(reply));
    // QMap::value returns 0 for a missing key, so without this check a misspelt field name could
    // pass a row that expects 0.
    QVERIFY2(fields.contains(field), qPrintable(field));
    QCOMPARE(fields.value(field), value);
}

void TestLinkReplies::trace_data()
{
    // Hops are two bytes each, low byte first: 03 01 is 0x0103, or 259. An odd byte at the end is
    // reported through trailingByte and never joined with the CRC to make one more hop.
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QList<int>>("hops");
    QTest::addColumn<bool>("trailingByte");
    QTest::newRow("gateway, relay, target") << Hex("0500d2 0000 0200 0500") << QList<int>{0, 2, 5} << false;
    QTest::newRow("high bytes count") << Hex("0301d2 0000 0301") << QList<int>{0, 0x0103} << false;
    QTest::newRow("no hops") << Hex("0000d2") << QList<int>{} << false;
    QTest::newRow("a lone byte at the end is no hop") << Hex("0500d2 0000 02") << QList<int>{0} << true;
}

void TestLinkReplies::trace()
{
    QFETCH(QByteArray, reply);
    QFETCH(QList<int>, hops);
    QFETCH(bool, trailingByte);
    const QByteArray block = WithCrc(reply);
    const TraceReply r = ParseTraceReply(Bytes(block), int(block.size()));
    QList<int> got;
    // The hops are widened to int so that the list has the same type as the expected column.
    for (uint16_t hop : r.hops)
        got.append(hop);
    QCOMPARE(got, hops);
    QCOMPARE(r.trailingByte, trailingByte);
}

void TestLinkReplies::neighbours_data()
{
    // A slot is an address, low byte first, and a level: 09 01 3c is 0x0109 = 265 at -60 dBm.
    // Address ffff marks an empty slot, which counts in slotCount but is missing from neighbours,
    // so the full reply has ten slots and four neighbours.
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("version");      // kAbsent: absent
    QTest::addColumn<int>("slotCount");
    QTest::addColumn<QString>("neighbours"); // "address:dBm ..." ("?" for an absent level)

    QByteArray full = Hex("0200a1 01");
    const char *slotBytes[10] = {"0000 48", "0100 50", "ffff 00", "0300 5a", "ffff 00",
                             "ffff 00", "0901 3c", "ffff 00", "ffff 00", "ffff 00"};
    for (const char *slot : slotBytes)
        full += Hex(slot);
    QTest::newRow("ten slots, empty ones skipped") << full << 1 << 10 << "0:-72 1:-80 3:-90 265:-60";
    QTest::newRow("all empty") << Hex("0200a1 02 ffff00 ffff00") << 2 << 2 << "";
    // The cut decides whether a slot exists: with its whole address it counts and only the level
    // is absent, with half an address it does not count at all.
    QTest::newRow("cut after an address: level absent") << Hex("0200a1 01 0000 48 0100") << 1 << 2 << "0:-72 1:?";
    QTest::newRow("cut inside an address: slot left out") << Hex("0200a1 01 0000 48 01") << 1 << 1 << "0:-72";
    QTest::newRow("version only") << Hex("0200a1 07") << 7 << 0 << "";
    QTest::newRow("nothing after the command") << Hex("0200a1") << kAbsent << 0 << "";
    // The extra slot would read as 4:-64; the expected text is the same as for ten slots, which
    // shows that reading stops there.
    QByteArray eleven = full + Hex("0400 40");
    QTest::newRow("an eleventh slot is not read") << eleven << 1 << 10 << "0:-72 1:-80 3:-90 265:-60";
}

void TestLinkReplies::neighbours()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, version);
    QFETCH(int, slotCount);
    QFETCH(QString, neighbours);
    const QByteArray block = WithCrc(reply);
    const NeighbourListReply r = ParseNeighbourListReply(Bytes(block), int(block.size()));
    QCOMPARE(Value(r.version), version);
    // neighbourSlots holds the empty slots too, while neighbours() leaves them out, so the two are
    // checked separately.
    QCOMPARE(r.neighbourSlots.size(), slotCount);
    QStringList got;
    for (const NeighbourSlot &slot : r.neighbours())
        got << QStringLiteral("%1:%2").arg(slot.address).arg(slot.signalDbm ? QString::number(*slot.signalDbm)
                                                                             : QStringLiteral("?"));
    QCOMPARE(got.join(QLatin1Char(' ')), neighbours);
}

void TestLinkReplies::requestsAreTheTestPagesOwn()
{
    // Each test's request starts with its own command byte, and a reply
    // carrying the command parses into the measurement of that test.
    for (LinkTest test : {LinkTest::Rssi, LinkTest::RetryRssi, LinkTest::RemoteRssi, LinkTest::Noise,
                          LinkTest::LocalNoise}) {
        // A request has its command at byte 0, since the target address is not part of it; in a
        // reply the command is at byte 2, after the source.
        const QByteArray request = LinkTestRequest(test);
        QVERIFY(!request.isEmpty());
        QCOMPARE(uint8_t(request[0]), CommandByte(LinkTestCommand(test)));
    }
    QCOMPARE(LinkTestRequest(LinkTest::RetryRssi).size(), 13);
    QCOMPARE(uint8_t(NeighbourListRequest()[0]), CommandByte(RadioCommand::Rssi10));
    QCOMPARE(uint8_t(TraceRequest()[0]), CommandByte(RadioCommand::Traceroute));
    // The result type is shared by the tests, so what a test does not measure must stay absent and
    // not read as 0 dBm: the noise reply gives a median but no signal level, and the retry reply
    // below gives a round trip and hops but no noise.
    const LinkMeasurement noise = ParseLinkMeasurement(LinkTest::Noise, WithCrc(Hex("0700d8 62 5c 50")));
    QCOMPARE(noise.noiseMedianDbm, std::optional<int>(-92));
    QVERIFY(!noise.signalThereDbm);
    const LinkMeasurement retry =
        ParseLinkMeasurement(LinkTest::RetryRssi, WithCrc(Hex("0300d7 0200 50 55 01 02 a1 b2 03 04 01 2c 80 7f")));
    QCOMPARE(retry.roundTripMs, std::optional<int>(300));
    QCOMPARE(retry.hopsBack, std::optional<int>(4));
    QVERIFY(!retry.noiseMinimumDbm);
}

void TestLinkReplies::awaitedReplyIsRecognisedWhole_data()
{
    QTest::addColumn<QByteArray>("gathered");
    QTest::addColumn<bool>("whole");
    // The reply from radio 3 is 9 bytes plus the CRC, 11 in all. The rows for other radios and
    // another command keep that length and carry a valid CRC, so each can be refused only for the
    // address or command it tests. Radio 259 is 03 01, which a comparison of the low byte alone
    // would take for radio 3.
    const QByteArray reply = WithCrc(Hex("0300d5 0000 3c 42 01 ff"));
    QTest::newRow("the reply") << reply << true;
    QTest::newRow("one byte short") << reply.left(reply.size() - 1) << false;
    // The length has to match exactly; a reply with a stray byte after it is not accepted either.
    QTest::newRow("a byte more") << reply + char(0) << false;
    QTest::newRow("another radio") << WithCrc(Hex("0400d5 0000 3c 42 01 ff")) << false;
    QTest::newRow("radio 259: the high byte counts") << WithCrc(Hex("0301d5 0000 3c 42 01 ff")) << false;
    QTest::newRow("another command") << WithCrc(Hex("0300d7 0000 3c 42 01 ff")) << false;
    QByteArray spoilt = reply;
    // Byte 5 is the level there, changed from 3c to 3d while the old CRC stays, so address,
    // command and length still match and only the CRC check can refuse the block.
    spoilt[5] = char(0x3d);
    QTest::newRow("CRC does not verify") << spoilt << false;
}

void TestLinkReplies::awaitedReplyIsRecognisedWhole()
{
    QFETCH(QByteArray, gathered);
    QFETCH(bool, whole);
    // The expected reply is described by the test and the radio asked, here radio 3, and the
    // gathered bytes are matched against that.
    QCOMPARE(IsAwaitedReply(gathered, LinkTestReply(LinkTest::Rssi, 3)), whole);
    // The lengths the layouts give, CRC included.
    QCOMPARE(LinkTestReply(LinkTest::RetryRssi, 3).bytes, 19);
    // Three bytes of source and command, the payload and two of CRC: 3 + 14 + 2 = 19 for the retry
    // reply above, 3 + 3 + 2 = 8 here and 3 + 2 + 2 = 7 below. A field added to a layout changes
    // its length here too.
    QCOMPARE(LinkTestReply(LinkTest::Noise, 3).bytes, 8);
    QCOMPARE(LinkTestReply(LinkTest::RemoteRssi, 3).bytes, 7);
}

QTEST_GUILESS_MAIN(TestLinkReplies)
#include "test_link_replies.moc"
