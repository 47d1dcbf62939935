/*
 * Turns the parents and the issue date of a preset pack into text and back, sums a whole pack up
 * in one hash, and reads and writes the small JSON descriptor with a pack's version and preview
 * flag. The hash takes date and parents through the same text functions, so changing either format
 * changes the hashes too. A descriptor file passes a size check, a nesting check and the JSON
 * parser, and reaches the caller's struct only when all of it was accepted. Bad text comes back as
 * false or, for numbers, as 0; the two file functions also log their failures.
 */
#include "juceveloranlib/src/SoundStore/PresetPackInfo.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/PresetFiles.h"
#include "juceveloranlib/src/PresetBrowser/UserFiles/JsonFile.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/filesystem.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <limits>
#include <sstream>

namespace Veloran::JuceVeloranLib
{
namespace
{
constexpr const char* kPresetChannel = "preset";
// The operations that the descriptor's log lines name as their source.
constexpr const char* kParseDescriptorOperation =
    "Veloran::JuceVeloranLib::JsonFile<struct Veloran::JuceVeloranLib::JsonData::PresetPack>::ParseJsonFile";
constexpr const char* kSerializeDescriptorOperation =
    "Veloran::JuceVeloranLib::JsonFile<struct Veloran::JuceVeloranLib::JsonData::PresetPack>::SerializeJsonFile";
// A descriptor is one flat object; a little room for what a later version may add.
constexpr int kMaxDescriptorDepth = 8;

// Keeps empty pieces: "a;;b" gives "a", "" and "b", and an empty text gives one empty piece, so
// the result is never empty.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return pieces;
        start = end + 1;
    }
}

// Whether brackets outside strings nest deeper than the limit.
bool NestsTooDeep(const std::string& text, int limit)
{
    // Only the depth is counted; whether the brackets match is left to the parser. With a limit of
    // 8 the ninth open bracket returns true. Stray closing brackets do not take the depth below 0,
    // so they cannot make room for deeper nesting.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text)
    {
        if (inString)
        {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string, while the quote after an escaped backslash does.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            if (++depth > limit)
                return true;
        }
        else if ((c == ']' || c == '}') && depth > 0)
            --depth;
    }
    return false;
}

// The 64-bit FNV-1a hash: each byte is mixed in by xor first and the multiplication follows. It
// serves to notice changes and gives no protection against forged content.
class Fnv1a
{
public:
    void Add(const std::string& text)
    {
        // The length goes in first; without it "ab" followed by "c" would hash like "a" followed
        // by "bc".
        AddNumber(text.size());
        for (const char c : text)
            AddByte(static_cast<unsigned char>(c));
    }
    void AddNumber(std::uint64_t value)
    {
        // Shifting takes the lowest byte first on every machine, so the hash does not depend on
        // the byte order in memory.
        for (int i = 0; i < 8; ++i)
            AddByte(static_cast<unsigned char>(value >> (8 * i)));
    }
    std::uint64_t Value() const { return mHash; }

private:
    void AddByte(unsigned char byte)
    {
        mHash ^= byte;
        mHash *= 0x100000001b3ull;
    }
    std::uint64_t mHash = 0xcbf29ce484222325ull;
};
} // namespace

// The parents {7, "A"} and {9, "B"} become "7,A;9,B", and an empty list becomes an empty text.
std::string ParentsToText(const std::vector<std::pair<std::int32_t, std::string>>& parents)
{
    std::string text;
    for (std::size_t i = 0; i < parents.size(); ++i)
    {
        if (i != 0)
            text += ";";
        text += std::to_string(parents[i].first) + "," + parents[i].second;
    }
    return text;
}

