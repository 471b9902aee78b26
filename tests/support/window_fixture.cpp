/*
 * Builds and tears down the main window of a test together with the radio it talks to. The start
 * functions create a far end, and openWindow() then connects a new window to whatever exists by
 * then: the pty pair through the serial port, the in-process link through the session. A start
 * function therefore has to run before openWindow().
 */
#include "tests/support/window_fixture.h"

#include "panels/page.h"
#include "session/link_controller.h"
#include "session/radio_session.h"
#include "tests/support/page_driver.h"
#include "tests/support/test_env.h"
#include "widgets/error_box.h"

WindowFixture::~WindowFixture()
{
    window.reset();
    farEnd_.reset();
    network_.reset();
    // The far end and the network were built on this link, so it goes after both.
    loopback_.reset();
    radio_.reset();
    // The recorder holds this fixture's address and must not outlive it.
    ErrorBox::setRecorder(nullptr);
}

QString WindowFixture::useFreshConfig(bool withDevelopmentKeys)
{
    const QString config = UseFreshConfigDir(withDevelopmentKeys);
    ErrorBox::setRecorder([this](const QString &message) { errors << message; });
    return config;
}

bool WindowFixture::startRadio()
{
    radio_ = std::make_unique<PtyPair>();
    return radio_->ok();
}

LoopbackFarEnd &WindowFixture::startLoopbackRadio()
{
    loopback_ = std::make_unique<LoopbackLink>(QStringLiteral("radio"));
    farEnd_ = std::make_unique<LoopbackFarEnd>(*loopback_);
    return *farEnd_;
}

SimulatedNetwork &WindowFixture::startSimulatedNetwork()
{
    loopback_ = std::make_unique<LoopbackLink>(QStringLiteral("simulated network"));
    network_ = std::make_unique<SimulatedNetwork>(*loopback_);
    return *network_;
}

void BuildEveryPage(MainWindow &window)
{
    for (Page *page : window.findChildren<Page *>())
        page->ensureBuilt();
}

MainWindow &WindowFixture::openWindow(PageBuilding building)
{
    // Assigning alone would keep the old window alive while the new one is built.
    window.reset();
    window = std::make_unique<MainWindow>();
    if (building == PageBuilding::AllAtOnce)
        BuildEveryPage(*window);
    if (radio_) {
        OpenSerialPort(*window, radio_->toolSide());
        radio_->drain();
    }
    if (loopback_) {
        window->session().links().attach(*loopback_);
        loopback_->open();
        if (farEnd_)
            farEnd_->drain();
    }
    return *window;
}
