#pragma once
// Row readers of the preset browser controller's own queries, the random
// order of the result list, and the list fragments it splices into SQL.
// Readers follow the sqlite3_exec callback convention: 0 goes on to the next
// row; a non-zero result stops the query, which is then reported as failed.
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModel.h"

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// data: CharacteristicsMap*. Rows (name, type name) with both present; the
// name is appended to its type's list.
int CharacteristicsByTypeRowCallback(void* data, int columnCount, char** values, char** names);
// data: std::map<std::string, std::string>*. Rows of exactly two columns; a
// name already in the map keeps its first value.
int MetadataRowCallback(void* data, int columnCount, char** values, char** names);

// The target of PresetRecordRowCallback: the identity and its key text.
struct PresetRecordTarget
{
    PresetDataId* preset = nullptr;
    std::string* keyText = nullptr;
};
// data: PresetRecordTarget*. Rows of the preset-list column set, key_id
// first; every row is read, the last one wins.
int PresetRecordRowCallback(void* data, int columnCount, char** values, char** names);

// data: std::set<std::tuple<uint32, uint32, uint32>>*. At least three
// columns, each NULL or empty (0) or a decimal integer; anything else stops
// the query.
int InstrumentCombinationRowCallback(void* data, int columnCount, char** values, char** names);

// The target of KeyAndHiddenRowCallback.
struct KeyAndHidden
{
    std::string keyText;
    bool hidden = false;
};
// data: KeyAndHidden*. Rows of exactly two columns: key text, and hidden
// unless the second column is exactly "0".
int KeyAndHiddenRowCallback(void* data, int columnCount, char** values, char** names);

// data: std::set<std::string>*. The first column when present.
int MatchingNamesRowCallback(void* data, int columnCount, char** values, char** names);

// The target of TypeAndSubtypeNamesRowCallback.
struct TypeAndSubtypeNames
{
    std::set<std::string> types;
    std::set<std::string> subtypes;
};
// data: TypeAndSubtypeNames*. Rows (type name, subtype name, ...): each
// present name goes into its set.
int TypeAndSubtypeNamesRowCallback(void* data, int columnCount, char** values, char** names);

// data: std::set<std::int64_t>*. Every present column read leniently (its
// leading decimal number, otherwise 0).
int ProductIdsRowCallback(void* data, int columnCount, char** values, char** names);

// data: std::vector<std::pair<std::string, std::int32_t>>*. At least two
// columns: (file path, instrument key as a strict decimal integer); a key
// that is no number stops the query.
int FoundFilesRowCallback(void* data, int columnCount, char** values, char** names);

// The leading decimal integer of a text that fits 32 bits signed, after
// optional blanks; nothing when the text does not start with one.
std::optional<std::int32_t> ReadStrictInt32(const char* text);
// The leading decimal integer, 0 when there is none (64 bits, clamped).
std::int64_t ReadLenientInt64(const char* text);

// A uniform shuffle of the result rows. In liked mode (1) the leading run of
// favourites and the rest are shuffled apart, so favourites stay ahead.
void ShuffleResults(std::vector<PresetResultRow>& rows, std::int32_t browsingMode, std::mt19937& engine);

// The element texts joined by the separator; an empty range gives an empty text.
template <typename Iterator, typename ElementText>
std::string JoinToText(Iterator first, Iterator last, std::string_view separator, ElementText elementText)
{
    std::string text;
    for (Iterator it = first; it != last; ++it)
    {
        if (it != first)
            text += separator;
        text += elementText(*it);
    }
    return text;
}

// Appends the decimal text of an unsigned number.
void AppendDecimal(std::string& text, std::uint32_t value);
void AppendDecimal(std::string& text, std::uint64_t value);

// "c.name IN ( 'a' , 'b' )" of the names, each quoted; empty for no names.
// A name holding a NUL character cannot be a literal and is left out.
std::string BuildCharacteristicNameList(const std::vector<std::string>& names);
// One statement inserting every (preset key, characteristic key) link;
// empty for no keys.
std::string BuildCharacteristicLinksInsert(std::int64_t presetKey, const std::vector<std::int64_t>& characteristicKeys);
} // namespace Veloran::JuceVeloranLib
