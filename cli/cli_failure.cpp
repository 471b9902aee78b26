#include "cli/cli_failure.h"

#include "cli/cli_output.h"
#include "core/printable_text.h"

#include <QJsonObject>

#include <cstring>

void printFailure(const CliFailure &failure, bool json)
{
    if (json) {
        QJsonObject object{{QStringLiteral("error"), failure.code},
                           {QStringLiteral("message"), oneLine(failure.message)},
                           {QStringLiteral("exit_status"), failure.exitStatus}};
        if (!failure.device.isEmpty())
            object[QStringLiteral("device")] = failure.device;
        printJsonLine(object);
        return;
    }
    // A link's own failures already start with the device they name; an
    // answer that never came or an interruption is about the radio.
    printErr(QStringLiteral("vx204-cli: ") + oneLine(failure.message) + QLatin1Char('\n'));
}

QString oneLine(const QString &text)
{
    QStringList parts;
    for (const QString &part : text.split(QLatin1Char('\n'))) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            parts << trimmed;
    }
    // What a file, a radio or the system said is in it: never an escape
    // sequence for the terminal, never a value of megabytes.
    return PrintableText(parts.join(QStringLiteral("; ")), 1000);
}

bool jsonRequested(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        if (std::strcmp(argv[i], "--json") == 0)
            return true;
    }
    return false;
}
