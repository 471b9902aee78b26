#include "app/pane_context_menu.h"

#include "widgets/error_box.h"
#include "app/terminal_pane.h"
#include "core/session_log_paths.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace {
std::function<QString(QWidget *, const QString &)> &saveFileChooser()
{
    static std::function<QString(QWidget *, const QString &)> chooser;
    return chooser;
}

std::function<bool(const QUrl &)> &folderOpener()
{
    static std::function<bool(const QUrl &)> opener;
    return opener;
}

QAction *addAction(QMenu &menu, const char *objectName, const QString &text, bool enabled)
{
    QAction *action = menu.addAction(text);
    action->setObjectName(QLatin1String(objectName));
    action->setEnabled(enabled);
    return action;
}
} // namespace

QMenu *PaneContextMenu::create(TerminalPane &pane)
{
    auto *menu = new QMenu(&pane);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool hasText = !pane.document()->isEmpty();
    QObject::connect(addAction(*menu, "PaneCopy", tr("Copiar"), pane.textCursor().hasSelection()),
                     &QAction::triggered, &pane, &QPlainTextEdit::copy);
    QObject::connect(addAction(*menu, "PaneSelectAll", tr("Selecionar tudo"), hasText),
                     &QAction::triggered, &pane, &QPlainTextEdit::selectAll);
    menu->addSeparator();
    QObject::connect(addAction(*menu, "PaneClear", tr("Limpar"), hasText), &QAction::triggered, &pane,
                     [&pane] { pane.clearText(); });
    menu->addSeparator();
    QObject::connect(addAction(*menu, "PaneSave", tr("Salvar em arquivo…"), hasText),
                     &QAction::triggered, &pane, [&pane] { saveText(pane); });
    QObject::connect(addAction(*menu, "PaneOpenLogFolder", tr("Abrir pasta dos logs"), true),
                     &QAction::triggered, &pane, [] { openLogFolder(); });
    return menu;
}

void PaneContextMenu::saveText(TerminalPane &pane)
{
    // What the user saw when he asked: replies printed while the dialog is
    // open are not part of it.
    const QString text = pane.toPlainText();
    const QString suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                  .filePath(QStringLiteral("%1-%2.txt")
                                                .arg(pane.objectName(),
                                                     QDateTime::currentDateTime().toString(
                                                         QStringLiteral("yyyyMMdd-HHmmss"))));
    const QString path = saveFileChooser()
        ? saveFileChooser()(&pane, suggested)
        : QFileDialog::getSaveFileName(&pane, tr("Salvar texto"), suggested,
                                       tr("Texto (*.txt);;Todos os arquivos (*)"));
    if (path.isEmpty())
        return;
    const QByteArray bytes = text.toUtf8();
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return;
    ErrorBox::show(tr("Não foi possível salvar \"%1\": %2")
                       .arg(QDir::toNativeSeparators(path), file.errorString()));
}

void PaneContextMenu::openLogFolder()
{
    const QString folder = SessionLogPaths::folder();
    if (!QDir().mkpath(folder)) {
        ErrorBox::show(tr("Não foi possível criar a pasta \"%1\"").arg(QDir::toNativeSeparators(folder)));
        return;
    }
    const QUrl url = QUrl::fromLocalFile(folder);
    const bool opened = folderOpener() ? folderOpener()(url) : QDesktopServices::openUrl(url);
    if (!opened)
        ErrorBox::show(tr("Não foi possível abrir a pasta \"%1\"").arg(QDir::toNativeSeparators(folder)));
}

void PaneContextMenu::setSaveFileChooser(std::function<QString(QWidget *, const QString &)> chooser)
{
    saveFileChooser() = std::move(chooser);
}

void PaneContextMenu::setFolderOpener(std::function<bool(const QUrl &)> opener)
{
    folderOpener() = std::move(opener);
}
