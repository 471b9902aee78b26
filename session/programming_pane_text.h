#pragma once

#include "firmware/programming_report.h"

#include <QString>

class TextSink;

// The words of a programming run in the terminal pane: every moment the
// run reports as a value becomes the pane's line or insert here, and only
// here, so the pane keeps its text word for word while the run and the
// command-line tool deal in values.
class ProgrammingPaneText : public ProgrammingReport {
public:
    explicit ProgrammingPaneText(TextSink &pane) : pane_(pane) {}

    void fileUnreadable(const QString &path, const QString &error) override;
    void fileRefused(const HexFault &fault) override;
    void longRecordRead() override;
    void recordStarting(int section, const HexRecord &record) override;
    void resending() override;
    void retriesExhausted() override;
    void endReached() override;
    void ratesMeasured(const ProgramRates &rates) override;

    // The run's own moments.
    void runStarting();
    // Every block the decoder hands the run, with the verdict then standing.
    void verdictStanding(AckVerdict verdict);
    void recordAcknowledged();
    void noAnswer(int target);
    void linkLost(const QString &cause);
    void runEnded(bool failed);

    // "OK", "Erro: Gravação na Flash", ...: the text of a verdict.
    static QString verdictText(AckVerdict verdict);
    // "rápido", "silêncio de 40 ms"; empty when not named.
    static QString ackModeText(AckMode mode);

private:
    TextSink &pane_;
};
