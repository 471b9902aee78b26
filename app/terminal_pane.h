#pragma once

#include "core/app_settings.h"
#include "core/text_sink.h"

#include <QPlainTextEdit>
#include <QTimer>
#include <functional>
#include <vector>

// A plain-text pane (`Tx` or `Rx`) that the core prints through. Editable:
// what the user types stays there. A key hook sees every key first.
// Like a terminal, a pane whose view shows its end keeps showing it as text
// is printed, wherever the text goes; a user who scrolled up to read is left
// where he is.
// A pane keeps its newest lines only (the scroll-back limit); the oldest go
// in batches, so a pane that prints for a whole night costs the same per
// line at its end as at its start.
// A right click offers copy, select all, clear, save to a file and the
// folder of session logs (PaneContextMenu).
class TerminalPane : public QPlainTextEdit, public TextSink {
    Q_OBJECT
public:
    explicit TerminalPane(const QString &objectName, QWidget *parent = nullptr);

    void insertText(const QString &text) override;
    void addLine(const QString &text) override;
    void scrollToEnd() override;
    void clearText() override;

    // At least this many of the newest lines are kept (lines of text, not
    // lines as wrapped on screen); at most a tenth more are held between
    // two trims. Values below 1 count as 1.
    void setScrollbackLines(int lines);
    int scrollbackLines() const { return scrollbackLines_; }

    // While held, prints are kept and reach the pane together, at most
    // every kHeldShowMs and at once when the hold ends: a run that prints
    // several pieces per record for hundreds of records a second would
    // otherwise lay out, scroll and paint the pane that often. The text and
    // its order are the same either way; a key the user types shows what
    // was kept first. Five showings a second: each costs a layout and a
    // paint of the pane whatever it brings, and at twenty a second those
    // alone took a tenth of a fast run's time.
    void holdPrints(bool on);
    bool printsHeld() const { return hold_; }
    // Shows what the hold has kept so far.
    void showHeldPrints();
    static constexpr int kHeldShowMs = 200;

    // Called before the pane handles a key; returning true consumes it.
    std::function<bool(QKeyEvent *)> keyHook;
    // Called with the text the user types, by a key or as an input method's
    // commit (dead keys, compose), before the pane takes it; returning true
    // keeps the text out of the pane.
    std::function<bool(const QString &)> typedTextHook;

    // "Terminal", 8 pt, fixed pitch (falls back to the system's monospace).
    static QFont paneFont();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    struct HeldPrint {
        enum Kind { Insert, Line, ScrollToEnd, ClearAll } kind;
        QString text;
    };
    void hold(HeldPrint::Kind kind, const QString &text = {});
    void insertNow(const QString &text);
    void addLineNow(const QString &text);
    void scrollToEndNow();
    // Prints go straight to the pane while the user's own input is handled
    // (its handlers read the text they print).
    class DirectPrints;

    // Checked before each print and acted on after it, so a pane that grows
    // for hours pays one comparison per print while the user reads above.
    bool showsEnd() const;
    void keepShowingEnd();
    // Drops the oldest lines once the pane holds a tenth more than its
    // limit, in one cut. Qt's own limit (QTextDocument's maximum block
    // count) removes one line per print, each removal a change of the whole
    // view (scroll range, top line, repaint): at 10,000 lines it printed
    // replies three times slower than this.
    void trimScrollback(bool following);
    int textLineCount() const;

    int scrollbackLines_ = SettingsFile::DefaultScrollbackLines;
    bool hold_ = false;
    int direct_ = 0;
    std::vector<HeldPrint> held_;
    QTimer showHeld_;
};
