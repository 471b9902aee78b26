/*
 * Turns JSON text into a checked Scenario, and typed lines into single changes to one. load hands
 * a file's bytes to fromJson, which wraps the top level, the network and each radio in a Fields
 * reader that checks ranges and refuses unknown keys. ParseSituationChange applies the same
 * Scenario limits to moves, powers and noise levels through ReadId and ReadNumber. Reading stops
 * at the first failure, which leaves one message in the caller's error string and yields no value.
 */
#include "tools/scenario_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QList>
#include <QSet>

#include <cmath>

namespace {

// Reads one object's fields by name, remembering which were asked for so
// that whatever else the object holds is refused by name.
class Fields {
public:
    // The error string is borrowed, so it must outlive the reader; the object is held by value.
    Fields(const QJsonObject &object, QString where, QString *error)
        : object_(object), where_(std::move(where)), error_(error)
    {
    }

    QString name(const QString &key) const
    {
        // Gives messages a full path: key x inside radios[2] is reported as radios[2].x, while a
        // top-level key stands alone.
        return where_.isEmpty() ? key : where_ + QLatin1Char('.') + key;
    }

    // Writes out only when a valid value is present. An absent optional key returns true and
    // leaves out as it was, so the caller can preset a mark for "not given". A key that is present
    // with null still fails, since null is not undefined.
    bool number(const QString &key, double low, double high, double &out, bool required = true)
    {
        seen_ << key;
        const QJsonValue v = object_.value(key);
        if (v.isUndefined()) {
            if (!required)
                return true;
            return fail(QStringLiteral("%1 is missing").arg(name(key)));
        }
        if (!v.isDouble() || !std::isfinite(v.toDouble()) || v.toDouble() < low || v.toDouble() > high)
            return fail(QStringLiteral("%1 must be a number from %2 to %3")
                            .arg(name(key))
                            .arg(low, 0, 'g', 10)
                            .arg(high, 0, 'g', 10));
        out = v.toDouble();
        return true;
    }

    // number has already bounded the value by two ints, so the cast cannot overflow. With limits 0
    // and 10, 3.0 is accepted as 3, while 2.5 passes number and is refused by the floor
    // comparison.
    bool integer(const QString &key, int low, int high, int &out)
    {
        double v = 0;
        if (!number(key, low, high, v))
            return false;
        if (v != std::floor(v))
            return fail(QStringLiteral("%1 must be a whole number from %2 to %3").arg(name(key)).arg(low).arg(high));
        out = int(v);
        return true;
    }

    // Nothing but the keys read so far.
    bool noOthers()
    {
        // Has to run after every read and allow for this object, because a key not yet recorded
        // counts as unknown.
        for (auto it = object_.begin(); it != object_.end(); ++it)
            if (!seen_.contains(it.key()))
                return fail(QStringLiteral("%1: unknown key \"%2\"")
                                .arg(where_.isEmpty() ? QStringLiteral("the top level") : where_, it.key()));
        return true;
    }

    // Always returns false, so a check can record its message and leave in one statement.
    bool fail(const QString &message)
    {
        if (error_)
            *error_ = message;
        return false;
    }

    // Records a key without reading it, for values that fromJson checks itself; otherwise noOthers
    // would refuse them.
    void allow(const QString &key) { seen_ << key; }

private:
    QJsonObject object_;
    QString where_;
    QString *error_;
    QSet<QString> seen_;
};

bool ReadNumber(const QByteArray &word, double low, double high, const char *what, double &out, QString *error)
{
    bool ok = false;
    const double v = word.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < low || v > high) {
        *error = QStringLiteral("%1 must be a number from %2 to %3, not '%4'")
                     .arg(QLatin1String(what))
                     .arg(low, 0, 'g', 10)
                     .arg(high, 0, 'g', 10)
                     .arg(QString::fromLatin1(word));
        return false;
    }
    out = v;
    return true;
}

bool ReadId(const QByteArray &word, uint16_t &out, QString *error)
{
    bool ok = false;
    const int v = word.toInt(&ok);
    // The range is checked while the value is still an int; narrowed first, 65536 would become 0,
    // the gateway's address.
    if (!ok || v < 0 || v > Scenario::MaxId) {
        *error = QStringLiteral("the radio must be an address from 0 to %1, not '%2'")
                     .arg(Scenario::MaxId)
                     .arg(QString::fromLatin1(word));
        return false;
    }
    out = uint16_t(v);
    return true;
}

} // namespace

