/*
 * Plays a mesh of simulated radios: it takes one command frame and returns the reply frames its
 * target would send. handleFrame() parses the frame, finds the target and, with a geography, draws
 * the exchange before answer() runs. answer() first asks geographyPayload(), which has values only
 * while exchange_ is set, and otherwise uses its own switch. Settings written by commands stay in
 * radios_, whereas programming records go into one image_ shared by all radios. The draws share
 * random_, so the order of frames affects later values.
 */
#include "tools/radio_mesh.h"

#include "protocol/command_frame.h"

namespace {

// Only the low 16 bits are sent; the casts drop the rest. Commands differ in byte order, so the
// choice between Be and Le helpers is part of each reply's layout.
void Be16(QByteArray &out, uint32_t v)
{
    out.append(char(v >> 8)).append(char(v));
}
void Be32(QByteArray &out, uint32_t v)
{
    Be16(out, v >> 16);
    Be16(out, v & 0xFFFF);
}
void Le16(QByteArray &out, uint32_t v)
{
    out.append(char(v)).append(char(v >> 8));
}
// The value becomes unsigned before it is split, so negative numbers travel as two's complement:
// -1 gives four 0xFF bytes.
void Le32(QByteArray &out, int32_t v)
{
    Le16(out, uint32_t(v) & 0xFFFF);
    Le16(out, uint32_t(v) >> 16);
}
// A byte past the end reads as 0, which lets the command handlers take optional parameters from
// short requests without a length check each time.
uint8_t At(const QByteArray &bytes, int i)
{
    return i < bytes.size() ? uint8_t(bytes[i]) : 0;
}

} // namespace

RadioMesh::RadioMesh(int radioCount, const CipherKeys &keys, FlashImage::Encoding encoding,
                     quint32 seed)
    : keys_(keys), image_(keys.tea16KeyWords, keys.firmwareKeyWord, encoding), random_(seed)
{
    // At least one radio is made whatever the count, so the gateway at place 0 exists.
    radios_.resize(size_t(std::max(1, radioCount)));
    for (size_t i = 0; i < radios_.size(); ++i) {
        SimRadio &r = radios_[i];
        r.id = uint16_t(i);
        // The casts wrap at 256, so these two bytes stay distinct for the first 256 radios only.
        r.uniqueId = {0x5A, 0x10, uint8_t(0x20 + i), uint8_t(0x30 + 7 * i)};
        r.targetAddress = 0;
        // Two radios share each level below the gateway: 1 and 2 get level 1, 3 and 4 get level 2.
        r.syncLevel = uint8_t(i == 0 ? 0 : 1 + (i - 1) / 2);
        r.crystalTrim = int8_t(-12 + 5 * int(i));
        r.productionNumber = uint16_t(4100 + i);
        if (i == 0) {
            r.hardwareCode = 10; // "-GW-TQLN"
            r.meshMask = 0x0103;
        }
    }
}

// The one lookup from id to radio. With a geography, radios_ also has entries for ids the scenario
// leaves out, and contains() keeps those from answering.
SimRadio *RadioMesh::radio(int id)
{
    if (geography_ && !geography_->contains(id))
        return nullptr;
    return id >= 0 && id < int(radios_.size()) ? &radios_[size_t(id)] : nullptr;
}

void RadioMesh::useGeography(std::unique_ptr<RadioGeography> geography)
{
    const size_t before = radios_.size();
    // Sized by the highest id, since radios_ is indexed by id. Radios that remain keep their
    // settings, and pointers from radio() do not survive the resize.
    radios_.resize(size_t(geography->highestId()) + 1);
    // The constructor made at least one radio, so i starts at 1 or more: the gateway is not set up
    // again and i - 1 cannot wrap.
    for (size_t i = before; i < radios_.size(); ++i) {
        SimRadio &r = radios_[i];
        r.id = uint16_t(i);
        r.uniqueId = {0x5A, 0x10, uint8_t(0x20 + i), uint8_t(0x30 + 7 * i)};
        r.syncLevel = uint8_t(1 + (i - 1) / 2);
        r.crystalTrim = int8_t(-12 + 5 * int(i));
        r.productionNumber = uint16_t(4100 + i);
    }
    geography_ = std::move(geography);
}

