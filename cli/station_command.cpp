/*
 * Defines two subcommands around the production log. The first, station, loads a recipe, sets up a
 * Station with a display on it and runs the event loop until the station reports that it has
 * stopped; the exit status comes from its summary. The second, station-report, opens no link: it
 * reads a log back and counts results, failing steps and first-pass yield in one pass over the
 * records. Both are registered as closures in `run`, called after parsing.
 */
#include "cli/cli_language.h"
#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/interrupt_watch.h"
#include "cli/link_options.h"
#include "cli/option_checks.h"
#include "cli/progress_display.h"
#include "cli/station_display.h"
#include "cli/text_table.h"
#include "session/production_log.h"
#include "session/station.h"

#include <CLI/CLI.hpp>

#include <QCoreApplication>
#include <QJsonArray>
#include <QMap>
#include <QSet>

#include <memory>

namespace {

// The initial values double as the command's defaults. An unset baud and the empty strings for
// csv, state and keys are handed on as they are, so that the code behind them picks its own
// default.
struct StationOptions {
    std::string recipe;
    std::string watch = "/dev/serial/by-id";
    std::optional<int> baud;
    int maxParallel = 4;
    std::string log = "production.log";
    std::string csv;
    std::string state;
    std::string keys;
    bool once = false;
    bool again = false;
};

int runStation(const StationOptions &options)
{
    QString error;
    auto recipe = StationRecipe::load(QString::fromStdString(options.recipe), &error);
    if (!recipe)
        throw UsageError{error, QStringLiteral("file_invalid")};
    // No link is opened with this: it only works out the rate and key file that apply when the
    // options leave them out.
    LinkOptions link;
    link.baud = options.baud;
    link.keys = options.keys;
    Station::Settings settings;
    settings.watchFolder = QString::fromStdString(options.watch);
    settings.baud = link.effectiveBaud();
    settings.maxParallel = options.maxParallel;
    settings.logPath = QString::fromStdString(options.log);
    settings.csvPath = QString::fromStdString(options.csv);
    settings.statePath = QString::fromStdString(options.state);
    settings.keyFile = link.keyFile();
    settings.once = options.once;
    settings.again = options.again;
    Station station(std::move(*recipe), settings);
    // Created before start(), so that units found while starting are shown too. The same goes for
    // the log failure handler below.
    StationDisplay display(station, ProgressDisplay::stdoutIsTerminal());
    QObject::connect(&station, &Station::logFailed, &station,
                     [](const QString &message) { printErr(QStringLiteral("vx204-cli: %1\n").arg(message)); });
    if (!station.start(&error)) {
        printErr(QStringLiteral("vx204-cli: %1\n").arg(error));
        return ExitFailed;
    }
    // The 0 merely ends exec(), whose return value is ignored; the exit status is worked out from
    // the summary.
    QObject::connect(&station, &Station::stopped, &station, [] { QCoreApplication::exit(0); });
    InterruptWatch &interrupts = InterruptWatch::instance();
    QObject::connect(&interrupts, &InterruptWatch::interrupt, &station, [&station] { station.stop(); });
    // Catches a Ctrl+C pressed before the connection above existed, whose signal would have gone
    // unheard.
    if (interrupts.interrupted())
        station.stop();
    QCoreApplication::exec();
    // Before the summary is printed, so that a redraw still held back does not get lost and the
    // summary lands below the final rows.
    display.close();
    const Station::Summary s = station.summary();
    QString summary = Cli::tr("Station stopped: %1 passed, %2 failed, %3 skipped")
                          .arg(s.passed)
                          .arg(s.failed)
                          .arg(s.skipped);
    if (s.stopped > 0)
        summary += Cli::tr(", %1 stopped between steps").arg(s.stopped);
    printOut(summary + QStringLiteral(".\n"));
    // Skipped units and units stopped between steps do not count as failures here: 5 passed, 0
    // failed and 2 skipped still gives ExitDone.
    return s.failed > 0 ? int(ExitFailed) : int(ExitDone);
}

// The 100.0 forces floating-point division: 2 of 3 gives \"66.7%\". With nothing to count the
// result is a dash, which also avoids dividing by zero.
QString percent(int part, int whole)
{
    return whole > 0 ? QString::number(100.0 * part / whole, 'f', 1) + QLatin1Char('%') : QStringLiteral("-");
}

// Counts per result and per failing step are per record, so a unit logged twice adds two there,
// while the yield counts each unit ID once.
int stationReport(const std::string &logFile)
{
    const QString path = QString::fromStdString(logFile);
    int unreadable = 0;
    QString error;
    const QList<QJsonObject> records = ProductionLog::readRecords(path, &unreadable, &error);
    if (!error.isEmpty())
        throw UsageError{error, QStringLiteral("file_not_found")};
    QMap<QString, int> perResult;
    QMap<QString, int> perFailingStep;
    // First pass: a unit's first record decides it.
    QSet<QString> seen;
    int firstPassUnits = 0;
    int firstPassPassed = 0;
    for (const QJsonObject &o : records) {
        const QString result = o.value(QStringLiteral("result")).toString();
        ++perResult[result];
        if (result != QLatin1String("pass")) {
            // Stays in place when no listed step has a result other than \"pass\", as with a unit
            // that failed before its first step.
            QString step = Cli::tr("(before any step)");
            for (const QJsonValue &s : o.value(QStringLiteral("steps")).toArray())
                if (s.toObject().value(QStringLiteral("result")).toString() != QLatin1String("pass")) {
                    // The first step that did not pass takes the blame; later entries are not
                    // looked at, so a record adds to one step's count alone.
                    step = s.toObject().value(QStringLiteral("step")).toString();
                    break;
                }
            ++perFailingStep[step];
        }
        const QString unit = o.value(QStringLiteral("unit_id")).toString();
        // Records without an ID cannot be matched to a unit and are left out of the yield. A unit
        // logged as failed and later as passed counts as one unit and no first-pass success,
        // because its second record is skipped here. This relies on the records coming in the
        // order they were logged.
        if (unit.isEmpty() || seen.contains(unit))
            continue;
        seen << unit;
        ++firstPassUnits;
        if (result == QLatin1String("pass"))
            ++firstPassPassed;
    }
    QString text = Cli::tr("%1: %2 records\n\n").arg(path).arg(records.size());
    TextTable results({{}, {TextTable::Align::Right}});
    results.addRow({Cli::tr("Result"), Cli::tr("Units")});
    // QMap iterates in key order, so the rows are sorted by result name and the output is stable
    // from run to run.
    for (auto it = perResult.constBegin(); it != perResult.constEnd(); ++it)
        results.addRow({it.key(), QString::number(it.value())});
    text += results.text() + QLatin1Char('\n');
    if (!perFailingStep.isEmpty()) {
        TextTable steps({{}, {TextTable::Align::Right}});
        steps.addRow({Cli::tr("Failing step"), Cli::tr("Units")});
        for (auto it = perFailingStep.constBegin(); it != perFailingStep.constEnd(); ++it)
            steps.addRow({it.key(), QString::number(it.value())});
        text += steps.text() + QLatin1Char('\n');
    }
    text += Cli::tr("First-pass yield: %1 (%2 of %3 units passed at their first run)\n")
                .arg(percent(firstPassPassed, firstPassUnits))
                .arg(firstPassPassed)
                .arg(firstPassUnits);
    if (unreadable > 0)
        text += Cli::tr("%1 line(s) could not be read and were left out\n").arg(unreadable);
    printOut(text);
    return ExitDone;
}

} // namespace

