/*
 * Funnels handler failures into one display point: Guarded turns a caught exception into text for
 * ErrorBox::show, which gives it to the recorder if one is set and otherwise blocks in a modal
 * box.
 */
#include "widgets/error_box.h"

#include "core/handler_error.h"

#include <QApplication>
#include <QMessageBox>

namespace {
std::function<void(const QString &)> &recorder()
{
    static std::function<void(const QString &)> r;
    return r;
}
} // namespace

void ErrorBox::show(const QString &message)
{
    if (recorder()) {
        recorder()(message);
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(), message);
}

void ErrorBox::setRecorder(std::function<void(const QString &)> r)
{
    recorder() = std::move(r);
}

bool Guarded(const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (const HandlerError &e) {
        ErrorBox::show(e.message());
    } catch (const std::exception &e) {
        ErrorBox::show(QString::fromLocal8Bit(e.what()));
    }
    // Reached only after a catch above; an exception of neither type passes on to the caller.
    return false;
}
