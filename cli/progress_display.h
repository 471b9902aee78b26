#pragma once

#include "cli/program_job.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QTimer>


// How programming runs show their progress on stdout:
// - Terminal: a live line per run, redrawn in place (one run: `\r`; several:
//   the block of lines is redrawn with the cursor moved back up), at most
//   ten times a second;
// - Lines: stdout is a file or a pipe, so one line per 10 % per run;
// - Json: JSON lines, one progress event per percent per run.
class ProgressDisplay : public QObject {
    Q_OBJECT
public:
    enum class Mode { Terminal, Lines, Json };

    // Json when asked for, else Terminal when stdout is a terminal, else Lines.
    static Mode modeFor(bool json);
    static bool stdoutIsTerminal();
    // Progress that goes beside a result on stdout is drawn on stderr.
    static bool stderrIsTerminal();

    ProgressDisplay(Mode mode, const QList<ProgramJob *> &jobs, QObject *parent = nullptr);

    Mode mode() const { return mode_; }
    // Leaves the cursor below the live lines; call once every job is over.
    void close();

    // "[#####.....]  50%  256/512 records  19.2 kbit/s  elapsed 0:12  ETA 0:12"
    static QString progressLine(const ProgramProgress &progress, int barWidth = 20, bool withEta = true,
                        bool withElapsed = true);
    // `line` made to fit `columns` character cells without wrapping (the
    // last cell is left free: some terminals wrap on it).
    static QString fitted(const QString &line, int columns);
    // The terminal's width in columns; 0 when stdout is no terminal.
    static int terminalColumns();
    static QJsonObject progressEvent(const QString &device, const ProgramProgress &progress);
    // 75 s → "1:15"; an hour or more → "1:02:03".
    static QString duration(qint64 ms);
    // Bits as the programmer's report counts them (ten per byte):
    // "960 bit/s", "115.2 kbit/s", "1.5 Mbit/s".
    static QString rate(double bytesPerSecond);
    static QString bitRate(double bitsPerSecond);
    // "1 retry", "3 retries".
    static QString retries(int count);

private:
    void jobChanged(int index);
    void redraw();
    // The live line of one job, made to fit `columns` (0: no limit).
    QString row(int index, int columns) const;

    Mode mode_;
    QList<ProgramJob *> jobs_;
    QList<int> shown_; // per job: last decile (Lines) or percent (Json) printed
    QElapsedTimer sinceDraw_;
    QTimer pendingDraw_;
    int deviceWidth_ = 0;
    bool drawn_ = false;
    bool closed_ = false;
};

// A run's rates for --json: {"file_bytes", "link_bytes", "seconds",
// "file_bits_per_second", "link_bits_per_second"[, "ack"]}.
QJsonObject ratesJson(const ProgramRates &rates);
// How acknowledgements ended their blocks, as reports name it ("rápido",
// "silêncio de 40 ms"); empty when not named.
QString ackModeName(AckMode mode);
