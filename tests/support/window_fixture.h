#pragma once

#include "app/tdual.h"
#include "tests/support/pty_pair.h"

#include <QString>
#include <QStringList>
#include <memory>

// A page makes its controls as it is first shown. Page tests find every
// control by name from the start, so their windows have every page made at
// once; the tests of the start-up itself leave that to the showing.
enum class PageBuilding { AllAtOnce, AsShown };

// Makes the controls of every page of `window` that has not made them yet.
void BuildEveryPage(TDual &window);

// What every window test sets up the same way: a fresh config folder, the
// error box recording into `errors` instead of opening a modal box, a fresh
// main window per test and, for pages that talk to a radio, a far-end radio
// on a pty pair whose tool side each new window opens through `Porta` and
// `Terminal`, as a user does.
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
    // Starts the far-end radio; false when socat made no pty pair.
    bool startRadio();
    PtyPair &radio() { return *radio_; }

    // From init: a fresh window, replacing the last one, not yet shown (a
    // test that needs focus shows it and waits as it needs). With a radio,
    // the window's serial link is open on it and whatever the opening put on
    // the line is drained.
    TDual &openWindow(PageBuilding building = PageBuilding::AllAtOnce);
    void closeWindow() { window.reset(); }

    std::unique_ptr<TDual> window;
    QStringList errors;

private:
    std::unique_ptr<PtyPair> radio_;
};
