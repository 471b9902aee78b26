/*
 * Runs mesh surveys and route requests from one tab and shows their outcome on a map, a progress
 * bar and a state line. A single MeshSurvey does both jobs, so only one can run at a time, and its
 * signals drive the display until the work ends, fails or is stopped. setRunning() brings the
 * controls in line with the survey and with the link test flag, and is called again whenever
 * either changes. The state line is kept as a function rather than as text, so a language change
 * can compose it anew.
 */
#include "panels/mesh_tab.h"

#include "session/mesh_survey.h"
#include "session/radio_session.h"
#include "panels/named_widget.h"
#include "widgets/error_box.h"
#include "widgets/mesh_map.h"
#include "widgets/translated_text.h"

#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Must equal the class name: lupdate files the QT_TR_NOOP strings of the member functions under
// it, and a lookup in another context would not find them.
constexpr const char *kContext = "MeshTab";
} // namespace

// Gives the message for the first thing wrong with the typed list, or an empty string when nothing
// is. The quoted item is trimmed, so " 5-3" appears as "5-3".
QString MeshTab::idsFault(const RadioIdList &list)
{
    using Fault = RadioIdList::Fault;
    switch (list.fault) {
    case Fault::None: break;
    case Fault::Empty: return tr("Informe os rádios a varrer (por exemplo 0-20).");
    case Fault::NotAnAddress:
        return tr("\"%1\" não é um endereço nem uma faixa A-B.").arg(list.item.trimmed());
    case Fault::OutOfRange:
        return tr("\"%1\" está fora da faixa 0..%2.").arg(list.item.trimmed()).arg(RadioIdList::kHighestId);
    case Fault::Backwards: return tr("A faixa \"%1\" está invertida.").arg(list.item.trimmed());
    case Fault::Twice: return tr("O rádio %1 aparece duas vezes.").arg(list.item);
    }
    return {};
}

// For radio 12 with hops 3 and 7 this gives "Rota até 12: 3 → 7". An empty hop list is a reply
// without hops, not a missing reply, which traceFailed reports.
QString MeshTab::routeText(int id, const QList<int> &hops)
{
    QStringList words;
    for (int hop : hops)
        words << QString::number(hop);
    return hops.isEmpty() ? tr("O rádio %1 não informou saltos.").arg(id)
                          : tr("Rota até %1: %2").arg(id).arg(words.join(QStringLiteral(" → ")));
}

// With 21 radios asked, 19 answers and radios 4 and 9 silent, the line starts "19 de 21 rádios
// responderam" and ends "Sem resposta: 4, 9."; the last part is left out when no radio was silent.
QString MeshTab::surveyText(const MeshSurveyResult &r)
{
    QString text = tr("%1 de %2 rádios responderam, %3 enlaces.")
                       .arg(r.answers.size())
                       .arg(r.asked.size())
                       .arg(r.links().size());
    if (!r.silent.isEmpty()) {
        QStringList ids;
        for (int id : r.silent)
            ids << QString::number(id);
        text += tr(" Sem resposta: %1.").arg(ids.join(QStringLiteral(", ")));
    }
    return text;
}

