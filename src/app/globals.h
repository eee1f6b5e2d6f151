// Process-wide flags of the application frame (g_bFatalError lives with the fatal path).
#pragma once

namespace zentrel {

extern unsigned char g_bAppReady;  // start-up finished, frames are running
extern int g_bActive;              // frames run only while the application is active
extern int g_bFromEditor;          // started by the editor for a test play
extern int g_bDirectPlay;          // a stage is played directly (command line or FreeStage)

inline constexpr const char* kVersionText = "960";

}  // namespace zentrel
