#pragma once

#include <QString>
#include <stdexcept>

// Raised by a handler (or anything it calls) that hits bad input or a failing
// platform call. The handler's guard turns it into the standard error box with
// this text; the handler stops there, nothing is half-done.
class HandlerError : public std::runtime_error {
public:
    explicit HandlerError(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

// Platform integer conversion: decimal, or hexadecimal after "$", "0x" or "x"
// (either case); throws HandlerError("'<text>' is not a valid integer value").
int ParseInteger(const QString &text);
