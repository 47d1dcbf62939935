/*
 * Checks one preset at a time against rules for its archive header, variations, metadata, macro
 * ranges, names and samples, and records each breach in a report under an issue code. Most checks
 * hand over a copy-ready preset and a readable designation with the finding, while file and name
 * checks add bare issues with just a message and an index. Errors and warnings go to separate
 * reports chosen by the caller. The file also holds the word splitting, spelling and title case
 * helpers; the repairs use the title case ones and CheckVariation again, so a change to a rule
 * here reaches them too.
 */
#include "juceveloranlib/src/SoundDesignManager/PresetChecks.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"
#include "juceveloranlib/src/Preset/PresetValidationMessages.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModel.h"
#include "juceveloranlib/src/SoundDesignManager/SpellChecker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
namespace fs = std::filesystem;

namespace
{
constexpr const char* kCommonChannel = "common";
// The header is 32 characters long, with the version digit last, at index 31. The first 31, up to
// and including the blank before the digit, are compared; the digit may differ.
constexpr const char* kReferenceHeader = "22 serialization::archive 10 0 5";
constexpr std::size_t kHeaderCompared = 31;
constexpr std::size_t kHeaderRead = 32;
constexpr std::int32_t kOrvik = 26;
constexpr std::int32_t kLumora = 22;
// This instrument has tighter limits: 20 instead of 22 for the pack name and 13 instead of 32 for
// the preset name.
constexpr std::int32_t kShortNamesInstrument = 66;
constexpr std::int32_t kOndine = PresetHostInstrumentIndex;

// These letter and digit tests cover ASCII only and don't depend on the locale. A byte of an
// accented UTF-8 letter is neither small nor capital.
bool IsLower(char c)
{
    return c >= 'a' && c <= 'z';
}
bool IsUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
char ToUpper(char c)
{
    return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

// The words of a text split at every single blank; empty words kept.
std::vector<std::string> SplitAtBlanks(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : text)
    {
        if (c == ' ')
        {
            words.push_back(word);
            word.clear();
        }
        else
            word.push_back(c);
    }
    // The last word is added even when empty, so "A " gives "A" and "", and an empty text gives
    // one empty word. Joining the words with single blanks therefore restores the text exactly.
    words.push_back(word);
    return words;
}

bool Contains(const std::string& text, const std::string& piece)
{
    return text.find(piece) != std::string::npos;
}

bool IsClassicSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void Trim(std::string& text)
{
    std::size_t first = 0;
    while (first < text.size() && IsClassicSpace(text[first]))
        ++first;
    std::size_t last = text.size();
    // Stops at first, so a text of blanks alone ends up empty and the length below can't go
    // negative.
    while (last > first && IsClassicSpace(text[last - 1]))
        --last;
    text = text.substr(first, last - first);
}

bool StartsWithLeadingException(const std::string& word, const std::set<char>& leading)
{
    return !word.empty() && leading.count(word.front()) != 0;
}

// A word of a preset name that needs no capital although it starts with a
// small letter or a bracket: "wA", "d'", "'1", "(A", "(1".
bool HasExemptNameShape(const std::string& word)
{
    // The tests below need a second character.
    if (word.size() < 2)
        return false;
    const char a = word[0];
    const char b = word[1];
    return (a == 'w' && IsUpper(b)) || (a == 'd' && b == '\'') || (a == '\'' && IsDigit(b)) ||
           (a == '(' && IsUpper(b)) || (a == '(' && IsDigit(b));
}

// Works byte by byte, so a UTF-8 letter outside ASCII fails unless its bytes are listed. An empty
// text passes.
bool AllCharactersIn(const std::string& text, const std::string& allowed, const std::string& further = {})
{
    for (const char c : text)
        if (allowed.find(c) == std::string::npos && further.find(c) == std::string::npos)
            return false;
    return true;
}

std::string Decimal(std::int64_t number)
{
    return std::to_string(number);
}
} // namespace

// ---------------------------------------------------------------- titles

const std::string& GetPresetIssueTitle(std::int32_t code)
{
    // Unlike GetPresetIssueDisplayTitle, an unknown code throws here, so callers must pass a code
    // that is in the table.
    const auto found = ValidationMessages.find(code);
    if (found == ValidationMessages.end())
        throw std::out_of_range("invalid unordered_map<K, T> key");
    return found->second;
}

std::string GetPresetIssueDisplayTitle(std::int32_t code)
{
    // This code gets its title ahead of the table lookup. For any other code missing from the
    // table the number itself is shown, such as "Issue 9999", and nothing is thrown.
    if (code == kIssueUnknownFxSlot)
        return "Unknown effect in an effect slot";
    const auto found = ValidationMessages.find(code);
    return found == ValidationMessages.end() ? "Issue " + Decimal(code) : found->second;
}

// ---------------------------------------------------------------- fixed data

