/*
 * Runs two decoders, one with keys and one without, through 300000 blocks of partly shaped noise,
 * changing the display options and the awaited-reply state before each block. Both share one
 * state, one pending reply and one sink, and a decoder may carry bytes over from an earlier block,
 * so the sequence matters as well as the single block. The hooks count bad blocks instead of
 * failing on the spot; that total is checked after the loop, the number of carried bytes inside
 * it.
 */
#include "core/cipher_keys.h"
#include "core/pending_reply.h"
#include "core/shared_state.h"
#include "core/text_sink.h"
#include "decode/reply_decoder.h"
#include "tests/support/test_env.h"

#include <QRandomGenerator>
#include <QtTest>

// Whatever a link delivers, in whatever option state, the decoder neither
// reads outside its working copy nor hands a hook an unterminated block.
// Meant to run under the sanitizer build too.
class TestDecoderRobustness : public QObject {
    Q_OBJECT
private slots:
    void randomBlocksInRandomStates();
};

namespace {

// Keeps only the amount of text, so a long run does not grow a giant string.
class CountingSink : public TextSink {
public:
    void insertText(const QString &t) override { chars += t.size(); }
    void addLine(const QString &t) override { chars += t.size() + 1; }
    void scrollToEnd() override {}
    // Leaves `chars` as it is, so the final check can ask for both totals to be above zero.
    void clearText() override { ++clears; }
    qint64 chars = 0;
    int clears = 0;
};

// Codes with a layout of their own, so random blocks reach every layout often.
constexpr uint8_t kLaidOutCodes[] = {2, 3, 136, 140, 161, 193, 194, 195, 196, 210, 212, 213, 214,
                                     215, 216, 226, 227, 228, 231, 235, 236, 250, 253};

// Returns 1 to 2000 bytes, never an empty block. It fills them with noise, then one of six equal
// draws picks the shape: two plant a known reply code, one makes receiver records, one
// communicator records, and two leave the noise alone.
QByteArray RandomBlock(QRandomGenerator &rng)
{
    // bounded(n) gives 0 to n-1: one block in eight may reach 2000 bytes, the others stop at 130.
    const int length = rng.bounded(8) == 0 ? 1 + rng.bounded(2000) : 1 + rng.bounded(130);
    QByteArray b(length, '\0');
    for (char &c : b)
        c = char(rng.bounded(256));
    switch (rng.bounded(6)) {
    case 0:
    case 1:
        if (length > 2)
            b[2] = char(kLaidOutCodes[rng.bounded(int(std::size(kLaidOutCodes)))]);
        // Plain noise would put 3 or 0x80 in byte 3 just twice in 256 blocks.
        if (length > 3 && rng.bounded(2))
            b[3] = char(rng.bounded(2) ? 3 : 0x80);
        break;
    case 2: { // receiver records, some closed by DC4
        const char *starts[] = {"101", "500", "600"};
        // Both the replaced span and the new text are cut to the block, so its size stays the
        // same: a block of two bytes gets "10", "50" or "60".
        b.replace(0, std::min(3, length), QByteArray(starts[rng.bounded(3)]).left(length));
        for (int i = 3; i < length; ++i)
            if (rng.bounded(12) == 0)
                b[i] = rng.bounded(2) ? '\x14' : "156"[rng.bounded(3)];
        break;
    }
    case 3: // communicator records
        for (int i = 0; i < length; ++i)
            if (rng.bounded(10) == 0)
                b[i] = rng.bounded(2) ? '$' : '\'';
        break;
    default:
        break;
    }
    return b;
}

} // namespace

