#pragma once

// Names the application to the platform: the settings folder's name and the
// desktop entry (dist/vx204.desktop, whose Name a desktop shows for the tool).
// Call once, right after the application object is made.
void SetApplicationIdentity();
