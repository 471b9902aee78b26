#pragma once

#include "session/station.h"
#include "widgets/station_tiles.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

// "Estação de produção": loads a recipe, starts and stops watching a folder
// of device links, and shows a tile per port and the last results. It runs
// the same station engine as `vx204-cli station`; the window's serial
// settings give the rate. Not tied to a page: the LOADER page opens it.
class ProductionStation : public QDialog {
    Q_OBJECT
public:
    explicit ProductionStation(QWidget *parent = nullptr);
    ~ProductionStation() override;

    // The recipe chooser; tests replace the modal file dialog here.
    std::function<QString()> chooseRecipe;

    StationTiles &tiles() { return *tiles_; }
    // The running station, or nullptr.
    Station *station() const { return station_.get(); }

public slots:
    void loadRecipe();
    // Starts watching with the fields' values; a refusal (recipe, state
    // file in use, log) goes to the standard error box.
    void startStation();
    // Running units finish their step, then the station stops.
    void stopStation();

signals:
    void stationStopped();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // A line of the last results, kept so it can be said again in another
    // language.
    struct ResultLine {
        QString port;
        QString unitId;
        StationTiles::StepLine line;
    };
    static QString resultText(const ResultLine &result);
    void showSummary();

    void unitFinished(StationUnit *unit);
    void setRunning(bool running);
    QString chooseWithDialog();

    QLineEdit *recipe_;
    QLineEdit *watch_;
    QLineEdit *log_;
    QSpinBox *parallel_;
    QPushButton *start_;
    QPushButton *stop_;
    QLabel *summary_;
    StationTiles *tiles_;
    QListWidget *results_;
    std::unique_ptr<Station> station_;
    QList<ResultLine> resultLines_; // newest first, as the list shows them
    std::optional<Station::Summary> summaryCounts_;
};
