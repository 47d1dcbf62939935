#pragma once

#include "juceveloranlib/src/PresetBrowser/PresetBrowserViews.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A browser page that has no panels and takes every call quietly, counting
// the result rows it is given: tests and benchmarks override what they watch.
class QuietBrowserView : public IPresetBrowserView
{
public:
    IFilterPanel* FindFilterPanel(const std::string&) override { return nullptr; }
    IActiveFiltersPanel* FindActiveFiltersPanel(const std::string&) override { return nullptr; }
    IPresetResultView* GetResultList() override { return nullptr; }
    void BuildResultRows(const std::vector<PresetResultRow>& results) override { mRowCount = results.size(); }
    void RevealCurrentPreset() override {}
    void SelectResultIndex(std::int32_t) override {}
    void ClearSearchBar() override {}
    void EmitBankSelected(std::int32_t) override {}
    void ShowHideResultButton(bool) override {}
    void CloseFilterPanels() override {}
    bool IsCtrlDown() const override { return false; }

    std::size_t mRowCount = 0;
};
} // namespace Veloran::JuceVeloranLib
