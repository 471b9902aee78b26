#pragma once

#include "core/text_sink.h"
#include "decode/reply_decoder.h"
#include "session/production_log.h"
#include "session/station_counters.h"
#include "session/station_recipe.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class RadioSession;

// One unit on one port, taken through a recipe: the port is opened, the
// unit says who it is (its unique ID, from its configuration reply), then
// every step runs in order until one fails. Event-driven on a radio session
// of its own, so many units run side by side on one event loop. The end is
// a UnitRecord, as the production log keeps it; the words of a cause are
// plain English for the log and the screen alike.
class StationUnit : public QObject {
    Q_OBJECT
public:
    // Where a unit stands, for whoever shows it.
    enum class Phase { Opening, Identifying, Running, Passed, Failed, Skipped };

    // `takeNumbers` hands out the unit's numbers (nullopt: none left, with
    // the reason); it is asked once, just before the first step that uses
    // them. `alreadyPassed` says whether a unit ID passed before.
    struct Hooks {
        std::function<std::optional<StationCounters::Numbers>(QString *error)> takeNumbers;
        std::function<bool(const QString &unitId)> alreadyPassed;
    };

    StationUnit(const StationRecipe &recipe, QString port, QString portName, int baud, QString keyFile,
                Hooks hooks, QObject *parent = nullptr);
    ~StationUnit() override;

    void start();
    // Lets the step in hand finish, then ends the unit (as failed, the rest
    // of its steps not run).
    void stopAfterStep();

    Phase phase() const { return phase_; }
    bool over() const { return phase_ == Phase::Passed || phase_ == Phase::Failed || phase_ == Phase::Skipped; }
    QString port() const { return record_.port; }
    QString portName() const { return record_.portName; }
    QString unitId() const { return record_.unitId; }
    // The step running now, if any.
    std::optional<StationRecipe::Step> step() const { return step_; }
    // 0..100 within the step running now.
    int progress() const { return progress_; }
    // The programming run's resends so far.
    int retries() const { return retries_; }
    const UnitRecord &record() const { return record_; }
    // Why a unit was skipped or failed before any step ran.
    QString cause() const { return cause_; }

signals:
    // Phase, step or progress moved.
    void changed();
    void finished();

private:
    enum class Outcome { Replied, NoReply, LinkLost };

    void identify();
    void nextStep();
    void runStep(StationRecipe::Step step);
    void stepPassed();
    void stepFailed(const QString &cause);
    void finish(Phase phase, const QString &cause = {});

    void ask(int target, const QByteArray &request, int timeoutMs, std::function<void(Outcome)> then);
    // Asks again after no reply, up to `attempts` in all.
    void askWithRetries(int target, const QByteArray &request, int attempts, std::function<void(Outcome)> then);
    void replyCame(const RadioReply &reply);
    void waitEnded(Outcome outcome);

    void program();
    void configure();
    void verify();
    void writeProductionNumber();
    void rfCheck();
    void rfSample(int taken, int lost);
    bool takeNumbersOnce();

    const StationRecipe &recipe_;
    int baud_;
    QString keyFile_;
    Hooks hooks_;
    StringSink terminal_;
    StringSink echo_;
    std::unique_ptr<RadioSession> radio_;
    UnitRecord record_;
    Phase phase_ = Phase::Opening;
    std::optional<StationRecipe::Step> step_;
    int stepIndex_ = -1;
    int progress_ = 0;
    int retries_ = 0;
    QElapsedTimer stepClock_;
    QString cause_;
    bool stopAfterStep_ = false;
    bool linkLost_ = false;
    QString linkLostCause_;
    bool numbersTaken_ = false;

    // The question in flight.
    std::function<void(Outcome)> then_;
    std::optional<RadioReply> reply_;
    std::optional<ConfigReply> configReply_;
    bool waiting_ = false;
    uint8_t expectedCommand_ = 0;
    int expectedSource_ = 0;
};