std::vector<std::pair<std::int32_t, std::string>> ParentsFromText(const std::string& text)
{
    std::vector<std::pair<std::int32_t, std::string>> parents;
    for (const std::string& piece : Split(text, ';'))
    {
        std::vector<std::string> parts;
        // Empty parts are dropped and parts after the second are ignored. "7" alone gives number 7
        // with an empty name, and an empty piece gives no parent.
        for (std::string& part : Split(piece, ','))
            if (!part.empty())
                parts.push_back(std::move(part));
        if (parts.empty())
            continue;
        parents.emplace_back(ParseDecimal32(parts[0].c_str()), parts.size() >= 2 ? parts[1] : std::string());
    }
    // The result is ordered by name, not as in the text: "7,B;9,A" gives 9 before 7. Equal names
    // keep their order.
    std::stable_sort(parents.begin(), parents.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return parents;
}

// The three special texts are the ones ParseIssueDate() compares with, so both functions have to
// change together. Other dates are written as year-month-day.
std::string IssueDateToText(const boost::gregorian::date& date)
{
    if (date.is_not_a_date())
        return "not-a-date-time";
    if (date.is_neg_infinity())
        return "-infinity";
    if (date.is_pos_infinity())
        return "+infinity";
    return boost::gregorian::to_iso_extended_string(date);
}

// On false the caller's date keeps its old value.
bool ParseIssueDate(const std::string& text, boost::gregorian::date& date)
{
    // The special values are what an unset date was stored as.
    if (text == "not-a-date-time")
    {
        date = boost::gregorian::date(boost::gregorian::not_a_date_time);
        return true;
    }
    if (text == "-infinity" || text == "+infinity")
    {
        date = boost::gregorian::date(text[0] == '-' ? boost::gregorian::neg_infin : boost::gregorian::pos_infin);
        return true;
    }
    // Boost's reader multiplies its digits in int and overflows on a run of
    // five or more; no valid year, month or day has that many.
    std::size_t run = 0;
    for (const char c : text)
    {
        // Any other character sets the run back to 0, so year, month and day are counted apart.
        // Four digits pass; a fifth returns false before Boost sees the text.
        run = (c >= '0' && c <= '9') ? run + 1 : 0;
        if (run > 4)
            return false;
    }
    try
    {
        const boost::gregorian::date parsed = boost::gregorian::from_simple_string(text);
        // Special values are accepted only in the exact spellings above.
        if (parsed.is_special())
            return false;
        date = parsed;
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// The order of the fields and the counts before the lists are part of the result: moving, adding
// or dropping a field changes the hash of every pack. The counts also make a name that moves from
// the previews to the presets show.
std::uint64_t ComputePackContentHash(const PresetPackInfo& pack)
{
    Fnv1a hash;
    // The cast keeps a negative id to its 32 bits: -1 goes in as 4294967295 and not as 64 set
    // bits.
    hash.AddNumber(static_cast<std::uint32_t>(pack.mProductId));
    for (const std::string* text : {&pack.mName, &pack.mPrice, &pack.mBasePrice, &pack.mDiscount, &pack.mIconsFolder,
                                    &pack.mBaseline, &pack.mSoundDesigner, &pack.mDescription})
        hash.Add(*text);
    // Two separate bits: 1 for free, 2 for currently free, 3 for both.
    hash.AddNumber((pack.mIsFree ? 1u : 0u) | (pack.mIsCurrentlyFree ? 2u : 0u));
    hash.AddNumber(static_cast<std::uint32_t>(pack.mPresetCount));
    hash.Add(IssueDateToText(pack.mIssueDate));
    hash.Add(ParentsToText(pack.mParents));
    for (const auto* list : {&pack.mPreviews, &pack.mPresets})
    {
        hash.AddNumber(list->size());
        for (const std::string& name : *list)
            hash.Add(name);
    }
    hash.AddNumber(pack.mGenres.size());
    for (const auto& [genre, subgenres] : pack.mGenres)
    {
        hash.Add(genre);
        hash.AddNumber(subgenres.size());
        for (const std::string& subgenre : subgenres)
            hash.Add(subgenre);
    }
    return hash.Value();
}

bool IsValidStorePackName(const std::string& name)
{
    // The limit counts bytes, so a name with multi-byte UTF-8 letters reaches it with fewer
    // characters.
    return name.size() <= 250 && IsValidPresetPathComponent(name);
}

// Reads an optional sign and the digits up to the first other character: "12abc" gives 12. Null,
// text without leading digits and values outside 32 bits give 0, which callers cannot tell from a
// real 0.
std::int32_t ParseDecimal32(const char* text)
{
    if (text == nullptr)
        return 0;
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    std::int64_t value = 0;
    bool digits = false;
    while (std::isdigit(static_cast<unsigned char>(*p)))
    {
        digits = true;
        value = value * 10 + (*p++ - '0');
        // Stopping here keeps the 64-bit value from overflowing on long digit runs. The bound is
        // wider than the result's range: 3000000000 passes the loop and becomes 0 at the final
        // check, while -2147483648 passes both.
        if (value > std::numeric_limits<std::uint32_t>::max())
            return 0;
    }
    if (!digits)
        return 0;
    value = negative ? -value : value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(value);
}

// The pack is written only on success and the error only on failure. "version" is required, a
// missing "is_preview" leaves the struct's default, and other keys are ignored.
bool ParsePresetPackDescriptor(const std::string& text, JsonData::PresetPack& pack, std::string& error)
{
    if (text.size() > kMaxDescriptorBytes)
    {
        error = "descriptor too large";
        return false;
    }
    // Works on the raw text, so a deeply nested one is refused before any document is built from
    // it.
    if (NestsTooDeep(text, kMaxDescriptorDepth))
    {
        error = "descriptor nested too deep";
        return false;
    }
    try
    {
        const nlohmann::json document = nlohmann::json::parse(text);
        if (!document.is_object())
        {
            error = "descriptor is not an object";
            return false;
        }
        const auto version = document.find("version");
        if (version == document.end() || !version->is_string())
        {
            error = "\"version\" missing or not a string";
            return false;
        }
        JsonData::PresetPack read;
        read.version = version->get<std::string>();
        if (const auto preview = document.find("is_preview"); preview != document.end())
        {
            if (!preview->is_boolean())
            {
                error = std::string("type must be boolean, but is ") + preview->type_name();
                return false;
            }
            read.is_preview = preview->get<bool>();
        }
        pack = std::move(read);
        return true;
    }
    catch (const std::exception& e)
    {
        error = e.what();
        return false;
    }
}

std::string WritePresetPackDescriptor(const JsonData::PresetPack& pack)
{
    nlohmann::json document = nlohmann::json::object();
    document["is_preview"] = pack.is_preview;
    // The library orders the keys by name, so the order of these assignments does not show in the
    // output, which is a single line without spaces.
    document["version"] = pack.version;
    // A version read from a file was checked as UTF-8; one from elsewhere may not be.
    return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool ReadPresetPackDescriptorFile(const std::string& path, JsonData::PresetPack& pack)
{
    // Each caller passes its own __LINE__, so the log tells a refused size, a failed read and a
    // failed parse apart.
    const auto invalid = [&path](int line) {
        VLOG(kPresetChannel, kLogError, SourcePositionPrefix(__FILE__, line, kParseDescriptorOperation),
             "[INVALID JSON] The json file is not valid ", path);
        return false;
    };
    std::string text;
    boost::system::error_code code;
    // With the error code a missing file is reported instead of thrown. The size is looked at
    // first so that an oversized file is never loaded.
    const auto size = boost::filesystem::file_size(boost::filesystem::path(path), code);
    if (code || size > kMaxDescriptorBytes)
        return invalid(__LINE__);
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        // Catches a file that could not be opened. An empty one gets past this line with empty
        // text, which the parser then refuses.
        if (!in)
            return invalid(__LINE__);
        text = content.str();
    }
    std::string error;
    if (!ParsePresetPackDescriptor(text, pack, error))
        return invalid(__LINE__);
    return true;
}

bool WritePresetPackDescriptorFile(const std::string& path, const JsonData::PresetPack& pack)
{
    std::string error;
    if (!WriteFileAtomically(boost::filesystem::path(path), WritePresetPackDescriptor(pack), error))
    {
        VLOG(kPresetChannel, kLogError, SourcePositionPrefix(__FILE__, __LINE__, kSerializeDescriptorOperation),
             "[INVALID JSON] The json data is not valid ", path, " ", error);
        return false;
    }
    return true;
}
} // namespace Veloran::JuceVeloranLib
