#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/TutoEditor/TELookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>

namespace Veloran::JuceVeloranLib::TutoEditor
{
class TutoEditorController;

// One step of the editor's step list: its position, its title and "Remove".
// A click selects the step. Rebuilt on every change of the list.
class TutoStepItem : public juce::ToggleButton, public juce::Button::Listener
{
public:
    static constexpr int kTitleLength = 50;

    // position: 1-based place in the list.
    TutoStepItem(TutoEditorController& controller, int position, const std::string& title, std::int32_t id,
                 bool current);
    ~TutoStepItem() override;

    // The title as the list shows it: line feeds dropped, at most kTitleLength characters.
    static juce::String ShownTitle(const std::string& title);

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void paintButton(juce::Graphics& g, bool isHighlighted, bool isDown) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;


private:
    VELORAN_TESTS_LOOK_INSIDE;
    TutoEditorController& mController;
    std::int32_t mId;
    bool mHover = false;
    bool mCurrent;
    TELookAndFeel mLook;
    juce::Label mStep;
    juce::Label mTitle;
    juce::TextButton mRemove{"Remove"};
};
} // namespace Veloran::JuceVeloranLib::TutoEditor
