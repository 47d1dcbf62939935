#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DebugTools/SmartComponentMover.h"
#include "juceveloranlib/src/DebugTools/SmartComponentParamEditor.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/DebugWindow.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/buttons/Button.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
class BaseView;
class ViewComp;
} // namespace Veloran::JuceVeloranLib::DeclarativeUI

namespace Veloran::JuceVeloranLib::Debug
{
// The debug window's content. It hears the clicks of every component of the
// editor: Alt-click picks a component (the target) for the mover and the
// parameter editor, Alt-click on the target lets it go; "Rebuild" rebuilds
// the GUI from its files, "Show Repaint Zones" tints what the editor repaints.
// Message thread.
class DebugController : public DeclarativeUI::IDebugController, public DeclarativeUI::SmartComponent, public juce::Timer
{
public:
    static constexpr int kDeselectDelayMs = 20;

    DebugController();
    ~DebugController() override;

    juce::Component& GetContent() override { return *this; }
    void SetHostView(juce::Component* view) override { mHostView = view; }
    juce::Component* GetHostView() const override { return mHostView.getComponent(); }

    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void UpdateChildrenBounds() override;
    void timerCallback() override;
    // Clears the target's flags and lets both editors forget it.
    void Deselect();

    DeclarativeUI::SmartComponent* GetTarget() const { return mTarget.getComponent(); }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::unique_ptr<Button> CreateButton(const std::string& name, const std::string& text, bool toggle);
    DeclarativeUI::BaseView* GetBaseView() const;
    DeclarativeUI::ViewComp* GetRootView() const;

    std::unique_ptr<Button> mRebuildButton;
    std::unique_ptr<Button> mRepaintButton;
    SmartComponentMover mMover;
    SmartComponentParamEditor mParamEditor;
    juce::Component::SafePointer<juce::Component> mHostView;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mTarget;
};
} // namespace Veloran::JuceVeloranLib::Debug
