#pragma once

#include "protocol/link_replies.h"

#include <QString>
#include <QStringList>

struct LinkSample;

// The CSV of a link test, one row a sample, as `vx204-cli link-test --csv`
// writes it and the window exports it: sequence, the time as the session log
// writes it, target, test, the measured fields (empty when the reply does not
// carry them), answered. The window adds a last column, marker, naming the
// markers set since the row before.
namespace LinkCsv {
QStringList columns();
// "rssi", "retry-rssi", "remote-rssi", "noise", "local-noise".
QString testName(LinkTest test);
QStringList fields(const LinkSample &sample, int target, LinkTest test);
// One row, fields quoted where they need it, ending in CR LF.
QString row(const QStringList &fields);
} // namespace LinkCsv
