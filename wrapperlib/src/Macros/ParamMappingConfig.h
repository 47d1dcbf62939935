#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "wrapperlib/src/Macros/ParamMappingInstrumentData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Veloran::WrapperLib
{
// How a family's destination lists are chosen.
enum MappingType : std::int32_t
{
    kMappingTypeDest = 0,       // one list, the "dest" children of the "param"
    kMappingTypeInstrument = 1, // one list per instrument index
    kMappingTypeSlot = 2,       // one list per slot
};

// "dest_slot" values besides a slot number.
inline constexpr std::int32_t kDestSlotCurrent = -1; // "current": the slot being loaded
inline constexpr std::int32_t kDestSlotAny = -2;     // "any": identifiers are absolute

// One "param" element (blocks expanded) or one generated macro family.
struct MappingFamilyConfig
{
    std::string mName;
    MappingType mType = kMappingTypeDest;
    std::vector<MappingDestinationList> mDestinationSets;
    bool mDefaultMapping = true;
    std::array<std::string, 3> mSlotPrefixes;
    std::int32_t mBlockIndex = -1;
    std::int32_t mDestSlot = kDestSlotCurrent;
};

// Everything read from the mapping configuration; the manager keeps one.
struct ParamMappingConfig
{
    std::vector<MappingFamilyConfig> mFamilyConfigs;
    InstrumentDefaultMacros mDefaultMacros;
    InstrumentMappingData mInstrumentData;
};

// What the reader needs to know of the manager.
struct MappingConfigContext
{
    // The folder holding "mapping.pref.xml" (with or without a trailing "/").
    std::string mResourcesFolder;
    // Instrument of slot 0's pending record; 1, 50 and 60 are the host instruments.
    std::int32_t mSlot0InstrumentId = 0;
    // Macros of the pending record of the current slot: one generated family each.
    std::size_t mMacroCount = 0;
    // Controllers known to the MIDI output manager.
    std::vector<std::string> mHardwareControllerNames;
};

// Reader of "mapping.pref.xml" and of the per-instrument files of the host
// instruments. Bounds of the file (block counts, nesting, slot ids,
// "dest_slot", loop counts) are checked before anything is allocated.
class ParamMappingConfigReader
{
public:
    // Repetitions of one "block".
    static constexpr std::uint64_t kMaxBlockCount = 256;
    // Nesting of "block" elements.
    static constexpr int kMaxBlockDepth = 8;
    // Families one file may produce (blocks multiply).
    static constexpr std::size_t kMaxFamilyConfigs = 4096;
    // Largest "id" of a "slot" element.
    static constexpr std::uint64_t kMaxSlotId = kSlotCount - 1;

    explicit ParamMappingConfigReader(MappingConfigContext context);

    // Reads the files into a copy of config and hands it over only when all
    // went well: true, also when the main file is missing (nothing changes
    // then); false with config untouched and the error logged.
    bool LoadConfig(ParamMappingConfig& config);

    // The children of one element (the "rootnode", or a "block" for one
    // repetition). False as soon as a child fails; throws on bad input.
    bool LoadMappedParams(const XmlTools::Node* element, const std::string& prefix, std::int32_t blockIndex,
                          ParamMappingConfig& config, int depth = 0);
    // The "slot" children of a "param" into the family's lists.
    bool LoadSlotMappings(const XmlTools::Node* param, MappingFamilyConfig& family, ParamMappingConfig& config);

    // Throws when a layout names a controller that names does not hold
    // (the smallest such name is reported).
    static void CheckControllerNames(const ParamMappingConfig& config, const std::vector<std::string>& names);

    static bool IsHostInstrument(std::int32_t instrumentId);
    // folder + "/" + "mapping.pref.xml", without doubling the separator.
    static std::string JoinPath(const std::string& folder, const std::string& fileName);
    // Folder of instrument i's own mapping file.
    static std::string InstrumentConfigPath(const std::string& resourcesFolder, std::size_t instrumentIndex);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // Reads the main file's text, which mainText gives after it read anything
    // else into the copy, and hands the copy over as LoadConfig does.
    bool LoadMain(const std::function<std::string(ParamMappingConfig&)>& mainText, ParamMappingConfig& config);
    void ReadMain(const XmlTools::Node* root, ParamMappingConfig& config);
    void AppendMacroFamilies(ParamMappingConfig& config) const;
    // Adds what a list holds to the read's item count; throws past the limit.
    void CountItems(const MappingDestinationList& list);
    bool Fail(const std::string& text);

    MappingConfigContext mContext;
    std::string mMainPath;
    std::string mLastError;
    std::uint64_t mVisitedChildren = 0;
    std::uint64_t mItemCount = 0;
};
} // namespace Veloran::WrapperLib
