#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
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

// The same driving, one call per step, for tests that read better so.

template <typename T = QWidget>
T *Control(QWidget &window, const char *name)
{
    return PageDriver::Control<T>(&window, name);
}

// Control name → value: an int selects a list index, a bool ticks a box, a
// string is typed into an edit.
using Controls = QList<QPair<QString, QVariant>>;
void SetControls(QWidget &window, const Controls &controls);
// Compares controls with the values of a Controls list (same meanings).
void CheckControls(QWidget &window, const Controls &expected);

// Hidden buttons keep working for the key sequences that reveal them, so
// a click goes through the button itself rather than a screen position.
void Click(QWidget &window, const QString &button);
// A user's choice in a list: the index changes and the list reports it.
void Choose(QWidget &window, const char *name, int index);
// Types `text` into the field, replacing what it held, and leaves it.
void TypeAndLeave(QWidget &window, const char *name, const QString &text);
// Shows the window with `page` selected and waits until it is active, so
// leaving a field delivers its focus-out.
bool ShowPage(QWidget &window, const char *page);
// Types `port` into `Porta` and clicks `Terminal`; true when the serial link
// came up (the button then reads "Desconectar").
bool OpenSerialPort(QWidget &window, const QString &port);

// A frame as a radio expects it, with an independent use of the frame CRC:
// target lo, target hi, request..., CRC lo, CRC hi.
QByteArray FrameTo(int target, const QByteArray &request);
// The same frame without its CRC, for a far end that does not check it.
QByteArray FrameHead(int target, const QByteArray &request);
