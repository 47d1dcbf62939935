/*
 * Shows the undo history as rows and turns a row selection into a jump. A change of the history
 * reaches UndoSystemChanged, which rebuilds the rows, selects the current index and scrolls to it.
 * A selection reaches NotifySelectionChanged, which sends the history to the first selected row,
 * and that jump comes back as another UndoSystemChanged. mJumping is shared by both paths and
 * breaks the circle.
 */
#include "juceveloranlib/src/widgets/undo/UndoSystemDisplayList.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/Signals.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/IUndoSystemGetter.h"
#include "juceveloranlib/src/widgets/undo/UndoSystemDisplay.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{

// Null when the generator is no UIBuilder or has no preset manager; the list then keeps its single
// starting row.
IUndoSystemGetter* GetterOf(UI::UIBuilderContext& context)
{
    const auto* builder = dynamic_cast<UI::UIBuilder*>(context.mControllerGenerator);
    IPresetManager* presets = builder != nullptr ? builder->GetPresetManager() : nullptr;
    return presets != nullptr ? presets->GetUndoSystemGetter() : nullptr;
}
} // namespace

std::unique_ptr<UI::SmartComponent> UndoSystemDisplayList::Create(const XmlTools::Node* node, const std::string& name,
                                                                  UI::UIBuilderContext& context)
{
    const ResultListStyle style = ResultList::ReadListStyleAttributes(node, name, context);
    auto list = std::make_unique<UndoSystemDisplayList>(name, style, GetterOf(context));
    list->mTextGradient = UI::GetAttributeOrDefault<bool>("text-gradient", node, UI::GetPredefinedStyle(node, context),
                                                          true, context.mNumericConstants);
    return list;
}

UndoSystemDisplayList::UndoSystemDisplayList(const std::string& name, const ResultListStyle& style,
                                             IUndoSystemGetter* getter)
    : ResultList(name, style, this), mGetter(getter)
{
    // One blank row stands in until a history fills the list, and remains if there is none.
    mRows.emplace_back();
    mExtraRows = 0;
    // Long step names scroll while the pointer rests on them.
    mTextScroll = true;
    ResultListColumn column;
    column.mWidthRatio = 1.0f;
    column.mTextMarginRatio = 0.005f;
    column.mJustification = juce::Justification::centredLeft;
    mColumns.push_back(column);
    if (mGetter != nullptr)
        mGetter->AddUndoSystemListener(this);
    // The history reports changes, not its present state, so the first fill is asked for here.
    UndoSystemChanged();
}

UndoSystemDisplayList::~UndoSystemDisplayList()
{
    if (mGetter != nullptr)
        mGetter->RemoveUndoSystemListener(this);
}

void UndoSystemDisplayList::UndoSystemChanged()
{
    IUndoSystem* undo = mGetter != nullptr ? mGetter->GetUndoSystem() : nullptr;
    if (undo == nullptr)
        return;
    mRows.clear();
    const int current = undo->GetCurrentIndex();
    const std::size_t count = undo->GetNbTransactions();
    // One row more than there are transactions, since index 0 is the state before the first: 3
    // transactions give rows 0 to 3.
    for (std::size_t i = 0; i <= count; ++i)
        mRows.push_back({undo->GetTransactionName(static_cast<unsigned>(i))});
    // The old flag is restored, not cleared, because this can run inside a jump that still needs
    // it raised.
    const bool jumping = mJumping;
    mJumping = true;
    SetSelection({current}, false);
    mJumping = jumping;
    OnRowsChanged();
    // Two rows of context stay above the current one: index 5 scrolls to row 3, indices 0 to 2 to
    // row 0.
    if (ZoomableComponent* zoomable = GetViewport())
        zoomable->GetViewport().setViewPosition(zoomable->GetViewport().getViewPositionX(),
                                                RowTop(std::max(current - 2, 0)));
}

void UndoSystemDisplayList::OnRowsChanged()
{
    mHoveredRow = -1;
    mInRowsUpdate = true;
    UpdateHeight();
    mInRowsUpdate = false;
    repaint();
    UI::EmitSignal(mListChangedSignal);
}

void UndoSystemDisplayList::NotifySelectionChanged(const std::vector<std::int32_t>& selection)
{
    ResultList::NotifySelectionChanged(selection);
    IUndoSystem* undo = mGetter != nullptr ? mGetter->GetUndoSystem() : nullptr;
    if (undo == nullptr || selection.empty() || mJumping || selection.front() < 0)
        return;
    // Raised around the jump so that the refill it causes does not start another. RunHistoryStep
    // ends a failing step itself, so the flag is lowered after a failure too.
    mJumping = true;
    const auto index = static_cast<unsigned>(selection.front());
    RunHistoryStep("Going to a step of the history", [undo, index] { undo->GoToTransaction(index); });
    mJumping = false;
}

void UndoSystemDisplayList::GetRowColours(juce::Colour& primary, juce::Colour&, std::int32_t row) const
{
    const std::int32_t rows = GetNbRows();
    if (!mTextGradient || rows <= 1)
        return;
    // Brightness rises from 0.6 at the oldest row to 1.0 at the newest: of 5 rows, row 2 gets 0.8.
    // The early return for a single row also avoids dividing by zero.
    const float scale = static_cast<float>(row) / static_cast<float>(rows - 1) * 0.4f + 0.6f;
    primary = primary.withBrightness(std::min(1.0f, primary.getBrightness() * scale));
}
} // namespace Veloran::JuceVeloranLib
