#pragma once

#include <QString>

// The narrow face of a text pane that the widget-free core prints through.
// `Tx` (the terminal pane) and `Rx` (the echo pane) implement it; tests and
// benchmarks use a plain string buffer instead.
class TextSink {
public:
    virtual ~TextSink() = default;
    // Insert at the caret, replacing any selection.
    virtual void insertText(const QString &text) = 0;
    // Make `text` the last line: when the pane is empty or ends with a line
    // break append text + break, otherwise break + text.
    virtual void addLine(const QString &text) = 0;
    // Caret after the last character, scrolled into view.
    virtual void scrollToEnd() = 0;
    virtual void clearText() = 0;
};

// A TextSink that only keeps the text; the caret is always at the end.
class StringSink : public TextSink {
public:
    void insertText(const QString &t) override { text += t; }
    void addLine(const QString &t) override
    {
        if (text.isEmpty() || text.endsWith(QLatin1Char('\n')))
            text += t + QLatin1Char('\n');
        else
            text += QLatin1Char('\n') + t;
    }
    void scrollToEnd() override {}
    void clearText() override { text.clear(); }
    QString text;
};
