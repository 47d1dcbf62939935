#pragma once

// The editor's shared message and text-input pop-ups as the playlist views
// use them: errors with one "Ok", confirmations, and names typed by the user
// under the playlist controller's name rules.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
class MessagePopup;
class TextInputPopup;

// The confirm glyphs of the icon font.
inline constexpr juce::juce_wchar kRenameGlyph = 0xE9FE;
inline constexpr juce::juce_wchar kNewItemGlyph = 0xEA12;

class PopupsHelper
{
public:
    PopupsHelper() = default;
    virtual ~PopupsHelper();
    PopupsHelper(const PopupsHelper&) = delete;
    PopupsHelper& operator=(const PopupsHelper&) = delete;

    // Finds "MessagePopup" and "TextInputPopup" below root.
    void FindPopups(juce::Component* root);

    // The message pop-up with one "Ok" button; false without one.
    bool ShowMessage(const std::string& title, const std::string& message);
    // The message pop-up with "Ok" (runs ok) and "Cancel".
    bool Confirm(const std::string& title, const std::string& message, std::function<void()> ok);
    // The text-input pop-up restricted to playlist names; confirmed gets the
    // entered name and answers an error text (empty: done). The pop-up closes
    // after a refusal too: the error is shown in the message pop-up.
    bool AskName(const std::string& title, juce::juce_wchar glyph, const std::string& initial,
                 std::function<std::string(const std::string&)> confirmed, std::function<void()> cancelled = {});

    MessagePopup* GetMessagePopup() const;
    TextInputPopup* GetTextInputPopup() const;

private:
    juce::Component::SafePointer<juce::Component> mMessagePopup;
    juce::Component::SafePointer<juce::Component> mTextInputPopup;
    // Callbacks left in the shared pop-ups run only while the helper lives.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
} // namespace Veloran::JuceVeloranLib
