/*
 * Turns typing into delayed announcements: a text change restarts timer 0, and only when it
 * expires is the hook OnSearchChanged run, followed by the two search signals. Whether the field
 * is empty is signalled at once, without the delay. Clearing the field takes the same route, so
 * listeners also hear of the empty text.
 */
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartSearchBar.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/EditableButton.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace Veloran::JuceVeloranLib
{
SmartSearchBar::SmartSearchBar(const std::string& name, const TextBoxAttributes& settings) : TextBox(name, settings)
{
    mSearchChanged = std::make_unique<VoidSignal>();
    RegisterSignal("SearchChanged", mSearchChanged.get());
    mSearchChangedString = std::make_unique<StringSignal>();
    RegisterSignal("SearchChangedString", mSearchChangedString.get());
    mIsEmpty = std::make_unique<IntSignal>();
    RegisterSignal("IsEmpty", mIsEmpty.get());
    RegisterSlot<void()>("ClearSearchBar", std::function<void()>([this] { ClearSearchBar(); }));
    // Sends the inner editor's keys to the keyPressed overload that takes an origin.
    mEditor.addKeyListener(this);
    SetInputRestrictions(32, kNameAllowedCharacters);
}

// The editor belongs to the base class and outlives this part of the object, so the listener is
// removed here, and the timer is stopped before the signals go.
SmartSearchBar::~SmartSearchBar()
{
    if (isTimerRunning(0))
        stopTimer(0);
    mEditor.removeKeyListener(this);
    mIsEmpty.reset();
    mSearchChangedString.reset();
    mSearchChanged.reset();
}

std::unique_ptr<SmartSearchBar> SmartSearchBar::Create(const XmlTools::Node* node, const std::string& name,
                                                       DeclarativeUI::UIBuilderContext& context)
{
    TextBoxAttributes settings = GetTextBoxAttribute(node, context);
    settings.mEditable = true;
    auto bar = std::make_unique<SmartSearchBar>(name, settings);
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    if (const XmlTools::Attribute* delay = DeclarativeUI::FindAttribute("refresh-delay", node, style))
    {
        const std::string text = DeclarativeUI::ValueOf(delay);
        const long value = std::strtol(text.c_str(), nullptr, 10);
        // Text that is not a number reads as 0, which Restart raises to 1 ms.
        bar->mRefreshDelay = static_cast<std::int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
    }
    return bar;
}

void SmartSearchBar::Restart()
{
    if (isTimerRunning(0))
        stopTimer(0);
    startTimer(0, std::max(1, static_cast<int>(mRefreshDelay)));
}

void SmartSearchBar::NotifyTextChanged()
{
    Restart();
    DeclarativeUI::EmitSignal(mIsEmpty, GetStoredText().empty() ? 1 : 0);
}

void SmartSearchBar::ClearSearchBar()
{
    SetText(std::string());
    DeclarativeUI::EmitSignal(mIsEmpty, 1);
    Restart();
}

void SmartSearchBar::timerCallback(int timerId)
{
    if (timerId != 0)
        return;
    // JUCE timers repeat, so this one is stopped to fire once per pause in typing.
    stopTimer(0);
    // The hook or a listener may delete the bar, so it is checked before each further use.
    const juce::Component::SafePointer<SmartSearchBar> alive(this);
    OnSearchChanged();
    if (alive == nullptr)
        return;
    DeclarativeUI::EmitSignal(mSearchChanged);
    if (alive != nullptr)
        DeclarativeUI::EmitSignal(mSearchChangedString, GetStoredText());
}

bool SmartSearchBar::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    // Only Tab and shortcuts leave the editor; everything else is typing.
    if (key.getKeyCode() != juce::KeyPress::tabKey && !key.getModifiers().isCommandDown())
        return false;
    return TextBox::keyPressed(key);
}

void SmartSearchBar::UpdateChildrenBounds()
{
    TextBox::UpdateChildrenBounds();
}
} // namespace Veloran::JuceVeloranLib
