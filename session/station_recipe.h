#pragma once

#include "core/config_document.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// A per-unit number handed out from `start` in steps of `step`, up to and
// including `end`.
struct CounterRange {
    qint64 start = 0;
    qint64 step = 1;
    qint64 end = 0;
};

// What a production station does to every unit it sees, read from a recipe
// file: one JSON object with "format": 1 and a list of steps run in order.
// Every file it names (firmware, configuration) is read when the recipe is
// loaded, so a station never starts on a recipe it cannot carry through.
struct StationRecipe {
    static constexpr int kFormat = 1;

    enum class Step { Program, Configure, Verify, RfCheck, ProductionNumber };

    struct RfCheck {
        bool remoteRssi = true; // "RSSI REMOTO (Produção)" (225); false: RSSI (213)
        int reference = 1;      // the reference radio's address
        int minThereDbm = 0;    // every sample's level on the way there, and back,
        int minBackDbm = 0;     // at least this many dBm (a level byte v is -v dBm)
        int samples = 5;
        int maxLost = 0;
        int timeoutMs = 2000;   // per sample
    };

    QList<Step> steps;
    // program
    QString firmwareFile; // absolute
    bool fastAck = true;
    uint32_t programTotalBytes = 1; // the pre-scan's measure, for the programmer's progress
    QByteArray firmwareSha256;      // hexadecimal, lower case
    // configure
    QString configurationFile; // absolute
    std::optional<ConfigDocument> configuration;
    std::optional<CounterRange> address;
    std::optional<CounterRange> productionNumber;
    // rf_check
    RfCheck rfCheck;
    // Wait for each reply of the configuration and production-number steps.
    int replyTimeoutMs = 2000;

    bool has(Step step) const { return steps.contains(step); }

    // The recipe at `path`, or nullopt with `error` naming the culprit (the
    // key, the step, the file it names). Paths inside are taken relative to
    // the recipe's folder.
    static std::optional<StationRecipe> load(const QString &path, QString *error);
    static std::optional<StationRecipe> parse(const QByteArray &json, const QString &baseFolder, QString *error);

    // "program", "configure", ... as recipes and logs name the steps.
    static QString stepName(Step step);
    static std::optional<Step> stepOfName(const QString &name);
};
