/*
 * Implements the mesh and trace subcommands. addMeshCommand() only declares options and callbacks;
 * while the line is parsed a callback stores a closure in run, and main calls it afterwards. The
 * closure checks the options, runs a job to its end and prints the result as JSON, text or, for
 * mesh, a graph. Bad options leave as a UsageError, which main reports.
 */
#include "cli/cli_failure.h"
#include "cli/cli_language.h"
#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/job_run.h"
#include "cli/mesh_job.h"
#include "cli/option_checks.h"
#include "cli/progress_display.h"
#include "cli/text_table.h"
#include "session/mesh_survey.h"

#include <CLI/CLI.hpp>

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace {

// The value of --json lands in link.json, so only --dot needs a flag here; ids stays as typed
// until mesh() parses it.
struct MeshOptions {
    LinkOptions link;
    std::string ids;
    bool dot = false;
};

// Turns each fault of the parsed list into a UsageError quoting the offending item, so mesh() gets
// a list only when the parser found no fault.
QList<int> ParseIds(const QString &text)
{
    const RadioIdList list = ParseRadioIds(text);
    using Fault = RadioIdList::Fault;
    switch (list.fault) {
    case Fault::None: return list.ids;
    case Fault::Empty: throw UsageError{Cli::tr("--ids: no radio given")};
    case Fault::NotAnAddress:
        throw UsageError{Cli::tr("--ids: \"%1\" is neither an address nor a range A-B").arg(list.item)};
    case Fault::OutOfRange:
        throw UsageError{
            Cli::tr("--ids: \"%1\" is out of range 0..%2").arg(list.item).arg(RadioIdList::kHighestId)};
    case Fault::Backwards: throw UsageError{Cli::tr("--ids: \"%1\" runs backwards").arg(list.item)};
    case Fault::Twice: throw UsageError{Cli::tr("--ids: radio %1 is listed twice").arg(list.item)};
    }
    // Each case above returns or throws; this covers the path that the language still allows after
    // the switch.
    return list.ids;
}

// An unknown level shows as "?" in the table, while MeshJson() leaves the key out.
QString Level(const std::optional<int> &dbm)
{
    return dbm ? QStringLiteral("%1 dBm").arg(*dbm) : QStringLiteral("?");
}

QString IdList(const QList<int> &ids)
{
    QStringList words;
    for (int id : ids)
        words << QString::number(id);
    return words.join(QStringLiteral(", "));
}

QString MeshText(const MeshJob &job, const QList<HeardLink> &links)
{
    QString text;
    if (!links.isEmpty()) {
        using A = TextTable::Align;
        TextTable table({{A::Right}, {A::Right}, {A::Right}, {A::Left}});
        table.addRow({Cli::tr("from"), Cli::tr("to"), Cli::tr("heard at"), Cli::tr("link")});
        for (const HeardLink &l : links)
            table.addRow({QString::number(l.from), QString::number(l.to), Level(l.levelDbm), DirectionName(l.direction)});
        text += table.text();
    } else {
        text += Cli::tr("no links heard\n");
    }
    // Counted against the radios asked, not those listed, so an interrupted run is not blamed for
    // the rest. With three asked and radio 5 silent it reads "2 of 3 radios answered; did not
    // answer: 5".
    text += Cli::tr("%1 of %2 radios answered").arg(job.answers().size()).arg(job.asked());
    if (!job.silent().isEmpty())
        text += Cli::tr("; did not answer: %1").arg(IdList(job.silent()));
    return text + QLatin1Char('\n');
}

QString MeshDotOf(const MeshJob &job)
{
    // MeshDot() takes a whole survey result, so the job's two lists are put into one; the links
    // worked out in mesh() are not used for the graph.
    MeshSurveyResult result;
    result.answers = job.answers();
    result.silent = job.silent();
    return MeshDot(result);
}

QJsonObject MeshJson(const MeshJob &job, const QList<HeardLink> &links, int exitStatus)
{
    QJsonArray linkArray;
    for (const HeardLink &l : links) {
        QJsonObject o{{QStringLiteral("from"), l.from},
                      {QStringLiteral("to"), l.to},
                      {QStringLiteral("direction"), DirectionName(l.direction)}};
        // The key is left out when no level is known, so a reader of the report must test for it
        // and cannot mistake a filler number for a measurement.
        if (l.levelDbm)
            o.insert(QStringLiteral("level_dbm"), *l.levelDbm);
        linkArray.append(o);
    }
    const auto array = [](const QList<int> &ids) {
        QJsonArray a;
        for (int id : ids)
            a.append(id);
        return a;
    };
    // The radios asked are the first asked() entries of the list, because the job goes through it
    // in order: with ids 4, 7, 9 and two asked, this gives 4 and 7.
    return {{QStringLiteral("asked"), array(job.ids().mid(0, job.asked()))},
            {QStringLiteral("answered"), array(job.answers().keys())},
            {QStringLiteral("not_answering"), array(job.silent())},
            {QStringLiteral("links"), linkArray},
            {QStringLiteral("exit_status"), exitStatus}};
}

int mesh(MeshOptions &options, bool json)
{
    // The ids and the link options are both checked before the job is built, so a usage error ends
    // the command before runJobs() is reached.
    const QList<int> ids = ParseIds(QString::fromStdString(options.ids));
    options.link.validate();
    MeshJob job(options.link, ids);
    // Progress beside the result: on stderr, and only for a person.
    const bool progress = ProgressDisplay::stderrIsTerminal();
    // Each message returns to the start of the line and erases it, so it replaces the one before.
    // The index counts from zero, hence the + 1: the fourth of 21 radios shows as "4 of 21".
    // Capturing ids by reference works because it outlives runJobs().
    if (progress)
        QObject::connect(&job, &MeshJob::asking, &job, [&ids](int index, int id) {
            printErr(QStringLiteral("\r\x1b[K") + Cli::tr("asking radio %1 (%2 of %3)").arg(id).arg(index + 1).arg(ids.size()));
        });
    const bool interrupted = runJobs({&job});
    if (progress)
        printErr(QStringLiteral("\r\x1b[K"));
    // This result prints no mesh. A run that failed because radios stayed silent goes on, so the
    // answers that did come are still shown.
    if (job.result() == MeshJob::Result::LinkError)
        return job.reportFailure();

    const QList<HeardLink> links = HeardLinks(job.answers());
    const int status = job.exitStatus();
    if (json) {
        QJsonObject report = MeshJson(job, links, status);
        report.insert(QStringLiteral("interrupted"), interrupted);
        // The error goes inside the report, keeping the output one JSON document; an empty message
        // is replaced by the result's name.
        if (status != ExitDone) {
            report.insert(QStringLiteral("error"), job.errorCode());
            report.insert(QStringLiteral("message"), job.message().isEmpty() ? jobResultName(job.result())
                                                                              : job.message());
        }
        printJsonDocument(report);
        return status;
    }
    // The result is printed first and the failure reported after it; the exit status is the one
    // taken above.
    printOut(options.dot ? MeshDotOf(job) : MeshText(job, links));
    if (status != ExitDone)
        job.reportFailure();
    return status;
}

int trace(LinkOptions &options)
{
    options.validate();
    TraceJob job(options);
    runJobs({&job});
    if (job.result() != TraceJob::Result::Succeeded)
        return job.reportFailure();
    const QList<uint16_t> &hops = job.route().hops;
    if (options.json) {
        QJsonArray array;
        for (uint16_t hop : hops)
            array.append(hop);
        printJsonDocument({{QStringLiteral("target"), options.id}, {QStringLiteral("hops"), array}});
        return ExitDone;
    }
    // An empty route is still a success: text output says so in words, JSON gives an empty hops
    // array.
    if (hops.isEmpty()) {
        printOut(Cli::tr("radio %1 reported no hops\n").arg(options.id));
        return ExitDone;
    }
    QStringList words;
    for (uint16_t hop : hops)
        words << QString::number(hop);
    printOut(Cli::tr("route to radio %1: %2\n").arg(options.id).arg(words.join(QStringLiteral(" → "))));
    return ExitDone;
}

} // namespace

