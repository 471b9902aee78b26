#include "session/shared_state_updates.h"

#include "core/shared_state.h"
#include "decode/reply_decoder.h"

#include <QCoreApplication>
#include <QEvent>

// The status text is a state, not a log line: a change of language
// (QEvent::LanguageChange reaching the application) words the wait standing
// again.
namespace {
// Words the pending reply's state into the status text, now and again
// whenever the interface's language changes. It belongs to the shared state
// and goes with it. Widget-free: the translator's coming and going is seen
// on the application object, which the window and the command-line tool
// both have.
class StatusWording : public QObject {
public:
    StatusWording(PendingReply &pending, SharedState &state) : QObject(&state), state_(state)
    {
        connect(&pending, &PendingReply::statusChanged, this, [this](const PendingReply::Status &status) {
            status_ = status;
            show();
        });
        if (QCoreApplication *app = QCoreApplication::instance())
            app->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange && watched == QCoreApplication::instance())
            show();
        return false;
    }

private:
    void show() { state_.setStatusText(PendingStatusText(status_)); }

    SharedState &state_;
    PendingReply::Status status_;
};
} // namespace

QString PendingStatusText(const PendingReply::Status &status)
{
    switch (status.state) {
    case PendingReply::State::Waiting:
        return QCoreApplication::translate("SharedStateUpdates", "Aguardando Resposta");
    case PendingReply::State::TimedOut:
        return QCoreApplication::translate("SharedStateUpdates", "Sem resposta");
    case PendingReply::State::Idle:
    case PendingReply::State::Answered:
        break;
    }
    return {};
}

void KeepSharedStateUpdated(ReplyDecoder &decoder, PendingReply &pending, SharedState &state)
{
    QObject::connect(&decoder, &ReplyDecoder::numberBaseChosen, &state, [&state](NumberBase base) {
        state.options().set(DisplayOptions::DecimalNumbers, base == NumberBase::Decimal);
    });
    new StatusWording(pending, state);
}
