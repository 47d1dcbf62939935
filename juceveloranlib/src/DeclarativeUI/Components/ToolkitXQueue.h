#pragma once

// Events that the X library has read off the toolkit's display connection
// while a thread waited there for a reply (the toolkit's own repaints and
// pointer queries on the message thread, the OpenGL driver on the render
// thread, our requests) wait in the library's queue. The toolkit reads only
// when the connection has data, so it would not see them until the next
// event came: a key pressed after the pointer had left the window waited
// for good.

namespace Veloran::JuceVeloranLib::ToolkitXQueue
{
// Whether the toolkit's display has events read and waiting. Any thread.
bool HasWaitingEvents();
// Hands the waiting events to the toolkit's handler now: the message
// thread, between dispatches (never inside the toolkit's event handling).
void DispatchWaitingEvents();
// Has the message loop hand them over (one posted call at a time). Any
// thread, inside the toolkit's event handling too.
void PostWaitingEvents();
} // namespace Veloran::JuceVeloranLib::ToolkitXQueue
