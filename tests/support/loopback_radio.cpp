/*
 * Stands in for a radio on an in-process link: bytes the link reports as sent pile up in one
 * buffer, which receive empties and take cuts from the front. A second class puts a simulated mesh
 * behind such a link.
 */
#include "tests/support/loopback_radio.h"

#include "tests/support/test_env.h"

#include <QTest>

LoopbackFarEnd::LoopbackFarEnd(LoopbackLink &link) : link_(link)
{
    listening_ = QObject::connect(&link_, &LoopbackLink::sent, &link_,
                                  [this](const QByteArray &bytes) { written_ += bytes; });
}

LoopbackFarEnd::~LoopbackFarEnd()
{
    // The slot captures this but has the link as its context, so a link that outlives this object
    // would otherwise append to a dead buffer.
    QObject::disconnect(listening_);
}

void LoopbackFarEnd::send(const QByteArray &bytes)
{
    link_.deliver(bytes);
}

QByteArray LoopbackFarEnd::receive(int count, int timeoutMs)
{
    // A page writes as its handlers run; a timer-driven one, a turn later.
    QTest::qWaitFor([&] { return written_.size() >= count; }, timeoutMs);
    return std::exchange(written_, QByteArray());
}

QByteArray LoopbackFarEnd::take(int count, int timeoutMs)
{
    QTest::qWaitFor([&] { return written_.size() >= count; }, timeoutMs);
    const QByteArray got = written_.left(count);
    written_.remove(0, got.size());
    return got;
}

SimulatedNetwork::SimulatedNetwork(LoopbackLink &link, int radios)
    : keys_(CipherKeys::load(DevelopmentKeyFile())),
      mesh_(radios, keys_, FlashImage::Encoding::Auto),
      served_(mesh_, link)
{
}
