/*
 * Finds tutorial XML files below a folder and turns each into a Tutorial with ordered steps.
 * ReadTutorialFiles sorts the entries, parses each file and hands its root to a fresh FileReader,
 * which builds a step from an optional "set" (parameter values, slot calls) and the "screen" after
 * it (texts, zones, tooltips). Content errors are logged and remembered in mError while reading
 * goes on, so one pass can report several before the file is dropped. Categories pass from one
 * file to the next, which makes the sorted order part of the result.
 */
#include "juceveloranlib/src/Tutorials/TutorialReader.h"

#include "basictools/Log.h"
#include "basictools/NumberText.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/actions/ActionSupport.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <string_view>

namespace Veloran::JuceVeloranLib
{
namespace
{
namespace UI = DeclarativeUI;
namespace fs = std::filesystem;

constexpr const char* kChannel = "gui";

void LogError(const std::string& message)
{
    VLOG(kChannel, kLogError, message);
}

bool Has(const XmlTools::Node* node, const char* name)
{
    return node->first_attribute(name) != nullptr;
}

// An absent attribute and an empty one both give "", so callers that must tell them apart ask Has
// first.
std::string AsWritten(const XmlTools::Node* node, const char* name)
{
    const XmlTools::Attribute* attribute = node->first_attribute(name);
    return attribute != nullptr ? UI::ValueOf(attribute) : std::string();
}

// Only text read here or through Required is given the string constants; zone and tooltip
// attributes, "components" and a screen's "text" are taken as written.
std::string Substituted(const XmlTools::Node* node, const char* name, const UI::UIBuilderContext& context)
{
    return UI::SubstituteConstants(AsWritten(node, name), context.mStringConstants);
}

std::string Required(const XmlTools::Node* node, const char* name, const UI::UIBuilderContext& context,
                     const std::string& label)
{
    return UI::GetRequiredAttribute(name, node, nullptr, context.mStringConstants, label);
}

// The default is 0, so "skip" and "hide" are off unless the file sets them.
int IntegerFlag(const XmlTools::Node* node, const char* name, const UI::UIBuilderContext& context)
{
    return UI::GetAttributeOrDefault<int>(name, node, nullptr, 0, context.mNumericConstants,
                                          std::numeric_limits<int>::max());
}

// "a\nb" written in the file (a backslash and an n) is a line break.
std::string WithLineBreaks(std::string text)
{
    // The two characters become one, so the search resumes right behind the new line break: in
    // "a\nb\nc" the first match is at 1, and the search from 2 finds the second at 3.
    for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
        text.replace(at, 2, "\n");
    return text;
}

// The destination and slot are mandatory, while a missing "value" simply leaves mValue empty.
PreSignal ReadSignal(const XmlTools::Node* node, const UI::UIBuilderContext& context, const std::string& label)
{
    PreSignal signal;
    signal.mDest = Required(node, "dest", context, label);
    signal.mSlot = Required(node, "slot", context, label);
    signal.mValue = Substituted(node, "value", context);
    return signal;
}

// Goes over the element twice, first for parameter values and then for signals. They land in
// separate lists, so their order relative to each other in the file is not kept.
void ReadSet(const XmlTools::Node* set, TutorialStep& step, std::vector<std::int32_t>& paramIds,
             const TutorialReadContext& read)
{
    UI::UIBuilderContext& context = read.mContext;
    UI::ForEachChildNode(set, context, [&](const XmlTools::Node* child) {
        if (UI::NameOf(child) != "multiple_params")
            return;
        const UI::ParametersAttributes record =
            UI::GetParamIdFromAttribute(child, read.mComponentName, child->first_attribute("param"), context);
        // Read before the id is checked, so a missing title is an error even when the parameter
        // does not resolve.
        const std::string title = Required(child, "title", context, "title");
        if (record.mId == UI::ParametersAttributes::kNoParam)
            return;
        const auto id = static_cast<std::int32_t>(record.mId);
        // Recorded before the title is examined: a title without a colon sets no value but still
        // lists its parameter. Repeated ids are kept, as are those of a file that is dropped
        // later.
        paramIds.push_back(id);
        const std::size_t colon = title.find(':');
        if (colon == std::string::npos)
            return;
        TutorialParamValue value;
        value.mParamId = id;
        // With "SetToMapped:3" the colon is at 11 and the text before it matches, so the value 3
        // is mapped. Any other word before the colon gives an unmapped value.
        value.mMapped = title.compare(0, colon, "SetToMapped") == 0 && colon == 11;
        value.mValue = ParseLeadingFloat(std::string_view(title).substr(colon + 1));
        step.mParamValues.push_back(value);
    });
    UI::ForEachElement(set, [&](const XmlTools::Node* child) {
        if (UI::NameOf(child) == "signal")
            step.mPreSignals.push_back(ReadSignal(child, context, "set"));
    });
}

// Reads one file into one Tutorial. It holds references, so the context, the tutorial and the id
// list must outlive it. mError is not reset once set, so each file needs its own reader.
class FileReader
{
public:
    FileReader(const TutorialReadContext& read, Tutorial& tutorial, std::vector<std::int32_t>& paramIds)
        : mRead(read), mContext(read.mContext), mTutorial(tutorial), mParamIds(paramIds)
    {}

