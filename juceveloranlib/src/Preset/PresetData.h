#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// Folder and label texts shared with the preset browser, the preset database,
// the playlists and the store. One definition serves all.
inline constexpr const char* kFactoryKind = "Factory";
inline constexpr const char* kUserKind = "User";
// Root folder of the ".info" side files of factory presets.
inline constexpr const char* kFactoryEditFolder = "FactoryEdit";
inline constexpr const char* kSharedFolder = "Shared";
inline constexpr const char* kTagsFolder = "Tags";
inline constexpr const char* kPlaylistsFolder = "Playlists";
inline constexpr const char* kTempFolder = "tmp";
// Appended to the name of a modified preset.
inline constexpr const char* kModifiedMarker = "*";

// Metadata keys of an identity.
inline constexpr const char* kMetaTags = "Tags";
inline constexpr const char* kMetaPlaylistPreset = "PlaylistPreset";
inline constexpr const char* kMetaPlaylistPresetMappingInitialized = "PlaylistPresetMappingInitialized";
inline constexpr const char* kMetaOriginalPackName = "OriginalPackName";
inline constexpr const char* kMetaOriginalPresetName = "OriginalPresetName";
inline constexpr const char* kMetaOriginalFactory = "OriginalFactory";
inline constexpr const char* kMetaInstrumentPart1 = "InstrumentPart1";
inline constexpr const char* kMetaInstrumentPart2 = "InstrumentPart2";
inline constexpr const char* kMetaInstrumentPart1VariationIdx = "InstrumentPart1VariationIdx";
inline constexpr const char* kMetaInstrumentPart2VariationIdx = "InstrumentPart2VariationIdx";
inline constexpr const char* kMetaZFVersionFirst = "ZFVersionFirst";
inline constexpr const char* kMetaZFVersionLast = "ZFVersionLast";
inline constexpr const char* kMetaType = "Type";
inline constexpr const char* kMetaSubtype = "Subtype";
inline constexpr const char* kMetaCharacteristics = "Characteristics";
inline constexpr const char* kMetaSampleDuration = "SampleDuration";

// Separators of the characteristics text: entries, kind from names, names.
inline constexpr const char* kCharacteristicsEntrySeparator = ";";
inline constexpr const char* kCharacteristicsKindSeparator = ",";
inline constexpr const char* kCharacteristicsNameSeparator = "|";

// Texts shared by the preset code, the playlists and the preset database.
inline constexpr const char* kResourcesUrlKey = "ResourcesUrl";
inline constexpr const char* kFAQUrlKey = "FAQUrl";
inline constexpr const char* kPlaylistText = "Playlist";
inline constexpr const char* kPlaylistsText = "Playlists";
inline constexpr const char* kPlaylistKey = "playlist";
inline constexpr const char* kPresetKey = "preset";
inline constexpr const char* kNotesKey = "notes";
inline constexpr const char* kPathKey = "path";
inline constexpr const char* kNameKey = "name";
inline constexpr const char* kConcertFileName = "plugin.concert.xml";
inline constexpr const char* kProjectInfoFileName = "project_info.xml";
inline constexpr const char* kPlaylistBackupFileName = "PlaylistBackup.zip";
inline constexpr const char* kProjectsBackupFileName = "ProjectsBackup.zip";
inline constexpr const char* kProjectsFolder = "projects";
inline constexpr const char* kConcertExtension = ".zfconcert";
inline constexpr const char* kPlaylistExtension = ".vplst";
inline constexpr const char* kPlaylistFilter = "*.vplst";
inline constexpr const char* kVersionKey = "version";
inline constexpr const char* kDisplayNameKey = "display_name";
inline constexpr const char* kIdxKey = "idx";
inline constexpr const char* kUuidKey = "uuid";
inline constexpr const char* kColorKey = "color";
inline constexpr const char* kShowInMenuKey = "show_in_menu";
inline constexpr const char* kDateAddedKey = "date_added";
inline constexpr const char* kInstrumentKey = "instrument";
inline constexpr const char* kPresetsKey = "presets";
inline constexpr const char* kSongsKey = "songs";
inline constexpr const char* kIsPreviewKey = "is_preview";
inline constexpr const char* kSamplesFolder = "samples";
inline constexpr const char* kPresetsFolder = "presets";
inline constexpr const char* kUserBankName = "User";

