/*
 * Sets widget texts in translated form and can show them again after a language change. The
 * setters translate a source string, store the source, the context and the resulting text as
 * dynamic properties on the widget, then display the result. A retranslation pass walks a widget
 * tree, reads those properties back and looks each source up again, but only where the widget
 * still displays the stored result. No state is kept outside the widgets, so records disappear
 * with them.
 */
#include "widgets/translated_text.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVariant>

namespace {
// One recorded text: where its source and the text last shown for it live.
struct Slot {
    // Both members are dynamic property names, so they must differ between slots, or one text
    // would overwrite another's record on the same widget.
    const char *source;
    const char *shown;
};
constexpr Slot kText{"vx204_tr_text", "vx204_tr_text_shown"};
constexpr Slot kToolTip{"vx204_tr_tip", "vx204_tr_tip_shown"};
constexpr Slot kPlaceholder{"vx204_tr_placeholder", "vx204_tr_placeholder_shown"};
constexpr Slot kWindowTitle{"vx204_tr_title", "vx204_tr_title_shown"};
constexpr Slot kItems{"vx204_tr_items", "vx204_tr_items_shown"};
// By tab index; an empty source: a tab whose caption is not recorded.
constexpr Slot kTabs{"vx204_tr_tabs", "vx204_tr_tabs_shown"};
constexpr const char *kContext = "vx204_tr_context";

QString translated(const QByteArray &context, const QString &source)
{
    // An empty source never reaches the translators; it stays empty.
    if (source.isEmpty())
        return source;
    // The lookup takes UTF-8, so accented sources must be converted this way to match. With no
    // match it returns the source itself.
    return QCoreApplication::translate(context.constData(), source.toUtf8().constData());
}

QString currentText(const QWidget *w)
{
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title();
    // Other widget types read as empty, so a non-empty text recorded on one never matches its
    // record and is passed over when retranslating.
    return {};
}

void showText(QWidget *w, const QString &text)
{
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        b->setText(text);
    else if (auto *l = qobject_cast<QLabel *>(w))
        l->setText(text);
    else if (auto *g = qobject_cast<QGroupBox *>(w))
        g->setTitle(text);
}

QString currentPlaceholder(const QWidget *w)
{
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->placeholderText();
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return c->placeholderText();
    return {};
}

void showPlaceholder(QWidget *w, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setPlaceholderText(text);
    else if (auto *c = qobject_cast<QComboBox *>(w))
        c->setPlaceholderText(text);
}

// The slot is recognised by address, not by content: pass the constants above by reference. A copy
// would fall through to the window title.
QString current(const QWidget *w, const Slot &slot)
{
    if (&slot == &kText)
        return currentText(w);
    if (&slot == &kToolTip)
        return w->toolTip();
    if (&slot == &kPlaceholder)
        return currentPlaceholder(w);
    return w->windowTitle();
}

void show(QWidget *w, const Slot &slot, const QString &text)
{
    if (&slot == &kText)
        showText(w, text);
    else if (&slot == &kToolTip)
        w->setToolTip(text);
    else if (&slot == &kPlaceholder)
        showPlaceholder(w, text);
    else
        w->setWindowTitle(text);
}

// The stored text must be exactly the one displayed, since the later comparison between them
// decides whether the widget may be updated.
void record(QWidget *w, const Slot &slot, const char *context, const QString &source)
{
    const QString text = translated(context, source);
    w->setProperty(kContext, QByteArray(context));
    w->setProperty(slot.source, source);
    w->setProperty(slot.shown, text);
    show(w, slot, text);
}

void retranslateOne(QWidget *w)
{
    // A widget without a context has no usable record, which ends the work early for ordinary
    // widgets. A text recorded with an empty context is therefore never retranslated.
    const QByteArray context = w->property(kContext).toByteArray();
    if (context.isEmpty())
        return;
    for (const Slot *slot : {&kText, &kToolTip, &kPlaceholder, &kWindowTitle}) {
        // The property is invalid if this slot was never recorded. Otherwise, with "Conectar"
        // recorded and "Connect" stored as shown, a widget still reading "Connect" is updated,
        // while one reading "Wait" is skipped and keeps its record.
        const QVariant source = w->property(slot->source);
        // Replaced by the control's own code since: that code owns it now.
        if (!source.isValid() || current(w, *slot) != w->property(slot->shown).toString())
            continue;
        const QString text = translated(context, source.toString());
        w->setProperty(slot->shown, text);
        show(w, *slot, text);
    }
    if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
        const QStringList sources = w->property(kTabs.source).toStringList();
        QStringList shown = w->property(kTabs.shown).toStringList();
        // Indexing the second list is covered by the first one's size because setTabText() grows
        // both together. The tab count is checked as tabs may have been removed.
        for (int i = 0; i < sources.size() && i < tabs->count(); ++i) {
            if (sources[i].isEmpty() || tabs->tabText(i) != shown[i])
                continue;
            shown[i] = translated(context, sources[i]);
            tabs->setTabText(i, shown[i]);
        }
        w->setProperty(kTabs.shown, shown);
    }
    auto *box = qobject_cast<QComboBox *>(w);
    const QStringList sources = w->property(kItems.source).toStringList();
    if (!box || sources.isEmpty())
        return;
    QStringList shown = w->property(kItems.shown).toStringList();
    // Items are compared one by one, so an item changed elsewhere is left alone while its
    // neighbours are still updated.
    for (int i = 0; i < sources.size() && i < box->count() && i < shown.size(); ++i) {
        if (box->itemText(i) != shown[i])
            continue;
        shown[i] = translated(context, sources[i]);
        box->setItemText(i, shown[i]);
    }
    w->setProperty(kItems.shown, shown);
}
} // namespace

