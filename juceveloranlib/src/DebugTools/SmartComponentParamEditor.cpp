/*
 * Reads the target's parameter through its controller and fills three rows from it. Names typed
 * into the display row are kept in a map under the parameter's name, and that map is consulted
 * before the controller's own display name. The map outlives a change of target, so a name comes
 * back when its parameter is shown again.
 */
#include "juceveloranlib/src/DebugTools/SmartComponentParamEditor.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <exception>
#include <iomanip>
#include <sstream>

namespace Veloran::JuceVeloranLib::Debug
{
namespace
{
std::string FourDecimals(float value)
{
    std::ostringstream text;
    // The classic locale keeps the decimal point a dot whatever the global locale is: 0.5 gives
    // "0.5000".
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(4) << value;
    return text.str();
}
} // namespace

SmartComponentParamEditor::SmartComponentParamEditor()
    : DebugComponentEditor("Component Param Editor", {"param", "val", "display_name"})
{
    // Only this field is listened to; typing in the other two rows has no effect.
    if (juce::TextEditor* field = DisplayNameField())
        field->addListener(this);
}

SmartComponentParamEditor::~SmartComponentParamEditor()
{
    if (juce::TextEditor* field = DisplayNameField())
        field->removeListener(this);
}

juce::TextEditor* SmartComponentParamEditor::DisplayNameField() const
{
    ComponentAttributeEditor* row = FindRow("display_name");
    return row != nullptr ? &row->GetField() : nullptr;
}

void SmartComponentParamEditor::UpdateFromTarget()
{
    const auto show = [&](const char* row, const std::string& text) {
        if (ComponentAttributeEditor* editor = FindRow(row))
            editor->SetFieldText(text);
    };
    auto* view = dynamic_cast<DeclarativeUI::IViewControlled*>(GetTarget());
    if (view != nullptr)
    {
        // A view whose current parameter has no controller shows empty rows.
        try
        {
            // Everything that may throw is read before the first row changes, so a failure cannot
            // leave the rows half filled.
            IParameterController& controller = view->GetParameterController(DeclarativeUI::IViewControlled::kNoParam);
            const std::string name = controller.GetParamName();
            const auto remembered = mDisplayNames.find(name);
            const std::string display =
                remembered != mDisplayNames.end() ? remembered->second : controller.GetParamDisplayName();
            const std::string value = FourDecimals(controller.GetValue());
            mCurrentParamName = name;
            show("param", name);
            show("val", value);
            show("display_name", display);
            return;
        }
        catch (const std::exception& e)
        {
            VLOG("gui", 4, "[Debug tool] No parameter shown for ", GetTarget()->GetName(), ": ", e.what());
        }
    }
    // Reached without a parameter view and after a failure. mCurrentParamName keeps its last
    // value.
    for (const char* row : {"param", "val", "display_name"})
        show(row, std::string());
}

void SmartComponentParamEditor::UpdateChildrenBounds()
{
    // Adding a row that is already a child changes nothing, so this may run on each layout.
    for (const auto& row : mRows)
        addAndMakeVisible(*row);
    DebugComponentEditor::UpdateChildrenBounds();
}

void SmartComponentParamEditor::RememberDisplayName(const std::string& text)
{
    // The name is empty until a parameter has been shown for the first time.
    if (GetTarget() == nullptr || mCurrentParamName.empty())
        return;
    // emplace leaves an existing entry alone: "Level" followed by "Gain" keeps "Level".
    mDisplayNames.emplace(mCurrentParamName, text);
}

void SmartComponentParamEditor::textEditorReturnKeyPressed(juce::TextEditor& field)
{
    if (&field == DisplayNameField())
        RememberDisplayName(field.getText().toStdString());
}

void SmartComponentParamEditor::textEditorFocusLost(juce::TextEditor& field)
{
    // Leaving the field after Return comes here a second time for the same text, which the map
    // then ignores.
    if (&field == DisplayNameField())
        RememberDisplayName(field.getText().toStdString());
}
} // namespace Veloran::JuceVeloranLib::Debug
