/*
 * Builds parameter objects from hand-written descriptions and runs edits on them directly.
 * InstrumentDescBuilder fills a description held in a process-wide singleton; SetSlotInstrument
 * then turns it into parameter objects whose index in the slot equals the index in their id.
 * performEdit logs the call, finds the object by id, checks the value against the descriptor and
 * lets the parameter notify its listeners through the shared notifier. Descriptions must be
 * complete before the slot is set, since later additions create no objects in it.
 */
#pragma once

// A small stand-in for the plug-in component, for tests: real parameter
// objects built from instrument descriptions in three slots, the message
// thread path of performEdit (no host, engine queue or undo), value reads and
// listener registration. Everything runs synchronously on the calling thread.

#include "basictools/Log.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/IParametersModifier.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InternalParam.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/VstParam.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::WrapperLib::Testing
{
// Fills instrument descriptions by hand, as the description loader would.
class InstrumentDescBuilder
{
public:
    // Holds only a reference, so several builders over the same descriptions see each other's
    // additions.
    explicit InstrumentDescBuilder(InstrumentParamDesc& descriptions) : mDesc(descriptions) {}

    // Fresh, empty descriptions in InstrumentParamDescArray under an id that no
    // other test uses.
    static std::uint32_t CreateInstrument()
    {
        // Ids count up from 50000 for the whole process. The atomic step gives two threads
        // different ids.
        static std::atomic<std::uint32_t> next{50000};
        const std::uint32_t id = next.fetch_add(1);
        CSingleton<InstrumentParamDescArray>::GetInstance()->Add(id);
        return id;
    }
    static InstrumentParamDesc& Get(std::uint32_t instrument)
    {
        return CSingleton<InstrumentParamDescArray>::GetInstance()->Get(instrument);
    }

    ParameterDescriptor& AddContinuous(const std::string& name, float defaultValue, bool internal = false,
                                       const ParamMapping& mapping = ParamMapping())
    {
        ParameterDescriptor descriptor = MakeDescriptor(name);
        descriptor.mType = kParamTypeContinuous;
        descriptor.mDefaultValue = ParamValue(defaultValue);
        // With no mapping given, the descriptor gets a default-constructed ParamMapping.
        descriptor.mMapping = mapping;
        return Add(std::move(descriptor), internal);
    }

    ParameterDescriptor& AddDiscrete(const std::string& name, const std::vector<std::string>& items, float defaultValue,
                                     bool internal = false)
    {
        ParameterDescriptor descriptor = MakeDescriptor(name);
        descriptor.mType = kParamTypeDiscrete;
        descriptor.mDefaultValue = ParamValue(defaultValue);
        // Without items the descriptor stays discrete but gets no item list. Otherwise each item's
        // processor value is its position: {"Off", "On"} gives 0 and 1.
        if (!items.empty())
        {
            ItemList& list = descriptor.CreateItemList(mDesc);
            for (std::size_t i = 0; i < items.size(); ++i)
            {
                list.mItems.push_back(items[i]);
                list.mProcessorValues.push_back(static_cast<std::int32_t>(i));
            }
        }
        return Add(std::move(descriptor), internal);
    }

    ParameterDescriptor& AddData(const std::string& name, const std::vector<std::uint8_t>& bytes, bool internal = true)
    {
        ParameterDescriptor descriptor = MakeDescriptor(name);
        // A data parameter has no type of its own here; it is told apart by a default value that
        // is not a float. The size of that default also sets the limit performEdit applies.
        descriptor.mType = kParamTypeContinuous;
        descriptor.mDefaultValue = ParamValue(bytes.data(), bytes.size());
        return Add(std::move(descriptor), internal);
    }

    // The slot-0 id of a named parameter; throws when it is unknown.
    ParamId IdOf(const std::string& name, std::uint32_t slot = 0) const
    {
        const auto index = mDesc.GetParamIdFromName(name);
        if (!index)
            throw std::out_of_range("no parameter " + name);
        // The stored index belongs to slot 0; the slot is merged in here, so one description
        // serves all slots.
        return GetParamIdForSlot(*index, slot);
    }

private:
    static ParameterDescriptor MakeDescriptor(const std::string& name)
    {
        ParameterDescriptor descriptor;
        descriptor.mName = name;
        descriptor.mDisplayName = name;
        return descriptor;
    }

    ParameterDescriptor& Add(ParameterDescriptor&& descriptor, bool internal)
    {
        ParameterDescriptorList& list = internal ? mDesc.mInternalParamDescriptors : mDesc.mVstParamDescriptors;
        // The list size before the insertion becomes the index, so ids follow the order of the Add
        // calls in each list. The third internal parameter gets 2 with the internal flag set,
        // while the third host-visible one gets plain 2.
        const auto index = static_cast<std::uint32_t>(list.size()) | (internal ? kInternalParamIdFlag : 0u);
        return mDesc.AddDescriptor(list, std::move(descriptor), index);
    }

    InstrumentParamDesc& mDesc;
};

// Joins the two interfaces over one set of slots. Edits, renames and listener calls arrive through
// IParamManager, while IParametersModifier mostly reads the same parameter objects back.
class FakeComponent : public IParamManager, public IParametersModifier
{
public:
    // One call of beginEdit, performEdit or endEdit, in call order.
    struct EditCall
    {
        // A data edit and a float edit both appear as kPerform; entries of kind kBegin and kEnd
        // carry an empty value.
        enum Kind
        {
            kBegin,
            kPerform,
            kEnd
        };
        Kind mKind;
        ChangeSource mSource;
        ParamId mId;
        ParamValue mValue;
    };

    FakeComponent() = default;
    FakeComponent(const FakeComponent&) = delete;
    FakeComponent& operator=(const FakeComponent&) = delete;
    // Listeners that outlive the component find the notifier cleared.
    ~FakeComponent() override { mNotifier.Clear(); }

    // Puts the instrument (its descriptions in InstrumentParamDescArray) into
    // the slot and builds its parameter objects with their default values; 0
    // empties the slot. Slots 1 and 2 first drop their active listeners.
    void SetSlotInstrument(std::uint32_t slot, std::uint32_t instrument)
    {
        if (slot >= kSlotCount)
            throw std::out_of_range("slot " + std::to_string(slot));
        // Done before the old parameters are destroyed. Slot 0 is skipped, so listeners registered
        // for its ids stay in the notifier when its instrument changes.
        if (slot != 0)
            mNotifier.ClearSlotTable(slot, false);
        Slot& record = mSlots[slot];
        record.mInternal.clear();
        record.mVst.clear();
        record.mInstrument = instrument;
        // The slot is already empty and marked with 0 at this point, so FindParam and
        // FindDescriptor return null for its ids.
        if (instrument == 0)
            return;
        const InstrumentParamDesc& desc = CSingleton<InstrumentParamDescArray>::GetInstance()->Get(instrument);
        for (std::size_t i = 0; i < desc.mInternalParamDescriptors.size(); ++i)
        {
            const ParameterDescriptor& d = desc.mInternalParamDescriptors[i];
            // The loop index goes into the id, and FindParam uses that index to reach the vector.
            // Skipping a descriptor here would shift every later parameter away from its id.
            const ParamId id = MakeParamId(slot, static_cast<std::uint32_t>(i), true);
            // The constructor takes a float default only, so a data parameter passes 0 here and
            // gets its bytes from InitValue below.
            const float defaultNormalized = d.mDefaultValue.IsFloat() ? d.mDefaultValue.GetFloat() : 0.0f;
            auto param = std::make_unique<InternalParam>(id, d.mDisplayName, d.mType, d.GetItemList(), d.mUnit,
                                                         defaultNormalized, mNotifier);
            param->InitValue(d.mDefaultValue);
            record.mInternal.push_back(std::move(param));
        }
        for (std::size_t i = 0; i < desc.mVstParamDescriptors.size(); ++i)
        {
            const ParamId id = MakeParamId(slot, static_cast<std::uint32_t>(i), false);
            // owned takes over the reference that new created without adding one, so clearing the
            // vector gives up the slot's only reference.
            record.mVst.push_back(Steinberg::owned(new VstParam(id, desc.mVstParamDescriptors[i], mNotifier)));
        }
    }

    ParameterNotifier& GetNotifier() { return mNotifier; }

    // The parameter object of an id, null when there is none.
    BaseParameter* FindParam(ParamId id)
    {
        // An id carries a slot, an index and the internal flag. Each is checked in turn, so an id
        // beyond the slots or beyond the list gives null instead of reading outside.
        const std::uint32_t slot = GetParamIdSlot(id);
        if (slot >= kSlotCount)
            return nullptr;
        const std::uint32_t index = GetParamIdIndex(id);
        Slot& record = mSlots[slot];
        if (IsInternalParamId(id))
            return index < record.mInternal.size() ? record.mInternal[index].get() : nullptr;
        return index < record.mVst.size() ? static_cast<BaseParameter*>(record.mVst[index].get()) : nullptr;
    }
    // Null for internal ids too, since those objects are not VstParam.
    VstParam* FindVstParam(ParamId id) { return dynamic_cast<VstParam*>(FindParam(id)); }

    const std::vector<EditCall>& GetEditCalls() const { return mEditCalls; }
    void ClearEditCalls() { mEditCalls.clear(); }
    std::uint32_t GetChangeSourceCounter() const { return mChangeSourceCounter; }
    // The next change source, as an action that needs one of its own takes it.
    std::uint32_t TakeChangeSource()
    {
        const std::uint32_t value = mChangeSourceCounter;
        // Each step adds 2: 11 gives 1 + 12 = 13, then 15. The 64-bit sum wraps before it can
        // overflow: 0xFFFFFFFD gives 0xFFFFFFFF, and the next step gives 13. Low values, which
        // include fixed change sources, are thus not handed out again.
        mChangeSourceCounter = static_cast<std::uint32_t>((std::uint64_t(value) - 10u) % 0xFFFFFFF4ull) + 12u;
        return value;
    }

    // IParamManager
    JuceVeloranLib::IMidiAssignmentManager* GetMidiAssignmentManager() override { return nullptr; }
    void SetLastSelectedParameterId(ParamId, bool, bool) override {}
    void ClearLastSelectedParameterId() override {}
    // 0xFFFFFFFF is the id that stands for no parameter throughout this class.
    ParamId MIDICCAssignmentParamChanged() override { return 0xFFFFFFFFu; }

    void beginEdit(ChangeSource source, ParamId id) override
    {
        mEditCalls.push_back({EditCall::kBegin, source, id, {}});
    }
    void endEdit(ChangeSource source, ParamId id) override { mEditCalls.push_back({EditCall::kEnd, source, id, {}}); }

    bool performEdit(ChangeSource source, ParamId id, ParamValue value) override
    {
        // Logged before any check, so refused edits appear in GetEditCalls as well. The value is
        // copied here because it is moved into the parameter further down.
        mEditCalls.push_back({EditCall::kPerform, source, id, value});
        BaseParameter* param = FindParam(id);
        if (param == nullptr)
        {
            VLOG("internal", kLogError, "Param not found (wrong id) ", id);
            return false;
        }
        const ParameterDescriptor& descriptor = GetParamDescriptor(id);
        const ParamValue& defaultValue = descriptor.mDefaultValue;
        // A float parameter takes only floats and a data parameter only data; the default value
        // tells which one it is.
        if (value.IsFloat() != defaultValue.IsFloat())
            return false;
        // Data may be shorter than the default but not longer, unless the parameter is flagged as
        // variable in size. With a 3-byte default, 2 or 3 bytes pass and 4 are refused.
        if (!value.IsFloat() && value.GetSize() > defaultValue.GetSize() &&
            (descriptor.mFlags & kParamFlagVariableSize) == 0)
            return false;
        // The source decides who hears of the edit: some sources store silently,
        // kChangeSourceShowOnly informs the listeners without calling SetValue, and the others
        // store and always notify, even for an unchanged value.
        if (IsStoreWithoutNotify(source))
            param->SetValue(std::move(value), source, kNotifyNever);
        else if (source == kChangeSourceShowOnly)
            param->NotifyListeners(value, source);
        else
            param->SetValue(std::move(value), source, kNotifyAlways);
        return true;
    }

    void SetParamName(ParamId id, const std::string& name) override
    {
        BaseParameter* param = id == 0xFFFFFFFFu ? nullptr : FindParam(id);
        // Nothing to do for an unknown id or a name already in place.
        if (param == nullptr || param->GetName() == name)
            return;
        // An empty name brings back the display name from the description, so callers can undo a
        // rename without knowing the original.
        param->SetName(name.empty() ? GetParamDescriptor(id).mDisplayName : name);
    }
    void SetParamDefaultNormalized(ParamId id, double normalized) override
    {
        if (BaseParameter* param = FindParam(id))
            param->SetDefaultNormalized(static_cast<float>(normalized));
    }
    // The parameter object is changed for this slot only, but the descriptor belongs to the
    // instrument: other slots with the same instrument see the new mapping in GetParamDescriptor,
    // while their existing objects keep theirs. For an unknown id the mapping comes back as given.
    ParamMapping SetParamMapping(ParamId id, const ParamMapping& mapping) override
    {
        if (VstParam* param = FindVstParam(id))
            param->SetMapping(mapping);
        ParameterDescriptor* descriptor = FindDescriptor(id);
        if (descriptor == nullptr)
            return mapping;
        descriptor->mMapping = mapping;
        return descriptor->mMapping;
    }
    void SetParamUnit(ParamId id, const std::string& unit) override
    {
        if (BaseParameter* param = FindParam(id))
            param->SetUnit(unit);
        // As with the mapping, the descriptor is shared by the slots that hold this instrument.
        if (ParameterDescriptor* descriptor = FindDescriptor(id))
            descriptor->mUnit = unit;
    }

    std::uint32_t RegisterController(ParamId id, IParamListener* listener) override
    {
        // A source is taken even when there is no parameter to listen to, so a controller without
        // an id can still tell its own edits from others.
        const std::uint32_t source = TakeChangeSource();
        if (id != 0xFFFFFFFFu)
            mNotifier.AddListener(id, listener);
        return source;
    }
    void UnregisterController(ParamId id, IParamListener* listener) override
    {
        if (id == 0xFFFFFFFFu)
            return;
        // Once the slot has been emptied the parameter is gone, and the call ends here with a log
        // entry.
        if (FindParam(id) == nullptr)
        {
            VLOG("internal", kLogError, "UnregisterController: no parameter ", id);
            return;
        }
        UnregisterParamListener(id, listener);
    }
    void ChangeRegisteredController(IParamListener* listener, ParamId oldId, ParamId newId) override
    {
        // Either id may be 0xFFFFFFFF, so the same call attaches, detaches or moves a listener.
        // The old id goes first, so that moving to the same id leaves the listener registered.
        if (oldId != 0xFFFFFFFFu)
            UnregisterParamListener(oldId, listener);
        if (newId != 0xFFFFFFFFu)
            mNotifier.AddListener(newId, listener);
    }

    ParamInterface& GetParamInterface(ParamId id) override
    {
        if (BaseParameter* param = FindParam(id))
            return *param;
        VLOG("internal", kLogError, "ParamInterface ", id, " not found");
        // The return type is a reference and cannot say "none", so an unknown id throws. Callers
        // that may hold such an id can use FindParam instead.
        throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
    }
    ParamInterface& RegisterParamListener(ParamId id, IParamListener* listener) override
    {
        // The lookup comes first, so an unknown id throws before a listener is registered for it.
        ParamInterface& param = GetParamInterface(id);
        mNotifier.AddListener(id, listener);
        return param;
    }

    // No reserved parameter tables in the fake.
    bool AddReservedInternalListener(std::uint32_t, std::uint32_t, IParamListener*) override { return false; }
    bool RemoveReservedInternalListener(std::uint32_t, std::uint32_t, IParamListener*) override { return false; }
    bool AddReservedSlotListener(std::uint32_t, std::uint32_t, IParamListener*) override { return false; }
    bool RemoveReservedSlotListener(std::uint32_t, std::uint32_t, IParamListener*) override { return false; }
    ParamInterface* GetReservedSlotParamInterface(std::uint32_t, std::uint32_t) override { return nullptr; }
    ParamInterface& GetReservedVstParamInterface(std::uint32_t entry, std::uint32_t slot) override
    {
        // No entry is ever found, which agrees with HasReservedVstParam returning false; callers
        // are expected to ask that first.
        throw std::out_of_range("reserved parameter " + std::to_string(entry) + " of slot " + std::to_string(slot));
    }
    ParamInterface& GetReservedInternalParamInterface(std::uint32_t entry, std::uint32_t slot) override
    {
        throw std::out_of_range("reserved parameter " + std::to_string(entry) + " of slot " + std::to_string(slot));
    }
    bool HasReservedVstParam(std::uint32_t, std::uint32_t) override { return false; }
    bool HasReservedInternalParam(std::uint32_t, std::uint32_t) override { return false; }

    const ParameterDescriptor& GetParamDescriptor(ParamId id) override
    {
        const ParameterDescriptor* descriptor = FindDescriptor(id);
        // An unknown id or an empty slot gives the default-constructed descriptor, so the
        // reference is usable in any case.
        return descriptor != nullptr ? *descriptor : mDefaultDescriptor;
    }
    bool IsAnythingLoading() override { return mAnythingLoading; }
    bool GetPresetManagerFlag() override { return mPresetManagerFlag; }

    // IParametersModifier
    float GetParamValueAndMark(ParamId id, bool& outMark) override
    {
        BaseParameter* param = id == 0xFFFFFFFFu ? nullptr : FindParam(id);
        if (param == nullptr)
            return -1.0f;
        outMark = param->IsChanged();
        return param->GetValue().GetFloat();
    }
    float GetParamValue(ParamId id) override
    {
        BaseParameter* param = id == 0xFFFFFFFFu ? nullptr : FindParam(id);
        if (param == nullptr)
            return -1.0f;
        const ParamValue& value = param->GetValue();
        // -1 covers both an unknown id and a parameter that holds data; normalized values are not
        // negative.
        return value.IsFloat() ? value.GetFloat() : -1.0f;
    }
    // Internal parameters only; a float is read through a copy that stays
    // valid until the next call.
    void GetParamData(ParamId id, std::uint64_t& outSize, const std::uint8_t*& outData, bool& outMark) override
    {
        // The outputs are cleared first, so an unknown id gives size 0, a null pointer and no
        // mark.
        outSize = 0;
        outData = nullptr;
        outMark = false;
        if (id == 0xFFFFFFFFu)
            return;
        // The flag is added to whatever id comes in, so a host-visible id reads the internal
        // parameter with the same index and slot, not the one it names.
        BaseParameter* param = FindParam(id | kInternalParamIdFlag);
        if (param == nullptr)
            return;
        const ParamValue& value = param->GetValue();
        if (value.IsFloat())
        {
            const float f = value.GetFloat();
            // One buffer serves every parameter, so reading a second float overwrites the bytes an
            // earlier outData points to.
            std::memcpy(mFloatScratch, &f, sizeof f);
            outData = mFloatScratch;
            outSize = sizeof f;
        }
        else
        {
            outData = value.GetData();
            outSize = value.GetSize();
        }
        outMark = param->IsChanged();
    }
    void GetParamDataOnly(ParamId id, std::uint64_t& outSize, const std::uint8_t*& outData) override
    {
        bool mark = false;
        GetParamData(id, outSize, outData, mark);
    }
    bool LoadDefaultPreset(const std::string&) override { return false; }
    bool IsSlotGuiVisible(std::uint32_t) override { return false; }
    bool IsSlotActive(std::uint32_t slot) override { return slot < kSlotCount && mSlots[slot].mInstrument != 0; }
    std::uint32_t GetSlotInstrumentId(std::uint32_t slot) override
    {
        return slot < kSlotCount ? mSlots[slot].mInstrument : 0;
    }

    bool mAnythingLoading = false;
    bool mPresetManagerFlag = false;

private:
    struct Slot
    {
        std::uint32_t mInstrument = 0;
        std::vector<std::unique_ptr<InternalParam>> mInternal;
        std::vector<Steinberg::IPtr<VstParam>> mVst;
    };

    ParameterDescriptor* FindDescriptor(ParamId id)
    {
        const std::uint32_t slot = GetParamIdSlot(id);
        // The id is checked before mSlots is indexed. Unlike FindParam, this works from the
        // description, so it can find a descriptor that was added after the slot was built.
        if (id == 0xFFFFFFFFu || slot >= kSlotCount || mSlots[slot].mInstrument == 0)
            return nullptr;
        InstrumentParamDesc* desc = CSingleton<InstrumentParamDescArray>::GetInstance()->Find(mSlots[slot].mInstrument);
        if (desc == nullptr)
            return nullptr;
        ParameterDescriptorList& list =
            IsInternalParamId(id) ? desc->mInternalParamDescriptors : desc->mVstParamDescriptors;
        const std::uint32_t index = GetParamIdIndex(id);
        return index < list.size() ? &list[index] : nullptr;
    }

    // Declared first: the parameters refer to it.
    ParameterNotifier mNotifier;
    // Members are destroyed in reverse order, so the parameters go before the notifier they refer
    // to.
    std::array<Slot, kSlotCount> mSlots;
    std::uint32_t mChangeSourceCounter = 11;
    std::vector<EditCall> mEditCalls;
    ParameterDescriptor mDefaultDescriptor;
    // Aligned as a float, so a reader may treat the returned bytes as one.
    alignas(float) std::uint8_t mFloatScratch[sizeof(float)] = {};
};
} // namespace Veloran::WrapperLib::Testing
