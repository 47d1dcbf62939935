/*
 * Builds a widget tree from GUI XML, shows it in a real desktop window and feeds mouse events to
 * that window's peer, so input takes the toolkit's own route to the widgets. Build has to run
 * before the mouse methods, because the peer exists only once the root is on the desktop. The
 * mouse methods share one made-up clock that moves forward with each event, while Pump waits on
 * the real one.
 */
#include "GraphicsWidgetsTestSupport.h"

#include <filesystem>
#include <string>

namespace juce
{
// The toolkit's own dispatch step (its Linux messaging code defines it).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace GraphicsWidgetsTest
{
Editor::Editor(int width, int height)
    : mWidth(width), mHeight(height), mRoot(std::make_unique<UI::SmartComponent>("root")),
      mBuilder(std::make_unique<Builder>(mRoot.get(), mGenerator, &mPresets))
{
    // Named by suite and test: tests of two suites may share a name and run at once.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test current_test_info() is null, so an Editor can only be made inside
    // one.
    const std::filesystem::path folder = std::filesystem::path(PICTURE_OUTPUT_DIR) / "scratch" /
                                         (std::string(test->test_suite_name()) + "." + test->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    mFolder = folder.string() + "/";
    mTime = juce::Time::currentTimeMillis();
}

Editor::~Editor()
{
    if (mRoot->isOnDesktop())
        mRoot->removeFromDesktop();
    // The builder was given the root's raw pointer, so children and builder go while the root
    // still exists.
    mRoot->ClearSmartChildren();
    mBuilder.reset();
}

bool Editor::Build(const std::string& components, const std::string& actions)
{
    mRoot->setSize(mWidth, mHeight);
    const std::string size = "w=\"" + std::to_string(mWidth) + "\" h=\"" + std::to_string(mHeight) + "\"";
    const std::string xml = "<rootnode>\n<resolutions><resolution name=\"100%\" " + size + "/></resolutions>\n" +
                            mStyles + "\n<components x=\"0\" y=\"0\" " + size + ">\n" + components +
                            "</components>\n<actions>\n" + actions + "</actions>\n</rootnode>\n";
    const std::string path = mFolder + "gui.xml";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // BuildUI reads it.
    std::ofstream(path, std::ios::binary) << xml;
    const bool built = mBuilder->BuildUI(path);
    mRoot->setBounds(20, 20, mWidth, mHeight);
    mRoot->addToDesktop(0);
    mRoot->setVisible(true);
    Pump(20);
    return built;
}

std::string Editor::Error() const
{
    return mBuilder->GetLastError();
}

namespace
{
void Send(juce::Component& window, juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods,
          juce::int64& time)
{
    juce::ComponentPeer* peer = window.getPeer();
    // ASSERT_NE leaves only this function: without a window the test is marked failed, but the
    // caller runs on.
    ASSERT_NE(peer, nullptr);
    juce::ModifierKeys::currentModifiers = mods;
    // The peer expects window coordinates, so the point goes from target to screen to window.
    const juce::Point<float> local = peer->globalToLocal(target.localPointToGlobal(at).toFloat());
    time += 20;
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, local, mods,
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
}

const juce::ModifierKeys kLeft = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
} // namespace

void Editor::Move(juce::Component& target, juce::Point<int> at)
{
    Send(*mRoot, target, at, {}, mTime);
}

// The move without a button comes first, so the target is already under the mouse when the button
// goes down.
void Editor::Press(juce::Component& target, juce::Point<int> at)
{
    Send(*mRoot, target, at, {}, mTime);
    Send(*mRoot, target, at, kLeft, mTime);
}

void Editor::DragTo(juce::Component& target, juce::Point<int> at)
{
    Send(*mRoot, target, at, kLeft, mTime);
}

void Editor::Release(juce::Component& target, juce::Point<int> at)
{
    Send(*mRoot, target, at, {}, mTime);
    juce::ModifierKeys::currentModifiers = {};
}

void Editor::Click(juce::Component& target, juce::Point<int> at)
{
    // Clicks far apart in time, so that two are never one double click.
    mTime += 1000;
    Press(target, at);
    Release(target, at);
}

void Editor::DoubleClick(juce::Component& target, juce::Point<int> at)
{
    // The jump separates this from earlier clicks; the two presses below are then only 40 ms
    // apart, close enough to count as a double click.
    mTime += 1000;
    Press(target, at);
    Release(target, at);
    Send(*mRoot, target, at, kLeft, mTime);
    Send(*mRoot, target, at, {}, mTime);
    juce::ModifierKeys::currentModifiers = {};
}

void Editor::Leave()
{
    // A point far outside the root makes the widget under the mouse get its exit event.
    Send(*mRoot, *mRoot, {-500, -500}, {}, mTime);
}

void Editor::Pump(int milliseconds)
{
    const juce::uint32 end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
}
} // namespace GraphicsWidgetsTest
