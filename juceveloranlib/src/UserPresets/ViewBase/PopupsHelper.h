#pragma once
// How the user-preset views reach the editor's shared pop-ups.
#include <string>

namespace Veloran::JuceVeloranLib
{
namespace DeclarativeUI
{
class SmartComponent;
}
class MessagePopup;
class TextInputPopup;
class ProgressBarPopup;

class PopupsHelper
{
public:
    virtual ~PopupsHelper() = default;
    // Finds the three pop-ups below root; std::runtime_error when one is missing.
    virtual void Init(DeclarativeUI::SmartComponent* root);
    // An information message with one "Ok" button that closes it.
    void ShowMessagePopup(const std::string& title, const std::string& text);

    MessagePopup* mMessagePopup = nullptr;
    TextInputPopup* mTextInputPopup = nullptr;
    ProgressBarPopup* mProgressBarPopup = nullptr;
    // Put before "ProgressBarPopup" when the progress pop-up is looked for.
    std::string mNamePrefix;
};
} // namespace Veloran::JuceVeloranLib
