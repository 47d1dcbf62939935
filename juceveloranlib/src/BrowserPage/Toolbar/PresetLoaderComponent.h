#pragma once
// A preset's name that opens the packs menu when pressed ("presetloader"):
// the pick becomes its current preset and is announced by its signals; it
// loads nothing itself.
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/PresetPopupMenu.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
class PresetLoaderComponent : public DeclarativeUI::SmartComponent
{
public:
    PresetLoaderComponent(const std::string& name, IPresetManager* manager, std::int32_t mode, bool displayMultiChild);
    ~PresetLoaderComponent() override;

    // Throws CException for a boolean attribute other than "0" or "1".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);
    // "single" 0, "multi" 1, anything else 2.
    static std::int32_t ParseMode(const std::string& text);

    void SetCurrentPreset(const PresetDataId& preset, bool notify);
    void UpdateModifiedMarker();

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void enablementChanged() override;

    PresetPopupMenu& GetPopupMenu() { return *mPopupMenu; }
    bool DisplaysPresetName() const { return mDisplayPresetName; }

private:
    IPresetManager* mPresetManager;
    bool mDisplayPresetName = true;
    std::unique_ptr<PresetPopupMenu> mPopupMenu;
    std::unique_ptr<StringSignal> mOpenPopupSignal;
    std::unique_ptr<StringSignal> mHoveredSignal;
};
} // namespace Veloran::JuceVeloranLib
