#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgets/instrument/ModStripTarget.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class Button;
class ButtonControlled;
class CurveSlopeSlider;
class TextSlider;
} // namespace Veloran::JuceVeloranLib

namespace Veloran::JuceVeloranLib::Quillon
{
// What a "mod-strip-view" element says.
struct ModStripViewAttributes
{
    std::int32_t mSrcIndex = 0;
    bool mShowLastHelp = true;
    bool mShowEmptyDests = false;
    std::string mHelpText = "Drag knob contours to create or edit a modulation routing";
    std::vector<std::string> mViews;
};

// The routes of one modulation source in a fixed set of slots laid out in
// the GUI XML ("mod-strip-view"). The modulation strip notifier tells it of
// route changes; the strip rebinds a slot's widgets to the matrix
// parameters of the destination shown there, moves the filled slots up when
// a route goes, resets the removed route and rebuilds itself after a preset
// load. Message thread.
class ModStripView : public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::IViewControlledWithParamList,
                     public DeclarativeUI::ISmartComponentListener,
                     public IModStripTarget,
                     public ModStripViewAttributes
{
public:
    enum Role
    {
        kCurrentSrc,
        kCurrentDest,
        kFirstAmount,
        kFirstActivated,
        kFirstRemapCurve,
        kFirstSumResult,
        kPresetLoading,
        kRoleCount
    };
    static constexpr const char* kEmptyTitle = "Empty";

    // The widgets of one slot; the title and the on/off button always exist.
    struct Slot
    {
        DeclarativeUI::SmartComponent* mComponent = nullptr;
        DeclarativeUI::SmartComponent* mTitle = nullptr;
        ButtonControlled* mOnOff = nullptr;
        TextSlider* mAmount = nullptr;
        DeclarativeUI::SmartComponent* mAmountContainer = nullptr;
        CurveSlopeSlider* mCurve = nullptr;
        TextSlider* mMin = nullptr;
        TextSlider* mMax = nullptr;
        Button* mClose = nullptr;
        DeclarativeUI::SmartComponent* mOverlay = nullptr;
        std::optional<int> mDestination;
    };

    ModStripView(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const DeclarativeUI::ParamRoleSpecification& roles, const ModStripViewAttributes& attributes);
    ~ModStripView() override;

    // reader checks the "choice" child; without one a view with choices fails the build.
    static std::unique_ptr<ModStripView> Create(const XmlTools::Node* node, const std::string& name,
                                                DeclarativeUI::UIBuilderContext& context,
                                                const ModDestinationChoicesReader& reader = {});

    // ---- What the notifier calls ----
    int GetSourceIndex() const override { return mSrcIndex; }
    std::size_t GetSlotCount() const override { return mSlots.size(); }
    bool IsSlotFilled(std::size_t slot) const override;
    int GetSlotDestination(std::size_t slot) const override;
    bool IsPresetLoading() override;
    void ShowDestination(std::size_t slot, int destination) override;
    void RemoveDest(int destination) override;
    void UpdateSlotEnablement(std::size_t slot) override;
    void UpdateHelpText() override;
    void Refresh();
    void SetAmount(int destination, float amount) override;
    void SetActivated(int destination, bool on) override;
    void SetDestinationChooser(const IModDestinationChoices* chooser) override { mChooser = chooser; }
    // "LockSrc" with this strip's source and fill state.
    void EmitLockSrc();
    void EmitLockSrc(int source, int full) override;

    void ClearSlot(std::size_t slot);
    void AddRenamedElements(const std::string& text);
    std::string GetDestinationDisplayName(int destination) const;
    std::uint32_t GetDestinationParamId(int destination);
    std::uint32_t RouteId(Role role, int destination) const;
    // The morph rows first, then every other row in order.
    std::vector<int> GetDisplayOrder() const;

    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void UpdateViewFromModel(std::uint32_t paramId) override;
    void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    float GetAmount(int destination) const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    using IntIntSignal = DeclarativeUI::SignalType<DeclarativeUI::e_void_int_int>;
    using IntSignal = DeclarativeUI::SignalType<DeclarativeUI::e_void_int>;

    bool IsMorphRow(int destination) const;
    void SuspendSum(TextSlider* max, bool resume);
    std::size_t UsedSlots() const;

    int mS = 0;
    int mD = 0;
    // Per route of this source: the first-amount, first-activated, first-remap-curve and first-sum-result ids.
    std::array<std::vector<std::uint32_t>, 4> mRouteIds;
    std::vector<float> mAmounts;
    std::vector<bool> mActivated;
    std::vector<Slot> mSlots;
    bool mMorph = false;
    std::array<int, 4> mMorphRows{-1, -1, -1, -1};
    std::vector<std::string> mDestinationNames;
    std::map<std::string, std::string> mReplacements;
    DeclarativeUI::SmartComponent* mHelp = nullptr;
    bool mSumMax = true;
    const IModDestinationChoices* mChooser = nullptr;
    bool mLoading = false;
    std::unique_ptr<IntIntSignal> mLockSrc;
    std::unique_ptr<IntSignal> mSignalRemoveDest;
};
} // namespace Veloran::JuceVeloranLib::Quillon
