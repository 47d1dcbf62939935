#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgetbases/TooltipComponent.h"
#include "juceveloranlib/src/widgetbases/TooltipManagers.h"

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The editor's status and help area: a one-line notification placed in a
// parent component and a bubble that lists parameter texts beside the
// component under the pointer. The tooltip managers drive it and GUI XML
// sends it texts through slots. Message thread.
class MessageManager : public DeclarativeUI::SmartComponent, public juce::MultiTimer, public ITooltipMessageDisplay
{
public:
    // The name the builder requires of the message area.
    static constexpr const char* kComponentName = "Message Manager";

    explicit MessageManager(const std::string& name);
    ~MessageManager() override;

    // "messagemanager": a controlled manager when the element has "multiple_params".
    static std::unique_ptr<MessageManager> Create(const XmlTools::Node* node, const std::string& name,
                                                  DeclarativeUI::UIBuilderContext& context);

    // ---- Notification and bubble -------------------------------------------------------
    virtual void ShowNotification(const std::string& text);
    // Sets the notification text, refitting its font and bounds to the parent (nothing when unchanged).
    void SetNotificationAreaText(const std::string& text);
    // The same, refitting even when the text is unchanged, and shows the area.
    void ShowNotificationNow(const std::string& text);
    // Shows the text for that long, then clears it (unless another text came meanwhile).
    void ShowNotificationFor(const std::string& text, int durationMs);
    static constexpr int kTimedNotificationTimer = 7;
    virtual void ShowPopup(const std::vector<DeclarativeUI::ParamTooltipInfo>& entries);
    void HideAll();
    void PlacePopupFor(DeclarativeUI::SmartComponent* component);

    // ---- What the tooltip managers ask -------------------------------------------------
    void SetNotificationText(const std::string& text) override { ShowNotification(text); }
    void ClearHelp() override { HideAll(); }
    void SetBubbleTooltips(const std::vector<DeclarativeUI::ParamTooltipInfo>& entries) override { ShowPopup(entries); }
    void AnchorBubbleTo(DeclarativeUI::SmartComponent& component) override { PlacePopupFor(&component); }
    TooltipComponent& GetBubble() override { return *mPopup; }
    bool IsParameterHelpMode() const override { return mPopupActive; }
    bool IsBubbleMode() const override { return mTextPopupActive; }
    void SetBubbleWanted(bool wanted) override { mPopupAllowed = wanted; }
    int GetInformationMode() const override { return mShowDescription; }
    juce::Colour GetBubbleTextColour() const override { return mPopupTextColour; }

    // ---- Component overrides -----------------------------------------------------------
    void parentHierarchyChanged() override;
    void UpdateAfterChildrenLoading() override;
    void timerCallback(int id) override;
    // The manager's "bg-color" is the notification area's, shown with a text:
    // painted by the manager itself it would cover its parent while idle.
    void PaintBackground(juce::Graphics&) override {}

    DeclarativeUI::SmartComponent& GetNotificationArea() { return *mNotificationArea; }

    bool mPopupActive = true;
    bool mTextPopupActive = false;
    bool mPopupAllowed = false;
    std::int32_t mShowDescription = 0;
    juce::Colour mPopupBackgroundColour{0xFF000000u};
    juce::Colour mPopupTextColour;

protected:
    bool HasParent() const { return mParent != nullptr; }
    void AttachToParent();
    // The manager's font height fitted to the parent's width.
    float DesiredFontHeight() const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    float mRelativeFontSize = 0.0f;
    std::unique_ptr<DeclarativeUI::SmartComponent> mNotificationArea;
    std::unique_ptr<TooltipComponent> mPopup;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mParent;
    std::string mTimedText;
};

// The message manager that asks the engine to describe the parameter under
// the pointer: it writes the parameter's id to its request parameter (bound
// parameter 0) every 20 ms and shows the text of its answer parameter (bound
// parameter 1) when it changes. An answer ending in "@" is completed by the
// next notification text.
class MessageManagerControlled : public MessageManager, public DeclarativeUI::IViewControlled
{
public:
    static constexpr const char* kWaitingForEngine = "waitingforengine";
    static constexpr int kRequestTimer = 0;
    static constexpr int kRequestPeriodMs = 20;

    MessageManagerControlled(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<std::uint32_t>& ids);
    ~MessageManagerControlled() override;

    void ShowNotification(const std::string& text) override;
    void ShowPopup(const std::vector<DeclarativeUI::ParamTooltipInfo>& entries) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void timerCallback(int id) override;
    bool IsControlled() const override { return true; }
    void SetController(DeclarativeUI::IViewControlled* view) override;
    // One request (the timer's work).
    void SendRequest();


private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::string ViewValueText() const;
    std::uint32_t AnswerParamId();

    DeclarativeUI::IViewControlled* mControllerView = nullptr;
    // The described view's component: a view deleted while described is forgotten.
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mControllerComponent;
    std::string mDescribedName;
    std::string mValueText;
    std::string mRawValueText;
    std::string mExtraText;
    std::int32_t mDescribedParamId = -1;
};
} // namespace Veloran::JuceVeloranLib
