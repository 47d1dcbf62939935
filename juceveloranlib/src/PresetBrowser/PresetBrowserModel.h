#pragma once

#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/PresetBrowser/Database.h"
#include "juceveloranlib/src/PresetBrowser/PresetResultRows.h"

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A result row as the list and the hardware display show it.
struct SBrowserRow
{
    std::string mInstrumentName;
    std::string mPresetName;
    std::string mTypeLabel;
    bool mFavorite = false;
    // The list's third column: sound designer, bank or instrument.
    std::string mThird;
    // A two-part multi preset of the preset-host product.
    bool mMulti = false;
    bool mFeatured = false;

    // Column 0 the name, 1 the type, any other the third text.
    const std::string& GetText(std::int32_t column) const
    {
        return column == 0 ? mPresetName : column == 1 ? mTypeLabel : mThird;
    }
};

// One tag row: name, display name, colour, shown in the tag menus.
struct TagEntry
{
    std::string mName;
    std::string mDisplayName;
    std::string mColor;
    bool mShowInMenu = false;
};

// The lookup tables read into memory for a batch import.
struct LookupTables
{
    std::map<std::pair<std::string, bool>, std::int32_t> mPacks;
    std::map<std::string, std::int32_t> mSoundDesigners;
    std::map<std::string, std::int32_t> mTypes;
    std::map<std::string, std::int32_t> mLegacyTypes;
    // (subtype name, type key) -> key.
    std::map<std::pair<std::string, std::int32_t>, std::int32_t> mSubtypes;
    // (characteristic name, characteristic type name) -> key.
    std::map<std::pair<std::string, std::string>, std::int32_t> mCharacteristics;
};

// The WITH clause and the WHERE condition that restrict a query to the
// product's instruments.
struct InstrumentFilter
{
    std::string withClause;
    // Never empty.
    std::string condition;
};

// Name validation codes.
enum NameValidation : std::int32_t
{
    kNameValid = 0,
    kNameEmpty = 1,
    kNameSpaceAtEdge = 2,
    kNameDotAtEdge = 3,
    kNameReserved = 4,
    kNameExists = 5,
    kNameNotAllowed = 6,
};

// The browser's data: search state, result rows, current preset and the database.
class PresetBrowserModel
{
public:
    // Opens the database, creates or renews the schema and registers the
    // instruments. Throws CException for an unnamed or unversioned instrument.
    PresetBrowserModel(const std::string& databasePath, const std::vector<std::string>& instrumentNames);
    ~PresetBrowserModel();
    PresetBrowserModel(const PresetBrowserModel&) = delete;
    PresetBrowserModel& operator=(const PresetBrowserModel&) = delete;

    void CreateTables();
    void AddInstruments(const std::vector<std::string>& instrumentNames);

    // An empty path clears the current preset; an identity without
    // instrument leaves it as it was.
    void SetCurrentPreset(const PresetDataId& identity, const std::string& path, std::int32_t index);
    void SetCurrentPreset(const PresetResultRow& row, const std::string& path, std::int32_t index)
    {
        SetCurrentPreset(row.mId, path, index);
    }
    void ClearCurrentPreset();
    void ClearResults();
    SBrowserRow SelectRow(std::int32_t index);
    std::int32_t CommitSelection();

    // Status rows.
    int SetStatus(const std::string& name, const std::string& value);
    // The same with the time it bears (seconds since the epoch).
    int SetStatusAt(const std::string& name, const std::string& value, std::uint64_t timestamp);
    int GetStatus(const std::string& name, std::string& value, std::uint64_t& timestamp);
    // Writes value into "DBUpdate" and hands back the previous value and time,
    // under the write lock so that two processes cannot both take the flag.
    int ExchangeUpdateStatus(std::string& value, std::uint64_t& timestamp);

    // Deletes the rows of `table` whose keyColumn ("key_id" when empty) does not
    // occur in column of sourceTable. All five are identifiers or fragments of
    // the program, never user text.
    void DeleteUnreferenced(const std::string& table, const std::string& column, const std::string& sourceTable,
                            const std::string& condition, const std::string& keyColumn);
    // Deletes the lookup, link and metadata rows that no preset refers to any
    // more (the caller holds the transaction).
    void DeleteOrphanRows();

    // Get-or-add; 0 for an empty name or a failed read.
    std::int32_t GetOrAddPack(const std::string& name, bool factory);
    std::int32_t GetOrAddSoundDesigner(const std::string& name);
    std::int32_t GetOrAddType(const std::string& name);
    // 0, and nothing stored, when the type name is empty or names no type.
    std::int32_t GetOrAddSubtype(const std::string& subtypeName, const std::string& typeName);

    // Bulk adds; nothing is sent for an empty set. An element that cannot be
    // stored (an unknown type, a NUL in a name) is skipped and logged; the
    // others are added.
    void AddPacks(const std::set<std::pair<std::string, bool>>& packs);
    void AddSoundDesigners(const std::set<std::string>& names);
    void AddTypes(const std::set<std::string>& names);
    void AddLegacyTypes(const std::set<std::string>& names);
    // (subtype name, type name).
    void AddSubtypes(const std::set<std::pair<std::string, std::string>>& subtypes);
    // Characteristic type name -> names.
    void AddCharacteristics(const std::map<std::string, std::set<std::string>>& characteristics);
    void AddCharacteristicsOfPreset(const CharacteristicsMap& characteristics);

