#pragma once

#include "basictools/TestAccess.h"
#include "wrapperlib/src/Macros/IParamMappingHost.h"
#include "wrapperlib/src/Macros/ParamMappingConfig.h"
#include "wrapperlib/src/Macros/ParamMappingEvaluation.h"
#include "wrapperlib/src/Macros/ParamMappingInstrumentData.h"
#include "wrapperlib/src/Macros/ParamMappingSelector.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/ParamId.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Veloran::WrapperLib
{
class ParameterDescriptor;

// A fixed link of a source to one destination (set in code, not through a
// mapping parameter): the destination follows the source linearly over
// [mMin, mMax] from its base value mMin.
struct ParamMappingEntry
{
    ParamId mMacroId = kNoParamId;
    ParamId mTargetId = kNoParamId;
    float mMin = 0.0f;
    float mMax = 1.0f;
};

// One mappable parameter found in the configuration.
struct MappableParamInfo
{
    const MappingFamilyConfig* mConfig = nullptr;
    std::string mName;
    std::string mMappingParam;
    std::uint64_t mNbMapping = 1;
    std::int32_t mSlot = -1;
};

// Where a mapping parameter sits in its family.
struct MappingParamRef
{
    std::string mFamilyName;
    std::uint64_t mIndex = 0;
    std::int32_t mSlot = 0;
    std::int32_t mTargetSlot = 0;
};

struct MappingPageRef
{
    std::int32_t mType = 0;
    std::int32_t mTargetSlot = 0;
};

// One mapping family of a slot; every list holds one element per entry.
struct MappingFamily
{
    std::vector<std::int32_t> mMappingParamIds;
    std::vector<std::int32_t> mDestinationIds;
    std::vector<std::int32_t> mSourceIds;
    std::vector<std::int32_t> mAmountParamIds;
    std::vector<std::int32_t> mBaseValueParamIds;
    std::vector<std::int32_t> mTotalValueParamIds;
    std::vector<std::int32_t> mMinValueParamIds;
    std::vector<std::int32_t> mMaxValueParamIds;
    std::vector<MappingEnvelope> mEnvelopes;
    std::uint64_t mEnvelopeStepCount = 0;
    std::set<std::string> mForeignNames;
    MappingPageRef mPageRef;
};

// The mapping state of one slot.
struct SlotMappingData
{
    std::int32_t mSlotIndex = 3;
    std::uint32_t mInstrumentId = 0;
    bool mPartButtonHeld = false;
    std::map<std::string, MappingFamily> mFamilies;
    std::vector<std::int32_t> mMacroParamIds;
    std::vector<std::int32_t> mMacroNameParamIds;
    std::vector<std::string> mMacroNames;
    std::unordered_map<std::int32_t, MappableParamInfo> mMappableParams;
    std::map<std::int32_t, std::vector<IMappingParamSelector*>> mParamSelectors;
    std::set<std::int32_t> mListenedDestinations;
    std::unordered_map<std::int32_t, MappingParamRef> mMappingParamIndex;

    // The slot's macros and their name parameters from the instrument's
    // descriptors; false when the counts do not match.
    bool InitMacroParameters(const IParamMappingHost& host, std::int32_t slot, std::uint32_t instrumentId,
                             std::size_t expectedMacroCount);
};

// One row of CollectActiveMappings: (source, destination, next, index).
struct ActiveMapping
{
    std::int32_t mSource = kNoParam;
    std::int32_t mDestination = kNoParam;
    std::int32_t mNext = kNoParam;
    std::int32_t mIndex = 0;
};

// The component's macro and parameter-mapping manager.
//
// Threads: everything but the audio-side reads runs on the message thread.
// The audio side never walks the slot records: after each top-level change
// the manager compiles the mapping evaluation (destinations, entries with
// their amounts and envelopes resolved, base values) into an immutable table
// and publishes it with one atomic swap (ParamMappingEvaluation.h). Replaced
// tables are freed on the message thread once no audio reader holds them.
class ParamMappingMgr : public IParamListener
{
public:
    static constexpr std::uint32_t kSlots = 3;
    static constexpr std::uint32_t kDefaultSlot0Instrument = 84;
    static constexpr std::uint32_t kInstrumentCount = 91;

    // host may be null: the manager then only serves fixed links.
    explicit ParamMappingMgr(IParamMappingHost* host = nullptr);
    ~ParamMappingMgr() override;
    ParamMappingMgr(const ParamMappingMgr&) = delete;
    ParamMappingMgr& operator=(const ParamMappingMgr&) = delete;

    // --- Model, lifecycle -------------------------------------------------
    bool Initialize(std::uint32_t instrumentId);
    void Terminate();
    void SwapSlotData(std::uint32_t slot);
    MappingFamily* FindMacroFamily(SlotMappingData& slotData, std::size_t macroIndex);
    const MappingFamily* FindMacroFamily(const SlotMappingData& slotData, std::size_t macroIndex) const;
    bool IsMacroAssigned(std::size_t macroIndex) const;
    bool HasMacroMappedToInternalParam() const;
    void UnregisterParamSelector(const std::string& parameterName, IMappingParamSelector* selector);
    void RecordParamSelector(IMappingParamSelector* selector);
    void SetMacroContentPanel(IMacroContentPanel* panel) { mMacroContentPanel = panel; }
    IMacroContentPanel* GetMacroContentPanel() const { return mMacroContentPanel; }
    // A parameter name of slot 0's instrument to its identifier.
    std::optional<std::int32_t> FindParamId(const std::string& name) const { return ResolveName(0, name); }

    // The configuration, read from the resources folder.
    bool LoadConfig();
    void SetResourcesFolder(std::string folder) { mResourcesFolder = std::move(folder); }
    void SetHardwareControllerNames(std::vector<std::string> names) { mHardwareControllerNames = std::move(names); }
    const std::vector<std::string>& GetHardwareControllerNames() const { return mHardwareControllerNames; }

    // --- Slot initialisation ----------------------------------------------
    void InitMappableParameters(SlotMappingData& slotData, std::int32_t slot, std::uint32_t instrumentId);
    bool InitializeSlot(std::uint32_t slot, std::uint32_t instrumentId, std::uint32_t descriptorInstrumentId);
    bool ClearSlot(std::uint32_t slot, bool resetCrossSlotMacros);
    // A whole preset loaded into part 0 leaves no base value of the last one.
    void ClearBaseValues();

    // --- Parameter change handling ----------------------------------------
    void ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source) override;
    void SetMapAssignMode(bool on);
    void SetSplitPointMode(bool on);
    void SetCurrentMapAssignTarget(std::int32_t parameterId);
    void NotifyMacroAssignedParamIdChanged(std::int32_t parameterId, bool flag);
    // The component's edit path after a value was stored (its mapping reactions).
    void OnParamEdited(ChangeSource source, ParamId id, const ParamValue& value);

    // --- Slot loading -----------------------------------------------------
    void LoadCurrentSlot(int reason, bool applyMappingDefaults, bool applyMacroDefaults, std::uint32_t slot,
                         std::optional<std::int32_t> macroIndex, bool convertLegacyIds, bool remapLegacyMacroTargets,
                         bool legacyMacroSlot1, bool legacyMacroSlot2);
    void ReloadSlots(std::uint32_t partNumber);
    void ComputeSlotLoadFlags(const MappingPresetIdentity& preset, std::uint32_t partNumber, std::uint32_t slot,
                              bool& applyMappingDefaults, bool& applyMacroDefaults, bool& anyMacroContent) const;
    static float EvaluateMappingValue(const std::string& text, float defaultValue,
                                      const std::map<std::string, double>& variables);

    // --- Entries (read side used by propagation and assignment) ------------
    bool GetMappingEntry(std::int32_t sourceId, std::size_t index, std::int32_t& outMappingParam,
                         MappingEntry& outEntry, std::pair<MappingFamily*, std::size_t>* outLocation = nullptr);
    std::int32_t CollectMappingEntries(std::int32_t destinationId, MappingEntryList& outEntries) const;
    float GetEntryContribution(const MappingEntry& entry, std::int32_t destinationId) const;
    float SumContributions(const MappingEntryList& entries, std::int32_t destinationId) const;
    void ApplyEntriesToLinks(const MappingEntryList& entries, std::int32_t destinationId, float linkValue,
                             float destinationValue);
    void ApplyEntriesToCompanions(const MappingEntryList& entries, std::int32_t destinationId, float baseValue,
                                  float totalValue);
    std::int32_t GetSelectedMacroIndex() const;
    // The destinations a selector offers for its parameter, in the order of
    // its family's destination list; empty when the parameter is not mappable.
    std::vector<SelectorChoice> GetSelectorChoices(const std::string& selectorName, bool withPrefix);
    // Maps the selector's parameter to the named destination (following
    // indirection hops through mappable destinations); false when the
    // selector is unknown or the destination does not resolve (it is then cleared).
    bool SetSelectorDestination(const std::string& selectorName, const std::string& destinationName,
                                std::int32_t mappingIndex, std::int32_t indirection);
    void SelectMacroForEditing(std::int32_t macroIndex);
    ResolvedDestination ResolveDestinationFor(const MappingDestination& destination, std::uint32_t instrument,
                                              std::int32_t slot) const;

    // --- Assignment ---------------------------------------------------------
    // False when the mapping is refused (unknown source, out-of-range index,
    // a cycle, a full destination); the silently ignored cases also return false.
    bool SetMapping(std::int32_t sourceId, std::int32_t destinationId, std::int32_t index);
    void WriteMappingTarget(std::int32_t mappingParamId, std::int32_t targetSlot, std::int32_t destinationId,
                            MappingFamily* family, std::optional<std::size_t> index);
    std::int32_t GetMappedTarget(std::int32_t mappingParamId, std::int32_t targetSlot) const;
    void ResetMappingEntryParams(const MappingEntry& entry);
    void AlignMacroMapping(std::int32_t macroIndex, std::int32_t index);
    bool InsertEnvelopePoint(const MappingEnvelope& envelope, float x, float y);
    void AssignToSelectedMacro(std::int32_t destinationId);
    std::int32_t SetSelectedMappingParam(std::int32_t id);
    void StartMapAssign(const std::string& parameterName);
    // True when mapping the source to the destination would close a chain
    // back to the source.
    bool WouldCreateCycle(std::int32_t sourceId, std::int32_t destinationId) const;

    // --- Queries, default macros, display names -----------------------------
    bool GenerateDefaultMacros(int mode, std::optional<std::int32_t> macroIndex);
    static std::string GetDefaultMacroName(std::size_t macroIndex);
    std::int32_t FindPartMacroTarget(std::int32_t macroIndex);
    bool FindMappingOfParam(std::int32_t id, std::int32_t& outDestination) const;
    bool FindMappingTarget(std::int32_t id, std::int32_t& outDestination, std::size_t index) const;
    bool ReadMappingTarget(std::int32_t id, const MappableParamInfo& info, std::int32_t& outDestination,
                           std::size_t index) const;
    std::vector<std::int32_t> FindSourcesOfParam(std::int32_t id) const;
    bool FindTotalValueParam(std::int32_t id, std::int32_t& outTotalValueParam) const;
    bool IsMappedParam(std::int32_t id) const;
    bool IsMacroParam(std::int32_t id) const;
    // The parameter drives several destinations (nb_mapping above 1).
    bool HasSeveralMappings(std::int32_t id) const { return IsMacroDescriptor(Descriptor(id)); }
    std::vector<ActiveMapping> CollectActiveMappings() const;
    void ListenToDestination(std::int32_t id);
    std::uint32_t GetCurrentMappingPage(std::int32_t type) const;
    void ComposeDisplayName(std::int32_t id, std::string& name, std::string& prefix, int depth = 0) const;
    std::string GetMappingDisplayName(std::int32_t id, bool withPrefix) const;
    void UpdateMappedParamTitle(std::int32_t id, int depth = 0);
    void UpdateMacroName(std::int32_t id);
    void RefreshParamSelectors(std::int32_t sourceId, std::int32_t destinationId, std::int32_t index);
    void RefreshSelectorStates();
    static bool PresetHasMacroData(const MappingPresetIdentity& preset, std::uint32_t slot);
    static bool PresetHasHardwareMappingData(const MappingPresetIdentity& preset, std::uint32_t slot);
    bool GetMacroIndexOfParam(std::int32_t id, std::int32_t& outMacroNumber) const;

    // --- Value propagation (message thread) ---------------------------------
    void PropagateMacro(std::int32_t macroId, float value);
    void PropagateMappable(ChangeSource origin, std::int32_t sourceId, float value, int depth = 0);
    void OnMappingParamEdited(ChangeSource origin, std::int32_t id);
    void ApplyBaseValue(ChangeSource origin, std::int32_t destinationId, float base, int depth = 0);
    void RebaseDestination(ChangeSource origin, std::int32_t destinationId, float value);
    void ApplyInstrumentLinks(std::int32_t id);
    bool FindMappingTargetByName(const std::string& name, std::int32_t& outTarget, std::size_t index) const;
    static float GetOrAddBaseValue(std::vector<std::pair<std::int32_t, float>>& list, std::int32_t id, float value);
    static void SetBaseValue(std::vector<std::pair<std::int32_t, float>>& list, std::int32_t id, float value);

    // --- Audio side (any thread; no allocation, lock or wait) ---------------
    // The engine host's copy of the published base values, once per block.
    void CopyBaseValues(MappingBaseSnapshot& bases) const { bases.Take(mPublisher); }
    // Appends (destination, total) for every destination the source drives,
    // then the direct links' sources and the chained destinations (cut after
    // kMaxMappingHops hops). Returns false when no table was available.
    // Evaluates with the block's bases, which a direct link moves for the
    // evaluations after it; bases not taken give this call bases of its own.
    bool ComputeMacroDestinations(ParamId sourceId, float value, const EngineValueArrays& arrays, MappingOutput& out,
                                  MappingBaseSnapshot& bases) const;
    // With bases of its own, as a block of one evaluation.
    bool ComputeMacroDestinations(ParamId sourceId, float value, const EngineValueArrays& arrays,
                                  MappingOutput& out) const;
    bool FindMappingOfParam(ParamId id, ParamMappingEntry& outEntry) const;
    // Hardware part-select state as the audio side sees it.
    void SetSlotSelected(std::uint32_t slot, bool selected);
    bool IsSlotSelected(std::uint32_t slot) const;
    bool IsAnySlotSelected() const;

    // Rebuilds and publishes the evaluation table now (normally done at the
    // end of every top-level change), and frees unreachable old tables.
    void PublishEvaluation();

    // --- State (read by views, the component and tests) ---------------------
    const SlotMappingData& GetSlot(std::uint32_t slot) const { return mSlots.at(slot); }
    SlotMappingData& GetSlot(std::uint32_t slot) { return mSlots.at(slot); }
    std::int32_t GetSelectedSlot() const { return mSelectedSlot; }
    std::int32_t GetCurrentSlot() const { return mCurrentSlot; }
    std::int32_t GetEditedSlot() const { return mEditedSlot; }
    void SetEditedSlot(std::int32_t slot) { mEditedSlot = slot; }
    // The views' way to edit a part: through the preset manager, which shows
    // the part and writes the edited slot back; only the latter without one.
    void SetCurrentEditedSlot(std::int32_t slot);
    std::int32_t GetSelectedMappingParam() const { return mSelectedMappingParam; }
    bool IsMappingInProgress() const { return mMappingInProgress; }
    // Set while the manager reloads its configuration.
    bool IsReloading() const { return mReloading; }
    void SetInitialized(bool initialized) { mInitialized = initialized; }
    void SetApplyingState(bool applying) { mApplyingState = applying; }
    void SetGuiRebuilding(bool rebuilding) { mGuiRebuilding = rebuilding; }
    // Writes the current mapping slot's entries again: each hardware source
    // takes its target's value, then each macro name is read again (names wait
    // while the GUI is rebuilt) and every selector shows its entry.
    void ReapplyCurrentSlotEntries();
    void SetHardwareActionWhileHeld(bool held) { mHardwareActionWhileHeld = held; }
    void SetMacroChosenFromSelector(bool chosen) { mMacroChosenFromSelector = chosen; }
    // The views' reads of the reserved state: the target of the running
    // assignment (-1 none) and whether MIDI learn is on.
    std::int32_t GetCurrentMapAssignTarget() const;
    bool IsMidiLearnOn() const;
    // Destinations of parts carry "P1 "/"P2 " while the current preset is a
    // multi of a host instrument with both parts holding an instrument.
    bool ArePartPrefixesShown() const;
    void MarkPresetModifiedFromView()
    {
        if (mHost != nullptr && mHost->HasPresetManager())
            mHost->MarkPresetModified(-1);
    }
    // Whether the preset manager's current preset was converted to a multi.
    bool IsPresetConvertedToMulti() const
    {
        return mHost != nullptr && mHost->HasPresetManager() && mHost->GetCurrentPresetIdentity().mConvertedToMulti;
    }
    std::vector<std::int32_t>& GetHeldButtonActions() { return mHeldButtonActions; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    class SelectorChoiceHost;

    // Publishes once when the outermost change ends.
    class EditScope
    {
    public:
        explicit EditScope(ParamMappingMgr& manager);
        ~EditScope();
        EditScope(const EditScope&) = delete;
        EditScope& operator=(const EditScope&) = delete;

    private:
        ParamMappingMgr& mManager;
    };

    // Host helpers.
    const ParameterDescriptor* Descriptor(std::int32_t id) const;
    float ValueOf(std::int32_t id) const;
    bool TryValueOf(std::int32_t id, float& out) const;
    std::int32_t ReadStoredTarget(std::int32_t mappingParamId) const;
    void Write(ChangeSource source, std::int32_t id, float value);
    void WriteData(ChangeSource source, std::int32_t id, const void* data, std::size_t size);
    std::optional<ParamId> Reserved(const std::string& name) const;
    std::size_t ReservedItemCount(const std::string& name) const;
    std::optional<std::int32_t> ResolveName(std::uint32_t slot, const std::string& name) const;
    bool SlotOf(std::int32_t id, std::uint32_t& outSlot) const;
    const MappableParamInfo* FindInfo(std::int32_t id) const;
    std::int32_t TargetSlotOf(const MappableParamInfo& info) const;
    bool IsMacroDescriptor(const ParameterDescriptor* desc) const;
    bool IsTwoItem(std::int32_t id) const;
    const MappingFamilyConfig* FindFamilyConfig(const std::string& name) const;
    std::optional<MappingPageRef> ResolveFamilyPage(const std::string& familyName, std::int32_t slot,
                                                    std::map<std::string, MappingPageRef>& cache) const;
    const MappableParamInfo* FindOwner(const std::unordered_map<std::int32_t, MappableParamInfo>& params,
                                       std::int32_t slot, const std::string& mappingParamName,
                                       std::int32_t& outId) const;
    void ApplyDefaultMacro(SlotMappingData& slotData, MappingFamily& family, const MappingFamilyConfig& config,
                           std::size_t entry, std::int32_t& target, std::int32_t mappingParam, std::int32_t targetSlot,
                           std::vector<std::array<std::int32_t, 4>>& loadList);
    void RegisterListener(std::int32_t id);
    void RemoveListener(std::int32_t id);
    std::unique_ptr<MappingEvaluation> BuildEvaluation() const;
    void MarkDirty() { mEvaluationDirty = true; }

    IParamMappingHost* mHost = nullptr;
    std::string mResourcesFolder;
    std::vector<std::string> mHardwareControllerNames;
    ParamMappingConfig mConfig;
    IMacroContentPanel* mMacroContentPanel = nullptr;
    bool mBound = false;
    bool mMappingInProgress = false;
    std::int32_t mSelectedMappingParam = -1;
    std::int32_t mSelectedSlot = 0;
    std::int32_t mCurrentSlot = 0;
    std::int32_t mEditedSlot = 0;
    bool mSelectingSlotFromHardware = false;
    bool mReloadingForController = false;
    bool mGuiRebuilding = false;
    bool mReloading = false;
    bool mInitialized = false;
    bool mApplyingState = false;
    bool mMacroChosenFromSelector = false;
    std::vector<std::pair<std::int32_t, float>> mBaseValues;
    std::array<SlotMappingData, kSlots> mSlots;
    std::array<SlotMappingData, kSlots> mPendingSlots;
    bool mTwoPartButtonsHeld = false;
    bool mHardwareActionWhileHeld = false;
    std::vector<std::int32_t> mHeldButtonActions;
    std::vector<std::int32_t> mRegisteredReserved;

    // Fixed links (message thread).
    std::vector<ParamMappingEntry> mFixedLinks;
    std::vector<std::pair<ParamId, float>> mFixedBaseValues;

    int mEditDepth = 0;
    // Re-entrant edit reactions (edit -> listener -> edit ...), cut when too deep.
    int mReactionDepth = 0;
    bool mEvaluationDirty = false;
    std::uint64_t mEvaluationVersion = 0;
    MappingEvaluationPublisher mPublisher;
    std::array<std::atomic<std::uint8_t>, kSlots> mSlotSelected{};
};
} // namespace Veloran::WrapperLib
