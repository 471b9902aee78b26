#include "cli/commands.h"
#include "cli/config_document_file.h"
#include "cli/exit_status.h"
#include "cli/radio_exchange.h"
#include "link/config_requests.h"

#include <CLI/CLI.hpp>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cstdio>
#include <memory>

namespace {
using Comparison = ConfigDocument::Comparison;
using Field = ConfigDocument::Field;

struct WriteConfigOptions {
    LinkOptions link;
    std::string file;
    bool remote = false;
};

QStringList keysOf(const QList<Field> &fields)
{
    QStringList keys;
    for (Field f : fields)
        keys << ConfigDocument::key(f);
    return keys;
}

void print(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stdout);
}

void printJson(const QJsonObject &report)
{
    std::fputs(QJsonDocument(report).toJson(QJsonDocument::Indented).constData(), stdout);
}

int writeConfig(WriteConfigOptions &options)
{
    const QString path = QString::fromStdString(options.file);
    const ConfigDocument file = LoadConfigDocument(path);
    return RadioExchange::run(options.link, [&](RadioExchange &exchange) {
        const int target = exchange.target();
        const auto before = exchange.readConfig(target, options.remote);
        if (!before)
            return exchange.fail();
        if (!CarriesWriteFields(*before)) {
            std::fprintf(stderr,
                         "vx204-cli: radio %d's configuration reply is too short to be written back; nothing "
                         "written\n",
                         target);
            return int(ExitFailed);
        }
        // The write sends every field at once: what it cannot set must
        // already be right, or the file asks for the impossible.
        const QList<Field> refused = file.unwritableDifferences(*before);
        if (!refused.isEmpty()) {
            const ConfigDocument radio = ConfigDocument::fromReply(*before);
            QStringList named;
            for (Field f : refused)
                named << QStringLiteral("%1 (file %2, radio %3)")
                             .arg(ConfigDocument::key(f), file.text(f),
                                  radio.has(f) ? radio.text(f) : QStringLiteral("not reported"));
            std::fprintf(stderr, "vx204-cli: the configuration write cannot change %s; nothing written\n",
                         qPrintable(named.join(QStringLiteral(", "))));
            return int(ExitFailed);
        }

        QList<Comparison> changes;
        bool unreported = false;
        for (const Comparison &row : file.compare(*before)) {
            if (row.outcome == Comparison::Different)
                changes.append(row);
            unreported = unreported || row.outcome == Comparison::NotReported;
        }
        QJsonArray changedJson;
        QString changedText;
        for (const Comparison &row : changes) {
            changedJson.append(QJsonObject{{QStringLiteral("field"), ConfigDocument::key(row.field)},
                                           {QStringLiteral("from"), row.radioText},
                                           {QStringLiteral("to"), row.fileText}});
            changedText += QStringLiteral("%1: %2 -> %3\n").arg(ConfigDocument::key(row.field), row.radioText,
                                                                row.fileText);
        }
        if (changes.isEmpty() && !unreported) {
            if (options.link.json)
                printJson({{QStringLiteral("written"), false}, {QStringLiteral("changed"), changedJson},
                           {QStringLiteral("verified"), true}});
            else
                print(QStringLiteral("Nothing to change: radio %1 already holds every field of the file.\n")
                          .arg(target));
            return int(ExitDone);
        }

        ConfigWriteFields fields = ConfigWriteFieldsFromReply(*before);
        file.applyTo(fields);
        // A radio may or may not acknowledge the write; the read-back is
        // the proof either way. The wait keeps a late acknowledgement from
        // being taken for the read-back.
        const RadioExchange::Outcome written = exchange.ask(target, ConfigWriteRequest(fields));
        if (written == RadioExchange::LinkLost || written == RadioExchange::Interrupted) {
            std::fprintf(stderr, "vx204-cli: %s after the write was sent; read the radio to see what it holds\n",
                         qPrintable(exchange.failure()));
            return exchange.failureStatus();
        }
        const auto after = exchange.readConfig(target, options.remote);
        if (!after) {
            std::fprintf(stderr, "vx204-cli: written, but the read-back failed: %s\n",
                         qPrintable(exchange.failure()));
            return exchange.failureStatus();
        }
        QList<Field> notHeld;
        QStringList unverified;
        for (const Comparison &row : file.compare(*after)) {
            if (row.outcome == Comparison::Different)
                notHeld.append(row.field);
            else if (row.outcome == Comparison::NotReported)
                unverified << ConfigDocument::key(row.field);
        }
        if (options.link.json) {
            printJson({{QStringLiteral("written"), true},
                       {QStringLiteral("changed"), changedJson},
                       {QStringLiteral("verified"), notHeld.isEmpty()},
                       {QStringLiteral("not_held"), QJsonArray::fromStringList(keysOf(notHeld))},
                       {QStringLiteral("not_reported"), QJsonArray::fromStringList(unverified)}});
        } else {
            QString text = changedText;
            for (const QString &key : unverified)
                text += QStringLiteral("%1: %2 sent; the radio does not report it\n")
                            .arg(key, file.text(*ConfigDocument::fieldOfKey(key)));
            if (notHeld.isEmpty())
                text += QStringLiteral("Written to radio %1 and read back: every field of the file holds.\n")
                            .arg(target);
            print(text);
        }
        if (!notHeld.isEmpty()) {
            std::fprintf(stderr, "vx204-cli: written, but the read-back differs from the file in %s\n",
                         qPrintable(keysOf(notHeld).join(QStringLiteral(", "))));
            return int(ExitFailed);
        }
        return int(ExitDone);
    });
}
} // namespace

void addWriteConfigCommand(CLI::App &app, CommandRun &run)
{
    auto *command = app.add_subcommand(
        "write-config",
        "Write a configuration file (from read-config --json; fields may be left out) to the radio: reads the "
        "radio, changes only the fields the file gives, writes, reads back; exits with 0 only when the read-back "
        "holds every field of the file. Fields the write cannot set must equal the radio's.");
    auto options = std::make_shared<WriteConfigOptions>();
    command->add_option("FILE", options->file, "Configuration file (JSON, format 1)")->required();
    options->link.addTo(*command);
    command->add_flag("--remote", options->remote,
                      "Read (before and after) with REMOTE READ (212) instead of LOCAL READ (226)");
    command->callback([&run, options] { run = [options] { return writeConfig(*options); }; });
}
