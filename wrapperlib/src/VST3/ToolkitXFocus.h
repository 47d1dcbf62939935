#pragma once

// The keyboard focus of an editor embedded in a host's window.
//
// A click on the editor makes the toolkit put the X focus on the editor's
// window. A click-to-focus window manager meanwhile focuses the host's top
// level and tells the host's toolkit to take the focus, which puts it on a
// window of its own inside that top level, stamped with the click's time.
// When that request reaches the X server after the editor's, the editor
// loses the focus to its own click, and the keys pressed next go to the host
// (which keeps those it has shortcuts for). Such a loss, read in the order
// the server sent the events, is taken back once. A click on the host's own
// widgets (the window manager first focuses the top level, an ancestor of
// the editor's window) and a focus given to another top level are left alone.

namespace Veloran::WrapperLib::ToolkitXFocus
{
// Watches the toolkit's display (an X Display*); again at each attach, as a
// display opened anew after the last editor closed watches nothing.
void Watch(void* display);
// The toolkit's display has closed.
void Forget();
// On the message thread, after the toolkit has dispatched events: gives the
// focus back to an editor's window that lost it to its own click.
void TakeBackLostToOwnClick();
// How often the focus was given back since the process began.
int TakenBack();
} // namespace Veloran::WrapperLib::ToolkitXFocus
