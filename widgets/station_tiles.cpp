/*
 * Turns the state of each station unit into a tile in a grid, keyed by port name. showUnit is the
 * way in: it builds the port's tile if there is none, then rewrites ID, step line, bar and colour
 * from the unit passed. The step line goes through two stages, stepLine to take the facts from the
 * unit and text to word them, so changeEvent can word the stored facts again without a unit. The
 * hash of tiles is the shared state, and its size also decides where the next tile goes.
 */
#include "widgets/station_tiles.h"

#include "session/station_unit.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {
constexpr int kTilesPerRow = 4;

// Opening, Identifying and Running all fall to the default, so a tile changes colour only when its
// unit reaches an outcome.
StationTiles::Colour colourOf(const StationUnit &unit)
{
    switch (unit.phase()) {
    case StationUnit::Phase::Passed:
        return StationTiles::Colour::Passed;
    case StationUnit::Phase::Failed:
        return StationTiles::Colour::Failed;
    case StationUnit::Phase::Skipped:
        return StationTiles::Colour::Skipped;
    default:
        return StationTiles::Colour::Running;
    }
}

// The selector names tileFrame because QLabel is itself a QFrame: without the name, the labels
// inside would get the border and background too.
QString styleOf(StationTiles::Colour colour)
{
    switch (colour) {
    case StationTiles::Colour::Passed:
        return QStringLiteral("QFrame#tileFrame { background: #b8e6b8; border: 1px solid #2e7d32; }");
    case StationTiles::Colour::Failed:
        return QStringLiteral("QFrame#tileFrame { background: #f4b6b6; border: 1px solid #c62828; }");
    case StationTiles::Colour::Skipped:
        return QStringLiteral("QFrame#tileFrame { background: #dddddd; border: 1px solid #777777; }");
    case StationTiles::Colour::Running:
        break;
    }
    return QStringLiteral("QFrame#tileFrame { border: 1px solid #999999; }");
}
} // namespace

StationTiles::StationTiles(QWidget *parent) : QWidget(parent), grid_(new QGridLayout(this))
{
    setObjectName(QStringLiteral("StationTiles"));
}

QWidget *StationTiles::tile(const QString &port) const
{
    const auto it = tiles_.constFind(port);
    return it == tiles_.constEnd() ? nullptr : it->frame;
}

StationTiles::Colour StationTiles::colour(const QString &port) const
{
    // An unknown port yields a default Tile and so reads as Running; tile() tells the two cases
    // apart.
    return tiles_.value(port).colour;
}

void StationTiles::clear()
{
    // Deleting a frame also deletes its labels and bar, which are its children, and takes it out
    // of the grid. The hash is emptied afterwards, so numbering restarts at the first cell.
    for (const Tile &t : std::as_const(tiles_))
        delete t.frame;
    tiles_.clear();
}

StationTiles::StepLine StationTiles::stepLine(const StationUnit &unit)
{
    StepLine line;
    line.phase = unit.phase();
    if (line.phase == StationUnit::Phase::Running && unit.step())
        line.step = StationRecipe::stepName(*unit.step());
    if (line.phase == StationUnit::Phase::Failed) {
        const UnitRecord::StepResult *failed = unit.record().failedStep();
        line.step = failed ? StationRecipe::stepName(failed->step) : QString();
        // A unit can fail with no failed step on record; the cause then comes from the unit
        // itself, and the empty step makes text() leave out the "em" part.
        line.cause = failed ? failed->cause : unit.cause();
    }
    return line;
}

QString StationTiles::text(const StepLine &line)
{
    switch (line.phase) {
    case StationUnit::Phase::Opening:
    case StationUnit::Phase::Identifying:
        return tr("identificando");
    case StationUnit::Phase::Running:
        return line.step;
    case StationUnit::Phase::Passed:
        return tr("APROVADO");
    case StationUnit::Phase::Failed:
        return line.step.isEmpty() ? tr("REPROVADO: %1").arg(line.cause)
                                   : tr("REPROVADO em %1: %2").arg(line.step, line.cause);
    case StationUnit::Phase::Skipped:
        return tr("já aprovado");
    }
    return {};
}

void StationTiles::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        for (const Tile &t : std::as_const(tiles_))
            t.step->setText(text(t.line));
    QWidget::changeEvent(event);
}

void StationTiles::showUnit(const StationUnit &unit)
{
    auto it = tiles_.find(unit.portName());
    if (it == tiles_.end()) {
        Tile t;
        auto *frame = new QFrame(this);
        frame->setObjectName(QStringLiteral("tileFrame"));
        frame->setAccessibleName(QStringLiteral("tile:") + unit.portName());
        frame->setProperty("port", unit.portName());
        auto *box = new QVBoxLayout(frame);
        t.frame = frame;
        t.port = new QLabel(unit.portName(), frame);
        t.port->setObjectName(QStringLiteral("tilePort"));
        t.unit = new QLabel(frame);
        t.unit->setObjectName(QStringLiteral("tileUnit"));
        t.step = new QLabel(frame);
        t.step->setObjectName(QStringLiteral("tileStep"));
        t.bar = new QProgressBar(frame);
        t.bar->setObjectName(QStringLiteral("tileProgress"));
        t.bar->setRange(0, 100);
        for (QWidget *w : {static_cast<QWidget *>(t.port), static_cast<QWidget *>(t.unit),
                           static_cast<QWidget *>(t.step), static_cast<QWidget *>(t.bar)})
            box->addWidget(w);
        // Counted before the insertion, so the fifth tile has index 4 and lands in row 1, column
        // 0. Tiles are only ever removed all together, which keeps the indexes free of gaps.
        const int index = int(tiles_.size());
        grid_->addWidget(frame, index / kTilesPerRow, index % kTilesPerRow);
        it = tiles_.insert(unit.portName(), t);
    }
    Tile &t = *it;
    t.unit->setText(unit.unitId().isEmpty() ? QStringLiteral("—") : unit.unitId());
    t.line = stepLine(unit);
    t.step->setText(text(t.line));
    t.bar->setValue(unit.phase() == StationUnit::Phase::Passed ? 100 : unit.progress());
    const Colour colour = colourOf(unit);
    // A new tile already holds Running, so comparing colours alone would leave it unstyled; the
    // empty style sheet catches that first pass. Later progress updates skip the costly restyling.
    if (colour != t.colour || t.frame->styleSheet().isEmpty()) {
        t.colour = colour;
        t.frame->setStyleSheet(styleOf(colour));
    }
}