std::optional<ParsedRequest> RadioMesh::parse(const QByteArray &frame)
{
    // The shortest frame is two address bytes, one command byte and two CRC bytes.
    if (frame.size() < 5)
        return std::nullopt;
    const auto *b = reinterpret_cast<const uint8_t *>(frame.constData());
    const size_t n = size_t(frame.size());
    // The CRC covers all but its own two bytes and is stored low byte first.
    if (FrameCrc16(b, n - 2) != uint16_t(b[n - 2] | b[n - 1] << 8))
        return std::nullopt;
    ParsedRequest parsed;
    // A relayed frame puts the relay's address and the marker before the target, so it needs at
    // least 3 + 2 + 1 + 2 = 8 bytes.
    size_t p = 0;
    // No command of the family is 0xEF, so a third byte of 0xEF is a relay.
    if (n >= 8 && b[2] == RelayMarker) {
        parsed.relay = uint16_t(b[0] | b[1] << 8);
        p = 3;
    }
    parsed.target = uint16_t(b[p] | b[p + 1] << 8);
    // Drops the address in front and the CRC behind. A relayed frame of 9 bytes has p = 3, so
    // mid(5, 2) keeps the command and one parameter.
    parsed.request = frame.mid(qsizetype(p + 2), qsizetype(n - p - 4));
    return parsed;
}

// The source is the answering radio, so the tool can tell who replied. The command goes ahead of
// the payload, the same order parse() finds in a request.
QByteArray RadioMesh::replyFrame(uint16_t source, uint8_t command, const QByteArray &payload)
{
    QByteArray request;
    request.append(char(command)).append(payload);
    return BuildCommandFrame(source, reinterpret_cast<const uint8_t *>(request.constData()),
                             size_t(request.size()), std::nullopt);
}

QList<QByteArray> RadioMesh::handleFrame(const QByteArray &frame, QStringList &log)
{
    const auto parsed = parse(frame);
    if (!parsed) {
        log << QStringLiteral("dropped %1 bytes: CRC does not match").arg(frame.size());
        return {};
    }
    if (parsed->relay && !radio(*parsed->relay)) {
        log << QStringLiteral("relay %1 is not in the mesh").arg(*parsed->relay);
        return {};
    }
    SimRadio *target = radio(parsed->target);
    if (!target) {
        log << QStringLiteral("radio %1 is not in the mesh").arg(parsed->target);
        return {};
    }
    // answer() reads the first request byte without a check, so an empty request must stop here.
    if (parsed->request.isEmpty())
        return {};
    log << QStringLiteral("radio %1%2: command %3, %4 bytes")
               .arg(parsed->target)
               .arg(parsed->relay ? QStringLiteral(" via %1").arg(*parsed->relay) : QString())
               .arg(uint8_t(parsed->request[0]))
               .arg(parsed->request.size());
    // Without a geography no frame gets lost, and a relay has no effect beyond the check and the
    // log.
    if (!geography_)
        return answer(*target, parsed->request, log);

    // The gateway is the radio on the wire: nothing of its own goes over the air.
    const auto way = parsed->target == 0 && !parsed->relay ? std::optional<QList<uint16_t>>(QList<uint16_t>{0})
                                                          : geography_->path(parsed->target, parsed->relay);
    if (!way) {
        // Blames the relay when it has no route of its own, otherwise the target.
        log << QStringLiteral("radio %1 is beyond reach").arg(parsed->relay && !geography_->route(*parsed->relay)
                                                                 ? *parsed->relay
                                                                 : parsed->target);
        return {};
    }
    // Held for this one frame only: geographyPayload() takes its values from it, and both ways out
    // below clear it so that no later frame reports old measurements.
    exchange_ = geography_->exchange(*way, random_);
    // A lost request changes nothing: the radio never heard it.
    if (!exchange_->requestArrived) {
        log << QStringLiteral("radio %1: %2").arg(parsed->target).arg(exchange_->lostWhere);
        exchange_.reset();
        return {};
    }
    // The radio acts before the fate of the reply is considered. When only the reply is lost, a
    // write has taken effect although the tool hears nothing, and a repeated request applies it
    // again.
    QList<QByteArray> replies = answer(*target, parsed->request, log);
    if (!exchange_->replyArrived && !replies.isEmpty()) {
        log << QStringLiteral("radio %1: %2").arg(parsed->target).arg(exchange_->lostWhere);
        replies.clear();
    }
    exchange_.reset();
    return replies;
}

