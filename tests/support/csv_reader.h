#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <optional>

// A strict RFC 4180 reader for what the session log writes: UTF-8, records
// ended by CRLF (the last one too), fields either bare (no comma, quote, CR
// or LF) or quoted with inner quotes doubled. Anything else, such as a bare
// field holding a quote, a lone CR or LF between records, or text after a
// closing quote, is refused (nothing), so a test sees a malformed file as
// such instead of a shifted column.
std::optional<QList<QStringList>> ReadCsv(const QByteArray &bytes);
