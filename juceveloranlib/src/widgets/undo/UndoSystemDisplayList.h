#pragma once

#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/Preset/IUndoSystem.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/ISRows.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/ResultList.h"

#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
class IUndoSystemGetter;

// One state of the history: its transaction's name.
struct SUndoSystemDisplayListRow
{
    std::string mText;
    std::string GetText(std::int32_t) const { return mText; }
};

// The instrument's history as a list ("undosystemdisplaylist"): one row per
// state from "Initial State" to the newest transaction, the current one
// selected; a click on a row jumps the history to it.
class UndoSystemDisplayList : public ResultList, public SRows<SUndoSystemDisplayListRow>, public IUndoSystem::Listener
{
public:
    UndoSystemDisplayList(const std::string& name, const ResultListStyle& style, IUndoSystemGetter* getter);
    ~UndoSystemDisplayList() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void UndoSystemChanged() override;
    void OnRowsChanged() override;
    void NotifySelectionChanged(const std::vector<std::int32_t>& selection) override;
    void GetRowColours(juce::Colour& primary, juce::Colour& secondary, std::int32_t row) const override;

    bool mTextGradient = true;

private:
    IUndoSystemGetter* mGetter;
    // A jump refills the list, which selects again: that selection jumps nowhere.
    bool mJumping = false;
};
} // namespace Veloran::JuceVeloranLib
