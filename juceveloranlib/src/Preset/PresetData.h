#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// What a preset is: its name, its pack and where it comes from. Only the
// fields the parameter model and the undo history use so far.
struct PresetDataId
{
    // Also the preset's file name.
    std::string mName;
    std::string mPackName;
    // Row of InstrumentsTable; 0 = none.
    std::int32_t mInstrumentIndex = 0;
    bool mFactory = false;

    bool operator==(const PresetDataId&) const = default;
};

// One preset: named parameter values and the identity. Copies are deep, so
// a copy is a snapshot of a preset state.
struct PresetData
{
    // Float parameters by parameter name.
    std::map<std::string, float> mFloatValues;
    // Data and text parameters by parameter name (any bytes).
    std::map<std::string, std::string> mStringValues;
    PresetDataId mId;
    // In a multi-part preset, child n (from 1) is the preset placed in part n.
    std::vector<PresetDataId> mChildren;

    const std::string& GetPresetName() const { return mId.mName; }

    // The name of the preset in part `part` (1-based); empty when the preset
    // has no such part.
    std::string GetPartName(std::size_t part) const
    {
        if (part == 0 || part > mChildren.size())
            return {};
        return mChildren[part - 1].mName;
    }

    bool operator==(const PresetData&) const = default;
};
} // namespace Veloran::JuceVeloranLib
