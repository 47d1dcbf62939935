#pragma once

#include "juceveloranlib/src/Preset/PresetData.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The database side of the preset information view: the edit record of the
// loaded preset or of the selected presets, their characteristics, and the
// writing of edited characteristics. Message thread only.
namespace Veloran::JuceVeloranLib
{
class IPresetManager;
class PresetBrowserModel;

// (characteristic name, characteristic type name) -> key.
using CharacteristicKeyMap = std::map<std::pair<std::string, std::string>, std::int32_t>;
// Characteristic type -> (name, ticked) in the view's order.
using CharacteristicEditState = std::map<std::string, std::vector<std::pair<std::string, bool>>>;

// What the selection needs of the browser controller to write the links of
// one preset to its characteristics.
class IPresetCharacteristicsLinker
{
public:
    // Replaces the preset's characteristic links by those of the map; false
    // when a characteristic has no key (nothing is then left half-written
    // inside a transaction of its own).
    virtual bool LinkPresetToCharacteristics(const CharacteristicsMap& characteristics, const std::string& keyId,
                                             CharacteristicKeyMap& keys, bool useTransaction) = 0;

protected:
    ~IPresetCharacteristicsLinker() = default;
};

struct PresetInfoRecord
{
    // Indexes of the twelve texts, as MergeField and mDifferingFields use them.
    enum Field : std::int32_t
    {
        kPresetName = 0,
        kTypeId = 1,
        kTypeName = 2,
        kSubtypeId = 3,
        kSubtypeName = 4,
        kPackId = 5,
        kPackName = 6,
        kSoundDesigner = 7,
        kInstrumentKey = 8,
        kFavorite = 9,
        kFilePath = 10,
        kComment = 11,
        kFieldCount = 12,
    };

    std::string mPresetName;
    std::vector<std::string> mKeyIds;
    CharacteristicsMap mCharacteristics;
    std::string mComment;
    std::string mPackName;
    std::string mPackId;
    std::string mInstrumentKey;
    std::string mSoundDesigner;
    std::string mTypeId;
    std::string mTypeName;
    std::string mSubtypeId;
    std::string mSubtypeName;
    // "1" or "0".
    std::string mFavorite;
    std::string mFilePath;
    bool mIsFactory = false;
    bool mHideInBrowser = false;
    // Bit n: text n differs among the covered presets (and is then empty).
    std::uint32_t mDifferingFields = 0;

    void Clear();
    // The text of a field index; null outside 0 to 11.
    std::string* GetField(std::int32_t index);
    const std::string* GetField(std::int32_t index) const;
    bool IsDiffering(std::int32_t index) const;
    // Keeps the first non-empty value; a different one (empty included)
    // blanks the text and marks it for good.
    void MergeField(std::int32_t index, const std::string& value);
    // The merged record of the presets of these keys (cleared first; no
    // query for an empty list).
    void LoadFromKeyIds(const std::vector<std::int32_t>& keyIds, PresetBrowserModel& model);
};

class PresetInfoSelection
{
public:
    // The model's database is queried; the linker writes characteristic
    // links (may be null: nothing is then linked). Neither is owned.
    PresetInfoSelection(PresetBrowserModel& model, IPresetCharacteristicsLinker* linker);
    PresetInfoSelection(const PresetInfoSelection&) = delete;
    PresetInfoSelection& operator=(const PresetInfoSelection&) = delete;

    // mRecord becomes a copy of the record with the key of the preset it
    // describes appended (an empty key when no row matches). Always true.
    bool FindKeyId(const PresetInfoRecord& record);
    // Adds to `out` the characteristics of the covered presets: all of them
    // for a negative or too large index, else the one at the index.
    void GetCharacteristics(CharacteristicsMap& out, std::int32_t index);
    // Writes the edited characteristics of the covered presets. Always true.
    bool ApplyCharacteristics(const CharacteristicsMap& newCharacteristics, const CharacteristicEditState& editState);
    // Fills mCharacteristicKeys from the Characteristics table.
    void LoadCharacteristicKeys();

    void SetPresetManager(IPresetManager* manager) { mPresetManager = manager; }
    IPresetManager* GetPresetManager() const { return mPresetManager; }

    PresetInfoRecord mRecord;
    // Characteristic name -> key id text.
    std::map<std::string, std::string> mCharacteristicKeys;

private:
    PresetBrowserModel& mModel;
    IPresetCharacteristicsLinker* mLinker;
    IPresetManager* mPresetManager = nullptr;
};

// Row readers in the sqlite3_exec form; always 0.
// data: PresetInfoRecord*.
int ReadPresetInfoRow(void* data, int columnCount, char** values, char** columnNames);
// data: CharacteristicsMap*; (characteristic name, type name) rows.
int ReadCharacteristicRow(void* data, int columnCount, char** values, char** columnNames);
// data: std::map<std::string, std::string>*; two-column rows named "name" and "key_id".
int ReadCharacteristicKeyRow(void* data, int columnCount, char** values, char** columnNames);
} // namespace Veloran::JuceVeloranLib
