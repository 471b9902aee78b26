#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>

// Drives the window's controls by objectName from a short script, so a test
// table can say what the user does in one column:
//   "Name=value"  set a control: slider position, check box 0/1, list index
//                 (-1 = none), or the text of an edit / editable list
//                 ("#2": item 2 of an editable list)
//   "click:Name"  click a button
//   "pick:Name=3" the user chooses item 3 of a list (fires its change)
//   "leave:Name"  the user leaves a field (focus goes elsewhere)
// Steps are separated by ';'. Fails the test (QFAIL-style) on unknown names.
namespace PageDriver {
void Run(QWidget *window, const QString &script);

// The control called `name` in `window`; a missing one stops the test run
// (a renamed control is a broken test, not a failed check).
template <typename T = QWidget>
T *Control(QWidget *window, const char *name)
{
    T *w = window->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

// The frames echoed into the `Rx` pane, in order (decimal or hexadecimal
// byte texts, as the display option printed them).
QList<QByteArray> EchoedFrames(const QString &paneText);

// A frame without relay: its target address and its request (command byte
// first, CRC dropped).
int TargetOf(const QByteArray &frame);
QByteArray RequestOf(const QByteArray &frame);
} // namespace PageDriver
