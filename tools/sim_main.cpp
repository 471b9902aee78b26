// vx204-sim: a gateway and a few radios on loopback, for the demo and the
// end-to-end tests. See --help.

#include "core/cipher_keys.h"
#include "tools/sim_options.h"
#include "tools/sim_server.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vx204-sim"));

    SimOptions options;
    QString error;
    if (!options.parse(app.arguments(), &error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return error.startsWith(QStringLiteral("Usage")) ? 0 : 2;
    }
    const QString keyPath = options.keyFile.isEmpty() ? CipherKeys::defaultPath() : options.keyFile;
    if (!QFileInfo::exists(keyPath))
        std::fprintf(stderr, "vx204-sim: no key file at %s: enciphered answers are left out\n",
                     keyPath.toLocal8Bit().constData());
    const CipherKeys keys = CipherKeys::load(keyPath);

    SimServer server(options, keys);
    if (!server.start(&error)) {
        std::fprintf(stderr, "vx204-sim: %s\n", error.toLocal8Bit().constData());
        return 1;
    }

    // SIGTERM and SIGINT end the event loop, so the port link is removed and
    // the flash image written on the way out.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) == 0) {
        struct sigaction action{};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, nullptr);
        ::sigaction(SIGINT, &action, nullptr);
        ::signal(SIGPIPE, SIG_IGN);
        auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    }

    QByteArray pendingInput;
    if (options.readStdin) {
        auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
        QObject::connect(input, &QSocketNotifier::activated, &app, [&server, &pendingInput, input] {
            char buffer[512];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) { // the parent went away: end with it
                input->setEnabled(false);
                QCoreApplication::quit();
                return;
            }
            pendingInput.append(buffer, qsizetype(n));
            qsizetype end;
            while ((end = pendingInput.indexOf('\n')) >= 0) {
                const QByteArray command = pendingInput.left(end).trimmed();
                pendingInput.remove(0, end + 1);
                if (command == "unplug")
                    server.unplug();
                else if (command == "replug")
                    server.replug();
                else if (command == "dump")
                    server.dumpImage();
                else if (command == "quit")
                    QCoreApplication::quit();
                else if (!command.isEmpty())
                    std::fprintf(stderr, "vx204-sim: unknown command '%s'\n", command.constData());
            }
        });
    }

    std::printf("ready %s\n", server.endpoints().toLocal8Bit().constData());
    std::fflush(stdout);
    const int rc = app.exec();
    server.dumpImage();
    server.unplug();
    return rc;
}
