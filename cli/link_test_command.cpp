/*
 * Measures the link to one radio with a series of requests and reports each sample as it comes,
 * then a summary, with a CSV file on request. linkTest() builds the request, opens the CSV and
 * creates the job and its report; the report listens to the job's sampleTaken signal while
 * runJobs() turns the event loop. The running figures live in the job's history, which the report
 * reads. A failed CSV write goes the other way: the report interrupts the job, and linkTest()
 * later asks for the error to choose the exit status.
 */
#include "cli/cli_failure.h"
#include "cli/cli_language.h"
#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/job_run.h"
#include "cli/link_test_job.h"
#include "cli/progress_display.h"
#include "cli/text_table.h"
#include "core/session_log.h"
#include "core/whole_write.h"
#include "session/link_sample_csv.h"

#include <CLI/CLI.hpp>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>

#include <map>
#include <memory>

namespace {

// The keys are the words that the check on --test accepts, which is why linkTest() can call at()
// without handling a miss. A new test has to be added in both places.
const std::map<std::string, LinkTest> kTests{
    {"rssi", LinkTest::Rssi},
    {"retry-rssi", LinkTest::RetryRssi},
    {"remote-rssi", LinkTest::RemoteRssi},
    {"noise", LinkTest::Noise},
};

struct LinkTestOptions {
    LinkOptions link;
    std::string test;
    qint64 count = 10;
    int intervalMs = 1000;
    std::string csv;
};

// An absent value gives an empty string and not 0, which would read as a measured level.
QString Field(const std::optional<int> &value)
{
    return value ? QString::number(*value) : QString();
}

// The one figure a live line follows and draws: the level of the way there
// for the signal tests, the median for noise.
std::optional<int> MainLevel(const LinkMeasurement &m)
{
    // A sample with neither level gives an empty optional, which Sparkline() draws as a dot.
    return m.signalThereDbm ? m.signalThereDbm : m.noiseMedianDbm;
}
const RunningLevel &MainStatistics(const LinkTestJob &job)
{
    const LinkStatistics &s = job.history().statistics();
    // The signal is chosen when it has samples, and also when neither level has: the caller gets a
    // valid reference in each case, but must test count() before it reads the minimum, mean or
    // maximum.
    return s.signalThere.count() || !s.noiseMedian.count() ? s.signalThere : s.noiseMedian;
}

QString Decimal(double value)
{
    return QString::number(value, 'f', 1);
}

// "there -62 dBm, back -68 dBm, retries 1/0, hops 2/2, round trip 300 ms".
QString MeasurementText(const LinkMeasurement &m)
{
    QStringList parts;
    // One known side is enough to show the pair, with "?" for the other: retries of 1 there and
    // nothing back read "1/?". With both absent the part is left out.
    const auto pair = [&parts](const QString &name, const std::optional<int> &a, const std::optional<int> &b) {
        if (!a && !b)
            return;
        parts << QStringLiteral("%1 %2/%3")
                     .arg(name, a ? QString::number(*a) : QStringLiteral("?"), b ? QString::number(*b) : QStringLiteral("?"));
    };
    if (m.signalThereDbm)
        parts << Cli::tr("there %1 dBm").arg(*m.signalThereDbm);
    if (m.signalBackDbm)
        parts << Cli::tr("back %1 dBm").arg(*m.signalBackDbm);
    // One of the three noise figures is enough to show the part; a missing one leaves its place
    // empty.
    if (m.noiseMinimumDbm || m.noiseMedianDbm || m.noiseMaximumDbm)
        parts << Cli::tr("noise min %1, median %2, max %3 dBm")
                     .arg(Field(m.noiseMinimumDbm), Field(m.noiseMedianDbm), Field(m.noiseMaximumDbm));
    pair(Cli::tr("retries there/back"), m.retriesThere, m.retriesBack);
    pair(Cli::tr("hops there/back"), m.hopsThere, m.hopsBack);
    if (m.roundTripMs)
        parts << Cli::tr("round trip %1 ms").arg(*m.roundTripMs);
    pair(Cli::tr("deviation there/back"), m.deviationThere, m.deviationBack);
    // A reply without fields still gets words of its own, so it is not taken for a lost sample.
    return parts.isEmpty() ? Cli::tr("answered, no fields") : parts.join(QStringLiteral(", "));
}

// Eight heights of Unicode block, lowest to highest; a lost sample is a dot.
QString Sparkline(const std::deque<LinkSample> &recent, int width)
{
    // Each of these blocks is a single UTF-16 unit, so indexing the string by height picks a whole
    // character.
    static const QString blocks = QStringLiteral("▁▂▃▄▅▆▇█");
    // The sizes are compared before the subtraction because they are unsigned: 10 samples at width
    // 24 would wrap to a huge index. As written, 10 samples start at 0 and 30 start at 6.
    const size_t from = recent.size() > size_t(width) ? recent.size() - size_t(width) : 0;
    // The range is taken from the samples being drawn, not from the whole run, so heights are
    // relative and the scale shifts as old samples leave the window.
    std::optional<int> low, high;
    for (size_t i = from; i < recent.size(); ++i)
        if (const auto v = MainLevel(recent[i].measurement)) {
            low = low ? std::min(*low, *v) : *v;
            high = high ? std::max(*high, *v) : *v;
        }
    QString line;
    for (size_t i = from; i < recent.size(); ++i) {
        const auto v = MainLevel(recent[i].measurement);
        // Past this test `v` exists, so the first loop has set `low` and `high`. Equal bounds get
        // a middle block, which avoids a division by zero. Otherwise the span maps to 0..7: with
        // -70 to -56, a level of -63 gives 7 * 7 / 14 = 3, and the division rounds down, so the
        // top block is left to the maximum.
        if (!recent[i].answered || !v)
            line += QStringLiteral("·");
        else if (*high == *low)
            line += blocks[3];
        else
            line += blocks[int((*v - *low) * 7 / (*high - *low))];
    }
    return line;
}

// Needs a level with at least one sample, since the figures are dereferenced unchecked; finish()
// tests count() before the call.
QJsonObject LevelJson(const RunningLevel &level)
{
    return {{QStringLiteral("count"), level.count()},
            {QStringLiteral("min"), *level.minimum()},
            {QStringLiteral("avg"), *level.mean()},
            {QStringLiteral("max"), *level.maximum()},
            {QStringLiteral("stddev"), *level.standardDeviation()}};
}

// How a run shows itself: a live line on a terminal, a line per sample
// otherwise, JSON lines with --json; and the CSV file, a row per sample,
// written as each is taken so an interrupted run keeps its rows.
class LinkTestReport : public QObject {
public:
    // Create the report before the job starts, or the first samples go unseen. It keeps a
    // reference to the job and a plain pointer to the CSV file, so both must outlive it;
    // linkTest() declares them earlier, and they are destroyed later.
    LinkTestReport(LinkTestJob &job, ProgressDisplay::Mode mode, QFile *csv, int timeoutMs)
        : job_(job), mode_(mode), csv_(csv), timeoutMs_(timeoutMs)
    {
        connect(&job, &LinkTestJob::sampleTaken, this, &LinkTestReport::sampleTaken);
    }

