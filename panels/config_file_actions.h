#pragma once

#include "core/config_document.h"
#include "protocol/config_reply.h"
#include "protocol/config_requests.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class ConfigDiffDialog;
class QWidget;
struct FileDialogRequest;
struct PageContext;

// The CONFIG page's file buttons: Salvar… keeps the last configuration read
// from a radio in a file, Abrir… brings a file into the fields WRITE CONFIG
// sends, Comparar… shows a file beside what the radio answers to a read.
// A file that cannot be read or is refused throws HandlerError, naming the
// file and the culprit, so the page's handler stops with the error box.
class ConfigFileActions : public QObject {
    Q_OBJECT
public:
    // Answers the file questions: the chosen path, or empty for "cancel".
    using PathProvider = std::function<QString(const FileDialogRequest &)>;

    // `page` is where the dialogs open over and the comparison's dialog
    // belongs to.
    ConfigFileActions(PageContext &context, QWidget *page);

    // The default shows the real dialogs; tests install their own.
    void setPathProvider(PathProvider provider);

    // Salvar…: `lastReply` as a file, at a path the user confirms.
    void save(const std::optional<ConfigReply> &lastReply);
    // Abrir…: puts the chosen file's writable fields into `fields` (the
    // rest is kept) and says in the pane what came in; nothing is sent.
    // False when the user cancelled.
    bool open(ConfigWriteFields &fields);

    struct Comparison {
        ConfigDocument file;
        QString path;
    };
    // Comparar…: the file to compare, or none when the user cancelled.
    std::optional<Comparison> chooseComparison();
    // The read for `comparison` is out: its reply opens the dialog. A wait
    // that ends in another reply or in silence forgets it.
    void awaitComparison(Comparison comparison);
    // A new read starts: a comparison still waiting is dropped.
    void forgetComparison() { comparison_.reset(); }

private:
    QString askForFile(FileDialogRequest request);
    ConfigDocument readFile(const QString &path) const;
    // The reply of a comparison's read has come.
    void finishComparison(const ConfigReply &reply);

    PageContext &ctx;
    QWidget *page_;
    PathProvider pathProvider_;
    // Where the file dialogs start: the folder of the last file used.
    QString fileFolder_;
    std::optional<Comparison> comparison_;
    QPointer<ConfigDiffDialog> diffDialog_;
};
