#pragma once

#include "juceveloranlib/src/DeclarativeUI/Builder/tests/BuilderTestSupport.h"
#include "juceveloranlib/src/windows/PopupButton.h"
#include "juceveloranlib/src/windows/WindowFactory.h"

#include <memory>
#include <string>

namespace WindowsTest
{
namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;
namespace JVL = Veloran::JuceVeloranLib;
using BuilderTest::TestBuilder;

// A button of the GUI XML for the pop-ups' tests: text, clicks, a toggle state and an icon.
class TestButton : public UI::SmartComponent, public JVL::IPopupButton
{
public:
    using SmartComponent::SmartComponent;
    void SetPopupToggleable(bool toggleable) override { mToggleable = toggleable; }
    bool GetPopupToggleState() const override { return mToggleState; }
    void SetPopupIconText(const std::string& icon) override { mIcon = icon; }
    void mouseUp(const juce::MouseEvent& event) override
    {
        if (mToggleable && isEnabled())
            mToggleState = !mToggleState;
        SmartComponent::mouseUp(event);
    }

    bool mToggleable = false;
    bool mToggleState = false;
    std::string mIcon;
};

// A text box of the GUI XML for the input pop-ups' tests: typed characters
// (within its restrictions) and Return, told to its listeners.
class TestTextBox : public UI::SmartComponent, public JVL::IPopupTextEntry
{
public:
    explicit TestTextBox(const std::string& name) : SmartComponent(name) { setWantsKeyboardFocus(true); }
    std::string GetEntryText() const override { return GetText(); }
    void SetEntryText(const std::string& text) override { SetText(text); }
    void SetEntryRestrictions(int maximumLength, const std::string& allowed) override
    {
        mMaximumLength = maximumLength;
        mAllowed = allowed;
    }
    void SetEntryActive(bool active) override
    {
        mActive = active;
        if (active && isShowing())
            grabKeyboardFocus();
    }
    void MoveCaretToEnd() override { mCaretAtEnd = true; }
    bool keyPressed(const juce::KeyPress& key) override;

    int mMaximumLength = 1000;
    std::string mAllowed;
    bool mActive = false;
    bool mCaretAtEnd = false;
};

class TestProgressBar : public UI::SmartComponent, public JVL::IPopupProgressBar
{
public:
    using SmartComponent::SmartComponent;
};

// An editable combobox: a text box of its own over the whole combobox.
class TestCombobox : public UI::SmartComponent, public JVL::IPopupCombobox
{
public:
    explicit TestCombobox(const std::string& name);
    UI::SmartComponent* GetComboTextBox() const override { return mTextBox; }
    void resized() override;
    TestTextBox* mTextBox = nullptr;
};

// The window family's rows and a "button" row, given to a test builder; the
// root view sits in a window on the (bare) X display so that clicks and keys
// go through the toolkit as a user's would.
struct Editor
{
    Editor();
    ~Editor();

    // Builds a GUI whose components section is the given XML (root 400 x 300).
    bool Build(const std::string& components, const std::string& extra = std::string());
    template <class T = UI::SmartComponent>
    T* Find(const std::string& name)
    {
        return dynamic_cast<T*>(mBuilder->FindComponent(name));
    }
    // Mouse press and release at a point of a component, through the window.
    void Click(juce::Component& component, juce::Point<int> at);
    void Click(juce::Component& component) { Click(component, component.getLocalBounds().getCentre()); }
    // A key press as the window receives it (to the focused component).
    void Key(const juce::KeyPress& key);
    // Other test programs on the same X display may take the X focus at any
    // moment, and the toolkit then drops its focused component at the next
    // event. The editor remembers what the toolkit focused last and gives it
    // the focus back before each key, as a user's own window keeps it.
    void Focus(juce::Component& component);
    juce::Component* Focused();
    // Runs the message loop for a while (posted messages, asynchronous results).
    static void Pump(int milliseconds);

    UI::ViewComp mRoot;
    std::unique_ptr<TestBuilder> mBuilder;
    juce::Component::SafePointer<juce::Component> mFocused;
    std::string mFolder;
};

juce::Font TestFont(float height);
} // namespace WindowsTest
