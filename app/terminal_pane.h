#pragma once

#include "core/text_sink.h"

#include <QPlainTextEdit>
#include <functional>

// A plain-text pane (`Tx` or `Rx`) that the core prints through. Editable:
// what the user types stays there. A key hook sees every key first.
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

    // "Terminal", 8 pt, fixed pitch (falls back to the system's monospace).
    static QFont PaneFont();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
