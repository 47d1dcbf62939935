#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/buttons/ButtonControlled.h"

#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
class MessagePopup;

// A parameter-bound toggle that asks first ("confirmationbutton"): a press
// opens the editor's message pop-up ("Warning", the "info-text", "Ok" and
// "Cancel"); only "Ok" plays the press and release the user made, so the
// parameter changes exactly as an unconfirmed click would change it.
// Message thread.
class ConfirmationButton : public ButtonControlled
{
public:
    ConfirmationButton(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       std::uint32_t paramId);
    ~ConfirmationButton() override;

    static std::unique_ptr<ConfirmationButton> Make(const XmlTools::Node* node, const std::string& name,
                                                    IMidiAssignmentManager* midiManager,
                                                    DeclarativeUI::UIBuilderContext& context);

    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    // "Ok": the saved press and its release, played now. Lets the pop-up close.
    bool ConfirmClick();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    MessagePopup* mPopup = nullptr;
    std::string mInfoText;
    std::unique_ptr<juce::MouseEvent> mSavedPress;
    // The release of a press that opened the pop-up changes nothing.
    bool mPressIntercepted = false;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
} // namespace Veloran::JuceVeloranLib
