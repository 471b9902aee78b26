#include "decode/buffered_pane.h"

#include "core/text_sink.h"

void BufferedPane::clearAll()
{
    pending_.clear();
    sink_.Clear();
}

void BufferedPane::flush()
{
    if (pending_.isEmpty())
        return;
    sink_.PaneInsertText(pending_);
    pending_.clear();
}
