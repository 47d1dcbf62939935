#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/Signals.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/buttons/ComboboxView.h"
#include "juceveloranlib/src/buttons/IComboboxDisabledItems.h"
#include "juceveloranlib/src/widgetbases/TooltipManagers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IMidiAssignmentManager;

// One sub-menu of a combobox: its title and the display positions of its entries.
struct ComboboxSubMenu
{
    std::string mTitle;
    std::vector<unsigned> mPositions;
    bool mEnabled = true;
};

// An entry of a menu with icons: a plain component drawn as any other.
class ComboboxIconItem : public DeclarativeUI::SmartComponent
{
public:
    using SmartComponent::SmartComponent;
};

// The drop-down selector of one discrete parameter ("combobox"): shows the
// text of the parameter's item and opens a menu of the items; a choice
// writes the item's value. The GUI XML orders, leaves out, greys, renames and
// groups the items; a second, two-valued parameter can be an on/off entry at
// the menu's end. The menu opens without waiting (GetMenuRunner). Its
// items can be disabled by the exclusive values action, and a click on it
// hides the help bubble, which would cover its menu. Message thread.
class Combobox : public ComboboxView,
                 public DeclarativeUI::IViewControlled,
                 public IComboboxDisabledItems,
                 public IHidesTooltipOnClick
{
public:
    class ComboboxAH : public SmartComponentAH
    {
    public:
        explicit ComboboxAH(Combobox& box) : SmartComponentAH(box, juce::AccessibilityRole::comboBox) {}
    };

    Combobox(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId);
    Combobox(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
             const std::vector<std::uint32_t>& paramIds);
    ~Combobox() override;

    // The creator of "combobox".
    static std::unique_ptr<Combobox> Create(const XmlTools::Node* node, const std::string& name,
                                            IMidiAssignmentManager* midiManager,
                                            DeclarativeUI::UIBuilderContext& context);
    static void SetComboboxAttributes(Combobox& box, const XmlTools::Node* node,
                                      DeclarativeUI::UIBuilderContext& context,
                                      const DeclarativeUI::ParametersAttributes& params,
                                      IMidiAssignmentManager* midiManager, bool singleParam);

    // ---- Display tables ------------------------------------------------------------
    void ResetDisplayOrder();
    void SetDisplayOrder(const std::string& text);
    void SetDisplayOrder(const std::vector<unsigned>& items);
    void SetExcludedElements(const std::vector<std::string>& texts);
    void SetDisabledElements(const std::vector<std::string>& texts);
    void AddSubMenu(const std::string& title, const std::string& text);
    void AddMainViewReplacementText(const std::map<std::string, std::string>& replacements);

    // ---- Model and view ------------------------------------------------------------------
    void UpdateViewFromModel(std::uint32_t paramId) override;
    virtual void UpdateTextValue();
    virtual void UpdateParamFromDisplayValue();
    // The item index shown (0xFFFFFFFF when the parameter's item is not displayed).
    unsigned GetParamIdxDisplayed();
    void SwitchToParamIdx(std::int32_t index);

    // ---- Mouse and menu ------------------------------------------------------------------
    void mouseDown(const juce::MouseEvent& event) override;
    // Builds the menu and shows it; the choice arrives in OnMenuResult.
    void ShowDropDown();
    // The menu that ShowDropDown shows (also for tests).
    juce::PopupMenu BuildMenu();
    // What a menu answer does: r is a menu id, 0 for a dismissed menu.
    void OnMenuResult(int result);

    // ---- Overrides ---------------------------------------------------------------------------
    void PaintAssignmentOverlay(juce::Graphics& g) override;
    void UpdateAfterChildrenLoading() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;
    const AttributeDefinitions& GetAttributeDefinitions() const override;

    // ---- Disabled items (item indices of the parameter) ------------------------------------
    int GetNbItems() const override { return static_cast<int>(mDisabledItems.size()); }
    void SetItemDisabled(int item, bool disabled) override;

    // The parameter's item texts and count (main parameter).
    std::vector<std::string> Texts();
    std::int32_t NbItems();

    std::int32_t mDisplayValue = 0;
    bool mShowHeader = true;
    bool mUsesIcon = false;
    juce::Colour mBgActiveColour{0x00FFFFFFu};
    std::int32_t mItemHeight = -1;
    bool mUpdateSelectedText = true;
    bool mForceNotifyParam = false;
    std::vector<std::int32_t> mParamToDisplay;
    std::vector<std::int32_t> mDisplayToParam;
    std::int32_t mNbDisplayed = 0;
    std::int32_t mNbTopLevel = 0;
    bool mHasAdditionalParam = false;
    std::vector<bool> mDisabledItems;
    std::unordered_map<std::int32_t, std::string> mRenamedItems;
    std::unordered_map<std::string, std::string> mMainViewReplacements;
    std::string mHeaderName;
    bool mShowPopup = true;
    float mItemHeightRatio = 1.0f;
    std::vector<ComboboxSubMenu> mSubMenus;

protected:
    void Initialise();
    void StepDisplay(int direction);
    std::string ItemText(std::int32_t item);

    using IntSignal = DeclarativeUI::SignalType<DeclarativeUI::e_void_int>;
    using StringSignal = DeclarativeUI::SignalType<DeclarativeUI::e_void_string>;
    std::unique_ptr<IntSignal> mSwitchIdx;
    std::unique_ptr<IntSignal> mClickOnItem;
    std::unique_ptr<StringSignal> mClickOnItemString;
    // The menu's additional entry id, 0 when there is none.
    int mAdditionalId = 0;
    juce::WeakReference<Combobox>::Master masterReference;
    friend class juce::WeakReference<Combobox>;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};
} // namespace Veloran::JuceVeloranLib
