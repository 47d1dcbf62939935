/*
 * Implements the two editable cells of an assignment row. Confirming typed text in the number cell
 * passes the stored text to ApplyControllerText, which the widget base supplies. The range cell
 * turns a vertical drag into a normalised value, hands it to mRange and paints bar and text from
 * what mRange holds, so drawing and editing share that one state.
 */
#include "juceveloranlib/src/Midi/Views/MidiAssignmentCells.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib
{
MidiAssignmentCCCell::MidiAssignmentCCCell(const std::string& name, IMidiAssignmentManager* manager,
                                           std::int32_t controllerNumber, std::int32_t channel)
    : TextBox(name,
              [] {
                  TextBoxAttributes attributes;
                  attributes.mEditable = true;
                  return attributes;
              }()),
      MidiAssignementWidgetBase(manager, controllerNumber, channel)
{
    SetText(std::to_string(controllerNumber));
    // The row's own background shows through the cell.
    mBackgroundColour = juce::Colours::transparentBlack;
    mNormalBackgroundColour = mBackgroundColour;
}

void MidiAssignmentCCCell::NotifyEditing(bool validated)
{
    // The base call may end with this cell deleted. The SafePointer then reads null, and testing
    // it first keeps the members from being touched.
    const juce::Component::SafePointer<TextBox> alive(this);
    TextBox::NotifyEditing(validated);
    // The list keeps a cell that is moving its assignment until the move is done.
    if (alive != nullptr && validated && mControllerNumber >= 0)
        ApplyControllerText(GetStoredText());
}

MidiAssignmentMinMaxCell::MidiAssignmentMinMaxCell(const std::string& name, IMidiAssignmentManager* manager,
                                                   DeclarativeUI::IParameterController* controller,
                                                   std::int32_t controllerNumber, std::int32_t channel,
                                                   std::int32_t bound)
    : SmartComponent(name), mRange(manager, controller, controllerNumber, channel, bound)
{
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
}

void MidiAssignmentMinMaxCell::mouseDown(const juce::MouseEvent& event)
{
    mDragStartValue = mRange.GetValue();
    SmartComponent::mouseDown(event);
}

void MidiAssignmentMinMaxCell::mouseDrag(const juce::MouseEvent& event)
{
    // Measured from the value at the press, not from the last event, so steps don't accumulate.
    // Screen y grows downwards, hence the minus: from 0.5, dragging 50 pixels up gives 0.5 +
    // 50/200 = 0.75.
    const float value =
        std::clamp(mDragStartValue - static_cast<float>(event.getDistanceFromDragStartY()) / kDragRange, 0.0f, 1.0f);
    // Sideways movement, or dragging on past either end, yields the same value and causes no edit
    // or repaint.
    if (value == mRange.GetValue())
        return;
    mRange.OnUserValue(value);
    repaint();
}

void MidiAssignmentMinMaxCell::UpdateFromAssignment()
{
    mRange.UpdateFromAssignment();
    repaint();
}

void MidiAssignmentMinMaxCell::PaintBackground(juce::Graphics& g)
{
    const juce::Rectangle<float> area = getLocalBounds().toFloat();
    g.setColour(mEmptyColour);
    g.fillRect(area);
    g.setColour(mFillColour);
    g.fillRect(area.withWidth(area.getWidth() * std::clamp(mRange.GetValue(), 0.0f, 1.0f)));
    if (mBorderThickness > 0.0f)
    {
        g.setColour(mBorderColour);
        g.drawRect(area, mBorderThickness);
    }
    g.setColour(mValueTextColour);
    g.setFont(mValueFont);
    g.drawText(juce::String::fromUTF8(mRange.GetText().c_str()), getLocalBounds(), juce::Justification::centred, true);
}
} // namespace Veloran::JuceVeloranLib