void addMeshCommand(CLI::App &app, CommandRun &run)
{
    auto *command = app.add_subcommand(
        "mesh", Cli::tr("Ask each listed radio for its ten neighbours (161), one at a time, and print who hears whom: "
                "from, to, the level heard, and whether the way back was heard too (two-way, one-way, or "
                "unknown when the other radio was not asked or did not answer); exits with 1 when any radio "
                "did not answer").toStdString());
    // Shared with the closure stored in run, because parsing fills the options and run reads them
    // after this function has returned.
    auto options = std::make_shared<MeshOptions>();
    options->link.addTo(*command);
    // The radios come from --ids; --id would only be ignored.
    command->remove_option(command->get_option("--id"));
    command->add_option("--ids", options->ids, Cli::tr("Radios to ask, e.g. 0-20,31").toStdString())->required();
    // The bounds 0 and 1 make the choice optional: with neither flag, mesh() prints the table.
    OptionChoice *format = OptionChoice::addTo(*command, Cli::tr("Format").toStdString(), Cli::tr("give at most one of --json and --dot"), 0, 1);
    // --json is the link options'; moved into the group that excludes --dot.
    format->add_option(command->get_option("--json"));
    format->add_flag("--dot", options->dot, Cli::tr("A Graphviz graph (dot -Tsvg draws it): one-way links dashed, "
                                            "unknown ones dotted, radios that did not answer grey").toStdString());
    command->callback([&run, options] { run = [options] { return mesh(*options, options->link.json); }; });

    auto *traceCommand = app.add_subcommand("trace", Cli::tr("Print the route to --id as the radio reports it (210): "
                                                     "the hops' addresses in order").toStdString());
    auto traceOptions = std::make_shared<LinkOptions>();
    traceOptions->addTo(*traceCommand);
    traceCommand->callback([&run, traceOptions] { run = [traceOptions] { return trace(*traceOptions); }; });
}