// survey_ is declared before session_ and so is constructed first: it must take the parameter, not
// the member.
MeshTab::MeshTab(RadioSession &session, QWidget *parent)
    : QWidget(parent), survey_(std::make_unique<MeshSurvey>(session)), session_(session)
{
    setObjectName(QStringLiteral("MeshTab"));
    ids_ = Named<QLineEdit>(QStringLiteral("MeshIds"), QStringLiteral("0-20"), this);
    TranslatedText::setToolTip(ids_, kContext, QT_TR_NOOP("Endereços e faixas, por exemplo 0-20,31"));
    scan_ = Named<QPushButton>(QStringLiteral("MeshScan"), this);
    TranslatedText::setText(scan_, kContext, QT_TR_NOOP("Varrer"));
    stop_ = Named<QPushButton>(QStringLiteral("MeshStop"), this);
    TranslatedText::setText(stop_, kContext, QT_TR_NOOP("Parar"));
    trace_ = Named<QPushButton>(QStringLiteral("MeshTrace"), this);
    TranslatedText::setText(trace_, kContext, QT_TR_NOOP("Rota"));
    TranslatedText::setToolTip(trace_, kContext, QT_TR_NOOP("Pede ao rádio selecionado a sua rota (210)"));
    export_ = Named<QPushButton>(QStringLiteral("MeshExport"), this);
    TranslatedText::setText(export_, kContext, QT_TR_NOOP("Exportar…"));
    TranslatedText::setToolTip(export_, kContext, QT_TR_NOOP("Grava o mapa em DOT e em PNG"));
    progress_ = Named<QProgressBar>(QStringLiteral("MeshProgress"), this);
    // A range of 0 to 0 would turn the bar into a moving busy indicator; 0 to 1 shows it empty
    // until a survey sets the real count.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    state_ = Named<QLabel>(QStringLiteral("MeshState"), this);
    state_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    map_ = Named<MeshMap>(QStringLiteral("MeshMap"), this);

    auto *row = new QHBoxLayout;
    auto *radios = new QLabel(this);
    TranslatedText::setText(radios, kContext, QT_TR_NOOP("Rádios"));
    row->addWidget(radios);
    row->addWidget(ids_, 1);
    for (QPushButton *b : {scan_, stop_, trace_, export_})
        row->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(row);
    layout->addWidget(progress_);
    layout->addWidget(map_, 1);
    layout->addWidget(state_);

    chooseMapFile = [this] { return chooseWithDialog(); };
    connect(scan_, &QPushButton::clicked, this, &MeshTab::startSurvey);
    connect(stop_, &QPushButton::clicked, this, &MeshTab::stopSurvey);
    connect(trace_, &QPushButton::clicked, this, &MeshTab::traceSelected);
    connect(export_, &QPushButton::clicked, this, &MeshTab::exportMap);
    connect(ids_, &QLineEdit::returnPressed, this, &MeshTab::startSurvey);
    // The index counts from 0: for index 4 of 21 the bar stands at 4, the radios before this one,
    // while the text says "5 de 21".
    connect(survey_.get(), &MeshSurvey::asking, this, [this](int index, int count, int id) {
        progress_->setRange(0, count);
        progress_->setValue(index);
        showState([id, index, count] { return tr("Perguntando ao rádio %1 (%2 de %3)…").arg(id).arg(index + 1).arg(count); });
    });
    connect(survey_.get(), &MeshSurvey::radioDone, this, &MeshTab::radioDone);
    connect(survey_.get(), &MeshSurvey::finished, this, &MeshTab::surveyFinished);
    connect(survey_.get(), &MeshSurvey::traced, this, &MeshTab::traced);
    connect(survey_.get(), &MeshSurvey::traceFailed, this, [this](int id, const QString &message) {
        setRunning(false);
        // A message from the link is in its own words and shows as it came.
        showState([id, message] { return message.isEmpty() ? tr("O rádio %1 não respondeu à rota.").arg(id) : message; });
    });
    connect(survey_.get(), &MeshSurvey::sendFailed, this, [this](const QString &message) {
        // The controls and the state line are settled before the error box opens.
        setRunning(false);
        showState([] { return tr("Interrompido."); });
        ErrorBox::show(message);
    });
    // Needs all the widgets above. The runningChanged it emits reaches no outside listener, as
    // none can be connected during construction.
    setRunning(false);
}

// Defined here because the header only declares MeshSurvey, and unique_ptr needs the complete type
// to delete it.
MeshTab::~MeshTab() = default;

// The function outlives the call and runs again on a language change, so it must capture its
// values by copy, never by reference to a signal's arguments. An empty function clears the line.
void MeshTab::showState(std::function<QString()> compose)
{
    stateText_ = std::move(compose);
    state_->setText(stateText_ ? stateText_() : QString());
}

void MeshTab::changeEvent(QEvent *event)
{
    // The state line was composed from what happened: composed again in the
    // new language; the tool tip that depends on the link test too.
    if (event->type() == QEvent::LanguageChange) {
        if (stateText_)
            state_->setText(stateText_());
        setRunning(running());
    }
    QWidget::changeEvent(event);
}

bool MeshTab::running() const
{
    return survey_->running();
}

void MeshTab::setIds(const QString &ids)
{
    ids_->setText(ids);
}

bool MeshTab::linkOpen() const
{
    if (session_.activeLink())
        return true;
    ErrorBox::show(tr("Nenhuma conexão aberta: conecte a porta serial ou um gateway (página CONN)."));
    return false;
}

void MeshTab::startSurvey()
{
    // The link test flag matters even though it disables the scan button: the address field stays
    // enabled then, and Enter in it also leads here. linkOpen() comes last because it opens an
    // error box, while the other two refuse silently.
    if (survey_->running() || linkBusy_ || !linkOpen())
        return;
    const RadioIdList list = ParseRadioIds(ids_->text());
    // One faulty item refuses the whole list, before the map or the bar is touched.
    if (list.fault != RadioIdList::Fault::None) {
        ErrorBox::show(idsFault(list));
        return;
    }
    map_->clearRoute();
    progress_->setRange(0, int(list.ids.size()));
    progress_->setValue(0);
    survey_->start(list.ids);
    setRunning(true);
}

