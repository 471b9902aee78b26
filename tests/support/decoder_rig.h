#pragma once

#include "core/cipher_keys.h"
#include "core/pending_reply.h"
#include "core/shared_state.h"
#include "core/text_sink.h"
#include "decode/reply_decoder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A reply decoder printing into a pane that keeps its text, with a shared
// state, a pending reply and keys of its own, wired to them as the session
// wires its decoder. It counts what the decoder asks of others: the panel
// fills it published, the test-command re-sends, the receiver
// acknowledgements.
struct DecoderRig {
    // The development key file's keys unless a test gives others (an
    // empty CipherKeys for "no key file").
    DecoderRig();
    explicit DecoderRig(CipherKeys keys);
    // The same, then setOptions(words).
    explicit DecoderRig(const QString &words);
    DecoderRig(const QString &words, CipherKeys keys);

    // Every display option on when its word is in `words`, off otherwise:
    // "hexa" Hexa, "dec" Decimal, "cab" Cabecalho, "r200" Resposta200, "rep"
    // RepeteResposta, "qplex" Alarme, "m39" M39, "surgard" Surgard, "ack"
    // AckSurgard, "id16" ID16. And what is awaited: "pending" a page's read,
    // "spectrum" the spectrum report, "busy" the programmer's
    // acknowledgements.
    void setOptions(const QString &words);

    void feed(const QByteArray &block);
    void feed(const QList<QByteArray> &blocks);

    SharedState state;
    StringSink sink;
    CipherKeys keys;
    PendingReply pending;
    ReplyDecoder decoder;
    // "config", "lora", "class", "gpio" per published reply, in order.
    QStringList fills;
    int sends = 0;
    QByteArray acknowledgements;
};
