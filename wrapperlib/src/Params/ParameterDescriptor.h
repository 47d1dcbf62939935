#pragma once

#include "basictools/math/mapping/ParamMapping.h"
#include "wrapperlib/src/Params/ItemList.h"
#include "wrapperlib/src/Params/ParamHelpers.h"
#include "wrapperlib/src/Params/ParamValue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
class InstrumentParamDesc;

// mMappingFlags: the roles of a parameter in macro mapping.
inline constexpr std::uint32_t kMappingFlagMappable = 1u << 0;                 // "mappable"
inline constexpr std::uint32_t kMappingFlagMapAssignable = 1u << 1;            // "map_assignable"
inline constexpr std::uint32_t kMappingFlagIsMappingParam = 1u << 2;           // "is_mapping_param"
inline constexpr std::uint32_t kMappingFlagIsMappingAmountParam = 1u << 3;     // "is_mapping_amount_param"
inline constexpr std::uint32_t kMappingFlagIsMappingAmountEnvParam = 1u << 4;  // "is_mapping_amount_env_param"
inline constexpr std::uint32_t kMappingFlagIsMappingBaseValueParam = 1u << 5;  // "is_mapping_basevalue_param"
inline constexpr std::uint32_t kMappingFlagIsMappingTotalValueParam = 1u << 6; // "is_mapping_totalvalue_param"
inline constexpr std::uint32_t kMappingFlagIsMappingMinValueParam = 1u << 7;   // "is_mapping_minvalue_param"
inline constexpr std::uint32_t kMappingFlagIsMappingMaxValueParam = 1u << 8;   // "is_mapping_maxvalue_param"
inline constexpr std::uint32_t kMappingFlagIsMacroNameParam = 1u << 9;         // "is_macro_name_param"

// mFlags: saving, loading, history and MIDI behaviour.
inline constexpr std::uint32_t kParamFlagSavedInState = 1u << 0;                    // "savedinstate"
inline constexpr std::uint32_t kParamFlagSavedInPreset = 1u << 1;                   // "savedinpreset"
inline constexpr std::uint32_t kParamFlagSavedInPrefFile = 1u << 2;                 // "savedinpreffile"
inline constexpr std::uint32_t kParamFlagNotSetModified = 1u << 3;                  // "notsetmodified"
inline constexpr std::uint32_t kParamFlagIgnoreOnLoad = 1u << 4;                    // "ignoreonload"
inline constexpr std::uint32_t kParamFlagIsFileIndexer = 1u << 5;                   // "is_file_indexer"
inline constexpr std::uint32_t kParamFlagIsAudioSampleObject = 1u << 6;             // "is_audio_sample_object"
inline constexpr std::uint32_t kParamFlagIsAudioSamplePath = 1u << 7;               // "is_audio_sample_path"
inline constexpr std::uint32_t kParamFlagResetOnLoad = 1u << 8;                     // "resetonload"
inline constexpr std::uint32_t kParamFlagVariableSize = 1u << 9;                    // "variablesize"
inline constexpr std::uint32_t kParamFlagOptimizeSave = 1u << 10;                   // "optimizesave"
inline constexpr std::uint32_t kParamFlagOptimizeLoad = 1u << 11;                   // "optimizeload"
inline constexpr std::uint32_t kParamFlagHideOnMono = 1u << 12;                     // "hide-on-mono"
inline constexpr std::uint32_t kParamFlagHistoryIgnoreFromUI = 1u << 13;            // "historyignorefromUI"
inline constexpr std::uint32_t kParamFlagHistoryIgnoreFromProcessor = 1u << 14;     // "historyignorefromprocessor"
inline constexpr std::uint32_t kParamFlagSavedInPresetIfUserChangeMacro = 1u << 15; // "savedinpresetifuserchangemacro"
inline constexpr std::uint32_t kParamFlagMidiAssignable = 1u << 16;                 // "midiassignable"
inline constexpr std::uint32_t kParamFlagRealtimeMidi = 1u << 17;                   // "realtimemidi"

