/*
 * Builds the link test's controls and turns them into a schedule of one or two requests for a
 * LinkSampler, which sends them and reports back by signals. Every sample it reports refreshes the
 * chart and rewrites the statistics table, both reading the sampler's own histories instead of
 * copies. The positions of the signal and noise tests in the schedule, fixed in startTest(),
 * decide which history feeds which figure, with -1 for a test that is not running. Those histories
 * are replaced at every start, so the chart has to drop its pointers before start() and get the
 * new ones after it. Markers are kept here and merged with the samples only when the CSV is
 * written.
 */
#include "panels/link_test_tab.h"

#include "core/session_log.h"
#include "core/whole_write.h"
#include "session/link_sample_csv.h"
#include "session/link_sampler.h"
#include "session/radio_session.h"
#include "panels/named_widget.h"
#include "widgets/error_box.h"
#include "widgets/language_switch.h"
#include "widgets/link_chart.h"
#include "widgets/translated_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The noise beside a signal test is asked once for this many signal samples:
// it changes slowly, and every request takes the radio's air time.
constexpr int kNoiseEvery = 5;

// Rows of the statistics table, top to bottom. showComposedTexts() lists the row headers in this
// same order, so a row added or moved here must change there too. RowCount stays last, because it
// sizes the table and ends the loops over it.
enum StatsRow { Sent, Answered, Loss, Retries, SignalThere, SignalBack, Noise, Response, RadioRoundTrip, RowCount };

QComboBox *NamedCombo(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *box = Named<QComboBox>(name, parent);
    box->addItems(items);
    return box;
}

// The item's index stands for the address, so nothing parses the text back. Without the empty
// item, index 5 is address 5; with it, index 0 means no address and address 5 sits at index 6.
// setTarget() and startTest() rely on this shift of one.
QStringList Addresses(bool withNone)
{
    QStringList items;
    if (withNone)
        items << QString();
    for (int id = 0; id <= 2047; ++id)
        items << QString::number(id);
    return items;
}

// Figures are written the way the interface's language writes them: a
// decimal comma in Portuguese, a decimal point in English.
QLocale NumberLocale()
{
    return LanguageSwitch::current() == InterfaceLanguage::English ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                                   : QLocale(QLocale::Portuguese, QLocale::Brazil);
}

// The locale also groups thousands: 1234.5 with one decimal reads "1.234,5" in Portuguese and
// "1,234.5" in English. That suits the table, but not text that a program has to read back.
QString Number(double value, int decimals)
{
    return NumberLocale().toString(value, 'f', decimals);
}

// Must equal the class name, since tr() looks its strings up under that context. The captions
// recorded through TranslatedText and those passed to tr() then share one set of translations.
constexpr const char *kContext = "LinkTestTab";

// The form's row names, recorded so they follow the language.
QLabel *RowLabel(const char *source, QWidget *parent)
{
    auto *label = new QLabel(parent);
    TranslatedText::setText(label, kContext, QString::fromUtf8(source));
    return label;
}
} // namespace

const QList<LinkTest> &LinkTestTab::kinds()
{
    // Same order as the items put into the kind box by the constructor, because the item's index
    // picks the test from this list.
    static const QList<LinkTest> tests{LinkTest::Rssi, LinkTest::RetryRssi, LinkTest::RemoteRssi, LinkTest::Noise};
    return tests;
}

