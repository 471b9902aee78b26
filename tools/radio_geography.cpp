/*
 * Turns a scenario's positions, powers and noise into link levels and routes from radio 0, then
 * draws frame exchanges over them. The constructor fixes each pair's shadowing, recomputeLevels()
 * fills the level matrix and ends in recomputeRoutes(), so routes do not lag behind levels.
 * apply() re-enters that chain at the step a change affects. Queries take radio ids and turn them
 * into places in scenario_.radios through index(); the matrices are addressed by place. The seed
 * alone settles shadowing, while fading, losses and noise draw from the caller's generator.
 */
#include "tools/radio_geography.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Adding, xor-shifting and multiplying by an odd number can each be undone modulo 2^64, so
// distinct inputs give distinct outputs.
uint64_t SplitMix(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// All bits zero gives 2^-53 and all bits set gives exactly 1.
double Unit(uint64_t bits)
{
    // 53 bits into (0, 1]: never 0, so its logarithm is finite.
    return (double(bits >> 11) + 1.0) / 9007199254740992.0;
}

// A standard normal draw that depends on the seed and the pair alone, not on
// the order pairs are asked for: moving one radio leaves every other pair's
// shadowing as it was.
double PairNormal(quint32 seed, int a, int b)
{
    // Sorting the ids makes the draw the same whichever radio is named first.
    const uint64_t lo = uint64_t(std::min(a, b)), hi = uint64_t(std::max(a, b));
    // The shifts bind before the xors: seed in the top 32 bits, lower id from bit 16, higher id
    // below it. Seed 1 with radios 5 and 2 gives 0x0000000100020005.
    const uint64_t h1 = SplitMix(uint64_t(seed) << 32 ^ lo << 16 ^ hi);
    const uint64_t h2 = SplitMix(h1);
    // Box-Muller: two independent uniform values make one normal value, hence the second hash.
    return std::sqrt(-2.0 * std::log(Unit(h1))) * std::cos(2.0 * std::numbers::pi * Unit(h2));
}

double Normal(QRandomGenerator &random)
{
    // generateDouble() can return 0 but not 1, so the subtraction keeps log() away from zero.
    const double u1 = 1.0 - random.generateDouble(); // (0, 1]
    const double u2 = random.generateDouble();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

} // namespace

RadioGeography::RadioGeography(const Scenario &scenario, quint32 seed) : scenario_(scenario), seed_(seed)
{
    for (const Scenario::Radio &r : scenario_.radios)
        highestId_ = std::max(highestId_, int(r.id));
    // Ids may have gaps: radios 0, 2 and 5 give six entries, with -1 at 1, 3 and 4.
    indexOf_.assign(size_t(highestId_) + 1, -1);
    for (size_t i = 0; i < scenario_.radios.size(); ++i)
        indexOf_[scenario_.radios[i].id] = int(i);
    const size_t n = scenario_.radios.size();
    shadowing_.assign(n * n, 0.f);
    for (size_t a = 0; a < n; ++a)
        for (size_t b = a + 1; b < n; ++b) {
            // Keyed by id, not by place, so reordering the radios in the scenario leaves the
            // shadowing alone.
            const float s = float(scenario_.shadowingSigmaDb
                                  * PairNormal(seed_, scenario_.radios[a].id, scenario_.radios[b].id));
            shadowing_[a * n + b] = shadowing_[b * n + a] = s;
        }
    recomputeLevels(-1);
}

double RadioGeography::pathLoss(const Scenario::Radio &a, const Scenario::Radio &b) const
{
    // Below one metre the distance counts as one, which keeps the logarithm finite for radios on
    // the same spot. With an exponent of 3, 100 m adds 60 dB to the loss at 1 m.
    const double d = std::max(1.0, std::hypot(a.x - b.x, a.y - b.y));
    return scenario_.lossAt1mDb + 10.0 * scenario_.pathLossExponent * std::log10(d);
}

void RadioGeography::recomputeLevels(int changed)
{
    const size_t n = scenario_.radios.size();
    levels_.resize(n * n);
    const auto set = [&](size_t from, size_t to) {
        const auto &a = scenario_.radios[from];
        const auto &b = scenario_.radios[to];
        // The sender's power makes the matrix one-way, although path loss and shadowing are the
        // same both ways.
        levels_[from * n + to] = from == to ? 0.f : float(a.powerDbm - pathLoss(a, b) - shadowing_[from * n + to]);
    };
    if (changed < 0) {
        for (size_t a = 0; a < n; ++a)
            for (size_t b = 0; b < n; ++b)
                set(a, b);
    } else {
        // One radio moved or changed power: only its row and column change.
        for (size_t other = 0; other < n; ++other) {
            set(size_t(changed), other);
            set(other, size_t(changed));
        }
    }
    recomputeRoutes();
}

void RadioGeography::recomputeRoutes()
{
    // Breadth first from the gateway: the first layer a radio turns up in
    // gives the fewest hops; within that layer the parent whose route has
    // the best worst link wins, the lower address on a tie.
    const size_t n = scenario_.radios.size();
    parent_.assign(n, -1);
    hopsToGateway_.assign(n, -1);
    std::vector<double> worst(n, -1e9);
    const double floor = sensitivityInForce();
    // The weaker direction counts, because a reply returns over the same links.
    const auto linkMargin = [&](size_t a, size_t b) {
        return std::min(levels_[a * n + b], levels_[b * n + a]) - floor;
    };
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    // Visiting in id order, here and for each layer, makes the result independent of the
    // scenario's order. The strict comparison below then keeps the lower id on a tie.
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return scenario_.radios[a].id < scenario_.radios[b].id; });

    // Radio 0 is the root of the search, so the scenario has to contain it.
    const int gateway = index(0);
    hopsToGateway_[size_t(gateway)] = 0;
    // A huge start value lets the first hop's own margin become the route's worst.
    worst[size_t(gateway)] = 1e9;
    std::vector<size_t> layer{size_t(gateway)};
    for (int hops = 1; !layer.empty(); ++hops) {
        std::sort(layer.begin(), layer.end(),
                  [&](size_t a, size_t b) { return scenario_.radios[a].id < scenario_.radios[b].id; });
        std::vector<size_t> next;
        for (size_t u : layer)
            for (size_t v : order) {
                if (u == v)
                    continue;
                const double m = linkMargin(u, v);
                if (m <= 0)
                    continue;
                // A route is as good as its weakest link: a parent at 12 dB over a 5 dB link gives
                // 5.
                const double through = std::min(worst[u], m);
                if (hopsToGateway_[v] < 0) {
                    hopsToGateway_[v] = hops;
                    parent_[v] = int(u);
                    worst[v] = through;
                    // A radio joins the next layer once, when first found. A better parent from
                    // the same layer only replaces parent_ and worst, and both are settled before
                    // the next layer reads them.
                    next.push_back(v);
                } else if (hopsToGateway_[v] == hops && through > worst[v]) {
                    parent_[v] = int(u);
                    worst[v] = through;
                }
            }
        layer = std::move(next);
    }
}

