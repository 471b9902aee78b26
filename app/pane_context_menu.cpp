/*
 * Builds a pane's right-click menu and carries out its entries. Copy and select all go straight to
 * the pane's own slots and clear to its clearText, while save and open folder run the static
 * functions below. Those two first consult a replaceable function held for the whole process, and
 * fall back on the real dialog or desktop service when none is set. Failures end in an error box;
 * a cancelled save ends silently.
 */
#include "app/pane_context_menu.h"

#include "widgets/error_box.h"
#include "app/terminal_pane.h"
#include "core/session_log_paths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace {
// Returned by reference, so the setter below replaces the very function that saveText calls. Empty
// until then, which tests as false.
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

// `caption` is marked with QT_TRANSLATE_NOOP at the call.
QAction *addAction(QMenu &menu, const char *objectName, const char *caption, bool enabled)
{
    // The context must match the one in QT_TRANSLATE_NOOP at the calls: a caption looked up under
    // another would stay in Portuguese.
    QAction *action = menu.addAction(QCoreApplication::translate("PaneContextMenu", caption));
    action->setObjectName(QLatin1String(objectName));
    action->setEnabled(enabled);
    return action;
}
} // namespace

// Built for each click, the menu is worded in the language of the moment.
QMenu *PaneContextMenu::create(TerminalPane &pane)
{
    auto *menu = new QMenu(&pane);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Read once, as the menu is built: text printed while it is open does not enable entries that
    // began disabled.
    const bool hasText = !pane.document()->isEmpty();
    QAction *copy = addAction(*menu, "PaneCopy", QT_TRANSLATE_NOOP("PaneContextMenu", "Copiar"),
                              pane.textCursor().hasSelection());
    QObject::connect(copy, &QAction::triggered, &pane, &QPlainTextEdit::copy);
    QAction *selectAll =
        addAction(*menu, "PaneSelectAll", QT_TRANSLATE_NOOP("PaneContextMenu", "Selecionar tudo"), hasText);
    QObject::connect(selectAll, &QAction::triggered, &pane, &QPlainTextEdit::selectAll);
    menu->addSeparator();
    QAction *clear = addAction(*menu, "PaneClear", QT_TRANSLATE_NOOP("PaneContextMenu", "Limpar"), hasText);
    // The pane is the context object, so the connection goes with it and the captured reference
    // cannot outlive it. clearText, unlike clear, takes its turn among prints being held.
    QObject::connect(clear, &QAction::triggered, &pane, [&pane] { pane.clearText(); });
    menu->addSeparator();
    QAction *save = addAction(*menu, "PaneSave", QT_TRANSLATE_NOOP("PaneContextMenu", "Salvar em arquivo…"), hasText);
    QObject::connect(save, &QAction::triggered, &pane, [&pane] { saveText(pane); });
    QAction *logs =
        addAction(*menu, "PaneOpenLogFolder", QT_TRANSLATE_NOOP("PaneContextMenu", "Abrir pasta dos logs"), true);
    QObject::connect(logs, &QAction::triggered, &pane, [] { openLogFolder(); });
    return menu;
}

void PaneContextMenu::saveText(TerminalPane &pane)
{
    // What the user saw when he asked: replies printed while the dialog is
    // open are not part of it.
    const QString text = pane.toPlainText();
    // For pane `Tx` at 14:05:09 the name starts with "Tx-" and ends in "-140509.txt", so saves
    // made in different seconds get different names.
    const QString suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                  .filePath(QStringLiteral("%1-%2.txt")
                                                .arg(pane.objectName(),
                                                     QDateTime::currentDateTime().toString(
                                                         QStringLiteral("yyyyMMdd-HHmmss"))));
    const QString path = saveFileChooser()
        ? saveFileChooser()(&pane, suggested)
        : QFileDialog::getSaveFileName(
              &pane, QCoreApplication::translate("PaneContextMenu", "Salvar texto"), suggested,
              QCoreApplication::translate("PaneContextMenu", "Texto (*.txt);;Todos os arquivos (*)"));
    if (path.isEmpty())
        return;
    const QByteArray bytes = text.toUtf8();
    QSaveFile file(path);
    // The count is in bytes, not characters: "é" is one character but two bytes. After a failed or
    // short write commit is skipped, and the destructor discards the temporary file.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return;
    // Both values go in one arg call, so a path that itself contains "%2" is left intact.
    ErrorBox::show(QCoreApplication::translate("PaneContextMenu", "Não foi possível salvar \"%1\": %2")
                       .arg(QDir::toNativeSeparators(path), file.errorString()));
}

void PaneContextMenu::openLogFolder()
{
    const QString folder = SessionLogPaths::folder();
    // mkpath also makes missing parents and succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        ErrorBox::show(QCoreApplication::translate("PaneContextMenu", "Não foi possível criar a pasta \"%1\"")
                           .arg(QDir::toNativeSeparators(folder)));
        return;
    }
    // fromLocalFile, because a Windows path parsed as a plain URL would have its drive letter
    // taken for the scheme.
    const QUrl url = QUrl::fromLocalFile(folder);
    const bool opened = folderOpener() ? folderOpener()(url) : QDesktopServices::openUrl(url);
    if (!opened)
        ErrorBox::show(QCoreApplication::translate("PaneContextMenu", "Não foi possível abrir a pasta \"%1\"")
                           .arg(QDir::toNativeSeparators(folder)));
}

void PaneContextMenu::setSaveFileChooser(std::function<QString(QWidget *, const QString &)> chooser)
{
    saveFileChooser() = std::move(chooser);
}

void PaneContextMenu::setFolderOpener(std::function<bool(const QUrl &)> opener)
{
    folderOpener() = std::move(opener);
}
