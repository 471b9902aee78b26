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

QFont TerminalPane::paneFont()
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

// Prints made while the user's key is handled go straight to the pane.
class TerminalPane::DirectPrints {
public:
    explicit DirectPrints(TerminalPane &pane) : pane_(pane)
    {
        pane_.showHeldPrints();
        ++pane_.direct_;
    }
    ~DirectPrints() { --pane_.direct_; }

private:
    TerminalPane &pane_;
};

TerminalPane::TerminalPane(const QString &objectName, QWidget *parent) : QPlainTextEdit(parent)
{
    showHeld_.setSingleShot(true);
    connect(&showHeld_, &QTimer::timeout, this, &TerminalPane::showHeldPrints);
    setObjectName(objectName);
    setFont(paneFont());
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

void TerminalPane::insertText(const QString &text)
{
    if (hold_ && !direct_)
        hold(HeldPrint::Insert, text);
    else
        insertNow(text);
}

void TerminalPane::addLine(const QString &text)
{
    if (hold_ && !direct_)
        hold(HeldPrint::Line, text);
    else
        addLineNow(text);
}

void TerminalPane::scrollToEnd()
{
    if (hold_ && !direct_)
        hold(HeldPrint::ScrollToEnd);
    else
        scrollToEndNow();
}

void TerminalPane::clearText()
{
    if (hold_ && !direct_)
        hold(HeldPrint::ClearAll);
    else
        clear();
}

void TerminalPane::holdPrints(bool on)
{
    if (hold_ == on)
        return;
    hold_ = on;
    if (!on)
        showHeldPrints();
}

void TerminalPane::hold(HeldPrint::Kind kind, const QString &text)
{
    held_.push_back({kind, text});
    if (!showHeld_.isActive())
        showHeld_.start(kHeldShowMs);
}

void TerminalPane::showHeldPrints()
{
    showHeld_.stop();
    if (held_.empty())
        return;
    std::vector<HeldPrint> prints;
    prints.swap(held_);
    // What is printed at the end of the text goes in as one insert; the
    // caret follows text inserted where it stands, so while it is at the
    // end an insert at the caret is one at the end too.
    QString atEnd;
    const auto caretAtEnd = [this] {
        const QTextCursor c = textCursor();
        return !c.hasSelection() && c.atEnd();
    };
    const auto endsAtLineStart = [&] {
        return atEnd.isEmpty() ? document()->lastBlock().length() <= 1 : atEnd.endsWith(QLatin1Char('\n'));
    };
    const auto insertAtEnd = [&] {
        if (atEnd.isEmpty())
            return;
        const bool following = showsEnd();
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        end.insertText(atEnd);
        atEnd.clear();
        trimScrollback(following);
        if (following)
            keepShowingEnd();
    };
    bool scroll = false;
    for (const HeldPrint &print : prints) {
        switch (print.kind) {
        case HeldPrint::Insert:
            if (caretAtEnd()) {
                atEnd += print.text;
            } else {
                insertAtEnd();
                insertNow(print.text);
            }
            break;
        case HeldPrint::Line:
            atEnd += endsAtLineStart() ? print.text + QLatin1Char('\n') : QLatin1Char('\n') + print.text;
            break;
        case HeldPrint::ScrollToEnd:
            if (!caretAtEnd()) {
                insertAtEnd();
                scrollToEndNow();
            }
            scroll = true;
            break;
        case HeldPrint::ClearAll:
            atEnd.clear();
            clear();
            break;
        }
    }
    insertAtEnd();
    if (scroll)
        scrollToEndNow();
}

void TerminalPane::insertNow(const QString &text)
{
    const bool following = showsEnd();
    textCursor().insertText(text);
    trimScrollback(following);
    if (following)
        keepShowingEnd();
}

void TerminalPane::addLineNow(const QString &text)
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

void TerminalPane::scrollToEndNow()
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
    // Copy, save and clear act on the whole text.
    showHeldPrints();
    // popup(), not exec(): no nested event loop under a pane that keeps
    // printing, or that may close, while the menu is open.
    PaneContextMenu::create(*this)->popup(event->globalPos());
}

void TerminalPane::keyPressEvent(QKeyEvent *event)
{
    const DirectPrints direct(*this);
    if (keyHook && keyHook(event))
        return;
    if (typedTextHook && !event->text().isEmpty() && typedTextHook(event->text()))
        return;
    QPlainTextEdit::keyPressEvent(event);
}

void TerminalPane::inputMethodEvent(QInputMethodEvent *event)
{
    const DirectPrints direct(*this);
    if (typedTextHook && !event->commitString().isEmpty() && typedTextHook(event->commitString())) {
        // The composition still in progress stays; only the commit is kept out.
        QInputMethodEvent composing(event->preeditString(), event->attributes());
        QPlainTextEdit::inputMethodEvent(&composing);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}
