/*
 * Checks how the decoder turns blocks into pane text, page fills, re-sends and published replies.
 * Blocks are written as hex; a short one may be held and put in front of the next, so their order
 * within a row counts. For one reply the expected order is acknowledgement check, header, page
 * fill, re-send, then the raw bytes. The header may choose the number base itself: under the rig
 * the decimal option follows that choice, while a decoder on its own just reports it.
 */
#include "core/pending_reply.h"
#include "core/shared_state.h"
#include "decode/reply_decoder.h"
#include "core/cipher_keys.h"
#include "core/text_sink.h"
#include "protocol/byte_text.h"
#include "tests/support/decoder_rig.h"

#include <QtTest>

// The dispatcher: fragments held while a reply is awaited, the forced base of
// the header, panel fills, the automatic re-send and the raw print.
class TestReplyDecoder : public QObject {
    Q_OBJECT
private slots:
    void blocks_data();
    void blocks();
    void acknowledgedBlockGetsNoCommandHeader();
    void replySeesCarriedBytes();
    void resentCommandEchoFollowsTheHeader();
    void baseIsReportedNotApplied_data();
    void baseIsReportedNotApplied();
};

namespace {

// "01 00 D5 | 07" -> two blocks
QList<QByteArray> Blocks(const QString &spec)
{
    // fromHex skips characters that are not hex digits, so the spaces in a spec do no harm. An
    // empty spec gives one empty block, not an empty list, because split keeps empty parts.
    QList<QByteArray> blocks;
    for (const QString &part : spec.split(QLatin1Char('|')))
        blocks << QByteArray::fromHex(part.toLatin1());
    return blocks;
}

} // namespace

