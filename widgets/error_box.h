#pragma once

#include <QString>
#include <functional>

class QWidget;

// The application's standard error box. Every handler error ends up here, so
// tests swap the modal box for a recorder in one place.
class ErrorBox {
public:
    static void show(const QString &message);
    // Replace the modal box (nullptr restores it).
    static void setRecorder(std::function<void(const QString &)> recorder);
};

// Runs a handler body; a HandlerError (or any std::exception) ends it and is
// shown in the standard error box. Returns false when the body was ended so.
bool Guarded(const std::function<void()> &body);