// Builds the reply from the drawn exchange for the commands that measure the mesh. Nullopt sends
// answer() to its own switch, both for other commands and when no geography is in use.
std::optional<QByteArray> RadioMesh::geographyPayload(const SimRadio &r, uint8_t command)
{
    if (!geography_ || !exchange_)
        return std::nullopt;
    const LinkExchange &x = *exchange_;
    // A level of v dBm travels as the byte -v; the gateway asked about
    // itself has no hop to measure and reports 0.
    const auto level = [&](double dbm) {
        // -87.4 dBm is sent as 87. Levels above 0 dBm become 0 and levels below -255 dBm become
        // 255.
        return x.hops() == 0 ? char(0) : char(std::clamp(int(std::lround(-dbm)), 0, 255));
    };
    const auto small = [](int v) { return char(std::clamp(v, 0, 255)); };
    QByteArray p;
    switch (command) {
    case 213: // gateway, there and back, frequency deviations
        Le16(p, 0);
        p.append(level(x.levelThereDbm)).append(level(x.levelBackDbm));
        p.append(char(rssi(4, 2))).append(char(rssi(5, 2)));
        return p;
    case 215: { // gateway, signal, retries, route bytes, hops, round trip, deviations
        Le16(p, 0);
        p.append(level(x.levelThereDbm)).append(level(x.levelBackDbm));
        p.append(small(x.retriesThere)).append(small(x.retriesBack));
        // Route bytes: the radio the request last came from, the radio the
        // reply first went to.
        const uint16_t last = x.hops() > 0 ? x.path[x.path.size() - 2] : 0;
        // For the path 0 2 5 9 the two bytes are 5 and 2. Each has room only for the low byte of
        // an id.
        const uint16_t first = x.hops() > 0 ? x.path[1] : 0;
        p.append(char(last & 0xFF)).append(char(first & 0xFF));
        p.append(small(x.hops())).append(small(x.hops()));
        // Capped so that a long round trip reads as the maximum instead of wrapping to a short
        // one.
        Be16(p, uint32_t(std::min(x.roundTripMs, 0xFFFF)));
        p.append(char(rssi(4, 2))).append(char(rssi(5, 2)));
        return p;
    }
    case 216: // noise
    case 224: { // local noise
        // Negating reverses the order: the quietest sample goes first and has the largest byte
        // value.
        const NoiseReading n = geography_->noise(random_);
        p.append(small(int(std::lround(-n.minDbm))))
            .append(small(int(std::lround(-n.medianDbm))))
            .append(small(int(std::lround(-n.maxDbm))));
        return p;
    }
    case 225: // remote RSSI (production)
        p.append(level(x.levelThereDbm)).append(level(x.levelBackDbm));
        return p;
    case 210: // traceroute: the hops the frame took, gateway first
        for (uint16_t hop : x.path)
            Le16(p, hop);
        return p;
    case 161: { // the ten radios this one hears best
        p.append(char(1));
        const QList<HeardRadio> heard = geography_->neighbours(r.id, random_);
        // The list has ten places of three bytes whatever was heard; unused ones hold 0xFFFF and a
        // zero level.
        for (int i = 0; i < 10; ++i) {
            if (i < heard.size()) {
                Le16(p, heard[i].id);
                p.append(small(int(std::lround(-heard[i].levelDbm))));
            } else {
                Le16(p, 0xFFFF);
                p.append(char(0));
            }
        }
        return p;
    }
    default:
        return std::nullopt;
    }
}

uint8_t RadioMesh::rssi(int base, int spread)
{
    // bounded(2 * spread + 1) gives 0 to 2 * spread, so rssi(90, 3) lies between 87 and 93. The
    // clamp catches bases that fall below zero for high radio ids.
    return uint8_t(std::clamp(base + int(random_.bounded(2 * spread + 1)) - spread, 0, 255));
}

// The numbers beside the fields count from 0 over the whole frame: address at 0 and 1, command at
// 2, so the payload starts at 3. Adding or dropping a byte shifts every later field.
QByteArray RadioMesh::configReply(const SimRadio &r, uint8_t command) const
{
    QByteArray p;
    Le16(p, r.network);                                        // 3-4 (3 low bits: options)
    for (uint8_t b : r.uniqueId)                               // 5-8
        p.append(char(b));
    p.append(char(r.hardwareCode));                            // 9
    p.append(char(r.protocol));                                // 10
    p.append(char(r.revision));                                // 11
    p.append(char(r.channel));                                 // 12
    p.append(char(0));                                         // 13
    p.append(char(r.clientCode));                              // 14
    // The top bit is the ssOn flag and the low seven bits the speed: ssOn with speed 2 gives 0x82.
    p.append(char((r.ssOn ? 0x80 : 0) | (r.speedCode & 0x7F))); // 15
    // Byte 16 is the serial-rate flag on the gateway, the target's high byte elsewhere.
    p.append(char(r.id == 0 ? r.serialRate : uint8_t(r.targetAddress >> 8)));
    p.append(char(r.version));                                 // 17
    p.append(char(r.memorySlot));                              // 18
    p.append(char(r.fwl));                                     // 19
    Le16(p, r.periodicTest);                                   // 20-21
    p.append(char(r.syncLevel));                               // 22
    Le16(p, r.meshMask);                                       // 23-24
    p.append(char(r.crystalTrim));                             // 25
    return replyFrame(r.id, command, p);
}

