#pragma once

#include "core/text_sink.h"

#include <QPlainTextEdit>
#include <functional>

// A plain-text pane (`Tx` or `Rx`) that the core prints through. Editable:
// what the user types stays there. A key hook sees every key first.
// Like a terminal, a pane whose view shows its end keeps showing it as text
// is printed, wherever the text goes; a user who scrolled up to read is left
// where he is.
class TerminalPane : public QPlainTextEdit, public TextSink {
    Q_OBJECT
public:
    explicit TerminalPane(const QString &objectName, QWidget *parent = nullptr);

    void PaneInsertText(const QString &text) override;
    void PaneAddLine(const QString &text) override;
    void PaneScrollToEnd() override;
    void Clear() override { clear(); }

    // Called before the pane handles a key; returning true consumes it.
    std::function<bool(QKeyEvent *)> keyHook;
    // Called with the text the user types, by a key or as an input method's
    // commit (dead keys, compose), before the pane takes it; returning true
    // keeps the text out of the pane.
    std::function<bool(const QString &)> typedTextHook;

    // "Terminal", 8 pt, fixed pitch (falls back to the system's monospace).
    static QFont PaneFont();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // Checked before each print and acted on after it, so a pane that grows
    // for hours pays one comparison per print while the user reads above.
    bool showsEnd() const;
    void keepShowingEnd();
};
