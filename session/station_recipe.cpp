/*
 * Turns recipe text into a checked StationRecipe, or into one error text that names the culprit.
 * load() reads the file and hands its bytes to parse(), which checks the outer object first, then
 * the steps in list order, then the rules between steps. An ObjectReader stands over each JSON
 * object: it hands out members, remembers which keys were asked for and keeps the first refusal,
 * so parse() can read on with fallback values and test failed() afterwards. The files a step names
 * are opened here as well, relative to the recipe's folder.
 */
#include "session/station_recipe.h"

#include "core/bounded_file.h"
#include "core/config_file.h"
#include "core/strict_json.h"
#include "core/text_sink.h"
#include "firmware/hex_pre_scan.h"

#include <QCryptographicHash>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

using Step = StationRecipe::Step;

// The programmer passes over records of types out of specification, as the
// command line's programming does.
constexpr bool kCpuL0xx = true;

// Both lookups below go through this table, so a new Step needs a row here: without one,
// stepOfName() does not know its name in a recipe and stepName() returns an empty text.
const struct {
    Step step;
    const char *name;
} kStepNames[] = {
    {Step::Program, "program"},
    {Step::Configure, "configure"},
    {Step::Verify, "verify"},
    {Step::RfCheck, "rf_check"},
    {Step::ProductionNumber, "production_number"},
};

// Reads the members of one object, refusing unknown keys and wrong types by
// name; the first refusal sticks and the rest is skipped.
class ObjectReader {
public:
    // `error` is written at the first refusal only and must outlive the reader. `where` goes in
    // front of the message; left empty, the message stands alone.
    ObjectReader(const QJsonObject &object, QString where, QString *error)
        : object_(object), where_(std::move(where)), error_(error)
    {
    }

    bool failed() const { return failed_; }
    void fail(const QString &message)
    {
        if (!failed_)
            *error_ = where_.isEmpty() ? message : QStringLiteral("%1: %2").arg(where_, message);
        failed_ = true;
    }
    QJsonValue take(const QString &key)
    {
        // Marked even when the object lacks the key: refuseUnknownKeys() goes by this set, so a
        // known key that was never taken would be refused.
        seen_ << key;
        return object_.value(key);
    }
    // A `fallback` of nullopt makes the key required. After a refusal the fallback comes back too,
    // so the result alone does not tell an absent key from a bad one; failed() does.
    std::optional<qint64> integer(const QString &key, qint64 low, qint64 high, std::optional<qint64> fallback)
    {
        const QJsonValue v = take(key);
        if (v.isUndefined()) {
            if (!fallback)
                fail(QStringLiteral("\"%1\" is missing").arg(key));
            return fallback;
        }
        // JSON numbers are doubles, so a fraction shows when the trip through qint64 changes it:
        // 2.5 comes back as 2 and is refused, 2.0 passes. Both bounds are included.
        const double d = v.toDouble(-1e300);
        if (!v.isDouble() || d != double(qint64(d)) || d < double(low) || d > double(high)) {
            fail(QStringLiteral("\"%1\" must be a whole number from %2 to %3").arg(key).arg(low).arg(high));
            return fallback;
        }
        return qint64(d);
    }
    std::optional<bool> flag(const QString &key, bool fallback)
    {
        const QJsonValue v = take(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isBool()) {
            fail(QStringLiteral("\"%1\" must be true or false").arg(key));
            return fallback;
        }
        return v.toBool();
    }
    // An empty result means absent or refused, since an empty text in the recipe is itself
    // refused. Once failed() is ruled out, callers may read it as "not given".
    QString text(const QString &key, bool required)
    {
        const QJsonValue v = take(key);
        if (v.isUndefined()) {
            if (required)
                fail(QStringLiteral("\"%1\" is missing").arg(key));
            return {};
        }
        if (!v.isString() || v.toString().isEmpty()) {
            fail(QStringLiteral("\"%1\" must be a non-empty text").arg(key));
            return {};
        }
        return v.toString();
    }
    // After every known key was taken: the first one left is refused.
    void refuseUnknownKeys()
    {
        for (const QString &key : object_.keys())
            if (!seen_.contains(key)) {
                fail(QStringLiteral("unknown key \"%1\"").arg(key));
                return;
            }
    }

private:
    QJsonObject object_;
    QString where_;
    QString *error_;
    QSet<QString> seen_;
    bool failed_ = false;
};