// Creates the controls first, then the texts composed from them, then the layout and the
// connections. setRunning() and showStatistics() come last, since they touch nearly every control
// made before.
LinkTestTab::LinkTestTab(RadioSession &session, QWidget *parent)
    : QWidget(parent), session_(session), sampler_(std::make_unique<LinkSampler>(session))
{
    setObjectName(QStringLiteral("LinkTestTab"));
    target_ = NamedCombo(QStringLiteral("LinkTarget"), Addresses(false), this);
    // Index 1 is address 1, because this list has no empty item in front.
    target_->setCurrentIndex(1);
    via_ = NamedCombo(QStringLiteral("LinkVia"), Addresses(true), this);
    TranslatedText::setToolTip(via_, kContext, QT_TR_NOOP("Rádio repetidor (vazio: direto)"));
    for (QComboBox *box : {target_, via_}) {
        box->setMaxVisibleItems(20);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(5);
    }
    // RSSI and RETRY+RSSI are the radios' command names; the other two say
    // what they measure, in the interface's language. Items keep their index.
    kind_ = Named<QComboBox>(QStringLiteral("LinkKind"), this);
    TranslatedText::setItems(kind_, kContext,
                             {QStringLiteral("RSSI"), QStringLiteral("RETRY+RSSI"), QT_TR_NOOP("RSSI REMOTO"),
                              QT_TR_NOOP("RUÍDO")});
    interval_ = Named<QSpinBox>(QStringLiteral("LinkInterval"), this);
    interval_->setRange(0, 3600000);
    interval_->setSingleStep(100);
    interval_->setValue(1000);
    interval_->setSuffix(QStringLiteral(" ms"));
    count_ = Named<QSpinBox>(QStringLiteral("LinkCount"), this);
    // The minimum has to stay 0: a spin box shows its special text only at its minimum, and 0 is
    // the value that stands for running until stopped.
    count_->setRange(0, 100000000);
    count_->setValue(0);
    noise_ = Named<QCheckBox>(QStringLiteral("LinkNoise"), this);
    TranslatedText::setText(noise_, kContext, QT_TR_NOOP("Medir ruído"));
    noise_->setChecked(true);
    echo_ = Named<QCheckBox>(QStringLiteral("LinkEcho"), this);
    TranslatedText::setText(echo_, kContext, QT_TR_NOOP("Mostrar no terminal"));
    echo_->setChecked(true);

    start_ = Named<QPushButton>(QStringLiteral("LinkStart"), this);
    TranslatedText::setText(start_, kContext, QT_TR_NOOP("Iniciar"));
    stop_ = Named<QPushButton>(QStringLiteral("LinkStop"), this);
    TranslatedText::setText(stop_, kContext, QT_TR_NOOP("Parar"));
    mark_ = Named<QPushButton>(QStringLiteral("LinkMark"), this);
    TranslatedText::setText(mark_, kContext, QT_TR_NOOP("Marcar"));
    TranslatedText::setToolTip(mark_, kContext, QT_TR_NOOP("Marca este instante no gráfico e no CSV"));
    csv_ = Named<QPushButton>(QStringLiteral("LinkCsv"), this);
    TranslatedText::setText(csv_, kContext, QT_TR_NOOP("Exportar CSV…"));
    state_ = Named<QLabel>(QStringLiteral("LinkState"), this);

    chart_ = Named<LinkChart>(QStringLiteral("LinkChart"), this);

    stats_ = Named<QTableWidget>(QStringLiteral("LinkStats"), RowCount, 4, this);
    stats_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stats_->setSelectionMode(QAbstractItemView::NoSelection);
    stats_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    stats_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every cell gets its item here, once. showStatistics() writes through item(row, column)
    // without a check, and a cell never filled would return null.
    for (int row = 0; row < RowCount; ++row)
        for (int column = 0; column < 4; ++column) {
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            stats_->setItem(row, column, item);
        }
    // The counts are one figure each.
    for (int row : {Sent, Answered, Loss, Retries})
        stats_->setSpan(row, 0, 1, 4);

    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(RowLabel(QT_TR_NOOP("Destino"), this), target_);
    form->addRow(RowLabel(QT_TR_NOOP("Via"), this), via_);
    form->addRow(RowLabel(QT_TR_NOOP("Teste"), this), kind_);
    form->addRow(RowLabel(QT_TR_NOOP("Intervalo"), this), interval_);
    form->addRow(RowLabel(QT_TR_NOOP("Quantidade"), this), count_);
    form->addRow(noise_);
    form->addRow(echo_);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {start_, stop_, mark_})
        buttons->addWidget(b);
    auto *controls = new QVBoxLayout;
    controls->addLayout(form);
    controls->addLayout(buttons);
    controls->addWidget(csv_);
    controls->addWidget(state_);
    // With both scroll bars off, the table must take the size of its contents, or rows would be
    // cut with no way to reach them.
    stats_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    stats_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stats_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    controls->addWidget(stats_);
    controls->addStretch(1);
    side_ = new QWidget(this);
    side_->setLayout(controls);
    // Needs the count box, the noise box, the table and the side panel to exist, so it cannot move
    // above the creation of side_.
    showComposedTexts();

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(side_);
    splitter->addWidget(chart_);
    // Index 1 is the chart: extra width goes to it, and the controls keep theirs.
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);

    chooseCsvFile = [this] { return chooseWithDialog(); };
    connect(start_, &QPushButton::clicked, this, &LinkTestTab::startTest);
    connect(stop_, &QPushButton::clicked, this, &LinkTestTab::stopTest);
    connect(mark_, &QPushButton::clicked, this, &LinkTestTab::addMarker);
    connect(csv_, &QPushButton::clicked, this, &LinkTestTab::exportCsv);
    connect(kind_, &QComboBox::currentIndexChanged, this, &LinkTestTab::kindChosen);
    // Takes effect in the middle of a run as well. The box was already checked before this
    // connection was made, so the sampler does not hear of that first state here; startTest()
    // passes it on.
    connect(echo_, &QCheckBox::toggled, sampler_.get(), &LinkSampler::setShownInPanes);
    connect(sampler_.get(), &LinkSampler::sampleTaken, this, &LinkTestTab::sampleTaken);
    connect(sampler_.get(), &LinkSampler::finished, this, [this] {
        setRunning(false);
        showState(QT_TR_NOOP("Concluído"));
    });
    connect(sampler_.get(), &LinkSampler::sendFailed, this, [this](const QString &message) {
        setRunning(false);
        showState(QT_TR_NOOP("Interrompido"));
        ErrorBox::show(message);
    });
    setRunning(false);
    showStatistics();
}

