#pragma once

// The root component of the plug-in's editor: the GUI XML is built into it.
// It gives the GUI the plug-in's named signals (slot loading, splash, keys,
// size) and slots (zoom, size, about box), keeps the editor inside the
// screen's height and handles the arrow keys. Message thread only.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"

#include <juce_events/juce_events.h>

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Veloran::WrapperLib
{
class RidedBaseView;
class RidedViewComp;

// Runs the root's size update every 100 ms while it is inside an editor view.
class SizeUpdaterTimer final : public juce::Timer
{
public:
    explicit SizeUpdaterTimer(RidedViewComp& root) : mRoot(root) {}
    ~SizeUpdaterTimer() override { stopTimer(); }
    void timerCallback() override;

private:
    RidedViewComp& mRoot;
};

class RidedViewComp : public JuceVeloranLib::DeclarativeUI::ViewComp
{
public:
    static constexpr int kSizeUpdatePeriodMs = 100;
    // The lowest height limit at scale 1.
    static constexpr float kLowestMaxHeight = 1150.0f;

    explicit RidedViewComp(const std::string& name = "RIDED_VIEW_COMP");
    ~RidedViewComp() override;

    // The editor view that shows this root, or none: links this root as the
    // view's child, starts or stops the size updater, then emits
    // "BaseViewLoaded" for a view.
    void SetParentBaseView(RidedBaseView* parent);
    // "CurrentGuiVariation" with the splash picture of an instrument, or with
    // empty text for none.
    void ShowSplash(const std::string& instrumentName);
    void UpdateSize();
    int GetMaxHeight() const override;
    // Sizes the parent view to this root; the parent's new height (0 without one).
    int FitParentToSize();
    // Through the view to the plug frame's resizeView.
    void RequestHostResize() override { FitParentToSize(); }
    void SetOptimisePending(bool pending) { mOptimisePending = pending; }
    // Forgets the display scale passed to the parent, so the next size update
    // passes it again (after an OpenGL context is attached).
    void ForgetAppliedScale() { mAppliedScale = 0.0f; }
    void SetSlotGuiActivated(std::int32_t slot, bool activated) { mSlotGuiActivated[slot] = activated; }

    // Whether instrument slot 1 or 2 holds a processor, as the component last
    // set it; false for any other slot.
    void SetSlotAvailable(std::int32_t slot, bool available)
    {
        if (slot == 1 || slot == 2)
            mSlotAvailable[slot - 1] = available;
    }

    // Signals the component sends; each does nothing until the GUI connects it.
    void EmitCurrentSlotEdited(int slot);
    void EmitSlotLoaded();
    void EmitCurrentGuiBuildInvalid();
    void EmitCurrentGuiNotActivated();
    void EmitGuiLoaded();
    void EmitKeyPressedEscape();
    void EmitSetAudioSettingsEnabled(int enabled);

    // ---- Overrides -------------------------------------------------------------
    void SetSize(int width, int height) override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    RidedBaseView* mParentView = nullptr;
    std::unique_ptr<SizeUpdaterTimer> mSizeUpdater;
    std::map<std::int32_t, bool> mSlotGuiActivated;
    bool mSlotAvailable[2] = {false, false};
    std::map<std::string, std::unique_ptr<VoidSignal>> mVoidSignals;
    std::map<std::string, std::unique_ptr<IntSignal>> mIntSignals;
    std::unique_ptr<StringSignal> mGuiVariationSignal;
    int mAppliedMaxHeight = INT_MAX;
    float mAppliedScale = 0.0f;
    bool mOptimisePending = false;
    bool mCanOptimise = false;
    int mRequestedHeight = 0;
};
} // namespace Veloran::WrapperLib