// Characteristic kind -> names of that kind, in insertion order.
using CharacteristicsMap = std::map<std::string, std::vector<std::string>>;

// What a preset is: name, pack, product, taxonomy and how it was made.
// Texts are byte strings.
struct PresetDataId
{
    // Also the preset's file name.
    std::string mName;
    std::string mPackName;
    // Row of InstrumentsTable; 0 = none.
    std::int32_t mInstrumentIndex = 0;
    std::string mSoundDesigner;
    // Type name of the old taxonomy.
    std::string mLegacyType = "Unknown";
    // Put into mType by the upgrade when mType is not in the catalogue.
    std::string mFallbackType = "Custom";
    std::vector<std::string> mLegacyCharacteristics;
    bool mFactory = false;
    bool mFavorite = false;
    std::string mComment;
    std::uint64_t mTimeLastSave = 0;
    // Version text of the instrument that wrote the preset.
    std::string mVersion;
    // -1 = not yet known.
    std::int32_t mVariationIndex = -1;
    std::uint8_t mLegacyByte1 = 0;
    std::uint8_t mLegacyByte2 = 0;
    std::uint8_t mLegacyByte3 = 0;
    // 0 = single preset, 1 = multi-part preset.
    std::int32_t mMode = 0;

    // In memory only.
    bool mFromHostState = false;
    std::string mHostStateText;
    bool mConvertedToMulti = false;
    bool mBothParts = false;

    // Store products that contain the preset.
    std::vector<std::int32_t> mProductIds;
    std::string mProductText;

    // Extensible properties; in the archive it also carries the fields below.
    std::map<std::string, std::string> mMetadata;

    // Backed by metadata keys in the archive.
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
    CharacteristicsMap mCharacteristics;

    // Compares what makes two identities the same preset; see the .cpp for the
    // fields that take part.
    bool operator==(const PresetDataId& other) const;
    bool operator!=(const PresetDataId& other) const { return !(*this == other); }

    // One line for log messages, its fields (from files) escaped as
    // EscapedForLog escapes them.
    std::string ToDebugString() const;
    // folder/Factory|User/pack/name, with forward slashes.
    std::string GetPresetFilePath(const std::string& folder, bool factory) const;
    // Instrument full name/Factory|User/pack/name.
    std::string GetInstrumentPresetPath() const;
    nlohmann::json ToJson() const;
    // A multi-part preset of the preset-host product with both parts filled.
    bool IsFullHostMulti() const;

    // Puts the key-backed fields into mMetadata (and removes "Tags").
    void WriteFieldsToMetadata();
    // Sets the key-backed fields from mMetadata; throws std::invalid_argument
    // or std::out_of_range on a numeric key that holds no 32-bit number.
    void ReadFieldsFromMetadata();

    // Classification of older presets brought to the current type, subtype
    // and characteristics; always true.
    bool UpgradeTaxonomy();
    // Keeps, per catalogued kind, only the names the catalogue allows.
    bool FilterCharacteristics();
    // The first catalogued type (ascending) other than mType that lists
    // mSubtype becomes mType; false when there is none.
    bool FixTypeFromSubtype();
};

// The characteristics map as one text: kind,name|name;kind,;...
std::string CharacteristicsToText(const CharacteristicsMap& characteristics);
// Adds the kinds of the text to the map; a kind read replaces its old list.
void ParseCharacteristicsText(const std::string& text, CharacteristicsMap& characteristics);

