/*
 * Fills and shows two pop-ups that the whole editor shares. FindPopups must run first; until then,
 * or once a pop-up has been destroyed, the show methods return false and do nothing. The callbacks
 * left in a pop-up can outlive the helper, so they hold a weak pointer to mAlive and skip their
 * work once it has expired.
 */
#include "juceveloranlib/src/UserPresets/Views/PopupsHelper.h"

#include "juceveloranlib/src/UserPresets/PlaylistController.h"
#include "juceveloranlib/src/windows/InputPopups.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
// Searches depth first, starting with root itself, and takes the first component that has both the
// type and the name. One with the right name but another type is passed over, yet its children are
// still searched.
template <class T>
T* FindNamed(juce::Component* root, const std::string& name)
{
    if (root == nullptr)
        return nullptr;
    if (auto* found = dynamic_cast<T*>(root); found != nullptr && root->getName().toStdString() == name)
        return found;
    for (juce::Component* child : root->getChildren())
        if (T* found = FindNamed<T>(child, name))
            return found;
    return nullptr;
}
} // namespace

PopupsHelper::~PopupsHelper() = default;

void PopupsHelper::FindPopups(juce::Component* root)
{
    mMessagePopup = FindNamed<MessagePopup>(root, "MessagePopup");
    mTextInputPopup = FindNamed<TextInputPopup>(root, "TextInputPopup");
}

MessagePopup* PopupsHelper::GetMessagePopup() const
{
    return dynamic_cast<MessagePopup*>(mMessagePopup.getComponent());
}

TextInputPopup* PopupsHelper::GetTextInputPopup() const
{
    return dynamic_cast<TextInputPopup*>(mTextInputPopup.getComponent());
}

bool PopupsHelper::ShowMessage(const std::string& title, const std::string& message)
{
    MessagePopup* popup = GetMessagePopup();
    if (popup == nullptr)
        return false;
    popup->Reset();
    popup->SetTitle(title);
    popup->SetMessage(message);
    popup->SetButton(
        0, "Ok", [] { return true; }, true, true);
    popup->Show();
    return true;
}

bool PopupsHelper::Confirm(const std::string& title, const std::string& message, std::function<void()> ok)
{
    MessagePopup* popup = GetMessagePopup();
    if (popup == nullptr)
        return false;
    popup->Reset();
    popup->SetTitle(title);
    popup->SetMessage(message);
    const std::weak_ptr<bool> alive = mAlive;
    popup->SetButton(
        0, "Ok",
        [alive, ok = std::move(ok)] {
            // With the helper gone, Ok still answers true like Cancel, but the action is dropped.
            if (!alive.expired())
                ok();
            return true;
        },
        true, true);
    popup->SetButton(
        1, "Cancel", [] { return true; }, true, true);
    popup->Show();
    return true;
}

bool PopupsHelper::AskName(const std::string& title, juce::juce_wchar glyph, const std::string& initial,
                           std::function<std::string(const std::string&)> confirmed, std::function<void()> cancelled)
{
    TextInputPopup* popup = GetTextInputPopup();
    if (popup == nullptr)
        return false;
    popup->SetTitle(title);
    // The pop-up is shared: its Ok button gets its own text back afterwards.
    const juce::Component::SafePointer<DeclarativeUI::SmartComponent> ok(popup->GetButton(0));
    // Read before the glyph replaces it, so that restore puts back the real text. Without a button
    // both steps and the restore do nothing.
    const std::string okText = ok != nullptr ? ok->GetText() : std::string();
    if (ok != nullptr)
        ok->SetText(juce::String::charToString(glyph).toStdString());
    const auto restore = [ok, okText] {
        if (ok != nullptr)
            ok->SetText(okText);
    };
    if (auto* entry = dynamic_cast<IPopupTextEntry*>(popup->GetTextBox()))
    {
        entry->SetEntryText(initial);
        entry->SetEntryRestrictions(PlaylistController::kMaxNameLength, kPopupNameCharacters);
    }
    const std::weak_ptr<bool> alive = mAlive;
    popup->SetValidateCallback([this, alive, restore, confirmed = std::move(confirmed)](const std::string& name) {
        // The button text comes back first, even when the helper is gone, because the pop-up lives
        // on for others.
        restore();
        if (alive.expired())
            return true;
        const std::string error = confirmed(name);
        // Checked a second time, since confirmed may itself have destroyed the helper, and
        // ShowMessage needs it.
        if (!error.empty() && !alive.expired())
            ShowMessage("Error", error);
        return true;
    });
    popup->SetCancelCallback([alive, restore, cancelled = std::move(cancelled)] {
        restore();
        // cancelled may be left out, and calling an empty std::function would throw.
        if (!alive.expired() && cancelled)
            cancelled();
    });
    popup->Show();
    return true;
}
} // namespace Veloran::JuceVeloranLib