void TestReplyDecoder::blocks_data()
{
    // The columns after `pane` describe what is left behind: the decimal option, the number of
    // re-sends, the pages filled (names joined by spaces), whether the wait is still on, and how
    // many bytes are held.
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("blocks");
    QTest::addColumn<QString>("pane");
    QTest::addColumn<bool>("decimalAfter");
    QTest::addColumn<int>("sends");
    QTest::addColumn<QString>("fills");
    QTest::addColumn<bool>("pendingAfter");
    QTest::addColumn<int>("heldAfter");

    // The header is built from fixed titles at both ends with a reply's own column titles in
    // between; `dec + decEnd` is the header of a reply that has none. Decimal columns are three
    // digits wide and hexadecimal ones two, hence the two sets.
    const QString dec = QStringLiteral("\nIDL IDM COM ");
    const QString decEnd = QStringLiteral(" CRC CRC\n");
    const QString hex = QStringLiteral("\n-ID-- CM ");
    const QString hexEnd = QStringLiteral(" -CRC-\n");
    const QString rssi = QStringLiteral("GWL GWM IDA VOL dFi dFv");

    // The block is short enough to be a fragment, but holding depends on something being awaited.
    QTest::newRow("two bytes, nothing awaited: printed at once")
        << "hexa dec cab" << "0102" << dec + decEnd + "001 002 " << true << 0 << "" << false << 0;
    // The held 07 shifts the reply by one: byte 2 of the joined block is 00, not D5, so the 213
    // titles do not appear and the command counts as unknown.
    QTest::newRow("one byte while awaiting the spectrum: held, then put in front")
        << "hexa dec cab spectrum" << "07 | 0100D50405"
        << dec + decEnd + "007 001 000 213 004 005 " << true << 0 << "" << false << 0;
    // The second block is a single byte too, yet it is decoded at once. Joined to 01 00 it puts D5
    // at index 2, so here the 213 titles do appear.
    QTest::newRow("held fragment is never held twice in a row")
        << "hexa dec cab spectrum" << "0100 | D5"
        << dec + rssi + decEnd + "001 000 213 " << true << 0 << "" << false << 0;
    QTest::newRow("fragment held while the programmer runs")
        << "hexa dec cab busy" << "AA" << "" << true << 0 << "" << false << 1;
    // Holding 01 00 must not end the wait. Byte 2 of the joined block is E2, or 226, which fills
    // the page and ends it.
    QTest::newRow("fragment held while a panel waits; the panel gets the whole reply")
        << "hexa dec cab pending" << "0100 | E2050607"
        << dec + decEnd + "001 000 226 005 006 007 " << true << 0 << "config" << false << 0;
    QTest::newRow("text mode shows the carried bytes and the whole block")
        << "spectrum" << "41 | 424344" << "ABCD" << false << 0 << "" << false << 0;
    // The row starts without `dec`, so both the decimal digits and the option being on afterwards
    // come from the header.
    QTest::newRow("213 forces decimal and labels its columns")
        << "hexa cab" << "0100D5102030405060AABB"
        << dec + rssi + decEnd + "001 000 213 016 032 048 064 080 096 170 187 " << true << 0 << ""
        << false << 0;
    // This row and the next two start with `dec` on and end with it off, which shows the switch in
    // the other direction.
    QTest::newRow("236 forces hexadecimal")
        << "hexa dec cab" << "0100EC0102"
        << hex + "SC -ID-- ER HA ST -SEQ-" + hexEnd + "01 00 EC 01 02 " << false << 0 << "" << false << 0;
    QTest::newRow("253 forces hexadecimal")
        << "hexa dec cab" << "0300FD"
        << hex + "SC ------ID------ ------ATIVA--- -----REATIVA-- DD MM HH MN BR 55 RS FO OK " + hexEnd
            + "03 00 FD "
        << false << 0 << "" << false << 0;
    QTest::newRow("136 forces hexadecimal")
        << "hexa dec cab" << "030088"
        << hex + "SC C0 C0 c0 c0 F0 H0 C1 C1 c1 c1 F1 H1 HA -- -- -- -- -- -- -- -- " + hexEnd + "03 00 88 "
        << false << 0 << "" << false << 0;
    // The base is forced along with the header, so with `cab` off even 213 is printed as the
    // option says. The next row shows the same for 236 with decimal chosen.
    QTest::newRow("header off: hexadecimal stays, no titles")
        << "hexa" << "0100D505" << "01 00 D5 05 " << false << 0 << "" << false << 0;
    QTest::newRow("header off: decimal stays even for a hexadecimal reply")
        << "hexa dec" << "0100EC" << "001 000 236 " << true << 0 << "" << false << 0;
    // 236 leaves the option at hexadecimal and 213 turns it back, so the final value alone would
    // not show the first switch; the pane text does.
    QTest::newRow("base carries from one reply to the next")
        << "hexa dec cab" << "0100EC | 0100D5"
        << hex + "SC -ID-- ER HA ST -SEQ-" + hexEnd + "01 00 EC " + dec + rssi + decEnd + "001 000 213 "
        << true << 0 << "" << false << 0;
    QTest::newRow("unrelated reply while a panel waits: printed, wait ends, panel untouched")
        << "hexa dec cab pending" << "0100D50506"
        << dec + rssi + decEnd + "001 000 213 005 006 " << true << 0 << "" << false << 0;
    // Without `hexa` the block is printed as text up to its first zero. Byte 0 is zero, so the
    // pane stays empty in these rows and the fill stands alone.
    QTest::newRow("212 goes to the configuration page")
        << "pending" << "0000D4" << "" << false << 0 << "config" << false << 0;
    QTest::newRow("214 goes to the LoRa page")
        << "pending" << "0000D6" << "" << false << 0 << "lora" << false << 0;
    QTest::newRow("193 goes to the class fill")
        << "pending" << "0000C10001" << "" << false << 0 << "class" << false << 0;
    QTest::newRow("194 goes to the GPIO page")
        << "pending" << "0000C2" << "" << false << 0 << "gpio" << false << 0;
    QTest::newRow("a configuration reply nobody waits for fills nothing")
        << "" << "0000E2" << "" << false << 0 << "" << false << 0;
    // 213 uses up the wait although it fills no page, so the 226 behind it finds nobody waiting.
    QTest::newRow("only the first reply after a read fills the page")
        << "pending" << "0000D5 | 0000E2" << "" << false << 0 << "" << false << 0;
    QTest::newRow("automatic re-send, once")
        << "hexa dec r200" << "010203" << "001 002 003 " << true << 1 << "" << false << 0;
    // Two replies with two re-sends each make 4.
    QTest::newRow("automatic re-send, twice per reply")
        << "hexa dec r200 rep" << "010203 | 010203" << "001 002 003 001 002 003 " << true << 4 << ""
        << false << 0;
    // 8C is 140. Just one byte follows the command, and the report fields with no data behind them
    // read as 0. Unlike the other replies fed during a wait, this one leaves `pendingAfter` true.
    QTest::newRow("spectrum report re-sends nothing, prints no raw bytes, leaves the wait")
        << "hexa dec cab r200 rep pending" << "01008C00"
        << dec + "\nEspectro: fL0=0  fH0=0  fL1=0  fH1=0  fL2=0  fH2=0  fL3=0  fH3=0  Vgancho=0  v36=0"
        << true << 0 << "" << true << 0;
    QTest::newRow("text mode, first byte zero: nothing")
        << "" << "004142" << "" << false << 0 << "" << false << 0;
    QTest::newRow("text mode stops at the first zero")
        << "" << "4142004344" << "AB" << false << 0 << "" << false << 0;
    // 0x80 is the euro sign in Windows-1252 but a control code in Latin-1, so this byte tells the
    // two apart; E7 and E3 mean the same in both.
    QTest::newRow("text mode reads Windows-1252")
        << "" << "8063E7E36F" << QString::fromUtf8("€cção") << false << 0 << "" << false << 0;
}