void LinkTestTab::showState(const char *source)
{
    // Keeps the pointer and not a copy, so that changeEvent() can translate the same source again.
    // Callers must therefore pass text that lives as long as the tab, such as a literal. Null
    // empties the line.
    stateSource_ = source;
    state_->setText(source ? tr(source) : QString());
}

void LinkTestTab::showComposedTexts()
{
    count_->setSpecialValueText(tr("0 (até parar)"));
    noise_->setToolTip(tr("Pede o ruído ao rádio a cada %1 medidas, para mostrar a margem").arg(kNoiseEvery));
    stats_->setHorizontalHeaderLabels({tr("mín"), tr("méd"), tr("máx"), tr("desvio")});
    // The order follows StatsRow, from Sent to RadioRoundTrip.
    stats_->setVerticalHeaderLabels({tr("Enviados"), tr("Respondidos"), tr("Perda (%)"), tr("Retentativas ida/volta"),
                                     tr("Sinal ida (dBm)"), tr("Sinal volta (dBm)"), tr("Ruído (dBm)"),
                                     tr("Resposta (ms)"), tr("Ida e volta, rádio (ms)")});
    // Wide enough for the statistics' four columns of "-120,5" beside
    // their row names, in the language shown.
    side_->setMinimumWidth(stats_->verticalHeader()->sizeHint().width()
                           + 4 * (fontMetrics().horizontalAdvance(Number(-120.5, 1)) + 20) + 30);
}

