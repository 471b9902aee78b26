/*
 * Moves a radio's configuration between JSON text, the array of values a document keeps, and the
 * reply and write structures of the protocol. One table of rules drives the parsing, the range
 * checks, the key lookup and the order of output. Both fromReply and parse store a value in one
 * normal form (a named speed as its name, the unique ID as dotted decimals), which is what lets
 * compare test the two sides with ==. For a write, applyTo changes only what the document gives,
 * so the write fields must already hold the radio's own values, as ConfigWriteFieldsFromReply
 * fills them.
 */
#include "core/config_document.h"

#include "core/strict_json.h"
#include "core/printable_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>

#include <cmath>

namespace {

using Field = ConfigDocument::Field;

// Selects the branch of checkedValue, and so the JSON type and the normal form a field has in a
// document.
enum class Kind { Number, Flag, UniqueId, Speed, SerialRate };

// The limits count only for Number and Speed; the other kinds have their own fixed tests and leave
// both at 0. A row that does not say writable is read-only.
struct FieldRule {
    Field field;
    const char *key;
    Kind kind;
    int min = 0;
    int max = 0;
    bool writable = false;
};

// The crystal trim on the page's scale: XtalTrimDisplay of -128..127.
constexpr int kXtalTuneMin = -210;
constexpr int kXtalTuneMax = 209;

// The rows must stand in the order of Field, because ruleOf uses the enum value as the index. A
// missing row still compiles and leaves a last entry with a null key. The same order decides how a
// file is written and which of several bad values parse reports.
const FieldRule kRules[ConfigDocument::kFieldCount] = {
    {Field::Address, "address", Kind::Number, 0, 65535},
    {Field::Network, "network", Kind::Number, 0, 65535},
    {Field::UniqueId, "unique_id", Kind::UniqueId, 0, 0, true},
    {Field::Hardware, "hardware", Kind::Number, 0, 255},
    {Field::Protocol, "protocol", Kind::Number, 0, 255, true},
    {Field::FirmwareVersion, "firmware_version", Kind::Number, 0, 255},
    {Field::FirmwareRevision, "firmware_revision", Kind::Number, 0, 255},
    {Field::Channel, "channel", Kind::Number, 0, 255},
    {Field::ClientCode, "client_code", Kind::Number, 0, 255},
    {Field::SsFlag, "ss_flag", Kind::Flag},
    {Field::RadioSpeed, "radio_speed", Kind::Speed, 0, 127, true},
    {Field::TargetAddress, "target_address", Kind::Number, 0, 65535},
    {Field::SerialRate, "serial_rate", Kind::SerialRate, 0, 0, true},
    {Field::MemorySlot, "memory_slot", Kind::Number, 0, 255},
    {Field::Fwl, "fwl", Kind::Number, 0, 255},
    {Field::PeriodicTestTime, "periodic_test_time", Kind::Number, 0, 65535},
    {Field::SyncLevel, "sync_level", Kind::Number, 0, 255},
    {Field::MeshMask, "mesh_mask", Kind::Number, 0, 65535},
    {Field::GatewaySyncTime, "gateway_sync_time", Kind::Number, 0, 65535},
    {Field::XtalTune, "xtal_tune", Kind::Number, kXtalTuneMin, kXtalTuneMax},
    {Field::Vbat, "vbat", Kind::Flag, 0, 0, true},
    {Field::Suspiro, "suspiro", Kind::Flag, 0, 0, true},
    {Field::Supply36V, "supply_36v", Kind::Flag, 0, 0, true},
    {Field::Cmd01, "cmd01", Kind::Flag, 0, 0, true},
    {Field::Bus, "bus", Kind::Flag, 0, 0, true},
};

const FieldRule &ruleOf(Field field)
{
    return kRules[int(field)];
}

// The speed codes that have a name. canWrite uses the same two bounds, so a code such as 5 can be
// kept in a document but not sent.
constexpr int kFirstNamedSpeed = 0;
constexpr int kLastNamedSpeed = 3;

// Inverts RadioSpeedText by trying each named code, so the names are spelled in one place only.
// The match is exact, letter case included.
std::optional<int> speedCodeOfName(const QString &name)
{
    for (int code = kFirstNamedSpeed; code <= kLastNamedSpeed; ++code)
        if (RadioSpeedText(code) == name)
            return code;
    return std::nullopt;
}

// A speed as the file holds it: the page's text where it has one.
QJsonValue speedValue(int code)
{
    // A named speed given by its number is stored as the name, so both spellings in a file compare
    // equal. A code without a name stays a number.
    const QString name = RadioSpeedText(code);
    return name.isEmpty() ? QJsonValue(code) : QJsonValue(name);
}

QString uniqueIdText(const std::array<uint8_t, 4> &id)
{
    return QStringLiteral("%1.%2.%3.%4").arg(id[0]).arg(id[1]).arg(id[2]).arg(id[3]);
}

std::optional<std::array<uint8_t, 4>> parseUniqueId(const QString &text)
{
    // The split keeps empty parts, so "1..2.3" also yields four of them and is refused by the
    // isEmpty test below.
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    std::array<uint8_t, 4> id{};
    for (int k = 0; k < 4; ++k) {
        const QString &part = parts[k];
        if (part.isEmpty() || part.size() > 3)
            return std::nullopt;
        // toInt alone would let a sign or surrounding spaces through, as in "+5". With at most
        // three plain digits it cannot overflow either.
        for (QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        const int value = part.toInt();
        if (value > 255)
            return std::nullopt;
        id[size_t(k)] = uint8_t(value);
    }
    return id;
}

// A JSON value as it appears in the file (strings quoted and escaped).
QString jsonText(const QJsonValue &value)
{
    // Whole numbers are written in plain digits, without an exponent. Below 1e15 a double holds
    // them exactly and they fit a qint64.
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
    }
    // QJsonDocument takes only an array or an object at the top, so the value is wrapped in an
    // array and the two brackets are cut off again.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

std::optional<int> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // JSON numbers are doubles: 2.0 counts as 2, and 1.5 is refused. The bound keeps the cast to
    // int within range.
    const double d = value.toDouble();
    if (d != std::floor(d) || std::fabs(d) > 1e9)
        return std::nullopt;
    return int(d);
}

// A value as an error message quotes it: JSON's own escapes (so a control
// character is "\u001b", never the character), and at most 40 characters.
QString shownValue(const QJsonValue &value)
{
    return PrintableText(jsonText(value), 40);
}

QString rangeError(const QString &key, const QString &got, int min, int max)
{
    return QStringLiteral("\"%1\" is %2, out of range %3..%4").arg(key, got).arg(min).arg(max);
}

// A number within min..max; a number outside it is out of range, anything
// else (text, a fraction, true) of the wrong type.
std::optional<int> checkedNumber(const QString &key, const QJsonValue &value, int min, int max, QString *error)
{
    const QString got = shownValue(value);
    // The type is tested before the range, so 1.5 and "7" get this message. The quoted value is
    // filled in last, because text from the file may itself contain something like "%1".
    if (!value.isDouble() || value.toDouble() != std::floor(value.toDouble())) {
        *error = QStringLiteral("\"%1\" must be a whole number %2..%3, got %4").arg(key).arg(min).arg(max).arg(got);
        return std::nullopt;
    }
    // The comparison is made on the double, before the cast: 1e300 is reported as out of range and
    // never reaches an int that cannot hold it.
    if (value.toDouble() < min || value.toDouble() > max) {
        *error = rangeError(key, got, min, max);
        return std::nullopt;
    }
    return int(value.toDouble());
}

// One member as the document keeps it, or nothing with `error` set.
std::optional<QJsonValue> checkedValue(const FieldRule &rule, const QJsonValue &value, QString *error)
{
    const QString key = QString::fromLatin1(rule.key);
    const QString got = shownValue(value);
    switch (rule.kind) {
    // Only JSON's true and false count; 0 and 1 are refused.
    case Kind::Flag:
        if (value.isBool())
            return value;
        *error = QStringLiteral("\"%1\" must be true or false, got %2").arg(key, got);
        return std::nullopt;
    case Kind::UniqueId:
        if (const auto id = value.isString() ? parseUniqueId(value.toString()) : std::nullopt)
            return QJsonValue(uniqueIdText(*id));
        *error = QStringLiteral("\"%1\" must be four numbers 0..255 joined by dots, like \"90.16.33.55\"; got %2")
                     .arg(key, got);
        return std::nullopt;
    case Kind::Speed:
        // Text is looked up as a name only: 3 is a valid speed code, but "3" in quotes is an
        // error.
        if (value.isString()) {
            if (const auto code = speedCodeOfName(value.toString()))
                return speedValue(*code);
            *error = QStringLiteral("\"%1\" must be \"72k\", \"50k\", \"38k\" or \"19k\" (or a speed code "
                                    "%2..%3), got %4")
                         .arg(key)
                         .arg(rule.min)
                         .arg(rule.max)
                         .arg(got);
            return std::nullopt;
        }
        if (const auto code = checkedNumber(key, value, rule.min, rule.max, error))
            return speedValue(*code);
        return std::nullopt;
    case Kind::SerialRate:
        // Narrower than the page's list, which also has items for 38400 and 57600: a document
        // holds only the two rates SerialRateShown can produce.
        if (value.isDouble() && (value.toDouble() == 9600 || value.toDouble() == 115200))
            return QJsonValue(int(value.toDouble()));
        *error = QStringLiteral("\"%1\" must be 9600 or 115200, got %2").arg(key, got);
        return std::nullopt;
    case Kind::Number:
        if (const auto number = checkedNumber(key, value, rule.min, rule.max, error))
            return QJsonValue(*number);
        return std::nullopt;
    }
    // No Kind gets here, since each case returns; a new Kind without a case would fail with no
    // message set.
    return std::nullopt;
}

// The bits of a read-only field's value that the radio stores as another
// field the document also gives: the bytes overlap on the wire, so the write
// of that other field changes them. They are compared as that field, once;
// compared here too, an edited option bit or speed would also read as a
// change of the network or target address, which no write can make.
uint32_t bitsGivenElsewhere(Field field, const ConfigDocument &document, const ConfigReply &radio)
{
    uint32_t bits = 0;
    // A bit is masked only if the document gives the other field. Otherwise nothing else would
    // compare it, and a difference would go unseen.
    const auto given = [&document](Field other, uint32_t mask) { return document.has(other) ? mask : 0u; };
    switch (field) {
    case Field::Network: // byte 3, bits 0..3, is the option bits
        for (const ConfigOptionBit &option : kConfigOptionBits)
            bits |= given(option.field, option.bit);
        break;
    case Field::TargetAddress: // byte 15 is the speed byte; byte 16 the gateway's serial-rate flag
        bits |= given(Field::RadioSpeed, 0x007F);
        bits |= given(Field::SsFlag, 0x0080);
        // An address the reply did not carry is an empty optional, which does not equal 0, so such
        // a radio is not treated as the gateway.
        if (radio.address == uint16_t(0))
            bits |= given(Field::SerialRate, 0xFF00);
        break;
    default:
        break;
    }
    return bits;
}

} // namespace

