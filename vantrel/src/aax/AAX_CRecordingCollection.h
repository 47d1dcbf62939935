/*
 * Plays the host's part while a plug-in describes itself. The collection holds the log and hands
 * it by reference to the effect descriptors it makes, which pass it on to components and property
 * maps, so mCalls shows one sequence over all objects. The New* calls leave ownership with the
 * parent; adding an effect or component just lists a pointer to it. Effect and component
 * descriptors keep what they are given only when Record answers success. The collection must
 * outlive every pointer it hands out.
 */
#pragma once

// Description objects that record every call made on them, in order, and
// keep what was described so that a host can read it back: the effects, their
// components with the context fields, aux stems, properties and procedures.
// All inline, so the library that describes and the host that reads share
// one definition. A call named in mFailCalls answers an error (for tests of
// failing descriptions); mNoDescriptors makes the New* calls answer null.

#include "vantrel/src/aax/AAX_Interfaces.h"

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

struct AAX_CDescriptionLog
{
    std::vector<std::string> mCalls;
    // Holds bare call names without arguments, such as "AddName"; an entry applies to every call
    // of that name, on whichever object it is made.
    std::set<std::string> mFailCalls;
    bool mNoDescriptors = false;

    // Writes the call as text before it looks in mFailCalls, so a failing call is logged too.
    // Record("AddAudioIn", 3) adds "AddAudioIn(3)"; flags print as 1 or 0, as in
    // "AddComponent(1)".
    template <class... Args>
    AAX_Result Record(const char* call, const Args&... args)
    {
        std::ostringstream text;
        text << call << '(';
        // Empty before the first argument and a comma from then on; a call without arguments gives
        // "NewPropertyMap()".
        const char* separator = "";
        ((text << separator << args, separator = ", "), ...);
        (void)separator;
        text << ')';
        mCalls.push_back(text.str());
        return mFailCalls.count(call) != 0 ? -1 : AAX_SUCCESS;
    }
};

class AAX_CRecordingPropertyMap final : public AAX_IPropertyMap
{
public:
    // Keeps a reference, so the log must outlive the map.
    explicit AAX_CRecordingPropertyMap(AAX_CDescriptionLog& log) : mLog(log) {}

    AAX_Result AddProperty(AAX_EProperty property, AAX_CPropertyValue value) override
    {
        const AAX_Result result = mLog.Record("AddProperty", static_cast<std::int32_t>(property), value);
        if (result == AAX_SUCCESS)
            mProperties.emplace_back(property, value);
        return result;
    }
    bool GetProperty(AAX_EProperty property, AAX_CPropertyValue* value) const override
    {
        // The first entry wins: after adding a property with 5 and again with 7, this answers 5,
        // though mProperties has both. A null value pointer merely asks whether the property is
        // there.
        for (const auto& [p, v] : mProperties)
            if (p == property)
            {
                if (value != nullptr)
                    *value = v;
                return true;
            }
        return false;
    }

    std::vector<std::pair<AAX_EProperty, AAX_CPropertyValue>> mProperties;

private:
    AAX_CDescriptionLog& mLog;
};

// One shape for every kind of field; members a kind does not use keep neutral values, such as
// mSize 0 for a MIDI node.
struct AAX_CFieldRecord
{
    static AAX_CFieldRecord Make(std::string kind, AAX_CFieldIndex field, std::int32_t size = 0,
                                 std::int32_t option = 0, std::uint32_t channelMask = 0, std::string name = {})
    {
        AAX_CFieldRecord record;
        record.mKind = std::move(kind);
        record.mField = field;
        record.mSize = size;
        record.mOption = option;
        record.mChannelMask = channelMask;
        record.mName = std::move(name);
        return record;
    }

    std::string
        mKind; // "AudioIn", "AudioOut", "AudioBufferLength", "SampleRate", "PrivateData", "MIDINode", "DataInPort"
    AAX_CFieldIndex mField = -1;
    std::int32_t mSize = 0;   // private data size, packet size
    std::int32_t mOption = 0; // private data options, MIDI node type, port type
    std::uint32_t mChannelMask = 0;
    std::string mName;
};

struct AAX_CStemRecord
{
    AAX_CFieldIndex mField = -1;
    std::int32_t mFormat = 0;
    std::string mName;
};

class AAX_CRecordingComponentDescriptor final : public AAX_IComponentDescriptor
{
public:
    explicit AAX_CRecordingComponentDescriptor(AAX_CDescriptionLog& log) : mLog(log) {}

