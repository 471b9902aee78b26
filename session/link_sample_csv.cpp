/*
 * Turns one link sample into CSV text. fields() lays the sample out as strings, testName()
 * supplying the word for the test, and row() quotes and joins whatever list it is given, so a
 * header made from columns() and a data line can go through the same path. Nothing is kept between
 * calls.
 */
#include "session/link_sample_csv.h"

#include "core/session_log.h"
#include "session/link_sample_history.h"

namespace {
// An absent reading becomes an empty cell, which keeps it distinct from a measured 0.
QString Field(const std::optional<int> &value)
{
    return value ? QString::number(*value) : QString();
}
} // namespace

// Matched to fields() by position alone: both lists have 15 entries, and a column added or moved
// here must change there too.
QStringList LinkCsv::columns()
{
    return {QStringLiteral("sequence"),         QStringLiteral("time"),
            QStringLiteral("target"),           QStringLiteral("test"),
            QStringLiteral("signal_there_dbm"), QStringLiteral("signal_back_dbm"),
            QStringLiteral("noise_min_dbm"),    QStringLiteral("noise_median_dbm"),
            QStringLiteral("noise_max_dbm"),    QStringLiteral("retries_there"),
            QStringLiteral("retries_back"),     QStringLiteral("hops_there"),
            QStringLiteral("hops_back"),        QStringLiteral("round_trip_ms"),
            QStringLiteral("answered")};
}

QString LinkCsv::testName(LinkTest test)
{
    switch (test) {
    case LinkTest::Rssi: return QStringLiteral("rssi");
    case LinkTest::RetryRssi: return QStringLiteral("retry-rssi");
    case LinkTest::RemoteRssi: return QStringLiteral("remote-rssi");
    case LinkTest::Noise: return QStringLiteral("noise");
    // Leaves the switch for the final return, so a value outside the enumerators still gets a
    // name.
    case LinkTest::LocalNoise: break;
    }
    return QStringLiteral("local-noise");
}

QStringList LinkCsv::fields(const LinkSample &sample, int target, LinkTest test)
{
    const LinkMeasurement &m = sample.measurement;
    return {QString::number(sample.sequence),
            SessionLog::isoTime(sample.localTime()),
            QString::number(target),
            testName(test),
            Field(m.signalThereDbm),
            Field(m.signalBackDbm),
            Field(m.noiseMinimumDbm),
            Field(m.noiseMedianDbm),
            Field(m.noiseMaximumDbm),
            Field(m.retriesThere),
            Field(m.retriesBack),
            Field(m.hopsThere),
            Field(m.hopsBack),
            Field(m.roundTripMs),
            sample.answered ? QStringLiteral("true") : QStringLiteral("false")};
}

QString LinkCsv::row(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &f : fields)
        quoted << SessionLog::csvField(f);
    return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}
