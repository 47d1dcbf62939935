#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Veloran::JuceVeloranLib::Debug
{
// One row of the debug tool's editors: a label with the row's name and a
// text field. The component's name is the row's name.
class ComponentAttributeEditor : public DeclarativeUI::SmartComponent
{
public:
    static constexpr int kHeight = 40;
    static constexpr int kMinWidth = 350;

    explicit ComponentAttributeEditor(const std::string& name);
    ~ComponentAttributeEditor() override;

    juce::TextEditor& GetField() { return mField; }
    std::string GetFieldText() const { return mField.getText().toStdString(); }
    void SetFieldText(const std::string& text) { mField.setText(juce::String::fromUTF8(text.c_str()), true); }

    void UpdateChildrenBounds() override;

private:
    DeclarativeUI::SmartComponent mLabel;
    juce::TextEditor mField;
};
} // namespace Veloran::JuceVeloranLib::Debug
