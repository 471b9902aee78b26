#pragma once

#include <QString>
#include <functional>

class QMenu;
class QUrl;
class QWidget;
class TerminalPane;

// The menu of a right click on a pane: copy, select all, clear, save the
// pane's text to a file, open the folder of session logs. It is built for
// each click and carries no shortcuts: every key typed in a pane belongs to
// the radio and to the service key sequences.
class PaneContextMenu {
public:
    // A menu for `pane` that deletes itself once closed.
    static QMenu *create(TerminalPane &pane);

    // The pane's text as it is now, into a file the user picks (UTF-8).
    // Written whole or not at all: an existing file is replaced only once
    // the new one is complete.
    static void saveText(TerminalPane &pane);
    // Creates the session-log folder when missing and hands it to the
    // desktop's file manager.
    static void openLogFolder();

    // Test seams (nullptr restores the real ones): the save dialog gets the
    // suggested path and returns the chosen one, empty when cancelled; the
    // folder opener returns false when the desktop could not open it.
    static void setSaveFileChooser(std::function<QString(QWidget *parent, const QString &suggested)> chooser);
    static void setFolderOpener(std::function<bool(const QUrl &folder)> opener);
};
