/*
 * Keeps parameter values in memory for the preset wrapper, in one map for the main table and one
 * for the alternate table, both behind a single mutex. SetPart comes first, since it creates the
 * entries that StoreParamValue may overwrite. Stores go to the table they name and edits to the
 * main table, each with its own log; a test then compares values through Get and the path they
 * took through Stores and Edits.
 */
#pragma once

// Shared by the wrapper tests and its benchmark: a parameter set over the
// process-wide descriptions, with one value per parameter of each part and
// table, and a record of what reached it.

#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/PresetParamWrapper.h"

#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Veloran::WrapperLib::Testing
{
class FakeParamSet : public IPresetParamHost
{
public:
    struct Store
    {
        // Says where a value went and from which source, not the value itself; read that with Get.
        ParamId mId;
        std::int32_t mTable;
        std::int32_t mSource;
    };

    // Parameter objects for every descriptor of the part's instrument, at
    // their defaults.
    void SetPart(std::uint32_t part, std::uint32_t instrument, std::int32_t table = JuceVeloranLib::kMainTable)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Set before the lookup, so an instrument without descriptions is still reported by
        // GetPartInstrument, just with no values. The part must be 0 to 2, as it is not checked
        // here.
        mInstruments[Table(table)][part] = instrument;
        const InstrumentParamDesc* descriptions = CSingleton<InstrumentParamDescArray>::GetInstance()->Find(instrument);
        if (!descriptions)
            return;
        // Both loops count from 0; the last argument of MakeParamId tells internal parameter k
        // from VST parameter k.
        for (std::uint32_t k = 0; k < descriptions->mInternalParamDescriptors.size(); ++k)
            mValues[Table(table)][MakeParamId(part, k, true)] =
                descriptions->mInternalParamDescriptors[k].mDefaultValue;
        for (std::uint32_t k = 0; k < descriptions->mVstParamDescriptors.size(); ++k)
            mValues[Table(table)][MakeParamId(part, k, false)] = descriptions->mVstParamDescriptors[k].mDefaultValue;
    }
    void Set(ParamId id, const ParamValue& value, std::int32_t table = JuceVeloranLib::kMainTable)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Creates the entry if needed and logs nothing, so preparing a test does not show up in
        // Stores().
        mValues[Table(table)][id] = value;
    }
    ParamValue Get(ParamId id, std::int32_t table = JuceVeloranLib::kMainTable) const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Throws std::out_of_range for an id that was never set up, which ends a test with a
        // mistyped id at once.
        return mValues[Table(table)].at(id);
    }

    std::uint32_t GetPartInstrument(std::uint32_t part, std::int32_t table) const override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Parts past 2 give 0, the same as a part that was never set.
        return part < 3 ? mInstruments[Table(table)][part] : 0;
    }
    std::optional<ParamValue> GetParamObjectValue(ParamId id, std::int32_t table) const override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        const auto found = mValues[Table(table)].find(id);
        if (found == mValues[Table(table)].end())
            return std::nullopt;
        return found->second;
    }
    float GetParamValue(ParamId id) const override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        const auto found = mValues[0].find(id);
        // A missing parameter and one that is not a float both give -1, and only the main table is
        // looked at.
        if (found == mValues[0].end() || !found->second.IsFloat())
            return -1.0f;
        return found->second.GetFloat();
    }
    std::optional<std::string> GetParamRaw(ParamId id) const override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        const auto found = mValues[0].find(id);
        if (found == mValues[0].end())
            return std::nullopt;
        if (found->second.IsFloat())
        {
            // A float becomes its bytes in memory order: 1.0 gives 00 00 80 3F on a little-endian
            // machine. Other values are copied with their explicit size, so zero bytes inside them
            // survive.
            const float value = found->second.GetFloat();
            std::string bytes(sizeof(float), '\0');
            std::memcpy(bytes.data(), &value, sizeof(float));
            return bytes;
        }
        return std::string(reinterpret_cast<const char*>(found->second.GetData()),
                           static_cast<std::size_t>(found->second.GetSize()));
    }
    bool StoreParamValue(ParamId id, std::int32_t table, const ParamValue& value, std::int32_t source) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        auto found = mValues[Table(table)].find(id);
        // An unknown id changes nothing and is not logged. A store of the value already held still
        // counts and is logged.
        if (found == mValues[Table(table)].end())
            return false;
        found->second = value;
        if (mRecord)
            mStores.push_back({id, table, source});
        return true;
    }
    void PerformEdit(std::int32_t source, ParamId id, const ParamValue& value) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Unlike StoreParamValue, an edit creates a missing entry, and its log entry has a plain 0
        // as table.
        mValues[0][id] = value;
        if (mRecord)
            mEdits.push_back({id, 0, source});
    }
    bool UserChangedMacro() const override { return mUserChangedMacro; }
    const ParameterDescriptor& GetDefaultDescriptor() const override { return mDefaultDescriptor; }
    bool RunPresetConverter(PresetConversionContext& context, std::uint32_t part, std::int32_t) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Noted before the converter runs, so the parts show up even when no converter is set and
        // the answer is false.
        mConverted.push_back(part);
        if (mConverter)
            return mConverter(context);
        return false;
    }

    std::vector<Store> Stores() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mStores;
    }
    std::vector<Store> Edits() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mEdits;
    }
    void ClearRecords()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStores.clear();
        mEdits.clear();
        mConverted.clear();
    }

    bool mUserChangedMacro = false;
    // Switch off for long runs, so that the logs do not grow and their cost stays out of a
    // measurement.
    bool mRecord = true;
    // Runs with mMutex held: it must work on the context alone, as calling Get, Set or another
    // locking method of this object would deadlock.
    std::function<bool(PresetConversionContext&)> mConverter;
    std::vector<std::uint32_t> mConverted;
    ParameterDescriptor mDefaultDescriptor;

private:
    // Anything other than kAlternateTable lands in the main table, so an unexpected table number
    // is not rejected.
    static std::size_t Table(std::int32_t table) { return table == JuceVeloranLib::kAlternateTable ? 1 : 0; }

    mutable std::mutex mMutex;
    std::array<std::array<std::uint32_t, 3>, 2> mInstruments{};
    std::array<std::map<ParamId, ParamValue>, 2> mValues;
    std::vector<Store> mStores;
    std::vector<Store> mEdits;
};

// A manager with nothing but the base behaviour.
class PlainPresetManager : public JuceVeloranLib::IPresetManager
{};
} // namespace Veloran::WrapperLib::Testing