const QList<ConfigDocument::Field> &ConfigDocument::fields()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QList<Field> all = [] {
        QList<Field> list;
        for (const FieldRule &rule : kRules)
            list.append(rule.field);
        return list;
    }();
    return all;
}

QString ConfigDocument::key(Field field)
{
    return QString::fromLatin1(ruleOf(field).key);
}

std::optional<ConfigDocument::Field> ConfigDocument::fieldOfKey(const QString &key)
{
    // The match is exact, letter case included. An empty result is what makes parse list the
    // member as an unknown key.
    for (const FieldRule &rule : kRules)
        if (key == QLatin1String(rule.key))
            return rule.field;
    return std::nullopt;
}

bool ConfigDocument::writable(Field field)
{
    return ruleOf(field).writable;
}

ConfigDocument ConfigDocument::fromReply(const ConfigReply &r)
{
    ConfigDocument d;
    // A field the reply lacks is left undefined, which has() reports as absent; it is not stored
    // as 0.
    const auto put = [&d](Field field, const auto &optional) {
        if (optional)
            d.values_[size_t(field)] = int(*optional);
    };
    put(Field::Address, r.address);
    put(Field::Network, r.network);
    // The last byte answers for all four: the other three are read without a test of their own.
    if (r.uniqueId[3])
        d.values_[size_t(Field::UniqueId)] = uniqueIdText({*r.uniqueId[0], *r.uniqueId[1], *r.uniqueId[2], *r.uniqueId[3]});
    put(Field::Hardware, r.hardware);
    put(Field::Protocol, r.protocol);
    put(Field::FirmwareVersion, r.version);
    put(Field::FirmwareRevision, r.revision);
    put(Field::Channel, r.channel);
    put(Field::ClientCode, r.client);
    // The flag and the code are stored together or not at all, so ssFlag is not asked for when
    // there is no speed code.
    if (const auto code = r.speedCode()) {
        d.values_[size_t(Field::SsFlag)] = r.ssFlag();
        d.values_[size_t(Field::RadioSpeed)] = speedValue(*code);
    }
    put(Field::TargetAddress, r.targetAddress);
    put(Field::SerialRate, SerialRateShown(r));
    put(Field::MemorySlot, r.memorySlot);
    put(Field::Fwl, r.fwl);
    // Bytes 20-21 are the periodic-test time only on the gateway at 9600;
    // bytes 23-24 double as the gateway-sync time on every other radio.
    if (r.address == uint16_t(0) && r.serialRateFlag == uint8_t(0))
        put(Field::PeriodicTestTime, r.periodicTestTime);
    put(Field::SyncLevel, r.syncLevel);
    put(Field::MeshMask, r.meshMask);
    if (r.address && *r.address != 0)
        put(Field::GatewaySyncTime, r.meshMask);
    // Stored on the page's scale, the same one the limits in kRules use, so a file's number can be
    // compared with it directly.
    if (r.xtalTrim)
        d.values_[size_t(Field::XtalTune)] = XtalTrimDisplay(*r.xtalTrim);
    if (r.optionBits) {
        // Converted to bool so that a flag has the same JSON type as one parsed from a file; a
        // masked number would never compare equal to true.
        for (const ConfigOptionBit &option : kConfigOptionBits)
            d.values_[size_t(option.field)] = bool(*r.optionBits & option.bit);
    }
    return d;
}

