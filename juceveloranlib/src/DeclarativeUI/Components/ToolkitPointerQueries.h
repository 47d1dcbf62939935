#pragma once

// Every toolkit text editor made or destroyed asks the X server where the
// pointer is (its global mouse listener restarts the desktop's mouse watch,
// which reads the position again): a round trip each, dozens in a GUI's
// build, while no window of that GUI is on the screen yet. Inside a scope the
// first query of the message thread (or of a thread that holds it still)
// goes to the server and the later ones get its answer. Queries of other
// threads, or of another window than the first one's, still go to the
// server.

namespace Veloran::JuceVeloranLib::ToolkitPointerQueries
{
// On the message thread or one that holds it still; scopes may nest.
// Without an X display it does nothing.
class AnsweredOnceScope
{
public:
    AnsweredOnceScope();
    ~AnsweredOnceScope();
    AnsweredOnceScope(const AnsweredOnceScope&) = delete;
    AnsweredOnceScope& operator=(const AnsweredOnceScope&) = delete;

private:
    bool mInstalled = false;
};

// The queries that went to the X server while a scope was open (tests).
int ServerQueries();
} // namespace Veloran::JuceVeloranLib::ToolkitPointerQueries
