/*
 * Takes one unit on one port through the recipe: opens the port, asks the unit who it is, runs the
 * steps in order and fills in its record. Questions do not block. ask() stores what to do next,
 * and a reply, a time-out or a broken link comes back through waitEnded(), which runs it once, so
 * there is room for one open question at a time. Programming goes by its run's own signals
 * instead. Steps end in stepPassed() or stepFailed(), and the unit itself ends in finish(), after
 * which late replies and time-outs are ignored.
 */
#include "session/station_unit.h"

#include "core/app_settings.h"
#include "core/cipher_keys.h"
#include "core/handler_error.h"
#include "core/pending_reply.h"
#include "link/serial_link.h"
#include "protocol/config_requests.h"
#include "protocol/link_replies.h"
#include "protocol/radio_command.h"
#include "session/link_controller.h"
#include "session/programming_run.h"
#include "session/radio_session.h"

#include <QFileInfo>
#include <QHostInfo>

namespace {

using Step = StationRecipe::Step;
using Field = ConfigDocument::Field;

// A unit just plugged in may still be starting up: its first question is
// asked a few times before it is given up on.
constexpr int kIdentifyAttempts = 3;
// Counts sends, the first included. Used for the configuration reads of the steps and for both
// halves of the production-number step.
constexpr int kConfigAttempts = 3;
// The first record may go unanswered this often before the run gives up
// (the first send and three resends), as the command line's programming.
constexpr int kSilentFirstRecordSends = 4;

uint8_t byteAt(const QByteArray &bytes, int i)
{
    return i < bytes.size() ? uint8_t(bytes[i]) : 0;
}

QString programmingCause(const ProgramOutcome &outcome)
{
    switch (outcome.cause) {
    case ProgramCause::NoRetriesLeft:
        return QStringLiteral("a record went unacknowledged after every retry");
    case ProgramCause::NoAnswer:
        return QStringLiteral("the unit never answered");
    case ProgramCause::FileMissing:
    case ProgramCause::FileUnreadable:
        return QStringLiteral("the firmware file could not be read");
    case ProgramCause::FileRefused:
        return QStringLiteral("the firmware file was refused");
    case ProgramCause::LinkRefused:
        return QStringLiteral("the port refused a frame");
    case ProgramCause::LinkLost:
        return QStringLiteral("unplugged");
    case ProgramCause::Cancelled:
        return QStringLiteral("stopped");
    case ProgramCause::None:
        break;
    }
    return QStringLiteral("programming failed");
}

} // namespace

// Opens no port yet; start() does. The firmware fields are filled only for a recipe that programs,
// so a record does not name a file the unit was not meant to get.
StationUnit::StationUnit(const StationRecipe &recipe, QString port, QString portName, int baud, QString keyFile,
                         Hooks hooks, QObject *parent)
    : QObject(parent), recipe_(recipe), baud_(baud), keyFile_(std::move(keyFile)), hooks_(std::move(hooks))
{
    record_.port = std::move(port);
    record_.portName = std::move(portName);
    record_.station = QHostInfo::localHostName();
    record_.firmwareFile = recipe_.has(Step::Program) ? recipe_.firmwareFile : QString();
    record_.firmwareSha256 = recipe_.has(Step::Program) ? recipe_.firmwareSha256 : QByteArray();
}

StationUnit::~StationUnit()
{
    if (radio_)
        radio_->links().close();
}

void StationUnit::start()
{
    radio_ = std::make_unique<RadioSession>(terminal_, echo_, CipherKeys::load(keyFile_));
    RadioSession &radio = *radio_;
    // Stored here and used by the continuations that replyCame() sets off, so the decoded
    // configuration has to be in place by the time replyDecoded arrives.
    connect(&radio.decoder(), &ReplyDecoder::configReplied, this, [this](const ConfigReply &reply) {
        if (waiting_)
            configReply_ = reply;
    });
    connect(&radio.decoder(), &ReplyDecoder::replyDecoded, this, &StationUnit::replyCame);
    connect(&radio.pending(), &PendingReply::timedOut, this, [this] { waitEnded(Outcome::NoReply); });
    // A link ended as Closed is no loss, and only the first loss is recorded. With no question
    // open the flag alone is set: the next ask() or stepFailed() picks it up.
    connect(&radio.links(), &LinkController::linkClosed, this, [this](RadioLink *, const LinkEnd &why) {
        if (why.cause == LinkEnd::Cause::Closed || linkLost_)
            return;
        linkLost_ = true;
        linkLostCause_ = why.detail;
        if (waiting_)
            waitEnded(Outcome::LinkLost);
    });
    SerialSettings settings = SettingsFile::loadSerial();
    settings.port = record_.port;
    settings.baudRate = QStringLiteral("Custom");
    settings.customBaudRate = baud_;
    try {
        radio.links().openSerial(settings);
    } catch (const HandlerError &e) {
        finish(Phase::Failed, QStringLiteral("the port would not open: %1").arg(e.message()));
        return;
    }
    phase_ = Phase::Identifying;
    emit changed();
    identify();
}

