/*
 * Saves the last radio configuration to a JSON file, loads one into the write fields, and compares
 * one with what a radio answers. Path questions pass through askForFile, and loading and comparing
 * share readFile, which turns a refusal into HandlerError. A comparison takes two steps: its file
 * is read first, then held in comparison_ until configReplied brings the radio's answer to
 * finishComparison. An awaited reply or a timeout empties comparison_, so it serves one read at
 * most.
 */
#include "panels/config_file_actions.h"

#include "core/config_file.h"
#include "core/handler_error.h"
#include "core/pending_reply.h"
#include "core/text_sink.h"
#include "decode/reply_decoder.h"
#include "panels/config_diff_dialog.h"
#include "panels/encryption_panel.h"
#include "panels/page_context.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// The real dialogs. A save goes through the encryption group's dialog, whose
// overwrite question is asked about the path that will be written; an open
// starts in `folder`.
QString ShowConfigFileDialog(QWidget *parent, const FileDialogRequest &request, const QString &folder)
{
    if (!request.mustExist)
        return EncryptionPanel::showFileDialog(parent, request);
    QFileDialog dialog(parent, request.title, folder);
    dialog.setObjectName(request.name);
    dialog.setNameFilter(request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString StartFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

} // namespace

ConfigFileActions::ConfigFileActions(PageContext &context, QWidget *page)
    : QObject(page), ctx(context), page_(page), fileFolder_(StartFolder())
{
    // finishComparison must see a reply before the replyDecoded slot below does: that slot empties
    // comparison_ on an awaited reply, and finishComparison returns at once when it is empty.
    connect(&ctx.decoder, &ReplyDecoder::configReplied, this, &ConfigFileActions::finishComparison);
    // A comparison lasts for its own read only: a wait that ends in another
    // reply or in silence leaves no comparison behind for a later read.
    connect(&ctx.decoder, &ReplyDecoder::replyDecoded, this, [this](const RadioReply &reply) {
        if (reply.awaited)
            comparison_.reset();
    });
    connect(&ctx.pending, &PendingReply::timedOut, this, [this] { comparison_.reset(); });

    pathProvider_ = [this](const FileDialogRequest &request) {
        return ShowConfigFileDialog(page_->window(), request, fileFolder_);
    };
}

void ConfigFileActions::setPathProvider(PathProvider provider)
{
    pathProvider_ = std::move(provider);
}

QString ConfigFileActions::askForFile(FileDialogRequest request)
{
    request.filter = tr("Configuração (*.json);;Todos (*)");
    request.defaultSuffix = QStringLiteral("json");
    const QString path = pathProvider_ ? pathProvider_(request) : QString();
    // Only a chosen path moves the start folder; a cancel keeps it. It moves before the file is
    // read or written, so a refused file still changes it.
    if (!path.isEmpty())
        fileFolder_ = QFileInfo(path).absolutePath();
    return path;
}

ConfigDocument ConfigFileActions::readFile(const QString &path) const
{
    ConfigFile file = ReadConfigFile(path);
    switch (file.refusal) {
    case ConfigFile::Refusal::None:
        break;
    case ConfigFile::Refusal::Missing:
    case ConfigFile::Refusal::Unreadable:
        throw HandlerError(tr("Arquivo não pôde ser lido: %1").arg(file.reason));
    case ConfigFile::Refusal::Invalid:
        throw HandlerError(tr("Arquivo %1 recusado: %2").arg(QFileInfo(path).fileName(), file.reason));
    }
    // Reached only with Refusal::None, as the other cases throw; the dereference relies on the
    // document being present then.
    return std::move(*file.document);
}

void ConfigFileActions::save(const std::optional<ConfigReply> &lastReply)
{
    if (!lastReply)
        throw HandlerError(tr("Nenhuma configuração lida do rádio: "
                              "leia-a com LOCAL READ ou REMOTE READ antes de salvar"));
    // A copy, because `lastReply` refers to the page's own member, and the file dialog runs an
    // event loop in which a new reply could replace it.
    const ConfigReply reply = *lastReply;
    // The proposed name is a file name: the same in every language.
    const QString radio = reply.address ? QStringLiteral("radio%1").arg(*reply.address) : QStringLiteral("radio");
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // A reply from address 12 proposes radio12-, the time stamp and .json in the last used folder;
    // one without an address starts with plain radio-.
    const QString proposed = QDir(fileFolder_).filePath(QStringLiteral("%1-%2.json").arg(radio, stamp));
    const QString path = askForFile(
        {QStringLiteral("SalvaConfigArq"), tr("Salvar configuração"), {}, {}, proposed, false});
    if (path.isEmpty())
        return;
    // A file is either the old one or the whole new one, never half.
    QSaveFile file(path);
    const QByteArray text = ConfigDocument::fromReply(reply).toJsonText();
    // The checks run left to right, so commit() puts the file in place only after a full write. A
    // throw before that destroys the QSaveFile, which discards its temporary file and leaves an
    // existing file at `path` untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw HandlerError(tr("Arquivo %1 não pôde ser gravado: %2")
                               .arg(QFileInfo(path).fileName(), file.errorString()));
    ctx.terminal.addLine(tr("Configuração salva em %1").arg(QDir::toNativeSeparators(path)));
    ctx.terminal.scrollToEnd();
}

bool ConfigFileActions::open(ConfigWriteFields &fields)
{
    const QString path =
        askForFile({QStringLiteral("AbreConfigArq"), tr("Abrir configuração"), {}, {}, {}, true});
    if (path.isEmpty())
        return false;
    // readFile throws before `fields` is touched, so a refused file leaves them as they were.
    const ConfigDocument document = readFile(path);
    document.applyTo(fields);

    const QString name = QFileInfo(path).fileName();
    QStringList kept;
    // A field is reported when the file has it and its kind is writable, but canWrite rejects the
    // value this file holds.
    for (ConfigDocument::Field field : ConfigDocument::fields())
        if (document.has(field) && ConfigDocument::writable(field) && !document.canWrite(field))
            kept << QStringLiteral("%1 %2").arg(ConfigDocument::key(field), document.text(field));
    ctx.terminal.addLine(
        tr("Arquivo %1 carregado nos campos, nada enviado: WRITE CONFIG grava no rádio").arg(name));
    if (!kept.isEmpty())
        ctx.terminal.addLine(tr("Sem item na página, campos mantidos: %1").arg(kept.join(QStringLiteral(", "))));
    ctx.terminal.scrollToEnd();
    return true;
}

std::optional<ConfigFileActions::Comparison> ConfigFileActions::chooseComparison()
{
    const QString path =
        askForFile({QStringLiteral("ComparaConfigArq"), tr("Comparar com arquivo"), {}, {}, {}, true});
    if (path.isEmpty())
        return std::nullopt;
    // Reading here, before the radio is asked, lets a refused file throw with no request sent.
    return Comparison{readFile(path), path};
}

void ConfigFileActions::awaitComparison(Comparison comparison)
{
    comparison_ = std::move(comparison);
}

void ConfigFileActions::finishComparison(const ConfigReply &reply)
{
    if (!comparison_)
        return;
    // Moving out of the optional leaves it engaged, so reset() is what marks the comparison as
    // used; a second reply then finds none.
    const Comparison comparison = std::move(*comparison_);
    comparison_.reset();
    if (diffDialog_)
        diffDialog_->close();
    const std::optional<int> radio = reply.address ? std::optional<int>(*reply.address) : std::nullopt;
    diffDialog_ =
        new ConfigDiffDialog(comparison.file.compare(reply), QFileInfo(comparison.path).fileName(), radio, page_);
    diffDialog_->show();
}
