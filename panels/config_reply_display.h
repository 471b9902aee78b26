#pragma once

#include "panels/config_controls.h"
#include "protocol/config_reply.h"

#include <QCoreApplication>

// Shows a configuration reply in the CONFIG page's controls, and blanks
// them before a read. It only fills controls: what a reply changes beyond
// them (the target lists, the CAL page's trim) is the page's business.
//
// The captions it gives the labels whose meaning a reply changes follow the
// interface language, under this class's name.
class ConfigReplyDisplay {
    Q_DECLARE_TR_FUNCTIONS(ConfigReplyDisplay)
public:
    explicit ConfigReplyDisplay(const ConfigControls &controls) : c_(controls) {}

    // The display as before any reply; the lists and boxes a reply fills,
    // emptied (`ID`, `SerialBaud` and the bus box keep their choice).
    void clear();
    // A short reply fills only the fields whose bytes it carries; the
    // option boxes are only ticked (clear() unticked them).
    void show(const ConfigReply &reply);

private:
    ConfigControls c_;
};