std::optional<ConfigDocument> ConfigDocument::parse(const QByteArray &json, QString *error)
{
    // Lets a caller pass a null error pointer; the messages below are then written here and
    // dropped.
    QString ignored;
    QString &message = error ? *error : ignored;
    // Qt's reader keeps the last of two equal keys and lets unknown escapes
    // pass: a file that says one thing twice is refused, not half-read.
    if (const auto problem = StrictJsonProblem(json)) {
        message = *problem;
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        message = QStringLiteral("malformed JSON at character %1: %2")
                      .arg(parseError.offset)
                      .arg(parseError.errorString());
        return std::nullopt;
    }
    if (!document.isObject()) {
        message = QStringLiteral("the file holds no JSON object");
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    const QString formatKey = QStringLiteral("format");
    if (!object.contains(formatKey)) {
        message = QStringLiteral("no \"format\" member: not a configuration file of format %1").arg(kFormat);
        return std::nullopt;
    }
    // The optional is compared with the number, so a "format" that is text or a fraction gives an
    // empty result and is refused too. The test comes before the key check, so a file of another
    // format is reported as that and not as a list of unknown keys.
    if (wholeNumber(object.value(formatKey)) != kFormat) {
        message = QStringLiteral("\"format\" is %1; this tool reads format %2")
                      .arg(shownValue(object.value(formatKey)))
                      .arg(kFormat);
        return std::nullopt;
    }
    // All unknown keys are collected before refusing, so one message can name several. QJsonObject
    // iterates in key order, not in the order of the file.
    QStringList unknown;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.key() != formatKey && !fieldOfKey(it.key()))
            unknown << shownValue(QJsonValue(it.key()));
    if (!unknown.isEmpty()) {
        // The count is taken before the list is cut: with 7 unknown keys the message names five
        // and ends with "and 2 more".
        const qsizetype count = unknown.size();
        if (count > 5)
            unknown = unknown.mid(0, 5) << QStringLiteral("and %1 more").arg(count - 5);
        message = QStringLiteral("unknown key%1 %2").arg(count > 1 ? QStringLiteral("s") : QString(), unknown.join(QStringLiteral(", ")));
        return std::nullopt;
    }
    ConfigDocument d;
    // Walks the table, not the object, so the first bad value in field order is the one reported.
    // A file with "format" alone passes and gives an empty document.
    for (const FieldRule &rule : kRules) {
        const QString key = QString::fromLatin1(rule.key);
        if (!object.contains(key))
            continue;
        const auto value = checkedValue(rule, object.value(key), &message);
        if (!value)
            return std::nullopt;
        d.values_[size_t(rule.field)] = *value;
    }
    return d;
}

