// The configuration file: what a reply becomes, what a file may hold, how it
// compares with a radio and what a write sends for it.

#include "core/config_document.h"
#include "tests/support/sample_replies.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {
using Field = ConfigDocument::Field;

// Adjacent literals in the callers are joined by the compiler, so a request can be written field
// by field and still arrive here as one hex string.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The length goes in with the pointer, so a test gets a short reply simply by passing left(n) of a
// full one.
ConfigReply parsed(const QByteArray &bytes)
{
    return ParseConfigReply(reinterpret_cast<const uint8_t *>(bytes.constData()), int(bytes.size()));
}

// For texts that must parse. There is no document to return for a refused one, so qFatal ends the
// whole test program with the parser's message; tests of refused texts call ConfigDocument::parse
// themselves.
ConfigDocument documentOf(const QByteArray &json)
{
    QString error;
    const auto d = ConfigDocument::parse(json, &error);
    if (!d)
        qFatal("test file refused: %s", qPrintable(error));
    return *d;
}

// "key=text" for every field the document holds.
QStringList shown(const ConfigDocument &d)
{
    // The list follows the order of fields(), not that of the file, and expected lists compared as
    // a whole must do the same.
    QStringList list;
    for (Field f : ConfigDocument::fields())
        if (d.has(f))
            list << ConfigDocument::key(f) + QLatin1Char('=') + d.text(f);
    return list;
}
} // namespace