void StationUnit::stopAfterStep()
{
    // The running step is left to finish: nextStep() looks at this flag before starting another,
    // and askWithRetries() stops repeating.
    stopAfterStep_ = true;
    // Between steps there is nothing to let finish.
    if (phase_ == Phase::Opening || (phase_ == Phase::Identifying && !waiting_))
        finish(Phase::Failed, QStringLiteral("stopped"));
}

void StationUnit::identify()
{
    askWithRetries(0, ConfigReadRequest(false), kIdentifyAttempts, [this](Outcome outcome) {
        if (outcome != Outcome::Replied || !configReply_) {
            finish(Phase::Failed, outcome == Outcome::LinkLost ? QStringLiteral("unplugged")
                                                               : QStringLiteral("the unit did not say who it is"));
            return;
        }
        record_.unitId = ConfigDocument::fromReply(*configReply_).text(Field::UniqueId);
        // Asked before a step runs or a number is taken, so a unit seen again costs nothing from
        // the counters.
        if (hooks_.alreadyPassed && hooks_.alreadyPassed(record_.unitId)) {
            finish(Phase::Skipped, QStringLiteral("already passed"));
            return;
        }
        if (stopAfterStep_) {
            finish(Phase::Failed, QStringLiteral("stopped"));
            return;
        }
        phase_ = Phase::Running;
        nextStep();
    });
}

void StationUnit::nextStep()
{
    ++stepIndex_;
    // Tested before the stop: a stop asked for during the last step leaves the unit passed, as no
    // step is left undone.
    if (stepIndex_ >= recipe_.steps.size()) {
        step_.reset();
        finish(Phase::Passed);
        return;
    }
    if (stopAfterStep_) {
        finish(Phase::Failed, QStringLiteral("stopped"));
        return;
    }
    runStep(recipe_.steps[stepIndex_]);
}

// A handler may return long before its step is done; the step is over when stepPassed() or
// stepFailed() is called. The clock starts here, so the recorded time includes waits and retries.
void StationUnit::runStep(Step step)
{
    step_ = step;
    progress_ = 0;
    stepClock_.start();
    emit changed();
    switch (step) {
    case Step::Program:
        program();
        return;
    case Step::Configure:
        configure();
        return;
    case Step::Verify:
        verify();
        return;
    case Step::RfCheck:
        rfCheck();
        return;
    case Step::ProductionNumber:
        writeProductionNumber();
        return;
    }
}

void StationUnit::stepPassed()
{
    record_.steps << UnitRecord::StepResult{*step_, true, stepClock_.elapsed(), {}};
    progress_ = 100;
    emit changed();
    // Out of the reply's own signal before the next step sends.
    QMetaObject::invokeMethod(this, &StationUnit::nextStep, Qt::QueuedConnection);
}

void StationUnit::stepFailed(const QString &cause)
{
    // A link that broke is the cause, whatever the step made of it.
    const QString why = linkLost_ ? QStringLiteral("unplugged") : cause;
    record_.steps << UnitRecord::StepResult{*step_, false, stepClock_.elapsed(), why};
    finish(Phase::Failed, why);
}

void StationUnit::finish(Phase phase, const QString &cause)
{
    if (over())
        return;
    phase_ = phase;
    cause_ = cause;
    // A stop counts as one only if no step failed: a step that fails after the stop was asked for
    // is recorded as that step's failure.
    record_.stopped = phase == Phase::Failed && stopAfterStep_ && !record_.failedStep();
    if (!record_.failedStep())
        record_.cause = cause;
    waiting_ = false;
    record_.passed = phase == Phase::Passed;
    record_.time = QDateTime::currentDateTime();
    if (radio_) {
        radio_->pending().clear();
        // Closed once the signal that ended the unit is done with the link;
        // the session and what it printed go with it, so a station that runs
        // for days keeps no more than a record per unit.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The session was built on terminal_ and echo_, so it goes first: text printed
                // while it closes is then cleared as well.
                radio_->links().close();
                radio_.reset();
                terminal_.text.clear();
                echo_.text.clear();
            },
            Qt::QueuedConnection);
    }
    emit changed();
    emit finished();
}

