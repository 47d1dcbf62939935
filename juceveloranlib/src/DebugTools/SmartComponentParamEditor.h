#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DebugTools/DebugComponentEditor.h"

#include <map>
#include <string>

namespace Veloran::JuceVeloranLib::Debug
{
// Shows the parameter of the target's current binding: its name, its value
// and a display name. A display name typed in keeps the first one given per
// parameter, for as long as the editor lives; it is only shown back.
class SmartComponentParamEditor : public DebugComponentEditor
{
public:
    SmartComponentParamEditor();
    ~SmartComponentParamEditor() override;

    void UpdateFromTarget() override;
    void UpdateChildrenBounds() override;
    void textEditorReturnKeyPressed(juce::TextEditor& field) override;
    void textEditorFocusLost(juce::TextEditor& field) override;
    void RememberDisplayName(const std::string& text);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    juce::TextEditor* DisplayNameField() const;

    std::string mCurrentParamName;
    std::map<std::string, std::string> mDisplayNames;
};
} // namespace Veloran::JuceVeloranLib::Debug
