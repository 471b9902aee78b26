#pragma once

#include <QString>
#include <QStringList>

// How vx204-cli reports a failure: one line on stderr for a person, or with
// --json one JSON object on stdout for a script:
//   {"error": CODE, "message": TEXT, "exit_status": N[, "device": DEV]}
// The codes are stable, scripts branch on them:
//   usage               a command line that cannot be carried out
//   file_not_found      an input file (firmware, configuration, keys, ports) is not there
//   file_invalid        an input file fails its checks
//   output_unwritable   the output cannot be written (its folder is missing, the disk is full)
//   no_such_port        the serial device does not exist
//   port_busy           another program holds the serial port
//   permission_denied   the user may not open the serial port
//   link_unavailable    the port or the connection could not be opened for another reason
//   link_lost           the link broke mid-run
//   no_reply            the radio did not answer in time
//   refused             the radio or the write refused what was asked
//   not_held            written, but the read-back does not hold the file
//   differences         diff found fields that differ
//   programming_failed  the programmer gave up
//   interrupted         Ctrl+C or SIGTERM
//   no_gateway          discover heard no gateway
//   devices_failed      a batch where any device failed (each device's entry has its own code)
struct CliFailure {
    QString code;
    QString message;
    int exitStatus = 1;
    QString device{}; // JSON only (the message names it where it matters); empty when not one device's
};

void printFailure(const CliFailure &failure, bool json);

// Text that came from a radio, a file, the system or a peer, made fit for
// one line of a terminal: line ends become "; ", control characters are
// shown escaped, and it is cut after 1000 characters.
QString oneLine(const QString &text);

// Whether the command line asks for JSON (for failures met before or while
// its options are read).
bool jsonRequested(int argc, char *argv[]);
