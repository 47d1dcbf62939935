#pragma once
// The preset browser's free-text search field: it announces its text once the
// user has stopped typing for the refresh delay.
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/buttons/TextBox.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
class SmartSearchBar : public TextBox, public juce::MultiTimer, public juce::KeyListener
{
public:
    SmartSearchBar(const std::string& name, const TextBoxAttributes& settings);
    ~SmartSearchBar() override;

    // The creator of "smartsearchbar".
    static std::unique_ptr<SmartSearchBar> Create(const XmlTools::Node* node, const std::string& name,
                                                  DeclarativeUI::UIBuilderContext& context);

    bool keyPressed(const juce::KeyPress& key) override { return TextBox::keyPressed(key); }
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    void UpdateChildrenBounds() override;
    void NotifyTextChanged() override;
    void timerCallback(int timerId) override;
    // Called when the delay has expired, before the announcement.
    virtual void OnSearchChanged() {}
    void ClearSearchBar();

    std::int32_t mRefreshDelay = 400;

private:
    void Restart();

    std::unique_ptr<VoidSignal> mSearchChanged;
    std::unique_ptr<StringSignal> mSearchChangedString;
    using IntSignal = DeclarativeUI::SignalType<DeclarativeUI::e_void_int>;
    std::unique_ptr<IntSignal> mIsEmpty;
};
} // namespace Veloran::JuceVeloranLib
