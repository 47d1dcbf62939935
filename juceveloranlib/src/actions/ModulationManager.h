#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/actions/ActionSupport.h"
#include "juceveloranlib/src/actions/ModulationManagerDest.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class ButtonControlled;
class SignalDispatcher;

// The pair parameter of a block for source s and destination d in a matrix
// of the given counts: base + d * sources + s; none (logged) outside it.
std::uint32_t ModulationPairParamId(std::uint32_t base, std::int64_t source, std::int64_t destination,
                                    std::uint64_t sources, std::uint64_t destinations);

// The editor's controller of modulation assignments ("modulationmanager").
// For source s and destination d the instrument has pair parameters at
// base + d * sources + s (amount, and optionally activated, sidechain and
// sidechain amount). Focusing or hovering a source rebinds every destination
// control's amount entry to that source's pairs; selecting or hovering a
// destination rebinds the source controls to that destination's pairs and
// colours the source buttons by assignment. Message thread.
class ModulationManager : public NonVisualAction,
                          public UI::IViewControlled,
                          public UI::Signals,
                          public UI::Slots,
                          private juce::MultiTimer
{
public:
    // The binding's entries, in the order the GUI XML gives them.
    enum Entry : std::int32_t
    {
        kFirstAmount = 0,
        kCurrentSrc,
        kCurrentDest,
        kFirstActivated,
        kFirstDestAssigned,
        kFirstSidechain,
        kFirstSidechainAmount,
        kEntries
    };
    enum Timer : int
    {
        kSrcHoverTimer = 0,
        kDestHoverTimer = 1,
        kAmountHoverTimer = 2
    };
    static constexpr int kHoverMs = 50;
    static constexpr int kMaxDestGroups = 3;

    struct SrcEntry
    {
        std::uint64_t mIndex = 0;
        ButtonControlled* mTitle = nullptr;
        UI::SmartComponent* mAmount = nullptr;
        UI::IViewControlled* mAmountView = nullptr;
        UI::SmartComponent* mSidechain = nullptr;
        UI::IViewControlled* mSidechainView = nullptr;
        UI::SmartComponent* mScAmount = nullptr;
        UI::IViewControlled* mScAmountView = nullptr;
        UI::SmartComponent* mActivated = nullptr;
        UI::IViewControlled* mActivatedView = nullptr;
        int mGroup = 0;
        int mScAmountIndex = 0;
    };
    struct DestEntry
    {
        std::uint64_t mIndex = 0;
        UI::SmartComponent* mComponent = nullptr;
        UI::IViewControlled* mView = nullptr;
        // The destination control's side (sliders with the modulation display).
        ModulationManagerDest* mDest = nullptr;
        bool mOnlyOneSrc = false;
        std::array<int, kMaxDestGroups> mGroups{};
    };
    struct SelectEntry
    {
        std::uint64_t mIndex = 0;
        UI::SmartComponent* mComponent = nullptr;
    };
    struct MiscEntry
    {
        int mGroup = 0;
        UI::SmartComponent* mComponent = nullptr;
    };
    struct Declaration
    {
        bool mHoverOnSrc = false;
        bool mSignalAssignedToDst = false;
        bool mAllowRmPopup = false;
        std::vector<DestEntry> mDests;
        std::vector<SelectEntry> mSelects;
        std::vector<SrcEntry> mSources;
        // Per source index: the destination groups it may go to (absent: any).
        std::map<std::uint64_t, std::vector<int>> mSrcGroups;
        std::vector<MiscEntry> mMisc;
        std::uint64_t mDestCount = 0;
        std::uint64_t mSrcCount = 0;
        juce::Colour mAssignedColour{0x00FFFFFFu};
        juce::Colour mDefaultColour{0x00FFFFFFu};
        bool mColoursEnabled = false;
    };

    // Starts (or restarts) and stops the hover timers; tests step them by hand.
    struct TimerHooks
    {
        std::function<void(int id, int ms)> mStart;
        std::function<void(int id)> mStop;
    };
    static TimerHooks& GetTimerHooksOverride();

    ModulationManager(UI::UIBuilder& builder, const std::string& title, const std::vector<std::uint32_t>& ids,
                      Declaration declaration);
    ~ModulationManager() override;

    static std::unique_ptr<ModulationManager> Create(const XmlTools::Node* node, const std::string& title,
                                                     UI::UIBuilder& builder);

    // ---- Pairs -------------------------------------------------------------------------------
    // base + destination * sources + source; kNoParam for an unset base or a pair out of range.
    std::uint32_t GetPairParamId(std::uint32_t base, std::int64_t source, std::int64_t destination) const;
    float ReadPair(Entry entry, std::int64_t source, std::int64_t destination);
    void WritePair(Entry entry, std::int64_t source, std::int64_t destination, float value);

    // ---- Behaviour -------------------------------------------------------------------------
    void UpdateViewFromModel(std::uint32_t id) override;
    void OnClick(UI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseEnter(UI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnMouseExit(UI::SmartComponent* component, const juce::MouseEvent& event) override;
    void OnComponentDeleted(UI::SmartComponent* component) override;
    void timerCallback(int id) override;

    void FocusSrcOnDests(std::int64_t source, std::int64_t only);
    bool CanAssignSrcToDest(std::int64_t source, const DestEntry& entry);
    void ShowDestAssignments(std::int64_t destination);
    void UpdateAssignedToCurrentDst(std::int64_t destination, float neutral);
    void ShowAssignmentsPopup(const SelectEntry& entry);
    // What the assignment menu of destination d does with the chosen id (0: dismissed).
    void OnAssignmentsChosen(std::int64_t destination, const std::vector<std::uint64_t>& listed, int chosen);
    juce::PopupMenu BuildAssignmentsMenu(std::int64_t destination, std::vector<std::uint64_t>& listed);

    void SrcAmountChanged(Entry base, int id, float value);
    void LockSrc(int source, int lock);
    void SetCurrentSrcHovered(int source);

    // The "slot" and "signal" children that address groups of controls.
    void ReadGroupChildren(const XmlTools::Node* node, UI::UIBuilder& builder);
    std::vector<UI::SmartComponent*> GroupMembers(const std::vector<int>& groups) const;

    // The entry that stands for a destination index (none: out of range or deleted).
    const DestEntry* Representative(std::int64_t destination) const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void StartHoverTimer(int id);
    void StopHoverTimer(int id);
    void SetSelection(Entry entry, float value);
    std::int64_t SelectionOf(Entry entry);
    float NeutralOf(std::int64_t destination) const;
    void ColourSource(const SrcEntry& entry, bool assigned);
    void Rebind(UI::IViewControlled& view, std::int32_t index, std::uint32_t id);
    bool IsSelectComponent(UI::SmartComponent* component, std::int64_t& destination) const;
    bool IsDestTitle(UI::SmartComponent* component, std::int64_t& destination) const;

    UI::UIBuilder& mBuilder;
    Declaration mDecl;
    std::array<std::uint32_t, kEntries> mBases{};
    std::vector<const DestEntry*> mDestList;
    std::int64_t mHoveredSrc = -1;
    std::int64_t mExternalHoveredSrc = -1;
    std::int64_t mHoveredDest = -1;
    std::int64_t mCurrentSrc = -1;
    std::int64_t mCurrentDest = -1;
    std::vector<bool> mLocked;
    bool mRestrictions = false;
    UI::SignalType<UI::e_void_int> mFocusedSrc;
    UI::SignalType<UI::e_void_int> mHoveredDestSignal;
    UI::SignalType<UI::e_void_int_int> mSrcAssigned;
    UI::SignalType<UI::e_void_int> mAtLeastOneAssigned;
    std::deque<std::unique_ptr<SignalDispatcher>> mDispatchers;
    std::map<std::string, std::unique_ptr<UI::SignalType<UI::e_void_int>>> mCombined;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
} // namespace Veloran::JuceVeloranLib
