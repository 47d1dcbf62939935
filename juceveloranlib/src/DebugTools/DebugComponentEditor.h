#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DebugTools/ComponentAttributeEditor.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::Debug
{
// The base of the debug tool's editors: the picked component (the target),
// which the editor listens to, and a column of named rows that show it.
// Message thread.
class DebugComponentEditor : public DeclarativeUI::ISmartComponentListener,
                             public DeclarativeUI::SmartComponent,
                             public juce::TextEditor::Listener
{
public:
    DebugComponentEditor(const std::string& name, const std::vector<std::string>& rows);
    ~DebugComponentEditor() override;

    // Listens to the component (none: stops listening to the old one), then
    // shows it. Callers clear the target before setting another.
    virtual void SetTarget(DeclarativeUI::SmartComponent* target);
    DeclarativeUI::SmartComponent* GetTarget() const { return mTarget.getComponent(); }
    // The first row of that name, or none.
    ComponentAttributeEditor* FindRow(const std::string& name) const;
    // The row's text read as an expression and truncated; 0 for a missing
    // row or an empty text. A text that is no expression throws.
    int EvaluateRow(const std::string& name) const;

    virtual void UpdateFromTarget() = 0;

    void OnClick(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    // The target is going away: it is forgotten without being touched.
    void OnComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    // Rows stacked from the top, 40 pixels apart.
    void UpdateChildrenBounds() override;

protected:
    // A text field of one of the rows.
    bool IsRowField(const juce::TextEditor& field) const;

    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mTarget;
    std::vector<std::unique_ptr<ComponentAttributeEditor>> mRows;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};
} // namespace Veloran::JuceVeloranLib::Debug
