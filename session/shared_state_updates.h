#pragma once

#include "core/pending_reply.h"

#include <QString>

class ReplyDecoder;
class SharedState;

// The words the window's status bar shows for a page's wait: "Aguardando
// Resposta" while it is out, "Sem resposta" once it timed out, nothing
// otherwise.
QString PendingStatusText(const PendingReply::Status &status);

// What the owner of the shared state does with the values the decoder and
// the pending reply report: the base a reply's header chose becomes the
// `Decimal` option (as if the user had ticked it, so the echoes and the
// replies printed without a header follow it), and the wait's state becomes
// the status text. Applied at once, before the decoder prints on.
void KeepSharedStateUpdated(ReplyDecoder &decoder, PendingReply &pending, SharedState &state);