    AAX_Result AddAudioIn(AAX_CFieldIndex field) override
    {
        return Field("AddAudioIn", AAX_CFieldRecord::Make("AudioIn", field));
    }
    AAX_Result AddAudioOut(AAX_CFieldIndex field) override
    {
        return Field("AddAudioOut", AAX_CFieldRecord::Make("AudioOut", field));
    }
    AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) override
    {
        return Field("AddAudioBufferLength", AAX_CFieldRecord::Make("AudioBufferLength", field));
    }
    AAX_Result AddSampleRate(AAX_CFieldIndex field) override
    {
        return Field("AddSampleRate", AAX_CFieldRecord::Make("SampleRate", field));
    }
    AAX_Result AddPrivateData(AAX_CFieldIndex field, std::int32_t size, std::int32_t options) override
    {
        // Size and options go in twice, once for the record and once for the log text: field 4
        // with 64 bytes and options 0 logs "AddPrivateData(4, 64, 0)".
        return Field("AddPrivateData", AAX_CFieldRecord::Make("PrivateData", field, size, options), size, options);
    }
    AAX_Result AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeType type, const char* name,
                           std::uint32_t channelMask) override
    {
        return Field("AddMIDINode", AAX_CFieldRecord::Make("MIDINode", field, 0, type, channelMask, name),
                     static_cast<std::int32_t>(type), name, channelMask);
    }
    AAX_Result AddDataInPort(AAX_CFieldIndex field, std::uint32_t packetSize, AAX_EDataInPortType type) override
    {
        return Field("AddDataInPort",
                     AAX_CFieldRecord::Make("DataInPort", field, static_cast<std::int32_t>(packetSize), type),
                     packetSize, static_cast<std::int32_t>(type));
    }
    AAX_Result AddAuxOutputStem(AAX_CFieldIndex field, std::int32_t stemFormat, const char* name) override
    {
        // The name is streamed and copied into a string, so it must not be null.
        const AAX_Result result = mLog.Record("AddAuxOutputStem", field, stemFormat, name);
        if (result == AAX_SUCCESS)
            mStems.push_back({field, stemFormat, name});
        return result;
    }
    AAX_IPropertyMap* NewPropertyMap() override
    {
        // Recorded before the flag is tested, so a refused request still shows in mCalls.
        if (mLog.Record("NewPropertyMap") != AAX_SUCCESS || mLog.mNoDescriptors)
            return nullptr;
        mPropertyMaps.push_back(std::make_unique<AAX_CRecordingPropertyMap>(mLog));
        return mPropertyMaps.back().get();
    }
    AAX_Result AddProcessProc_Native(AAX_CProcessProc proc, AAX_IPropertyMap* properties,
                                     AAX_CInstanceInitProc instanceInit, AAX_CBackgroundProc background) override
    {
        // Pointers are logged as present or not, because addresses would differ from run to run.
        // Nothing more is kept of instanceInit and background.
        const AAX_Result result = mLog.Record("AddProcessProc_Native", proc != nullptr, properties != nullptr,
                                              instanceInit != nullptr, background != nullptr);
        if (result == AAX_SUCCESS)
        {
            mProcessProc = proc;
            // The cast is unchecked, so the map must be an AAX_CRecordingPropertyMap; null stays
            // null. A second successful call replaces both members.
            mProcessProperties = static_cast<const AAX_CRecordingPropertyMap*>(properties);
        }
        return result;
    }

    std::vector<AAX_CFieldRecord> mFields;
    std::vector<AAX_CStemRecord> mStems;
    std::vector<std::unique_ptr<AAX_CRecordingPropertyMap>> mPropertyMaps;
    AAX_CProcessProc mProcessProc = nullptr;
    const AAX_CRecordingPropertyMap* mProcessProperties = nullptr;

private:
    template <class... Args>
    AAX_Result Field(const char* call, AAX_CFieldRecord record, const Args&... args)
    {
        // The field index comes first in the text, before the other arguments. It is read before
        // the record is moved into mFields.
        const AAX_Result result = mLog.Record(call, record.mField, args...);
        if (result == AAX_SUCCESS)
            mFields.push_back(std::move(record));
        return result;
    }

    AAX_CDescriptionLog& mLog;
};

class AAX_CRecordingEffectDescriptor final : public AAX_IEffectDescriptor
{
public:
    explicit AAX_CRecordingEffectDescriptor(AAX_CDescriptionLog& log) : mLog(log) {}

