#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// What a preset is: its name, its pack and where it comes from.
struct PresetDataId
{
    std::string mName;
    std::string mPackName;
    std::int32_t mInstrumentIndex = 0;
    std::string mSoundDesigner;
    std::string mLegacyType = "Unknown";
    std::string mFallbackType = "Custom";
    std::vector<std::string> mLegacyCharacteristics;
    bool mFactory = false;
    bool mFavorite = false;
    std::string mComment;
    std::uint64_t mTimeLastSave = 0;
    std::string mVersion;
    std::int32_t mVariationIndex = -1;
    std::uint8_t mLegacyByte1 = 0;
    std::uint8_t mLegacyByte2 = 0;
    std::uint8_t mLegacyByte3 = 0;
    std::int32_t mMode = 0;
    bool mHostState = false;
    std::string mHostStateText;
    bool mConvertedToMulti = false;
    bool mBothParts = false;
    std::vector<std::int32_t> mProductIds;
    std::string mProductText;
    std::map<std::string, std::string> mMetadata;
    std::int32_t mPlaylistPreset = 0;
    bool mPlaylistPresetMappingInitialized = false;
    std::string mOriginalPackName;
    std::string mOriginalPresetName;
    bool mOriginalFactory = false;
    std::uint32_t mInstrumentPart1 = 0;
    std::uint32_t mInstrumentPart2 = 0;
    std::int32_t mInstrumentPart1VariationIdx = -1;
    std::int32_t mInstrumentPart2VariationIdx = -1;
    std::string mZFVersionFirst;
    std::string mZFVersionLast;
    std::string mSubtype;
    std::string mType;
    std::map<std::string, std::vector<std::string>> mCharacteristics;

    bool operator==(const PresetDataId& other) const;
    std::string ToDebugString() const;
    std::string GetPresetFilePath(const std::string& folder, bool factory) const;

    bool UpgradeTaxonomy();
    bool FilterCharacteristics();
    bool FixTypeFromSubtype();
};

struct PresetDataFactoryModified
{
    bool mFavorite = false;
};

// One preset: named parameter values and the identity.
struct PresetData
{
    std::map<std::string, float> mFloatValues;
    std::map<std::string, std::string> mStringValues;
    PresetDataId mId;
    std::vector<PresetDataId> mChildren;
    std::vector<std::vector<PresetDataId>> mChildGroups;

    const std::string& GetPresetName() const { return mId.mName; }
    std::string GetPartName(std::size_t part) const
    {
        if (part == 0 || part > mChildren.size())
            return {};
        return mChildren[part - 1].mName;
    }

    bool Differs(const PresetData& other) const;
    std::uint32_t GetSlotInstrumentIndex(std::uint32_t slot) const;
    std::int32_t GetSlotVariationIndex(std::uint32_t slot) const;

    bool operator==(const PresetData&) const = default;

    // Files and folders.
    static bool ReadPresetFile(const std::string& path, PresetData& preset, unsigned flags);
    static bool ReadPresetId(const std::string& path, PresetDataId& id, unsigned flags);
    static bool WritePresetFile(const std::string& path, PresetData& preset);
    bool SaveToFile(const std::string& folder);
    bool SaveToFileFromFullPath(const std::string& path);
    static void CheckPresetDataAgainstFileSystem(const std::string& path, PresetDataId& id);
    bool UpdatePartVariationIndex(std::uint32_t part);

    // Multi-part conversions.
    bool ConvertPresetToOndineSlot(unsigned slot, int mode);
    bool ConvertOndineSlotToPluginSingle(unsigned slot);
    bool RemoveSlot(unsigned slot);
    bool ConvertPresetChildXToChildY(int sourcePart, int destinationPart);
    bool SetOndineDefaultEffects();
    bool RemoveMacrosParameters(unsigned slot, int macroIndex = -1);
    bool RemoveParameters(const std::vector<std::string>& floatNames, const std::vector<std::string>& stringNames);
    bool SetDefaultMacroNames(int macroIndex = -1);

    // Upgrades.
    bool Upgrade();
    bool UpdateVariationIndex();
    bool UpgradeParameters(unsigned slotIndex);
    void RebaseMappedIds(std::uint32_t lowest, std::uint32_t highest);
    void RepointMacroMappings(const std::string& prefix, const std::string& macroName,
                              const std::vector<std::uint32_t>& ids, std::uint32_t base);
    void ShiftMacroMappings(const std::string& prefix, const std::string& macroName,
                            const std::vector<std::uint32_t>& thresholds,
                            const std::vector<std::uint32_t>& increments);
};

std::ostream& WritePresetDataToStream(std::ostream& stream, PresetData& preset);
PresetData& ReadPresetDataFromArchive(PresetData& preset, std::istream& stream);
// The identity of a preset archive, reading no further than the identity.
void ReadPresetDataIdFromStream(PresetDataId& id, std::istream& stream);
void WritePresetDataFactoryModifiedToStream(std::ostream& stream, const PresetDataFactoryModified& record);
void ReadPresetDataFactoryModifiedFromStream(PresetDataFactoryModified& record, std::istream& stream);
} // namespace Veloran::JuceVeloranLib
