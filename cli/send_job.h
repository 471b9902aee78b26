#pragma once

#include "cli/radio_job.h"

#include <QByteArray>

// One request in a command frame and the reply block that answers it,
// printed into the session's terminal pane with the display options the
// window's pane would have: `send` runs one.
class SendJob : public RadioJob {
    Q_OBJECT
public:
    struct Display {
        bool numbers = true; // numbers, not text
        bool decimal = true; // where the column header does not choose the base
        bool header = true;  // column header and field decoding
    };

    SendJob(const LinkOptions &link, const QByteArray &request, const Display &display, QObject *parent = nullptr);

protected:
    void firstRequest() override;
    void answered(Outcome outcome) override;

private:
    QByteArray request_;
    Display display_;
};