QByteArray RadioMesh::memoryBlock(const SimRadio &r, uint16_t address, QStringList &log)
{
    // The radio's memory: its configuration where the map keeps it, a
    // counting pattern elsewhere, so a reader can tell where it looked.
    QByteArray block(64, 0);
    // The pattern is the low byte of the address, so address 0x0140 starts with 0x40 and the
    // values repeat every 256 bytes.
    for (int i = 0; i < 64; ++i)
        block[i] = char((address + i) & 0xFF);
    if (address == 0) {
        const QByteArray cfg = configReply(r, 226);
        // Copies the configuration frame without its two CRC bytes over the same number of pattern
        // bytes, so the block keeps its 64 bytes.
        block.replace(0, cfg.size() - 2, cfg.left(cfg.size() - 2));
    }
    // The empty result tells answer() to send nothing.
    if (!keys_.memoryReadKey) {
        log << QStringLiteral("memory read refused: no memory-read key in the key file");
        return {};
    }
    // XTEA works on eight bytes at a time; each of the eight groups is enciphered on its own, in
    // place.
    for (int i = 0; i < 64; i += 8)
        Xtea64Encipher(reinterpret_cast<uint8_t *>(block.data() + i), *keys_.memoryReadKey);
    return block;
}

QByteArray RadioMesh::programmingAck(SimRadio &r, const QByteArray &request, QStringList &log)
{
    const uint8_t command = uint8_t(request[0]);
    // The record is applied before any fault is chosen, so a dropped or altered acknowledgement
    // does not mean the image was left unchanged.
    FlashImage::Outcome outcome = image_.apply(request);
    // All the "every" faults share this count, and dropped acknowledgements count too. With
    // dropEvery 4 and statusEvery 2, numbers 2 and 6 carry the false status while number 4 is
    // dropped.
    ++ackCount_;
    log << QStringLiteral("programming record type %1 at %2: status %3, %4")
               .arg(outcome.type, 2, 16, QLatin1Char('0'))
               .arg(outcome.address, 4, 16, QLatin1Char('0'))
               .arg(outcome.status)
               .arg(outcome.note);
    uint16_t address = outcome.address;
    uint8_t status = outcome.status;
    if (faults_.dropEvery > 0 && ackCount_ % faults_.dropEvery == 0) {
        log << QStringLiteral("fault: acknowledgement dropped");
        return {};
    }
    // The draw is 0 to 99, so 100 drops every acknowledgement. At 0 nothing is drawn and the
    // generator does not advance.
    if (faults_.dropPercent > 0 && int(random_.bounded(100)) < faults_.dropPercent) {
        log << QStringLiteral("fault: acknowledgement dropped");
        return {};
    }
    // The faults from here on add up: one acknowledgement can have a wrong address, a false status
    // and a spoilt CRC together.
    if (faults_.wrongAddressEvery > 0 && ackCount_ % faults_.wrongAddressEvery == 0) {
        address = uint16_t(address + 0x10);
        log << QStringLiteral("fault: acknowledgement names address %1").arg(address, 4, 16, QLatin1Char('0'));
    }
    if (faults_.statusEvery > 0 && ackCount_ % faults_.statusEvery == 0) {
        status = faults_.status;
        log << QStringLiteral("fault: acknowledgement status %1").arg(status);
    }
    QByteArray p;
    p.append(char(outcome.type));
    p.append(char(status));
    Be16(p, address);
    QByteArray reply = replyFrame(r.id, command, p);
    // Altered after the frame is built, or the CRC would be computed to match. It also has to come
    // before the trailing bytes, while the last byte still belongs to the CRC.
    if (faults_.badCrcEvery > 0 && ackCount_ % faults_.badCrcEvery == 0) {
        reply[reply.size() - 1] = char(reply[reply.size() - 1] ^ 0x5A);
        log << QStringLiteral("fault: acknowledgement CRC spoilt");
    }
    if (faults_.trailingBytes > 0)
        reply.append(QByteArray(faults_.trailingBytes, '\x55'));
    return reply;
}

