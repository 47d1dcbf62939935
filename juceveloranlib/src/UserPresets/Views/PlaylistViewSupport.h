#pragma once

// What the playlist views share on top of the user-preset views' base: the
// playlist controller they are built over, their items' background, and the
// naming and confirmation pop-ups under the controller's name rules.

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class Button;
class PlaylistController;
class PopupsHelper;
class UserPresetsViewBase;

// The confirm glyphs of the icon font.
inline constexpr juce::juce_wchar kRenameGlyph = 0xE9FE;
inline constexpr juce::juce_wchar kNewItemGlyph = 0xEA12;

// The playlist controller of the builder's preset manager; std::runtime_error
// "The preset Browser Controller hasn't been created yet" when there is none.
PlaylistController& RequirePlaylistController(DeclarativeUI::UIBuilderContext& context);

// The base's attributes, an "item-h" above 0, and the items' background
// ("item-bg-color", transparent when absent), which the answer is.
juce::Colour ReadPlaylistViewAttributes(UserPresetsViewBase& view, const XmlTools::Node* node,
                                        DeclarativeUI::UIBuilderContext& context);
// Adds the item to the view over the given background.
void AddPlaylistItem(UserPresetsViewBase& view, std::unique_ptr<Button> item, juce::Colour background);

// Runs work after the current event, while owner lives.
void PostWhileAlive(juce::Component& owner, std::function<void()> work);

// The message pop-up with "Ok" (runs ok while owner lives) and "Cancel"; false without one.
bool ConfirmInPopup(PopupsHelper& popups, juce::Component& owner, const std::string& title, const std::string& message,
                    std::function<void()> ok);
// The text-input pop-up restricted to playlist names; confirmed gets the
// entered name and answers an error text (empty: done). The pop-up closes
// after a refusal too: the error is shown in the message pop-up. The
// callbacks run only while owner lives.
bool AskPlaylistName(PopupsHelper& popups, juce::Component& owner, const std::string& title, juce::juce_wchar glyph,
                     const std::string& initial, std::function<std::string(const std::string&)> confirmed,
                     std::function<void()> cancelled = {});
// What a row drag shows: the rows painted one below the other, as wide as
// the first, at 70 % of their opacity. Empty without rows or size.
juce::Image MakeRowsDragImage(const std::vector<juce::Component*>& rows);

} // namespace Veloran::JuceVeloranLib
