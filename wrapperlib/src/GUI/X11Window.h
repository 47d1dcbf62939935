#pragma once

// What the editor asks of the host's X11 windows, through the toolkit's own
// display connection. X errors of these calls are caught, never fatal.

#include <cstdint>

namespace Veloran::WrapperLib::X11Window
{
// Makes sure the X server knows the window-manager atoms the toolkit puts on
// its windows. Without a window manager (a bare X server) they may not exist,
// and the toolkit would set a property named by atom 0: the X error ends the
// host, since a plug-in's toolkit installs no error handler. Once per
// process, before the toolkit opens its display.
void PrepareServer();
// The toolkit's display's X errors go to a handler of ours from now on, not
// to the host's (see ToolkitXErrors.h).
void KeepToolkitErrorsFromHost();
// The editor's window gets back the keyboard focus that the host's toolkit
// took from it in answer to its own click (see ToolkitXFocus.h).
void WatchFocusLostToOwnClick();
// Whether the window exists on the toolkit's display.
bool Exists(std::uintptr_t window);
// Mapped with every ancestor (an iconified top level is unmapped).
bool IsOnScreen(std::uintptr_t window);
// Waits until the X server has handled every request of the toolkit's
// connection (a frame put on a window included).
void Sync();
// Resizes the window without moving it.
void Resize(std::uintptr_t window, int width, int height);
// Whether the key of a hardware scan code (the kernel's key number, the X
// key code less 8) is held down now; false without a display.
bool IsScanCodeDown(int scanCode);
} // namespace Veloran::WrapperLib::X11Window