    // Static, because linkTest() writes the header before a report exists.
    static QString csvHeader() { return LinkCsv::row(LinkCsv::columns()); }

    // Empty until a write fails. A non-empty text also stops further rows.
    const QString &csvError() const { return csvError_; }

    // Leaves the live line and prints the summary.
    // `failure`: why the run did not succeed (no code when it did); the JSON
    // summary carries it, as every --json failure does.
    void finish(bool interrupted, int exitStatus, const CliFailure &failure)
    {
        // Without a sample nothing was drawn, and there is no line to leave. The live line ends
        // without a newline, so one is printed here to keep the summary from continuing it.
        if (mode_ == ProgressDisplay::Mode::Terminal && drawn_) {
            drawLiveLine();
            printOut(QStringLiteral("\n"));
        }
        const LinkStatistics &s = job_.history().statistics();
        const LinkRequest &r = job_.request();
        // The names serve both as JSON keys and for finding the titles of the text table, so a new
        // level needs an entry in `titles` too. The pointers lead into the job's history, which
        // outlives this call.
        const std::pair<const char *, const RunningLevel *> levels[] = {
            {"signal_there_dbm", &s.signalThere}, {"signal_back_dbm", &s.signalBack},
            {"noise_min_dbm", &s.noiseMinimum},   {"noise_median_dbm", &s.noiseMedian},
            {"noise_max_dbm", &s.noiseMaximum},   {"round_trip_ms", &s.roundTrip},
        };
        const bool retries = r.test == LinkTest::RetryRssi;
        if (mode_ == ProgressDisplay::Mode::Json) {
            QJsonObject levelsJson;
            // A level without samples is left out of the object instead of appearing with made-up
            // zeros.
            for (const auto &[name, level] : levels)
                if (level->count())
                    levelsJson.insert(QLatin1String(name), LevelJson(*level));
            QJsonObject summary{{QStringLiteral("event"), QStringLiteral("summary")},
                                {QStringLiteral("target"), r.target},
                                {QStringLiteral("test"), LinkCsv::testName(r.test)},
                                {QStringLiteral("sent"), s.sent},
                                {QStringLiteral("answered"), s.answered},
                                {QStringLiteral("lost"), s.lost()},
                                {QStringLiteral("loss_percent"), s.lossPercent()},
                                {QStringLiteral("levels"), levelsJson},
                                {QStringLiteral("interrupted"), interrupted},
                                {QStringLiteral("exit_status"), exitStatus}};
            // The totals are given for the retry test alone; a 0 under another test would read as
            // a measured result.
            if (retries) {
                summary.insert(QStringLiteral("retries_there"), s.retriesThere);
                summary.insert(QStringLiteral("retries_back"), s.retriesBack);
            }
            if (r.relay)
                summary.insert(QStringLiteral("via"), *r.relay);
            // An empty code means success, so a good run has neither key.
            if (!failure.code.isEmpty()) {
                summary.insert(QStringLiteral("error"), failure.code);
                summary.insert(QStringLiteral("message"), failure.message);
            }
            printJsonLine(summary);
            return;
        }
        // The percent sign after %6 has no digit behind it, so arg() leaves it as text.
        QString text = Cli::tr("radio %1, %2: %3 sent, %4 answered, %5 lost (%6 %)\n")
                           .arg(r.target)
                           .arg(LinkCsv::testName(r.test))
                           .arg(s.sent)
                           .arg(s.answered)
                           .arg(s.lost())
                           .arg(Decimal(s.lossPercent()));
        const QMap<QString, QString> titles{
            {"signal_there_dbm", Cli::tr("signal there (dBm)")}, {"signal_back_dbm", Cli::tr("signal back (dBm)")},
            {"noise_min_dbm", Cli::tr("noise min (dBm)")},       {"noise_median_dbm", Cli::tr("noise median (dBm)")},
            {"noise_max_dbm", Cli::tr("noise max (dBm)")},       {"round_trip_ms", Cli::tr("round trip (ms)")},
        };
        using A = TextTable::Align;
        TextTable table({{A::Left}, {A::Right}, {A::Right}, {A::Right}, {A::Right}});
        table.addRow({QString(), Cli::tr("min"), Cli::tr("avg"), Cli::tr("max"),
                      Cli::tr("stddev")});
        // The table already holds its heading row, so this flag tells whether there is something
        // below it. When no level was measured, the table is dropped and the counts stand alone.
        bool any = false;
        for (const auto &[name, level] : levels) {
            if (!level->count())
                continue;
            any = true;
            table.addRow({titles.value(QLatin1String(name)), QString::number(*level->minimum()),
                          Decimal(*level->mean()), QString::number(*level->maximum()),
                          Decimal(*level->standardDeviation())});
        }
        if (any)
            text += table.text();
        if (retries)
            text += Cli::tr("retries: %1 there, %2 back\n").arg(s.retriesThere).arg(s.retriesBack);
        printOut(text);
    }

private:
    void sampleTaken(const LinkSample &sample)
    {
        // Comes before the display, so the row is on its way to the file whatever the mode does
        // next. A failed write interrupts the job, but this sample is still shown.
        writeCsv(sample);
        switch (mode_) {
        case ProgressDisplay::Mode::Json:
            printJsonLine(sampleJson(sample));
            break;
        case ProgressDisplay::Mode::Lines:
            printOut(Cli::tr("%1 sample %2: %3\n")
                         .arg(SessionLog::isoTime(sample.localTime()), ofCount(sample.sequence),
                              sample.answered ? MeasurementText(sample.measurement)
                                              : Cli::tr("no reply within %1 ms").arg(timeoutMs_)));
            break;
        case ProgressDisplay::Mode::Terminal:
            // At most ten redraws a second: a fast run is not held up by
            // the terminal, and the last state is drawn at the end.
            last_ = sample;
            // The timer is invalid before the first draw, so the first sample appears at once. A
            // sample that is skipped still sits in `last_`, where the final redraw finds it.
            if (!sinceDraw_.isValid() || sinceDraw_.elapsed() >= 100)
                drawLiveLine();
            break;
        }
    }

