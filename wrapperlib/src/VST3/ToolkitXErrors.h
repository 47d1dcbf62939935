#pragma once

// X errors of the toolkit's own display connection inside a host.
//
// The X library has one error handler for the whole process. A plug-in's
// toolkit installs none of its own, so an error of one of its requests
// reaches the host's handler, and a host's toolkit ends the process on it.
// The toolkit's requests race with windows that others destroy (it asks the
// server about the window holding the keyboard focus, which the host may
// have just destroyed): such an error is no fault of anyone's. While the
// toolkit runs, a handler of ours takes the errors of the toolkit's display
// and hands every other display's to the handler that was there before.

namespace Veloran::WrapperLib::ToolkitXErrors
{
// Installs the handler (again if another replaced it) and takes display (an
// X Display*, the toolkit's) as the one whose errors are its own.
void KeepFromHost(void* display);
// Puts the host's handler back (the toolkit's display is about to close, or
// the module to go). A handler that another installed after ours stays.
void GiveBackToHost();
// The errors of the toolkit's display taken since the process began.
int ErrorsKept();
// Installs the handler for the display unless it holds it already (no other
// installed one after ours is taken as the host's): for a caller that needs
// the display's errors kept before it makes a request.
void Keep(void* display);
// Whether an error of the toolkit's display was taken for a request whose
// serial number is `serial` or later (the caller holds the display's lock
// and has synced, so every such request is its own).
bool ErrorSince(unsigned long serial);
} // namespace Veloran::WrapperLib::ToolkitXErrors