QByteArray RadioMesh::gpioReply(SimRadio &r, const QByteArray &request)
{
    // The top bit selects all pins and the low seven bits the operation: 0x82 is operation 2 on
    // all of them. Byte 2 still holds its place then but is ignored, so the values start at byte 3
    // either way.
    const uint8_t sub = At(request, 1);
    const bool all = sub & 0x80;
    const uint8_t op = sub & 0x7F;
    const uint8_t pin = all ? 8 : At(request, 2);
    QByteArray p;
    p.append(char(op));
    // An unknown operation or pin gets status 1 and zero values, and no pin is touched.
    if (op > 3 || (!all && pin > 7)) {
        p.append(char(1)).append(char(pin)).append(char(0)).append(char(0));
        return replyFrame(r.id, 194, p);
    }
    const int first = all ? 0 : pin;
    const int last = all ? 7 : pin;
    for (int i = first; i <= last; ++i) {
        // Operation 1 sets a level only on pins in mode 1 and passes over the others without an
        // error.
        if (op == 1 && r.pinMode[size_t(i)] == 1)
            r.pinLevel[size_t(i)] = At(request, 3) ? 1 : 0;
        // Operation 2 stores pull and mode first, so the level in byte 5 is judged by the new
        // mode.
        if (op == 2) {
            r.pinPull[size_t(i)] = At(request, 3);
            r.pinMode[size_t(i)] = At(request, 4);
            if (r.pinMode[size_t(i)] == 1)
                r.pinLevel[size_t(i)] = At(request, 5) ? 1 : 0;
        }
    }
    // "ALL" answers for its first pin.
    const size_t shown = size_t(first);
    p.append(char(0)).append(char(pin));
    if (op == 3 || op == 2) {
        p.append(char(r.pinPull[shown])).append(char(r.pinMode[shown]));
    } else if (r.pinMode[shown] == 3) {
        // Analogue input: a 12-bit reading that wanders a little.
        const uint16_t value = uint16_t(std::clamp(1000 + int(random_.bounded(21)) - 10 + 300 * int(shown - 5), 0, 4095));
        // Pin 6 centres on 1300 and pin 2 on 100, each within 10. The clamp keeps the value in 12
        // bits, so the first byte stays below 0x10, unlike the 0x80 of a digital reading.
        Be16(p, value);
    } else {
        uint8_t level = r.pinLevel[shown];
        // A pull of 1 makes the pin read 1; with another pull it keeps its stored level.
        if (r.pinMode[shown] == 0) // inputs read their pull
            level = r.pinPull[shown] == 1 ? 1 : r.pinLevel[shown];
        p.append(char(0x80)).append(char(level));
    }
    return replyFrame(r.id, 194, p);
}