const std::set<std::string> SoundDesignerNames = {
    "Veloran",          "Lena Voss",          "Ann Keller",       "Marc Orlan",        "Blue Hour Audio",
    "Cinder Sound Lab", "Drift Studio",       "Fieldline Audio",  "Glasshouse Sounds", "Harbour Noise",
    "Low Tide Studio",  "Moth Audio",         "North Pier Sound", "Quiet Room Audio",  "Red Kite Studio",
    "Saltwork Audio",   "Tidal Sound Design", "Umbra Labs",       "Wavecraft Studio",  "Aino Aalto",
    "Bastien Holm",     "Carla Olsen",        "Dario Varga",      "Elin Eriksen",      "Farid Lindqvist",
    "Greta Sauer",      "Hugo Berglund",      "Ines Ibsen",       "Jonas Petrov",      "Kaja Weiss",
    "Luca Falk",        "Maren Moreau",       "Nils Thorsen",     "Oona Castell",      "Pavel Jansen",
    "Rosa Quist",       "Soren Zeller",       "Tilda Gruber",     "Umar Novak",        "Vera Ulrich",
    "Wim Dumont",       "Yara Kovac",         "Zeno Rossi",       "Alba Aalto",        "Bruno Holm",
    "Cleo Olsen",       "Dmitri Varga",       "Edda Eriksen",     "Felix Lindqvist",   "Gaia Sauer",
    "Henrik Berglund",  "Ilse Ibsen",         "Joel Petrov",      "Kira Weiss",        "Lorenz Falk",
    "Mila Moreau",      "Noah Thorsen",       "Odile Castell",    "Piet Jansen",       "Aino Rossi",
    "Bastien Aalto",    "Carla Holm",         "Dario Olsen",      "Elin Varga",        "Farid Eriksen",
    "Greta Lindqvist",  "Hugo Sauer",         "Ines Berglund",    "Jonas Ibsen",       "Kaja Petrov",
    "Luca Weiss",       "Maren Falk",         "Nils Moreau",      "Oona Thorsen",      "Pavel Castell",
    "Rosa Jansen",      "Soren Quist",        "Tilda Zeller",     "Umar Gruber",       "Vera Novak",
    "Wim Ulrich",       "Yara Dumont",        "Zeno Kovac",       "Alba Rossi",        "Bruno Aalto",
    "Cleo Holm",        "Dmitri Olsen",       "Edda Varga",       "Felix Eriksen",     "Gaia Lindqvist",
    "Henrik Sauer",     "Ilse Berglund",      "Joel Ibsen",       "Kira Petrov",       "Lorenz Weiss",
    "Mila Falk",        "Noah Moreau",        "Odile Thorsen",    "Piet Castell",      "Aino Kovac",
    "Bastien Rossi",    "Carla Aalto",        "Dario Holm",       "Elin Olsen",        "Farid Varga",
    "Greta Eriksen",    "Hugo Lindqvist",     "Ines Sauer",       "Jonas Berglund",    "Kaja Ibsen",
    "Luca Petrov",      "Maren Weiss",        "Nils Falk",        "Oona Moreau",       "Pavel Thorsen",
    "Rosa Castell",     "Soren Jansen",       "Tilda Quist",      "Umar Zeller",       "Vera Gruber",
    "Wim Novak",        "Yara Ulrich",        "Zeno Dumont",      "Alba Kovac",        "Bruno Rossi",
    "Cleo Aalto",       "Dmitri Holm",        "Edda Olsen",       "Felix Varga",       "Gaia Eriksen",
    "Henrik Lindqvist", "Ilse Sauer",         "Joel Berglund",    "Kira Ibsen",        "Lorenz Petrov",
    "Mila Weiss",       "Noah Falk",          "Odile Moreau",     "Piet Thorsen",      "Aino Dumont",
    "Bastien Kovac",    "Carla Rossi",        "Dario Aalto",      "Elin Holm",         "Farid Olsen",
    "Greta Varga",      "Hugo Eriksen",       "Ines Lindqvist",   "Jonas Sauer",       "Kaja Berglund",
    "Luca Ibsen",       "Maren Petrov",       "Nils Weiss",       "Oona Falk",         "Pavel Moreau",
    "Rosa Thorsen",     "Soren Castell",      "Tilda Jansen",     "Umar Quist",        "Vera Zeller",
    "Wim Gruber",       "Yara Novak",         "Zeno Ulrich",      "Alba Dumont",       "Bruno Kovac",
    "Cleo Rossi",       "Dmitri Aalto",       "Edda Holm",        "Felix Olsen",       "Gaia Varga",
    "Henrik Eriksen",   "Ilse Lindqvist",     "Joel Sauer",       "Kira Berglund",     "Lorenz Ibsen",
    "Mila Petrov",      "Noah Weiss",         "Odile Falk",       "Piet Moreau",       "Aino Ulrich",
    "Bastien Dumont",   "Carla Kovac",        "Dario Rossi",      "Elin Aalto",        "Farid Holm",
    "Greta Olsen",      "Hugo Varga",         "Ines Eriksen",     "Jonas Lindqvist",   "Kaja Sauer",
    "Luca Berglund",    "Maren Ibsen",        "Nils Petrov",      "Oona Weiss",        "Pavel Falk",
    "Rosa Moreau",      "Soren Thorsen",      "Tilda Castell",    "Umar Jansen",       "Vera Quist",
    "Wim Zeller",       "Yara Gruber",        "Zeno Novak",       "Alba Ulrich",       "Bruno Dumont",
    "Cleo Kovac",       "Dmitri Rossi",       "Edda Aalto",       "Felix Holm"};

