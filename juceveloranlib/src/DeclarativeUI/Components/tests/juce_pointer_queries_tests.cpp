#include "ComponentsTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ToolkitPointerQueries.h"

#include <X11/Xlib.h>

#include <memory>
#include <thread>
#include <vector>

// The toolkit's text editors ask the X server where the pointer is, each
// when made and when destroyed; inside a build's scope the server is asked
// once, and the answer is the server's.

namespace
{
namespace Queries = Veloran::JuceVeloranLib::ToolkitPointerQueries;

// Moves the pointer through a connection of the test's own.
bool MovePointer(int x, int y)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}
} // namespace

TEST(ToolkitPointerQueries, TextEditorsMadeAndDestroyedInAScopeAskTheServerOnce)
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    ASSERT_TRUE(MovePointer(123, 45));
    // The toolkit's display is open before the scope.
    EXPECT_EQ(juce::Desktop::getMousePosition(), juce::Point<int>(123, 45));
    const int before = Queries::ServerQueries();
    {
        const Queries::AnsweredOnceScope scope;
        std::vector<std::unique_ptr<juce::TextEditor>> editors;
        for (int i = 0; i < 20; ++i)
            editors.push_back(std::make_unique<juce::TextEditor>());
        EXPECT_EQ(Queries::ServerQueries() - before, 1);
        EXPECT_EQ(juce::Desktop::getMousePosition(), juce::Point<int>(123, 45));
        {
            const Queries::AnsweredOnceScope nested;
            editors.clear();
        }
        // The outer scope still answers.
        EXPECT_EQ(Queries::ServerQueries() - before, 1);
        ASSERT_TRUE(MovePointer(300, 200));
        EXPECT_EQ(juce::Desktop::getMousePosition(), juce::Point<int>(123, 45));
        // Another thread that does not hold the message thread asks the server.
        juce::Point<int> elsewhere;
        std::thread other([&] { elsewhere = juce::Desktop::getMousePosition(); });
        other.join();
        EXPECT_EQ(elsewhere, juce::Point<int>(300, 200));
        EXPECT_EQ(Queries::ServerQueries() - before, 2);
    }
    // The scope gone, the toolkit asks the server again itself.
    EXPECT_EQ(juce::Desktop::getMousePosition(), juce::Point<int>(300, 200));
    EXPECT_EQ(Queries::ServerQueries() - before, 2);
}
