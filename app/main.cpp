#include "app/error_box.h"
#include "app/tdual.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vx204"));
    QApplication::setApplicationDisplayName(QStringLiteral("VX204 Configuration"));
    bool started = Guarded([] {
        auto *window = new TDual;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    });
    return started ? app.exec() : 1;
}
