#pragma once

#include "link/radio_link.h"

#include <QCoreApplication>

class TextSink;

// The lines the terminal pane shows for a gateway connection coming up,
// ending or failing. A link reports these as values; this is where they get
// their words, for the window and the command line alike. A serial port's
// ups and downs show on the CONN page's button instead, and print nothing.
class LinkStatusLines {
    // The lines are in the interface's language as they are written; a line
    // already in the pane stays as it was.
    Q_DECLARE_TR_FUNCTIONS(LinkStatusLines)
public:
    explicit LinkStatusLines(TextSink &terminal) : terminal_(terminal) {}

    void opened(const RadioLink &link);
    void closed(const RadioLink &link, const LinkEnd &why);
    void failed(const RadioLink &link, const LinkError &error);

private:
    TextSink &terminal_;
};
