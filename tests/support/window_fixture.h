#pragma once

#include "app/main_window.h"
#include "tests/support/loopback_radio.h"
#include "tests/support/pty_pair.h"

#include <QString>
#include <QStringList>
#include <memory>

// A page makes its controls as it is first shown. Page tests find every
// control by name from the start, so their windows have every page made at
// once; the tests of the start-up itself leave that to the showing.
enum class PageBuilding { AllAtOnce, AsShown };

// Makes the controls of every page of `window` that has not made them yet.
void BuildEveryPage(MainWindow &window);

// What every window test sets up the same way: a fresh config folder, the
// error box recording into `errors` instead of opening a modal box, a fresh
// main window per test and, for pages that talk to a radio, the radio:
//  - most page tests: inside this process, on a LoopbackLink the window's
//    session takes as its link (a radio the test scripts byte for byte, or
//    the simulated radio network); no socat, no silence to wait for;
//  - tests of the serial link itself: a far-end radio on a pty pair whose
//    tool side each new window opens through `Porta` and `Terminal`, as a
//    user does.
class WindowFixture {
public:
    WindowFixture() = default;
    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;
    // The window goes before the radio it is connected to; the error box
    // gets its modal box back.
    ~WindowFixture();

    // From initTestCase (or init, for a folder per test): returns the config
    // folder (…/vx204 lives inside it).
    QString useFreshConfig(bool withDevelopmentKeys = true);
    // Starts the far-end radio on a pty pair; false when socat made no pair.
    bool startRadio();
    PtyPair &radio() { return *radio_; }
    // A radio inside this process that the test scripts byte for byte.
    LoopbackFarEnd &startLoopbackRadio();
    LoopbackFarEnd &loopbackRadio() { return *farEnd_; }
    // The simulated radio network inside this process.
    SimulatedNetwork &startSimulatedNetwork();
    SimulatedNetwork &network() { return *network_; }

    // From init: a fresh window, replacing the last one, not yet shown (a
    // test that needs focus shows it and waits as it needs). With a radio,
    // the window's serial link is open on it (or its session is on the
    // in-process link) and whatever the opening put on the line is drained.
    MainWindow &openWindow(PageBuilding building = PageBuilding::AllAtOnce);
    void closeWindow() { window.reset(); }

    std::unique_ptr<MainWindow> window;
    QStringList errors;

private:
    std::unique_ptr<PtyPair> radio_;
    std::unique_ptr<LoopbackLink> loopback_;
    std::unique_ptr<LoopbackFarEnd> farEnd_;
    std::unique_ptr<SimulatedNetwork> network_;
};