// --- questions and answers

void StationUnit::ask(int target, const QByteArray &request, int timeoutMs, std::function<void(Outcome)> then)
{
    // There is one slot for one question: a second ask() while the first is open would drop the
    // first one's continuation. The old replies go too, so a step cannot take the last answer for
    // this one.
    then_ = std::move(then);
    reply_.reset();
    configReply_.reset();
    // A loss already known is reported through the event loop, so `then` does not run inside this
    // call. waiting_ must still be set, or waitEnded() would ignore the queued call.
    if (linkLost_) {
        QMetaObject::invokeMethod(this, [this] { waitEnded(Outcome::LinkLost); }, Qt::QueuedConnection);
        waiting_ = true;
        return;
    }
    waiting_ = true;
    expectedCommand_ = uint8_t(request.isEmpty() ? 0 : request[0]);
    expectedSource_ = target;
    radio_->pending().setTimeoutMs(timeoutMs);
    try {
        radio_->ask(target, request);
    } catch (const HandlerError &e) {
        radio_->pending().clear();
        linkLost_ = true;
        linkLostCause_ = e.message();
        QMetaObject::invokeMethod(this, [this] { waitEnded(Outcome::LinkLost); }, Qt::QueuedConnection);
    }
}

void StationUnit::askWithRetries(int target, const QByteArray &request, int attempts,
                                 std::function<void(Outcome)> then)
{
    // `attempts` includes this send: 3 means at most three, which with a 2000 ms time-out is about
    // 6 seconds of silence. Only silence is repeated; a lost link goes to `then` at once.
    ask(target, request, recipe_.replyTimeoutMs, [this, target, request, attempts, then](Outcome outcome) {
        if (outcome == Outcome::NoReply && attempts > 1 && !stopAfterStep_)
            askWithRetries(target, request, attempts - 1, then);
        else
            then(outcome);
    });
}

void StationUnit::replyCame(const RadioReply &reply)
{
    if (!waiting_ || !reply.awaited || over())
        return;
    // Any block ends the session's wait; a straggler (a late programming
    // acknowledgement, a reply from another radio) is not the answer, so the
    // wait goes on for the one that is.
    if (reply.command != expectedCommand_ || reply.source != expectedSource_) {
        // The straggler may have been a configuration reply and been stored; kept, it would pass
        // for the answer.
        configReply_.reset();
        radio_->pending().expect(expectedCommand_, expectedSource_);
        return;
    }
    reply_ = reply;
    waitEnded(Outcome::Replied);
}

void StationUnit::waitEnded(Outcome outcome)
{
    if (!waiting_ || over())
        return;
    // All cleared before the call, because `then` may ask the next question: clearing afterwards
    // would wipe out the new wait and its continuation.
    waiting_ = false;
    radio_->pending().clear();
    auto then = std::move(then_);
    then_ = {};
    if (then)
        then(outcome);
}

// Called by both steps that need the numbers; whichever runs first takes them for the unit. False
// means the step has already been failed here, so the caller just returns.
bool StationUnit::takeNumbersOnce()
{
    if (numbersTaken_ || !hooks_.takeNumbers)
        return true;
    numbersTaken_ = true;
    QString error;
    const auto numbers = hooks_.takeNumbers(&error);
    if (!numbers) {
        stepFailed(error);
        return false;
    }
    record_.address = numbers->address;
    record_.productionNumber = numbers->productionNumber;
    emit changed();
    return true;
}

// --- the steps

