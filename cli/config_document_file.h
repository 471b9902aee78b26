#pragma once

#include "core/config_document.h"

#include <QString>

// A configuration file named on the command line, read and checked before
// any link is opened: a file that cannot be read or that ConfigDocument
// refuses throws UsageError (exit 2) with the path and the reason.
ConfigDocument LoadConfigDocument(const QString &path);

// "field: value" lines of the fields the document holds, in field order.
QString ConfigDocumentLines(const ConfigDocument &document);
