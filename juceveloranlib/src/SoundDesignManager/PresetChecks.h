#pragma once

// The content rules that factory presets must follow, checked one preset at a
// time into check reports: the archive header, the metadata, the names, the
// samples, the spelling of the comment and the macro ranges. Every finding is
// an issue of a fixed code (see GetPresetIssueTitle) in one of two reports,
// the errors and the warnings. The checks keep no state between calls; the
// tables below are built once when the library loads and never change.

#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/Preset/PresetTaxonomy.h"
#include "juceveloranlib/src/Preset/PresetTypeTaxonomy.h"
#include "juceveloranlib/src/PresetBrowser/PresetCheckFindings.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <set>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
class SpellChecker;

// Issue codes the checks, the rule sets and the pack tools raise.
enum PresetIssueCode : std::int32_t
{
    kIssueCommentCapital = 0,
    kIssueCommentFinalMark = 1,
    kIssueNameOpenParenthesis = 2,
    kIssueNameCloseParenthesis = 3,
    kIssueNameUnderscore = 4,
    kIssueNameTitleCase = 5,
    kIssuePackUnderscore = 6,
    kIssueVariation = 7,
    kIssueFactory = 8,
    kIssueFavorite = 9,
    kIssueStyles = 10,
    kIssueSubtype = 11,
    kIssueMainSlotMacro = 12,
    kIssueGuideline = 13,
    kIssuePackTitleCase = 14,
    kIssueCommentLength = 15,
    kIssueNoComment = 16,
    kIssuePackLength = 17,
    kIssueType = 18,
    kIssueSoundDesigner = 19,
    kIssuePack = 20,
    kIssueSampleNotFound = 23,
    kIssueTrademark = 24,
    kIssueNameCharacter = 25,
    kIssueFileName = 26,
    kIssueNameLength = 27,
    kIssueSampleNameCharacter = 28,
    kIssueMacroRange = 29,
    kIssueInvalidFile = 30,
    kIssueHostMode = 31,
    kIssueNewerArchive = 33,
    kIssueArchiveHeader = 34,
    kIssueUnknownFxSlot = 37,
    kIssueRuleAlgorithm = 38,
    kIssueUnreadablePreset = 39,
    kIssueCommentSpelling = 40,
};

// Code -> title; 42 rows, codes 0 to 42 without 37.
const std::string& GetPresetIssueTitle(std::int32_t code);
// The title the views show: GetPresetIssueTitle, and for code 37 (which has
// no row) a title of its own.
std::string GetPresetIssueDisplayTitle(std::int32_t code);

// ---- fixed data

extern const std::set<std::string> SoundDesignerNames;
// Banks of instrument 26's factory library.
extern const std::set<std::string> LegacyBankNames;
extern const std::set<std::string> SiblingVersionPackNames;
// Words that may start with a small letter in pack and preset names.
std::set<std::string> MakeTitleCaseExceptions();
// Characters that may open a comment, a pack word or a name word.
std::set<char> MakeLeadingCharacterExceptions();
// Characters of preset, pack and disk names.
extern const std::string AllowedNameCharacters;
// Further characters allowed in sample file names.
extern const std::string FurtherSampleNameCharacters;

// ---- report helpers

// An issue without preset and with empty paths.
void AddBareIssue(PresetCheckReport& report, std::int32_t code, const std::string& message, std::int32_t presetIndex);
// Code 13, "[<display name>] <preset name> - <text>." logged on "common".
void AddGuideline(PresetCheckReport& report, const PresetData& preset, const std::string& text,
                  std::int32_t presetIndex);
// Code 13, "[<display name>] <preset name> (failed). <text>." logged on "common".
void AddGuidelineFailure(PresetCheckReport& report, const PresetData& preset, const std::string& text,
                         std::int32_t presetIndex);

// The text parameter up to its first NUL; empty when absent.
std::string GetPresetText(const PresetData& preset, const std::string& name);
// The identifier a macro mapping text holds (its first four bytes, little
// endian); -1, "none", for a text shorter than four bytes.
std::int32_t GetMappedParameterId(const std::string& text);
// <instrument long name>/Factory|User/<pack>/<name>.
std::string GetPresetDesignation(const PresetDataId& id);
// The display name of an instrument row; empty past the table.
std::string GetInstrumentDisplayName(std::int64_t index);
// A float as "%f" prints it, whatever the process's locale.
std::string FormatFixed(float value);

// ---- the checks

// The class version digit of the archived preset (the 32nd character of the
// file's first line); -1 when the line is shorter or that character is no
// digit. Issues 30 and 34 go to the report without a preset.
std::int32_t ReadPresetArchiveVersion(PresetCheckReport& report, const std::string& path, std::int32_t presetIndex);

// Whether the stored variation index of part 0, 1 or 2 agrees with the
// instrument's variation parameter.
bool CheckVariation(const PresetData& preset, std::uint32_t part);
bool IsVariationIndexValid(std::int64_t instrumentIndex, std::int32_t variationIndex);

// Trims the comment in place and changes nothing else of the preset.
void CheckPresetMetadata(PresetCheckReport& errors, PresetCheckReport& warnings, PresetData& preset,
                         const TypeSubtypeMap& types, const CharacteristicCatalogue& characteristics,
                         const std::vector<std::string>& acceptedPacks, std::int32_t presetIndex, bool& modified);

void CheckPresetNameAgainstDisk(const PresetData& preset, PresetCheckReport& errors, std::int32_t presetIndex,
                                const std::string& diskName);

// Indexes an existing sample folder for the image cache; it may throw.
using SampleFolderIndexer = std::function<void(const std::string& path)>;
void CheckPresetSample(PresetCheckReport& report, const PresetData& preset, std::int32_t presetIndex,
                       const std::string& samplePath, const std::string& sampleFileName,
                       const SampleFolderIndexer& indexer = {});

// True when a word of the text was misspelled; the message gets the
// misspelled pieces and the dictionary's suggestions.
bool SpellCheckText(std::istream& text, SpellChecker& dictionary, std::string& message);
// One word without a trailing mark and enclosing brackets or quotes, split
// once at an inner slash.
std::vector<std::string> SplitSpellWord(const std::string& word);

// Macro minimum and maximum values outside 0..1 (issue 29).
class MacroRangeChecker
{
public:
    MacroRangeChecker(const PresetData& preset, PresetCheckReport& report, std::string designation,
                      std::int32_t presetIndex);
    void CheckPart(std::uint32_t part);
    void CheckValue(const std::string& key);

private:
    const PresetData& mPreset;
    PresetCheckReport& mReport;
    std::string mDesignation;
    std::int32_t mPresetIndex;
};

// Title case of the fixes (codes 5 and 14): changed when any word got a capital.
bool ApplyTitleCase(std::string& text);
// Every word that must start with a capital does.
bool PassesTitleCaseTest(const std::string& text);
} // namespace Veloran::JuceVeloranLib::SoundDesignManager