// Nullopt stands for both an absent counter and a refused one; step.failed() tells them apart. The
// counter's own reader writes to `inner`, which step.fail() then wraps, giving for example: step 2
// (configure): "address": "end" is below "start".
std::optional<CounterRange> readCounter(ObjectReader &step, const QString &key, qint64 high, QString *error)
{
    const QJsonValue v = step.take(key);
    if (v.isUndefined())
        return std::nullopt;
    if (!v.isObject()) {
        step.fail(QStringLiteral("\"%1\" must be an object with start, step and end").arg(key));
        return std::nullopt;
    }
    QString inner;
    ObjectReader counter(v.toObject(), QStringLiteral("\"%1\"").arg(key), &inner);
    CounterRange range;
    // Each member may be left out: with `high` 65535 an empty object counts 0, 1, 2 and on to
    // 65535. A step of 0 is refused, as it would hand out the same number again.
    range.start = counter.integer(QStringLiteral("start"), 0, high, 0).value_or(0);
    range.step = counter.integer(QStringLiteral("step"), 1, high, 1).value_or(1);
    range.end = counter.integer(QStringLiteral("end"), 0, high, high).value_or(high);
    counter.refuseUnknownKeys();
    if (!counter.failed() && range.end < range.start)
        counter.fail(QStringLiteral("\"end\" is below \"start\""));
    if (counter.failed()) {
        step.fail(inner);
        return std::nullopt;
    }
    Q_UNUSED(error);
    return range;
}

// An absolute `path` is kept and only tidied. With the folder /srv/recipes, ../fw/a.hex becomes
// /srv/fw/a.hex; the file need not exist.
QString absoluteIn(const QString &baseFolder, const QString &path)
{
    return QDir::cleanPath(QDir(baseFolder).absoluteFilePath(path));
}

} // namespace

QString StationRecipe::stepName(Step step)
{
    for (const auto &entry : kStepNames)
        if (entry.step == step)
            return QString::fromLatin1(entry.name);
    return {};
}

// The match is exact, case included: "Verify" is not a step.
std::optional<StationRecipe::Step> StationRecipe::stepOfName(const QString &name)
{
    for (const auto &entry : kStepNames)
        if (name == QLatin1String(entry.name))
            return entry.step;
    return std::nullopt;
}

std::optional<StationRecipe> StationRecipe::load(const QString &path, QString *error)
{
    const BoundedFile read = ReadBoundedFile(path, FileKind::Configuration);
    if (!read.ok()) {
        *error = read.error;
        return std::nullopt;
    }
    QString why;
    auto recipe = parse(read.bytes, QFileInfo(path).absolutePath(), &why);
    if (!recipe)
        *error = QStringLiteral("%1: %2").arg(path, why);
    return recipe;
}