void LinkTestTab::changeEvent(QEvent *event)
{
    // The recorded captions follow through TranslatedText (the window walks
    // its controls); what is composed here, and the figures written the
    // language's way, are composed again.
    if (event->type() == QEvent::LanguageChange) {
        showComposedTexts();
        showState(stateSource_);
        // Passing the stored flag back changes no state; it is called for the tool tip, which is
        // written with tr() and not recorded anywhere.
        setSurveyBusy(surveyBusy_);
        showStatistics();
    }
    QWidget::changeEvent(event);
}

// sampler_ is destroyed with the members, while the chart is a child widget that QWidget's
// destructor deletes after them. The chart thus outlives the histories for a moment and must not
// point to them by then.
LinkTestTab::~LinkTestTab()
{
    // The chart draws from the sampler's histories: it lets go of them first.
    chart_->setHistories(nullptr, nullptr);
}

bool LinkTestTab::running() const
{
    return sampler_->running();
}

void LinkTestTab::setTarget(int target, std::optional<int> relay)
{
    // A target outside the list leaves the present choice as it is.
    if (target >= 0 && target < target_->count())
        target_->setCurrentIndex(target);
    // Address 7 selects index 8, since index 0 is the empty item for a direct link. A missing or
    // out-of-range relay falls back to index 0 and does not keep an earlier one.
    via_->setCurrentIndex(relay && *relay >= 0 && *relay + 1 < via_->count() ? *relay + 1 : 0);
}

void LinkTestTab::kindChosen()
{
    // A noise test has no use for a second noise test beside it. The index is raised to 0 at
    // least, because a combo box with no selection reports -1.
    noise_->setEnabled(kinds()[std::max(0, kind_->currentIndex())] != LinkTest::Noise);
}

void LinkTestTab::setSurveyBusy(bool busy)
{
    // Stored even during a run, when the button is left alone; setRunning(false) reads the flag
    // once the run ends.
    surveyBusy_ = busy;
    if (!running()) {
        start_->setEnabled(!busy);
        start_->setToolTip(busy ? tr("Pare a varredura da malha antes de iniciar o teste") : QString());
    }
}

// Turns the controls into the schedule and starts it. The chosen test is always entry 0, and a
// noise test beside a signal test is entry 1. A second call during a run, or during a survey, does
// nothing.
void LinkTestTab::startTest()
{
    if (running() || surveyBusy_)
        return;
    // Without a link every request would only time out, and the chart would
    // read as a dead radio.
    if (!session_.activeLink()) {
        ErrorBox::show(tr("Nenhuma conexão aberta: conecte a porta serial ou um gateway (página CONN)."));
        return;
    }
    const LinkTest test = kinds()[std::max(0, kind_->currentIndex())];
    LinkRequest request;
    request.test = test;
    request.target = target_->currentIndex();
    // Undoes the shift of the empty item: index 8 is relay 7, and index 0 is no relay.
    request.relay = via_->currentIndex() > 0 ? std::optional<int>(via_->currentIndex() - 1) : std::nullopt;
    request.count = count_->value();
    request.intervalMs = interval_->value();
    QList<LinkRequest> schedule{request};
    signalEntry_ = test == LinkTest::Noise ? -1 : 0;
    noiseEntry_ = test == LinkTest::Noise ? 0 : -1;
    if (test != LinkTest::Noise && noise_->isChecked()) {
        LinkRequest noise = request;
        noise.test = LinkTest::Noise;
        // A count of 12 asks for 2 noise samples. A count of 3 would divide to 0, which means
        // "until stopped", so it is raised to 1; a real 0 is passed on as 0.
        noise.count = request.count ? std::max<qint64>(1, request.count / kNoiseEvery) : 0;
        // The longest interval the box allows, 3600000 ms, becomes 18000000 ms, which still fits
        // in an int.
        noise.intervalMs = request.intervalMs * kNoiseEvery;
        schedule << noise;
        noiseEntry_ = 1;
    }
    // Markers and response times belong to one run, so both start empty with it and marker numbers
    // begin at 1 again.
    markers_.clear();
    response_ = RunningLevel();
    // start() makes the histories anew: the chart must not hold the old ones.
    chart_->setHistories(nullptr, nullptr);
    chart_->clear();
    sampler_->setShownInPanes(echo_->isChecked());
    sampler_->start(schedule);
    // The chart keeps these pointers until the next start or the destructor, so they are taken
    // from the histories that start() has just made.
    chart_->setHistories(signalEntry_ >= 0 ? &sampler_->history(signalEntry_) : nullptr,
                         noiseEntry_ >= 0 ? &sampler_->history(noiseEntry_) : nullptr);
    setRunning(true);
    showState(QT_TR_NOOP("Medindo…"));
    showStatistics();
}

