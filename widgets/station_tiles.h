#pragma once

#include <QHash>
#include <QWidget>

class QGridLayout;
class QLabel;
class QProgressBar;
class StationUnit;

// A tile per port of a production station: the port, the unit's ID, the
// step, a progress bar and the result as a colour (green passed, red failed,
// grey skipped). A port's tile shows its latest unit: plugged again, the
// tile starts over. The step line follows the interface language: a tile
// keeps what its line says, not the words, and says it again on a change.
class StationTiles : public QWidget {
    Q_OBJECT
public:
    enum class Colour { Running, Passed, Failed, Skipped };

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
    // What a tile's step line says: the phase, and the step and cause it
    // names (recipe step names and causes are the log's words, kept as
    // they are).
    struct StepLine {
        enum class Says { Identifying, Step, Passed, FailedAtStep, Failed, Skipped };
        Says says = Says::Identifying;
        QString step;
        QString cause;
    };
    static QString stepText(const StepLine &line);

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
