#pragma once

// The command-line host's editor session: the plug-in's editor in an X11
// window of the host's own, with audio playing and a parameter automated.

#include "tools/hostkit/Vst3Host.h"

#include "pluginterfaces/base/ipluginbase.h"

#include <string>

namespace Veloran::HostTool
{
struct EditorOptions
{
    // Offer the host's run loop to the plug-in (through the host context and
    // the plug frame); without it the plug-in runs its own message thread.
    bool mRunLoop = true;
    // The host's window sizes the editor's window to its own and refuses the
    // editor's own requests to resize, as a DAW's embedding widget does.
    bool mSizingWindow = false;
    // Whether the editor must draw through an OpenGL context at each size
    // (1), through none (0), or either (-1).
    int mOpenGL = -1;
    // Where the window's pictures go (the largest size, then the smaller one
    // as "<name>_small.png"); nothing when empty.
    std::string mScreenshot;
    // Golden pictures to compare them with, in the same naming.
    std::string mGolden;
    // Open and close the editor this many times more, timing each opening.
    int mTimingRuns = 0;
    // Measures instead of checking: the host's and the X server's CPU over
    // this many seconds with the editor closed, then open and idle (audio
    // running, no notes).
    int mIdleCpuSeconds = 0;
    // Measures instead of checking: the view destroyed and made again this
    // many times with audio playing, the resident memory after each cycle.
    int mViewCycles = 0;
};

// 0 when the editor opened, followed the automation, resized and closed (and
// its pictures matched), 1 when something differed, 2 when it could not run.
int RunEditor(HostKit::PluginModule& module, const EditorOptions& options);
} // namespace Veloran::HostTool