    QString ofCount(qint64 sequence) const
    {
        // A count of 0 means no set end, so there is no total to show: "7" instead of "7/10".
        const qint64 count = job_.request().count;
        return count ? QStringLiteral("%1/%2").arg(sequence).arg(count) : QString::number(sequence);
    }

    void drawLiveLine()
    {
        // Restarted with each draw, so the 100 ms run from the last redraw and not from the last
        // sample.
        sinceDraw_.start();
        drawn_ = true;
        const LinkStatistics &s = job_.history().statistics();
        const RunningLevel &main = MainStatistics(job_);
        QStringList parts{Cli::tr("sample %1").arg(ofCount(last_.sequence))};
        if (!last_.answered) {
            parts << Cli::tr("no reply");
        } else {
            const LinkMeasurement &m = last_.measurement;
            // One signal direction is enough for this form; the noise figure is used when both are
            // absent.
            if (m.signalThereDbm || m.signalBackDbm)
                parts << Cli::tr("there/back %1/%2 dBm")
                             .arg(m.signalThereDbm ? QString::number(*m.signalThereDbm) : QStringLiteral("?"),
                                  m.signalBackDbm ? QString::number(*m.signalBackDbm) : QStringLiteral("?"));
            else if (m.noiseMedianDbm)
                parts << Cli::tr("noise %1 dBm").arg(*m.noiseMedianDbm);
        }
        if (main.count())
            parts << Cli::tr("min/avg/max %1/%2/%3")
                         .arg(QString::number(*main.minimum()), Decimal(*main.mean()), QString::number(*main.maximum()));
        parts << Cli::tr("loss %1 %").arg(Decimal(s.lossPercent()));
        // Adds both directions over the whole run, unlike the levels before it, which belong to
        // the last sample.
        if (job_.request().test == LinkTest::RetryRssi)
            parts << Cli::tr("retries %1").arg(s.retriesThere + s.retriesBack);
        parts << Sparkline(job_.history().recent(), 24);
        // The carriage return goes back to the first column and the escape sequence erases to the
        // end of the line, so a shorter text leaves no remains. The text is fitted to the
        // terminal's width because a wrapped line could not be overwritten by one carriage return.
        printOut(QStringLiteral("\r\x1b[K")
                 + ProgressDisplay::fitted(parts.join(QStringLiteral("  ")), ProgressDisplay::terminalColumns()));
    }