// Carries out one command on the radio and returns its replies; an empty list means the radio
// stays silent. The request starts at the command byte, so parameter numbers count from 1.
QList<QByteArray> RadioMesh::answer(SimRadio &r, const QByteArray &request, QStringList &log)
{
    const uint8_t command = uint8_t(request[0]);
    const uint8_t p1 = At(request, 1), p2 = At(request, 2), p3 = At(request, 3);
    QByteArray p;
    // The usual short reply: the first parameter echoed, then a status, 0 for done and 1 for a
    // request that was refused.
    auto ack = [&](uint8_t status = 0) {
        QByteArray a;
        a.append(char(p1)).append(char(status));
        return QList<QByteArray>{replyFrame(r.id, command, a)};
    };

    // Must come before the switch: the cases for the same commands below give made-up values for a
    // mesh without a geography.
    if (auto payload = geographyPayload(r, command))
        return {replyFrame(r.id, command, *payload)};

    switch (command) {
    case 226: // configuration read
    case 212: // ping / remote read: the same block
        return {configReply(r, command)};

    case 202: // configuration write
        // Twelve bytes end at index 11. The bus option at index 12 may therefore be missing, and
        // At() then turns it off.
        if (request.size() < 12)
            return ack(1);
        r.setOptionBits(p1);
        for (int i = 0; i < 4; ++i)
            r.uniqueId[size_t(i)] = At(request, 3 + i);
        // Values outside 0 to 3 leave protocol and serial rate as they were, while the speed is
        // cut to its two low bits.
        if (At(request, 7) < 4)
            r.protocol = At(request, 7);
        r.speedCode = At(request, 9) & 3;
        if (At(request, 10) < 4)
            r.serialRate = At(request, 10);
        r.busOption = At(request, 12) != 0;
        log << QStringLiteral("radio %1 configuration written").arg(r.id);
        return ack();

    case 201: { // unique-ID write (always radio 0); a 16-bit address adds one zero byte
        // Six bytes hold the ID from byte 2; with seven or more it starts at byte 3.
        const int offset = request.size() >= 7 ? 3 : 2;
        for (int i = 0; i < 4; ++i)
            r.uniqueId[size_t(i)] = At(request, offset + i);
        log << QStringLiteral("radio %1 unique ID written").arg(r.id);
        return ack();
    }

    case 205: // password in the clear
        if (request.size() < 6)
            return ack(1);
        // Low byte first: 0x10 0x27 0x00 0x00 sets 10000.
        r.password = uint32_t(At(request, 2)) | uint32_t(At(request, 3)) << 8
            | uint32_t(At(request, 4)) << 16 | uint32_t(At(request, 5)) << 24;
        log << QStringLiteral("radio %1 password set to %2").arg(r.id).arg(r.password);
        return ack();

    case 206: { // password enciphered under the radio-password key
        // A missing key is answered with status 1 instead of silence, and the old password stays.
        if (request.size() < 12 || !keys_.radioPasswordKey)
            return ack(1);
        uint8_t block[8];
        for (int i = 0; i < 8; ++i)
            block[i] = At(request, 2 + i);
        Xtea64Decipher(block, *keys_.radioPasswordKey);
        // Of the eight deciphered bytes only the first four carry the password, in the same order
        // as command 205.
        r.password = uint32_t(block[0]) | uint32_t(block[1]) << 8 | uint32_t(block[2]) << 16
            | uint32_t(block[3]) << 24;
        log << QStringLiteral("radio %1 password set to %2 (via RF)").arg(r.id).arg(r.password);
        return ack();
    }

    case 203: { // information block, shown as text
        const QString text = QStringLiteral("VX204-SIM radio %1 HW %2 FW %3.%4 NET %5 CH %6 PROD %7\r\n")
                                 .arg(r.id)
                                 .arg(r.hardwareCode)
                                 .arg(r.version)
                                 .arg(r.revision)
                                 .arg(r.network)
                                 .arg(r.channel)
                                 .arg(r.productionNumber);
        return {replyFrame(r.id, command, text.toLatin1())};
    }

    case 213: // RSSI: gateway, there and back, frequency deviations
        Le16(p, 0);
        // The values fall by 6 per id, so radio 3 centres on 74 and 70.
        p.append(char(rssi(92 - 6 * r.id, 3))).append(char(rssi(88 - 6 * r.id, 3)));
        p.append(char(rssi(4, 2))).append(char(rssi(5, 2)));
        return {replyFrame(r.id, command, p)};

    case 215: // retries and RSSI
        Le16(p, 0);
        // Four pairs fill the same eight bytes as in geographyPayload(): two pairs of signal
        // values, then two of small counts. rssi(0, 1) clamps its -1, so 0 comes up twice as often
        // as 1.
        for (int i = 0; i < 4; ++i)
            p.append(char(rssi(i < 2 ? 90 - 6 * r.id : 1, i < 2 ? 3 : 1)))
                .append(char(rssi(i < 2 ? 86 - 6 * r.id : 0, i < 2 ? 3 : 1)));
        Be16(p, 180 + 40 * r.id + random_.bounded(20));
        p.append(char(rssi(4, 2))).append(char(rssi(5, 2)));
        return {replyFrame(r.id, command, p)};

    case 216: // noise
    case 224: // local noise
        p.append(char(rssi(18, 2))).append(char(rssi(24, 2))).append(char(rssi(33, 3)));
        return {replyFrame(r.id, command, p)};

    case 225: // remote RSSI (production)
        p.append(char(rssi(95, 3))).append(char(rssi(93, 3)));
        return {replyFrame(r.id, command, p)};

    case 210: // traceroute: the hops from the gateway to the radio
        // Without a geography the even radios form the chain and an odd one hangs off the even one
        // before it: radio 4 gives 0 2 4, radio 5 gives 0 2 4 5.
        for (int hop = 0; hop <= r.id; hop += 2)
            Le16(p, uint32_t(hop));
        if (r.id % 2)
            Le16(p, r.id);
        return {replyFrame(r.id, command, p)};

    case 231: { // temperature and health
        Be16(p, 0), p.append(char(27));               // TEMP
        Be16(p, 3), p.append(char(0x2C));             // VCC
        Be16(p, 2), Be16(p, 1), Be16(p, 0);           // RESET POR WDG
        p.append(char(0));                            // RCC
        Be32(p, uptime_), Be32(p, uptime_ / 2);       // seconds, R-seconds
        Be16(p, 412), p.append(char(0)), p.append(char(36)); // STACK STT V36
        Be32(p, 1520), Be32(p, 3);                    // CID ok / error
        Be16(p, 1180), Be16(p, 1220), Be16(p, 35), Be16(p, 37);
        p.append(char(0x55)).append(char(36)).append(char(35)).append(char(36)).append(char(0));
        return {replyFrame(r.id, command, p)};
    }

    case 161: // ten neighbours with their RSSI
        p.append(char(1));
        for (int i = 0; i < 10; ++i) {
            // Each id keeps its own place in the list, and the radio's own place stays blank:
            // radio 2 of four reports 0, 1, 0xFFFF, 3 and then blanks.
            const int neighbour = i < radioCount() && i != r.id ? i : 0xFFFF;
            Le16(p, uint32_t(neighbour));
            p.append(char(neighbour == 0xFFFF ? 0 : rssi(80, 8)));
        }
        return {replyFrame(r.id, command, p)};

    case 227: { // repetition or gateway table, masked
        if (!keys_.tableReplyMask) {
            log << QStringLiteral("table refused: no table mask in the key file");
            return {};
        }
        p.append(char(p1)).append(char(p2));
        // The second parameter picks the layout: 39 gives 16 entries of three bytes, anything else
        // 20 entries of one byte.
        const int entries = p2 == 39 ? 16 : 20;
        for (int i = 0; i < entries; ++i) {
            if (p2 == 39) {
                Le16(p, i < 2 ? uint32_t(i) : 0xFFFF);
                p.append(char(i < 2 ? 1 + i : 0));
            } else {
                p.append(char(i < radioCount() ? i : 0xFF));
            }
        }
        // The two echoed parameters stay in the clear; masking starts behind them. The mask is an
        // xor, so the reader undoes it with the same byte.
        for (int i = 2; i < p.size(); ++i)
            p[i] = char(uint8_t(p[i]) ^ *keys_.tableReplyMask);
        return {replyFrame(r.id, command, p)};
    }

    case 190: // clear the repetition table
    case 131: // LEDs
    case 229: // mesh factor and mask
    case 145: // generate an event
    case 238: // pulse the relay
    case 111: // DTMF
        // These are acknowledged without any change to the simulated radio.
        return ack();

    case 209: // RF calibration
        // The trim is signed: a byte of 0xF4 stores -12.
        if (p1 == 4)
            r.crystalTrim = int8_t(p2);
        if (p1 == 6)
            r.channel = p2;
        return ack();

    case 219: // channel change
        r.channel = p1;
        return ack();
    case 218: // timed channel change
    case 240: // channel change through the master
        // A shorter request is still acknowledged, but the channel stays.
        if (request.size() >= 7)
            r.channel = At(request, 3);
        return ack();

    case 195: { // synchronism statistics
        // The top bit of the first parameter selects between two blocks of different length; the
        // first reply byte says which one follows.
        const bool second = p1 >= 0x80;
        p.append(char(second ? 0x80 : 0x02));
        if (!second) {
            Le16(p, 0);                                          // GW sync
            p.append(char(r.syncLevel)).append(char(r.syncLevel + 1)).append(char(r.syncLevel + 2));
            p.append(char(0)).append(char(1));                   // hops, status
            // During the first 30 counts of uptime the second figure stays 0 instead of going
            // below it.
            Be32(p, uptime_), Be32(p, uptime_ > 30 ? uptime_ - 30 : 0);
            Be16(p, 420), Be16(p, 95), Be16(p, 180);             // ACK times
            Be16(p, 2), Be16(p, 1), Be16(p, 0), Be16(p, 0), Be16(p, 0); // losses, slot, serial
            Be16(p, 7);                                          // rx error 0.7 %
            Be16(p, 0), Be16(p, 64);                             // protocol, max serial bytes
            Be16(p, 12), Be16(p, 9), Be16(p, 21);                // lost there/back, retry
            Be16(p, 0xFFFF), Be16(p, 0x0002);                    // clock deviations
        } else {
            Be32(p, uptime_);
            Be16(p, 0), Be16(p, 0), Be16(p, 0), Be16(p, 0);
            Be16(p, 7), Be16(p, 0), Be16(p, 64), Be16(p, 12), Be16(p, 21);
        }
        return {replyFrame(r.id, command, p)};
    }

    case 196: // turnaround histogram
        // Two histograms of 15 bins each. The first falls from 192 in bin 0 to 3 in bin 7; the
        // second runs from 28 in bin 3 down to 8 in bin 8. All other bins are 0.
        for (int i = 0; i < 15; ++i)
            Be32(p, uint32_t(i < 8 ? (8 - i) * (8 - i) * 3 : 0));
        for (int i = 0; i < 15; ++i)
            Be32(p, uint32_t(i > 2 && i < 9 ? 40 - 4 * i : 0));
        return {replyFrame(r.id, command, p)};

    case 140:   // tone generator
    case 232: { // spectrum
        p.append(char(command == 140 ? p1 : 0));
        // The tone comes from the request only for command 140 with a first parameter of 5, high
        // byte first; otherwise it is 1209.
        const int tone = command == 140 && p1 == 5 ? (p2 << 8 | p3) : 1209;
        for (int i = 0; i < 4; ++i) {
            // The two values of a pair lie about 20 below and above the tone. A tone near 0 makes
            // the lower one negative, which is why they are sent signed.
            Le32(p, int32_t(tone - 20 + 10 * i + int(random_.bounded(5))));
            Le32(p, int32_t(tone + 20 + 10 * i + int(random_.bounded(5))));
        }
        Le32(p, 512 + int32_t(random_.bounded(8)));
        Le32(p, 36);
        // Both commands are answered under number 140, so a reader cannot match a spectrum reply
        // by the command it sent.
        return {replyFrame(r.id, 140, p)};
    }

    case 250: { // memory block, enciphered
        const QByteArray block = memoryBlock(r, uint16_t(p1 | p2 << 8), log);
        if (block.isEmpty())
            return {};
        return {replyFrame(r.id, command, block)};
    }
    case 251: { // memory block in the clear
        // This is the bare counting pattern for any address. Command 250 differs at address 0,
        // where it shows the configuration.
        for (int i = 0; i < 64; ++i)
            p.append(char(((p1 | p2 << 8) + i) & 0xFF));
        return {replyFrame(r.id, command, p)};
    }

    case 214: // LoRa parameters
        // Writes only with a first parameter of 1 and all four values present. The reply then
        // gives the values now in force, so a read and a write are answered alike.
        if (p1 == 1 && request.size() >= 6) {
            r.loraPower = p2;
            r.loraBandwidth = p3;
            r.loraSpreading = At(request, 4);
            r.loraCodingRate = At(request, 5);
            log << QStringLiteral("radio %1 LoRa written").arg(r.id);
        }
        p.append(char(p1 == 1 ? 1 : 0));
        p.append(char(r.loraPower)).append(char(r.loraBandwidth));
        p.append(char(r.loraSpreading)).append(char(r.loraCodingRate));
        return {replyFrame(r.id, command, p)};

    case 193: // device class (0) or transparent-mode command (1)
        if (p1 == 0) {
            // 0xFF means read only, here and for the transparent command below, so it can never be
            // stored as a value.
            if (p2 != 0xFF) {
                r.deviceClass = p2;
                r.classWindow = p3;
            }
            p.append(char(0)).append(char(1)).append(char(r.deviceClass)).append(char(r.classWindow));
        } else {
            if (p2 != 0xFF)
                r.transparentCommand = p2;
            p.append(char(1)).append(char(1)).append(char(r.transparentCommand)).append(char(0));
        }
        return {replyFrame(r.id, command, p)};

    case 194:
        return {gpioReply(r, request)};

    case 130: // production number
        // High byte first: 0x10 0x04 stores 4100. Any other first parameter just reads the number.
        if (p1 == 1)
            r.productionNumber = uint16_t(p2 << 8 | p3);
        p.append(char(p1));
        Be16(p, r.productionNumber);
        return {replyFrame(r.id, command, p)};

    case 253: // PIMA meter reading
    case 3: {
        p.append(char(0));
        // The last of these five bytes and both readings below depend on the id, so the radios can
        // be told apart.
        for (int i = 0; i < 5; ++i)
            p.append(char(i == 4 ? r.id : 0x10 + i));
        Be32(p, 123456 + r.id), p.append(char(0));
        Be32(p, 2345 + r.id), p.append(char(0));
        p.append(char(15)).append(char(12)).append(char(3)).append(char(27)).append(char(0));
        p.append(char(0x55)).append(char(0)).append(char(0)).append(char(1));
        return {replyFrame(r.id, command, p)};
    }

    case 136: { // upgrade status and radio switches
        p.append(char(p1));
        for (int bank = 0; bank < 2; ++bank) {
            Be16(p, 0xC0DE + bank), Be16(p, 0x1234 + bank);
            p.append(char(r.version)).append(char(r.hardwareCode));
        }
        p.append(char(p1 == 2 ? 0 : 1));
        p.append(QByteArray(8, 0));
        return {replyFrame(r.id, command, p)};
    }

    case 236: { // viral update
        p.append(char(p1));
        Le16(p, uint32_t(p2 | p3 << 8));
        p.append(char(0)).append(char(r.hardwareCode)).append(char(p1 == 3 ? 0 : 1));
        // The counter goes up with each request and is shared by all radios, so successive replies
        // differ.
        Be16(p, ++gatewayTableSeq_);
        return {replyFrame(r.id, command, p)};
    }

    case 228: { // alarm-panel bridge and meter map
        p.append(char(p1));
        if (p1 == 3) {
            p.append(char(0));
            // A recognisable filler of multiples of 11, with the radio's id in the fourth byte.
            for (int i = 0; i < 35; ++i)
                p.append(char(i == 3 ? r.id : (i * 11) & 0xFF));
        }
        return {replyFrame(r.id, command, p)};
    }

    case 234: // slot activation
        // Only slots 0 and 1 are stored; other values are echoed back and logged but leave the
        // slot alone.
        if (p1 < 2)
            r.memorySlot = p1;
        p.append(char(p1)).append(char(0)).append(char(p2)).append(char(p3));
        log << QStringLiteral("radio %1 slot command %2").arg(r.id).arg(p1);
        return {replyFrame(r.id, command, p)};

    case 233: // bank erase
        // The image is one for the whole mesh, so this clears it for every radio. The bank number
        // only appears in the log.
        image_.erase();
        log << QStringLiteral("radio %1 bank %2 erased").arg(r.id).arg(p1);
        return ack();

    case 235:
    case 135: {
        QByteArray a = programmingAck(r, request, log);
        // An empty acknowledgement was dropped by a fault. Returning it in a list would count as
        // one reply of no bytes.
        if (a.isEmpty())
            return {};
        return {a};
    }

    case 160: // echo
    case 50:
        // The command byte is cut off because replyFrame() puts it in again.
        return {replyFrame(r.id, command, request.mid(1))};

    default:
        // Alarm and sensor events, free-text messages (1..127): acknowledged.
        if (command >= 1 && command <= 127)
            return ack();
        // Command 0 and unknown commands from 128 up get no reply, so the tool runs into its own
        // timeout.
        return {};
    }
}
