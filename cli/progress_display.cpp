/*
 * Shows how programming jobs advance, as rows redrawn in place, as plain lines or as JSON events.
 * Each job's progressed signal reaches jobChanged(), which decides by mode whether there is
 * something new to print. On a terminal it leads to redraw(), at once or through a timer, and
 * every row is then built afresh from its job. close() draws the last state and silences the
 * display, so it belongs before any closing report. The static helpers format durations, rates and
 * events for callers outside the display too.
 */
#include "cli/progress_display.h"

#include "cli/cli_language.h"
#include "cli/cli_output.h"

#include <algorithm>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace {
constexpr int kRedrawIntervalMs = 100;
// Bar width with several jobs, and also what a single job's bar shrinks to when space is short.
constexpr int kBatchBarWidth = 10;
constexpr int kDeviceColumnMax = 24;
} // namespace

QJsonObject ratesJson(const ProgramRates &rates)
{
    QJsonObject o{{"file_bytes", rates.fileBytes},
                  {"link_bytes", rates.linkBytes},
                  {"seconds", rates.seconds},
                  {"file_bits_per_second", qRound64(rates.fileBitsPerSecond())},
                  {"link_bits_per_second", qRound64(rates.linkBitsPerSecond())}};
    if (rates.ackMode != AckMode::Unnamed)
        o[QStringLiteral("ack")] = ackModeName(rates.ackMode);
    return o;
}

QString ackModeName(AckMode mode)
{
    switch (mode) {
    case AckMode::Fast:
        return QStringLiteral("rápido");
    case AckMode::Silence:
        return QStringLiteral("silêncio de 40 ms");
    case AckMode::Unnamed:
        break;
    }
    return {};
}

bool ProgressDisplay::stdoutIsTerminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stdout));
#else
    return ::isatty(fileno(stdout));
#endif
}

bool ProgressDisplay::stderrIsTerminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stderr));
#else
    return ::isatty(fileno(stderr));
#endif
}

ProgressDisplay::Mode ProgressDisplay::modeFor(bool json)
{
    if (json)
        return Mode::Json;
    return stdoutIsTerminal() ? Mode::Terminal : Mode::Lines;
}

// The jobs are held as bare pointers and read at every draw, so they must outlive their use here.
// `shown_` starts at -1 for JSON so that 0 % is reported as well, and at 0 for plain lines, whose
// first line comes at 10 %.
ProgressDisplay::ProgressDisplay(Mode mode, const QList<ProgramJob *> &jobs, QObject *parent)
    : QObject(parent), mode_(mode), jobs_(jobs), shown_(jobs.size(), mode == Mode::Json ? -1 : 0)
{
    for (ProgramJob *job : jobs_)
        deviceWidth_ = std::max(deviceWidth_, int(std::min<qsizetype>(job->device().size(), kDeviceColumnMax)));
    for (int i = 0; i < jobs_.size(); ++i)
        connect(jobs_[i], &ProgramJob::progressed, this, [this, i] { jobChanged(i); });
    pendingDraw_.setSingleShot(true);
    connect(&pendingDraw_, &QTimer::timeout, this, &ProgressDisplay::redraw);
}

// Whole seconds, rounded down, with hours only when needed: 65000 ms gives 1:05 and 3725000 ms
// gives 1:02:05. Negative times show as 0:00.
QString ProgressDisplay::duration(qint64 ms)
{
    const qint64 s = std::max<qint64>(ms, 0) / 1000;
    if (s >= 3600)
        return QString::asprintf("%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return QString::asprintf("%lld:%02lld", s / 60, s % 60);
}

QString ProgressDisplay::bitRate(double bitsPerSecond)
{
    if (bitsPerSecond >= 1e6)
        return QString::asprintf("%.1f Mbit/s", bitsPerSecond / 1e6);
    if (bitsPerSecond >= 1000)
        return QString::asprintf("%.1f kbit/s", bitsPerSecond / 1000);
    return QString::asprintf("%.0f bit/s", bitsPerSecond);
}

// Counts ten bits to a byte: 1152 bytes/s shows as 11.5 kbit/s.
QString ProgressDisplay::rate(double bytesPerSecond)
{
    return bitRate(bytesPerSecond * 10);
}

QString ProgressDisplay::retries(int count)
{
    return count == 1 ? Cli::tr("1 retry") : Cli::tr("%1 retries").arg(count);
}

// Returns 0 when stdout is not a terminal or its size cannot be read; row() and fitted() take that
// as no limit.
int ProgressDisplay::terminalColumns()
{
#ifdef _WIN32
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!_isatty(_fileno(stdout)) || !GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info))
        return 0;
    // Both edges belong to the window, hence the + 1.
    return info.srWindow.Right - info.srWindow.Left + 1;
