#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/buttons/ButtonControlled.h"

#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
// "width-resize" and "height-resize": the step in unscaled pixels.
struct ResizerAttributes
{
    int mWidthStep = 0;
    int mHeightStep = 0;

    static ResizerAttributes Read(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context);
};

// Grows the editor's root view by a step while its button is on and gives
// the step back when it goes off. The builder tells it after a resolution
// change, so a button that is on enlarges the rebuilt window again. The
// root view's SetSize has the host follow (the plug frame's resizeView).
class StepWindowResizer : public juce::Timer, public DeclarativeUI::IWindowResizer, public ResizerAttributes
{
public:
    StepWindowResizer(DeclarativeUI::SmartComponent& owner, const ResizerAttributes& steps,
                      DeclarativeUI::UIBuilderContext& context);
    ~StepWindowResizer() override;

    void timerCallback() override;
    void OnResolutionChanged() override { ApplyResize(); }
    // Re-applies the step of a button that is on.
    virtual void ApplyResize();
    void Resize(bool on);

protected:
    virtual bool IsOn() const = 0;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    DeclarativeUI::ViewComp* FindRoot() const;

    DeclarativeUI::SmartComponent& mOwner;
    DeclarativeUI::UIBuilder* Builder() const { return mBuilderAlive.expired() ? nullptr : mBuilder; }

    DeclarativeUI::UIBuilder* mBuilder = nullptr;
    std::weak_ptr<const bool> mBuilderAlive;
    bool mRetryPending = false;
};

// "windowresizerbutton": a plain toggle that resizes the window.
class WindowResizerButton : public Button, public DeclarativeUI::ISmartComponentListener, public StepWindowResizer
{
public:
    WindowResizerButton(const std::string& name, bool isToggle, const ResizerAttributes& steps,
                        DeclarativeUI::UIBuilderContext& context);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void OnClick(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void OnToggleStateChanged(DeclarativeUI::SmartComponent* component) override;

protected:
    bool IsOn() const override { return GetToggleState(); }
};

// "windowresizerbuttoncontrolled": the same on a button bound to a
// parameter, so the window size follows the parameter.
class WindowResizerButtonControlled : public ButtonControlled,
                                      public DeclarativeUI::ISmartComponentListener,
                                      public StepWindowResizer
{
public:
    WindowResizerButtonControlled(const std::string& name, bool isToggle,
                                  DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId,
                                  const ResizerAttributes& steps, DeclarativeUI::UIBuilderContext& context);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 IMidiAssignmentManager* midiManager,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void OnClick(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void OnToggleStateChanged(DeclarativeUI::SmartComponent* component) override;

protected:
    bool IsOn() const override { return GetToggleState(); }
};
} // namespace Veloran::JuceVeloranLib
