/*
 * Printed text waits in pending_ until flush; an empty flush inserts nothing.
 */
#include "decode/buffered_pane.h"

#include "core/text_sink.h"

void BufferedPane::clearAll()
{
    pending_.clear();
    sink_.clearText();
}

void BufferedPane::flush()
{
    if (pending_.isEmpty())
        return;
    sink_.insertText(pending_);
    pending_.clear();
}