    // Key lookups: the key as text, empty when none.
    std::string GetPackKeyId(const std::string& name, bool factory);
    std::string GetTypeKeyId(const std::string& typeName);
    std::string GetSubtypeKeyId(const std::string& subtypeName, const std::string& typeName);
    std::string GetCharacteristicTypeKeyId(const std::string& name);

    LookupTables LoadLookupTables();
    std::map<std::pair<std::string, std::string>, std::int32_t> LoadCharacteristics();
    std::vector<std::string> GetSubtypeNames(const std::string& typeName, std::uint32_t instrumentKey);
    // Renames every pack row of that name, factory and user alike; false when
    // the update failed.
    bool RenamePack(const std::string& oldName, const std::string& newName);

    // Tags, playlists and songs (defined beside the tag and playlist files).
    std::vector<TagEntry> GetTags(bool menuOnly);
    void DeleteUnknownTags();
    std::vector<std::string> GetPresetTagNames(const std::string& filePath);
    std::string GetTagKeyId(const std::string& name);
    std::string GetTagNameFromDisplayName(const std::string& displayName);
    void AddTag(const std::string& name, const std::string& displayName, int idx, bool showInMenu,
                const std::string& color);
    void UpdateTag(const std::string& keyId, const std::string& name, const std::string& displayName, int idx,
                   bool showInMenu, const std::string& color);
    void SetTagShowInMenu(const std::string& keyId, bool show);
    std::vector<std::string> GetPlaylistNames(const std::string& instrumentKey);
    void AddPlaylist(const std::string& name, const std::string& instrumentKey, int idx);
    void TouchPlaylist(const std::string& name);
    std::string GetPlaylistKeyId(const std::string& name, const std::string& instrumentKey);
    void DeletePlaylist(const std::string& keyId);
    void ClearPlaylistPresets(const std::string& keyId);
    void AddPlaylistSong(const std::string& playlistKeyId, const std::string& songName, int idx);
    void SetPlaylistSongIndex(const std::string& playlistKeyId, const std::string& songName, int idx);
    std::string GetPlaylistSongKeyId(const std::string& playlistKeyId, const std::string& songName);
    bool PlaylistSongExists(const std::string& playlistName, const std::string& instrumentKey,
                            const std::string& songName);
    void RenamePlaylistSong(const std::string& playlistKeyId, const std::string& oldName, const std::string& newName);

    // Instruments and variations.
    void AddInstrument(std::uint32_t instrumentKey);
    void AddInstrumentSet(const std::set<std::uint32_t>& instrumentKeys);
    // The variation's key; 0 when not found (or just added), 1 for an index
    // outside the instrument's variation names.
    int GetOrAddVariation(int variationIndex, std::uint32_t instrumentKey, bool add);

    // Preset rows. Re-adding a path keeps the row's key (and so its tags,
    // playlist entries and featured links); 0 when nothing was stored.
    std::uint32_t AddPreset(const PresetDataId& preset, std::int32_t typeKey, std::int32_t subtypeKey,
                            std::uint32_t instrumentKey, std::int32_t designerKey, std::int32_t packKey,
                            std::int32_t variationKey, const std::string& filePath, const std::string& comment,
                            std::uint64_t timeLastSave, const std::string& mode, bool liked,
                            const std::map<std::string, std::string>& metadata, bool hidden,
                            std::uint32_t instrumentPart1, std::uint32_t instrumentPart2, std::int32_t variationPart1,
                            std::int32_t variationPart2, std::int32_t legacyTypeKey);
    void UpdatePreset(const std::string& keyId, const std::string& designerKey, bool liked, const std::string& comment,
                      std::uint64_t timeLastSave, const std::string& mode, const std::string& typeKey,
                      const std::string& subtypeKey, const std::string& packKey, const std::string& variationKey,
                      const PresetDataId& preset, const std::string& filePath, bool writeComment, bool hidden,
                      std::uint32_t instrumentKey, std::uint32_t instrumentPart1, std::uint32_t instrumentPart2,
                      std::int32_t variationPart1, std::int32_t variationPart2,
                      const std::map<std::string, std::string>& metadata, bool rewriteMetadata);
    void SetPresetMetadata(const std::string& keyId, const std::map<std::string, std::string>& metadata);
    void SetFavoriteFlag(const std::string& keyId, bool liked);
    void SetFavoriteFlags(const std::vector<std::string>& keyIds, bool liked);
    std::string GetPresetKeyId(const std::string& filePath);
    // `hidden` is the preset's hidden-in-browser flag: a hidden preset has no path.
    std::string FindPresetFilePath(const PresetDataId& preset, bool matchFactory, bool hidden = false);
    void UpdatePresetFilePath(const std::string& oldPath, const std::string& newPath);
    void RenamePresetRow(const std::string& oldPath, const std::string& newName, const std::string& newPath);