void LinkTestTab::stopTest()
{
    // Does nothing when idle, so the state line keeps saying how the last run ended. The figures
    // on show are not cleared.
    if (!sampler_->running())
        return;
    sampler_->stop();
    setRunning(false);
    showState(QT_TR_NOOP("Parado"));
}

void LinkTestTab::addMarker()
{
    // Before the first run there is nothing to mark. The test is for a schedule and not for a
    // running sampler.
    if (sampler_->schedule().isEmpty())
        return;
    // Numbers count from 1 within the run. The time is in milliseconds since the epoch, to be
    // compared with the samples' sentMs in writeCsv().
    const Marker marker{int(markers_.size()) + 1, QDateTime::currentMSecsSinceEpoch()};
    markers_.append(marker);
    chart_->addMarker(marker.number, marker.ms);
}

// Locks the settings that startTest() has already read into the schedule. The terminal box and the
// export stay usable during a run. The signal is emitted on every call, whether or not the state
// changed.
void LinkTestTab::setRunning(bool running)
{
    start_->setEnabled(!running && !surveyBusy_);
    stop_->setEnabled(running);
    mark_->setEnabled(running);
    for (QWidget *w : std::initializer_list<QWidget *>{target_, via_, kind_, interval_, count_})
        w->setEnabled(!running);
    noise_->setEnabled(!running && kinds()[std::max(0, kind_->currentIndex())] != LinkTest::Noise);
    emit runningChanged(running);
}

void LinkTestTab::sampleTaken(int entry, const LinkSample &sample)
{
    // Response times are gathered from the main test only, so the replies of a noise test running
    // beside it do not mix into the figure. An unanswered sample adds no time but still refreshes
    // the chart and the table.
    if (entry == (signalEntry_ >= 0 ? signalEntry_ : noiseEntry_) && sample.answered)
        response_.add(sample.waitedMs);
    chart_->samplesAdded();
    showStatistics();
}

void LinkTestTab::showStatistics()
{
    const auto set = [this](int row, int column, const QString &text) { stats_->item(row, column)->setText(text); };
    // The figures are optional: a level without samples leaves its cells blank instead of showing
    // 0, which could pass for a reading.
    const auto level = [&set](int row, const RunningLevel &l) {
        set(row, 0, l.minimum() ? Number(*l.minimum(), 0) : QString());
        set(row, 1, l.mean() ? Number(*l.mean(), 1) : QString());
        set(row, 2, l.maximum() ? Number(*l.maximum(), 0) : QString());
        set(row, 3, l.standardDeviation() ? Number(*l.standardDeviation(), 1) : QString());
    };
    // The counts and times describe the signal test when there is one, and otherwise the noise
    // test.
    const int main = signalEntry_ >= 0 ? signalEntry_ : noiseEntry_;
    // Until the first start both entries are -1 and there is no history to ask for, so the cells
    // are blanked.
    if (main < 0 || sampler_->schedule().isEmpty()) {
        for (int row = 0; row < RowCount; ++row)
            for (int column = 0; column < 4; ++column)
                set(row, column, QString());
        return;
    }
    const LinkStatistics &s = sampler_->history(main).statistics();
    set(Sent, 0, QString::number(s.sent));
    set(Answered, 0, QString::number(s.answered));
    set(Loss, 0, Number(s.lossPercent(), 1));
    set(Retries, 0, QStringLiteral("%1/%2").arg(s.retriesThere).arg(s.retriesBack));
    level(SignalThere, s.signalThere);
    level(SignalBack, s.signalBack);
    // The noise has a history of its own, apart from the main one. Without a noise test, an empty
    // level blanks the row.
    level(Noise, noiseEntry_ >= 0 ? sampler_->history(noiseEntry_).statistics().noiseMedian : RunningLevel());
    level(Response, response_);
    level(RadioRoundTrip, s.roundTrip);
}