// The frequency must be above zero for the logarithm. At 915 MHz this gives 59.23 - 27.55, about
// 31.7 dB.
double Scenario::freeSpaceLossAt1m(double mhz)
{
    // 20·log10(4π·d·f/c) with d = 1 m and f in MHz.
    return 20.0 * std::log10(mhz) - 27.55;
}

std::optional<Scenario> Scenario::fromJson(const QByteArray &json, QString *error)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("not JSON: %1 at character %2").arg(parseError.errorString()).arg(parseError.offset);
        return std::nullopt;
    }
    if (!document.isObject()) {
        *error = QStringLiteral("the top level must be an object");
        return std::nullopt;
    }
    const QJsonObject top = document.object();
    Fields fields(top, QString(), error);
    int format = 0;
    // Both limits are 1, so any other format number is refused before the rest is looked at.
    if (!fields.integer(QStringLiteral("format"), 1, 1, format))
        return std::nullopt;
    fields.allow(QStringLiteral("description"));
    if (top.contains(QStringLiteral("description")) && !top.value(QStringLiteral("description")).isString()) {
        *error = QStringLiteral("description must be text");
        return std::nullopt;
    }

    Scenario s;
    fields.allow(QStringLiteral("network"));
    const QJsonValue networkValue = top.value(QStringLiteral("network"));
    // A missing key reads as undefined, which is not an object either, so absence and a wrong type
    // share this message.
    if (!networkValue.isObject()) {
        *error = QStringLiteral("network must be an object");
        return std::nullopt;
    }
    Fields network(networkValue.toObject(), QStringLiteral("network"), error);
    // Lies outside the accepted 0 to 100, so it still being negative after the reads means the key
    // was absent; an explicit 0 is kept as a real loss.
    double loss = -1;
    // The chain stops at the first failure, so the message names the first bad field. noOthers
    // comes last because it relies on the keys read before it.
    if (!network.number(QStringLiteral("frequency_mhz"), 100, 6000, s.frequencyMhz)
        || !network.number(QStringLiteral("loss_at_1m_db"), 0, 100, loss, false)
        || !network.number(QStringLiteral("path_loss_exponent"), 1.5, 6, s.pathLossExponent)
        || !network.number(QStringLiteral("shadowing_sigma_db"), 0, 20, s.shadowingSigmaDb)
        || !network.number(QStringLiteral("fading_sigma_db"), 0, 6, s.fadingSigmaDb)
        || !network.number(QStringLiteral("noise_floor_dbm"), MinLevelDbm, MaxLevelDbm, s.noiseFloorDbm)
        || !network.number(QStringLiteral("sensitivity_dbm"), MinLevelDbm, MaxLevelDbm, s.sensitivityDbm)
        || !network.noOthers())
        return std::nullopt;
    // Needs the frequency read above. At the lowest one accepted, 100 MHz, the derived loss is
    // 12.45 dB, so it does not go negative.
    s.lossAt1mDb = loss >= 0 ? loss : freeSpaceLossAt1m(s.frequencyMhz);

    fields.allow(QStringLiteral("radios"));
    const QJsonValue radiosValue = top.value(QStringLiteral("radios"));
    if (!radiosValue.isArray() || radiosValue.toArray().isEmpty()) {
        *error = QStringLiteral("radios must be a list of radios, the gateway (id 0) among them");
        return std::nullopt;
    }
    // Runs only once format, description, network and radios are all recorded; any earlier and a
    // valid key would be refused.
    if (!fields.noOthers())
        return std::nullopt;
    const QJsonArray radios = radiosValue.toArray();
    // Ids run from 0 to MaxId without repeats, so a longer list would have to contain a duplicate.
    if (radios.size() > MaxId + 1) {
        *error = QStringLiteral("radios: at most %1").arg(MaxId + 1);
        return std::nullopt;
    }
    QSet<int> ids;
    for (qsizetype i = 0; i < radios.size(); ++i) {
        const QString where = QStringLiteral("radios[%1]").arg(i);
        if (!radios[i].isObject()) {
            *error = QStringLiteral("%1 must be an object").arg(where);
            return std::nullopt;
        }
        Fields radio(radios[i].toObject(), where, error);
        Radio r;
        int id = 0;
        if (!radio.integer(QStringLiteral("id"), 0, MaxId, id)
            || !radio.number(QStringLiteral("x"), -MaxCoordinate, MaxCoordinate, r.x)
            || !radio.number(QStringLiteral("y"), -MaxCoordinate, MaxCoordinate, r.y)
            || !radio.number(QStringLiteral("power_dbm"), MinPowerDbm, MaxPowerDbm, r.powerDbm)
            || !radio.noOthers())
            return std::nullopt;
        if (ids.contains(id)) {
            *error = QStringLiteral("%1.id: radio %2 is listed twice").arg(where).arg(id);
            return std::nullopt;
        }
        ids.insert(id);
        r.id = uint16_t(id);
        s.radios.push_back(r);
    }
    // Checked after the loop because the gateway may stand anywhere in the list.
    if (!ids.contains(0)) {
        *error = QStringLiteral("radios: the gateway (id 0) is missing");
        return std::nullopt;
    }
    return s;
}