    // Result rows.
    // The hint when its row is the preset's, else the first row of it
    // (looked up by the current preset's path first when rows are paged).
    std::int32_t FindResultIndex(const PresetDataId& preset, std::int32_t hint);
    // The first row of the file path; -1 when none. Paged rows are not read
    // but that one (and an empty path then finds none).
    std::int32_t FindResultIndexOfPath(const std::string& path);
    void SelectFirstLoadableFrom(std::int32_t index);
    void SelectLastLoadableUpTo(std::int32_t index);

    // Search state, written by the controller before each result query.
    std::string mSearchText;
    std::int32_t mBrowsingMode = 0;
    bool mFavoritesFirst = false;
    bool mFeaturedOrder = false;
    std::int32_t mSortColumn = 1;
    bool mSortDescending = false;
    std::int32_t mSecondarySortColumn = 3;
    bool mSecondarySortDescending = false;
    bool mLimitToOne = false;

    PresetDataId mCurrentPresetId;
    std::int32_t mCurrentIndex = -1;
    std::int32_t mSelectedRow = -1;
    // Held whole, or paged: then a row not yet read is read when asked for.
    PresetResultRows mResults;
    std::vector<std::string> mInstrumentKeys;
    std::string mCurrentPresetPath;
    // The file of a preset chosen here (a step, a row) whose load has not
    // ended: the list shown again meanwhile keeps it current, not the
    // preset still loaded. Cleared once a load ends, or when the request is
    // refused or the step dropped; a load the worker gives up on leaves it
    // until the next load ends.
    std::string mAwaitedPresetPath;
    bool IsCurrentPresetAwaited() const
    {
        return !mAwaitedPresetPath.empty() && mAwaitedPresetPath == mCurrentPresetPath;
    }
    Database mDatabase;
    std::string mDatabasePath;
    std::mt19937 mRandomEngine;

private:
    int WriteStatus(const std::string& name, const std::string& value, const std::string& timestamp);
};

// sqlite3_exec row callback of the result query; always 0. Data: a
// std::vector<PresetResultRow>*.
int PresetResultRowsCallback(void* data, int columnCount, char** values, char** names);
int PresetIdRowCallback(void* data, int columnCount, char** values, char** names);

// 0 to 4, see NameValidation.
std::int32_t ValidateName(const std::string& name);
std::string GetNameValidationMessage(std::int32_t code, const std::string& noun);
// Whether the name may become one file or folder name inside a folder we own:
// ValidateName gives 0, no '/' or '\\', no NUL or control character, none of
// the characters other systems refuse in file names, not "." or "..", at
// most kMaxSavedNameBytes bytes (what a save can write under a free name's
// suffix and beside its temporary file).
bool IsSafeFileNameComponent(const std::string& name);

// productKey: the instrument row of the product (this product by default).
std::string GetTypeLabel(const PresetBrowserModel& model, const PresetResultRow& row,
                         std::uint32_t productKey = OwnInstrumentIndex);
// The first type, in byte order, whose built-in subtypes hold the name.
std::optional<std::string> FindTypeOfSubtype(std::uint32_t instrumentKey, const std::string& subtypeName);

// The searched text as every search compares it: lower-cased (C locale),
// without blanks (and NULs).
std::string SearchedText(const std::string& searchText);
// The LIKE value that finds the searched text anywhere, for binding.
std::string SearchLikeValue(const std::string& searchText);

// Result query pieces. User texts in them are quoted by SqlText.
std::string BuildSearchRankColumn(const std::string& searchText);
std::string BuildSearchColumns(const std::string& searchText);
// The side index's query of the presets a search may find: each run of at
// least three characters between the wildcards of its pattern, as a quoted
// phrase. Empty when there is none (the search then reads every preset).
std::string BuildSearchIndexMatch(const std::string& searchText);
// The condition that limits a search to the presets the side index finds
// for it (looked up by the match, or by a scan of the index's texts for
// shorter runs), or changed since the index was brought up to date; empty
// for an empty pattern. The search's own condition stays the exact test.
std::string BuildSearchIndexCondition(const std::string& searchText);
// The keys of the presets the condition lets through, at most limit of them.
std::string BuildSearchCandidateKeysQuery(const std::string& searchText, std::size_t limit);
// The joins of the result query (types, subtypes, instruments, packs,
// variations, sound designers and the instrument's featured presets).
std::string FullJoins(std::int32_t instrumentKey);
// Throws std::invalid_argument for a key that is no decimal number.
InstrumentFilter BuildInstrumentFilter(const std::vector<std::string>& instrumentKeys, bool aliasesDoNotRestrict);
std::string BuildSortKey(std::int32_t column, bool descending);
std::string BuildOrderByClause(bool favoritesFirst, bool featuredOrder, std::int32_t column, bool descending,
                               std::int32_t column2, bool descending2, bool searchRankFirst);
void AppendWhereClause(std::ostream& where, const std::string& condition);
// Whether the key is one of the instruments listed under another key.
bool IsAliasedInstrument(std::int64_t instrumentKey);
} // namespace Veloran::JuceVeloranLib