// Accepted, besides the caller's packs, for presets of kOrvik in mode 0.
const std::set<std::string> LegacyBankNames = {
    "BASS1",    "BASS2",    "BASS3",    "BASS4",     "BRASS1", "BRASS2",    "STRINGS1", "STRINGS2",
    "STRINGS3", "ORGAN1",   "ORGAN2",   "PERC1",     "PERC2",  "PAD1",      "PAD2",     "PAD3",
    "LEAD1",    "LEAD2",    "KEYS1",    "KEYS2",     "CHOIR",  "WINDS1",    "WINDS2",   "FX1",
    "FX2",      "SEQUENCE", "ENSEMBLE", "ORCHESTRA", "SOLO",   "TEMPLATES", "PLUCKED1", "PLUCKED2",
};

// Accepted for presets of kLumora in addition to the caller's packs.
const std::set<std::string> SiblingVersionPackNames = {"Lumora 2.0", "Lumora 3.0", "Lumora 3.5", "Lumora 4"};

// Words that may stay small in a title. They are compared whole and with their case, which is why
// "it)" has an entry of its own: splitting at blanks leaves the bracket on the word.
std::set<std::string> MakeTitleCaseExceptions()
{
    // "of" is listed twice in the word list this set is built from.
    static const std::array<const char*, 32> kWords = {
        "and", "to",   "in", "of",   "is", "as", "at",  "a",  "an", "it", "of", "or",  "on",  "the", "&",  "n",
        "for", "into", "w",  "with", "m7", "m9", "bpm", "la", "du", "le", "un", "les", "des", "ne",  "de", "it)"};
    return {kWords.begin(), kWords.end()};
}

// A word that starts with one of these needs no capital, as in "80s" or "'n'". The same set also
// lets a comment start with a digit or a quote.
std::set<char> MakeLeadingCharacterExceptions()
{
    return {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '\'', '"'};
}

// Applied to the name in the preset and to the file name on disk; the dot lets the latter's
// extension through.
const std::string AllowedNameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
// Allowed on top of the set above, for sample file names only.
const std::string FurtherSampleNameCharacters = "+,;:!?=<>#/\\\"";

// ---------------------------------------------------------------- report helpers

void AddBareIssue(PresetCheckReport& report, std::int32_t code, const std::string& message, std::int32_t presetIndex)
{
    // The finding carries no preset, only its index, so it tells what is wrong without offering
    // data to repair. The list for a code is created with its first finding.
    PresetCheckFinding issue;
    issue.mMessage = message;
    issue.mCode = code;
    issue.mNumber = presetIndex;
    report.mFindings[code].push_back(std::move(issue));
}

std::string GetInstrumentDisplayName(std::int64_t index)
{
    // An index outside the table gives an empty name, so such a message starts with "[]". The
    // range is tested before the cast, which would turn a negative index into a huge one.
    if (index < 0 || index >= static_cast<std::int64_t>(kInstrumentCount))
        return {};
    return InstrumentsTable[static_cast<std::size_t>(index)].name;
}

namespace
{
void AddDecoratedGuideline(PresetCheckReport& report, const PresetData& preset, const std::string& separator,
                           const std::string& text, std::int32_t presetIndex)
{
    // Gives "[Instrument] Preset - text." The full stop is added here, so callers pass their text
    // without one. Each message goes both to the log and to the report.
    const std::string message =
        "[" + GetInstrumentDisplayName(preset.mId.mInstrumentIndex) + "] " + preset.mId.mName + separator + text + ".";
    VLOG(kCommonChannel, kLogWarning, message);
    report.AddFinding(kIssueGuideline, message, preset, presetIndex);
}
} // namespace

void AddGuideline(PresetCheckReport& report, const PresetData& preset, const std::string& text,
                  std::int32_t presetIndex)
{
    AddDecoratedGuideline(report, preset, " - ", text, presetIndex);
}

// Same as AddGuideline except for the separator, which marks the rule as failed in the message.
void AddGuidelineFailure(PresetCheckReport& report, const PresetData& preset, const std::string& text,
                         std::int32_t presetIndex)
{
    AddDecoratedGuideline(report, preset, " (failed). ", text, presetIndex);
}

// A missing entry and an empty one both give an empty text, so callers can't tell them apart.
std::string GetPresetText(const PresetData& preset, const std::string& name)
{
    const auto found = preset.mStringValues.find(name);
    if (found == preset.mStringValues.end())
        return {};
    // Stored texts can carry bytes after a terminating zero; only the part before it counts.
    const std::size_t end = found->second.find('\0');
    return end == std::string::npos ? found->second : found->second.substr(0, end);
}

