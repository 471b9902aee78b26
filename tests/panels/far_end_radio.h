#pragma once

// A window whose serial link is open on one end of a socat pty pair, and the
// radio's side of the pair: what a click puts on the line, and replies the
// "radio" writes back through the real serial link and decoder.

#include "widgets/error_box.h"
#include "app/tdual.h"
#include "core/shared_state.h"
#include "link/serial_link.h"
#include "tests/support/test_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <memory>
#include <unistd.h>

// Control name → value: an int selects a list index, a bool ticks a box, a
// string is typed into an edit.
using Controls = QList<QPair<QString, QVariant>>;

class FarEndRadio {
public:
    // Starts the pty pair; false (with a reason) when socat does not come up.
    bool start(QString *why)
    {
        const QString a = dir_.filePath(QStringLiteral("A"));
        const QString b = dir_.filePath(QStringLiteral("B"));
        socat_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        socat_.start(QStringLiteral("socat"),
                     {QStringLiteral("pty,raw,echo=0,link=") + a, QStringLiteral("pty,raw,echo=0,link=") + b});
        if (!socat_.waitForStarted(10000)) {
            *why = QStringLiteral("socat did not start");
            return false;
        }
        QDeadlineTimer deadline(10000);
        while (!(QFile::exists(a) && QFile::exists(b)) && !deadline.hasExpired())
            QTest::qWait(20);
        if (!QFile::exists(b)) {
            *why = QStringLiteral("socat made no pty pair");
            return false;
        }
        windowPort_ = a;
        fd_ = ::open(QFile::encodeName(b).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0)
            *why = QStringLiteral("cannot open the far end");
        return fd_ >= 0;
    }

    ~FarEndRadio()
    {
        if (fd_ >= 0)
            ::close(fd_);
        socat_.terminate();
        socat_.waitForFinished(5000);
    }

    // A fresh window with its serial link open on the pair.
    std::unique_ptr<TDual> openWindow()
    {
        auto window = std::make_unique<TDual>();
        auto *porta = window->findChild<QComboBox *>(QStringLiteral("Porta"));
        porta->setEditText(windowPort_);
        emit porta->lineEdit()->editingFinished();
        window->findChild<QPushButton *>(QStringLiteral("Terminal"))->click();
        drain();
        return window;
    }

    // Bytes that arrived at the radio's end, waiting for at least `count`.
    QByteArray receive(int count)
    {
        QDeadlineTimer deadline(10000);
        while (pending_.size() < count && !deadline.hasExpired()) {
            readAvailable();
            if (pending_.size() < count)
                QTest::qWait(5);
        }
        const QByteArray taken = pending_.left(count);
        pending_.remove(0, taken.size());
        return taken;
    }

    void reply(const QByteArray &bytes) { QCOMPARE(::write(fd_, bytes.constData(), size_t(bytes.size())), bytes.size()); }

    void drain()
    {
        readAvailable();
        pending_.clear();
    }

private:
    void readAvailable()
    {
        char chunk[512];
        for (ssize_t n; (n = ::read(fd_, chunk, sizeof chunk)) > 0;)
            pending_.append(chunk, n);
    }

    QTemporaryDir dir_;
    QProcess socat_;
    QString windowPort_;
    int fd_ = -1;
    QByteArray pending_;
};

inline void SetControls(QWidget &window, const Controls &controls)
{
    for (const auto &[name, value] : controls) {
        QWidget *w = window.findChild<QWidget *>(name);
        QVERIFY2(w, qPrintable(name));
        if (auto *box = qobject_cast<QComboBox *>(w))
            box->setCurrentIndex(value.toInt());
        else if (auto *check = qobject_cast<QCheckBox *>(w))
            check->setChecked(value.toBool());
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->setText(value.toString());
        else
            QFAIL(qPrintable(name));
    }
}

inline void Click(QWidget &window, const QString &button)
{
    auto *b = window.findChild<QPushButton *>(button);
    QVERIFY2(b, qPrintable(button));
    b->click();
}

// The frame a request makes without a relay: target (low byte first), the
// request, then two CRC bytes the far end does not check here.
inline QByteArray FrameHead(int target, const QByteArray &request)
{
    QByteArray head;
    head += char(target & 0xFF);
    head += char((target >> 8) & 0xFF);
    return head + request;
}

// Compares controls with the values of a Controls list (same meanings).
inline void CheckControls(QWidget &window, const Controls &expected)
{
    for (const auto &[name, value] : expected) {
        QWidget *w = window.findChild<QWidget *>(name);
        QVERIFY2(w, qPrintable(name));
        QString shown;
        QString wanted = value.toString();
        if (auto *box = qobject_cast<QComboBox *>(w))
            shown = QString::number(box->currentIndex());
        else if (auto *check = qobject_cast<QCheckBox *>(w))
            shown = check->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            shown = edit->text();
        QVERIFY2(shown == wanted, qPrintable(QStringLiteral("%1 is %2, expected %3").arg(name, shown, wanted)));
    }
}