// Builds the whole text in memory and then writes it in one go. `error` must not be null, and is
// set only on failure.
bool LinkTestTab::writeCsv(const QString &path, QString *error) const
{
    // Both tests' samples in the order they were sent, each marker on the
    // first row sent after it.
    struct Row {
        const LinkSample *sample;
        int entry;
    };
    // Holds pointers into the sampler's histories, valid only while those are not changed.
    std::vector<Row> rows;
    for (int entry = 0; entry < sampler_->schedule().size(); ++entry) {
        const LinkSampleHistory &h = sampler_->history(entry);
        for (const auto *part : {&h.older(), &h.recent()})
            for (const LinkSample &s : *part)
                rows.push_back({&s, entry});
    }
    // The rows were gathered test by test, so they need sorting by time. The sort is stable:
    // samples with equal times keep the order of the schedule.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row &a, const Row &b) { return a.sample->sentMs < b.sample->sentMs; });

    QStringList columns = LinkCsv::columns();
    columns << QStringLiteral("marker");
    QString text = LinkCsv::row(columns);
    qsizetype nextMarker = 0;
    // Takes the markers due by this time and moves nextMarker past them, so each is written once.
    // With markers 1 at 1000 ms and 2 at 1200 ms, a sample sent at 900 gets an empty field and the
    // next, sent at 1500, gets "1 2".
    const auto markersUpTo = [this, &nextMarker](qint64 ms) {
        QStringList numbers;
        while (nextMarker < markers_.size() && markers_[nextMarker].ms <= ms)
            numbers << QString::number(markers_[nextMarker++].number);
        return numbers.join(QLatin1Char(' '));
    };
    for (const Row &row : rows) {
        const LinkRequest &request = sampler_->schedule()[row.entry];
        QStringList fields = LinkCsv::fields(*row.sample, request.target, request.test);
        fields << markersUpTo(row.sample->sentMs);
        text += LinkCsv::row(fields);
    }
    // Markers set after the last sample: a row of their own.
    while (nextMarker < markers_.size()) {
        const Marker &m = markers_[nextMarker];
        // As many fields as the header has, empty except for the marker's time and its number, so
        // the row lines up with the others.
        QStringList fields(columns.size());
        fields[1] = SessionLog::isoTime(QDateTime::fromMSecsSinceEpoch(m.ms));
        // Takes at least the marker m itself, as its time is not later than itself, so the loop
        // moves on with every pass.
        fields.last() = markersUpTo(m.ms);
        text += LinkCsv::row(fields);
    }

    QFile file(path);
    // Truncate empties an existing file as soon as it opens, which is why the text is complete
    // before this point.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !WriteWhole(file, text.toUtf8())) {
        *error = tr("Não foi possível gravar %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

QString LinkTestTab::chooseWithDialog()
{
    // Returns an empty string when the user cancels, which exportCsv() takes as nothing to do.
    return QFileDialog::getSaveFileName(this, tr("Exportar CSV"), tr("enlace.csv"), QStringLiteral("CSV (*.csv);;All (*)"));
}

void LinkTestTab::exportCsv()
{
    const QString path = chooseCsvFile();
    if (path.isEmpty())
        return;
    QString error;
    if (!writeCsv(path, &error))
        ErrorBox::show(error);
}