// The text is put together by hand because QJsonObject sorts its members by key, which would lose
// the field order.
QByteArray ConfigDocument::toJsonText() const
{
    QString text = QStringLiteral("{\n    \"format\": %1").arg(kFormat);
    for (const FieldRule &rule : kRules)
        if (has(rule.field))
            text += QStringLiteral(",\n    \"%1\": %2").arg(QLatin1String(rule.key), jsonText(value(rule.field)));
    text += QStringLiteral("\n}\n");
    return text.toUtf8();
}

QJsonObject ConfigDocument::toJson() const
{
    QJsonObject object{{QStringLiteral("format"), kFormat}};
    for (const FieldRule &rule : kRules)
        if (has(rule.field))
            object.insert(QLatin1String(rule.key), value(rule.field));
    return object;
}

bool ConfigDocument::isEmpty() const
{
    for (const QJsonValue &v : values_)
        if (!v.isUndefined())
            return false;
    return true;
}

QString ConfigDocument::text(Field field) const
{
    if (!has(field))
        return {};
    const QJsonValue v = value(field);
    if (field == Field::Hardware)
        return QString::number(v.toInt()) + HardwareSuffix(v.toInt());
    // Returned without the quotes and escapes that jsonText would add.
    if (v.isString())
        return v.toString();
    return jsonText(v);
}

