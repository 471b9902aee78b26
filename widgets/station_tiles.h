#pragma once

#include "session/station_unit.h"

#include <QHash>
#include <QWidget>

class QGridLayout;
class QLabel;
class QProgressBar;

// A tile per port of a production station: the port, the unit's ID, the
// step, a progress bar and the result as a colour (green passed, red failed,
// grey skipped). A port's tile shows its latest unit: plugged again, the
// tile starts over.
class StationTiles : public QWidget {
    Q_OBJECT
public:
    enum class Colour { Running, Passed, Failed, Skipped };

    // What a tile's step line says, kept so it can be said again in another
    // language once the unit is gone. The step names are the recipe's and
    // the causes the station's (English for the production log); the words
    // around them follow the interface.
    struct StepLine {
        StationUnit::Phase phase = StationUnit::Phase::Opening;
        QString step;  // Running: the step in hand; Failed: the step that failed, if any
        QString cause; // Failed: why
        bool operator==(const StepLine &) const = default;
    };
    static StepLine stepLine(const StationUnit &unit);
    // The line in the current language ("APROVADO", "REPROVADO em flash: …").
    static QString text(const StepLine &line);

    explicit StationTiles(QWidget *parent = nullptr);

    // Shows `unit` on its port's tile (made on first sight).
    void showUnit(const StationUnit &unit);
    void clear();

    int tileCount() const { return int(tiles_.size()); }
    // The tile of `port` (its name in the watched folder), or nullptr; its
    // accessible name is "tile:" + port.
    QWidget *tile(const QString &port) const;
    Colour colour(const QString &port) const;

protected:
    void changeEvent(QEvent *event) override;

private:
    struct Tile {
        QWidget *frame = nullptr;
        QLabel *port = nullptr;
        QLabel *unit = nullptr;
        QLabel *step = nullptr;
        QProgressBar *bar = nullptr;
        Colour colour = Colour::Running;
        StepLine line;
    };

    QGridLayout *grid_;
    QHash<QString, Tile> tiles_;
};