// Saved in state and presets, MIDI-assignable.
inline constexpr std::uint32_t kParamFlagsDefault =
    kParamFlagSavedInState | kParamFlagSavedInPreset | kParamFlagMidiAssignable;

// mType.
inline constexpr std::int32_t kParamTypeContinuous = 0;
inline constexpr std::int32_t kParamTypeDiscrete = 1;

// mVstFlags, in the bit layout of the host's parameter information.
inline constexpr std::int32_t kVstFlagCanAutomate = 1;
inline constexpr std::int32_t kVstFlagIsBypass = 1 << 16;

// A mapping or an item list that applies from a version of the instrument on.
struct VersionedMapping
{
    VersionNumbers mVersion;
    // Null for a mapping entry.
    const ItemList* mItemList = nullptr;
    // Linear over 0..1 for an item-list entry.
    ParamMapping mMapping;
};

// True when a is an older version than b (major, then minor, then patch).
constexpr bool IsVersionLower(const VersionNumbers& a, const VersionNumbers& b)
{
    if (a.mMajor != b.mMajor)
        return a.mMajor < b.mMajor;
    if (a.mMinor != b.mMinor)
        return a.mMinor < b.mMinor;
    return a.mPatch < b.mPatch;
}

// What one parameter of an instrument is: name, kind, mapping, default value,
// saving behaviour and engine binding. Plain data filled by the description
// loader; copies share the item list (the instrument's descriptions own it).
class ParameterDescriptor
{
public:
    ParameterDescriptor() = default;
    ParameterDescriptor(const ParameterDescriptor&) = default;
    ParameterDescriptor(ParameterDescriptor&&) = default;
    ParameterDescriptor& operator=(const ParameterDescriptor&) = default;
    ParameterDescriptor& operator=(ParameterDescriptor&&) = default;
    ~ParameterDescriptor() = default;

    // The number of item texts, 0 without an item list.
    std::size_t GetNbItems() const;
    // The item list, or a shared empty one when there is none.
    const ItemList& GetItemList() const;
    // Attaches a new, empty list owned by the descriptions and returns it so
    // that items built in code can be added.
    ItemList& CreateItemList(InstrumentParamDesc& descriptions);

    // The normalized position of item k: k / (n - 1), 0 for a list of one or none.
    float GetItemNormalizedValue(std::size_t item) const;
    // The item a normalized position selects: floor(n * x) limited to 0..n-1
    // (0 for no items or a NaN position).
    std::size_t GetItemIndexFromNormalized(float normalized) const;

    std::string mMidiPrefixName;
    std::uint32_t mMappingFlags = 0;
    std::string mMappingParam;
    std::uint64_t mNbMapping = 1;
    std::int32_t mMappedSlot = -1;
    std::int32_t mMappingIndex = -1;
    std::string mMappableParam;
    std::int32_t mReversedLinkMaster = -1;
    std::int32_t mType = kParamTypeContinuous;
    float mRpnScaleFactor = 1.0f;
    // Not owned.
    ItemList* mItemList = nullptr;
    // Ascending by version; the last entry gives mMapping (or mItemList).
    std::vector<VersionedMapping> mVersionedMappings;
    ParamValue mDefaultValue{0.5f};
    bool mResetable = false;
    float mResetValueNorm = 0.5f;
    std::int32_t mVstFlags = kVstFlagCanAutomate;
    std::string mName;
    std::string mDisplayName;
    std::string mUnit;
    std::string mDescription;
    ParamMapping mMapping;
    std::int32_t mSingleId = -1;
    std::int32_t mVstUnitId = 0;
    std::uint32_t mFlags = kParamFlagsDefault;
    bool mEngineListener = false;
    bool mCanLoseMessageFromProcessor = false;
    bool mHasStream = false;
    std::int32_t mStreamId = -1;
    std::int32_t mProcessorId = -1;
    std::string mProcessorParamName;
    std::int32_t mEngineParamIndex = -1;
    bool mTransmittedToProcessor = true;
    bool mUpdatePresetChangeFromEngine = false;
};
} // namespace Veloran::WrapperLib
