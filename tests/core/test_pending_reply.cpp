/*
 * Drives PendingReply through short scripts of calls and through one real time-out, and checks its
 * status and signals. Each call in a script must raise statusChanged exactly once, and the last
 * signal must carry the same value that status() returns. The time-out test instead runs the event
 * loop until timedOut arrives.
 */
#include "core/pending_reply.h"

#include <QSignalSpy>
#include <QtTest>

// A page's wait as values: the state, the command and the radio, reported
// on every change, with no words attached.
class TestPendingReply : public QObject {
    Q_OBJECT
private slots:
    void statusFollowsTheWait_data();
    void statusFollowsTheWait();
    void timeOutEndsTheWait();
};

using State = PendingReply::State;

void TestPendingReply::statusFollowsTheWait_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<State>("state");
    QTest::addColumn<bool>("waiting");

    QTest::newRow("nothing asked") << "" << State::Idle << false;
    QTest::newRow("asked") << "expect" << State::Waiting << true;
    QTest::newRow("answered") << "expect answered" << State::Answered << false;
    QTest::newRow("called off") << "expect clear" << State::Idle << false;
    QTest::newRow("asked again after an answer") << "expect answered expect" << State::Waiting << true;
}

void TestPendingReply::statusFollowsTheWait()
{
    QFETCH(QString, steps);
    QFETCH(State, state);
    QFETCH(bool, waiting);

    PendingReply pending;
    pending.setTimeoutMs(0);
    // The spy has to be connected before the first step, or the count below would miss a change.
    QSignalSpy changes(&pending, &PendingReply::statusChanged);
    // Without SkipEmptyParts the empty script would split into one empty step, which the loop
    // would run as clear().
    const QStringList list = steps.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &step : list) {
        if (step == QLatin1String("expect"))
            pending.expect(226, 7);
        else if (step == QLatin1String("answered"))
            pending.answered();
        else
            pending.clear();
    }
    QCOMPARE(pending.status().state, state);
    QCOMPARE(pending.waiting(), waiting);
    // For example "expect answered expect" must give three changes.
    QCOMPARE(changes.count(), list.size());
    // With no steps there is no signal for constLast() to return and no wait to have set a
    // command.
    if (!list.isEmpty()) {
        // The command and the radio of the last wait stay readable after it.
        QCOMPARE(pending.status().command, uint8_t(226));
        QCOMPARE(pending.status().target, 7);
        QCOMPARE(changes.constLast().at(0).value<PendingReply::Status>(), pending.status());
    }
}

void TestPendingReply::timeOutEndsTheWait()
{
    PendingReply pending;
    pending.setTimeoutMs(20);
    QSignalSpy timedOut(&pending, &PendingReply::timedOut);
    QSignalSpy changes(&pending, &PendingReply::statusChanged);
    pending.expect(212, 3);
    // The ten seconds are only an upper bound: wait() returns once the signal arrives.
    QVERIFY(timedOut.wait(10000));
    // The outer parentheses keep the commas in the braces from splitting the macro's arguments.
    QCOMPARE(pending.status(), (PendingReply::Status{State::TimedOut, 212, 3}));
    QVERIFY(!pending.waiting());
    // One change into Waiting and one into TimedOut.
    QCOMPARE(changes.count(), 2);
}

QTEST_GUILESS_MAIN(TestPendingReply)
#include "test_pending_reply.moc"
