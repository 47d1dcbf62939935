/*
 * Looks up the shared pop-ups by name in a component tree and shows a plain message through one of
 * them. Init has to succeed first, since ShowMessagePopup works on the pointer it stores.
 */
#include "juceveloranlib/src/UserPresets/ViewBase/PopupsHelper.h"

#include "juceveloranlib/src/windows/InputPopups.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

#include <stdexcept>

namespace Veloran::JuceVeloranLib
{
void PopupsHelper::Init(DeclarativeUI::SmartComponent* root)
{
    const auto find = [root](const std::string& name) {
        return root != nullptr ? root->FindChild(name, true) : nullptr;
    };
    // A null root, an unknown name and a component of another type all end as a null pointer here,
    // so the one check below covers all three.
    mMessagePopup = dynamic_cast<MessagePopup*>(find("MessagePopup"));
    if (mMessagePopup == nullptr)
        throw std::runtime_error("Mandatory component MessagePopup not found");
    mTextInputPopup = dynamic_cast<TextInputPopup*>(find("TextInputPopup"));
    if (mTextInputPopup == nullptr)
        throw std::runtime_error("Mandatory component TextInputPopup not found");
    mProgressBarPopup = dynamic_cast<ProgressBarPopup*>(find(mNamePrefix + "ProgressBarPopup"));
    if (mProgressBarPopup == nullptr)
        throw std::runtime_error("Mandatory component ProgressBarPopup not found.");
}

void PopupsHelper::ShowMessagePopup(const std::string& title, const std::string& text)
{
    // Without a successful lookup the message is dropped silently instead of dereferencing null.
    if (mMessagePopup == nullptr)
        return;
    mMessagePopup->Reset();
    if (mMessagePopup->GetTitleComponent() != nullptr)
        mMessagePopup->SetTitle(title);
    if (mMessagePopup->GetMessageComponent() != nullptr)
        mMessagePopup->SetMessage(text);
    mMessagePopup->SetButton(
        0, "Ok", [] { return true; }, true, true);
    mMessagePopup->Show();
}
} // namespace Veloran::JuceVeloranLib
