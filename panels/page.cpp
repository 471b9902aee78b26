#include "panels/page.h"

#include "core/shared_state.h"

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

QPushButton *Page::makeButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent ? parent : this);
    b->setObjectName(name);
    return b;
}

QCheckBox *Page::makeCheck(const QString &name, const QString &caption, bool checked, QWidget *parent)
{
    auto *c = new QCheckBox(caption, parent ? parent : this);
    c->setObjectName(name);
    c->setChecked(checked);
    return c;
}

QComboBox *Page::makeCombo(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *c = new QComboBox(parent ? parent : this);
    c->setObjectName(name);
    c->addItems(items);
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
    auto *l = new QLabel(caption, parent ? parent : this);
    l->setObjectName(name);
    return l;
}

QGroupBox *Page::makeGroup(const QString &name, const QString &caption, QWidget *parent)
{
    auto *g = new QGroupBox(caption, parent ? parent : this);
    g->setObjectName(name);
    return g;
}

void Page::bindOption(QCheckBox *box, int option)
{
    const auto o = SharedState::Option(option);
    box->setChecked(ctx.state.option(o));
    connect(box, &QCheckBox::toggled, &ctx.state, [this, o](bool on) { ctx.state.setOption(o, on); });
    connect(&ctx.state, &SharedState::optionChanged, box, [box, o](SharedState::Option changed, bool on) {
        if (changed == o && box->isChecked() != on)
            box->setChecked(on);
    });
}

QStringList Page::numberItems(int first, int last)
{
    QStringList items;
    items.reserve(last - first + 1);
    for (int k = first; k <= last; ++k)
        items << QString::number(k);
    return items;
}

void Page::SelectOrClear(QComboBox *box, int index)
{
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}
