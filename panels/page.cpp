/*
 * Makes a page's controls on first need and gives subclasses the helpers that create, caption and
 * bind them. Showing a page or calling ensureBuilt runs the subclass's buildControls once, then
 * moves the new controls to the page's place in the Tab order. Texts go through TranslatedText
 * under the class name as context. Check boxes are tied to options in the shared state reached
 * through ctx, a reference that must stay valid as long as the page.
 */
#include "panels/page.h"

#include "core/shared_state.h"
#include "widgets/translated_text.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Page::Page(const QString &objectName, PageContext &context, QWidget *parent)
    : QWidget(parent), ctx(context)
{
    setObjectName(objectName);
}

void Page::ensureBuilt()
{
    // building_ stops a nested call, such as one from a setVisible during the build; built_
    // becomes true only after the controls exist.
    if (built_ || building_)
        return;
    building_ = true;
    QWidget *top = window();
    // This must be read before the build: whatever follows this widget in the chain afterwards is
    // new.
    QWidget *lastBefore = top->previousInFocusChain();
    buildControls();
    // A page that is its own window needs no move, since its chain holds no neighbours to fit
    // between.
    if (top != this)
        moveControlsToPageInFocusChain(lastBefore);
    building_ = false;
    built_ = true;
}

void Page::moveControlsToPageInFocusChain(QWidget *lastBefore)
{
    // A widget made inside a window joins the end of its focus chain.
    QWidget *top = window();
    QList<QWidget *> made;
    // The focus chain is a ring, so the walk over the new widgets ends on reaching the window
    // again.
    for (QWidget *w = lastBefore->nextInFocusChain(); w != top; w = w->nextInFocusChain())
        if (w->focusPolicy() != Qt::NoFocus && isAncestorOf(w))
            made << w;
    // Walks back from the page to the nearest widget outside it that takes focus. With top, A,
    // page, B, c1, c2 that is A, and the chain becomes top, A, c1, c2, page, B.
    QWidget *previous = previousInFocusChain();
    while (previous != top && (previous->focusPolicy() == Qt::NoFocus || isAncestorOf(previous)))
        previous = previous->previousInFocusChain();
    // Without a focusable widget ahead of the page there is no anchor, and the controls stay at
    // the end.
    if (previous == top)
        return;
    // Advancing the anchor keeps creation order; a fixed one would reverse it.
    for (QWidget *w : std::as_const(made)) {
        setTabOrder(previous, w);
        previous = w;
    }
}

void Page::setVisible(bool visible)
{
    if (visible)
        ensureBuilt();
    QWidget::setVisible(visible);
}

int Page::addressListIndex(int index) const
{
    // With 2048 rows, 2047 is kept while 2048 and -5 both become -1.
    return index >= 0 && index < ctx.addressModel->rowCount() ? index : -1;
}

QPushButton *Page::makeButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(parent ? parent : this);
    b->setObjectName(name);
    setCaption(b, caption);
    return b;
}

QCheckBox *Page::makeCheck(const QString &name, const QString &caption, bool checked, QWidget *parent)
{
    auto *c = new QCheckBox(parent ? parent : this);
    c->setObjectName(name);
    setCaption(c, caption);
    c->setChecked(checked);
    return c;
}

QComboBox *Page::makeCombo(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *c = new QComboBox(parent ? parent : this);
    c->setObjectName(name);
    TranslatedText::setItems(c, translationContext(), items);
    // A combo box selects its first item when filled, so the selection is cleared afterwards.
    c->setCurrentIndex(-1);
    return c;
}

QComboBox *Page::makeAddressCombo(const QString &name, QWidget *parent)
{
    auto *c = new QComboBox(parent ? parent : this);
    c->setObjectName(name);
    c->setMaxVisibleItems(20);
    return c;
}

void Page::fillNumbers(QComboBox *box, int first, int last)
{
    box->addItems(numberItems(first, last));
    box->setCurrentIndex(-1);
}

void Page::showSharedList(QComboBox *box, QAbstractItemModel *model)
{
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(5);
    box->setModel(model);
    // Setting a model also selects its first row; a caller's own choice must therefore come after
    // this call.
    box->setCurrentIndex(-1);
}

QLineEdit *Page::makeEdit(const QString &name, const QString &text, QWidget *parent)
{
    auto *e = new QLineEdit(text, parent ? parent : this);
    e->setObjectName(name);
    return e;
}

QLabel *Page::makeLabel(const QString &name, const QString &caption, QWidget *parent)
{
    auto *l = new QLabel(parent ? parent : this);
    l->setObjectName(name);
    setCaption(l, caption);
    return l;
}

QGroupBox *Page::makeGroup(const QString &name, const QString &caption, QWidget *parent)
{
    auto *g = new QGroupBox(parent ? parent : this);
    g->setObjectName(name);
    setCaption(g, caption);
    return g;
}

void Page::setCaption(QWidget *control, const QString &source) const
{
    TranslatedText::setText(control, translationContext(), source);
}

void Page::setTip(QWidget *control, const QString &source) const
{
    TranslatedText::setToolTip(control, translationContext(), source);
}

void Page::setPlaceholder(QWidget *control, const QString &source) const
{
    TranslatedText::setPlaceholder(control, translationContext(), source);
}

void Page::bindOption(QCheckBox *box, int option)
{
    const auto o = DisplayOptions::Option(option);
    // Taken over before the connections exist, so the starting value is not written back to the
    // options.
    box->setChecked(ctx.state.options().isOn(o));
    connect(box, &QCheckBox::toggled, &ctx.state, [this, o](bool on) { ctx.state.options().set(o, on); });
    connect(&ctx.state.options(), &DisplayOptions::changed, box, [box, o](DisplayOptions::Option changed, bool on) {
        // The signal reports whichever option changed, so others are filtered out; the second test
        // ends the round trip of the box's own toggle.
        if (changed == o && box->isChecked() != on)
            box->setChecked(on);
    });
}

QStringList Page::numberItems(int first, int last)
{
    QStringList items;
    // Both ends count: 0 to 31 makes 32 items.
    items.reserve(last - first + 1);
    for (int k = first; k <= last; ++k)
        items << QString::number(k);
    return items;
}

void Page::selectOrClear(QComboBox *box, int index)
{
    // With 32 items, 31 is selected and 32 clears the box; an empty box is cleared for any index.
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}
