#pragma once

#include <QString>

// Where the session logs of the runs are kept: <data>/vx204/logs, <data>
// being the per-user data folder (XDG_DATA_HOME, by default ~/.local/share),
// so that tests move it with the environment.
struct SessionLogPaths {
    // The folder; it may not exist yet.
    static QString folder();
};
