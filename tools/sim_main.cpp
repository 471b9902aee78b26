// vx204-sim: a gateway and a few radios on loopback, for the demo and the
// end-to-end tests. See --help.

#include "core/cipher_keys.h"
#include "tools/sim_options.h"
#include "tools/sim_server.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

// Whether standard input is something a person or a parent process types
// commands into: a terminal, a pipe or a socket. /dev/null, a file or no
// input at all is what a background start gives ('&' in a script, nohup, a
// service); its end of input says nothing, so it is not read.
bool StdinCarriesCommands()
{
    struct stat info{};
    if (::fstat(STDIN_FILENO, &info) != 0)
        return false;
    if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))
        return true;
    // A terminal, unless this process runs in the background of an
    // interactive shell: reading the terminal there stops it (SIGTTIN).
    return S_ISCHR(info.st_mode) && ::isatty(STDIN_FILENO) && ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
}

} // namespace

int main(int argc, char *argv[])
{
    // Looked at before anything is opened: a closed descriptor 0 would be
    // taken by the first file or socket opened below and read as commands,
    // so it is filled with /dev/null.
    const bool stdinCarriesCommands = StdinCarriesCommands();
    if (::fcntl(STDIN_FILENO, F_GETFD) == -1 && errno == EBADF) {
        // open() takes the lowest free descriptor: 0.
        [[maybe_unused]] const int placeholder = ::open("/dev/null", O_RDONLY);
    }

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vx204-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VX204_VERSION));

    SimOptions options;
    QString error;
    if (!options.parse(app.arguments(), &error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 2;
    }
    if (!options.shownText.isEmpty()) {
        std::fputs(options.shownText.toLocal8Bit().constData(), stdout);
        return 0;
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
    const bool readCommands = options.stdinCommands == SimOptions::StdinCommands::Always
                              || (options.stdinCommands == SimOptions::StdinCommands::Auto && stdinCarriesCommands);
    if (readCommands) {
        auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
        QObject::connect(input, &QSocketNotifier::activated, &app, [&server, &pendingInput, input] {
            char buffer[512];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                return;
            if (n <= 0) { // the parent or the script that typed the commands went away: end with it
                input->setEnabled(false);
                QCoreApplication::quit();
                return;
            }
            pendingInput.append(buffer, qsizetype(n));
            qsizetype end;
            while ((end = pendingInput.indexOf('\n')) >= 0) {
                const QByteArray command = pendingInput.left(end).trimmed();
                pendingInput.remove(0, end + 1);
                if (command.startsWith("plug ") || command.startsWith("unplug ")) {
                    const QString name = QString::fromLocal8Bit(command.mid(command.indexOf(' ') + 1).trimmed());
                    QString error;
                    const bool done = command.startsWith("plug ") ? server.plug(name, &error)
                                                                  : server.unplugUnit(name, &error);
                    if (!done)
                        std::fprintf(stderr, "vx204-sim: %s\n", error.toLocal8Bit().constData());
                } else if (command == "unplug")
                    server.unplug();
                else if (command == "replug")
                    server.replug();
                else if (command == "dump")
                    server.dumpImage();
                else if (command == "quit")
                    QCoreApplication::quit();
                else if (IsSituationCommand(command)) {
                    QString error;
                    if (!server.changeSituation(command, &error))
                        std::fprintf(stderr, "vx204-sim: %s\n", error.toLocal8Bit().constData());
                } else if (command == "where") {
                    const QString text = server.situation();
                    std::fprintf(stderr, "%s\n", text.isEmpty() ? "vx204-sim: no geography (--scenario none or --radios)"
                                                                : text.toLocal8Bit().constData());
                }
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