std::int32_t GetMappedParameterId(const std::string& text)
{
    // -1 stands for no mapping, and a text too short for four bytes counts as that.
    if (text.size() < 4)
        return -1;
    std::uint32_t value = 0;
    // The first byte is the lowest: 2C 01 00 00 is read from the back as 0, 0, 1 and then 1 * 256
    // + 44 = 300. The cast to unsigned char keeps bytes from 0x80 up from being sign-extended over
    // the higher ones.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(value);
}

std::string GetPresetDesignation(const PresetDataId& id)
{
    // A negative index is kept away from the unsigned conversion and leaves the instrument part
    // empty.
    const std::string instrument = id.mInstrumentIndex < 0
                                       ? std::string()
                                       : GetInstrumentName(static_cast<std::uint32_t>(id.mInstrumentIndex), true);
    return instrument + "/" + id.GetPresetFilePath("", id.mFactory);
}

std::string FormatFixed(float value)
{
    std::ostringstream text;
    // The classic locale keeps the decimal point a dot on every system: 1.25 becomes "1.250000".
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(6) << value;
    return text.str();
}

// ---------------------------------------------------------------- archive header

std::int32_t ReadPresetArchiveVersion(PresetCheckReport& report, const std::string& path, std::int32_t presetIndex)
{
    // Reads the start of the file and returns the version digit, or -1 when there is none. A file
    // that can't be opened isn't left early: it gets the invalid file issue, then the header issue
    // for its empty line, and -1.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        AddBareIssue(report, kIssueInvalidFile, path, presetIndex);
    std::string line;
    char c = 0;
    // The size is tested first, so no more than 32 characters are taken from the file. The line
    // also ends at a newline, which guards against reading on into the data of a short header.
    while (line.size() < kHeaderRead && in.get(c) && c != '\n')
        line.push_back(c);
    const std::string reference(kReferenceHeader);
    // The version digit is left out of the comparison, so a header that differs only there raises
    // no issue. What was read is added to the message.
    if (line.substr(0, kHeaderCompared) != reference.substr(0, kHeaderCompared))
        AddBareIssue(report, kIssueArchiveHeader, path + " : " + line, presetIndex);
    // A line cut short has no character at index 31, so the length must be tested before the
    // digit.
    if (line.size() < kHeaderRead || !IsDigit(line[kHeaderCompared]))
        return -1;
    return line[kHeaderCompared] - '0';
}

// ---------------------------------------------------------------- variations

bool IsVariationIndexValid(std::int64_t instrumentIndex, std::int32_t variationIndex)
{
    // Index 0 needs no entry in the table; any variation is accepted for it.
    if (instrumentIndex == 0)
        return true;
    const auto entry = InstrumentVariations.find(static_cast<std::int32_t>(instrumentIndex));
    // The index is narrowed for the lookup, so a value beyond 32 bits could hit a foreign entry.
    // The range tests discard such a hit. An instrument without variations accepts any index.
    if (instrumentIndex < 0 || instrumentIndex > std::numeric_limits<std::int32_t>::max() ||
        entry == InstrumentVariations.end())
        return true;
    // The sign is tested first, because a negative index would become a huge size in the cast.
    return variationIndex >= 0 && static_cast<std::size_t>(variationIndex) < entry->second.names.size();
}

// Compares the variation stored in the preset's id with the one its parameter value selects. Part
// 0 is the preset itself, parts 1 and 2 are the slots of a host preset. True means that they agree
// or that there is nothing to compare.
bool CheckVariation(const PresetData& preset, std::uint32_t part)
{
    const PresetDataId& id = preset.mId;
    std::int64_t instrument = id.mInstrumentIndex;
    if (part == 1)
        instrument = id.mInstrumentPart1;
    else if (part == 2)
        instrument = id.mInstrumentPart2;
    // An empty or unknown slot has no variation to check.
    if (instrument == 0 || instrument < 0 || instrument > std::numeric_limits<std::int32_t>::max())
        return true;
    const auto entry = InstrumentVariations.find(static_cast<std::int32_t>(instrument));
    if (entry == InstrumentVariations.end())
        return true;

    // The slots keep their own copy of the parameter under a prefix, such as "_Slot1_" followed by
    // the name.
    std::string name = entry->second.paramName;
    if (part == 1)
        name = "_Slot1_" + name;
    else if (part == 2)
        name = "_Slot2_" + name;
    // When the parameter is missing, the check fails, except for kOrvik outside a full host multi.
    const auto value = preset.mFloatValues.find(name);
    if (value == preset.mFloatValues.end())
        return instrument == kOrvik && !id.IsFullHostMulti();

    const std::size_t count = entry->second.names.size();
    std::int32_t selected = 0;
    // The value from 0 to 1 is spread over the variations: with 8 of them, 0.5 gives 4. At 1.0 the
    // product is 8, one past the end, so it is held at 7. Negative values give 0.
    if (count > 0)
    {
        const float product = static_cast<float>(count) * value->second;
        if (product >= static_cast<float>(count))
            selected = static_cast<std::int32_t>(count) - 1;
        else if (product > 0.0f)
            selected = static_cast<std::int32_t>(product);
    }

    // With no names at all, selected is 0 and the validity test rejects it.
    if (part == 0)
        return id.mVariationIndex == selected && IsVariationIndexValid(instrument, selected);
    const std::int32_t stored = part == 1 ? id.mInstrumentPart1VariationIdx : id.mInstrumentPart2VariationIdx;
    // The index stored for the slot must match the parameter and also lie within the list of
    // names.
    if (stored != selected || !IsVariationIndexValid(instrument, stored))
        return false;
    if (!id.IsFullHostMulti())
        return true;
    // The parts of a two-part preset keep their identities as children 0 and 1.
    const std::size_t child = part - 1;
    // The size test comes first, so a preset without the expected child fails instead of being
    // read out of range.
    return child < preset.mChildren.size() && preset.mChildren[child].mVariationIndex == selected;
}

