/*
 * Turns mouse presses on the background and the plain Escape key into two named signals.
 * ListenToEvents is the switch: it registers or removes the desktop-wide mouse listener and takes
 * the keyboard focus when turned on. Each press seen there is filtered by IsBackgroundPress, which
 * uses the side panel and the ignored names set up in Create. The signals exist only after
 * CreateSignal has made them, so both places that emit check the pointer first.
 */
#include "juceveloranlib/src/Quillon/QuillonEventListener.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/NamedSignalsAndSlots.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <cctype>

namespace Veloran::JuceVeloranLib::Quillon
{
namespace UI = DeclarativeUI;

QuillonEventListener::QuillonEventListener(const std::string& name) : SmartComponent(name)
{
    // Without this flag JUCE would not give this component the focus that ListenToEvents asks for,
    // and keyPressed would miss Escape.
    setWantsKeyboardFocus(true);
}

QuillonEventListener::~QuillonEventListener()
{
    // The desktop keeps a plain pointer to this member, so it must be taken out before the member
    // is destroyed.
    if (mGlobalListener.mRegistered)
        juce::Desktop::getInstance().removeGlobalMouseListener(&mGlobalListener);
}

std::unique_ptr<QuillonEventListener> QuillonEventListener::Create(const XmlTools::Node* node, const std::string& name,
                                                                   UI::UIBuilderContext& context)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    auto listener = std::make_unique<QuillonEventListener>(name);
    listener->SetIgnoredNames(
        UI::GetAttributeOrDefault("dont-consider-as-background", node, style, "", context.mStringConstants));
    // The name is looked up once, here, so the panel has to be registered with the builder before
    // this element is created. If it isn't found, no side panel is set and presses are judged
    // without one.
    const std::string sidePanel = UI::GetAttributeOrDefault("side-panel", node, style, "", context.mStringConstants);
    // Named components are known to the builder, which is the views' controller generator.
    if (!sidePanel.empty())
        if (const auto* builder = dynamic_cast<UI::UIBuilder*>(context.mControllerGenerator))
        {
            const auto& named = builder->GetBuildContext().mNamedComponents;
            if (const auto found = named.find(sidePanel); found != named.end())
                listener->SetSidePanel(found->second);
        }
    return listener;
}

std::string QuillonEventListener::NormaliseName(const std::string& piece)
{
    std::string text;
    // Letters, digits and spaces stay, including spaces inside the name: " Top Bar " ends up as
    // "Top Bar". The cast matters because std::isalnum is undefined for negative char values.
    for (const char c : piece)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == ' ')
            text.push_back(c);
    const auto trim = [&text](char c) {
        const std::size_t first = text.find_first_not_of(c);
        // Text made up solely of the trimmed character has no first other character, and substr
        // would throw on npos.
        if (first == std::string::npos)
        {
            text.clear();
            return;
        }
        text = text.substr(first, text.find_last_not_of(c) - first + 1);
    };
    trim(' ');
    for (char c = 9; c <= 13; ++c)
        trim(c);
    return text;
}

void QuillonEventListener::SetIgnoredNames(const std::string& commaSeparated)
{
    // A new list replaces the old one instead of adding to it.
    mIgnoredNames.clear();
    std::size_t start = 0;
    // Each turn takes the piece up to the next comma, or to the end, and skips it if it has no
    // characters: "a,,b" stores "a" and "b". An empty list ends after one turn with nothing
    // stored.
    while (start <= commaSeparated.size())
    {
        std::size_t end = commaSeparated.find(',', start);
        if (end == std::string::npos)
            end = commaSeparated.size();
        if (end > start)
            mIgnoredNames.insert(NormaliseName(commaSeparated.substr(start, end - start)));
        start = end + 1;
    }
}

void QuillonEventListener::ListenToEvents(int value)
{
    mListening = value != 0;
    if (mListening)
    {
        // Switching on twice registers the listener once, but the focus is grabbed again each
        // time.
        if (!mGlobalListener.mRegistered)
        {
            juce::Desktop::getInstance().addGlobalMouseListener(&mGlobalListener);
            mGlobalListener.mRegistered = true;
        }
        grabKeyboardFocus();
    }
    else if (mGlobalListener.mRegistered)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener(&mGlobalListener);
        mGlobalListener.mRegistered = false;
    }
}

bool QuillonEventListener::IsBackgroundPress(const juce::MouseEvent& event) const
{
    // The desktop-wide listener reports presses on other JUCE components too. Those that aren't a
    // SmartComponent have no name to compare and don't count.
    auto* pressed = dynamic_cast<UI::SmartComponent*>(event.eventComponent);
    if (pressed == nullptr)
        return false;
    // The safe pointer turns null when the panel is deleted, and the test is then skipped. Screen
    // coordinates are used because the pressed component need not share a parent with the panel.
    if (const juce::Component* panel = mSidePanel.getComponent())
        if (panel->getScreenBounds().contains(event.getScreenPosition()))
            return false;
    if (dynamic_cast<UI::IViewControlled*>(pressed) != nullptr)
        return false;
    return mIgnoredNames.count(pressed->GetName()) == 0;
}

void QuillonEventListener::GlobalMouseListener::mouseDown(const juce::MouseEvent& event)
{
    if (mOwner.IsBackgroundPress(event) && mOwner.mClickOnBackground)
        (*mOwner.mClickOnBackground)();
}

bool QuillonEventListener::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    // Returning false lets JUCE offer the key to the parent components, so Escape with Shift, Ctrl
    // or Alt stays available to them. A plain Escape is consumed while listening, even if no
    // signal has been created.
    if (!mListening || key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown() ||
        mods.isAltDown())
        return false;
    if (mEscapePressed)
        (*mEscapePressed)();
    return true;
}

bool QuillonEventListener::CreateSignal(const std::string& name)
{
    if (name == kEscapePressed)
        return UI::CreateNamedSignal(*this, name, mEscapePressed);
    if (name == kClickOnBackground)
        return UI::CreateNamedSignal(*this, name, mClickOnBackground);
    return SmartComponent::CreateSignal(name);
}

bool QuillonEventListener::CreateSlot(const std::string& name)
{
    if (name == kListenToEvents)
    {
        // The slot's function may be called after this component has been deleted. The safe
        // pointer is null by then and the call does nothing, where a captured this would dangle.
        const juce::Component::SafePointer<QuillonEventListener> self(this);
        return UI::NamedSlot(*this, name).Int([self](int value) {
            if (self != nullptr)
                self->ListenToEvents(value);
        });
    }
    return SmartComponent::CreateSlot(name);
}
} // namespace Veloran::JuceVeloranLib::Quillon