void MeshTab::stopSurvey()
{
    if (!survey_->running())
        return;
    survey_->stop();
    setRunning(false);
    showState([] { return tr("Varredura interrompida."); });
}

// Both arguments are left unused: the bar and the map are refreshed from the survey's accumulated
// result after each radio.
void MeshTab::radioDone(int, bool)
{
    progress_->setValue(int(survey_->result().asked.size()));
    map_->showSurvey(survey_->result());
}

void MeshTab::surveyFinished()
{
    setRunning(false);
    const MeshSurveyResult &r = survey_->result();
    progress_->setValue(progress_->maximum());
    map_->showSurvey(r);
    // Composed from a copy: a later survey or route must not change the
    // line already shown when the language changes.
    showState([r] { return surveyText(r); });
}

void MeshTab::traceSelected()
{
    const std::optional<int> id = map_->selectedRadio();
    // Tested before the selection, so that the hint below cannot replace the progress text of a
    // running survey.
    if (survey_->running() || linkBusy_)
        return;
    if (!id) {
        showState([] { return tr("Selecione um rádio no mapa (clique nele) para pedir a sua rota."); });
        return;
    }
    if (!linkOpen())
        return;
    survey_->trace(*id);
    // Only a request still under way locks the controls. If it has already ended when trace()
    // returns, the line set by its handler must stay.
    if (survey_->running()) {
        setRunning(true);
        showState([id = *id] { return tr("Pedindo a rota ao rádio %1…").arg(id); });
    }
}

void MeshTab::traced(int id, const TraceReply &route)
{
    setRunning(false);
    QList<int> hops;
    // Copied into a list of int, the form that the map and routeText() take; the state line keeps
    // this copy, since the reply is only a reference.
    for (uint16_t hop : route.hops)
        hops << hop;
    map_->showRoute(id, hops);
    showState([id, hops] { return routeText(id, hops); });
}

// Does not stop a survey in progress; it only reapplies the controls with the new flag.
void MeshTab::setLinkBusy(bool busy)
{
    linkBusy_ = busy;
    setRunning(running());
}

// Keeps no state of its own: running() asks the survey. Signals on every call, also when a
// language change or setLinkBusy() repeats the same value, so listeners must accept repeats.
void MeshTab::setRunning(bool running)
{
    scan_->setEnabled(!running && !linkBusy_);
    stop_->setEnabled(running);
    trace_->setEnabled(!running && !linkBusy_);
    ids_->setEnabled(!running);
    // Translated at the moment it is set, which is why changeEvent() calls this method again.
    scan_->setToolTip(linkBusy_ ? tr("Pare o teste de enlace antes de varrer a malha") : QString());
    emit runningChanged(running);
}

bool MeshTab::writeMap(const QString &path, QString *error) const
{
    QString base = path;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Takes off the suffix and its dot: "malha.PNG" becomes "malha". Another suffix stays, so
    // "malha.v2" gives "malha.v2.dot" and "malha.v2.png".
    if (suffix == QLatin1String("dot") || suffix == QLatin1String("png"))
        base.chop(suffix.size() + 1);
    QFile dot(base + QStringLiteral(".dot"));
    // QFile buffers what is written, so a full disk may show only at flush(); leaving it to the
    // destructor would lose the error.
    if (!dot.open(QIODevice::WriteOnly | QIODevice::Truncate) || dot.write(map_->dotText().toUtf8()) < 0
        || !dot.flush()) {
        *error = tr("Não foi possível gravar %1: %2").arg(dot.fileName(), dot.errorString());
        return false;
    }
    const QString png = base + QStringLiteral(".png");
    // save() returns only true or false, so this message has no cause to add. The DOT file is
    // already written by now and remains if this fails.
    if (!map_->image().save(png, "PNG")) {
        *error = tr("Não foi possível gravar %1.").arg(png);
        return false;
    }
    return true;
}

QString MeshTab::chooseWithDialog()
{
    return QFileDialog::getSaveFileName(this, tr("Exportar mapa (DOT e PNG)"), tr("malha"),
                                        tr("DOT e PNG (*.dot *.png);;All (*)"));
}

// setRunning() leaves the export button enabled, so this can also run during a survey and then
// writes what the map holds at that moment. An empty path means the dialog was cancelled.
void MeshTab::exportMap()
{
    const QString path = chooseMapFile();
    if (path.isEmpty())
        return;
    QString error;
    if (!writeMap(path, &error))
        ErrorBox::show(error);
}
