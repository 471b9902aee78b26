#include "panels/production_station.h"

#include "core/app_settings.h"
#include "core/cipher_keys.h"
#include "session/station.h"
#include "widgets/error_box.h"
#include "widgets/station_tiles.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// The last results shown; the log keeps them all.
constexpr int kResultsShown = 50;
} // namespace

ProductionStation::ProductionStation(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ProductionStation"));
    setWindowTitle(QStringLiteral("Estação de produção"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    recipe_ = new QLineEdit(this);
    recipe_->setObjectName(QStringLiteral("Receita"));
    auto *browse = new QPushButton(QStringLiteral("Receita..."), this);
    browse->setObjectName(QStringLiteral("bReceita"));
    auto *recipeRow = new QHBoxLayout;
    recipeRow->addWidget(recipe_);
    recipeRow->addWidget(browse);
    form->addRow(QStringLiteral("Receita"), recipeRow);
    watch_ = new QLineEdit(QStringLiteral("/dev/serial/by-id"), this);
    watch_->setObjectName(QStringLiteral("PastaPortas"));
    form->addRow(QStringLiteral("Portas (pasta)"), watch_);
    log_ = new QLineEdit(QStringLiteral("production.log"), this);
    log_->setObjectName(QStringLiteral("RegistroProducao"));
    form->addRow(QStringLiteral("Registro"), log_);
    parallel_ = new QSpinBox(this);
    parallel_->setObjectName(QStringLiteral("Paralelas"));
    parallel_->setRange(1, 64);
    parallel_->setValue(4);
    form->addRow(QStringLiteral("Unidades ao mesmo tempo"), parallel_);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    start_ = new QPushButton(QStringLiteral("Iniciar"), this);
    start_->setObjectName(QStringLiteral("bIniciar"));
    stop_ = new QPushButton(QStringLiteral("Parar"), this);
    stop_->setObjectName(QStringLiteral("bParar"));
    buttons->addWidget(start_);
    buttons->addWidget(stop_);
    buttons->addStretch();
    layout->addLayout(buttons);

    tiles_ = new StationTiles(this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(tiles_);
    layout->addWidget(scroll, 3);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("Resumo"));
    layout->addWidget(summary_);
    results_ = new QListWidget(this);
    results_->setObjectName(QStringLiteral("UltimosResultados"));
    layout->addWidget(results_, 1);

    chooseRecipe = [this] { return chooseWithDialog(); };
    connect(browse, &QPushButton::clicked, this, &ProductionStation::loadRecipe);
    connect(start_, &QPushButton::clicked, this, &ProductionStation::startStation);
    connect(stop_, &QPushButton::clicked, this, &ProductionStation::stopStation);
    setRunning(false);
}

ProductionStation::~ProductionStation() = default;

QString ProductionStation::chooseWithDialog()
{
    return QFileDialog::getOpenFileName(this, QStringLiteral("Receita da estação"), QString(),
                                        QStringLiteral("Receita (*.json);;All (*)"));
}

void ProductionStation::loadRecipe()
{
    const QString path = chooseRecipe();
    if (!path.isEmpty())
        recipe_->setText(path);
}

void ProductionStation::startStation()
{
    if (station_)
        return;
    QString error;
    auto recipe = StationRecipe::load(recipe_->text(), &error);
    if (!recipe) {
        ErrorBox::show(error);
        return;
    }
    Station::Settings settings;
    settings.watchFolder = watch_->text();
    settings.logPath = log_->text();
    settings.maxParallel = parallel_->value();
    settings.baud = SettingsFile::loadSerial().effectiveBaudRate();
    settings.keyFile = CipherKeys::defaultPath();
    station_ = std::make_unique<Station>(std::move(*recipe), settings);
    connect(station_.get(), &Station::unitStarted, this, [this](StationUnit *unit) { tiles_->showUnit(*unit); });
    connect(station_.get(), &Station::unitChanged, this, [this](StationUnit *unit) { tiles_->showUnit(*unit); });
    connect(station_.get(), &Station::unitFinished, this, &ProductionStation::unitFinished);
    connect(station_.get(), &Station::logFailed, this, [](const QString &message) { ErrorBox::show(message); });
    connect(station_.get(), &Station::stopped, this, [this] {
        // Gone once its own signal is done.
        QMetaObject::invokeMethod(this, [this] {
            station_.reset();
            setRunning(false);
            emit stationStopped();
        }, Qt::QueuedConnection);
    });
    if (!station_->start(&error)) {
        station_.reset();
        ErrorBox::show(error);
        return;
    }
    tiles_->clear();
    setRunning(true);
}

void ProductionStation::stopStation()
{
    if (station_)
        station_->stop();
}

void ProductionStation::unitFinished(StationUnit *unit)
{
    tiles_->showUnit(*unit);
    const UnitRecord &r = unit->record();
    QString line = QStringLiteral("%1  %2  %3").arg(r.portName, r.unitId.isEmpty() ? QStringLiteral("—") : r.unitId);
    switch (unit->phase()) {
    case StationUnit::Phase::Passed:
        line = line.arg(QStringLiteral("APROVADO"));
        break;
    case StationUnit::Phase::Skipped:
        line = line.arg(QStringLiteral("já aprovado"));
        break;
    default: {
        const UnitRecord::StepResult *failed = r.failedStep();
        line = line.arg(failed ? QStringLiteral("REPROVADO em %1: %2").arg(StationRecipe::stepName(failed->step), failed->cause)
                               : QStringLiteral("REPROVADO: %1").arg(unit->cause()));
        break;
    }
    }
    results_->insertItem(0, line);
    while (results_->count() > kResultsShown)
        delete results_->takeItem(results_->count() - 1);
    const Station::Summary s = station_->summary();
    summary_->setText(QStringLiteral("%1 aprovadas, %2 reprovadas, %3 já aprovadas").arg(s.passed).arg(s.failed).arg(s.skipped));
}

void ProductionStation::setRunning(bool running)
{
    start_->setEnabled(!running);
    stop_->setEnabled(running);
    recipe_->setEnabled(!running);
    watch_->setEnabled(!running);
    log_->setEnabled(!running);
    parallel_->setEnabled(!running);
}

void ProductionStation::closeEvent(QCloseEvent *event)
{
    // Closing while units run would cut them off mid-step: stop first.
    if (station_) {
        stopStation();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
