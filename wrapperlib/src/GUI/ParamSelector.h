#pragma once

// The view that shows which destination a mappable parameter (a macro or a
// mapping entry) drives, and lets the user choose another from a pop-up of
// the destinations the mapping configuration allows, clear it or start an
// assignment by touching a control. It holds no mapping data: it reads and
// edits the mapping manager, which also rewrites its text. Message thread.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "wrapperlib/src/Macros/IParamMappingHost.h"
#include "wrapperlib/src/Macros/ParamMappingSelector.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
class ParamMappingMgr;

struct ParamSelectorConfig
{
    std::string mParamName;
    bool mShowPopup = true;
    std::int32_t mMappingIndex = -1;
    std::int32_t mIndirection = 0;
    bool mShowPrefix = false;
    juce::Colour mArrowColour{0x00FFFFFFu};
    JuceVeloranLib::DeclarativeUI::SmartComponent* mRootView = nullptr;
};

class ParamSelector : public JuceVeloranLib::DeclarativeUI::SmartComponent, public IMappingParamSelector
{
public:
    static constexpr const char* kElement = "param-selector";

    // From a GUI XML element; root must be the editor's RidedViewComp.
    static std::unique_ptr<ParamSelector> Create(const XmlTools::Node* node, const std::string& name,
                                                 ParamMappingMgr& manager,
                                                 JuceVeloranLib::DeclarativeUI::UIBuilderContext& context,
                                                 JuceVeloranLib::DeclarativeUI::SmartComponent* root);

    ParamSelector(const std::string& name, ParamMappingMgr& manager, ParamSelectorConfig config);
    ~ParamSelector() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void PaintDebugFrame(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    // The "Reset" slot: no destination.
    void Reset();

    // IMappingParamSelector
    using SmartComponent::SetText;
    std::string GetParamName() const override { return mConfig.mParamName; }
    void SetText(const std::string& text) override;
    void Repaint() override { repaint(); }
    std::int32_t GetMappingIndex() const override { return mConfig.mMappingIndex; }
    bool ShowsPrefix() const override { return mConfig.mShowPrefix; }
    bool IsClickable() const override { return mClickable; }
    bool IsParamDefined() const override { return mParamDefined; }
    void SetParamDefined(bool defined) override { mParamDefined = defined; }
    void EmitSignal(const std::string& signal, int value) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void OnMenuResult(int id, const std::string& shownText);
    // Whether the click only opened the macro panel.
    bool TryMacroShortcut(const juce::MouseEvent& event);

    std::unique_ptr<IntSignal> mSetParamDefined;
    std::unique_ptr<IntSignal> mSetAssociatedMacroDefined;
    std::unique_ptr<IntSignal> mSetNbDiscretizationSteps;
    std::unique_ptr<IntSignal> mSetBipolar;
    std::unique_ptr<IntSignal> mEnableClick;
    ParamMappingMgr& mMappingMgr;
    ParamSelectorConfig mConfig;
    bool mParamDefined = true;
    bool mClickable = true;
    juce::Path mArrowPath;
    std::vector<SelectorChoice> mMenuChoices;
};
} // namespace Veloran::WrapperLib