#else
    winsize size{};
    if (!::isatty(fileno(stdout)) || ::ioctl(fileno(stdout), TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
#endif
}

// Leaves the last column free: at 80 columns a line of 79 characters stays whole and one of 80 is
// cut to 79.
QString ProgressDisplay::fitted(const QString &line, int columns)
{
    if (columns <= 1 || line.size() < columns)
        return line;
    return line.left(columns - 1);
}

QString ProgressDisplay::progressLine(const ProgramProgress &p, int barWidth, bool withEta, bool withElapsed)
{
    // Rounds down, so 47 % of a bar of 20 fills 9 cells. The clamp keeps both repeat counts from
    // going negative.
    const int filled = barWidth * std::clamp(p.percent, 0, 100) / 100;
    QString line = QLatin1Char('[') + QString(filled, QLatin1Char('#')) + QString(barWidth - filled, QLatin1Char('.'))
        + Cli::tr("] %1%  %2/%3 records  %4")
              .arg(p.percent, 3)
              .arg(p.recordsDone)
              .arg(p.recordsTotal)
              .arg(rate(p.bytesPerSecond));
    if (withElapsed)
        line += Cli::tr("  elapsed ") + duration(p.elapsedMs);
    if (withEta)
        line += Cli::tr("  ETA ") + (p.etaMs < 0 ? QStringLiteral("-:--") : duration(p.etaMs));
    if (p.retries > 0)
        line += QStringLiteral("  ") + retries(p.retries);
    return line;
}

// An unknown ETA goes out as -1 in "eta_ms".
QJsonObject ProgressDisplay::progressEvent(const QString &device, const ProgramProgress &p)
{
    return QJsonObject{{"event", "progress"},
                       {"device", device},
                       {"percent", p.percent},
                       {"records_done", p.recordsDone},
                       {"records_total", p.recordsTotal},
                       {"retries", p.retries},
                       {"bytes_per_second", qRound(p.bytesPerSecond)},
                       {"elapsed_ms", p.elapsedMs},
                       {"eta_ms", p.etaMs}};
}

QString ProgressDisplay::row(int index, int columns) const
{
    const ProgramJob &job = *jobs_[index];
    QString prefix;
    if (jobs_.size() > 1) {
        QString device = job.device();
        // Keeps the end of a long name: the ellipsis and the last 23 characters make up the 24 of
        // the column.
        if (device.size() > kDeviceColumnMax)
            device = QStringLiteral("…") + device.right(kDeviceColumnMax - 1);
        prefix = device.leftJustified(deviceWidth_) + QStringLiteral("  ");
    }
    const QString suffix = job.over() ? QStringLiteral("  ") + jobResultName(job.result()) : QString();
    // On a narrow terminal the bar shortens first, then the times go; the
    // percentage and the record count stay to the last.
    const int bar = jobs_.size() > 1 ? kBatchBarWidth : 20;
    const ProgramProgress p = job.progress();
    const QString candidates[] = {progressLine(p, bar, !job.over()), progressLine(p, kBatchBarWidth, !job.over()),
                                  progressLine(p, kBatchBarWidth, !job.over(), false), progressLine(p, kBatchBarWidth, false, false)};
    // Takes the first, fullest form that fits with a column to spare; with no known width that is
    // the first candidate.
    for (const QString &line : candidates)
        if (columns <= 0 || prefix.size() + line.size() + suffix.size() < columns)
            return prefix + line + suffix;
    // Even the shortest form is too wide here, so the cut takes the result name and the retries at
    // the end first.
    return fitted(prefix + candidates[3] + suffix, columns);
}

void ProgressDisplay::jobChanged(int index)
{
    if (closed_)
        return;
    const ProgramJob &job = *jobs_[index];
    const ProgramProgress p = job.progress();
    switch (mode_) {
    case Mode::Terminal:
        // Limits redraws to one per interval. A change 30 ms after a draw starts a 70 ms timer,
        // and further changes before it fires share that draw. The end of a job is drawn without
        // waiting.
        if (!job.over() && drawn_ && sinceDraw_.elapsed() < kRedrawIntervalMs) {
            if (!pendingDraw_.isActive())
                pendingDraw_.start(int(kRedrawIntervalMs - sinceDraw_.elapsed()));
            return;
        }
        redraw();
        return;
    case Mode::Lines:
        // One line for each new ten per cent reached: after 31 %, 39 % prints nothing and 40 %
        // does. A jump from 18 % to 45 % prints a single line.
        if (p.percent / 10 > shown_[index]) {
            shown_[index] = p.percent / 10;
            printOut(row(index, 0) + QLatin1Char('\n'));
        }
        return;
    case Mode::Json:
        // The result object that follows tells how a job ended.
        if (job.over())
            return;
        if (p.percent != shown_[index]) {
            shown_[index] = p.percent;
            printJsonLine(progressEvent(job.device(), p));
        }
        return;
    }
}

void ProgressDisplay::redraw()
{
    if (mode_ != Mode::Terminal || closed_)
        return;
    // This draw covers whatever the timer was waiting to show.
    pendingDraw_.stop();
    QString out;
    // Asked at every draw, so a window made narrower mid-run is followed.
    // A row that wrapped would leave a stale line at every redraw, and the
    // cursor moves of a batch count one line per device.
    const int columns = terminalColumns();
    if (jobs_.size() == 1) {
        // The carriage return goes back to the start of the row, and the escape clears what a
        // longer earlier row left behind.
        out = QLatin1Char('\r') + row(0, columns) + QStringLiteral("\x1b[K");
    } else {
        // Every batch row ends in a newline, so the cursor rests below the block and goes up one
        // line per job before drawing over it. The first draw has no block to go back to. Other
        // output between two draws would put the count out.
        if (drawn_)
            out = QStringLiteral("\x1b[%1A").arg(jobs_.size());
        for (int i = 0; i < jobs_.size(); ++i)
            out += QLatin1Char('\r') + row(i, columns) + QStringLiteral("\x1b[K\n");
    }
    printOut(out);
    drawn_ = true;
    sinceDraw_.start();
}

void ProgressDisplay::close()
{
    if (closed_)
        return;
    if (mode_ == Mode::Terminal) {
        // Has to run before `closed_` is set, since redraw() does nothing afterwards. It also
        // shows a change still held back by the timer.
        redraw();
        // A single row is drawn without a newline; batch rows already end in one.
        if (jobs_.size() == 1)
            printOut(QStringLiteral("\n"));
    }
    closed_ = true;
}