    QJsonObject sampleJson(const LinkSample &sample) const
    {
        const LinkRequest &r = job_.request();
        QJsonObject o{{QStringLiteral("event"), QStringLiteral("sample")},
                      {QStringLiteral("sequence"), sample.sequence},
                      {QStringLiteral("time"), SessionLog::isoTime(sample.localTime())},
                      {QStringLiteral("target"), r.target},
                      {QStringLiteral("test"), LinkCsv::testName(r.test)},
                      {QStringLiteral("answered"), sample.answered},
                      {QStringLiteral("waited_ms"), sample.waitedMs}};
        const LinkMeasurement &m = sample.measurement;
        // Each entry points to an optional, hence the double dereference below: first the pointer,
        // then the value. An absent field gets no key, so a reader must not expect the full set in
        // each sample.
        const std::pair<const char *, const std::optional<int> *> fields[] = {
            {"signal_there_dbm", &m.signalThereDbm}, {"signal_back_dbm", &m.signalBackDbm},
            {"noise_min_dbm", &m.noiseMinimumDbm},   {"noise_median_dbm", &m.noiseMedianDbm},
            {"noise_max_dbm", &m.noiseMaximumDbm},   {"retries_there", &m.retriesThere},
            {"retries_back", &m.retriesBack},        {"hops_there", &m.hopsThere},
            {"hops_back", &m.hopsBack},              {"round_trip_ms", &m.roundTripMs},
            {"deviation_there", &m.deviationThere},  {"deviation_back", &m.deviationBack},
        };
        for (const auto &[name, value] : fields)
            if (*value)
                o.insert(QLatin1String(name), **value);
        return o;
    }

    void writeCsv(const LinkSample &sample)
    {
        // Nothing to do without --csv. After a failure no more rows are tried, so the file cannot
        // go on after a gap and the first error text is kept.
        if (!csv_ || !csvError_.isEmpty())
            return;
        const QString row = LinkCsv::row(LinkCsv::fields(sample, job_.request().target, job_.request().test));
        if (!WriteWhole(*csv_, row.toUtf8())) {
            // A CSV that silently ends early would read as a shorter run.
            csvError_ = QStringLiteral("%1: %2").arg(csv_->fileName(), csv_->errorString());
            // Ends the run although no Ctrl+C came, so runJobs() does not report an interrupt for
            // it; linkTest() recognises this case by csvError().
            job_.interrupt();
        }
    }