// ---------------------------------------------------------------- metadata

void CheckPresetMetadata(PresetCheckReport& errors, PresetCheckReport& warnings, PresetData& preset,
                         const TypeSubtypeMap& types, const CharacteristicCatalogue& characteristics,
                         const std::vector<std::string>& acceptedPacks, std::int32_t presetIndex, bool& modified)
{
    // Runs the numbered checks in order and goes on after a finding, so one call can report
    // several. The preset is not const because its comment is trimmed on the way; findings added
    // after that hold the trimmed text. The flag modified is only set to true here, so the caller
    // has to start it at false.
    PresetDataId& id = preset.mId;
    const std::int32_t instrument = id.mInstrumentIndex;
    // 1. Older instruments keep the rules of their time: the eight that the
    // browser's searches treat as aliases of their successors.
    if (IsAliasedInstrument(instrument))
        return;

    const std::set<std::string> exceptions = MakeTitleCaseExceptions();
    const std::set<char> leading = MakeLeadingCharacterExceptions();
    const std::string d = GetPresetDesignation(id);
    const auto add = [&](PresetCheckReport& report, std::int32_t code, const std::string& message) {
        report.AddFinding(code, message, preset, presetIndex);
    };
    // Worked out once for the three branches of the pack check.
    const bool accepted = std::find(acceptedPacks.begin(), acceptedPacks.end(), id.mPackName) != acceptedPacks.end();

    // 2 to 4. Flags and mode.
    if (!id.mFactory)
    {
        add(errors, kIssueFactory, d);
        modified = true;
    }
    if (id.mFavorite)
    {
        add(errors, kIssueFavorite, d);
        modified = true;
    }
    // A host preset is expected to have a mode other than 0.
    if (instrument == kOndine && id.mMode == 0)
        add(errors, kIssueHostMode, d);

    // 5. Variations of the preset and its parts.
    for (std::uint32_t part = 0; part <= 2; ++part)
        if (!CheckVariation(preset, part))
        {
            add(errors, kIssueVariation, d);
            // One finding is enough for all three parts; the repair looks for the failing part
            // again.
            break;
        }

    // 6. Type and subtype.
    if (!types.empty())
    {
        // An unknown type gives just the type finding, as it has no subtypes to compare with. An
        // empty map switches the whole step off.
        const auto type = types.find(id.mType);
        if (type == types.end())
            add(errors, kIssueType, "Invalid Type " + id.mType + " for file " + d);
        else if (!(instrument == kOrvik && id.mMode == 0) && !(id.mSubtype.empty() && id.mType == "Template"))
        {
            // Not reached for kOrvik in mode 0, nor for a "Template" without a subtype. In any
            // other case an empty subtype is an error.
            const auto& subtypes = type->second;
            if (id.mSubtype.empty() || std::find(subtypes.begin(), subtypes.end(), id.mSubtype) == subtypes.end())
                add(errors, kIssueSubtype, "Invalid SubType " + id.mSubtype + " [Type:" + id.mType + "] for file " + d);
        }
    }

    // 7. Sound designer.
    if (SoundDesignerNames.count(id.mSoundDesigner) == 0)
        add(errors, kIssueSoundDesigner, "Invalid Sound Designer " + id.mSoundDesigner + " for file " + d);

    // 8. The instrument's template preset.
    if (id.mName == "Default")
    {
        if (id.mType != "Template" && !IsEffectInstrument(OwnInstrumentIndex))
            add(errors, kIssueType, "Expected Type:Template for file " + d);
        // This doesn't clash with step 6, which lets an empty subtype pass for the type
        // "Template".
        if (!id.mSubtype.empty())
            add(errors, kIssueSubtype, "Expected empty Subtype for file " + d);
        // Groups may exist as long as they are empty; each group with values adds a finding.
        for (const auto& [group, values] : id.mCharacteristics)
            if (!values.empty())
                add(errors, kIssueStyles, "Expected empty characs for file " + d);
    }

    // 9. Pack.
    const std::string packMessage = id.mPackName + " for file " + d;
    // The first matching branch decides. Presets of kOrvik in other modes fall through to the last
    // one, where only the caller's packs count.
    if (instrument == kOrvik && id.mMode == 0)
    {
        if (LegacyBankNames.count(id.mPackName) == 0 && !accepted)
            add(errors, kIssuePack, packMessage);
    }
    else if (instrument == kLumora)
    {
        if (SiblingVersionPackNames.count(id.mPackName) == 0 && !accepted)
            add(errors, kIssuePack, packMessage);
    }
    else if (!accepted)
    {
        add(errors, kIssuePack, packMessage);
        modified = true;
    }

    // 10. Characteristics against the catalogue.
    for (const auto& [group, values] : id.mCharacteristics)
    {
        // With an unknown group, each of its values is reported, written as "group|value".
        const auto allowed = characteristics.find(group);
        for (const std::string& value : values)
            if (allowed == characteristics.end() ||
                std::find(allowed->second.begin(), allowed->second.end(), value) == allowed->second.end())
                add(errors, kIssueStyles, group + "|" + value + " for file " + d);
    }

    // 11. Comment.
    Trim(id.mComment);
    // A reference to the trimmed comment, so blanks at the end don't count towards the length and
    // can't hide a final mark.
    const std::string& comment = id.mComment;
    // Fewer than 2 characters count as no comment, and 2 to 19 as too short. "Warm pad" has 8 and
    // no final mark, so it gets two warnings; its capital is in order.
    if (comment.size() >= 2)
    {
        if (comment.size() < 20)
            add(warnings, kIssueCommentLength, d);
        const char last = comment.back();
        if (last != '.' && last != '?' && last != '!')
            add(warnings, kIssueCommentFinalMark, d);
        const bool orvikInstrumentNote = instrument == kOrvik && comment.rfind(".IN", 0) == 0;
        // Digits and quotes may open a comment as well, and for kOrvik so may ".IN".
        if (!IsUpper(comment.front()) && leading.count(comment.front()) == 0 && !orvikInstrumentNote)
            add(warnings, kIssueCommentCapital, d);
    }
    else
        add(warnings, kIssueNoComment, d);

    // 12. Capitals of the pack's words.
    for (const std::string& word : SplitAtBlanks(id.mPackName))
        if (!word.empty() && exceptions.count(word) == 0 && !StartsWithLeadingException(word, leading) &&
            IsLower(word.front()))
        {
            add(errors, kIssuePackTitleCase, "Pack " + id.mPackName + " for file " + d);
            // The first offending word settles it: "Warm pads and drones" is reported once, for
            // "pads", since "and" is an exception.
            break;
        }

    // 13 to 15. Underscore, trademark word, pack length.
    if (Contains(id.mPackName, "_"))
        add(errors, kIssuePackUnderscore, id.mPackName);
    // Compared on a copy in small letters, so the word is found in any mix of capitals. The exempt
    // name is compared with its capitals as written.
    std::string lowerName = id.mName;
    for (char& c : lowerName)
        if (IsUpper(c))
            c = static_cast<char>(c - 'A' + 'a');
    if (id.mName != "Moody Mooguy" && Contains(lowerName, "moog"))
        add(errors, kIssueTrademark, id.mName);
    // The limits count bytes, so an accented letter in UTF-8 uses up more than one.
    const std::size_t packLimit = instrument == kShortNamesInstrument ? 20 : 22;
    if (id.mPackName.size() > packLimit)
        add(errors, kIssuePackLength, Decimal(static_cast<std::int64_t>(packLimit)) + "characters max");

    // 16. Brackets and underscores of the name.
    if (Contains(id.mName, "( "))
        add(errors, kIssueNameOpenParenthesis, d);
    if (Contains(id.mName, " )"))
        add(errors, kIssueNameCloseParenthesis, d);
    if (Contains(id.mName, "_"))
        add(errors, kIssueNameUnderscore, d);

    // 17. Capitals of the name's words.
    for (const std::string& word : SplitAtBlanks(id.mName))
        if (!word.empty() && exceptions.count(word) == 0 && !StartsWithLeadingException(word, leading) &&
            !HasExemptNameShape(word) && IsLower(word.front()))
        {
            add(errors, kIssueNameTitleCase, d);
            // As for the pack, one finding per name, with the extra shapes such as "d'" allowed.
            break;
        }

    // 18. Macro ranges.
    MacroRangeChecker macros(preset, warnings, d, presetIndex);
    // Range breaches go to the warnings. The main slot is checked for any preset, the two parts
    // only for a host preset, which alone has them.
    macros.CheckPart(0);
    if (instrument == kOndine)
    {
        macros.CheckPart(1);
        macros.CheckPart(2);
    }

    // 19. Mappings left on the main slot of a host preset.
    if (instrument == kOndine && !id.IsFullHostMulti())
        for (int macro = 1; macro <= 4; ++macro)
            for (int mapping = 1; mapping <= 36; ++mapping)
            {
                // Covers 4 macros with 36 mappings each, 144 keys in all, such as
                // "Macro2_Mapped7". Each mapped one adds its own finding.
                const std::string key = "Macro" + Decimal(macro) + "_Mapped" + Decimal(mapping);
                const auto found = preset.mStringValues.find(key);
                // The key may be present without being in use; an id of -1 means that nothing is
                // mapped there.
                if (found != preset.mStringValues.end() && GetMappedParameterId(found->second) != -1)
                    add(errors, kIssueMainSlotMacro, key + " mapped in " + d);
            }
}