void TestReplyDecoder::blocks()
{
    QFETCH(QString, options);
    QFETCH(QString, blocks);
    QFETCH(QString, pane);
    QFETCH(bool, decimalAfter);
    QFETCH(int, sends);
    QFETCH(QString, fills);
    QFETCH(bool, pendingAfter);
    QFETCH(int, heldAfter);

    DecoderRig bench(options);
    // Read before feeding, because the feed may end the wait.
    const bool wasPending = bench.pending.waiting();
    bench.feed(Blocks(blocks));

    QCOMPARE(bench.sink.text, pane);
    QCOMPARE(bench.state.options().isOn(DisplayOptions::DecimalNumbers), decimalAfter);
    QCOMPARE(bench.sends, sends);
    QCOMPARE(bench.fills.join(QLatin1Char(' ')), fills);
    QCOMPARE(bench.pending.waiting(), pendingAfter);
    QCOMPARE(bench.decoder.carriedByteCount(), heldAfter);
    // Ending a wait has to clear the status text as well. Rows that never waited are left out of
    // this check.
    if (wasPending && !pendingAfter)
        QCOMPARE(bench.state.statusText(), QString());
    if (pendingAfter)
        QCOMPARE(bench.state.statusText(), QStringLiteral("Aguardando Resposta"));
}

void TestReplyDecoder::acknowledgedBlockGetsNoCommandHeader()
{
    DecoderRig bench(QStringLiteral("hexa dec cab"));
    // The programmer's check prints its own status straight into the pane and
    // marks the block as having no command.
    struct Watcher : AcknowledgementWatcher {
        explicit Watcher(StringSink &sink) : sink(sink) {}
        void checkAcknowledgement(uint8_t *work, int) override
        {
            sink.insertText(QStringLiteral("OK"));
            // Byte 2 is the command. Zero replaces EB (235) in the working copy, so the header has
            // no titles of its own and the raw print shows 000 in that place.
            work[2] = 0;
        }
        StringSink &sink;
    } watcher(bench.sink);
    bench.decoder.setAcknowledgementWatcher(&watcher);
    bench.feed(Blocks(QStringLiteral("0100EB0000")));
    QCOMPARE(bench.sink.text, QStringLiteral("OK\nIDL IDM COM  CRC CRC\n001 000 000 000 000 "));
}

void TestReplyDecoder::replySeesCarriedBytes()
{
    DecoderRig bench(QStringLiteral("pending"));
    // Stays empty if the signal does not come, so the test stops at QVERIFY before the value is
    // used.
    std::optional<ConfigReply> config;
    RadioReply published;
    QObject::connect(&bench.decoder, &ReplyDecoder::configReplied, [&](const ConfigReply &r) { config = r; });
    QObject::connect(&bench.decoder, &ReplyDecoder::replyDecoded, [&](const RadioReply &r) { published = r; });
    // The held 01 joins the second block as 01 00 E2 AA. The address is bytes 0 and 1, low byte
    // first, which gives 1; without the carried byte the command would sit in the wrong place.
    bench.feed(Blocks(QStringLiteral("01 | 00E2AA")));
    QVERIFY(config);
    QCOMPARE(config->address, std::optional<uint16_t>(1));
    // Byte 3 arrived; byte 4 did not, so the network is absent, not zero.
    QCOMPARE(config->optionBits, std::optional<uint8_t>(0x0A));
    QVERIFY(!config->network);
    QCOMPARE(published.bytes.toHex(' '), QByteArray("01 00 e2 aa"));
    QCOMPARE(published.command, uint8_t(226));
    QCOMPARE(published.source, uint16_t(1));
    // Tells that a wait was on when the reply came, even though the reply itself ends that wait.
    QVERIFY(published.awaited);
}