double RadioGeography::level(int from, int to) const
{
    const int a = index(from), b = index(to);
    // The very low level makes an unknown radio unheard in hears() and certain to fail in
    // attemptFailure().
    if (a < 0 || b < 0)
        return -1e9;
    return levels_[size_t(a) * scenario_.radios.size() + size_t(b)];
}

double RadioGeography::sensitivityInForce() const
{
    // With a sensitivity of -117 dBm, noise at -100 leaves -117 in force, while noise at -90
    // raises it to -110.
    return std::max(scenario_.sensitivityDbm, scenario_.noiseFloorDbm - DecodableBelowNoiseDb);
}

double RadioGeography::margin(int from, int to) const
{
    return level(from, to) - sensitivityInForce();
}

double RadioGeography::shadowing(int a, int b) const
{
    const int i = index(a), j = index(b);
    if (i < 0 || j < 0)
        return 0;
    return shadowing_[size_t(i) * scenario_.radios.size() + size_t(j)];
}

std::optional<QList<uint16_t>> RadioGeography::route(int target) const
{
    const int at = index(target);
    if (at < 0 || hopsToGateway_[size_t(at)] < 0)
        return std::nullopt;
    QList<uint16_t> hops;
    // Walks from the target back to the gateway, whose parent of -1 ends the loop; prepending puts
    // the gateway first.
    for (int i = at; i >= 0; i = parent_[size_t(i)])
        hops.prepend(scenario_.radios[size_t(i)].id);
    return hops;
}

std::optional<QList<uint16_t>> RadioGeography::path(int target, std::optional<uint16_t> relay) const
{
    if (!relay)
        return route(target);
    auto way = route(*relay);
    if (!way || !contains(target))
        return std::nullopt;
    // A relay that is itself the target is not listed twice. The leg from relay to target is not
    // tested for margin here; exchange() lets it fail by its margin.
    if (target != *relay)
        way->append(uint16_t(target));
    return way;
}

double RadioGeography::attemptFailure(double marginDb)
{
    if (marginDb <= 0)
        return 1;
    if (marginDb >= LossBandDb)
        return 0;
    // A margin of 5 dB gives 0.25 per attempt, so all four attempts fail in about 0.4 % of
    // crossings.
    const double x = (LossBandDb - marginDb) / LossBandDb;
    return x * x;
}

double RadioGeography::fading(QRandomGenerator &random) const
{
    // Returns without a draw, so the generator does not advance when fading is off.
    if (scenario_.fadingSigmaDb <= 0)
        return 0;
    // Three sigmas at most: a reading, not a fade-out.
    return std::clamp(Normal(random), -3.0, 3.0) * scenario_.fadingSigmaDb;
}