    bool mError = false;
    // Set by the element itself, even if its title is empty and the tutorial ends up with an
    // inherited category.
    bool mHadCategory = false;

    // A "set" and the "screen" after it share the step at stepIndex, and only a completed screen
    // moves the index on. For set, screen, screen, step 0 holds the set and the first screen, and
    // step 1 holds the second screen alone.
    void ReadRoot(const XmlTools::Node* root)
    {
        std::size_t stepIndex = 0;
        std::string previous;
        UI::ForEachElement(root, [&](const XmlTools::Node* child) {
            if (IntegerFlag(child, "skip", mContext) >= 1)
                return;
            const std::string_view name = UI::NameOf(child);
            // previous is the last element accepted. A skipped element does not change it, so one
            // may stand between a set and its screen, while a second set or a category there is an
            // error.
            if (previous == "set" && name != "screen")
            {
                LogError("Tutorials - The node 'Set' isn't followed by a node 'Screen'" + mTutorial.mName);
                mError = true;
                return;
            }
            // Repeating this with an unchanged index keeps what a preceding set has stored in the
            // step.
            mTutorial.mSteps.resize(stepIndex + 1);
            if (name == "set")
                ReadSet(child, mTutorial.mSteps[stepIndex], mParamIds, mRead);
            else if (name == "category")
            {
                mTutorial.mCategory = AsWritten(child, "title");
                mHadCategory = true;
            }
            else if (name == "screen")
            {
                // An abandoned screen has already set mError, so the index it leaves behind does
                // not matter: the tutorial will not be delivered.
                if (!ReadScreen(child, mTutorial.mSteps[stepIndex]))
                    return;
                ++stepIndex;
            }
            previous = std::string(name);
        });
    }

private:
    std::string StepSuffix(const TutorialScreen& screen) const { return screen.mTitle + " " + mTutorial.mName; }

    // False when the screen was abandoned.
    bool ReadScreen(const XmlTools::Node* node, TutorialStep& step)
    {
        // Filled locally and moved into the step at the end, whereas the preset and the signals go
        // straight into the step.
        TutorialScreen screen;
        // The tutorial's name stands in for a missing title, also in the log messages, but only a
        // title from the file becomes a text block.
        screen.mTitle = mTutorial.mName;
        if (Has(node, "cond"))
        {
            const std::string cond = AsWritten(node, "cond");
            if (!TutoConditionFromName(cond, screen.mCondition))
            {
                LogError("Tutorials - The specified condition is unknown" + cond + " " + mTutorial.mName);
                mError = true;
                return false;
            }
        }
        if (Has(node, "title"))
        {
            screen.mTitle = Substituted(node, "title", mContext);
            // The text blocks keep a fixed order: the title, the "text" attribute, then the "body"
            // children as the file lists them.
            screen.mTexts.push_back({static_cast<std::int32_t>(TutoTextStyle::kTitle), screen.mTitle});
        }
        if (Has(node, "preset"))
        {
            const std::string preset = Substituted(node, "preset", mContext);
            // Checked while reading, so a missing preset drops the tutorial now instead of
            // surfacing in the middle of a running one.
            if (!TutorialPresetExists(mRead.mPresetsRoot, preset))
            {
                LogError("Tutorials - Preset not found  : " + preset + " " + mTutorial.mName);
                mError = true;
                return false;
            }
            step.mPreset = preset;
        }
        if (Has(node, "text"))
            screen.mTexts.push_back({static_cast<std::int32_t>(TutoTextStyle::kBody), AsWritten(node, "text")});
        if (Has(node, "components"))
            screen.mComponents = AsWritten(node, "components");

        UI::ForEachElement(node, [&](const XmlTools::Node* child) {
            const std::string_view name = UI::NameOf(child);
            if ((name != "body" && name != "signal") || IntegerFlag(child, "hide", mContext) >= 1)
                return;
            if (name == "signal")
            {
                // Added behind the signals of the preceding set, so those come first in the list.
                step.mPreSignals.push_back(ReadSignal(child, mContext, std::string()));
                return;
            }
            const std::string style = Substituted(child, "style", mContext);
            // A missing style and an unknown one both give -1 and the same error. The return below
            // leaves only this child, and the next one is still read.
            const std::int32_t code = Has(child, "style") ? TutoTextStyleFromName(style) : -1;
            if (code < 0)
            {
                LogError("Tutorials - Style doesn't exists  : " + style + " " + mTutorial.mName);
                mError = true;
                return;
            }
            // An image block keeps its path in the field that holds the text of other styles.
            const bool image = code == static_cast<std::int32_t>(TutoTextStyle::kImage);
            screen.mTexts.push_back({code, Required(child, image ? "path" : "text", mContext, std::string())});
        });
        ReadZones(node, screen);
        ReadTooltips(node, screen);
        // This also catches a screen without "cond", because the condition starts as kNone. The
        // screen is stored all the same, so the index advances and later elements are still
        // checked.
        if (screen.mCondition != static_cast<std::int32_t>(TutoCondition::kNext))
        {
            LogError("Tutorials - No condition has been specified to go to the next step : " + StepSuffix(screen));
            mError = true;
        }
        step.mScreen = std::move(screen);
        return true;
    }

