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
// tile starts over.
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

private:
    struct Tile {
        QWidget *frame = nullptr;
        QLabel *port = nullptr;
        QLabel *unit = nullptr;
        QLabel *step = nullptr;
        QProgressBar *bar = nullptr;
        Colour colour = Colour::Running;
    };

    QGridLayout *grid_;
    QHash<QString, Tile> tiles_;
};