void StationUnit::program()
{
    // ask() is not used here, so waiting_ stays false and replyCame() ignores what arrives
    // meanwhile. A link that breaks only sets linkLost_, and stepFailed() turns whatever failure
    // the run reports into "unplugged".
    ProgrammingRun &run = radio_->programmingRun();
    run.setFastAck(recipe_.fastAck);
    run.setContactCheck(true);
    run.setSilentFirstRecordLimit(kSilentFirstRecordSends);
    const auto progressed = [this, &run] {
        const ProgrammingProgress p = run.progress();
        progress_ = p.percent;
        retries_ = p.resends;
        emit changed();
    };
    connect(&run, &ProgrammingRun::recordAcknowledged, this, progressed);
    connect(&run, &ProgrammingRun::finished, this, [this, &run](bool failed) {
        disconnect(&run, nullptr, this, nullptr);
        // The refusal of a frame is told just after the run's end: judge
        // once it has been heard.
        QMetaObject::invokeMethod(
            this,
            [this, failed] {
                // The unit can end between the signal and this call, and finish() then has the
                // session removed: without the test radio_ could be null on the next line.
                if (over())
                    return;
                const ProgramOutcome &outcome = radio_->programmingRun().outcome();
                if (failed)
                    stepFailed(programmingCause(outcome));
                else
                    stepPassed();
            },
            Qt::QueuedConnection);
    });
    FlashProgrammer::Options options;
    options.cpuL0xx = true;
    options.programTotalBytes = recipe_.programTotalBytes;
    run.start(recipe_.firmwareFile, 0, options);
}

void StationUnit::configure()
{
    if (!takeNumbersOnce())
        return;
    // A recipe with counters only has no file to apply, so the step ends once the numbers are
    // taken.
    if (!recipe_.configuration) {
        stepPassed();
        return;
    }
    askWithRetries(0, ConfigReadRequest(false), kConfigAttempts, [this](Outcome outcome) {
        if (outcome != Outcome::Replied || !configReply_) {
            stepFailed(QStringLiteral("no configuration reply"));
            return;
        }
        const ConfigDocument &file = *recipe_.configuration;
        // A copy, as the ask() below clears configReply_.
        const ConfigReply radio = *configReply_;
        if (!CarriesWriteFields(radio)) {
            stepFailed(QStringLiteral("the configuration reply is too short to be written back"));
            return;
        }
        // Checked before the write, so that a unit that cannot be made to match the file is left
        // as it was.
        const QList<Field> refused = file.unwritableDifferences(radio);
        if (!refused.isEmpty()) {
            QStringList named;
            for (Field f : refused)
                named << ConfigDocument::key(f);
            stepFailed(QStringLiteral("the configuration write cannot change %1").arg(named.join(QStringLiteral(", "))));
            return;
        }
        progress_ = 50;
        emit changed();
        // The unit's own values come first and the file is applied over them; the other way round
        // they would overwrite the file's.
        ConfigWriteFields fields = ConfigWriteFieldsFromReply(radio);
        file.applyTo(fields);
        // A radio may or may not acknowledge the write; the read-back of the
        // verify step is the proof either way, and waiting for the answer (or
        // its time-out) keeps a late one from being taken for the read-back.
        ask(0, ConfigWriteRequest(fields), recipe_.replyTimeoutMs, [this](Outcome written) {
            // Silence passes as well as an answer, and the write goes out once, without retries.
            if (written == Outcome::LinkLost)
                stepFailed(QStringLiteral("unplugged"));
            else
                stepPassed();
        });
    });
}

void StationUnit::verify()
{
    askWithRetries(0, ConfigReadRequest(false), kConfigAttempts, [this](Outcome outcome) {
        if (outcome != Outcome::Replied || !configReply_) {
            stepFailed(QStringLiteral("no configuration reply to read back"));
            return;
        }
        QStringList notHeld;
        // Only rows marked Different count against the unit. `configuration` is set here, as the
        // recipe refuses a "verify" without a configuration file before it.
        for (const ConfigDocument::Comparison &row : recipe_.configuration->compare(*configReply_))
            if (row.outcome == ConfigDocument::Comparison::Different)
                notHeld << QStringLiteral("%1 (file %2, unit %3)").arg(ConfigDocument::key(row.field), row.fileText,
                                                                        row.radioText);
        if (!notHeld.isEmpty())
            stepFailed(QStringLiteral("the read-back differs in %1").arg(notHeld.join(QStringLiteral(", "))));
        else
            stepPassed();
    });
}

