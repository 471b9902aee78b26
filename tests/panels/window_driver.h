#pragma once

// Drives the real main window the way a user does: by objectName, typing,
// clicking, leaving fields; and frames requests the way a radio expects them,
// with an independent use of the frame CRC.

#include "app/tdual.h"
#include "link/command_frame.h"
#include "tests/support/page_driver.h"
#include "tests/support/pty_pair.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

// target lo, target hi, request..., CRC lo, CRC hi
inline QByteArray FrameTo(int target, const QByteArray &request)
{
    QByteArray f;
    f.append(char(target & 0xFF));
    f.append(char((target >> 8) & 0xFF));
    f.append(request);
    const uint16_t crc = FrameCrc16(reinterpret_cast<const uint8_t *>(f.constData()), size_t(f.size()));
    f.append(char(crc & 0xFF));
    f.append(char(crc >> 8));
    return f;
}

template <typename T = QWidget>
T *Control(TDual &window, const char *name)
{
    return PageDriver::Control<T>(&window, name);
}

// Shows the window with `page` selected and waits until it is active, so
// leaving a field delivers its focus-out.
inline bool ShowPage(TDual &window, const char *page)
{
    auto *pg = Control<QTabWidget>(window, "PG");
    pg->setCurrentWidget(Control(window, page));
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Types `text` into the field, replacing what it held, and leaves it.
inline void TypeAndLeave(TDual &window, const char *name, const QString &text)
{
    auto *edit = Control<QLineEdit>(window, name);
    edit->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    edit->setText(text);
    Control(window, "Rx")->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(!edit->hasFocus());
}

// Hidden buttons keep working for the key sequences that reveal them, so
// a click goes through the button itself rather than a screen position.
inline void Click(TDual &window, const char *name)
{
    Control<QAbstractButton>(window, name)->click();
}

// A user's choice in a list: the index changes and the list reports it.
inline void Choose(TDual &window, const char *name, int index)
{
    auto *list = Control<QComboBox>(window, name);
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// Opens the serial link on the tool's end of the cable.
inline bool OpenCable(TDual &window, PtyPair &cable)
{
    auto *porta = Control<QComboBox>(window, "Porta");
    porta->setEditText(cable.toolSide());
    emit porta->lineEdit()->editingFinished();
    Click(window, "Terminal");
    return Control<QPushButton>(window, "Terminal")->text() == QStringLiteral("Desconectar");
}