// Appends the name to the kind's list (creating the kind).
void AddCharacteristic(const std::string& name, const std::string& kind, CharacteristicsMap& characteristics);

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
    // Child group n: the children that the preset in part n had.
    std::vector<std::vector<PresetDataId>> mChildGroups;

    PresetData() = default;
    PresetData(const PresetData&) = default;
    PresetData(PresetData&&) noexcept = default;
    PresetData& operator=(const PresetData&) = default;
    PresetData& operator=(PresetData&&) noexcept = default;

    // A preset without values made from `base`, with `identity` placed at
    // `slot` (0 = the preset itself). Throws std::out_of_range when the slot
    // lies beyond the base's children.
    PresetData(const PresetDataId& identity, const PresetData& base, std::uint32_t slot, std::uint32_t instrumentIndex);

    const std::string& GetPresetName() const { return mId.mName; }

    // The name of the preset in part `part` (1-based); empty when the preset
    // has no such part.
    std::string GetPartName(std::size_t part) const
    {
        if (part == 0 || part > mChildren.size())
            return {};
        return mChildren[part - 1].mName;
    }

    // True when identity, values or children differ (floats within 1e-5 match).
    bool Differs(const PresetData& other) const;
    // The instrument the preset as a whole stands for.
    std::uint32_t GetMainInstrumentIndex() const;
    // The instrument under which the browser lists the preset.
    std::uint32_t GetBrowsingInstrumentIndex() const;
    // 0 = the preset itself; 0 on a bad slot (logged).
    std::uint32_t GetSlotInstrumentIndex(std::uint32_t slot) const;
    // -1 on a bad slot (logged).
    std::int32_t GetSlotVariationIndex(std::uint32_t slot) const;

    // Preset files. Read flags: 1 brings name and pack in line with the
    // file's place, 2 upgrades. A failed read leaves `preset` unchanged.
    static bool ReadPresetFile(const std::string& path, PresetData& preset, unsigned flags);
    static bool ReadPresetId(const std::string& path, PresetDataId& id, unsigned flags);
    // Writes beside the path, verifies by reading back, then replaces the
    // old file: on failure the old file is left as it was. Without `replace`
    // an existing file is never replaced (false).
    static bool WritePresetFile(const std::string& path, PresetData& preset, bool replace = true);
    // folder/Factory|User/pack/name; name and pack must be single file names.
    bool SaveToFile(const std::string& folder, bool replace = true);
    bool SaveToFileFromFullPath(const std::string& path);
    // Renames name and pack to the file's name and folder, in the file (by a
    // verified replace) and in `id`. Throws when the file cannot be rewritten.
    static void CheckPresetDataAgainstFileSystem(const std::string& path, PresetDataId& id);
    // Variation index of part 0, 1 or 2 from its variation parameter.
    bool UpdatePartVariationIndex(std::uint32_t part);

    // Single presets and the slots (1 or 2) of preset-host multi-part presets.
    bool ConvertPresetToOndineSlot(unsigned slot, int mode);
    bool ConvertOndineSlotToPluginSingle(unsigned slot);
    bool RemoveSlot(unsigned slot);
    // Moves the values of part x to part y (0-based parts, whose names are
    // those of part numbers x + 1 and y + 1); false, the preset unchanged,
    // without part naming, past the instrument's parts or with no value of x.
    bool ConvertPresetChildXToChildY(int sourcePart, int destinationPart);
    bool SetOndineDefaultEffects();
    // Macro values of one part (slot 0 = the whole preset, slot n part number n); all four macros
    // and the mapping families without an index, one macro (0 to 3) with one.
    bool RemoveMacrosParameters(unsigned slot, int macroIndex = -1);
    bool RemoveParameters(const std::vector<std::string>& floatNames, const std::vector<std::string>& stringNames);
    // All four default macro names, or the one of index 0 to 3.
    bool SetDefaultMacroNames(int macroIndex = -1);

    // The whole upgrade of a preset read from a file or a saved state.
    bool Upgrade();
    // The classification upgrade alone, of the identity and of every child
    // identity; always true.
    bool NormalizeIdentity();
    bool UpdateVariationIndex();
    // Value fix-ups keyed by instrument and version text, for the preset
    // (slot 0) or child n (slot n).
    bool UpgradeParameters(unsigned slotIndex);
    void RebaseMappedIds(std::uint32_t lowest, std::uint32_t highest);
    void RepointMacroMappings(const std::string& prefix, const std::string& macroName,
                              const std::vector<std::uint32_t>& ids, std::uint32_t base);
    void ShiftMacroMappings(const std::string& prefix, const std::string& macroName,
                            const std::vector<std::uint32_t>& thresholds, const std::vector<std::uint32_t>& increments);
};

// The identity of the preset in a part of `preset`; `slot` comes back as the
// part that was taken (0 = the preset itself).
PresetDataId GetSlotPresetId(const PresetData& preset, std::uint32_t& slot);

// The favorite mark of a factory preset, kept in its ".info" side file.
struct PresetDataFactoryModified
{
    bool mFavorite = false;
};

// Reads a preset archive only as far as the identity.
struct PresetDataParseHelper
{
    PresetDataId mId;
};
} // namespace Veloran::JuceVeloranLib