std::optional<Scenario> Scenario::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // Collects the parser's message separately so that the path can be put in front of it.
    QString why;
    auto scenario = fromJson(file.readAll(), &why);
    if (!scenario)
        *error = QStringLiteral("%1: %2").arg(path, why);
    return scenario;
}

Scenario Scenario::demo()
{
    Scenario s;
    s.frequencyMhz = 915;
    // Matches freeSpaceLossAt1m(915), rounded to one decimal.
    s.lossAt1mDb = 31.7;
    s.pathLossExponent = 3.2;
    s.shadowingSigmaDb = 2;
    s.fadingSigmaDb = 1;
    s.noiseFloorDbm = -117;
    s.sensitivityDbm = -123;
    // This list does not pass through fromJson, so unique ids and the presence of gateway 0 have
    // to be kept by hand when editing it.
    s.radios = {
        {0, 0, 0, 20},
        {1, 900, 400, 20},
        {2, 1100, -600, 20},
        {3, 2000, 1100, 17},
        {4, -800, 300, 14},
        {5, 3400, 2000, 17},
    };
    return s;
}

// Looks at the first word only: "move 3" is accepted here and gets its usage message from
// ParseSituationChange. A verb added to one function must be added to the other. A blank line
// gives an empty word and returns false.
bool IsSituationCommand(const QByteArray &line)
{
    const QByteArray word = line.simplified().split(' ').value(0);
    return word == "move" || word == "power" || word == "noise";
}

std::optional<SituationChange> ParseSituationChange(const QByteArray &line, QString *error)
{
    // simplified trims the ends and collapses runs of whitespace, so "  power  3   17 " gives
    // exactly three words and the size checks below can be exact.
    const QList<QByteArray> words = line.simplified().split(' ');
    const QByteArray &verb = words.value(0);
    const auto usage = [&](const char *text) {
        *error = QStringLiteral("usage: %1").arg(QLatin1String(text));
        return std::nullopt;
    };
    if (verb == "move") {
        // The count is settled before words[1] to words[3] are indexed; extra words are refused as
        // well as missing ones.
        if (words.size() != 4)
            return usage("move ID X Y (metres)");
        MoveRadio m{};
        if (!ReadId(words[1], m.id, error)
            || !ReadNumber(words[2], -Scenario::MaxCoordinate, Scenario::MaxCoordinate, "X", m.x, error)
            || !ReadNumber(words[3], -Scenario::MaxCoordinate, Scenario::MaxCoordinate, "Y", m.y, error))
            return std::nullopt;
        return m;
    }
    if (verb == "power") {
        if (words.size() != 3)
            return usage("power ID DBM");
        SetPower p{};
        if (!ReadId(words[1], p.id, error)
            || !ReadNumber(words[2], Scenario::MinPowerDbm, Scenario::MaxPowerDbm, "the power", p.dbm, error))
            return std::nullopt;
        return p;
    }
    if (verb == "noise") {
        if (words.size() != 2)
            return usage("noise DBM");
        SetNoise n{};
        // Uses the same limits as noise_floor_dbm in the JSON, so a typed level cannot leave the
        // range a file may set.
        if (!ReadNumber(words[1], Scenario::MinLevelDbm, Scenario::MaxLevelDbm, "the noise floor", n.dbm, error))
            return std::nullopt;
        return n;
    }
    *error = QStringLiteral("not a change of the situation: '%1'").arg(QString::fromLatin1(line));
    return std::nullopt;
}
