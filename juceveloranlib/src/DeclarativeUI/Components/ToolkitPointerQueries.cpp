/*
 * Replaces the toolkit's XQueryPointer function pointer with AnswerOnce while the outermost scope
 * is open, and puts the old one back when it closes. In between, the first matching query fills
 * the answer in gState and later ones copy it out. Nested scopes only raise a counter and share
 * that answer. The queries that AnswerOnce does not answer itself go through Ask, which calls the
 * saved pointer and counts the call.
 */
#include "juceveloranlib/src/DeclarativeUI/Components/ToolkitPointerQueries.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
// The toolkit's display and its run-time loaded X library.
#include <juce_gui_basics/native/x11/juce_linux_X11_Symbols.h>
#include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>

#include <atomic>

namespace Veloran::JuceVeloranLib::ToolkitPointerQueries
{
namespace
{
using QueryPointer = juce::X11Symbols::XQueryPointer;

// The message thread's alone, as are the toolkit's pointer queries.
struct Answer
{
    ::Window mRoot = 0;
    ::Window mChild = 0;
    int mRootX = 0;
    int mRootY = 0;
    int mWindowX = 0;
    int mWindowY = 0;
    unsigned int mMask = 0;
    Bool mResult = False;
};
struct State
{
    // Number of open scopes; the hook is in place while it is above 0.
    int mDepth = 0;
    // Kept to tell at the end whether the toolkit still has the same symbol table.
    juce::X11Symbols* mSymbols = nullptr;
    QueryPointer mServer = nullptr;
    ::Display* mDisplay = nullptr;
    ::Window mWindow = 0;
    bool mAnswered = false;
    Answer mAnswer;
};
State gState;
// Atomic because queries from other threads pass through the hook too. It is never reset, so
// compare two readings.
std::atomic<int> gServerQueries{0};

// The message thread, or a thread that holds it still (a build from the
// host's thread while the plug-in's own message thread runs).
bool HoldsMessageThread()
{
    // Must not bring a message manager into being just by asking; without one the answer is false.
    const auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->currentThreadHasLockedMessageManager();
}

Bool Ask(::Display* display, ::Window window, ::Window* root, ::Window* child, int* rootX, int* rootY, int* windowX,
         int* windowY, unsigned int* mask)
{
    ++gServerQueries;
    return gState.mServer(display, window, root, child, rootX, rootY, windowX, windowY, mask);
}

Bool AnswerOnce(::Display* display, ::Window window, ::Window* root, ::Window* child, int* rootX, int* rootY,
                int* windowX, int* windowY, unsigned int* mask)
{
    // The thread test comes first because the stored answer belongs to the message thread. After a
    // first query for window A, one for window B goes to the server and leaves A's answer in
    // place.
    if (!HoldsMessageThread() || display != gState.mDisplay || (gState.mAnswered && window != gState.mWindow))
        return Ask(display, window, root, child, rootX, rootY, windowX, windowY, mask);
    Answer& answer = gState.mAnswer;
    if (!gState.mAnswered)
    {
        // Written to the store first and copied out below, so the first caller and later ones take
        // the same path. A False result is kept as well.
        answer.mResult = Ask(display, window, &answer.mRoot, &answer.mChild, &answer.mRootX, &answer.mRootY,
                             &answer.mWindowX, &answer.mWindowY, &answer.mMask);
        gState.mWindow = window;
        gState.mAnswered = true;
    }
    *root = answer.mRoot;
    *child = answer.mChild;
    *rootX = answer.mRootX;
    *rootY = answer.mRootY;
    *windowX = answer.mWindowX;
    *windowY = answer.mWindowY;
    *mask = answer.mMask;
    return answer.mResult;
}
} // namespace

AnsweredOnceScope::AnsweredOnceScope()
{
    // mInstalled stays false, which makes the destructor do nothing.
    if (!HoldsMessageThread())
        return;
    if (gState.mDepth > 0)
    {
        // An inner scope takes the depth from 1 to 2 and its end brings it back to 1, so the hook
        // stays.
        ++gState.mDepth;
        mInstalled = true;
        return;
    }
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* symbols = juce::X11Symbols::getInstanceWithoutCreating();
    if (system == nullptr || !system->isX11Available() || symbols == nullptr || symbols->xQueryPointer == nullptr)
        return;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    // Clears any earlier answer. The saved pointer must be set before the swap, since AnswerOnce
    // calls through it.
    gState = State{};
    gState.mDepth = 1;
    gState.mSymbols = symbols;
    gState.mServer = symbols->xQueryPointer;
    gState.mDisplay = system->getDisplay();
    symbols->xQueryPointer = AnswerOnce;
    mInstalled = true;
}

AnsweredOnceScope::~AnsweredOnceScope()
{
    // The depth is lowered only by scopes that raised it, as the first test ends the condition for
    // others.
    if (!mInstalled || --gState.mDepth > 0)
        return;
    // The toolkit may have gone down inside the scope: its symbols with it.
    if (juce::X11Symbols::getInstanceWithoutCreating() == gState.mSymbols && gState.mSymbols != nullptr)
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        gState.mSymbols->xQueryPointer = gState.mServer;
    }
    // Forgets the answer, so the next outermost scope asks the server anew.
    gState = State{};
}

int ServerQueries()
{
    return gServerQueries.load();
}
} // namespace Veloran::JuceVeloranLib::ToolkitPointerQueries