// Keeps references to the preset and the report, so both must outlive the checker.
MacroRangeChecker::MacroRangeChecker(const PresetData& preset, PresetCheckReport& report, std::string designation,
                                     std::int32_t presetIndex)
    : mPreset(preset), mReport(report), mDesignation(std::move(designation)), mPresetIndex(presetIndex)
{}

void MacroRangeChecker::CheckPart(std::uint32_t part)
{
    // Part 0 uses the plain keys, the slots a prefix: part 1 reads "_Slot1_Macro2_MinValue7".
    const std::string prefix = part == 0 ? std::string() : "_Slot" + Decimal(part) + "_";
    for (int macro = 1; macro <= 4; ++macro)
        for (int value = 1; value <= 36; ++value)
        {
            CheckValue(prefix + "Macro" + Decimal(macro) + "_MinValue" + Decimal(value));
            CheckValue(prefix + "Macro" + Decimal(macro) + "_MaxValue" + Decimal(value));
        }
}

void MacroRangeChecker::CheckValue(const std::string& key)
{
    // A value that isn't stored is no breach, so the loops can ask for every possible key.
    const auto found = mPreset.mFloatValues.find(key);
    if (found == mPreset.mFloatValues.end())
        return;
    const float x = found->second;
    constexpr float kTolerance = 0.00001f;
    // Rounding just outside the ends is tolerated: -0.000005 and 1.000005 pass, while 1.5 is
    // reported as "1.500000". Both bounds are checked on their own; a minimum above its maximum
    // isn't looked at.
    if (std::fabs(x) >= kTolerance && std::fabs(x - 1.0f) >= kTolerance && (x < 0.0f || x > 1.0f))
        mReport.AddFinding(kIssueMacroRange, key + " " + FormatFixed(x) + " in " + mDesignation, mPreset, mPresetIndex);
}

