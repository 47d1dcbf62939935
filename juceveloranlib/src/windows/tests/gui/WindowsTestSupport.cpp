/*
 * Runs a small editor on a real desktop window so that tests can drive the window classes with
 * mouse and keyboard events. Editor registers the window factory rows together with simple test
 * widgets, Build writes the XML, loads it and shows the root, and Click, Focus and Key then send
 * input through the peer or the focus system. Build has to come before Click and Key, since
 * without a peer no event is sent. Pump runs the message queue in between, so that posted work
 * gets done before a test checks the result.
 */
#include "WindowsTestSupport.h"

#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"

#include <vector>

namespace juce
{
// The toolkit's own dispatch step (its Linux messaging code defines it).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace WindowsTest
{
bool TestTextBox::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        NotifyListeners([this](UI::ISmartComponentListener* listener) { listener->OnTextReturnKey(this); });
        return true;
    }
    const juce::juce_wchar c = key.getTextCharacter();
    // Only printable ASCII is treated as typing; other keys, such as Escape, go to the base class.
    if (c < 32 || c > 126)
        return SmartComponent::keyPressed(key);
    // A character over the length limit or outside mAllowed is dropped, yet the key still counts
    // as handled. With a limit of 3 and the text "abc", typing "d" changes nothing and returns
    // true. An empty mAllowed permits every printable character.
    const std::string text = GetText();
    if (static_cast<int>(text.size()) < mMaximumLength &&
        (mAllowed.empty() || mAllowed.find(static_cast<char>(c)) != std::string::npos))
        SetText(text + static_cast<char>(c));
    return true;
}

TestCombobox::TestCombobox(const std::string& name) : SmartComponent(name)
{
    auto box = std::make_unique<TestTextBox>(name + " TextBox");
    // The raw pointer is kept for use in resized; release below hands the ownership to the smart
    // child registry.
    mTextBox = box.get();
    addAndMakeVisible(*mTextBox);
    AddSmartChild(box.release());
}

void TestCombobox::resized()
{
    SmartComponent::resized();
    mTextBox->setBounds(getLocalBounds());
}

// The builder receives the address of mRoot, so the root has to exist before it and must outlive
// it.
Editor::Editor() : mRoot("View Component"), mBuilder(std::make_unique<TestBuilder>(&mRoot))
{
    Veloran::Inside<Veloran::JuceVeloranLib::DeclarativeUI::UIBuilder>(*mBuilder).SetImageSwitchingEnabled(false);
    mBuilder->AddWidgetFactoryRows(JVL::GetWindowFactoryRows());
    mBuilder->AddWidgetFactoryRows(
        {{"button",
          [](const XmlTools::Node*, const std::string& name, JVL::IMidiAssignmentManager*, UI::UIBuilderContext&)
              -> std::unique_ptr<UI::SmartComponent> { return std::make_unique<TestButton>(name); },
          false},
         {"textbox",
          [](const XmlTools::Node*, const std::string& name, JVL::IMidiAssignmentManager*, UI::UIBuilderContext&)
              -> std::unique_ptr<UI::SmartComponent> { return std::make_unique<TestTextBox>(name); },
          false},
         {"progressbar",
          [](const XmlTools::Node*, const std::string& name, JVL::IMidiAssignmentManager*, UI::UIBuilderContext&)
              -> std::unique_ptr<UI::SmartComponent> { return std::make_unique<TestProgressBar>(name); },
          false},
         {"browsercombobox",
          [](const XmlTools::Node*, const std::string& name, JVL::IMidiAssignmentManager*, UI::UIBuilderContext&)
              -> std::unique_ptr<UI::SmartComponent> { return std::make_unique<TestCombobox>(name); },
          false}});
    // By suite and test: tests of two suites share names and run at once.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    // GoogleTest returns null here when no test is running, so an Editor can be created only
    // inside a test or its fixture.
    mFolder = BuilderTest::ScratchDir(std::string(test->test_suite_name()) + "." + test->name());
}

Editor::~Editor()
{
    if (mRoot.isOnDesktop())
        mRoot.removeFromDesktop();
    // The widgets are cleared while the builder that made them still exists, and the builder goes
    // while the root it points to is still there.
    mRoot.ClearSmartChildren();
    mBuilder.reset();
}

// Both strings go into the XML unescaped, components inside the 400 by 300 components element and
// extra after it as a sibling, so they must be well-formed XML themselves. The root is shown even
// when the build fails; the caller has to check the result.
bool Editor::Build(const std::string& components, const std::string& extra)
{
    const std::string xml = R"(<rootnode>
  <resolutions><resolution name="100%" w="400" h="300"/></resolutions>
  <components x="0" y="0" w="400" h="300">
)" + components + R"(
  </components>
)" + extra + R"(
</rootnode>)";
    const std::string path = BuilderTest::WriteFile(mFolder + "gui.xml", xml);
    const bool built = mBuilder->BuildUI(path);
    mRoot.setBounds(20, 20, 400, 300);
    mRoot.addToDesktop(0);
    mRoot.setVisible(true);
    Pump(30);
    return built;
}

// The point is relative to the component. With the root at 20, 20 and a component at 100, 50 in
// it, the point 5, 5 is 125, 75 on the screen and 105, 55 in the peer, without display scaling.
// Without a peer the click is silently skipped.
void Editor::Click(juce::Component& component, juce::Point<int> at)
{
    juce::ComponentPeer* peer = mRoot.getPeer();
    if (peer == nullptr)
        return;
    const auto send = [&](juce::ModifierKeys mods) {
        // The global modifier state is set along with the event, so code that asks JUCE for the
        // current modifiers sees the same button state as the event carries.
        juce::ModifierKeys::currentModifiers = mods;
        const juce::Point<float> local = peer->globalToLocal(component.localPointToGlobal(at).toFloat());
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, local, mods,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               juce::Time::currentTimeMillis());
    };
    Focused();
    // Three events make one click: a move without buttons puts the mouse over the component, then
    // come the press and the release.
    send({});
    send(juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    send({});
    juce::ModifierKeys::currentModifiers = {};
    Focused();
    Pump(5);
}

void Editor::Focus(juce::Component& component)
{
    component.grabKeyboardFocus();
    Focused();
}

// Remembers the last component that had the focus and falls back to it when nothing has it now,
// for example after the desktop window lost the focus. The result is null if none was seen or the
// remembered one has been deleted.
juce::Component* Editor::Focused()
{
    if (juce::Component* focused = juce::Component::getCurrentlyFocusedComponent())
        mFocused = focused;
    return mFocused.getComponent();
}

void Editor::Key(const juce::KeyPress& key)
{
    juce::Component* target = Focused();
    // Gives the focus back to the remembered component, with at most 20 attempts, so the loop ends
    // even if the desktop never grants it. The key is sent to the peer afterwards in either case.
    for (int i = 0; i < 20 && target != nullptr && juce::Component::getCurrentlyFocusedComponent() == nullptr; ++i)
        target->grabKeyboardFocus();
    if (juce::ComponentPeer* peer = mRoot.getPeer())
        peer->handleKeyPress(key);
    Focused();
    Pump(5);
}

void Editor::Pump(int milliseconds)
{
    const juce::uint32 end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    // Sleeps only when the queue is empty, which avoids a busy loop. The time is checked between
    // messages, so a slow handler can make the call last longer than asked, and Pump(0) dispatches
    // nothing.
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
}

juce::Font TestFont(float height)
{
    return GraphicsTest::InterFont(height);
}
} // namespace WindowsTest
