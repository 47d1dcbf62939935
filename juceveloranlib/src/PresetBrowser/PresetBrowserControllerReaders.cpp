/*
 * Turns query rows, delivered one at a time as arrays of text, into the container the caller
 * passes through the untyped data pointer, and builds the list texts and the random order the
 * controller needs around its queries. Each reader first tests that pointer and the row's shape
 * and skips an unusable row by returning 0. The readers of instrument combinations and found files
 * also return 1 on a number they cannot read, which ends the query. ReadStrictInt32 lets them tell
 * a bad number from a real 0, while ReadLenientInt64 folds both into 0.
 */
#include "juceveloranlib/src/PresetBrowser/PresetBrowserControllerReaders.h"

#include "juceveloranlib/src/PresetBrowser/Database.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace Veloran::JuceVeloranLib
{
namespace
{
// NULL and empty text look the same in the result. The index is not checked here, so callers test
// the column count first.
std::string TextOf(char** values, int index)
{
    return values[index] != nullptr ? std::string(values[index]) : std::string();
}

// The 256 texts of 0 to 255, built once.
const std::array<std::string, 256>& SmallDecimals()
{
    static const std::array<std::string, 256> texts = [] {
        std::array<std::string, 256> all;
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = std::to_string(i);
        return all;
    }();
    return texts;
}

template <typename Unsigned>
void AppendDigits(std::string& text, Unsigned value)
{
    // Zero must take this path: the digit loop below would append nothing for it.
    if (value < 256)
    {
        text += SmallDecimals()[static_cast<std::size_t>(value)];
        return;
    }
    // The largest 64-bit unsigned number has 20 digits, so 24 are enough.
    char digits[24];
    std::size_t count = 0;
    // Digits come out lowest first and are read back from the end: 305 is stored as 5, 0, 3 and
    // appended as 305.
    while (value != 0)
    {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    while (count != 0)
        text.push_back(digits[--count]);
}

// Shuffles the half-open range from begin to end in place; a range of no rows or one row is left
// as it is.
void ShuffleRange(std::vector<PresetResultRow>& rows, std::size_t begin, std::size_t end, std::mt19937& engine)
{
    for (std::size_t i = begin + 1; i < end; ++i)
    {
        // Both bounds are inclusive, so row i may also stay where it is; without that choice the
        // orders would not be equally likely.
        std::uniform_int_distribution<std::size_t> pick(begin, i);
        const std::size_t j = pick(engine);
        if (j != i)
            std::swap(rows[i], rows[j]);
    }
}
} // namespace

std::optional<std::int32_t> ReadStrictInt32(const char* text)
{
    if (text == nullptr)
        return std::nullopt;
    const char* start = text;
    while (*start == ' ' || *start == '\t' || *start == '\n' || *start == '\r' || *start == '\f' || *start == '\v')
        ++start;
    const char* digits = start;
    if (*digits == '+' || *digits == '-')
        ++digits;
    // strtoll answers 0 without an error for a text with no digits, so this test is what separates
    // "abc" from "0". The cast is needed because isdigit is undefined for negative char values.
    if (!std::isdigit(static_cast<unsigned char>(*digits)))
        return std::nullopt;
    // strtoll sets errno on failure but does not clear it on success; an older ERANGE would reject
    // a good number.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(start, &end, 10);
    // 2147483648 fits long long but not the result type, so it is refused here rather than cut
    // down. Text after the number is ignored: "12abc" gives 12.
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int64_t ReadLenientInt64(const char* text)
{
    if (text == nullptr)
        return 0;
    errno = 0;
    const long long value = std::strtoll(text, nullptr, 10);
    return static_cast<std::int64_t>(value);
}

int CharacteristicsByTypeRowCallback(void* data, int columnCount, char** values, char**)
{
    auto* target = static_cast<CharacteristicsMap*>(data);
    if (target == nullptr || columnCount < 2 || values == nullptr || values[0] == nullptr || values[1] == nullptr)
        return 0;
    (*target)[values[1]].emplace_back(values[0]);
    return 0;
}

int MetadataRowCallback(void* data, int columnCount, char** values, char**)
{
    auto* target = static_cast<std::map<std::string, std::string>*>(data);
    if (target == nullptr || columnCount != 2 || values == nullptr)
        return 0;
    // A NULL name is stored under the empty key, and a NULL value as an empty text.
    target->emplace(TextOf(values, 0), TextOf(values, 1));
    return 0;
}

int PresetRecordRowCallback(void* data, int columnCount, char** values, char** names)
{
    auto* target = static_cast<PresetRecordTarget*>(data);
    if (target == nullptr || target->preset == nullptr || values == nullptr || columnCount < 1)
        return 0;
    // The shared reader appends to a vector, so each row gets a fresh one and its entry is moved
    // to the target. If it adds nothing, the preset keeps its former value while the key text
    // below is still replaced.
    std::vector<PresetDataId> rows;
    PresetIdRowCallback(&rows, columnCount, values, names);
    if (!rows.empty())
        *target->preset = std::move(rows.back());
    if (target->keyText != nullptr)
        *target->keyText = TextOf(values, 0);
    return 0;
}

int InstrumentCombinationRowCallback(void* data, int columnCount, char** values, char**)
{
    auto* target = static_cast<std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>>*>(data);
    if (target == nullptr || columnCount < 3 || values == nullptr)
        return 0;
    std::uint32_t read[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
    {
        if (values[i] == nullptr || values[i][0] == '\0')
            continue;
        const std::optional<std::int32_t> value = ReadStrictInt32(values[i]);
        if (!value)
            return 1;
        // A negative number wraps around: "-1" is stored as 4294967295.
        read[i] = static_cast<std::uint32_t>(*value);
    }
    target->emplace(read[0], read[1], read[2]);
    return 0;
}

int KeyAndHiddenRowCallback(void* data, int columnCount, char** values, char**)
{
    auto* target = static_cast<KeyAndHidden*>(data);
    if (target == nullptr || columnCount != 2 || values == nullptr)
        return 0;
    target->keyText = TextOf(values, 0);
    // A NULL flag is no "0": the row counts as hidden.
    target->hidden = values[1] == nullptr || std::string_view(values[1]) != "0";
    return 0;
}

int MatchingNamesRowCallback(void* data, int columnCount, char** values, char**)
{
    auto* target = static_cast<std::set<std::string>*>(data);
    if (target != nullptr && columnCount >= 1 && values != nullptr && values[0] != nullptr)
        target->emplace(values[0]);
    return 0;
}

int TypeAndSubtypeNamesRowCallback(void* data, int columnCount, char** values, char**)
{
    auto* target = static_cast<TypeAndSubtypeNames*>(data);
    if (target == nullptr || values == nullptr)
        return 0;
    // The two columns are tested apart, so a row with a NULL subtype still adds its type.
    if (columnCount >= 1 && values[0] != nullptr)
        target->types.emplace(values[0]);
    if (columnCount >= 2 && values[1] != nullptr)
        target->subtypes.emplace(values[1]);
    return 0;
}

int ProductIdsRowCallback(void* data, int columnCount, char** values, char**)
{
    auto* target = static_cast<std::set<std::int64_t>*>(data);
    if (target == nullptr || values == nullptr)
        return 0;
    for (int i = 0; i < columnCount; ++i)
        if (values[i] != nullptr)
            target->insert(ReadLenientInt64(values[i]));
    return 0;
}

int FoundFilesRowCallback(void* data, int columnCount, char** values, char**)
{
    auto* target = static_cast<std::vector<std::pair<std::string, std::int32_t>>*>(data);
    if (target == nullptr || columnCount < 2 || values == nullptr)
        return 0;
    // A NULL key reads as no number and stops the query too, while a NULL path is kept as an empty
    // text. Rows added before the stop remain in the target.
    const std::optional<std::int32_t> key = ReadStrictInt32(values[1]);
    if (!key)
        return 1;
    target->emplace_back(TextOf(values, 0), *key);
    return 0;
}

void ShuffleResults(std::vector<PresetResultRow>& rows, std::int32_t browsingMode, std::mt19937& engine)
{
    if (browsingMode == 1)
    {
        // Counts up to the first row that is no favourite; a favourite further down is shuffled
        // with the rest.
        std::size_t favourites = 0;
        while (favourites < rows.size() && rows[favourites].mId.mFavorite)
            ++favourites;
        ShuffleRange(rows, 0, favourites, engine);
        ShuffleRange(rows, favourites, rows.size(), engine);
        return;
    }
    ShuffleRange(rows, 0, rows.size(), engine);
}

void AppendDecimal(std::string& text, std::uint32_t value)
{
    AppendDigits(text, value);
}

void AppendDecimal(std::string& text, std::uint64_t value)
{
    AppendDigits(text, value);
}

namespace
{
std::vector<std::string> Literals(const std::vector<std::string>& names)
{
    std::vector<std::string> literals;
    literals.reserve(names.size());
    for (const std::string& name : names)
    {
        // A refused name is dropped, so the result can be shorter than the input.
        std::string literal;
        if (TrySqlText(name, literal))
            literals.push_back(std::move(literal));
    }
    return literals;
}
} // namespace

std::string BuildCharacteristicNameList(const std::vector<std::string>& names)
{
    const std::vector<std::string> literals = Literals(names);
    // Also reached when every name was refused, so no IN list without elements is built.
    if (literals.empty())
        return {};
    return "c.name IN ( " +
           JoinToText(literals.begin(), literals.end(), " , ", [](const std::string& s) { return s; }) + " )";
}

std::string BuildCharacteristicLinksInsert(std::int64_t presetKey, const std::vector<std::int64_t>& characteristicKeys)
{
    if (characteristicKeys.empty())
        return {};
    // The separator closes one pair and opens the next: preset 7 with keys 3 and 5 gives VALUES
    // (7,3), (7,5).
    const std::string prefix = std::to_string(presetKey) + ",";
    return "INSERT OR IGNORE INTO Preset_Characteristics (preset_key, characteristic_key) VALUES (" +
           JoinToText(characteristicKeys.begin(), characteristicKeys.end(), "), (",
                      [&](std::int64_t key) { return prefix + std::to_string(key); }) +
           ")";
}
} // namespace Veloran::JuceVeloranLib
