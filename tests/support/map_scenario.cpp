/*
 * Computes the signal levels of a simulated radio map and writes that map as a scenario file, both
 * from the same loss constants, so a test's expected levels match the file's model.
 */
#include "tests/support/map_scenario.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

double MapScenario::LevelDbm(const MapRadio &from, const MapRadio &to)
{
    // Closer than 1 m counts as 1 m, which keeps log10 at 0 or above. At 20 dBm and 100 m the loss
    // is 31.7 + 32 * 2 = 95.7 dB, so the level is -75.7 dBm.
    const double d = std::max(1.0, std::hypot(from.x - to.x, from.y - to.y));
    return from.powerDbm - (kLossAt1m + 10 * kExponent * std::log10(d));
}

QByteArray MapScenario::Json(const QList<MapRadio> &radios)
{
    QJsonArray list;
    for (const MapRadio &r : radios)
        list << QJsonObject{{"id", r.id}, {"x", r.x}, {"y", r.y}, {"power_dbm", r.powerDbm}};
    const QJsonObject network{{"frequency_mhz", 915},         {"loss_at_1m_db", kLossAt1m},
                              {"path_loss_exponent", kExponent}, {"shadowing_sigma_db", 0},
                              {"fading_sigma_db", 0},           {"noise_floor_dbm", -117},
                              {"sensitivity_dbm", kSensitivity}};
    return QJsonDocument(QJsonObject{{"format", 1}, {"network", network}, {"radios", list}}).toJson();
}

bool MapScenario::Write(const QString &path, const QList<MapRadio> &radios)
{
    QFile file(path);
    // write may just fill QFile's buffer, so flush is needed to learn whether the data could be
    // passed on.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(Json(radios)) >= 0 && file.flush();
}
