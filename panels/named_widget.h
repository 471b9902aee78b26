#pragma once

#include <QString>
#include <utility>

// A widget of type W made from `args`, named `name`: tests and the window
// find every control by its object name.
template <typename W, typename... Args>
W *Named(const QString &name, Args &&...args)
{
    auto *widget = new W(std::forward<Args>(args)...);
    widget->setObjectName(name);
    return widget;
}
