#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/Midi/Widgets/MidiAssignementWidgets.h"
#include "juceveloranlib/src/buttons/TextBox.h"

#include <cstdint>
#include <string>

namespace Veloran::JuceVeloranLib
{
// The controller number cell of an assignment row: a typed number moves the
// row's assignment to that controller on the same channel.
class MidiAssignmentCCCell : public TextBox, public MidiAssignementWidgetBase
{
public:
    MidiAssignmentCCCell(const std::string& name, IMidiAssignmentManager* manager, std::int32_t controllerNumber,
                         std::int32_t channel);
    void NotifyEditing(bool validated) override;
};

// A range end cell of an assignment row: shows the end in the parameter's
// units over a bar of its normalised value; dragging up or down changes it.
class MidiAssignmentMinMaxCell : public DeclarativeUI::SmartComponent
{
public:
    // Pixels of vertical drag for the whole range.
    static constexpr float kDragRange = 200.0f;

    MidiAssignmentMinMaxCell(const std::string& name, IMidiAssignmentManager* manager,
                             DeclarativeUI::IParameterController* controller, std::int32_t controllerNumber,
                             std::int32_t channel, std::int32_t bound);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void PaintBackground(juce::Graphics& g) override;
    void UpdateFromAssignment();
    float GetValue() const { return mRange.GetValue(); }
    const std::string& GetValueText() const { return mRange.GetText(); }

    juce::Colour mEmptyColour;
    juce::Colour mFillColour;
    juce::Colour mBorderColour;
    float mBorderThickness = 0.0f;
    juce::Colour mValueTextColour;
    juce::Font mValueFont;

private:
    MidiMinMaxRange mRange;
    float mDragStartValue = 0.0f;
};
} // namespace Veloran::JuceVeloranLib