    void ReadZones(const XmlTools::Node* node, TutorialScreen& screen)
    {
        for (const XmlTools::Node* zone = XmlTools::FirstChildElement(node, "zone"); zone != nullptr;
             zone = XmlTools::NextSiblingElement(zone, "zone"))
        {
            // Tested before "hide", so even a hidden zone must have all four numbers. A failure
            // ends the zones of this screen.
            if (!Has(zone, "x") || !Has(zone, "y") || !Has(zone, "w") || !Has(zone, "h"))
            {
                LogError("Tutorials - A zone is missing a mandatory argument for step " + StepSuffix(screen));
                mError = true;
                return;
            }
            if (IntegerFlag(zone, "hide", mContext) != 0)
                continue;
            TutoZone entry;
            entry.mId = AsWritten(zone, "id");
            entry.mX = ActionSupport::PlainInt(AsWritten(zone, "x"));
            entry.mY = ActionSupport::PlainInt(AsWritten(zone, "y"));
            entry.mW = ActionSupport::PlainInt(AsWritten(zone, "w"));
            entry.mH = ActionSupport::PlainInt(AsWritten(zone, "h"));
            screen.mZones.push_back(entry);
        }
    }

    void ReadTooltips(const XmlTools::Node* node, TutorialScreen& screen)
    {
        for (const XmlTools::Node* tip = XmlTools::FirstChildElement(node, "tooltip"); tip != nullptr;
             tip = XmlTools::NextSiblingElement(tip, "tooltip"))
        {
            if (!Has(tip, "id") || !Has(tip, "text"))
            {
                LogError("Tutorials - A tooltip is missing a mandatory argument for step " + StepSuffix(screen));
                mError = true;
                return;
            }
            TutorialTooltip entry;
            entry.mId = AsWritten(tip, "id");
            entry.mText = WithLineBreaks(AsWritten(tip, "text"));
            // The three count only together: with x and y but no w, the tooltip is treated as
            // having no coordinates.
            if (Has(tip, "x") && Has(tip, "y") && Has(tip, "w"))
            {
                entry.mX = ActionSupport::PlainInt(AsWritten(tip, "x"));
                entry.mY = ActionSupport::PlainInt(AsWritten(tip, "y"));
                entry.mW = ActionSupport::PlainInt(AsWritten(tip, "w"));
                // No height is read from the file; a placed tooltip gets 1.
                entry.mH = 1;
            }
            else
                entry.mNoCoordinates = true;
            std::vector<TutorialTooltip>& list = screen.mTooltips[entry.mId];
            // An id may have many tooltips with coordinates but only one without, since that one
            // is placed against the zone itself.
            if (entry.mNoCoordinates &&
                std::any_of(list.begin(), list.end(), [](const TutorialTooltip& t) { return t.mNoCoordinates; }))
            {
                LogError("Tutorials - This tooltip already has empty coords " + StepSuffix(screen));
                mError = true;
            }
            list.push_back(std::move(entry));
        }
    }