    LinkTestJob &job_;
    ProgressDisplay::Mode mode_;
    QFile *csv_;
    QString csvError_;
    LinkSample last_;
    // Left unstarted, which is how the first sample is told from later ones.
    QElapsedTimer sinceDraw_;
    bool drawn_ = false;
    int timeoutMs_;
};

int linkTest(LinkTestOptions &options)
{
    // Fills the TCP host and port for the job. It also comes before the CSV is opened, so a bad
    // link option does not empty an existing file.
    options.link.validate();
    LinkRequest request;
    request.test = kTests.at(options.test);
    request.target = options.link.id;
    request.relay = options.link.via;
    request.count = options.count;
    request.intervalMs = options.intervalMs;

    std::unique_ptr<QFile> csv;
    if (!options.csv.empty()) {
        csv = std::make_unique<QFile>(QString::fromStdString(options.csv));
        // Unbuffered, so a row reaches the system with its own write and an error shows up at that
        // row. Writing the header now reports an unwritable file before a request is sent.
        if (!csv->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
            || !WriteWhole(*csv, LinkTestReport::csvHeader().toUtf8()))
            throw UsageError{Cli::tr("cannot write %1: %2").arg(csv->fileName(), csv->errorString()),
                             QStringLiteral("output_unwritable")};
    }

    LinkTestJob job(options.link, request);
    LinkTestReport report(job, ProgressDisplay::modeFor(options.link.json), csv.get(), options.link.timeoutMs);
    const bool interrupted = runJobs({&job});
    // The link did not open, so there are no samples to sum up: the failure is reported by the job
    // and no summary is printed.
    if (job.result() == LinkTestJob::Result::LinkError)
        return job.reportFailure();

    const bool csvFailed = !report.csvError().isEmpty();
    CliFailure failure;
    // Tested before the job's result, because the failed write interrupted the job and its result
    // would then hide the real cause.
    if (csvFailed)
        failure = {QStringLiteral("output_unwritable"), report.csvError(), ExitFailed, {}};
    else if (job.result() != LinkTestJob::Result::Succeeded)
        failure = {job.errorCode(), job.message().isEmpty() ? jobResultName(job.result()) : job.message(),
                   job.exitStatus(), {}};
    // An empty code stands for success, here and in finish().
    const int status = failure.code.isEmpty() ? int(ExitDone) : failure.exitStatus;
    // After a failed CSV write the interrupt flag is held back, so the summary gives one cause.
    report.finish(interrupted && !csvFailed, status, failure);
    // With --json the summary has already carried the error, and a second report would repeat it.
    if (!failure.code.isEmpty() && !options.link.json)
        printFailure(failure, false);
    return status;
}

} // namespace

void addLinkTestCommand(CLI::App &app, CommandRun &run)
{
    auto *command = app.add_subcommand(
        "link-test",
        Cli::tr("Measure the link to a radio over time: send the test's request --count times, one at a time, each "
        "waited for up to --timeout, and show every sample (signal there and back, noise, retries), the "
        "running minimum/average/maximum and the losses; exits with 1 when any sample went unanswered or on "
        "Ctrl+C, after the summary").toStdString());
    auto options = std::make_shared<LinkTestOptions>();
    options->link.addTo(*command);
    command
        ->add_option("--test", options->test,
                     Cli::tr("rssi (213), retry-rssi (215), remote-rssi (225) or noise (216)").toStdString())
        ->required()
        ->check(CLI::IsMember({"rssi", "retry-rssi", "remote-rssi", "noise"}));
    // CLI::Range takes its number type from its arguments, so the bounds are made qint64 to match
    // `count`.
    command->add_option("--count", options->count, Cli::tr("Samples to take; 0 runs until Ctrl+C").toStdString())
        ->check(CLI::Range(qint64(0), qint64(1000000000)))
        ->capture_default_str();
    command->add_option("--interval", options->intervalMs, Cli::tr("From one request to the next, in ms").toStdString())
        ->check(CLI::Range(0, 3600000))
        ->capture_default_str();
    command->add_option("--csv", options->csv,
                        Cli::tr("Write every sample to FILE as CSV (RFC 4180), a lost one with answered false").toStdString());
    // The closure shares ownership of the options, which CLI11 has filled by the time it is
    // called. `run` is held by reference and has to exist while the command line is parsed.
    command->callback([&run, options] { run = [options] { return linkTest(*options); }; });
}
