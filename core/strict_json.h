#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// What a strict JSON reader refuses in `json` and QJsonDocument lets pass:
// a key given twice in one object (Qt keeps the last), an escape JSON does
// not define ("\e", "\x41": Qt takes the letter), a control character
// inside a string, and nesting deeper than 64 levels. Text that is not
// JSON at all is left to QJsonDocument to name: nullopt.
std::optional<QString> StrictJsonProblem(const QByteArray &json);