std::optional<std::array<uint8_t, 4>> ConfigDocument::uniqueId() const
{
    return has(Field::UniqueId) ? parseUniqueId(value(Field::UniqueId).toString()) : std::nullopt;
}

std::optional<bool> ConfigDocument::flag(Field field) const
{
    const QJsonValue v = value(field);
    return v.isBool() ? std::optional<bool>(v.toBool()) : std::nullopt;
}

std::optional<int> ConfigDocument::number(Field field) const
{
    // A named speed is stored as text and has to be turned back into its code; one without a name
    // is already a number. Flags and the unique ID give nothing here.
    const QJsonValue v = value(field);
    if (field == Field::RadioSpeed && v.isString())
        return speedCodeOfName(v.toString());
    return wholeNumber(v);
}

// True also promises that the field is present and of its own type, which is why applyTo can
// dereference number(), flag() and uniqueId() without another test.
bool ConfigDocument::canWrite(Field field) const
{
    if (!has(field) || !writable(field))
        return false;
    switch (field) {
    case Field::Protocol:
        // The parser takes any protocol of 0..255, but only 0..3 have a list item to send: 7 can
        // be stored and compared, not written.
        return ProtocolListIndex(*number(field)) >= 0;
    case Field::RadioSpeed: {
        // Must be refused here, because SpeedListIndex keeps only the low two bits: code 5 would
        // be sent as code 1.
        const int code = *number(field);
        return code >= kFirstNamedSpeed && code <= kLastNamedSpeed;
    }
    default:
        return true;
    }
}

void ConfigDocument::applyTo(ConfigWriteFields &f) const
{
    // Each bit is set or cleared on its own, so bits the document does not give keep their value.
    // With option bits 0x05, switching 0x04 off leaves 0x01.
    for (const ConfigOptionBit &option : kConfigOptionBits)
        if (const auto on = flag(option.field); on && canWrite(option.field))
            f.optionBits = uint8_t(*on ? f.optionBits | option.bit : f.optionBits & ~option.bit);
    if (canWrite(Field::UniqueId))
        f.uniqueId = *uniqueId();
    if (canWrite(Field::Protocol))
        f.protocolIndex = ProtocolListIndex(*number(Field::Protocol));
    if (canWrite(Field::RadioSpeed))
        f.speedIndex = SpeedListIndex(*number(Field::RadioSpeed));
    if (canWrite(Field::SerialRate))
        f.serialRateIndex = SerialRateListIndex(*number(Field::SerialRate));
    if (canWrite(Field::Bus))
        f.bus = *flag(Field::Bus);
}