void addStationCommand(CLI::App &app, CommandRun &run)
{
    auto *command = app.add_subcommand(
        "station",
        Cli::tr("Production station: watch a folder of serial device links and take every unit that appears through "
        "the recipe (program, configure, verify, rf_check, production_number), several at once; one line per "
        "unit in the production log. Ctrl+C lets running units finish their current step, then stops.").toStdString());
    // Shared with the closures because the parser writes to it after this function has returned.
    auto options = std::make_shared<StationOptions>();
    command->add_option("RECIPE", options->recipe, Cli::tr("Recipe file (JSON, format 1)").toStdString())
        ->required()
        ->check(boundedFileCheck(FileKind::Configuration));
    command->add_option("--watch", options->watch, Cli::tr("Folder of device links to watch").toStdString())->capture_default_str();
    command->add_option("--baud", options->baud, Cli::tr("Serial rate (default: the window's setting, else 9600)").toStdString())
        ->check(CLI::Range(1, 4000000));
    // The range check runs at parse time, so runStation() gets a value from 1 to 64, and
    // capture_default_str() puts the initial 4 into the help text.
    command->add_option("--max-parallel", options->maxParallel, Cli::tr("Units taken through the recipe at once").toStdString())
        ->check(CLI::Range(1, 64))
        ->capture_default_str();
    command->add_option("--log", options->log, Cli::tr("Production log (JSON lines, appended)").toStdString())->capture_default_str();
    command->add_option("--csv", options->csv, Cli::tr("A CSV twin of the production log").toStdString());
    command->add_option("--state", options->state,
                        Cli::tr("Counters' state file (default: the log's name with .state added)").toStdString());
    command->add_option("--keys", options->keys, Cli::tr("Key file (default: the window's key file)").toStdString())->check(keyFileCheck());
    command->add_flag("--once", options->once, Cli::tr("Stop after the first unit ended (units skipped as passed do not count)").toStdString());
    command->add_flag("--again", options->again, Cli::tr("Take units whose ID already passed (per the log) again").toStdString());
    command->callback([&run, options] { run = [options] { return runStation(*options); }; });

    auto *report = app.add_subcommand(
        "station-report", Cli::tr("Counts of a production log: units per result and per failing step, first-pass yield.").toStdString());
    // A separate shared string, so that the two subcommands have no state in common.
    auto logFile = std::make_shared<std::string>();
    report->add_option("LOG", *logFile, Cli::tr("Production log").toStdString())->required();
    report->callback([&run, logFile] { run = [logFile] { return stationReport(*logFile); }; });
}
