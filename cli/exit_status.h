#pragma once

// What vx204-cli returns to the shell; scripts on a production line branch
// on these, so the values never change.
enum ExitStatus : int {
    ExitDone = 0,      // the operation did what was asked
    ExitFailed = 1,    // no reply, refused, programming failed, differences found
    ExitUsage = 2,     // bad command line or bad input file; nothing was sent
    ExitLinkError = 3, // the port or the connection could not be opened, or broke
};
