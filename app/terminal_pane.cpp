#include "app/terminal_pane.h"

#include "app/pane_context_menu.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>

QFont TerminalPane::PaneFont()
{
    // "Terminal" exists on Windows only; elsewhere the system's fixed-pitch
    // font stands in (looking "Terminal" up first costs a font-fallback
    // search at every start).
    static const QFont font = [] {
#ifdef Q_OS_WIN
        QFont f(QStringLiteral("Terminal"), 8);
        f.setStyleHint(QFont::TypeWriter);
        f.setFixedPitch(true);
#else
        QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        f.setPointSize(8);
#endif
        return f;
    }();
    return font;
}

TerminalPane::TerminalPane(const QString &objectName, QWidget *parent) : QPlainTextEdit(parent)
{
    setObjectName(objectName);
    setFont(PaneFont());
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    setUndoRedoEnabled(false); // panes grow for hours; no undo history to keep
}

bool TerminalPane::showsEnd() const
{
    const QScrollBar *bar = verticalScrollBar();
    return bar->value() >= bar->maximum();
}

void TerminalPane::keepShowingEnd()
{
    // The scroll range is up to date here: the plain-text layout recounts
    // the lines of the changed blocks while the text is inserted.
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

void TerminalPane::setScrollbackLines(int lines)
{
    scrollbackLines_ = std::max(1, lines);
    trimScrollback(showsEnd());
}

int TerminalPane::textLineCount() const
{
    // A final line break leaves an empty last block that holds no line.
    const QTextDocument *doc = document();
    return doc->blockCount() - (doc->lastBlock().length() <= 1 ? 1 : 0);
}

void TerminalPane::trimScrollback(bool following)
{
    const int lines = textLineCount();
    if (lines <= scrollbackLines_ + scrollbackLines_ / 10)
        return;
    QTextDocument *doc = document();
    const QTextBlock firstKept = doc->findBlockByNumber(lines - scrollbackLines_);
    // The scroll bar counts lines as laid out (a wrapped line is several).
    QScrollBar *bar = verticalScrollBar();
    const int readingAt = bar->value();
    const int linesCut = firstKept.firstLineNumber();
    QTextCursor cut(doc);
    cut.setPosition(firstKept.position(), QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    // The view holds its place by line number, which now points further on
    // in the text: move it back by what was cut, so a reader keeps seeing
    // the same lines; when the lines he read went, the oldest left are shown.
    if (following)
        keepShowingEnd();
    else
        bar->setValue(std::max(0, readingAt - linesCut));
}

void TerminalPane::PaneInsertText(const QString &text)
{
    const bool following = showsEnd();
    textCursor().insertText(text);
    trimScrollback(following);
    if (following)
        keepShowingEnd();
}

void TerminalPane::PaneAddLine(const QString &text)
{
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    // The pane is empty, or its text ends with a line break, exactly when its
    // last block is empty: no need to copy the whole text to find out.
    const bool atLineStart = document()->lastBlock().length() <= 1;
    const bool following = showsEnd();
    end.insertText(atLineStart ? text + QLatin1Char('\n') : QLatin1Char('\n') + text);
    trimScrollback(following);
    if (following)
        keepShowingEnd();
}

void TerminalPane::PaneScrollToEnd()
{
    QTextCursor c = textCursor();
    c.movePosition(QTextCursor::End);
    setTextCursor(c);
    ensureCursorVisible();
    // Bringing the caret into view can stop a line short of the end (the
    // empty line after a final line break), and a view short of its end
    // would not follow the reply printed next.
    keepShowingEnd();
}

void TerminalPane::contextMenuEvent(QContextMenuEvent *event)
{
    // popup(), not exec(): no nested event loop under a pane that keeps
    // printing, or that may close, while the menu is open.
    PaneContextMenu::create(*this)->popup(event->globalPos());
}

void TerminalPane::keyPressEvent(QKeyEvent *event)
{
    if (keyHook && keyHook(event))
        return;
    if (typedTextHook && !event->text().isEmpty() && typedTextHook(event->text()))
        return;
    QPlainTextEdit::keyPressEvent(event);
}

void TerminalPane::inputMethodEvent(QInputMethodEvent *event)
{
    if (typedTextHook && !event->commitString().isEmpty() && typedTextHook(event->commitString())) {
        // The composition still in progress stays; only the commit is kept out.
        QInputMethodEvent composing(event->preeditString(), event->attributes());
        QPlainTextEdit::inputMethodEvent(&composing);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}
