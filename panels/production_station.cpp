/*
 * Lets an operator pick a recipe, run a Station with it and follow the units as tiles, a short
 * result list and running totals. Starting copies the form's fields into the station's settings
 * and locks them; the station then reports back through signals. Stopping is asynchronous:
 * station_ stays set until the station's stopped signal has been handled, and until then neither a
 * new start nor closing the dialog goes through. Results and totals are kept as data beside their
 * widgets, so they can be composed again when the language changes.
 */
#include "panels/production_station.h"

#include "core/app_settings.h"
#include "core/cipher_keys.h"
#include "session/station.h"
#include "widgets/error_box.h"
#include "widgets/station_tiles.h"
#include "widgets/translated_text.h"

#include <QCloseEvent>
#include <QEvent>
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

// Must match the class name, the context under which the QT_TR_NOOP texts below are filed.
constexpr const char *kContext = "ProductionStation";

// A form's row name, recorded so it follows the language.
QLabel *RowLabel(const char *source, QWidget *parent)
{
    // The source is read as UTF-8 because row names contain accented letters.
    auto *label = new QLabel(parent);
    TranslatedText::setText(label, kContext, QString::fromUtf8(source));
    return label;
}
} // namespace

ProductionStation::ProductionStation(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ProductionStation"));
    TranslatedText::setWindowTitle(this, kContext, QT_TR_NOOP("Estação de produção"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    recipe_ = new QLineEdit(this);
    recipe_->setObjectName(QStringLiteral("Receita"));
    auto *browse = new QPushButton(this);
    TranslatedText::setText(browse, kContext, QT_TR_NOOP("Receita..."));
    browse->setObjectName(QStringLiteral("bReceita"));
    auto *recipeRow = new QHBoxLayout;
    recipeRow->addWidget(recipe_);
    recipeRow->addWidget(browse);
    form->addRow(RowLabel(QT_TR_NOOP("Receita"), this), recipeRow);
    watch_ = new QLineEdit(QStringLiteral("/dev/serial/by-id"), this);
    watch_->setObjectName(QStringLiteral("PastaPortas"));
    form->addRow(RowLabel(QT_TR_NOOP("Portas (pasta)"), this), watch_);
    log_ = new QLineEdit(QStringLiteral("production.log"), this);
    log_->setObjectName(QStringLiteral("RegistroProducao"));
    form->addRow(RowLabel(QT_TR_NOOP("Registro"), this), log_);
    parallel_ = new QSpinBox(this);
    parallel_->setObjectName(QStringLiteral("Paralelas"));
    parallel_->setRange(1, 64);
    parallel_->setValue(4);
    form->addRow(RowLabel(QT_TR_NOOP("Unidades ao mesmo tempo"), this), parallel_);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    start_ = new QPushButton(this);
    TranslatedText::setText(start_, kContext, QT_TR_NOOP("Iniciar"));
    start_->setObjectName(QStringLiteral("bIniciar"));
    stop_ = new QPushButton(this);
    TranslatedText::setText(stop_, kContext, QT_TR_NOOP("Parar"));
    stop_->setObjectName(QStringLiteral("bParar"));
    buttons->addWidget(start_);
    buttons->addWidget(stop_);
    buttons->addStretch();
    layout->addLayout(buttons);

    tiles_ = new StationTiles(this);
    auto *scroll = new QScrollArea(this);
    // The tile area takes the width of the scroll area and scrolls once its tiles need more room.
    scroll->setWidgetResizable(true);
    scroll->setWidget(tiles_);
    layout->addWidget(scroll, 3);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("Resumo"));
    layout->addWidget(summary_);
    results_ = new QListWidget(this);
    results_->setObjectName(QStringLiteral("UltimosResultados"));
    layout->addWidget(results_, 1);

    // A default that can be replaced from outside; loadRecipe calls whatever is stored here at the
    // time of the click.
    chooseRecipe = [this] { return chooseWithDialog(); };
    connect(browse, &QPushButton::clicked, this, &ProductionStation::loadRecipe);
    connect(start_, &QPushButton::clicked, this, &ProductionStation::startStation);
    connect(stop_, &QPushButton::clicked, this, &ProductionStation::stopStation);
    // Comes last because it touches the buttons and fields made above.
    setRunning(false);
}

ProductionStation::~ProductionStation() = default;

QString ProductionStation::chooseWithDialog()
{
    // Cancelling gives an empty string, which loadRecipe takes as no choice, keeping the path
    // already in the field.
    return QFileDialog::getOpenFileName(this, tr("Receita da estação"), QString(), tr("Receita (*.json);;All (*)"));
}

void ProductionStation::loadRecipe()
{
    const QString path = chooseRecipe();
    if (!path.isEmpty())
        recipe_->setText(path);
}

void ProductionStation::startStation()
{
    // Also true while a stop is under way, so a second station cannot start beside one that is
    // finishing its units.
    if (station_)
        return;
    QString error;
    // Loaded anew at each start, so edits to the recipe file since the last run take effect. A
    // failure here leaves no station behind.
    auto recipe = StationRecipe::load(recipe_->text(), &error);
    if (!recipe) {
        ErrorBox::show(error);
        return;
    }
    // The settings are filled once per start; setRunning locks the fields so they keep showing the
    // values in use.
    Station::Settings settings;
    settings.watchFolder = watch_->text();
    settings.logPath = log_->text();
    settings.maxParallel = parallel_->value();
    settings.baud = SettingsFile::loadSerial().effectiveBaudRate();
    settings.keyFile = CipherKeys::defaultPath();
    // The recipe is moved into the station and must not be used after this line.
    station_ = std::make_unique<Station>(std::move(*recipe), settings);
    // Start and change share one call, as showUnit serves a new unit and a known one alike.
    connect(station_.get(), &Station::unitStarted, this, [this](StationUnit *unit) { tiles_->showUnit(*unit); });
    connect(station_.get(), &Station::unitChanged, this, [this](StationUnit *unit) { tiles_->showUnit(*unit); });
    connect(station_.get(), &Station::unitFinished, this, &ProductionStation::unitFinished);
    connect(station_.get(), &Station::logFailed, this, [](const QString &message) { ErrorBox::show(message); });
    connect(station_.get(), &Station::stopped, this, [this] {
        // Gone once its own signal is done.
        QMetaObject::invokeMethod(this, [this] {
            // Deleting the station inside its own signal would destroy the sender during the
            // emission, hence the queued call. The reset precedes stationStopped, so a listener
            // finds station() null and may start again at once.
            station_.reset();
            setRunning(false);
            emit stationStopped();
        }, Qt::QueuedConnection);
    });
    if (!station_->start(&error)) {
        // The fields are not locked yet, so a refused start has only the station to drop; the
        // earlier tiles stay as they were.
        station_.reset();
        ErrorBox::show(error);
        return;
    }
    tiles_->clear();
    setRunning(true);
}

void ProductionStation::stopStation()
{
    // Only asks for the stop; the pointer is released later, by the handler of the stopped signal.
    if (station_)
        station_->stop();
}

void ProductionStation::unitFinished(StationUnit *unit)
{
    tiles_->showUnit(*unit);
    const UnitRecord &r = unit->record();
    // Copies what the line needs, so the result can be shown again without the unit.
    ResultLine result{r.portName, r.unitId, StationTiles::stepLine(*unit)};
    // A unit ends passed, skipped or failed; one that ended otherwise reads
    // as failed, with its cause.
    if (result.line.phase != StationUnit::Phase::Passed && result.line.phase != StationUnit::Phase::Skipped
        && result.line.phase != StationUnit::Phase::Failed) {
        result.line.phase = StationUnit::Phase::Failed;
        result.line.step.clear();
        result.line.cause = unit->cause();
    }
    // The list widget and resultLines_ grow at the same end and are trimmed together, so one index
    // means the same result in both.
    results_->insertItem(0, resultText(result));
    resultLines_.prepend(result);
    while (results_->count() > kResultsShown) {
        // The 51st result pushes out the item at index 50. takeItem hands over ownership, so the
        // item must be deleted here.
        delete results_->takeItem(results_->count() - 1);
        resultLines_.removeLast();
    }
    // Copied because the station is gone after a stop, while a change of language may still need
    // the counts.
    summaryCounts_ = station_->summary();
    showSummary();
}

QString ProductionStation::resultText(const ResultLine &result)
{
    // The three texts go in with one arg call, so a percent sign inside a port name or id is not
    // taken for a placeholder.
    return QStringLiteral("%1  %2  %3")
        .arg(result.port, result.unitId.isEmpty() ? QStringLiteral("—") : result.unitId, StationTiles::text(result.line));
}

void ProductionStation::showSummary()
{
    // No unit has finished since the dialog was made, so the label stays empty.
    if (!summaryCounts_)
        return;
    const Station::Summary &s = *summaryCounts_;
    summary_->setText(tr("%1 aprovadas, %2 reprovadas, %3 já aprovadas").arg(s.passed).arg(s.failed).arg(s.skipped));
}

void ProductionStation::changeEvent(QEvent *event)
{
    // The captions follow through TranslatedText; the last results and the
    // counts were composed from what happened and are composed again.
    if (event->type() == QEvent::LanguageChange) {
        // Captions first, then the composed texts, which look up their words in the language now
        // installed.
        TranslatedText::retranslate(this);
        for (int i = 0; i < results_->count() && i < resultLines_.size(); ++i)
            results_->item(i)->setText(resultText(resultLines_[i]));
        showSummary();
    }
    QDialog::changeEvent(event);
}

void ProductionStation::setRunning(bool running)
{
    // Start and stop exclude each other, and the fields that feed Station::Settings are open only
    // while nothing runs.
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
        // The close is refused, not postponed: the dialog stays open after the station stops and
        // has to be closed again.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
