/*
 * Builds one editor row from a caption and a single-line text field, and places both at fixed
 * positions.
 */
#include "juceveloranlib/src/DebugTools/ComponentAttributeEditor.h"

#include "juceveloranlib/src/graphics/ZColour.h"

namespace Veloran::JuceVeloranLib::Debug
{
ComponentAttributeEditor::ComponentAttributeEditor(const std::string& name)
    : DeclarativeUI::SmartComponent(name), mLabel(name + "_label")
{
    mLabel.SetText(name);
    mLabel.SetTextColour(CSingleton<ZColour>::GetInstance()->GetColour("popupmenu-text"));
    // Clicks on the label are the row's.
    mLabel.setInterceptsMouseClicks(false, false);
    mField.setMultiLine(false);
    mField.setReturnKeyStartsNewLine(false);
    addAndMakeVisible(mLabel);
    addAndMakeVisible(mField);
    UpdateChildrenBounds();
}

ComponentAttributeEditor::~ComponentAttributeEditor() = default;

void ComponentAttributeEditor::UpdateChildrenBounds()
{
    // The label covers x 0 to 100 and the field 100 to 350, which is kMinWidth. The field is 20
    // high at y 10, centred in kHeight.
    mLabel.setBounds(0, 0, 100, kHeight);
    mField.setBounds(100, 10, 250, 20);
}
} // namespace Veloran::JuceVeloranLib::Debug