// ---------------------------------------------------------------- names and samples

void CheckPresetNameAgainstDisk(const PresetData& preset, PresetCheckReport& errors, std::int32_t presetIndex,
                                const std::string& diskName)
{
    // Checks the name stored in the preset and the file name on disk separately, since the two can
    // differ. The findings are bare ones, without the preset.
    const std::string& name = preset.mId.mName;
    const std::size_t limit = preset.mId.mInstrumentIndex == kShortNamesInstrument ? 13 : 32;
    if (name.size() > limit)
        AddBareIssue(errors, kIssueNameLength, name, presetIndex);
    // 0 means that the name is accepted; any other value selects the message.
    const std::int32_t validation = ValidateName(name);
    if (validation != 0)
        AddBareIssue(errors, kIssueFileName, GetNameValidationMessage(validation, ""), presetIndex);
    // Both character tests use the same code, so the suffix "[PDATA]" or "[DISK]" tells which of
    // the two names is meant.
    if (!AllCharactersIn(name, AllowedNameCharacters))
        AddBareIssue(errors, kIssueNameCharacter, name + " - [PDATA]", presetIndex);
    if (!AllCharactersIn(diskName, AllowedNameCharacters))
        AddBareIssue(errors, kIssueNameCharacter, diskName + " - [DISK]", presetIndex);
}

void CheckPresetSample(PresetCheckReport& report, const PresetData& preset, std::int32_t presetIndex,
                       const std::string& samplePath, const std::string& sampleFileName,
                       const SampleFolderIndexer& indexer)
{
    const std::string& name = preset.mId.mName;
    // Without a path there is no file to look for, but the sample's file name is still checked
    // below.
    if (!samplePath.empty())
    {
        // With an error code, exists returns false on a failure instead of throwing, so a path
        // that can't be queried is reported as not found.
        std::error_code error;
        if (!fs::exists(fs::path(samplePath), error))
            report.AddFinding(kIssueSampleNotFound, name + " -> \"" + samplePath + "\" not found. ", preset,
                              presetIndex);
        else if (indexer)
        {
            try
            {
                // Called only for a file that exists, and only when an indexer was passed. An
                // exception from it becomes a finding, so one bad sample doesn't end the check of
                // the whole pack.
                indexer(samplePath);
            }
            catch (const std::exception& failure)
            {
                const std::string text = failure.what();
                report.AddFinding(kIssueSampleNameCharacter, text.empty() ? name : name + " -> " + text, preset,
                                  presetIndex);
            }
            catch (...)
            {
                // Something other than a std::exception carries no text, so the preset's name
                // alone is the message.
                report.AddFinding(kIssueSampleNameCharacter, name, preset, presetIndex);
            }
        }
    }
    const std::int32_t validation = ValidateName(sampleFileName);
    if (validation != 0)
        AddBareIssue(report, kIssueFileName, GetNameValidationMessage(validation, ""), presetIndex);
    if (!AllCharactersIn(sampleFileName, AllowedNameCharacters, FurtherSampleNameCharacters))
        AddBareIssue(report, kIssueSampleNameCharacter, sampleFileName, presetIndex);
}

