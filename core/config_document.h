#pragma once

#include "protocol/config_reply.h"
#include "protocol/config_requests.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// A radio's configuration kept in a file: one JSON object with "format": 1
// and one member per field, under stable English snake_case keys. The values
// mean what the CONFIG page shows for the same reply (the radio speed as its
// text "19k", the serial rate as 9600 or 115200, the crystal trim on the
// page's scale, the unique ID as "90.16.33.55"). Every field is optional: a
// document read from a radio holds what the reply carried, a file written by
// hand holds only what its author cares about. The command-line tool and the
// CONFIG page read and write the same files through this class.
class ConfigDocument {
public:
    static constexpr int kFormat = 1;

    // In the order a document lists them.
    enum class Field {
        Address,
        Network,
        UniqueId,
        Hardware,
        Protocol,
        FirmwareVersion,
        FirmwareRevision,
        Channel,
        ClientCode,
        SsFlag,
        RadioSpeed,
        TargetAddress,
        SerialRate,
        MemorySlot,
        Fwl,
        PeriodicTestTime,
        SyncLevel,
        MeshMask,
        GatewaySyncTime,
        XtalTune,
        Vbat,
        Suspiro,
        Supply36V,
        Cmd01,
        Bus,
    };
    static constexpr int kFieldCount = int(Field::Bus) + 1;

    static const QList<Field> &fields();
    // "unique_id" and the like.
    static QString key(Field field);
    static std::optional<Field> fieldOfKey(const QString &key);
    // Whether the configuration write (202) carries the field at all.
    static bool writable(Field field);

    ConfigDocument() { values_.fill(QJsonValue(QJsonValue::Undefined)); }
    // What the page would show for `reply`; fields the reply does not carry
    // are left out. `bus` is never in it: no reply carries it.
    static ConfigDocument fromReply(const ConfigReply &reply);
    // A file's text. Refuses, with a message naming the culprit, malformed
    // JSON, anything but an object, a missing or other "format", an unknown
    // key, a value of the wrong type or out of range.
    static std::optional<ConfigDocument> parse(const QByteArray &json, QString *error);

    // The file's text: indented, fields in the order of Field, "format" first.
    QByteArray toJsonText() const;
    // The same members as an object (for embedding in a larger report).
    QJsonObject toJson() const;

    bool has(Field field) const { return !values_[size_t(field)].isUndefined(); }
    bool isEmpty() const;
    // The value as in the file; undefined when absent.
    QJsonValue value(Field field) const { return values_[size_t(field)]; }
    // The value for a person: numbers in decimal, true/false, the unique ID
    // and speed as in the file, the hardware code with the page's model
    // suffix ("5-VX204 CP/CS"). Empty when absent.
    QString text(Field field) const;

    std::optional<std::array<uint8_t, 4>> uniqueId() const;
    std::optional<bool> flag(Field field) const;
    // Numeric fields (and the radio speed, as its code).
    std::optional<int> number(Field field) const;

    // The document gives the field a value the configuration write can send.
    bool canWrite(Field field) const;
    // Puts every field the document gives and canWrite() into `fields`
    // (as the page's lists and boxes would hold them); the rest is kept.
    void applyTo(ConfigWriteFields &fields) const;

    struct Comparison {
        Field field;
        QString fileText;
        QString radioText; // empty: the reply does not carry the field
        enum Outcome { Equal, Different, NotReported } outcome;
    };
    // One row per field this document gives, in field order. A field the
    // reply is too short to carry is Different; `bus`, which no reply
    // carries, is NotReported, and so is `periodic_test_time` on a gateway
    // that runs at 115200 (it reports the field at 9600 only). `network` and `target_address` share bytes
    // with the option bits, the speed byte and the gateway's serial rate:
    // the bits the document also gives as those fields are compared there,
    // not again in the shared field (whose row then reads equal, radio text
    // included, when the rest of it is).
    QList<Comparison> compare(const ConfigReply &radio) const;

    // Fields given that the configuration write cannot bring to the
    // document's value (a read-only field, or a value the write has no code
    // for) and whose value differs from the radio's.
    QList<Field> unwritableDifferences(const ConfigReply &radio) const;

    bool operator==(const ConfigDocument &other) const { return values_ == other.values_; }

private:
    std::array<QJsonValue, kFieldCount> values_;
};

// The configuration's option bits (byte 3 of a reply and of the write), one
// row each, in the order the CONFIG page lays out their boxes: the bit, the
// document field that holds it, and the page's check box for it (its object
// name, which the tests and the settings file use, and its caption).
struct ConfigOptionBit {
    ConfigReply::OptionBit bit;
    ConfigDocument::Field field;
    const char *control;
    const char *caption;
};
inline constexpr std::array<ConfigOptionBit, 4> kConfigOptionBits{{
    {ConfigReply::Vbat, ConfigDocument::Field::Vbat, "VBAT", "VBAT"},
    {ConfigReply::Suspiro, ConfigDocument::Field::Suspiro, "SUSPIRO", "SUSPIRO(E)"},
    {ConfigReply::Supply36V, ConfigDocument::Field::Supply36V, "B36v", "36v (Mestre)"},
    {ConfigReply::Cmd01, ConfigDocument::Field::Cmd01, "BCMD01", "CMD01 (M)"},
}};

// The CONFIG page's lists, whose item index is what the configuration write
// sends, and how a reply selects their items.
// "SURGARD com ACK".."ZENTRAVIS sem ACK": the protocol code, -1 for a code
// the list has no item for.
int ProtocolListIndex(int protocolCode);
// "19k (4gfsk)".."72k (4gfsk)": 3 - code (the write sends 3 - index).
int SpeedListIndex(int speedCode);
// "9600 bps".."115200 bps"; -1 for another rate.
int SerialRateListIndex(int bitsPerSecond);
// The serial rate the page shows for a reply (9600 or 115200): a reply from
// address 0 carries a flag, any other radio runs at 9600.
std::optional<int> SerialRateShown(const ConfigReply &reply);
// What the page's lists and boxes hold after a fill from `reply` alone, as
// WRITE CONFIG would send them (the bus box is not filled by a reply: false).
ConfigWriteFields ConfigWriteFieldsFromReply(const ConfigReply &reply);
// Whether a reply carries every byte ConfigWriteFieldsFromReply reads.
bool CarriesWriteFields(const ConfigReply &reply);
