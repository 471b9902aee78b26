#include "session/shared_state_updates.h"

#include "core/shared_state.h"
#include "decode/reply_decoder.h"

QString PendingStatusText(const PendingReply::Status &status)
{
    switch (status.state) {
    case PendingReply::State::Waiting:
        return QStringLiteral("Aguardando Resposta");
    case PendingReply::State::TimedOut:
        return QStringLiteral("Sem resposta");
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
    QObject::connect(&pending, &PendingReply::statusChanged, &state,
                     [&state](const PendingReply::Status &status) { state.setStatusText(PendingStatusText(status)); });
}
