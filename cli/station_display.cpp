/*
 * Shows the progress of a station's units on stdout, in one of two ways. On a terminal it keeps a
 * block of rows, one per port, redrawn in place from the station's current state and held to about
 * ten draws a second while units change. Elsewhere it prints a single line as each unit finishes.
 * ports_ fixes the order of the rows and drawnLines_ remembers how far the cursor must go back up,
 * so nothing else should write to the terminal between draws.
 */
#include "cli/station_display.h"

#include "cli/cli_language.h"
#include "cli/cli_output.h"
#include "cli/progress_display.h"
#include "session/station.h"

#include <QHash>

namespace {
constexpr int kDrawIntervalMs = 100;

QString phaseWord(const StationUnit &unit)
{
    switch (unit.phase()) {
    case StationUnit::Phase::Opening:
        return Cli::tr("opening");
    case StationUnit::Phase::Identifying:
        return Cli::tr("identifying");
    case StationUnit::Phase::Running:
        // A running unit may have no current step, in which case the general word stands in for
        // the step's name.
        return unit.step() ? StationRecipe::stepName(*unit.step()) : Cli::tr("running");
    case StationUnit::Phase::Passed:
        return Cli::tr("PASS");
    case StationUnit::Phase::Failed:
        // A unit stopped on request is in the Failed phase too; its record tells the two apart.
        return unit.record().stopped ? Cli::tr("stopped") : Cli::tr("FAIL");
    case StationUnit::Phase::Skipped:
        return Cli::tr("skipped");
    }
    return {};
}

// Colour only where it is wanted: a terminal that is no "dumb" one, and no
// NO_COLOR in the environment.
bool colourWanted()
{
    // An unset or empty NO_COLOR leaves colour on, while NO_COLOR=1 turns it off. An unset TERM
    // does not count as \"dumb\".
    return qEnvironmentVariableIsEmpty("NO_COLOR") && qgetenv("TERM") != "dumb";
}
} // namespace

StationDisplay::StationDisplay(Station &station, bool terminal, QObject *parent)
    : QObject(parent), station_(station), terminal_(terminal), colour_(terminal && colourWanted())
{
    // Single-shot, so that a burst of changes leads to one delayed draw and the timer then rests
    // until the next change.
    pendingDraw_.setSingleShot(true);
    connect(&pendingDraw_, &QTimer::timeout, this, &StationDisplay::redraw);
    connect(&station, &Station::unitStarted, this, &StationDisplay::unitChanged);
    connect(&station, &Station::unitChanged, this, &StationDisplay::unitChanged);
    connect(&station, &Station::unitFinished, this, &StationDisplay::unitFinished);
}

// Fields are two spaces apart, as in \"ttyUSB0  -  opening\" for a unit whose ID is not known yet.
// The address and number are added in whatever phase they are known.
QString StationDisplay::unitLine(const StationUnit &unit)
{
    // One arg() call with three values, so a percent sign and digit inside a port name or ID is
    // not taken for a placeholder.
    QString line = QStringLiteral("%1  %2  %3").arg(unit.portName(), unit.unitId().isEmpty() ? QStringLiteral("-") : unit.unitId(), phaseWord(unit));
    if (unit.phase() == StationUnit::Phase::Running)
        line += QStringLiteral(" %1%").arg(unit.progress());
    if (unit.retries() > 0)
        line += QStringLiteral("  ") + ProgressDisplay::retries(unit.retries());
    if (unit.phase() == StationUnit::Phase::Failed && !unit.record().stopped) {
        // Without a failed step in the record, the failure has no step to name and the unit's own
        // cause is shown instead.
        const UnitRecord::StepResult *failed = unit.record().failedStep();
        line += failed ? Cli::tr(" at %1: %2").arg(StationRecipe::stepName(failed->step), failed->cause)
                       : QStringLiteral(": %1").arg(unit.cause());
    } else if (unit.phase() == StationUnit::Phase::Skipped) {
        line += QStringLiteral(": ") + unit.cause();
    }
    const UnitRecord &r = unit.record();
    if (r.address)
        line += Cli::tr("  address %1").arg(*r.address);
    if (r.productionNumber)
        line += Cli::tr("  number %1").arg(*r.productionNumber);
    return line;
}

void StationDisplay::unitChanged(StationUnit *unit)
{
    // A port keeps the place it first got, so rows do not jump when another unit appears on it.
    // This has to precede a draw, which goes through ports_.
    if (!ports_.contains(unit->portName()))
        ports_ << unit->portName();
    if (!terminal_) {
        return;
    }
    // The first change draws at once, as the timer is not valid yet. After a draw 30 ms ago the
    // next change waits 70 ms; further changes in between need no action, since the draw reads the
    // state of that moment.
    if (!sinceDraw_.isValid() || sinceDraw_.elapsed() >= kDrawIntervalMs)
        redraw();
    else if (!pendingDraw_.isActive())
        pendingDraw_.start(kDrawIntervalMs - int(sinceDraw_.elapsed()));
}

void StationDisplay::unitFinished(StationUnit *unit)
{
    if (terminal_) {
        // Drawn without regard to the interval, so a final result shows immediately.
        redraw();
        return;
    }
    printOut(unitLine(*unit) + QLatin1Char('\n'));
}

void StationDisplay::redraw()
{
    // This draw covers what a pending one would have shown.
    pendingDraw_.stop();
    sinceDraw_.start();
    // The port's latest unit.
    QHash<QString, const StationUnit *> latest;
    // insert() replaces an earlier entry, so for a port used by several units the last one in
    // units() is shown.
    for (const StationUnit *unit : station_.units())
        latest.insert(unit->portName(), unit);
    const int columns = ProgressDisplay::terminalColumns();
    QString text;
    // Moves the cursor to the start of the first row drawn last time. It is left out on the first
    // draw, because terminals take a count of 0 as 1 and would go up over foreign text.
    if (drawnLines_ > 0)
        text += QStringLiteral("\x1b[%1F").arg(drawnLines_);
    for (const QString &port : std::as_const(ports_)) {
        // A port in ports_ must still have a unit in units(): value() gives null for a missing
        // key.
        const StationUnit *unit = latest.value(port);
        // Fitted before the colour codes go on, as these would count as visible characters and
        // could be cut. A row that wrapped would take two screen lines and make the move back up
        // fall short.
        QString line = columns > 0 ? ProgressDisplay::fitted(unitLine(*unit), columns) : unitLine(*unit);
        if (colour_ && unit->phase() == StationUnit::Phase::Passed)
            line = QStringLiteral("\x1b[32m") + line + QStringLiteral("\x1b[0m");
        else if (colour_ && unit->phase() == StationUnit::Phase::Failed)
            line = QStringLiteral("\x1b[31m") + line + QStringLiteral("\x1b[0m");
        // Clears the rest of the line, so that a shorter row leaves no remains of the longer one
        // before it.
        text += line + QStringLiteral("\x1b[K\n");
    }
    // Taken after drawing: with a third port new, the cursor goes up 2 lines, 3 are written, and
    // the next draw goes up 3.
    drawnLines_ = int(ports_.size());
    printOut(text);
}

// Draws the last change if it is still held back by the interval; with no timer running there is
// none to catch up on.
void StationDisplay::close()
{
    if (terminal_ && pendingDraw_.isActive())
        redraw();
}
