#pragma once

// The panel that edits one macro: each destination of the macro selected in
// the mapping manager sits in a container button with its minimum and
// maximum knobs, the macro's view and the amount curve's editor; the user
// selects, removes (Delete, a right-click's "Delete") and adds destinations.
// It also keeps the editor's macro knobs, name boxes, toolbar sliders and
// info knobs bound to the macros of the shown slot. It holds no mapping
// data: it reads and edits the mapping manager, which calls it back when
// mappings change. Message thread.

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "wrapperlib/src/Macros/IParamMappingHost.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class BasicMultiPointEnvelopEditor;
class Button;
class ISlider;
class TextBoxControlled;
} // namespace Veloran::JuceVeloranLib

namespace Veloran::WrapperLib
{
class ParamMappingMgr;
struct MappingFamily;

class MacroContentPanel : public JuceVeloranLib::DeclarativeUI::SmartComponent, public IMacroContentPanel
{
public:
    static constexpr const char* kElement = "macro-content-panel";

    struct DestinationWidgets
    {
        JuceVeloranLib::Button* mContainer = nullptr;
        JuceVeloranLib::ISlider* mMinKnob = nullptr;
        JuceVeloranLib::ISlider* mMaxKnob = nullptr;
        JuceVeloranLib::ISlider* mMacroView = nullptr;
        // The amount curve's editor, bound to the x, y point parameters and the size parameter.
        JuceVeloranLib::BasicMultiPointEnvelopEditor* mEnvelopeEditor = nullptr;
    };
    struct MacroWidgets
    {
        JuceVeloranLib::ISlider* mMacroKnob = nullptr;
        JuceVeloranLib::TextBoxControlled* mNameBox = nullptr;
        JuceVeloranLib::ISlider* mToolbarSlider = nullptr;
        JuceVeloranLib::ISlider* mInfoKnob = nullptr;
    };

    MacroContentPanel(const std::string& name, ParamMappingMgr& manager);
    ~MacroContentPanel() override;

    bool keyPressed(const juce::KeyPress& key) override;
    void InitAfterAllGUILoaded(JuceVeloranLib::DeclarativeUI::SmartComponent* root) override;
    void OnVisibilityChanged(bool showing) override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    // IMacroContentPanel
    void Refresh() override;
    void OnSlotCleared(std::uint32_t slot) override;
    void UpdateMacroEnabling() override;
    bool HasAddDestinationButton() const override { return mAddDestinationButton != nullptr; }
    bool IsAddDestinationButtonOn() const override;
    void SetAddDestinationButton(bool on) override;
    void RepaintAddDestinationButton() override;
    void EmitOpenEditViewPanel(std::int32_t slot) override;
    void EmitOpenMacroPanel() override;
    void EmitCloseMacroPanel() override;

    void RemoveDestination(std::int32_t sourceId, std::size_t entryIndex);
    void StartAddDestination();
    void QuitAssignMode();

private:
    VELORAN_TESTS_LOOK_INSIDE;
    class Listener : public JuceVeloranLib::DeclarativeUI::ISmartComponentListener
    {
    public:
        Listener(const std::string& name, MacroContentPanel& panel) : ISmartComponentListener(name), mPanel(panel) {}
        void OnClick(JuceVeloranLib::DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override
        {
            mPanel.OnComponentClicked(component, event);
        }
        void OnComponentDeleted(JuceVeloranLib::DeclarativeUI::SmartComponent* component) override
        {
            mPanel.OnComponentDeleted(component);
        }

    private:
        MacroContentPanel& mPanel;
    };

    void OnComponentClicked(JuceVeloranLib::DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event);
    void OnComponentDeleted(JuceVeloranLib::DeclarativeUI::SmartComponent* component);
    // Ends a running assignment (without the refresh that follows it).
    void EndAssignment();
    // The shown slot's family of the shown macro; null when there is none.
    const MappingFamily* ShownFamily() const;
    void RebindDestination(const DestinationWidgets& widgets, const MappingFamily& family, std::size_t entry);
    void RebindMacros(std::uint32_t slot);
    void Unhook();

    Listener mListener;
    ParamMappingMgr& mMappingMgr;
    bool mInitialised = false;
    bool mRemoving = false;
    JuceVeloranLib::Button* mAddDestinationButton = nullptr;
    std::vector<DestinationWidgets> mDestinationWidgets;
    std::vector<MacroWidgets> mMacroWidgets;
    std::unique_ptr<VoidSignal> mOpenMacroPanel;
    std::unique_ptr<VoidSignal> mCloseMacroPanel;
    std::unique_ptr<IntSignal> mOpenEditViewPanel;
};
} // namespace Veloran::WrapperLib
