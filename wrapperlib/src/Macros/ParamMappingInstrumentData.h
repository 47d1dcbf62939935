#pragma once

#include "basictools/xml_tools.h"
#include "wrapperlib/src/Params/ParamId.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
// Rows of the instrument table (0 = no instrument).
inline constexpr std::size_t kMappingInstrumentCount = 91;
// Envelope steps of one range ("env_step1" ...); 32 points.
inline constexpr std::size_t kMaxEnvelopeSteps = 31;
// Iterations one "for" element of the mapping file may ask for.
inline constexpr std::int64_t kMaxForIterations = 256;
// Conditions the destinations of one element may hold together ("for"
// loops multiply them).
inline constexpr std::size_t kMaxConditionsPerElement = 1024;
// Destinations and conditions one read of the mapping file may build in all.
inline constexpr std::uint64_t kMaxMappingItems = 1u << 17;

struct MappingDestination;
// Destinations and conditions of a list.
std::uint64_t CountMappingItems(const std::vector<MappingDestination>& list);
// A float attribute that was not given.
inline constexpr float kMappingValueUnset = -1.0f;

// Range texts as written in the file; the slot loader gives them meaning.
struct MappingRange
{
    std::string mMin;
    std::string mMax;
    std::string mEnvYMin;
    std::string mEnvXMid;
    std::string mEnvYMid;
    std::string mEnvYMax;
    std::vector<std::string> mEnvSteps;

    bool operator==(const MappingRange&) const = default;
};

// One conditional variant of a destination.
struct MappingCondition
{
    std::string mIfParam;
    float mValue = kMappingValueUnset;
    float mGreaterThan = kMappingValueUnset;
    float mLessThan = kMappingValueUnset;
    float mDiscreteValue = kMappingValueUnset;
    float mNotDiscreteValue = kMappingValueUnset;
    bool mSampleActive = false;
    std::string mParam;
    std::string mDisplayName;
    std::string mAndIf;
    float mAndDiscreteValue = kMappingValueUnset;
    float mAndNotDiscreteValue = kMappingValueUnset;
    float mAndValue = kMappingValueUnset;
    float mAndNotValue = kMappingValueUnset;
    float mAndGreaterThan = kMappingValueUnset;
    float mAndLessThan = kMappingValueUnset;
    std::string mAnd2If;
    float mAnd2Value = kMappingValueUnset;
    float mAnd2NotValue = kMappingValueUnset;
    float mAnd2DiscreteValue = kMappingValueUnset;
    float mAnd2NotDiscreteValue = kMappingValueUnset;
    std::string mElseParam;
    std::string mElseDisplayName;
    MappingRange mRange;
};

// A hardware controller's own parameter for a destination.
struct MappingLayout
{
    std::string mName;
    std::string mParam;

    bool operator==(const MappingLayout&) const = default;
};

// One "dest" element.
struct MappingDestination
{
    std::string mName;
    std::string mDisplayName;
    bool mSelectable = true;
    MappingRange mRange;
    std::vector<MappingCondition> mConditions;
    std::vector<MappingLayout> mLayouts;
};

struct MappingLink
{
    std::string mName;
    std::string mLinkedParam;
    float mLinkedValue = 0.0f;
    float mLinkedIfValue = kMappingValueUnset;
    std::string mLinkedParam2;
    float mLinkedValue2 = 1.0f;
    float mLinkedIfValue2 = kMappingValueUnset;
};

struct MappingParamName
{
    std::string mName;
    std::string mDisplayParamName;
};

struct MappingDisplayName
{
    std::string mParam;
    std::string mDisplayName;
    std::string mCondParam;
    std::int32_t mCondDiscreteValue = 0;

    bool operator==(const MappingDisplayName&) const = default;
};

// The parameter and range that apply to a destination right now.
struct ResolvedDestination
{
    std::string mName;
    MappingRange mRange;
};

// A macro that an instrument gets by default.
struct DefaultMacroConfig
{
    std::vector<MappingDestination> mDestinations;
    std::string mName;
    std::string mDisplayParamName;
};

class ParamMappingInstrumentData;
using InstrumentDefaultMacros = std::array<std::vector<DefaultMacroConfig>, kMappingInstrumentCount>;
using InstrumentMappingData = std::array<ParamMappingInstrumentData, kMappingInstrumentCount>;
using MappingDestinationList = std::vector<MappingDestination>;

// Current parameter values as normalised floats, by absolute identifier.
class IParamValueReader
{
public:
    virtual ~IParamValueReader() = default;
    virtual float GetNormalizedValue(ParamId id) const = 0;
};

// What condition evaluation needs of the parameter descriptions and values.
class IParamValueSource : public IParamValueReader
{
public:
    // The parameter's number (slot-free identifier) in the instrument's
    // description; false when the instrument has no such parameter.
    virtual bool FindParamNumber(std::uint32_t instrument, const std::string& name, ParamId& outNumber) const = 0;
    // Items of the parameter's description, 0 for a continuous one.
    virtual std::size_t GetItemCount(ParamId id) const = 0;
    // A sample parameter whose current sample has a non-empty name.
    virtual bool IsSampleActive(ParamId id) const = 0;
};

// The naming data of one instrument, and the readers of the destination
// vocabulary of the mapping file.
class ParamMappingInstrumentData
{
public:
    std::vector<MappingLink> mLinks;
    std::vector<MappingParamName> mParamNames;
    std::vector<MappingDisplayName> mDisplayNames;
    std::vector<std::string> mBipolarParams;

    // Replaces list with the "dest" children of element and the four lists of
    // record with its naming data; true when at least one destination was read.
    // Throws CException (or std::invalid_argument / std::out_of_range for
    // numbers) on bad input.
    static bool LoadDefaultParams(const XmlTools::Node* element, MappingDestinationList& list,
                                  ParamMappingInstrumentData& record);
    static void LoadRange(const XmlTools::Node* element, MappingRange& range);
    // index / secondIndex -1: no IDX / IDX2 substitution.
    static bool LoadCondition(const XmlTools::Node* element, MappingCondition& condition, std::int64_t index,
                              std::int64_t secondIndex);

    // The "instrument" children of a "param" element: lists resized to 91.
    static bool LoadInstrumentMappings(const XmlTools::Node* param, std::vector<MappingDestinationList>& lists,
                                       InstrumentDefaultMacros& defaultMacros, InstrumentMappingData& records);
    // The "macro" children of a "defaultmappingmacro" element (or none);
    // always true. An index above 90 throws std::out_of_range.
    static bool LoadDefaultMacros(const XmlTools::Node* element, InstrumentDefaultMacros& defaultMacros,
                                  InstrumentMappingData& records, std::size_t index);
    // Instrument index of an "instrument" element's "name"; 0 when unknown.
    static std::int32_t ReadInstrumentIndex(const XmlTools::Node* instrument);
};

// Item index of a normalised value: 0 without items, else trunc(n * value)
// limited to 0 .. n-1.
std::int32_t GetMappingItemIndex(float value, std::size_t itemCount);

// Evaluates the destination's conditions against the current values of the
// parameters of slot (whose instrument is instrument) and returns the
// parameter and range that apply.
ResolvedDestination ResolveDestination(const MappingDestination& destination, std::uint32_t instrument,
                                       std::int32_t slot, const IParamValueSource& values);

// Locale-independent forms of the standard conversions with their error
// texts ("invalid stof argument", "stoi argument out of range", ...).
float MappingTextToFloat(const std::string& text);
std::int32_t MappingTextToInt(const std::string& text);
std::uint64_t MappingTextToUnsigned(const std::string& text);
} // namespace Veloran::WrapperLib
