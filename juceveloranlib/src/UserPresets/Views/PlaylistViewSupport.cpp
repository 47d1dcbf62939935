/*
 * Collects helpers for playlist views: finding the controller, reading attributes, adding items,
 * deferring work, asking the user and drawing a drag image. The deferred call and the pop-up
 * callbacks run after the helper has returned, so they capture a SafePointer to the owner and test
 * it before calling back. The pop-up helpers return whether a pop-up was available, not what the
 * user chose; the choice arrives through the callbacks.
 */
#include "juceveloranlib/src/UserPresets/Views/PlaylistViewSupport.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/UserPresets/PlaylistController.h"
#include "juceveloranlib/src/UserPresets/ViewBase/UserPresetsViewBase.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"
#include "juceveloranlib/src/windows/InputPopups.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
PlaylistController& RequirePlaylistController(DeclarativeUI::UIBuilderContext& context)
{
    // A dynamic_cast of a null pointer gives null, so a missing generator, one of another type, or
    // any later missing link falls through to the single throw below.
    const auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    IPresetManager* presets = builder != nullptr ? builder->GetPresetManager() : nullptr;
    auto* browser =
        presets != nullptr ? dynamic_cast<PresetBrowserController*>(presets->GetBrowserController()) : nullptr;
    auto* playlists = browser != nullptr ? dynamic_cast<PlaylistController*>(browser->GetPlaylists()) : nullptr;
    if (playlists == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *playlists;
}

juce::Colour ReadPlaylistViewAttributes(UserPresetsViewBase& view, const XmlTools::Node* node,
                                        DeclarativeUI::UIBuilderContext& context)
{
    view.ReadUserPresetsViewAttributes(node, context);
    const std::string owner = view.GetName();
    // Tested after the attributes are read, so the final height counts: 0 and -5 throw, 1 passes.
    if (view.mItemHeight <= 0)
        VELORAN_THROW(owner + ": item-h must be above 0");
    const XmlTools::Node* style = DeclarativeUI::GetPredefinedStyle(node, context);
    const XmlTools::Attribute* background = DeclarativeUI::FindAttribute("item-bg-color", node, style);
    return background != nullptr ? AttributeReading::Colour(background, context, owner) : juce::Colour(0x00FFFFFFu);
}

void AddPlaylistItem(UserPresetsViewBase& view, std::unique_ptr<Button> item, juce::Colour background)
{
    if (item == nullptr)
        return;
    // Both states get the same colour, so the background does not change with the item's active
    // state. Set before the move, which leaves item null.
    item->mBackgroundColourInactive = background;
    item->mBackgroundColour = background;
    view.AddItem(std::move(item));
}

void PostWhileAlive(juce::Component& owner, std::function<void()> work)
{
    const juce::Component::SafePointer<juce::Component> alive(&owner);
    // Returns before work has run, so work must not capture references to the caller's locals.
    juce::MessageManager::callAsync([alive, work = std::move(work)] {
        if (alive != nullptr)
            work();
    });
}

bool ConfirmInPopup(PopupsHelper& popups, juce::Component& owner, const std::string& title, const std::string& message,
                    std::function<void()> ok)
{
    MessagePopup* popup = popups.mMessagePopup;
    if (popup == nullptr)
        return false;
    // Reset comes first so that it cannot undo the title, message and buttons set for this
    // question.
    popup->Reset();
    popup->SetTitle(title);
    popup->SetMessage(message);
    const juce::Component::SafePointer<juce::Component> alive(&owner);
    popup->SetButton(
        0, "Ok",
        [alive, ok = std::move(ok)] {
            // The owner may have gone while the pop-up was open; ok is then skipped, but the
            // handler still answers true.
            if (alive != nullptr)
                ok();
            return true;
        },
        true, true);
    popup->SetButton(
        1, "Cancel", [] { return true; }, true, true);
    popup->Show();
    return true;
}

bool AskPlaylistName(PopupsHelper& popups, juce::Component& owner, const std::string& title, juce::juce_wchar glyph,
                     const std::string& initial, std::function<std::string(const std::string&)> confirmed,
                     std::function<void()> cancelled)
{
    TextInputPopup* popup = popups.mTextInputPopup;
    // Neither callback runs in this case, so the caller has to act on the false.
    if (popup == nullptr)
        return false;
    // The helper is part of owner: alive while owner is.
    const juce::Component::SafePointer<juce::Component> alive(&owner);
    PopupsHelper* helper = &popups;
    popup->AskName(
        title, glyph, initial, PlaylistController::kMaxNameLength,
        [helper, alive, confirmed = std::move(confirmed)](const std::string& name) {
            if (alive == nullptr)
                return true;
            const std::string error = confirmed(name);
            // Tested a second time because confirmed may itself delete the owner, and helper would
            // then dangle.
            if (!error.empty() && alive != nullptr)
                helper->ShowMessagePopup("Error", error);
            return true;
        },
        [alive, cancelled = std::move(cancelled)] {
            // The cancelled argument defaults to an empty std::function, and calling one throws
            // std::bad_function_call.
            if (alive != nullptr && cancelled)
                cancelled();
        });
    return true;
}
juce::Image MakeRowsDragImage(const std::vector<juce::Component*>& rows)
{
    int height = 0;
    for (const juce::Component* row : rows)
        height += row->getHeight();
    // The empty test must stay first, since front() on an empty vector is undefined.
    if (rows.empty() || rows.front()->getWidth() <= 0 || height <= 0)
        return {};
    // The last argument clears the image, so the space beside a row narrower than the first stays
    // transparent; a wider row is cut off.
    juce::Image image(juce::Image::ARGB, rows.front()->getWidth(), height, true);
    {
        // The inner scope ends the Graphics, and with it the drawing, before the image's alpha is
        // changed.
        juce::Graphics g(image);
        int y = 0;
        for (juce::Component* row : rows)
        {
            // setOrigin adds to the current origin, so each row must start from the restored one.
            // With three rows of 30, the offsets are 0, 30 and 60; without the restore the third
            // would land at 90.
            juce::Graphics::ScopedSaveState state(g);
            g.setOrigin(0, y);
            row->paintEntireComponent(g, false);
            y += row->getHeight();
        }
    }
    // Applied once to the finished picture, so overlapping children within a row don't show
    // through each other.
    image.multiplyAllAlphas(0.7f);
    return image;
}

} // namespace Veloran::JuceVeloranLib
