#pragma once

#include <QString>

// Points the per-user config folder (XDG_CONFIG_HOME) at a fresh temporary
// folder holding only the development key file, and the per-user data folder
// (XDG_DATA_HOME, where the session logs go) at an empty one beside it, so a
// test never reads or writes the developer's own settings or logs. Call before QApplication is built
// (e.g. from a static initialiser or main) or at the start of initTestCase.
// Returns the config folder (…/vx204 lives inside it).
QString UseFreshConfigDir(bool withDevelopmentKeys = true);

// Path of the committed development key file.
QString DevelopmentKeyFile();
