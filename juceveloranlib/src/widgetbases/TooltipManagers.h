#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParamTooltipManager.h"

#include <juce_events/juce_events.h>

#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class TooltipComponent;
class ParamTooltipManager;

// What the tooltip managers need of the small tooltip window of the
// "text_tooltip" element; the window itself belongs to the editor's dialogs.
class ITooltipWindow
{
public:
    virtual ~ITooltipWindow() = default;
    // Shows the text next to the target.
    virtual void ShowTooltipText(juce::Component& target, const std::string& text) = 0;
    // Fades out once the delay has passed; 0 or less leaves the window shown.
    virtual void HideTooltipAfter(int delayMs) = 0;
};

// What the tooltip managers need of the editor's message manager: its
// notification text, its tooltip bubble and its modes. The message manager
// belongs to the editor's dialogs; its controlled variant, which describes a
// bound view's parameter through the engine, answers IsControlled.
class ITooltipMessageDisplay
{
public:
    virtual ~ITooltipMessageDisplay() = default;
    virtual void SetNotificationText(const std::string& text) = 0;
    // Hides and empties the notification and hides the bubble.
    virtual void ClearHelp() = 0;
    // The entries of the bubble, shown once its show delay has passed.
    virtual void SetBubbleTooltips(const std::vector<DeclarativeUI::ParamTooltipInfo>& entries) = 0;
    // Points the bubble at the component (its placement settings included).
    virtual void AnchorBubbleTo(DeclarativeUI::SmartComponent& component) = 0;
    // The bubble: its timer is its show delay.
    virtual TooltipComponent& GetBubble() = 0;
    virtual bool IsParameterHelpMode() const = 0;
    virtual bool IsBubbleMode() const = 0;
    virtual void SetBubbleWanted(bool wanted) = 0;
    // 0 labels only, 1 the alternative entries, 2 the main entries with the alternative ones after them.
    virtual int GetInformationMode() const = 0;
    virtual juce::Colour GetBubbleTextColour() const = 0;
    virtual bool IsControlled() const { return false; }
    // The controlled variant describes this view's parameter (none: stops).
    virtual void SetController(DeclarativeUI::IViewControlled*) {}
};

// Components on which a click hides the help instead of showing it (the
// drop-down selectors, whose list would sit under it).
class IHidesTooltipOnClick
{
public:
    virtual ~IHidesTooltipOnClick() = default;
};

// What both tooltip managers share: the registry of components and their
// views, the hovered component, and a 50 ms refresh of its help while the
// pointer stays. The display is a tooltip window or a message manager; it
// is not owned. Destroyed with the GUI, which hides the help. Message thread.
class TooltipManagerBase : public DeclarativeUI::ParamTooltipManager, public juce::Timer
{
public:
    static constexpr int kRefreshMs = 50;
    static constexpr int kHideDelayMs = 50;
    // The bubble's show delay without a component.
    static constexpr int kDefaultBubbleDelayMs = 350;

    explicit TooltipManagerBase(juce::Component* display);
    ~TooltipManagerBase() override;

    // Hides the help (after the delay, on a tooltip window) and forgets the hovered component.
    virtual void HideTooltip(int delayMs);
    // Shows the help of the component (the current one) on the display.
    virtual void ShowTooltipOf(DeclarativeUI::SmartComponent* component) = 0;

    // The refresh: shows the current component's help, then again in 50 ms.
    void timerCallback() override;

    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseDoubleClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    bool mEnabled = true;

protected:
    ITooltipWindow* Window() const { return dynamic_cast<ITooltipWindow*>(mDisplay.getComponent()); }
    ITooltipMessageDisplay* Messages() const { return dynamic_cast<ITooltipMessageDisplay*>(mDisplay.getComponent()); }
    void MakeCurrentAndShow(DeclarativeUI::SmartComponent* component);
    // Points the bubble at the component and restarts its show delay.
    void ScheduleBubble(ITooltipMessageDisplay& messages, DeclarativeUI::SmartComponent* component);

    // The display may go first when the editor is torn down.
    juce::Component::SafePointer<juce::Component> mDisplay;
    DeclarativeUI::SmartComponent* mCurrent = nullptr;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};

// Shows a component's own tooltip text: in the tooltip window, or as the
// message manager's notification (and in its bubble in bubble mode).
class TextTooltipManager : public TooltipManagerBase
{
public:
    explicit TextTooltipManager(juce::Component* display) : TooltipManagerBase(display) {}

    // Registers a component with tooltip text (it is its own source).
    void AddComponent(DeclarativeUI::SmartComponent* component) { Register(component, nullptr); }
    // The parameter help on the same display: a component whose parameters
    // it shows is left to it, so that one manager writes the status area.
    void SetParameterHelp(const JuceVeloranLib::ParamTooltipManager* params) { mParams = params; }

    void ShowTooltipOf(DeclarativeUI::SmartComponent* component) override;
    void OnMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    // A component's own text does not change while it is dragged.
    void OnMouseDrag(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

private:
    bool LeftToParameterHelp(DeclarativeUI::SmartComponent* component) const;

    const JuceVeloranLib::ParamTooltipManager* mParams = nullptr;
};

// Shows the parameters of a parameter-bound view on the message manager:
// names and values as the notification, the entries in the bubble, or the
// view handed to the controlled message manager. The builder's parameter
// views register with it (it is the editor's registry of them).
class ParamTooltipManager : public TooltipManagerBase
{
public:
    explicit ParamTooltipManager(juce::Component* display) : TooltipManagerBase(display) {}

    // The help of a view (none: clears the help; a view whose help is off
    // clears it unless its component has a text of its own to show).
    void ShowTooltip(DeclarativeUI::IViewControlled* view);
    // Whether it shows the help of the component's parameters.
    bool ShowsHelpOf(DeclarativeUI::SmartComponent* component) const;
    void ShowTooltipOf(DeclarativeUI::SmartComponent* component) override;
    void OnMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseMove(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    // The notification text of a view's entries in an information mode (0, 1 or 2); without
    // information only mode 2's alternative values.
    static std::string InformationText(const std::vector<DeclarativeUI::ParamTooltipInfo>& entries,
                                       const std::vector<DeclarativeUI::ParamTooltipInfo>& alternatives, int mode,
                                       bool controlled, bool information = true);

private:
    DeclarativeUI::IViewControlled* ViewOf(DeclarativeUI::SmartComponent* component) const;
    void ShowControlled(DeclarativeUI::SmartComponent* component);

    // Reused at every refresh.
    std::vector<DeclarativeUI::ParamTooltipInfo> mInformation;
    std::vector<DeclarativeUI::ParamTooltipInfo> mAlternatives;
    std::vector<DeclarativeUI::ParamTooltipInfo> mBubble;
};
} // namespace Veloran::JuceVeloranLib
