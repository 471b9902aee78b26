// The texts the session writes into the panes, without a window: the same
// library and the same English translation the command-line tool loads. A
// line is worded in the language of the moment it is written; the radios'
// column titles and the session log's column names are the same in both
// languages; the status text (a state, not a log line) is worded again when
// the language changes. This executable links no widget library.

#include "core/cipher_keys.h"
#include "core/session_log.h"
#include "core/text_sink.h"
#include "session/programming_pane_text.h"
#include "session/shared_state_updates.h"
#include "session/traffic_recorder.h"
#include "tests/support/decoder_rig.h"
#include "tests/support/full_disk.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <cerrno>
#include <cstring>
#include <functional>

namespace {
QByteArray Hex(const char *hex) { return QByteArray::fromHex(hex); }

// The pane text one moment of the session writes, made afresh on each call
// (so it is worded in the language installed then).
using Producer = std::function<QString()>;

QString ProgrammingLines(const std::function<void(ProgrammingPaneText &)> &moments)
{
    StringSink pane;
    ProgrammingPaneText text(pane);
    moments(text);
    return pane.text;
}

QString Decoded(const QString &options, const CipherKeys &keys, const QByteArray &block)
{
    DecoderRig rig(options, keys);
    rig.feed(block);
    return rig.sink.text;
}

// What the terminal pane shows when the log's disk refuses a write, with
// the first line of the log file after it.
QString LogStopped()
{
    QTemporaryDir dir;
    StringSink pane;
    TrafficRecorder recorder(pane);
    recorder.setLog(SessionLog::start(dir.path(), 200 * SessionLog::kBytesPerMB));
    const QString path = recorder.log()->filePath();
    {
        FullDiskUnder full(path);
        if (!full.ok())
            return QStringLiteral("no descriptor for %1").arg(path);
        recorder.sent(QStringLiteral("serial"), 1, "A\r");
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return pane.text + QString::fromUtf8(file.readLine());
}

QString LogFolderRefused()
{
    QTemporaryDir dir;
    // A file where the folder should be.
    const QString blocked = dir.filePath(QStringLiteral("logs"));
    QFile file(blocked);
    file.open(QIODevice::WriteOnly);
    QString error;
    SessionLog::start(blocked + QStringLiteral("/inner"), SessionLog::kBytesPerMB, &error);
    return error.replace(dir.path(), QStringLiteral("<dir>"));
}

const QHash<QString, Producer> &Producers()
{
    static const QHash<QString, Producer> producers{
        {QStringLiteral("verdict"),
         [] { return ProgrammingPaneText::verdictText(AckVerdict::FlashWrite); }},
        {QStringLiteral("resent then given up"), [] {
             return ProgrammingLines([](ProgrammingPaneText &t) {
                 t.recordStarting(1, HexRecord{});
                 t.resending();
                 t.retriesExhausted();
             });
         }},
        {QStringLiteral("ack mode"), [] {
             ProgramRates rates;
             rates.ackMode = AckMode::Silence;
             return ProgrammingLines([&](ProgrammingPaneText &t) { t.ratesMeasured(rates); })
                 .section(QLatin1Char('\n'), -2, -2);
         }},
        {QStringLiteral("no answer"), [] { return ProgrammingLines([](ProgrammingPaneText &t) { t.noAnswer(7); }); }},
        {QStringLiteral("run failed"),
         [] { return ProgrammingLines([](ProgrammingPaneText &t) { t.runEnded(true); }); }},
        {QStringLiteral("status timed out"),
         [] { return PendingStatusText({PendingReply::State::TimedOut, 226, 5}); }},
        {QStringLiteral("table mask missing"), [] {
             CipherKeys noMask = CipherKeys::load(DevelopmentKeyFile());
             noMask.tableReplyMask.reset();
             return Decoded(QStringLiteral("hexa"), noMask, Hex("0100E30001AABB"));
         }},
        {QStringLiteral("spectrum"), [] {
             return Decoded(QStringLiteral("hexa dec cab"), CipherKeys::load(DevelopmentKeyFile()),
                            Hex("01008C00") + QByteArray(40, '\0') + Hex("9999"));
         }},
        {QStringLiteral("periodic test"),
         [] { return Decoded(QStringLiteral("qplex m39"), CipherKeys::load(DevelopmentKeyFile()), "A'B"); }},
        {QStringLiteral("log stopped"), [] { return LogStopped(); }},
        {QStringLiteral("log folder refused"), [] { return LogFolderRefused(); }},
    };
    return producers;
}

bool InstallEnglish(QTranslator &english)
{
    return english.load(QStringLiteral(":/i18n/vx204_en.qm")) && QCoreApplication::installTranslator(&english);
}
} // namespace

class TestPaneTextLanguage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseFreshConfigDir(); }

    void paneText_followsTheLanguageOfTheMoment_data()
    {
        QTest::addColumn<QString>("producer");
        QTest::addColumn<QString>("portuguese");
        QTest::addColumn<QString>("english");
        const QString full = QString::fromLocal8Bit(std::strerror(ENOSPC));
        const QString zeros = QStringLiteral("fL0=0  fH0=0  fL1=0  fH1=0  fL2=0  fH2=0  fL3=0  fH3=0  Vgancho=0  v36=0");
        QTest::newRow("a record's verdict")
            << "verdict" << "Erro: Gravação na Flash" << "Error: Flash Write";
        QTest::newRow("a record re-sent, then given up; the section line is English in both")
            << "resent then given up"
            << "Section 1 : [0000] words from [0000]\n[Time Out - Repetindo\nErro de Transmissao - Time Out"
            << "Section 1 : [0000] words from [0000]\n[Time Out - Retrying\nTransmission Error - Time Out";
        QTest::newRow("the acknowledgement mode after the rates")
            << "ack mode" << "ACK: silêncio de 40 ms" << "ACK: 40 ms of silence";
        QTest::newRow("a radio that does not answer the run")
            << "no answer" << "Sem resposta do rádio 7\n" << "No answer from radio 7\n";
        QTest::newRow("a failed run") << "run failed" << "Erro na carga do firmware\n" << "Firmware load failed\n";
        QTest::newRow("the status of a wait that ran out") << "status timed out" << "Sem resposta" << "No reply";
        // The radio's numbers and titles around the tool's sentence stay.
        QTest::newRow("a table reply with no mask in the key file")
            << "table mask missing"
            << "\nTableReplyMask ausente no arquivo de chaves: tabela mostrada como recebida (mascarada)\n"
               "01 00 E3 00 01 AA BB "
            << "\nTableReplyMask missing from the key file: table shown as received (masked)\n"
               "01 00 E3 00 01 AA BB ";
        QTest::newRow("the spectrum report: the column titles are the radio's")
            << "spectrum" << "\nIDL IDM COM \nEspectro: " + zeros << "\nIDL IDM COM \nSpectrum: " + zeros;
        QTest::newRow("an alarm communicator's periodic test")
            << "periodic test" << "|41 \n39-Teste periodico|42 " << "|41 \n39-Periodic test|42 ";
        // The file's column names are English in either language.
        QTest::newRow("the session log's disk fills up")
            << "log stopped" << "Log da sessão interrompido: " + full + "\ntime,direction,link,target,bytes,text\r\n"
            << "Session log stopped: " + full + "\ntime,direction,link,target,bytes,text\r\n";
        QTest::newRow("the session log's folder cannot be made")
            << "log folder refused" << "não foi possível criar a pasta <dir>/logs/inner"
            << "could not create the folder <dir>/logs/inner";
    }
    void paneText_followsTheLanguageOfTheMoment()
    {
        QFETCH(QString, producer);
        QFETCH(QString, portuguese);
        QFETCH(QString, english);
        const Producer write = Producers().value(producer);
        QVERIFY(write);
        QCOMPARE(write(), portuguese);
        QTranslator translator;
        QVERIFY(InstallEnglish(translator));
        const QString inEnglish = write();
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(inEnglish, english);
        // Back word for word.
        QCOMPARE(write(), portuguese);
    }

    // A line already written stays as it was; the status text of a wait in
    // progress is worded again at once, with no new reply or time-out.
    void statusText_isWordedAgainWhenTheLanguageChanges()
    {
        DecoderRig rig(QStringLiteral("pending"));
        rig.sink.addLine(QStringLiteral("Configurador Modbus"));
        QCOMPARE(rig.state.statusText(), QStringLiteral("Aguardando Resposta"));
        QSignalSpy changes(&rig.state, &SharedState::statusTextChanged);
        QTranslator translator;
        QVERIFY(InstallEnglish(translator));
        QCOMPARE(rig.state.statusText(), QStringLiteral("Awaiting Reply"));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).at(0).toString(), QStringLiteral("Awaiting Reply"));
        rig.pending.answered();
        QCOMPARE(rig.state.statusText(), QString());
        rig.pending.expect(0, 0);
        QCOMPARE(rig.state.statusText(), QStringLiteral("Awaiting Reply"));
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(rig.state.statusText(), QStringLiteral("Aguardando Resposta"));
        QCOMPARE(rig.sink.text, QStringLiteral("Configurador Modbus\n"));
    }
};

QTEST_GUILESS_MAIN(TestPaneTextLanguage)
#include "test_pane_text_language.moc"