// Reply bytes go through ParseConfigReply and fromReply into a document, and JSON text goes
// through parse into one. The tests then check the three uses of a document: its text form, its
// comparison with a radio's reply, and the changes it makes to the fields of a configuration
// write. Most rows start from SampleConfigReply() and alter or cut off the few bytes they are
// about.
class TestConfigDocument : public QObject {
    Q_OBJECT
private slots:
    void fileOfAFullReply()
    {
        // Compared byte for byte, so member order, indentation and the final newline are part of
        // the format. The order is not alphabetical, which is how a QJsonObject would give it.
        // Fields the reply does not carry, here periodic_test_time and bus, get no line at all
        // instead of a null.
        const QByteArray expected = R"({
    "format": 1,
    "address": 1,
    "network": 5,
    "unique_id": "10.11.12.13",
    "hardware": 13,
    "protocol": 2,
    "firmware_version": 61,
    "firmware_revision": 7,
    "channel": 40,
    "client_code": 9,
    "ss_flag": true,
    "radio_speed": "19k",
    "target_address": 131,
    "serial_rate": 9600,
    "memory_slot": 1,
    "fwl": 4,
    "sync_level": 3,
    "mesh_mask": 4660,
    "gateway_sync_time": 4660,
    "xtal_tune": -164,
    "vbat": true,
    "suspiro": false,
    "supply_36v": true,
    "cmd01": false
}
)";
        const ConfigDocument d = ConfigDocument::fromReply(parsed(SampleConfigReply()));
        QCOMPARE(d.toJsonText(), expected);
        // text() adds a name to a hardware number it knows, while the file above holds the bare
        // 13.
        QCOMPARE(d.text(Field::Hardware), QStringLiteral("13-SENVIX-v6"));
    }

    // The fields whose meaning hangs on the address, the speed code or the
    // reply's length, against what the CONFIG page shows for them.
    void fieldsFromReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        const QByteArray base = SampleConfigReply();
        // The pairs are byte offset and new value. Address 0 makes this a gateway's reply, which
        // carries periodic_test_time in place of gateway_sync_time.
        QTest::newRow("gateway at 9600: periodic test time")
            << WithBytes(base, {{0, 0}})
            << QStringList{"address=0", "serial_rate=9600", "periodic_test_time=300", "target_address=131"}
            << QStringList{"gateway_sync_time"};
        // Byte 16 serves two fields: it selects the gateway's rate and also raises the target
        // address by 256, from 131 to 387.
        QTest::newRow("gateway at 115200: no time shown")
            << WithBytes(base, {{0, 0}, {16, 1}}) << QStringList{"serial_rate=115200", "target_address=387"}
            << QStringList{"periodic_test_time", "gateway_sync_time"};
        QTest::newRow("other radio: 9600 whatever byte 16 says")
            << WithBytes(base, {{0, 5}, {16, 1}}) << QStringList{"serial_rate=9600", "gateway_sync_time=4660"}
            << QStringList{"periodic_test_time"};
        // Byte 1 is the high part of the address: 0x08 gives 8 * 256 = 2048, plus the 1 in byte 0
        // makes 2049.
        QTest::newRow("address above 2047") << WithBytes(base, {{1, 0x08}})
                                            << QStringList{"address=2049", "serial_rate=9600"} << QStringList{};
        QTest::newRow("SS off at 72k") << WithBytes(base, {{15, 0x00}})
                                       << QStringList{"ss_flag=false", "radio_speed=72k"} << QStringList{};
        // Byte 15 holds the SS flag in its top bit and the speed code in the other seven: 0x85 is
        // flag on, code 5. A code without a name is shown as its number.
        QTest::newRow("speed code with no name") << WithBytes(base, {{15, 0x85}})
                                                 << QStringList{"ss_flag=true", "radio_speed=5"} << QStringList{};
        // Byte 3 is read twice, as the network number and as four flags. The 0x0F gives network 15
        // and sets all four; the sample's 5 is binary 0101, which is vbat and supply_36v.
        QTest::newRow("all option bits")
            << WithBytes(base, {{3, 0x0F}})
            << QStringList{"network=15", "vbat=true", "suspiro=true", "supply_36v=true", "cmd01=true"}
            << QStringList{};
        // 0x7F is the largest signed byte, and its 209 is also the top of the range that parse
        // accepts for xtal_tune.
        QTest::newRow("largest trim") << WithBytes(base, {{25, 0x7F}}) << QStringList{"xtal_tune=209"}
                                      << QStringList{};
        QTest::newRow("unlisted hardware") << WithBytes(base, {{9, 9}}) << QStringList{"hardware=9"}
                                           << QStringList{};
        // The page names 9600 for any radio but the gateway, byte 16 or not.
        QTest::newRow("a 12-byte reply holds what it carries")
            << base.left(12)
            << QStringList{"address=1", "unique_id=10.11.12.13", "firmware_revision=7", "serial_rate=9600"}
            << QStringList{"client_code", "radio_speed", "ss_flag", "mesh_mask", "xtal_tune", "bus"};
        // The gateway's rate comes from byte 16, which twelve bytes do not reach, so the field
        // stays absent instead of falling back to 9600.
        QTest::newRow("a 12-byte reply of the gateway has no rate")
            << WithBytes(base, {{0, 0}}).left(12) << QStringList{"address=0"} << QStringList{"serial_rate"};
        // A partly received ID must not show up as a shorter or zero-filled one; the fields of
        // byte 3 before it are still kept.
        QTest::newRow("a reply cut inside the unique ID has none")
            << base.left(7) << QStringList{"network=5", "vbat=true"} << QStringList{"unique_id", "hardware"};
    }
    void fieldsFromReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        const ConfigDocument d = ConfigDocument::fromReply(parsed(reply));
        const QStringList all = shown(d);
        // Whole entries are matched, so network=5 is not satisfied by network=50. Fields that a
        // row does not list are not checked.
        for (const QString &entry : present)
            QVERIFY2(all.contains(entry), qPrintable(entry + QStringLiteral(" not in ") + all.join(' ')));
        // The result of fieldOfKey is dereferenced directly, so the absent lists may hold known
        // keys only.
        for (const QString &key : absent)
            QVERIFY2(!d.has(*ConfigDocument::fieldOfKey(key)), qPrintable(key));
    }

    void fileReadsBackAsWritten_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("radio 1") << SampleConfigReply();
        // Takes values at the edges through the file: 0x7F is speed code 127 with SS off, the
        // highest code parse accepts, and 0x80 is the lowest signed trim byte.
        QTest::newRow("gateway at 115200, unnamed speed, all bits")
            << WithBytes(SampleConfigReply(), {{0, 0}, {16, 3}, {15, 0x7F}, {3, 0x0F}, {25, 0x80}});
        QTest::newRow("short reply") << SampleConfigReply().left(16);
    }
    void fileReadsBackAsWritten()
    {
        QFETCH(QByteArray, reply);
        const ConfigDocument d = ConfigDocument::fromReply(parsed(reply));
        QString error;
        const auto back = ConfigDocument::parse(d.toJsonText(), &error);
        QVERIFY2(back, qPrintable(error));
        QVERIFY(*back == d);
        // A reply compared with the file made from it must show no difference, so a value may not
        // lose anything on its way through the text.
        for (const auto &row : back->compare(parsed(reply)))
            QVERIFY2(row.outcome == ConfigDocument::Comparison::Equal, qPrintable(ConfigDocument::key(row.field)));
        // The object form carries the same members.
        QCOMPARE(QJsonDocument(d.toJson()).object(), QJsonDocument::fromJson(d.toJsonText()).object());
    }

    void handWrittenFileIsAccepted()
    {
        // Looser spellings are brought to one form: 003 in the ID becomes 3, and 115200.0 counts
        // as a whole number. The trim of -210 is the lowest value allowed.
        const ConfigDocument d = documentOf(R"({"format": 1, "radio_speed": 2, "unique_id": "1.2.003.255",
                                                "serial_rate": 115200.0, "bus": true, "xtal_tune": -210})");
        // A named speed given as its code is kept as the name.
        QCOMPARE(shown(d), (QStringList{"unique_id=1.2.3.255", "radio_speed=38k", "serial_rate=115200",
                                        "xtal_tune=-210", "bus=true"}));
        // The name is for display; number() still gives the code, 2 for 38k.
        QCOMPARE(d.number(Field::RadioSpeed), 2);
        // The format member alone makes a valid file that holds no fields.
        QVERIFY(documentOf(R"({"format": 1})").isEmpty());
    }

    void badFileIsRefusedByName_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        // The messages are matched as substrings, so a row gives just the part that matters for
        // its case.
        QTest::newRow("malformed") << QByteArray(R"({"format": 1, "channel": })")
                                   << QStringLiteral("malformed JSON at character");
        QTest::newRow("empty file") << QByteArray() << QStringLiteral("malformed JSON");
        QTest::newRow("an array") << QByteArray("[1, 2]") << QStringLiteral("no JSON object");
        QTest::newRow("no format") << QByteArray(R"({"channel": 4})") << QStringLiteral("no \"format\" member");
        QTest::newRow("format 2") << QByteArray(R"({"format": 2})")
                                  << QStringLiteral("\"format\" is 2; this tool reads format 1");
        QTest::newRow("format as text") << QByteArray(R"({"format": "1"})") << QStringLiteral("\"format\" is \"1\"");
        // The misspelled key is refused although the right one is there too; ignoring it would
        // hide a setting that never takes effect.
        QTest::newRow("unknown key") << QByteArray(R"({"format": 1, "chanel": 4, "channel": 4})")
                                     << QStringLiteral("unknown key \"chanel\"");
        // Keys are case-sensitive, and one message names all the unknown ones.
        QTest::newRow("two unknown keys") << QByteArray(R"({"format": 1, "Channel": 4, "speed": "19k"})")
                                          << QStringLiteral("unknown keys \"Channel\", \"speed\"");
        QTest::newRow("flag as text") << QByteArray(R"({"format": 1, "vbat": "yes"})")
                                      << QStringLiteral("\"vbat\" must be true or false, got \"yes\"");
        // A null does not stand for a missing member or for false.
        QTest::newRow("flag as null") << QByteArray(R"({"format": 1, "bus": null})")
                                      << QStringLiteral("\"bus\" must be true or false, got null");
        // Text is not converted, even when it spells a valid number.
        QTest::newRow("number as text") << QByteArray(R"({"format": 1, "channel": "40"})")
                                        << QStringLiteral("\"channel\" must be a whole number 0..255, got \"40\"");
        QTest::newRow("fraction") << QByteArray(R"({"format": 1, "protocol": 1.5})")
                                  << QStringLiteral("\"protocol\" must be a whole number 0..255, got 1.5");
        // A whole number outside the range gets a different message from a value of the wrong
        // kind, as in the two rows above.
        QTest::newRow("channel 256") << QByteArray(R"({"format": 1, "channel": 256})")
                                     << QStringLiteral("\"channel\" is 256, out of range 0..255");
        QTest::newRow("negative address") << QByteArray(R"({"format": 1, "address": -1})")
                                          << QStringLiteral("\"address\" is -1, out of range 0..65535");
        // The range is not symmetric: -210 is accepted but 210 is one too many.
        QTest::newRow("trim beyond the page's scale") << QByteArray(R"({"format": 1, "xtal_tune": 210})")
                                                      << QStringLiteral("\"xtal_tune\" is 210, out of range -210..209");
        QTest::newRow("unique ID byte 256") << QByteArray(R"({"format": 1, "unique_id": "1.2.3.256"})")
                                            << QStringLiteral("\"unique_id\" must be four numbers 0..255");
        QTest::newRow("unique ID of three") << QByteArray(R"({"format": 1, "unique_id": "1.2.3"})")
                                            << QStringLiteral("got \"1.2.3\"");
        QTest::newRow("unique ID as a number") << QByteArray(R"({"format": 1, "unique_id": 16909060})")
                                               << QStringLiteral("\"unique_id\" must be four numbers");
        QTest::newRow("speed with no name") << QByteArray(R"({"format": 1, "radio_speed": "20k"})")
                                            << QStringLiteral("\"radio_speed\" must be \"72k\", \"50k\", \"38k\" or \"19k\"");
        // The code has seven bits; 128 would run into the bit that byte 15 of a reply uses for the
        // SS flag.
        QTest::newRow("speed code 128") << QByteArray(R"({"format": 1, "radio_speed": 128})")
                                        << QStringLiteral("\"radio_speed\" is 128, out of range 0..127");
        QTest::newRow("serial rate 38400") << QByteArray(R"({"format": 1, "serial_rate": 38400})")
                                           << QStringLiteral("\"serial_rate\" must be 9600 or 115200, got 38400");
    }
    void badFileIsRefusedByName()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        QString error;
        // A refusal returns no document at all, so a file with one bad member is never applied in
        // part.
        QVERIFY(!ConfigDocument::parse(json, &error));
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    void comparedWithARadio()
    {
        const ConfigReply radio = parsed(SampleConfigReply());
        const ConfigDocument file = documentOf(R"({"format": 1, "channel": 40, "radio_speed": "38k",
                                                   "unique_id": "10.11.12.14", "bus": false, "vbat": true})");
        // Rows appear for the fields the file holds and no others, in the order of fields().
        QStringList rows;
        for (const auto &row : file.compare(radio))
            rows << QStringLiteral("%1 %2 %3 %4").arg(ConfigDocument::key(row.field), row.fileText, row.radioText)
                        .arg(int(row.outcome));
        // The last number is the outcome: 0 for equal, 1 for different and 2 for bus, which the
        // radio's reply does not carry. The radio's text is empty there, hence the two spaces.
        QCOMPARE(rows, (QStringList{"unique_id 10.11.12.14 10.11.12.13 1", "channel 40 40 0", "radio_speed 38k 19k 1",
                                    "vbat true true 0", "bus false  2"}));
        // A reply too short to carry a field cannot confirm it.
        const auto shortRows = documentOf(R"({"format": 1, "xtal_tune": -164})").compare(parsed(SampleConfigReply().left(20)));
        // The trim is in byte 25, beyond the 20 bytes given. Unlike bus above, it counts as
        // different, with an empty radio text, so a cut-off reply cannot pass for a match.
        QCOMPARE(shortRows.size(), 1);
        QCOMPARE(shortRows[0].outcome, ConfigDocument::Comparison::Different);
        QCOMPARE(shortRows[0].radioText, QString());
    }

    // What the configuration write carries for a file applied over a reply,
    // as whole requests: the page's bytes when the file changes nothing.
    void writeOverAReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("request");
        // Byte 15 as 0x81 means SS on and speed code 1. The requests below carry 01 for the speed,
        // without the flag bit.
        const QByteArray base = WithBytes(SampleConfigReply(), {{15, 0x81}});
        // Bits, 0, unique ID, protocol, 0, speed code, serial rate index, bits, bus.
        QTest::newRow("nothing given: what was read")
            << base << QByteArray(R"({"format": 1})") << hex("ca" "05" "00" "0a0b0c0d" "02" "00" "01" "00" "05" "00");
        // applyTo passes over these fields without complaint; finding such differences is the job
        // of unwritableDifferences, tested further down.
        QTest::newRow("read-only fields change nothing")
            << base << QByteArray(R"({"format": 1, "channel": 9, "network": 0, "address": 7})")
            << hex("ca" "05" "00" "0a0b0c0d" "02" "00" "01" "00" "05" "00");
        // The option bits are vbat 1, suspiro 2, supply_36v 4 and cmd01 8, so this file gives 2 +
        // 4 + 8 = 0x0e. The byte is sent twice, and both copies must change.
        QTest::newRow("every writable field")
            << base
            << QByteArray(R"({"format": 1, "vbat": false, "suspiro": true, "supply_36v": true, "cmd01": true,
                             "unique_id": "1.2.3.4", "protocol": 3, "radio_speed": "72k", "serial_rate": 9600,
                             "bus": true})")
            << hex("ca" "0e" "00" "01020304" "03" "00" "00" "00" "0e" "01");
        // Clearing supply_36v takes 4 from 5 and leaves 01 in both places. The gateway's 115200 is
        // sent as index 03, though its reply had 2 in byte 16.
        QTest::newRow("gateway at 115200 kept, one bit cleared")
            << WithBytes(base, {{0, 0}, {16, 2}}) << QByteArray(R"({"format": 1, "supply_36v": false})")
            << hex("ca" "01" "00" "0a0b0c0d" "02" "00" "01" "03" "01" "00");
        QTest::newRow("gateway set to 9600")
            << WithBytes(base, {{0, 0}, {16, 2}}) << QByteArray(R"({"format": 1, "serial_rate": 9600})")
            << hex("ca" "05" "00" "0a0b0c0d" "02" "00" "01" "00" "05" "00");
        // Protocol 4 has no write code, so ff is sent in its place, and a file that names the same
        // 4 does not change that.
        QTest::newRow("protocol 4 read: no item, as the page sends")
            << WithBytes(base, {{10, 4}}) << QByteArray(R"({"format": 1, "protocol": 4})")
            << hex("ca" "05" "00" "0a0b0c0d" "ff" "00" "01" "00" "05" "00");
    }
    void writeOverAReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, request);
        const ConfigReply radio = parsed(reply);
        // A reply must pass this check before write fields are taken from it, since a short one
        // may lack some of them.
        QVERIFY(CarriesWriteFields(radio));
        // The radio's own values come first and the file is laid over them, so whatever the file
        // leaves out is written back as it was read.
        ConfigWriteFields fields = ConfigWriteFieldsFromReply(radio);
        documentOf(file).applyTo(fields);
        QCOMPARE(ConfigWriteRequest(fields).toHex(' '), request.toHex(' '));
    }

    void replyTooShortForAWrite()
    {
        // The speed code is byte 15, so sixteen bytes are the least that will do for an ordinary
        // radio; a gateway needs a seventeenth.
        QVERIFY(!CarriesWriteFields(parsed(SampleConfigReply().left(15))));
        QVERIFY(CarriesWriteFields(parsed(SampleConfigReply().left(16))));
        // The gateway's rate flag is byte 16.
        QVERIFY(!CarriesWriteFields(parsed(WithBytes(SampleConfigReply(), {{0, 0}}).left(16))));
    }

    void fieldsTheWriteCannotSet_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("refused");
        // The vbat here differs from the radio's true but is writable, so it is not reported.
        QTest::newRow("equal read-only fields pass") << QByteArray(R"({"format": 1, "address": 1, "channel": 40,
                                                                        "hardware": 13, "vbat": false})")
                                                     << QStringList{};
        // Address and firmware_version differ from the radio's 1 and 61 and cannot be written.
        // Protocol 1 also differs from the radio's 2 but has a write code, and channel is equal.
        QTest::newRow("read-only fields that differ")
            << QByteArray(R"({"format": 1, "address": 2, "channel": 40, "firmware_version": 60, "protocol": 1})")
            << QStringList{"address", "firmware_version"};
        QTest::newRow("a protocol with no write code")
            << QByteArray(R"({"format": 1, "protocol": 9})") << QStringList{"protocol"};
        // The result is in the order of fields(), so ss_flag comes first although the file names
        // the speed first.
        QTest::newRow("a speed with no write code")
            << QByteArray(R"({"format": 1, "radio_speed": 7, "ss_flag": false})")
            << QStringList{"ss_flag", "radio_speed"};
        // This radio's reply carries neither field, but bus has a place in the write request and
        // periodic_test_time has none.
        QTest::newRow("a field the reply does not carry, unless bus")
            << QByteArray(R"({"format": 1, "periodic_test_time": 300, "bus": true})")
            << QStringList{"periodic_test_time"};
    }
    void fieldsTheWriteCannotSet()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, refused);
        QStringList keys;
        for (Field f : documentOf(file).unwritableDifferences(parsed(SampleConfigReply())))
            keys << ConfigDocument::key(f);
        QCOMPARE(keys, refused);
    }
};

QTEST_GUILESS_MAIN(TestConfigDocument)
#include "test_config_document.moc"
