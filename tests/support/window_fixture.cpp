#include "tests/support/window_fixture.h"

#include "panels/page.h"
#include "tests/support/page_driver.h"
#include "tests/support/test_env.h"
#include "widgets/error_box.h"

WindowFixture::~WindowFixture()
{
    window.reset();
    radio_.reset();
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

void BuildEveryPage(TDual &window)
{
    for (Page *page : window.findChildren<Page *>())
        page->ensureBuilt();
}

TDual &WindowFixture::openWindow(PageBuilding building)
{
    window.reset();
    window = std::make_unique<TDual>();
    if (building == PageBuilding::AllAtOnce)
        BuildEveryPage(*window);
    if (radio_) {
        OpenSerialPort(*window, radio_->toolSide());
        radio_->drain();
    }
    return *window;
}