void TestDecoderRobustness::randomBlocksInRandomStates()
{
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator rng(seed);
    const QByteArray seedText = "seed " + QByteArray::number(seed);

    SharedState state;
    CountingSink sink;
    const CipherKeys devKeys = CipherKeys::load(DevelopmentKeyFile());
    const CipherKeys noKeys;
    PendingReply pending;
    ReplyDecoder withKeys(state, pending, sink, devKeys);
    ReplyDecoder withoutKeys(state, pending, sink, noKeys);

    int badBlocks = 0;
    qint64 hookCalls = 0;
    // `count` leaves out the terminator, so work[count] is the byte just behind the block and has
    // to be zero.
    const auto check = [&](const uint8_t *work, int count) {
        ++hookCalls;
        if (count < 1 || work[count] != 0)
            ++badBlocks;
    };
    // A local class cannot capture the test's variables, so the override forwards to a function
    // object that can.
    struct Watcher : AcknowledgementWatcher {
        std::function<void(uint8_t *, int)> body;
        void checkAcknowledgement(uint8_t *work, int count) override { body(work, count); }
    } watcher;
    // Clearing byte 2 marks the block as having no command, so the steps after the hook also run
    // on a changed block. The draw comes from the same generator, which keeps it repeatable from
    // the seed.
    watcher.body = [&](uint8_t *work, int count) {
        check(work, count);
        if (count > 2 && rng.bounded(4) == 0)
            work[2] = 0;
    };
    // It takes no arguments, so it fits signals with different reply types; Qt drops the surplus.
    const auto published = [&] { ++hookCalls; };
    for (ReplyDecoder *d : {&withKeys, &withoutKeys}) {
        d->setAcknowledgementWatcher(&watcher);
        QObject::connect(d, &ReplyDecoder::configReplied, published);
        QObject::connect(d, &ReplyDecoder::loraReplied, published);
        QObject::connect(d, &ReplyDecoder::classReplied, published);
        QObject::connect(d, &ReplyDecoder::gpioReplied, published);
        QObject::connect(d, &ReplyDecoder::memoryReplied, published);
        QObject::connect(d, &ReplyDecoder::testCommandResendRequested, published);
        QObject::connect(d, &ReplyDecoder::replyDecoded, [&](const RadioReply &r) {
            if (r.bytes.isEmpty())
                ++badBlocks;
        });
        QObject::connect(d, &ReplyDecoder::receiverAcknowledgement, [&](const QByteArray &b) {
            if (b != QByteArray(1, '\x06'))
                ++badBlocks;
        });
        d->setFixedTimeOfDay(QStringLiteral("00:00:00"));
    }

    for (int i = 0; i < 300000; ++i) {
        const quint32 bits = rng.generate();
        for (int o = 0; o < DisplayOptions::OptionCount; ++o) {
            // The alarm modes take over the whole block; keep them rarer so
            // the ordinary path gets most of the run.
            const bool rare = o == DisplayOptions::AlarmRecords || o == DisplayOptions::ReceiverRecords;
            // The shift binds tighter than `&`: an alarm mode needs three zero bits and is on one
            // time in eight, the other options half the time.
            state.options().set(DisplayOptions::Option(o), rare ? (bits >> o & 7) == 0 : (bits >> o & 1));
        }
        if (bits >> 12 & 1)
            pending.expect(0, 0);
        else
            pending.clear();
        pending.setSpectrumExpected((bits >> 13 & 3) == 0);
        pending.setProgrammerBusy((bits >> 15 & 3) == 0);
        const QByteArray block = RandomBlock(rng);
        ReplyDecoder &decoder = (bits >> 20 & 1) ? withKeys : withoutKeys;
        decoder.decodeReply(reinterpret_cast<const uint8_t *>(block.constData()), int(block.size()));
        // Checked after each block, because the next one could use up an excess and hide it.
        QVERIFY2(decoder.carriedByteCount() <= 2, seedText.constData());
    }
    QVERIFY2(badBlocks == 0, seedText.constData());
    // With no hook called and nothing printed, `badBlocks` would be zero too, so this rules out an
    // empty success.
    QVERIFY(hookCalls > 0 && sink.chars > 0 && sink.clears > 0);
}

QTEST_GUILESS_MAIN(TestDecoderRobustness)
#include "test_decoder_robustness.moc"
