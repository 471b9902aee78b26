#pragma once

#include <QString>

class TextSink;

// Collects the decoder's text for one block and hands it to the pane in one
// insert: a rich-text pane pays per insert, not per character. Anything that
// prints into the pane on its own (programmer status, panel fills, the echo of
// a re-sent command) must be preceded by flush() so the pane keeps the order.
class BufferedPane {
public:
    explicit BufferedPane(TextSink &sink) : sink_(sink) {}

    void print(const QString &text) { pending_ += text; }
    void print(QLatin1StringView text) { pending_ += text; }
    // Clears every line of the pane, including text not yet flushed.
    void clearAll();
    void flush();

private:
    TextSink &sink_;
    QString pending_;
};
