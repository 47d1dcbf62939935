/*
 * Provides an in-memory host, a matching configuration and a ready-made manager for the mapping
 * manager's tests. FakeHost builds a small instrument and keeps descriptors, values and a log of
 * what the manager asks of it. Edits go through PerformEdit, which stores the value and then calls
 * back into the manager, so host and manager point at each other. Bench ties the two together in
 * the required order and brings up slot 0; tests then act on the manager and read the host's
 * records.
 */
#pragma once

#include "wrapperlib/src/Macros/IParamMappingHost.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Macros/tests/Inside.h"
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace mappingtest
{
using namespace Veloran::WrapperLib;

inline constexpr ParamId kInternal = kInternalParamIdFlag;
inline constexpr std::uint32_t kInstrument = 5;

// A small instrument: two macros of four destinations with amount, base,
// total, min, max and a two-step envelope per entry; two single mappable
// knobs of the "__Mapped__" family; plain destinations P0..P5 and a switch.
class FakeHost : public IParamMappingHost
{
public:
    // entries: destinations per macro; extra: further plain parameters Q0.. at 1000 on.
    // names: the names of the further parameters (default Q0, Q1, ...).
    // steps: points of each amount envelope.
    explicit FakeHost(int entries = 4, int extra = 0, int macros = 2, const std::vector<std::string>& names = {},
                      int steps = 2)
        : mEntries(entries), mSteps(steps)
    {
        // Ids below the internal flag are spread by kind: 0 to 5 plain, 6 the switch, 10 on the
        // macros, 20 and 21 the knobs, 1000 on the extras. A new kind needs a free range, since
        // Add on a used id would overwrite its descriptor.
        for (int i = 0; i < 6; ++i)
            AddPlain(static_cast<ParamId>(i), "P" + std::to_string(i), 0.5f);
        for (int i = 0; i < extra; ++i)
            AddPlain(static_cast<ParamId>(1000 + i),
                     static_cast<std::size_t>(i) < names.size() ? names[static_cast<std::size_t>(i)]
                                                                : "Q" + std::to_string(i),
                     0.5f);
        ParameterDescriptor& sw = Add(6, "Switch");
        mItems.mItems = {"Off", "On"};
        // Descriptors point at item lists inside this host, so a copied host would still refer to
        // the lists of the first one.
        sw.mItemList = &mItems;
        sw.mDisplayName = "Switch";
        mValues[6] = ParamValue(0.0f);
        for (int m = 0; m < macros; ++m)
        {
            ParameterDescriptor& macro = Add(10 + m, "Macro" + std::to_string(m + 1));
            macro.mMappingFlags = kMappingFlagMappable;
            macro.mNbMapping = static_cast<std::uint64_t>(entries);
            // Names the first mapping parameter of the family; the loop below creates it and its
            // successors up to the number of entries.
            macro.mMappingParam = "Macro" + std::to_string(m + 1) + "_Mapped1";
            macro.mDisplayName = "Macro " + std::to_string(m + 1);
            mValues[10 + m] = ParamValue(0.0f);
        }
        for (int k = 0; k < 2; ++k)
        {
            ParameterDescriptor& knob = Add(20 + k, "Knob" + std::to_string(k + 1));
            knob.mMappingFlags = kMappingFlagMappable;
            knob.mNbMapping = 1;
            knob.mMappingParam = "__Mapped__" + std::to_string(k + 1);
            knob.mDisplayName = "Knob " + std::to_string(k + 1);
            mValues[20 + k] = ParamValue(0.0f);
        }
        // Internal ids are handed out in one run from 100. A macro takes entries * (2 * steps + 7)
        // of them, 44 by default, so Macro1 has 100 to 143, Macro2 144 to 187 and the knob
        // mappings 188 and 189. The run must stay below 5000, where the reserved parameters begin.
        ParamId next = kInternal | 100;
        for (int m = 0; m < macros; ++m)
        {
            const std::string macro = "Macro" + std::to_string(m + 1);
            for (int j = 1; j <= entries; ++j)
            {
                ParameterDescriptor& mapping = Add(next, macro + "_Mapped" + std::to_string(j));
                mapping.mMappingFlags = kMappingFlagIsMappingParam;
                // -1 matches no descriptor of this host, so entries start without a target.
                SetTarget(next, -1);
                mMappingParams[m].push_back(next++);
            }
            // Companions are laid out kind by kind: the amounts of every entry, then the bases,
            // and so on in the order of this array.
            const std::uint32_t flags[] = {kMappingFlagIsMappingAmountParam, kMappingFlagIsMappingBaseValueParam,
                                           kMappingFlagIsMappingTotalValueParam, kMappingFlagIsMappingMinValueParam,
                                           kMappingFlagIsMappingMaxValueParam};
            for (const std::uint32_t flag : flags)
            {
                for (int j = 0; j < entries; ++j)
                {
                    ParameterDescriptor& companion =
                        Add(next, macro + "_C" + std::to_string(flag) + "_" + std::to_string(j));
                    companion.mMappingFlags = flag;
                    companion.mMappableParam = macro;
                    // Counts from 0, whereas the mapping names count from 1: index 0 belongs to
                    // Macro1_Mapped1.
                    companion.mMappingIndex = j;
                    mValues[next] = ParamValue(0.0f);
                    ++next;
                }
            }
            for (int j = 0; j < entries; ++j)
            {
                // One size, then the X and the Y points: 2 * 2 + 1 = 5 parameters for two steps.
                // Unlike the companions they get no mapping index, so the entry shows only in the
                // name and in the order of creation.
                for (int p = 0; p < 2 * steps + 1; ++p)
                {
                    ParameterDescriptor& env = Add(next, macro + "_Env" + std::to_string(j) + "_" + std::to_string(p));
                    env.mMappingFlags = kMappingFlagIsMappingAmountEnvParam;
                    env.mMappableParam = macro;
                    env.mItemList = &mTwoSteps;
                    mValues[next] = ParamValue(0.0f);
                    ++next;
                }
            }
        }
        // Filled after the envelope descriptors took its address, which works because they hold a
        // pointer. It has one item per step, so the number follows the steps argument and isn't
        // fixed at two.
        for (int p = 0; p < steps; ++p)
            mTwoSteps.mItems.push_back(std::to_string(p));
        for (int k = 1; k <= 2; ++k)
        {
            ParameterDescriptor& mapping = Add(next, "__Mapped__" + std::to_string(k));
            mapping.mMappingFlags = kMappingFlagIsMappingParam;
            SetTarget(next, -1);
            mKnobMapping[k - 1] = next++;
        }
        // Reserved parameters of the component.
        ParameterDescriptor& edited = Add(kInternal | 5000, "Macro Edited");
        for (int m = 0; m < macros; ++m)
            mMacroItems.mItems.push_back(std::to_string(m + 1));
        edited.mItemList = &mMacroItems;
        mValues[kInternal | 5000] = ParamValue(0.0f);
        mReserved["Macro Edited"] = kInternal | 5000;
        const char* others[] = {"MapAssignModeOn",
                                "MapControllerTab",
                                "CurrentMapAssignTargetParamId",
                                "MIDI Assign",
                                "CurrentParamIdSelectedForMidiCCAssignment",
                                "SplitPointMode",
                                "ControllerTabSelect1",
                                "ControllerTabSelect2",
                                "ControllerTabSelect3"};
        // The remaining reserved names take consecutive ids from 5001 and are found through
        // mReserved by name.
        ParamId reserved = kInternal | 5001;
        for (const char* name : others)
        {
            Add(reserved, name);
            mValues[reserved] = ParamValue(0.0f);
            mReserved[name] = reserved++;
        }
    }

    // Creates the descriptor and appends its id to the creation order. The returned reference
    // stays valid while more are added, as std::map doesn't move its elements. Use a fresh id: a
    // repeated one would be listed twice in mOrder.
    ParameterDescriptor& Add(ParamId id, const std::string& name)
    {
        ParameterDescriptor& desc = mDescriptors[id];
        desc.mName = name;
        mOrder.push_back(id);
        return desc;
    }
    void AddPlain(ParamId id, const std::string& name, float value)
    {
        ParameterDescriptor& desc = Add(id, name);
        desc.mDisplayName = name;
        mValues[id] = ParamValue(value);
    }
    // Targets are stored as the raw bytes of a 32-bit integer and not as a float, unlike the other
    // values here.
    void SetTarget(ParamId id, std::int32_t target) { mValues[id] = ParamValue(&target, sizeof target); }
    float Value(ParamId id) const
    {
        const auto found = mValues.find(id);
        // Gives 0 both for an id without a value and for a value that isn't a float, so it can't
        // tell these from a real 0.
        return found != mValues.end() && found->second.IsFloat() ? found->second.GetFloat() : 0.0f;
    }

    std::vector<std::pair<ParamId, const ParameterDescriptor*>> GetInstrumentDescriptors(
        std::uint32_t instrument) const override
    {
        std::vector<std::pair<ParamId, const ParameterDescriptor*>> out;
        // Instruments 5 and 84 share one descriptor list; others have none.
        if (instrument != kInstrument && instrument != 84)
            return out;
        // Goes by creation order and not by the map's id order, which would put the extras from
        // 1000 on behind the switch and the macros.
        for (const ParamId id : mOrder)
            out.emplace_back(id, &mDescriptors.at(id));
        return out;
    }
    const ParameterDescriptor* GetParamDescriptor(ParamId id) const override
    {
        // Slots 0 to 2 share the same descriptors, even when mInstruments has 0 for the slot. The
        // slot part is dropped before the lookup: 1000010 finds Macro1, which is id 10.
        if (GetParamIdSlot(id) >= 3)
            return nullptr;
        const auto found = mDescriptors.find(GetSlot0ParamId(id));
        return found != mDescriptors.end() ? &found->second : nullptr;
    }
    std::optional<ParamId> GetParamIdFromName(std::uint32_t instrument, const std::string& name) const override
    {
        // A placement registered for this instrument goes first. Otherwise the fixture's own id is
        // returned, whatever the instrument.
        if (const auto own = mInstrumentNames.find({instrument, name}); own != mInstrumentNames.end())
            return own->second;
        for (const auto& [id, desc] : mDescriptors)
        {
            if (desc.mName == name)
                return id;
        }
        return std::nullopt;
    }
    std::uint32_t GetSlotInstrumentId(std::uint32_t slot) const override { return slot < 3 ? mInstruments[slot] : 0; }
    bool GetParamValue(ParamId id, ParamValue& out) const override
    {
        if (GetParamDescriptor(id) == nullptr)
            return false;
        // Values are kept per full id, so slots don't share them: P0 is 0.5 in slot 0, but 1000000
        // reads 0 until it is edited.
        const auto found = mValues.find(id);
        out = found != mValues.end() ? found->second : ParamValue(0.0f);
        return true;
    }
    void PerformEdit(ChangeSource source, ParamId id, const ParamValue& value) override
    {
        // Edits from the mapping engine and edits of unknown ids are dropped before they are
        // stored or logged, so they don't show up in mEdits.
        if (source == kMappingSourceEngine || GetParamDescriptor(id) == nullptr)
            return;
        // Stored and logged before the manager hears of it, so a read during the callbacks gets
        // the new value, and edits made from within them follow this one in mEdits.
        mValues[id] = value;
        mEdits.emplace_back(source, id);
        if (IsStoreWithoutNotify(source))
            return;
        // The listener callback comes first and needs a registered id; OnParamEdited below runs
        // for unregistered ids too.
        if (mListened.count(id) != 0 && mManager != nullptr)
            mManager->ParamChangedNotification(id, value, source);
        if (mManager != nullptr)
            mManager->OnParamEdited(source, id, value);
    }
    std::optional<ParamId> FindReservedParam(const std::string& name) const override
    {
        const auto found = mReserved.find(name);
        if (found == mReserved.end())
            return std::nullopt;
        return found->second;
    }
    // Only the id is kept, since notifications go straight to mManager. Registrations aren't
    // counted: one removal ends the listening however often the id was registered.
    void RegisterParamListener(ParamId id, IParamListener*) override { mListened.insert(id); }
    void RemoveParamListener(ParamId id, IParamListener*) override { mListened.erase(id); }
    void SetParamName(ParamId id, const std::string& name) override { mTitles[id] = name; }
    bool HasPresetManager() const override { return mHasPresetManager; }
    MappingPresetIdentity GetCurrentPresetIdentity() const override { return mIdentity; }
    MappingPresetIdentity mIdentity;
    std::uint32_t GetPresetPartInstrument(std::uint32_t part) const override
    {
        return part < 3 ? mPresetPartInstruments[part] : 0;
    }
    std::uint32_t mPresetPartInstruments[3] = {kInstrument, 0, 0};
    // The preset manager's edited part: it writes the manager's edited slot back.
    bool SetCurrentEditedSlot(std::int32_t slot) override
    {
        // Logged before the manager is called, so the request shows up even if there is no manager
        // yet.
        mEditedSlotCalls.push_back(slot);
        if (mManager != nullptr)
            mManager->SetEditedSlot(slot);
        return true;
    }
    std::vector<std::int32_t> mEditedSlotCalls;
    // The preset browser's hooks: recorded, or raising as a missing browser does.
    void OnMappingPageSelected(std::uint32_t page) override { Hook("page " + std::to_string(page)); }
    void OnSlotShown(std::uint32_t slot) override { Hook("shown " + std::to_string(slot)); }
    bool SelectSlotFromHardware(std::uint32_t shownPage, std::uint32_t slot, std::string& outName) override
    {
        // With mHooksThrow set this raises, and outName stays as the caller passed it.
        Hook("select " + std::to_string(shownPage) + " " + std::to_string(slot));
        outName = mHardwareName;
        return mHardwareHandled;
    }
    // Goes to the log directly and not through Hook, so it doesn't raise when mHooksThrow is set.
    void DisplayTextOnController(const std::string& text) override { mHooks.push_back("display " + text); }
    void Hook(const std::string& call)
    {
        // Recorded before the throw, so tests can see that a failing hook was called.
        mHooks.push_back(call);
        if (mHooksThrow)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    }
    std::vector<std::string> mHooks;
    bool mHooksThrow = false;
    bool mHardwareHandled = false;
    std::string mHardwareName;
    bool AddUndoChange(std::function<void()> undo, std::function<void()> redo, const std::string& name) override
    {
        // The actions are kept and not run; a test calls mUndo or mRedo of the record itself.
        mUndo.push_back({std::move(undo), std::move(redo), name});
        return true;
    }
    struct UndoRecord
    {
        std::function<void()> mUndo;
        std::function<void()> mRedo;
        std::string mName;
    };
    std::vector<UndoRecord> mUndo;

    int mEntries = 4;
    int mSteps = 2;
    // Not owned, and null until Bench sets it. Edits made before that are stored and logged
    // without callbacks.
    ParamMappingMgr* mManager = nullptr;
    std::map<ParamId, ParameterDescriptor> mDescriptors;
    std::vector<ParamId> mOrder;
    std::map<ParamId, ParamValue> mValues;
    std::map<std::string, ParamId> mReserved;
    // Names another instrument places elsewhere than the fixture's own.
    std::map<std::pair<std::uint32_t, std::string>, ParamId> mInstrumentNames;
    std::set<ParamId> mListened;
    std::map<ParamId, std::string> mTitles;
    std::vector<std::pair<ChangeSource, ParamId>> mEdits;
    // Room for four macros, which is the upper limit for the constructor's macros argument.
    std::vector<ParamId> mMappingParams[4];
    ParamId mKnobMapping[2] = {};
    std::uint32_t mInstruments[3] = {kInstrument, 0, 0};
    bool mHasPresetManager = false;
    ItemList mItems;
    ItemList mTwoSteps;
    ItemList mMacroItems;
};

// The families of the fixture: user mappings in the current slot, and the
// two generated macro families.
inline ParamMappingConfig FixtureConfig()
{
    ParamMappingConfig config;
    MappingFamilyConfig user;
    user.mName = "__Mapped__";
    user.mType = kMappingTypeDest;
    user.mDestinationSets.resize(1);
    user.mDestSlot = kDestSlotCurrent;
    user.mBlockIndex = 0;
    config.mFamilyConfigs.push_back(user);
    for (int k = 0; k < 2; ++k)
    {
        MappingFamilyConfig macro;
        // Matches the descriptor names without their number: Macro1_Mapped covers Macro1_Mapped1
        // and those after it. Two such families are built here, so a host with more macros needs a
        // configuration of its own.
        macro.mName = "Macro" + std::to_string(k + 1) + "_Mapped";
        macro.mType = kMappingTypeDest;
        macro.mDestinationSets.resize(1);
        macro.mDefaultMapping = false;
        macro.mBlockIndex = k;
        macro.mDestSlot = kDestSlotAny;
        config.mFamilyConfigs.push_back(macro);
    }
    return config;
}

// A manager bound to the fake host with slot 0 initialised.
struct Bench
{
    // Declared before the manager and so destroyed after it, because the manager works on this
    // host's address. For the same reason a Bench must not be moved once it is built.
    FakeHost host;
    std::unique_ptr<ParamMappingMgr> manager;
    bool initialized = false;

    explicit Bench(int entries = 4, int extra = 0) : Bench(FixtureConfig(), entries, extra) {}
    Bench(ParamMappingConfig config, int entries, int extra, int macros = 2, const std::vector<std::string>& names = {},
          const std::string& resources = {}, int steps = 2)
        : host(entries, extra, macros, names, steps)
    {
        manager = std::make_unique<ParamMappingMgr>(&host);
        // Set before Initialize, so that edits made during the start already come back to the
        // manager.
        host.mManager = manager.get();
        // Without a resources folder the given configuration is put in directly. With one, the
        // config argument goes unused.
        if (resources.empty())
            Veloran::Inside(*manager).SetConfig(std::move(config));
        else
        {
            manager->SetResourcesFolder(resources);
            manager->SetHardwareControllerNames({"Generic Surface"});
        }
        // The result is kept for the test to check; the steps below run either way.
        initialized = manager->Initialize(kInstrument);
        manager->InitializeSlot(0, kInstrument, kInstrument);
        manager->SwapSlotData(0);
        manager->SetInitialized(true);
    }
};
} // namespace mappingtest