QList<ConfigDocument::Comparison> ConfigDocument::compare(const ConfigReply &radio) const
{
    // Turns the reply into a document first, so both sides hold the same normal form and one ==
    // serves all kinds.
    const ConfigDocument read = fromReply(radio);
    QList<Comparison> rows;
    for (const FieldRule &rule : kRules) {
        const Field field = rule.field;
        if (!has(field))
            continue;
        // Starts as Different, which is what remains for a field the reply was too short to carry.
        Comparison row{field, text(field), read.text(field), Comparison::Different};
        // With all four option bits given, the mask for the network is 0x000F. File 0x1205 against
        // radio 0x1203 differs by 0x0006, which the mask removes: equal. File 0x1305 differs by
        // 0x0106, and the remaining 0x0100 keeps the row Different.
        const uint32_t elsewhere = bitsGivenElsewhere(field, *this, radio);
        if (field == Field::Bus)
            row.outcome = Comparison::NotReported;
        // The gateway reports its periodic-test time at 9600 only: once it
        // runs at 115200 (as a file that also sets serial_rate may make
        // it), bytes 20-21 are no longer that field.
        else if (field == Field::PeriodicTestTime && !read.has(field) && radio.address == uint16_t(0)
                 && radio.serialRateFlag && *radio.serialRateFlag != 0)
            row.outcome = Comparison::NotReported;
        else if (read.has(field) && read.value(field) == value(field))
            row.outcome = Comparison::Equal;
        else if (read.has(field) && elsewhere
                 && ((uint32_t(*read.number(field)) ^ uint32_t(*number(field))) & ~elsewhere) == 0) {
            // Shown as equal too: a difference in the shared bits is shown
            // once, in the row of the field it belongs to.
            row.outcome = Comparison::Equal;
            row.radioText = row.fileText;
        }
        rows.append(row);
    }
    return rows;
}

QList<ConfigDocument::Field> ConfigDocument::unwritableDifferences(const ConfigReply &radio) const
{
    QList<Field> refused;
    // Works on the rows of compare, so a read-only field that merely repeats the radio's value is
    // not refused, nor is one that differs only in bits given as another field. Rows marked
    // NotReported are left out.
    for (const Comparison &row : compare(radio))
        if (row.outcome == Comparison::Different && !canWrite(row.field))
            refused.append(row.field);
    return refused;
}

int ProtocolListIndex(int protocolCode)
{
    // Code and index are the same number; the test only keeps codes beyond the four items out.
    return protocolCode >= 0 && protocolCode < 4 ? protocolCode : -1;
}

int SpeedListIndex(int speedCode)
{
    // Reverses the order: code 0 gives index 3 and code 3 gives index 0. The mask keeps the index
    // in 0..3 for any input, so a code above 3 has to be caught earlier, as canWrite does.
    return 3 - (speedCode & 3);
}

int SerialRateListIndex(int bitsPerSecond)
{
    switch (bitsPerSecond) {
    case 9600: return 0;
    case 38400: return 1;
    case 57600: return 2;
    case 115200: return 3;
    default: return -1;
    }
}

std::optional<int> SerialRateShown(const ConfigReply &reply)
{
    // Without an address it is unknown whether the flag applies, so no rate is given, not even the
    // 9600 of an ordinary radio.
    if (!reply.address)
        return std::nullopt;
    if (*reply.address != 0)
        return 9600;
    if (!reply.serialRateFlag)
        return std::nullopt;
    // The page names the rate 115200 whatever non-zero flag the gateway sends.
    return *reply.serialRateFlag == 0 ? 9600 : 115200;
}

// Bytes the reply lacks become 0 in the option bits and the unique ID, and a list index without a
// source keeps its default. The result does not show which values were really read;
// CarriesWriteFields answers that.
ConfigWriteFields ConfigWriteFieldsFromReply(const ConfigReply &reply)
{
    ConfigWriteFields f;
    f.optionBits = reply.optionBits.value_or(0);
    for (size_t k = 0; k < 4; ++k)
        f.uniqueId[k] = reply.uniqueId[k].value_or(0);
    // A protocol the list has no item for leaves -1 in the index.
    if (reply.protocol)
        f.protocolIndex = ProtocolListIndex(*reply.protocol);
    if (const auto code = reply.speedCode())
        f.speedIndex = SpeedListIndex(*code);
    if (const auto rate = SerialRateShown(reply))
        f.serialRateIndex = SerialRateListIndex(*rate);
    return f;
}

bool CarriesWriteFields(const ConfigReply &reply)
{
    // The last unique-ID byte stands for all four, and SerialRateShown covers the address and, on
    // the gateway, the flag.
    return reply.optionBits && reply.uniqueId[3] && reply.protocol && reply.speedByte && SerialRateShown(reply);
}