void StationUnit::writeProductionNumber()
{
    if (!takeNumbersOnce())
        return;
    // The recipe holds the counter to 65535, so two bytes are enough: 1000 (0x03E8) goes out as 3
    // and 232.
    const auto number = uint16_t(*record_.productionNumber);
    const QByteArray write = ShortRequest(RadioCommand::ProductionNumber, 1, uint8_t(number >> 8), uint8_t(number));
    askWithRetries(0, write, kConfigAttempts, [this, number](Outcome outcome) {
        if (outcome != Outcome::Replied) {
            stepFailed(QStringLiteral("no answer to the production-number write"));
            return;
        }
        progress_ = 50;
        emit changed();
        askWithRetries(0, ShortRequest(RadioCommand::ProductionNumber), kConfigAttempts, [this, number](Outcome read) {
            if (read != Outcome::Replied || !reply_ || !IsCommand(reply_->command, RadioCommand::ProductionNumber)) {
                stepFailed(QStringLiteral("no answer to the production-number read"));
                return;
            }
            // Source (2), command, the read's flag, the number high byte first.
            const QByteArray &b = reply_->bytes;
            // With bytes 4 and 5 holding 3 and 232 this gives 3 * 256 + 232 = 1000.
            const int held = byteAt(b, 4) << 8 | byteAt(b, 5);
            if (held != number)
                stepFailed(QStringLiteral("the unit holds production number %1, not %2").arg(held).arg(number));
            else
                stepPassed();
        });
    });
}

void StationUnit::rfCheck()
{
    rfSample(0, 0);
}

// One call per sample: it asks, and the continuation calls it again with the new counts, which
// travel as arguments and not as members.
void StationUnit::rfSample(int taken, int lost)
{
    const StationRecipe::RfCheck &rf = recipe_.rfCheck;
    if (taken == rf.samples) {
        if (lost > rf.maxLost)
            stepFailed(QStringLiteral("%1 of %2 samples lost (at most %3 allowed)").arg(lost).arg(rf.samples).arg(rf.maxLost));
        else
            stepPassed();
        return;
    }
    // Stops as soon as too many are lost. With 5 samples and max_lost 1, losses at samples 2 and 3
    // end the step with "2 of 3 samples lost"; a loss too many on the last sample is caught above.
    if (lost > rf.maxLost) {
        stepFailed(QStringLiteral("%1 of %2 samples lost (at most %3 allowed)").arg(lost).arg(taken).arg(rf.maxLost));
        return;
    }
    const RadioCommand command = rf.remoteRssi ? RadioCommand::RemoteRssi : RadioCommand::Rssi;
    // Asked without retries: silence is a result here and counts as a lost sample.
    ask(rf.reference, ShortRequest(command), rf.timeoutMs, [this, taken, lost, command](Outcome outcome) {
        const StationRecipe::RfCheck &rf = recipe_.rfCheck;
        if (outcome == Outcome::LinkLost) {
            stepFailed(QStringLiteral("unplugged"));
            return;
        }
        progress_ = (taken + 1) * 100 / rf.samples;
        emit changed();
        if (outcome == Outcome::NoReply || !reply_ || !IsCommand(reply_->command, command) || reply_->source != rf.reference) {
            rfSample(taken + 1, lost + 1);
            return;
        }
        // Read as every link test reads these replies: a level byte v is -v
        // dBm, so a stronger signal is a higher (less negative) number.
        const auto *block = reinterpret_cast<const uint8_t *>(reply_->bytes.constData());
        const int count = int(reply_->bytes.size());
        // Plain copies, since the next ask() clears reply_, which `block` points into.
        std::optional<int> there, back;
        if (command == RadioCommand::RemoteRssi) {
            const RemoteRssiReply r = ParseRemoteRssiReply(block, count);
            there = r.signalThereDbm;
            back = r.signalBackDbm;
        } else {
            const RssiReply r = ParseRssiReply(block, count);
            there = r.signalThereDbm;
            back = r.signalBackDbm;
        }
        if (!there || !back) { // a reply cut short measures nothing
            rfSample(taken + 1, lost + 1);
            return;
        }
        // Each sample must hold on its own, nothing is averaged: with a limit of -90, -80 and -90
        // pass and -95 fails the step at once.
        if (*there < rf.minThereDbm || *back < rf.minBackDbm) {
            stepFailed(QStringLiteral("signal too weak: there %1 dBm (at least %2), back %3 dBm (at least %4)")
                           .arg(*there)
                           .arg(rf.minThereDbm)
                           .arg(*back)
                           .arg(rf.minBackDbm));
            return;
        }
        rfSample(taken + 1, lost);
    });
}