// ---------------------------------------------------------------- spelling

std::vector<std::string> SplitSpellWord(const std::string& word)
{
    // Strips one trailing mark, then one enclosing pair, then splits at a slash. The order
    // matters: in "(dark/warm)," the comma has to go before the brackets match, and the result is
    // "dark" and "warm".
    std::string rest = word;
    static const std::string kTrailingMarks = "?,;:!+&-;.";
    if (!rest.empty() && kTrailingMarks.find(rest.back()) != std::string::npos)
        rest.pop_back();
    // A lone quote would be its own opening and closing mark, so a pair needs at least two
    // characters.
    if (rest.size() > 1)
    {
        static const std::array<std::pair<char, char>, 4> kPairs = {{{'(', ')'}, {'[', ']'}, {'"', '"'}, {'\'', '\''}}};
        for (const auto& [open, close] : kPairs)
            if (rest.front() == open && rest.back() == close)
            {
                rest = rest.substr(1, rest.size() - 2);
                // Only one pair is removed; quotes inside brackets stay on the word.
                break;
            }
    }
    if (rest.size() > 1)
    {
        // Searching from the second character, and asking for text after the slash, leaves words
        // such as "/pad" and "pad/" whole.
        const std::size_t inner = rest.find('/', 1);
        if (inner != std::string::npos && inner + 1 < rest.size())
        {
            const std::size_t first = rest.find('/');
            // Two pieces at most: "a/b/c" gives "a" and "b/c".
            return {rest.substr(0, first), rest.substr(first + 1)};
        }
    }
    return {rest};
}

// Appends each misspelled word with its suggestions to message and returns whether there were any.
// When all words pass, message stays as the caller filled it.
bool SpellCheckText(std::istream& text, SpellChecker& dictionary, std::string& message)
{
    bool misspelled = false;
    std::string word;
    while (text >> word)
        for (const std::string& piece : SplitSpellWord(word))
        {
            // Splitting can leave empty pieces, for example from a word that was only a comma;
            // they aren't looked up.
            if (piece.empty() || dictionary.Spell(piece))
                continue;
            // The flag also picks the separator. After "Lead: " the first word follows two blanks
            // and later ones a comma, as in "wram -> (warm, wrap), sotf".
            message += misspelled ? ", " : "  ";
            message += piece;
            misspelled = true;
            const std::vector<std::string> suggestions = dictionary.Suggest(piece);
            // Also protects the call of front below, which needs at least one suggestion.
            if (suggestions.empty())
                continue;
            message += " -> (" + suggestions.front();
            for (std::size_t i = 1; i < suggestions.size(); ++i)
                message += ", " + suggestions[i];
            message += ")";
        }
    return misspelled;
}

// ---------------------------------------------------------------- title case

bool ApplyTitleCase(std::string& text)
{
    // Raises the first letter of each word that needs it: "warm pad of (soft) light" becomes "Warm
    // Pad of (Soft) Light". The return value tells whether anything changed, not whether the title
    // passes the test.
    const std::set<std::string> exceptions = MakeTitleCaseExceptions();
    std::vector<std::string> words = SplitAtBlanks(text);
    bool changed = false;
    for (std::string& word : words)
    {
        if (word.empty() || exceptions.count(word) != 0 || IsDigit(word.front()))
            continue;
        // An opening bracket is skipped so that the letter behind it is raised.
        const std::size_t at = word.front() == '(' ? 1 : 0;
        // A bracket standing alone has no letter to raise.
        if (at >= word.size())
            continue;
        const char upper = ToUpper(word[at]);
        if (upper != word[at])
        {
            word[at] = upper;
            changed = true;
        }
    }
    // Without a change the text isn't rebuilt.
    if (!changed)
        return false;
    // Empty words are joined as well, so double blanks survive and the text keeps its length.
    std::string joined;
    for (std::size_t i = 0; i < words.size(); ++i)
    {
        if (i > 0)
            joined += ' ';
        joined += words[i];
    }
    text = joined;
    return true;
}

bool PassesTitleCaseTest(const std::string& text)
{
    const std::set<std::string> exceptions = MakeTitleCaseExceptions();
    // Empty words, left by double blanks, are passed over, and an empty text passes. Exceptions
    // are matched with their case, so "of" may stay small.
    for (const std::string& word : SplitAtBlanks(text))
        if (!word.empty() && exceptions.count(word) == 0 && !IsDigit(word.front()) && !IsUpper(word.front()))
            return false;
    return true;
}
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