    const TutorialReadContext& mRead;
    UI::UIBuilderContext& mContext;
    Tutorial& mTutorial;
    std::vector<std::int32_t>& mParamIds;
};
} // namespace

void FindTutorialFiles(const std::string& folder, std::vector<TutorialFileEntry>& entries)
{
    if (folder.empty())
        return;
    // The error-code overloads keep an unreadable folder from throwing. The search then just ends,
    // and the entries found so far remain.
    std::error_code error;
    if (!fs::is_directory(fs::path(folder), error))
        return;
    fs::recursive_directory_iterator it(fs::path(folder), fs::directory_options::none, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error))
    {
        std::error_code fileError;
        if (!it->is_regular_file(fileError))
            continue;
        const std::string path = it->path().generic_string();
        // The length is tested first because size() - 4 would wrap around for a shorter path. The
        // match is case-sensitive, so "A.XML" is passed over.
        if (path.size() < 4 || path.compare(path.size() - 4, 4, ".xml") != 0)
            continue;
        if (std::any_of(entries.begin(), entries.end(), [&](const TutorialFileEntry& e) { return e.mPath == path; }))
            continue;
        const std::string fileName = it->path().filename().string();
        // The name is the file name without its last four characters: "01_Intro.xml" gives
        // "01_Intro".
        entries.push_back({fileName.substr(0, fileName.size() - 4), path});
    }
}

std::string TutorialPresetPath(const std::string& text)
{
    std::string path = text;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool TutorialPresetExists(const std::string& root, const std::string& text)
{
    const std::string path = TutorialPresetPath(text);
    std::error_code error;
    // Root and reference are joined without adding a separator, so root must end with one:
    // "Presets/" and "Bank\Lead" give "Presets/Bank/Lead".
    if (!root.empty() && fs::exists(fs::path(TutorialPresetPath(root) + path), error))
        return true;
    return !path.empty() && fs::exists(fs::path(path), error);
}

void ReadTutorialFiles(std::vector<TutorialFileEntry> entries, std::vector<Tutorial>& tutorials, bool& hasCategories,
                       std::vector<std::int32_t>& paramIds, const TutorialReadContext& read)
{
    VLOG(kChannel, kLogNotice, "Parsing tutorials");
    hasCategories = false;
    // Needed for more than a stable list, because a file without a category takes that of the file
    // before it. The path settles equal names, so directory order has no influence.
    std::sort(entries.begin(), entries.end(), [](const TutorialFileEntry& a, const TutorialFileEntry& b) {
        return a.mName != b.mName ? a.mName < b.mName : a.mPath < b.mPath;
    });
    std::string lastCategory;
    bool hadRoot = false;
    for (const TutorialFileEntry& entry : entries)
    {
        // Declared outside the try block so that document and text still exist while ReadRoot
        // walks the nodes.
        std::unique_ptr<XmlTools::Document> document;
        std::string text;
        const XmlTools::Node* root = nullptr;
        try
        {
            root = XmlTools::ParseFileRootNode(entry.mPath, document, text);
        }
        catch (const std::exception& error)
        {
            LogError("Tutorials - Error parsing the XML document " + entry.mName + "\n" + error.what());
            // A file that cannot be parsed leaves lastCategory alone, so the next file inherits
            // from the one before it.
            continue;
        }
        if (root == nullptr)
            continue;
        Tutorial tutorial;
        tutorial.mName = entry.mName;
        tutorial.mPath = entry.mPath;
        FileReader reader(read, tutorial, paramIds);
        reader.ReadRoot(root);
        if (reader.mHadCategory)
            hasCategories = true;
        // If "01_A" has the category "Basics" and "02_B" has none, "02_B" gets "Basics" too. The
        // first file read falls back to "Main Panel".
        if (tutorial.mCategory.empty())
            tutorial.mCategory = hadRoot ? lastCategory : std::string("Main Panel");
        hadRoot = true;
        lastCategory = tutorial.mCategory;
        // Tested last, so a dropped file still passes its category on and still counts for
        // hasCategories.
        if (!reader.mError)
            tutorials.push_back(std::move(tutorial));
    }
}
} // namespace Veloran::JuceVeloranLib