void TestReplyDecoder::resentCommandEchoFollowsTheHeader()
{
    DecoderRig bench(QStringLiteral("hexa dec cab r200 pending"));
    // The fill and the re-send print straight into the pane, as the pages do.
    QObject::connect(&bench.decoder, &ReplyDecoder::configReplied, [&bench] { bench.sink.insertText("[fill]"); });
    // These handlers run directly inside the decoder's call, so each marker lands in the pane at
    // the moment its signal is sent. A change in the order of the steps would move the markers.
    QObject::connect(&bench.decoder, &ReplyDecoder::testCommandResendRequested,
                     [&bench] { bench.sink.insertText("[sent]"); });
    // E2 is 226, a configuration reply, so one block sets off both the fill and the re-send.
    bench.feed(Blocks(QStringLiteral("0100E2")));
    QCOMPARE(bench.sink.text, QStringLiteral("\nIDL IDM COM  CRC CRC\n[fill][sent]001 000 226 "));
}

void TestReplyDecoder::baseIsReportedNotApplied_data()
{
    QTest::addColumn<bool>("header");
    QTest::addColumn<bool>("decimal");
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("chosen"); // "" when no base is reported
    QTest::addColumn<bool>("printedInDecimal");

    QTest::newRow("header: 213 in decimal while the option says hexadecimal")
        << true << false << "0100D505" << "dec" << true;
    QTest::newRow("header: 236 in hexadecimal while the option says decimal")
        << true << true << "0100EC01" << "hex" << false;
    // E4 is 228, whose base depends on byte 3 as well: with 3 there it is the map and goes to
    // hexadecimal, with 2 in the next row it stays decimal.
    QTest::newRow("header: the alarm-panel map switches to hexadecimal")
        << true << true << "0700E4030011" << "hex" << false;
    QTest::newRow("header: another panel message stays decimal") << true << false << "0700E4020011" << "dec" << true;
    QTest::newRow("no header: the option decides, nothing reported") << false << false << "0100D505" << "" << false;
}

// The decoder prints in the base its header chose and reports it; the
// `Decimal` option is its owner's to change (the session applies the
// report, a decoder on its own leaves the option alone).
void TestReplyDecoder::baseIsReportedNotApplied()
{
    QFETCH(bool, header);
    QFETCH(bool, decimal);
    QFETCH(QString, block);
    QFETCH(QString, chosen);
    QFETCH(bool, printedInDecimal);

    // Built by hand instead of with DecoderRig, where the option follows the reported base. Here
    // the test's own handler merely notes the report, so a changed option could come from the
    // decoder alone.
    SharedState state;
    state.options().set(DisplayOptions::NumbersNotText, true);
    state.options().set(DisplayOptions::DecimalNumbers, decimal);
    state.options().set(DisplayOptions::ColumnHeaders, header);
    PendingReply pending;
    StringSink pane;
    const CipherKeys noKeys;
    ReplyDecoder decoder(state, pending, pane, noKeys);
    // A list, so that a second report for one reply would read "dec dec" and fail the comparison.
    QStringList reported;
    QObject::connect(&decoder, &ReplyDecoder::numberBaseChosen, [&](NumberBase base) {
        reported << (base == NumberBase::Decimal ? QStringLiteral("dec") : QStringLiteral("hex"));
    });
    std::optional<RadioReply> published;
    QObject::connect(&decoder, &ReplyDecoder::replyDecoded, [&](const RadioReply &r) { published = r; });

    const QByteArray bytes = QByteArray::fromHex(block.toLatin1());
    decoder.decodeReply(bytes);

    QCOMPARE(reported.join(QLatin1Char(' ')), chosen);
    QVERIFY(published);
    const NumberBase printed = printedInDecimal ? NumberBase::Decimal : NumberBase::Hexadecimal;
    // The published base is filled in even when nothing is reported: in the row without a header
    // it is the option's own, hexadecimal.
    QCOMPARE(published->base, printed);
    // The map's layout blanks byte 0; the rest is printed as received.
    QVERIFY2(pane.text.endsWith(BytesText(bytes.mid(1), printed)), qPrintable(pane.text));
    // The first three rows print in a base that differs from the option or was forced by the
    // header, and the option must still be as it was set.
    QCOMPARE(state.options().isOn(DisplayOptions::DecimalNumbers), decimal);
}

QTEST_GUILESS_MAIN(TestReplyDecoder)
#include "test_reply_decoder.moc"
