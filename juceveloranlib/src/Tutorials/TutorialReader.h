#pragma once

#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/Tutorials/TutorialTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// Appends every file below folder (recursively) whose path ends with ".xml";
// a path already listed is not added again. Nothing for a missing folder.
void FindTutorialFiles(const std::string& folder, std::vector<TutorialFileEntry>& entries);

// What the reader of the tutorial files needs of the GUI being built.
struct TutorialReadContext
{
    DeclarativeUI::UIBuilderContext& mContext;
    // Name under which parameter references are resolved.
    std::string mComponentName;
    // Root of the relative preset references.
    std::string mPresetsRoot;
};

// Reads the files (sorted by name, then path) into tutorials. A file with
// an error is logged and dropped; a missing required attribute throws.
// hasCategories is cleared first; the parameter ids of every "set" are
// appended in discovery order.
void ReadTutorialFiles(std::vector<TutorialFileEntry> entries, std::vector<Tutorial>& tutorials, bool& hasCategories,
                       std::vector<std::int32_t>& paramIds, const TutorialReadContext& read);

// A preset reference of a step as a path of this system: "\" separators become "/".
std::string TutorialPresetPath(const std::string& text);
// True when the reference names an existing file below root or by itself.
bool TutorialPresetExists(const std::string& root, const std::string& text);
} // namespace Veloran::JuceVeloranLib