namespace TranslatedText {

void setText(QWidget *control, const char *context, const QString &source)
{
    record(control, kText, context, source);
}

void setToolTip(QWidget *control, const char *context, const QString &source)
{
    record(control, kToolTip, context, source);
}

void setPlaceholder(QWidget *control, const char *context, const QString &source)
{
    record(control, kPlaceholder, context, source);
}

void setWindowTitle(QWidget *window, const char *context, const QString &source)
{
    record(window, kWindowTitle, context, source);
}

// Records count from index 0 but the items are appended, so the box must be empty beforehand for
// the two to line up.
void setItems(QComboBox *box, const char *context, const QStringList &sources)
{
    QStringList shown;
    shown.reserve(sources.size());
    for (const QString &source : sources)
        shown << translated(context, source);
    box->setProperty(kContext, QByteArray(context));
    box->setProperty(kItems.source, sources);
    box->setProperty(kItems.shown, shown);
    box->addItems(shown);
}

void setTabText(QTabWidget *tabs, int index, const char *context, const QString &source)
{
    QStringList sources = tabs->property(kTabs.source).toStringList();
    QStringList shown = tabs->property(kTabs.shown).toStringList();
    // Pads up to the index: recording tab 2 first gives three entries, with 0 and 1 empty and thus
    // skipped later. The index must not be negative.
    while (sources.size() <= index) {
        sources << QString();
        shown << QString();
    }
    sources[index] = source;
    shown[index] = translated(context, source);
    tabs->setProperty(kContext, QByteArray(context));
    tabs->setProperty(kTabs.source, sources);
    tabs->setProperty(kTabs.shown, shown);
    tabs->setTabText(index, shown[index]);
}

// Gives a language-independent value to compare against. It still returns the recorded source
// after other code has replaced the visible text.
QString sourceText(const QWidget *control)
{
    return control->property(kText.source).toString();
}

void retranslate(QWidget *root)
{
    // The child search does not include the root itself, so it is handled separately. New
    // translators must be installed before this call, since lookups happen immediately.
    retranslateOne(root);
    const QList<QWidget *> all = root->findChildren<QWidget *>();
    for (QWidget *w : all)
        retranslateOne(w);
}

} // namespace TranslatedText