    AAX_IComponentDescriptor* NewComponentDescriptor() override
    {
        mLog.Record("NewComponentDescriptor");
        if (mLog.mNoDescriptors)
            return nullptr;
        mOwnedComponents.push_back(std::make_unique<AAX_CRecordingComponentDescriptor>(mLog));
        return mOwnedComponents.back().get();
    }
    AAX_Result AddComponent(AAX_IComponentDescriptor* component) override
    {
        const AAX_Result result = mLog.Record("AddComponent", component != nullptr);
        // A null component is logged as 0 but not listed. Adding one component twice lists it
        // twice.
        if (result == AAX_SUCCESS && component != nullptr)
            mComponents.push_back(static_cast<AAX_CRecordingComponentDescriptor*>(component));
        return result;
    }
    AAX_Result AddName(const char* name) override
    {
        const AAX_Result result = mLog.Record("AddName", name);
        if (result == AAX_SUCCESS)
            mNames.emplace_back(name);
        return result;
    }
    AAX_Result AddCategory(std::uint32_t category) override
    {
        const AAX_Result result = mLog.Record("AddCategory", category);
        if (result == AAX_SUCCESS)
            mCategories.push_back(category);
        return result;
    }
    AAX_Result AddProcPtr(void* proc, AAX_EProcPtrID procID) override
    {
        const AAX_Result result = mLog.Record("AddProcPtr", proc != nullptr, static_cast<std::int32_t>(procID));
        // One procedure is kept per identifier: a later one replaces the earlier.
        if (result == AAX_SUCCESS)
            mProcs[procID] = proc;
        return result;
    }
    AAX_IPropertyMap* NewPropertyMap() override
    {
        if (mLog.Record("NewPropertyMap") != AAX_SUCCESS || mLog.mNoDescriptors)
            return nullptr;
        mPropertyMaps.push_back(std::make_unique<AAX_CRecordingPropertyMap>(mLog));
        return mPropertyMaps.back().get();
    }

    // Null means either that nothing was added under procID or that null was.
    void* FindProc(AAX_EProcPtrID procID) const
    {
        const auto it = mProcs.find(procID);
        return it == mProcs.end() ? nullptr : it->second;
    }

    std::vector<std::string> mNames;
    std::vector<std::uint32_t> mCategories;
    // Points to objects in mOwnedComponents, in the order added; a component that was made but not
    // added is missing here.
    std::vector<AAX_CRecordingComponentDescriptor*> mComponents;
    std::map<AAX_EProcPtrID, void*> mProcs;

private:
    AAX_CDescriptionLog& mLog;
    // Held by pointer so that an object keeps its address when the vector grows, since callers
    // hold raw pointers to it.
    std::vector<std::unique_ptr<AAX_CRecordingComponentDescriptor>> mOwnedComponents;
    std::vector<std::unique_ptr<AAX_CRecordingPropertyMap>> mPropertyMaps;
};

class AAX_CRecordingCollection final : public AAX_ICollection
{
public:
    AAX_IEffectDescriptor* NewDescriptor() override
    {
        mLog.Record("NewDescriptor");
        if (mLog.mNoDescriptors)
            return nullptr;
        mDescriptors.push_back(std::make_unique<AAX_CRecordingEffectDescriptor>(mLog));
        return mDescriptors.back().get();
    }
    AAX_Result AddEffect(const char* effectID, AAX_IEffectDescriptor* descriptor) override
    {
        const AAX_Result result = mLog.Record("AddEffect", effectID, descriptor != nullptr);
        // The cast is unchecked, so the descriptor must come from NewDescriptor; null is logged
        // but not listed.
        if (result == AAX_SUCCESS && descriptor != nullptr)
            mEffects.emplace_back(effectID, static_cast<AAX_CRecordingEffectDescriptor*>(descriptor));
        return result;
    }
    AAX_Result SetManufacturerName(const char* name) override
    {
        mManufacturerName = name;
        return mLog.Record("SetManufacturerName", name);
    }
    AAX_Result AddPackageName(const char* name) override
    {
        mPackageNames.emplace_back(name);
        return mLog.Record("AddPackageName", name);
    }
    AAX_Result SetPackageVersion(std::uint32_t version) override
    {
        mPackageVersion = version;
        return mLog.Record("SetPackageVersion", version);
    }

    // Answers the first effect added under effectID, or null; two effects with the same identifier
    // both stay in mEffects.
    const AAX_CRecordingEffectDescriptor* FindEffect(const std::string& effectID) const
    {
        for (const auto& [id, descriptor] : mEffects)
            if (id == effectID)
                return descriptor;
        return nullptr;
    }

    // A caller can set failures here before the description and read the calls after it. Declared
    // before mDescriptors, so it is destroyed after the objects that refer to it.
    AAX_CDescriptionLog mLog;
    std::vector<std::pair<std::string, AAX_CRecordingEffectDescriptor*>> mEffects;
    std::string mManufacturerName;
    std::vector<std::string> mPackageNames;
    std::uint32_t mPackageVersion = 0;

private:
    // Owns the descriptors made, also those that were not passed to AddEffect.
    std::vector<std::unique_ptr<AAX_CRecordingEffectDescriptor>> mDescriptors;
};