LinkExchange RadioGeography::exchange(const QList<uint16_t> &path, QRandomGenerator &random) const
{
    LinkExchange x;
    x.path = path;
    int attempts = 0;
    // Crosses one hop; false when all attempts failed.
    const auto cross = [&](int from, int to, int &retries) {
        const double q = attemptFailure(margin(from, to));
        for (int attempt = 1; attempt <= AttemptsPerHop; ++attempt) {
            ++attempts;
            // The draw lies in [0, 1): a q of 1 can never pass and a q of 0 passes at once.
            if (random.generateDouble() >= q) {
                retries += attempt - 1;
                return true;
            }
        }
        retries += AttemptsPerHop - 1;
        return false;
    };
    x.requestArrived = true;
    // A path holding only the gateway has no hop, so request and reply both arrive without a draw.
    for (qsizetype i = 0; i + 1 < path.size(); ++i)
        if (!cross(path[i], path[i + 1], x.retriesThere)) {
            x.requestArrived = false;
            x.lostWhere = QStringLiteral("request lost between %1 and %2").arg(path[i]).arg(path[i + 1]);
            break;
        }
    if (x.requestArrived) {
        x.replyArrived = true;
        for (qsizetype i = path.size() - 1; i > 0; --i)
            if (!cross(path[i], path[i - 1], x.retriesBack)) {
                x.replyArrived = false;
                x.lostWhere = QStringLiteral("reply lost between %1 and %2").arg(path[i]).arg(path[i - 1]);
                break;
            }
    }
    if (path.size() >= 2) {
        x.levelThereDbm = level(path[path.size() - 2], path.back()) + fading(random);
        x.levelBackDbm = level(path[1], path[0]) + fading(random);
    }
    // Failed attempts take airtime too. One hop there and back without a retry takes 40 + 2 * 90
    // plus 0 to 9, so 220 to 229 ms.
    x.roundTripMs = RadioTurnaroundMs + AttemptAirtimeMs * attempts + int(random.bounded(10));
    return x;
}

QList<HeardRadio> RadioGeography::neighbours(int id, QRandomGenerator &random) const
{
    QList<HeardRadio> heard;
    if (!contains(id))
        return heard;
    for (const Scenario::Radio &r : scenario_.radios)
        if (r.id != id && hears(id, r.id))
            heard.append({r.id, level(r.id, id)});
    std::sort(heard.begin(), heard.end(), [](const HeardRadio &a, const HeardRadio &b) {
        return a.levelDbm != b.levelDbm ? a.levelDbm > b.levelDbm : a.id < b.id;
    });
    if (heard.size() > 10)
        heard.resize(10);
    // Fading comes after sorting and cutting, so the chosen radios and their order stay the same
    // between calls, though the readings themselves may be slightly out of order.
    for (HeardRadio &h : heard)
        h.levelDbm += fading(random);
    return heard;
}

NoiseReading RadioGeography::noise(QRandomGenerator &random) const
{
    std::vector<double> samples(NoiseSamples);
    for (double &s : samples)
        s = scenario_.noiseFloorDbm + std::clamp(Normal(random), -3.0, 3.0) * NoiseSpreadDb;
    std::sort(samples.begin(), samples.end());
    // With 15 sorted samples the middle one is at index 7.
    return {samples.front(), samples[samples.size() / 2], samples.back()};
}

bool RadioGeography::apply(const SituationChange &change, QString *error)
{
    const auto place = [&](uint16_t id) {
        const int i = index(id);
        if (i < 0 && error)
            *error = QStringLiteral("radio %1 is not in the scenario").arg(id);
        return i;
    };
    if (const auto *m = std::get_if<MoveRadio>(&change)) {
        const int i = place(m->id);
        if (i < 0)
            return false;
        scenario_.radios[size_t(i)].x = m->x;
        scenario_.radios[size_t(i)].y = m->y;
        recomputeLevels(i);
    } else if (const auto *p = std::get_if<SetPower>(&change)) {
        const int i = place(p->id);
        if (i < 0)
            return false;
        scenario_.radios[size_t(i)].powerDbm = p->dbm;
        recomputeLevels(i);
    } else if (const auto *n = std::get_if<SetNoise>(&change)) {
        // Noise leaves the levels alone and moves only the sensitivity in force, so the routes are
        // enough.
        scenario_.noiseFloorDbm = n->dbm;
        recomputeRoutes();
    }
    return true;
}

QString RadioGeography::describe() const
{
    QStringList lines;
    // Sorts a copy: indexOf_, the matrices and parent_ all rely on the order of scenario_.radios.
    QList<Scenario::Radio> radios(scenario_.radios.begin(), scenario_.radios.end());
    std::sort(radios.begin(), radios.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
    for (const Scenario::Radio &r : radios) {
        const auto way = route(r.id);
        QStringList hops;
        if (way)
            for (uint16_t h : *way)
                hops << QString::number(h);
        lines << QStringLiteral("radio %1 at %2 %3 m, %4 dBm: %5")
                     .arg(r.id)
                     .arg(r.x, 0, 'f', 0)
                     .arg(r.y, 0, 'f', 0)
                     .arg(r.powerDbm, 0, 'f', 1)
                     .arg(way ? QStringLiteral("route %1").arg(hops.join(QLatin1Char(' ')))
                              : QStringLiteral("beyond reach"));
    }
    return lines.join(QLatin1Char('\n'));
}
