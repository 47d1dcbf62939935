/*
 * Keeps a column of named text rows and listens to one target component. Setting, clearing and
 * deleting the target all end in UpdateFromTarget(), so the rows follow it. EvaluateRow() works in
 * the other direction and turns the text of a row into an int.
 */
#include "juceveloranlib/src/DebugTools/DebugComponentEditor.h"

#include "basictools/ArithmeticExpression.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"

#include <algorithm>
#include <map>

namespace Veloran::JuceVeloranLib::Debug
{
DebugComponentEditor::DebugComponentEditor(const std::string& name, const std::vector<std::string>& rows)
    : DeclarativeUI::ISmartComponentListener(name), DeclarativeUI::SmartComponent(name)
{
    for (const std::string& row : rows)
    {
        mRows.push_back(std::make_unique<ComponentAttributeEditor>(row));
        addAndMakeVisible(*mRows.back());
    }
}

DebugComponentEditor::~DebugComponentEditor()
{
    if (DeclarativeUI::SmartComponent* target = mTarget.getComponent())
        target->RemoveListener(this);
}

void DebugComponentEditor::SetTarget(DeclarativeUI::SmartComponent* target)
{
    if (target != nullptr)
    {
        mTarget = target;
        target->AddListener(this);
    }
    else
    {
        if (DeclarativeUI::SmartComponent* old = mTarget.getComponent())
            old->RemoveListener(this);
        mTarget = nullptr;
    }
    UpdateFromTarget();
}

ComponentAttributeEditor* DebugComponentEditor::FindRow(const std::string& name) const
{
    const auto found =
        std::find_if(mRows.begin(), mRows.end(), [&](const auto& row) { return row->GetName() == name; });
    return found == mRows.end() ? nullptr : found->get();
}

int DebugComponentEditor::EvaluateRow(const std::string& name) const
{
    const ComponentAttributeEditor* row = FindRow(name);
    // An unknown row and an empty field both give 0, the same as a typed 0. Other text is
    // evaluated and truncated: 7/2 gives 3.
    if (row == nullptr)
        return 0;
    const std::string text = row->GetFieldText();
    if (text.empty())
        return 0;
    static const std::map<std::string, double> kNoConstants;
    // Not a number or beyond an int (1/0): an error like a bad text.
    return DeclarativeUI::TruncateToInt(ArithmeticExpression::evaluate(text, kNoConstants), name);
}

void DebugComponentEditor::OnComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    // Null, or a component other than the current target, leaves the rows as they are.
    if (component == nullptr || component != mTarget.getComponent())
        return;
    mTarget = nullptr;
    UpdateFromTarget();
}

void DebugComponentEditor::UpdateChildrenBounds()
{
    int y = 0;
    for (const auto& row : mRows)
    {
        // Rows stack 40 apart, at y 0, 40, 80. One wider than kMinWidth keeps its width.
        row->setBounds(50, y, std::max(row->getWidth(), ComponentAttributeEditor::kMinWidth),
                       ComponentAttributeEditor::kHeight);
        y += row->getHeight();
    }
}

bool DebugComponentEditor::IsRowField(const juce::TextEditor& field) const
{
    // Compares addresses, so only the very field owned by a row matches, not one with equal text.
    return std::any_of(mRows.begin(), mRows.end(), [&](const auto& row) { return &row->GetField() == &field; });
}
} // namespace Veloran::JuceVeloranLib::Debug
