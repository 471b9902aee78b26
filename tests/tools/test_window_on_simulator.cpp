// The real window against the simulated gateway and radios: what a user sees
// when the tool talks to a radio network over the virtual serial port.

#include "app/error_box.h"
#include "app/tdual.h"
#include "app/terminal_pane.h"
#include "tests/support/sim_process.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

class TestWindowOnSimulator : public QObject {
    Q_OBJECT

    std::unique_ptr<TDual> window;
    QStringList errors;

    template <typename T>
    T *child(const char *name)
    {
        T *w = window->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    void openSerialOn(const QString &path)
    {
        auto *porta = child<QComboBox>("Porta");
        porta->setEditText(path);
        QMetaObject::invokeMethod(porta->lineEdit(), "editingFinished");
        child<QPushButton>("Terminal")->click();
    }
    QString terminalText() { return window->tx().toPlainText(); }

private slots:
    void init()
    {
        UseFreshConfigDir();
        errors.clear();
        ErrorBox::setRecorder([this](const QString &m) { errors << m; });
        window = std::make_unique<TDual>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() { window.reset(); }

    void toneReadShowsTheSpectrum()
    {
        SimProcess sim;
        QVERIFY2(sim.ok(), qPrintable(sim.log()));
        openSerialOn(sim.serialLink());
        QCOMPARE(child<QPushButton>("Terminal")->text(), QStringLiteral("Desconectar"));
        child<QPushButton>("Button6")->click(); // LE TOM
        QTRY_VERIFY_WITH_TIMEOUT(terminalText().contains(QStringLiteral("Espectro: fL0=")), 10000);
        QVERIFY(terminalText().contains(QStringLiteral("v36=36")));
        QVERIFY(errors.isEmpty());
    }

    void unplugShowsOneErrorAndReconnects()
    {
        SimProcess sim;
        QVERIFY(sim.ok());
        openSerialOn(sim.serialLink());
        QCOMPARE(child<QPushButton>("Terminal")->text(), QStringLiteral("Desconectar"));

        sim.command("unplug");
        QTRY_COMPARE_WITH_TIMEOUT(child<QPushButton>("Terminal")->text(), QStringLiteral("Conectar"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 10000);
        QCOMPARE(errors.size(), 1);

        sim.command("replug");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(sim.serialLink()), 10000);
        child<QPushButton>("Terminal")->click();
        QCOMPARE(child<QPushButton>("Terminal")->text(), QStringLiteral("Desconectar"));
        window->tx().Clear();
        child<QPushButton>("Button6")->click();
        QTRY_VERIFY_WITH_TIMEOUT(terminalText().contains(QStringLiteral("Espectro: fL0=")), 10000);
        QCOMPARE(errors.size(), 1);
    }
};

QTEST_MAIN(TestWindowOnSimulator)
#include "test_window_on_simulator.moc"
