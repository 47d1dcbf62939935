/*
 * Declares a roll that replaces drawn notes with child sliders it finds but does not own. It draws
 * its layout and parameter access from PianoRollWithFloatParams and hears its sliders through
 * ISmartComponentListener. The sliders are usable after UpdateAfterChildrenLoading; before that
 * the slider list is empty, and placing or selecting does nothing.
 */
#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/widgets/rolls/PianoRollWithFloatParams.h"

#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class ISlider;

// The velocities of a float-parameter roll's notes ("velocityroll"): one
// child slider per step and voice, shown, sized and coloured from the
// note's parameters. A click selects a note; the selected sliders drag
// together. Its own grid is never written to the notes' parameters.
class VelocityRollWithFloatParams : public PianoRollWithFloatParams, public DeclarativeUI::ISmartComponentListener
{
public:
    // One row per pitch, 0 to 127; a note with a higher pitch gets no visible slider.
    static constexpr int kRows = 128;

    VelocityRollWithFloatParams(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                const DeclarativeUI::ParamRoleSpecification& roles, const Layout& layout, bool edit,
                                IPresetManager* presets);
    ~VelocityRollWithFloatParams() override;
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context,
                                                                 IPresetManager* presets);

    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::uint32_t id) override;
    // The index counts voices within a step: with 3 voices, 7 is step 2, voice 1. Values out of
    // range are ignored.
    void PlaceVelocitySlider(int index);
    void SelectSlider(int step, int voice);
    void ClearSliderSelection();
    void SetEditedNote(int step, int voice) override;
    void SendToParameters() override;
    // Goes straight to PianoRoll, past the version in PianoRollWithFloatParams, as does
    // AdjustParam1 below.
    void EmitEditedNoteSignals() override { PianoRoll::EmitEditedNoteSignals(); }
    int GetMaxNoteValue() const override { return 127; }
    bool AdjustParam1(int row, int step, float delta) override { return PianoRoll::AdjustParam1(row, step, delta); }

    // No range check: the caller must pass a valid step and voice, after the children are loaded.
    ISlider* GetSlider(int step, int voice) const { return mSliders[Slot(step, voice)]; }

    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseDown(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseUp(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseDrag(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    int IndexOf(const DeclarativeUI::SmartComponent* component) const;
    enum class Forward
    {
        kDown,
        kDrag,
        kUp,
    };
    void ForwardToSelection(DeclarativeUI::SmartComponent* source, const juce::MouseEvent& event, Forward kind);

    std::vector<ISlider*> mSliders;
    // Selected notes as step and voice, in the order they were selected.
    std::vector<std::pair<int, int>> mSelection;
    // Press positions of the selected sliders other than the source, recorded at the press and
    // reused until the next one.
    std::vector<juce::Point<float>> mKnobCentres;
    bool mForwarding = false;
};
} // namespace Veloran::JuceVeloranLib
