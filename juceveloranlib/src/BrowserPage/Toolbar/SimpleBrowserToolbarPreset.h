#pragma once
// The toolbar whose preset button narrows the browser's results to all
// presets, one bank or one type, and may offer to delete the shown preset
// ("simple_browser_toolbar_preset").
#include "basictools/TestAccess.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/BrowserToolbarPreset.h"

#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class SimpleBrowserToolbarPreset : public BrowserToolbarPreset
{
public:
    static constexpr std::int32_t kDeleteItem = -1;

    using BrowserToolbarPreset::BrowserToolbarPreset;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void ShowPresetMenu() override;
    // The menu's answer for the banks and types the menu was built from.
    void OnFilterMenuResult(std::int32_t result, const std::vector<std::string>& banks,
                            const std::vector<std::string>& types);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void ConfirmDeletion();

    // 0 all presets, 1 one bank, 2 one type: the last choice made here.
    std::int32_t mFilterMode = 0;
};
} // namespace Veloran::JuceVeloranLib