std::optional<StationRecipe> StationRecipe::parse(const QByteArray &json, const QString &baseFolder, QString *error)
{
    if (const auto problem = StrictJsonProblem(json)) {
        *error = *problem;
        return std::nullopt;
    }
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (document.isNull()) {
        *error = QStringLiteral("not JSON: %1 at offset %2").arg(parseError.errorString()).arg(parseError.offset);
        return std::nullopt;
    }
    if (!document.isObject()) {
        *error = QStringLiteral("a recipe is one JSON object");
        return std::nullopt;
    }
    ObjectReader top(document.object(), QString(), error);
    // Judged before the other keys, so a recipe of another format is refused for its format and
    // not for a key this one does not know.
    const QJsonValue format = top.take(QStringLiteral("format"));
    if (format.isUndefined()) {
        top.fail(QStringLiteral("\"format\" is missing (this tool reads format %1)").arg(kFormat));
        return std::nullopt;
    }
    if (!format.isDouble() || format.toDouble() != kFormat) {
        top.fail(QStringLiteral("\"format\" must be %1").arg(kFormat));
        return std::nullopt;
    }
    StationRecipe recipe;
    recipe.replyTimeoutMs = int(top.integer(QStringLiteral("reply_timeout_ms"), 100, 60000, 2000).value_or(2000));
    const QJsonValue steps = top.take(QStringLiteral("steps"));
    top.refuseUnknownKeys();
    if (top.failed())
        return std::nullopt;
    if (!steps.isArray() || steps.toArray().isEmpty()) {
        top.fail(QStringLiteral("\"steps\" must be a non-empty list"));
        return std::nullopt;
    }
    const QJsonArray list = steps.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString where = QStringLiteral("step %1").arg(i + 1);
        if (!list[i].isObject()) {
            top.fail(QStringLiteral("%1 must be an object").arg(where));
            return std::nullopt;
        }
        // This reader serves only to learn the step's name. Its messages can say no more than
        // "step 2"; the second reader below, over the same object, says "step 2 (verify)".
        ObjectReader step(list[i].toObject(), where, error);
        const QString name = step.text(QStringLiteral("step"), true);
        if (step.failed())
            return std::nullopt;
        const auto kind = stepOfName(name);
        if (!kind) {
            step.fail(QStringLiteral("unknown step \"%1\"").arg(name));
            return std::nullopt;
        }
        if (recipe.has(*kind)) {
            step.fail(QStringLiteral("\"%1\" is given twice").arg(name));
            return std::nullopt;
        }
        ObjectReader named(list[i].toObject(), QStringLiteral("step %1 (%2)").arg(i + 1).arg(name), error);
        // The new reader has its own set of seen keys, so "step" is taken again, or
        // refuseUnknownKeys() would refuse it.
        named.take(QStringLiteral("step"));
        // Most faults below call fail() and break; the test of failed() after the switch then
        // drops the whole recipe, half-filled fields included.
        switch (*kind) {
        case Step::Program: {
            const QString file = named.text(QStringLiteral("file"), true);
            recipe.fastAck = named.flag(QStringLiteral("fast_ack"), true).value_or(true);
            if (file.isEmpty())
                break;
            recipe.firmwareFile = absoluteIn(baseFolder, file);
            // The file is looked at as when it is chosen for programming, so
            // a file the programmer would refuse stops the recipe here, not
            // at every unit.
            StringSink scanText;
            const HexPreScanResult scan = HexPreScan(recipe.firmwareFile, scanText, kCpuL0xx);
            if (scan.failed) {
                const QStringList lines = scanText.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                named.fail(QStringLiteral("%1: %2").arg(
                    recipe.firmwareFile, scan.fault ? scan.fault->message()
                                                    : (lines.isEmpty() ? QStringLiteral("cannot be read")
                                                                       : lines.constLast().trimmed())));
                break;
            }
            recipe.programTotalBytes = scan.programTotalBytes.value_or(1);
            const BoundedFile image = ReadBoundedFile(recipe.firmwareFile, FileKind::Firmware);
            if (!image.ok()) {
                named.fail(image.error);
                break;
            }
            recipe.firmwareSha256 = QCryptographicHash::hash(image.bytes, QCryptographicHash::Sha256).toHex();
            break;
        }
        case Step::Configure: {
            const QString file = named.text(QStringLiteral("file"), false);
            // 65535 is the largest value two bytes hold, and StationUnit sends the production
            // number as a high and a low byte.
            recipe.address = readCounter(named, QStringLiteral("address"), 65535, error);
            recipe.productionNumber = readCounter(named, QStringLiteral("production_number"), 65535, error);
            if (named.failed())
                return std::nullopt;
            if (file.isEmpty() && !recipe.address && !recipe.productionNumber) {
                named.fail(QStringLiteral("gives neither \"file\" nor a counter"));
                break;
            }
            // Counters alone make a valid step: `configuration` stays empty, and
            // StationUnit::configure() takes the numbers without writing to the unit.
            if (file.isEmpty())
                break;
            recipe.configurationFile = absoluteIn(baseFolder, file);
            const ConfigFile read = ReadConfigFile(recipe.configurationFile);
            if (!read.document) {
                named.fail(read.refusal == ConfigFile::Refusal::Invalid
                               ? QStringLiteral("%1: %2").arg(recipe.configurationFile, read.reason)
                               : read.reason);
                break;
            }
            // Every unit keeps its own identity: a file that set these would
            // make every unit alike.
            for (auto field : {ConfigDocument::Field::UniqueId, ConfigDocument::Field::Address})
                if (read.document->has(field))
                    named.fail(QStringLiteral("%1: \"%2\" is each unit's own and cannot come from a file")
                                   .arg(recipe.configurationFile, ConfigDocument::key(field)));
            recipe.configuration = read.document;
            break;
        }
        case Step::Verify:
            break;
        case Step::RfCheck: {
            RfCheck &rf = recipe.rfCheck;
            const QString command = named.text(QStringLiteral("command"), false);
            if (!command.isEmpty() && command != QLatin1String("remote_rssi") && command != QLatin1String("rssi"))
                named.fail(QStringLiteral("\"command\" must be \"remote_rssi\" or \"rssi\""));
            rf.remoteRssi = command != QLatin1String("rssi");
            // The reference and both levels have no fallback and must be given; the value_or()
            // figures only fill the fields until the failed() test below drops the recipe.
            rf.reference = int(named.integer(QStringLiteral("reference"), 0, 2047, std::nullopt).value_or(1));
            rf.minThereDbm = int(named.integer(QStringLiteral("min_there_dbm"), -255, 0, std::nullopt).value_or(0));
            rf.minBackDbm = int(named.integer(QStringLiteral("min_back_dbm"), -255, 0, std::nullopt).value_or(0));
            rf.samples = int(named.integer(QStringLiteral("samples"), 1, 1000, 5).value_or(5));
            rf.maxLost = int(named.integer(QStringLiteral("max_lost"), 0, 1000, 0).value_or(0));
            rf.timeoutMs = int(named.integer(QStringLiteral("timeout_ms"), 100, 60000, 2000).value_or(2000));
            // At least one sample has to be measured for the step to pass: 5 samples allow at most
            // 4 lost.
            if (!named.failed() && rf.maxLost >= rf.samples)
                named.fail(QStringLiteral("\"max_lost\" must be below \"samples\""));
            break;
        }
        case Step::ProductionNumber:
            break;
        }
        // Runs after the switch, when the step's own keys have been taken. "verify" takes none, so
        // a "file" given there is refused.
        named.refuseUnknownKeys();
        if (named.failed())
            return std::nullopt;
        recipe.steps << *kind;
    }
    // Steps that need another before them.
    auto refuse = [&](const QString &message) {
        *error = message;
        return std::nullopt;
    };
    // With "verify" listed first and "configure" second, 0 < 1 refuses the recipe.
    // StationUnit::verify() relies on this when it uses `configuration` without a test.
    if (recipe.has(Step::Verify)
        && (!recipe.configuration || recipe.steps.indexOf(Step::Verify) < recipe.steps.indexOf(Step::Configure)))
        return refuse(QStringLiteral("\"verify\" needs a \"configure\" step with a file before it"));
    // This and the next check tie counter and step together: the step has no number of its own,
    // and a counter without the step would spend numbers that are never written to a unit. Their
    // order is free, since StationUnit takes the numbers at whichever step comes first.
    if (recipe.has(Step::ProductionNumber) && !recipe.productionNumber)
        return refuse(
            QStringLiteral("\"production_number\" needs the \"configure\" step's \"production_number\" counter"));
    if (recipe.productionNumber && !recipe.has(Step::ProductionNumber))
        return refuse(QStringLiteral("the \"production_number\" counter needs a \"production_number\" step "
                                     "(the number is written with command 130)"));
    return recipe;
}
