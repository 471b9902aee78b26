#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

class SharedState;
class BufferedPane;

// The terminal pane as a monitor for alarm traffic: an alarm communicator's
// records ("QPLEX") and an alarm receiver's line protocol ("Surgard"), whose
// records can be acknowledged with 0x06 on the serial link.
class AlarmRecordPrinter {
public:
    AlarmRecordPrinter(SharedState &state, BufferedPane &pane);

    // Prints one communicator record from the start of bytes; returns how many
    // bytes it consumed (at least 1, at most remaining).
    int splitAlarmRecord(const uint8_t *bytes, int remaining);

    // A block the receiver mode takes: it begins "101", "500" or "600".
    static bool isReceiverBlock(const uint8_t *block, int count);

    // Prints every record of the block, one line each, stamped with `time`;
    // a record closed by DC4 is acknowledged through `acknowledge` (with the
    // pane flushed first, so the lines and the acknowledgements keep their
    // order) when `AckSurgard` is ticked.
    void printReceiverRecords(const uint8_t *block, int count, const QString &time,
                              const std::function<void(const QByteArray &)> &acknowledge);

    // The platform's time of day, as the receiver lines show it.
    static QString currentTimeOfDay();

private:
    SharedState &state_;
    BufferedPane &pane_;
};
