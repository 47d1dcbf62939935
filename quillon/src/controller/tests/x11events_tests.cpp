// A press that a request on the toolkit's X connection read off the socket
// before the toolkit's own handler could (the editor asks the server about
// its host's window and its focus ten times a second) still reaches the
// component, without waiting for the next event to wake the toolkit.

#include "quillon/src/controller/tests/EditorTestSupport.h"
#include "wrapperlib/src/GUI/X11Window.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace
{
using Veloran::Quillon::Testing::OnMessageThread;
using Veloran::Quillon::Testing::WaitFor;
using Veloran::WrapperLib::PluginMessageLoop;
namespace X11Window = Veloran::WrapperLib::X11Window;

class Pad final : public juce::Component
{
public:
    void mouseDown(const juce::MouseEvent&) override { ++mPresses; }
    void mouseUp(const juce::MouseEvent&) override { ++mReleases; }
    std::atomic<int> mPresses{0};
    std::atomic<int> mReleases{0};
};

TEST(X11EventsTest, APressReadOffTheConnectionByARequestStillReachesTheComponent)
{
    PluginMessageLoop& loop = PluginMessageLoop::GetInstance();
    loop.AddUser();
    std::unique_ptr<Pad> pad;
    loop.RunLocked([&] {
        pad = std::make_unique<Pad>();
        pad->setBounds(40, 40, 120, 120);
        pad->addToDesktop(0);
        pad->setVisible(true);
    });
    const auto window = reinterpret_cast<std::uintptr_t>(OnMessageThread([&] { return pad->getWindowHandle(); }));
    ASSERT_TRUE(WaitFor([&] { return X11Window::IsOnScreen(window); }));
    Veloran::Quillon::Testing::XUser user;
    ASSERT_TRUE(user.IsOpen());
    const juce::Point<int> centre = user.OriginOf(reinterpret_cast<void*>(window)) + juce::Point<int>(60, 60);
    user.Move(centre);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // With the message thread held, the press reaches the toolkit's
    // connection and a request of the editor's reads it into the X
    // library's queue: the socket has nothing more to wake the toolkit.
    loop.RunLocked([&] {
        user.Button(true);
        user.Button(false);
        EXPECT_TRUE(X11Window::IsOnScreen(window));
    });
    EXPECT_TRUE(WaitFor([&] { return pad->mReleases.load() > 0; }, 5)) << "nothing else moved on the server";
    EXPECT_EQ(pad->mPresses.load(), 1);
    EXPECT_EQ(pad->mReleases.load(), 1);

    loop.RunLocked([&] { pad.reset(); });
    loop.RemoveUser();
}
} // namespace
