/*
 * Reads and writes MIDI configurations as XML for the configuration manager. Loading, with its
 * includes, and importing both go through GetMidiConfigsFromXmlDocument, which checks each
 * assignment and skips a bad one with a log line instead of giving up the file. The results are
 * gathered in a local vector and then handed to AddMIDIConfig one by one. Saving and exporting
 * share WriteMidiConfigsToXmlDocument, whose order of entries matters when the file is read back.
 * The load, import, save and export methods turn exceptions into a logged error and false.
 */
#include "juceveloranlib/src/Midi/MidiConfigFiles.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/NumberText.h"
#include "basictools/Resources.h"

#include <utf8.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string_view>

namespace Veloran::JuceVeloranLib
{
namespace
{
// The position of a word is its MidiTakeoverMode value: the reader stores the index it finds and
// the writer looks the word up by mode. Order and enum have to change together.
constexpr std::array<const char*, 6> kTakeoverWords = {"none", "hook", "scale", "legacy_relative", "knob", "global"};

const char* const kReaderName = "Veloran::JuceVeloranLib::GetMidiConfigsFromXmlDocument";
const char* const kLoadName = "Veloran::JuceVeloranLib::MidiConfigManager::LoadMIDIConfigs";
const char* const kSaveName = "Veloran::JuceVeloranLib::MidiConfigManager::SaveMIDIConfigs";
const char* const kExportName = "Veloran::JuceVeloranLib::MidiConfigManager::ExportCurrentMIDIConfigOnFile";
const char* const kImportName = "Veloran::JuceVeloranLib::MidiConfigManager::ImportMIDIConfigFromFile";

// A macro rather than a function, so that __FILE__ and __LINE__ give the place of the call.
#define MIDI_FILE_LOG(level, function, ...)                                                                            \
    VLOG("midi", (level), SourcePositionPrefix(__FILE__, __LINE__, (function)), __VA_ARGS__)

// Leading decimal digits with an optional sign, like the C conversion; text
// without digits reads as 0 and values beyond 32 bits are held at the limit.
std::int64_t ParseInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        value = value * 10 + (text[i] - '0');
        // Held at 2147483648, one above INT_MAX, after each digit, so a long number can't overflow
        // 64 bits. An oversized id stays above INT_MAX and the reader's range check can still
        // refuse it, while -2147483648 is read exactly.
        if (value > static_cast<std::int64_t>(INT_MAX) + 1)
            value = static_cast<std::int64_t>(INT_MAX) + 1;
    }
    return negative ? -value : value;
}

// Leading decimal real, locale-independent; no number reads as 0.
double ParseReal(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    // std::from_chars accepts neither leading white space nor a plus sign, so both are skipped by
    // hand.
    if (i < text.size() && text[i] == '+')
        ++i;
    double value = 0.0;
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
    // A number out of range also counts as an error and reads as 0.
    return result.ec == std::errc() ? value : 0.0;
}

bool ReadInteger(const XmlTools::Node* node, std::string_view name, std::int64_t& out)
{
    // A missing attribute leaves out untouched. GetInteger relies on this for its fallback, and
    // the reader for letting "nrpn" replace "rpn". An attribute that is present but holds no
    // digits gives 0, not the fallback.
    const XmlTools::Attribute* attribute = XmlTools::FindAttribute(node, name);
    if (attribute == nullptr)
        return false;
    out = ParseInteger(XmlTools::ValueOf(attribute));
    return true;
}

std::int64_t GetInteger(const XmlTools::Node* node, std::string_view name, std::int64_t fallback)
{
    std::int64_t value = fallback;
    ReadInteger(node, name, value);
    return value;
}

std::string Fixed6(float value)
{
    return Veloran::FormatFixed6(static_cast<double>(value));
}

void WriteRPNAssignments(XmlTools::Document& document, XmlTools::Node* element, const MidiAssignmentConfig& config,
                         bool isNRPN)
{
    for (const auto& [key, entry] : config.GetRPNAssignments(isNRPN))
    {
        // An entry without a parameter has nothing to restore, since AssignRPN with -1 would just
        // remove the number.
        if (entry.mParamId == -1)
            continue;
        XmlTools::Node* node = XmlTools::AddChildNode(document, "assignment", element);
        const auto number = static_cast<std::int32_t>(key % MidiAssignmentConfig::kNbRPNNumbers);
        const auto channel = static_cast<std::int32_t>(key / MidiAssignmentConfig::kNbRPNNumbers);
        XmlTools::AddAttribute(document, node, isNRPN ? "nrpn" : "rpn", std::to_string(number));
        XmlTools::AddAttribute(document, node, "channel", std::to_string(channel));
        XmlTools::AddAttribute(document, node, "paramid", std::to_string(entry.mParamId));
        // Neighbouring stored values are about 0.000061 apart, so six decimals are enough for
        // ToStoredRPNRange to round back to the same integer.
        XmlTools::AddAttribute(document, node, "min", Fixed6(static_cast<float>(entry.mMin) / 16383.0f));
        XmlTools::AddAttribute(document, node, "max", Fixed6(static_cast<float>(entry.mMax) / 16383.0f));
        if (entry.mSendRPNByAction)
            XmlTools::AddAttribute(document, node, "sendrpnbyaction", "1");
    }
}

// The folder a file is in, resolved; empty when it can't be.
std::filesystem::path CanonicalFolderOf(const std::string& path)
{
    std::error_code error;
    // weakly_canonical also accepts a path whose last parts don't exist. An empty result makes
    // ResolveInclude turn down each include.
    const std::filesystem::path file = std::filesystem::weakly_canonical(std::filesystem::path(path), error);
    return error ? std::filesystem::path() : file.parent_path();
}

// The included file when it resolves inside folder (symbolic links followed), else empty.
std::string ResolveInclude(const std::filesystem::path& folder, const std::string& relative)
{
    if (folder.empty() || relative.empty() || std::filesystem::path(relative).is_absolute())
        return std::string();
    std::error_code error;
    // Resolving comes before comparing, so ".." and symbolic links are already replaced when the
    // folders are matched.
    const std::filesystem::path target = std::filesystem::weakly_canonical(folder / relative, error);
    if (error)
        return std::string();
    const auto mismatch = std::mismatch(folder.begin(), folder.end(), target.begin(), target.end());
    if (mismatch.first != folder.end() || mismatch.second == target.end())
        return std::string();
    return target.string();
}

bool WriteDocument(const std::string& path, const std::unique_ptr<XmlTools::Document>& document, const char* function)
{
    // The name of the calling method is passed in so that the log line points to the save or the
    // export.
    if (!XmlTools::SaveDocument(path, document))
    {
        MIDI_FILE_LOG(kLogError, function, " Failed to save midi config pref on file ", path);
        return false;
    }
    return true;
}
} // namespace

// Appends to configs and leaves what is there in place. An empty paramNameResolver refuses
// assignments that give a parameter by name; an empty learnable accepts each parameter.
void GetMidiConfigsFromXmlDocument(std::vector<std::unique_ptr<MidiAssignmentConfig>>& configs,
                                   const XmlTools::Node* node,
                                   const MidiConfigManager::ParamNameResolver& paramNameResolver,
                                   const MidiConfigManager::LearnableFilter& learnable)
{
    if (node == nullptr)
        return;
    for (const XmlTools::Node* element = XmlTools::FirstChildElement(node, "midiconfig"); element != nullptr;
         element = XmlTools::NextSiblingElement(element, "midiconfig"))
    {
        const XmlTools::Attribute* nameAttribute = XmlTools::FindAttribute(element, "name");
        // A configuration without a name attribute is passed over without a log line, while an
        // empty name is accepted here.
        if (nameAttribute == nullptr)
            continue;
        const std::string name = XmlTools::ValueOf(nameAttribute);
        if (!utf8::is_valid(name.begin(), name.end()))
        {
            // It could never be written again: every later save would fail.
            MIDI_FILE_LOG(kLogError, kReaderName, " Midi config name is not valid UTF-8, skipped");
            continue;
        }
        // Counts what the vector already holds. LoadMIDIConfigs passes the same vector for the
        // main file and its includes, so they share this limit.
        if (configs.size() >= kMaxMidiConfigsPerFile)
        {
            MIDI_FILE_LOG(kLogError, kReaderName, " Too many midi configs, the rest are skipped");
            return;
        }
        auto config = std::make_unique<MidiAssignmentConfig>(name);
        config->SetReadOnly(GetInteger(element, "readonly", 0) > 0);

        for (const XmlTools::Node* item = XmlTools::FirstChildElement(element, "assignment"); item != nullptr;
             item = XmlTools::NextSiblingElement(item, "assignment"))
        {
            float min = 0.0f;
            float max = 1.0f;
            if (const XmlTools::Attribute* a = XmlTools::FindAttribute(item, "min"))
            {
                const double value = ParseReal(XmlTools::ValueOf(a));
                // The comparisons here and for "max" are chosen so that NaN falls back to the
                // default end: it is not above 0, so min is 0, and not below 1, so max is 1.
                min = value > 0.0 ? static_cast<float>(std::min(value, 1.0)) : 0.0f;
            }
            if (const XmlTools::Attribute* a = XmlTools::FindAttribute(item, "max"))
            {
                const double value = ParseReal(XmlTools::ValueOf(a));
                max = value < 1.0 ? static_cast<float>(std::max(value, 0.0)) : 1.0f;
            }
            const std::int64_t controller = GetInteger(item, "controller", -1);
            // number holds either kind, with isNRPN telling which. When both attributes are
            // present, "nrpn" overwrites the value and wins.
            std::int64_t number = GetInteger(item, "rpn", -1);
            bool isNRPN = false;
            if (ReadInteger(item, "nrpn", number))
                isNRPN = true;
            const bool sendRPNByAction = GetInteger(item, "sendrpnbyaction", 0) != 0;
            const std::int64_t channel = GetInteger(item, "channel", -1);

            const XmlTools::Attribute* idAttribute = XmlTools::FindAttribute(item, "paramid");
            const XmlTools::Attribute* paramAttribute = XmlTools::FindAttribute(item, "param");
            // Stays -1 when neither attribute is given. Such an item is useful for an ignored
            // controller; without "ignore" it clears the key it names.
            std::int64_t paramId = -1;
            if (idAttribute != nullptr && paramAttribute != nullptr)
            {
                MIDI_FILE_LOG(kLogError, kReaderName, " Can't have both 'param' and 'paramid' attributes.");
                continue;
            }
            if (idAttribute != nullptr)
                paramId = ParseInteger(XmlTools::ValueOf(idAttribute));
            else if (paramAttribute != nullptr)
            {
                if (!paramNameResolver)
                {
                    MIDI_FILE_LOG(kLogError, kReaderName,
                                  "Can't use a param name in that context. Please use paramid instead.");
                    continue;
                }
                const std::string name = XmlTools::ValueOf(paramAttribute);
                paramId = paramNameResolver(name);
                // The resolver reports an unknown name as -1. It has to be caught here, because
                // further down -1 means no parameter.
                if (paramId == -1)
                {
                    MIDI_FILE_LOG(kLogError, kReaderName, "Can't load param name ", name);
                    continue;
                }
            }
            // Checked in 64 bits before the cast to 32 below, which would otherwise turn an
            // oversized id into another one.
            if (paramId < -1 || paramId > INT_MAX)
            {
                MIDI_FILE_LOG(kLogError, kReaderName, " Invalid paramid ", paramId, ", assignment skipped");
                continue;
            }
            if (paramId != -1 && learnable && !learnable(static_cast<std::int32_t>(paramId)))
            {
                MIDI_FILE_LOG(kLogError, kReaderName, " Param ", paramId, " is not learnable, assignment skipped");
                continue;
            }
            const bool relative = GetInteger(item, "isrelative", 0) == 1;
            std::int32_t takeover = kTakeoverNone;
            if (const XmlTools::Attribute* a = XmlTools::FindAttribute(item, "takeover"))
            {
                const std::string word = XmlTools::ValueOf(a);
                const auto found = std::find(kTakeoverWords.begin(), kTakeoverWords.end(), word);
                // An unknown word drops the whole assignment instead of falling back to "none".
                if (found == kTakeoverWords.end())
                {
                    MIDI_FILE_LOG(kLogError, kReaderName, " Unknown takeover mode : ", word);
                    continue;
                }
                takeover = static_cast<std::int32_t>(found - kTakeoverWords.begin());
            }
            const bool ignore = GetInteger(item, "ignore", 0) == 1;
            const auto id = static_cast<std::int32_t>(paramId);

            // The sign of number and controller selects the kind: no number means a controller
            // assignment, a number without a controller an RPN or NRPN one. With neither, the
            // range check below rejects the item because controller is -1.
            if (number < 0)
            {
                if (controller < 0 || controller >= MidiAssignmentConfig::kNbControllersPerChannel || channel < 0 ||
                    channel >= MidiAssignmentConfig::kNbChannels)
                {
                    MIDI_FILE_LOG(kLogError, kReaderName, " Out of range controller ", controller, " or channel ",
                                  channel, ", assignment skipped");
                    continue;
                }
                const auto c = static_cast<std::int32_t>(controller);
                const auto ch = static_cast<std::int32_t>(channel);
                // AssignCC must come first: it writes a fresh entry with default range, and the
                // three setters act on an existing entry. If the parameter was given to an earlier
                // live controller in the file, that one loses it here.
                config->AssignCC(c, ch, id, ignore);
                config->SetRange(c, ch, min, max);
                config->SetRelative(c, ch, relative);
                config->SetTakeoverMode(c, ch, takeover);
            }
            else if (controller < 0)
            {
                if (number >= MidiAssignmentConfig::kNbRPNNumbers || channel < 0 ||
                    channel >= MidiAssignmentConfig::kNbChannels)
                {
                    MIDI_FILE_LOG(kLogError, kReaderName, " Out of range RPN/NRPN ", number, " or channel ", channel,
                                  ", assignment skipped");
                    continue;
                }
                const auto n = static_cast<std::int32_t>(number);
                const auto ch = static_cast<std::int32_t>(channel);
                // The range follows the assignment for the same reason as above. Relative flag,
                // take-over mode and ignore are not passed on, as MidiRPNAssignment has no field
                // for them.
                config->AssignRPN(n, ch, id, sendRPNByAction, isNRPN);
                config->SetRPNRange(n, ch, min, max, isNRPN);
            }
            else
            {
                MIDI_FILE_LOG(kLogError, kReaderName,
                              " Error : We cannot have CC and RPN/NRPN assigned to the same param");
            }
        }
        // Added even when all its assignments were skipped, so the name still turns up in the
        // list.
        configs.push_back(std::move(config));
    }
}

// Example for the two passes: parameter 7 is live on controller 0 and ignored on controller 1. In
// plain controller order the ignored entry would be read last, and its AssignCC would remove the
// live one. Written first, it stays, since UnassignCC leaves ignored entries alone.
void WriteMidiConfigsToXmlDocument(XmlTools::Document& document, XmlTools::Node* parent,
                                   const MidiAssignmentConfig& config)
{
    XmlTools::Node* element = XmlTools::AddChildNode(document, "midiconfig", parent);
    XmlTools::AddAttribute(document, element, "name", config.GetName());
    if (config.IsReadOnly())
        XmlTools::AddAttribute(document, element, "readonly", "1");
    // Ignored entries first: read back, a later assignment of a parameter
    // takes the place of its earlier one, but never of an ignored entry.
    for (const bool ignoredPass : {true, false})
        for (std::int32_t channel = 0; channel < static_cast<std::int32_t>(MidiAssignmentConfig::kNbChannels);
             ++channel)
        {
            for (std::int32_t controller = 0;
                 controller < static_cast<std::int32_t>(MidiAssignmentConfig::kNbControllersPerChannel); ++controller)
            {
                const MidiAssignment assignment = config.GetAssignment(controller, channel);
                // Skips empty keys and those of the other pass. An ignored entry without a
                // parameter is written with paramid -1, which the reader accepts.
                if ((!assignment.IsAssigned() && !assignment.mDisabled) || assignment.mDisabled != ignoredPass)
                    continue;
                XmlTools::Node* node = XmlTools::AddChildNode(document, "assignment", element);
                XmlTools::AddAttribute(document, node, "controller", std::to_string(controller));
                XmlTools::AddAttribute(document, node, "channel", std::to_string(channel));
                XmlTools::AddAttribute(document, node, "paramid", std::to_string(assignment.mParamId));
                XmlTools::AddAttribute(document, node, "min", Fixed6(assignment.GetMin()));
                XmlTools::AddAttribute(document, node, "max", Fixed6(assignment.GetMax()));
                XmlTools::AddAttribute(document, node, "isrelative", assignment.mRelative ? "1" : "0");
                // "none" is left out because the reader assumes it. The upper bound protects the
                // word table, as the packed field can hold 6 and 7.
                if (assignment.mTakeoverMode > kTakeoverNone && assignment.mTakeoverMode <= kTakeoverGlobal)
                    XmlTools::AddAttribute(document, node, "takeover",
                                           kTakeoverWords[static_cast<std::size_t>(assignment.mTakeoverMode)]);
                if (assignment.mDisabled)
                    XmlTools::AddAttribute(document, node, "ignore", "1");
            }
        }
    WriteRPNAssignments(document, element, config, false);
    WriteRPNAssignments(document, element, config, true);
}

bool MidiConfigManager::LoadMIDIConfigs(const std::string& path, bool toControllerList,
                                        const ParamNameResolver& resolver)
{
    try
    {
        std::unique_ptr<XmlTools::Document> document;
        std::string text;
        const XmlTools::Node* root = XmlTools::ParseFileRootNode(path, document, text);
        if (root == nullptr)
        {
            MIDI_FILE_LOG(kLogError, kLoadName, " Error on opening XML file : filename_plug_prefmidi = ", path);
            return false;
        }
        // Configurations from the file and its includes are collected here before the manager gets
        // the first one, so an exception in the include loop leaves the manager's lists as they
        // were.
        std::vector<std::unique_ptr<MidiAssignmentConfig>> configs;
        GetMidiConfigsFromXmlDocument(configs, root, resolver);

        // Includes sit in the including file's folder (or below it); each file
        // is read once and an included file's own includes are not followed.
        const std::filesystem::path folder = CanonicalFolderOf(path);
        std::set<std::string> seen;
        {
            std::error_code error;
            // The file itself counts as read, so an include that leads back to it is skipped.
            seen.insert(std::filesystem::weakly_canonical(path, error).string());
        }
        std::size_t includes = 0;
        for (const XmlTools::Node* include = XmlTools::FirstChildElement(root, "include"); include != nullptr;
             include = XmlTools::NextSiblingElement(include, "include"))
        {
            const XmlTools::Attribute* attribute = XmlTools::FindAttribute(include, "controllers");
            if (attribute == nullptr)
                throw Veloran::CException(std::string("Attribute (") + "controllers" + ") required not defined",
                                          __func__, __LINE__);
            const std::string relative = XmlTools::ValueOf(attribute);
            const std::string target = ResolveInclude(folder, relative);
            if (target.empty())
            {
                MIDI_FILE_LOG(kLogError, kLoadName, " Include outside the folder of ", path, " skipped : ", relative);
                continue;
            }
            // Paths are compared in resolved form, so two spellings of one file count once. This
            // comes before the counter, so repeated includes don't use up the limit.
            if (!seen.insert(target).second)
            {
                MIDI_FILE_LOG(kLogWarning, kLoadName, " Include read already, skipped : ", relative);
                continue;
            }
            // Ends the include loop but not the load: what has been read so far is still added. A
            // file that fails to parse counts too.
            if (++includes > kMaxMidiIncludes)
            {
                MIDI_FILE_LOG(kLogError, kLoadName, " Too many includes in ", path);
                break;
            }
            std::unique_ptr<XmlTools::Document> includedDocument;
            std::string includedText;
            const XmlTools::Node* includedRoot = XmlTools::ParseFileRootNode(target, includedDocument, includedText);
            if (includedRoot == nullptr)
            {
                MIDI_FILE_LOG(kLogError, kLoadName, " Error on opening XML file : filename_plug_prefmidi = ", target);
                continue;
            }
            GetMidiConfigsFromXmlDocument(configs, includedRoot, resolver);
        }

        for (const auto& config : configs)
        {
            const std::string& name = config->GetName();
            // When loading into the user list, an existing "Default" or "Empty" is kept and the
            // one from the file dropped. Other names, and the whole controller list, go straight
            // to AddMIDIConfig.
            if (!toControllerList && (name == "Default" || name == "Empty") && HasMIDIConfig(name))
                continue;
            AddMIDIConfig(*config, toControllerList);
        }

        const XmlTools::Node* defaultNode = XmlTools::FirstChildElement(root, "defaultmidiconfig");
        // This node is required for a load. A file written by ExportCurrentMIDIConfigOnFile
        // doesn't have it and is meant for ImportMIDIConfigFromFile, which doesn't look for it.
        if (defaultNode == nullptr)
            throw Veloran::CException(std::string("Node (") + "defaultmidiconfig" + ") required not defined ", __func__,
                                      __LINE__);
        const XmlTools::Attribute* defaultName = XmlTools::FindAttribute(defaultNode, "name");
        if (defaultName == nullptr)
            throw Veloran::CException(std::string("Attribute (") + "name" + ") required not defined", __func__,
                                      __LINE__);
        std::string name = XmlTools::ValueOf(defaultName);
        // Ensures that "Empty" exists before a configuration is made current. An empty default
        // name becomes "Empty" just in the case where it was created here; otherwise the empty
        // name is passed on as it is.
        if (!HasMIDIConfig("Empty"))
        {
            AddUserConfig("Empty");
            if (name.empty())
                name = "Empty";
        }
        // Comes after the adding so that the name can refer to a configuration from this file or
        // its includes.
        if (toControllerList)
            SetCurrentControllerMIDIConfig(name);
        else
            SetCurrentMIDIConfig(name);
        return true;
    }
    catch (const std::exception& error)
    {
        VLOG("description", kLogError, "[XML] Error on parse midi config file ", path, " : ", error.what());
    }
    catch (...)
    {
        VLOG("description", kLogError, "[XML] Error on parse midi config file ", path);
    }
    return false;
}

bool MidiConfigManager::LoadControllerMIDIConfig(const std::string& path, const ParamNameResolver& resolver)
{
    // LoadMIDIConfigs reports failure as false after logging it; here that becomes an exception,
    // so callers see either true or a throw.
    if (!LoadMIDIConfigs(path, true, resolver))
        throw Veloran::CException("Failed to load controller MIDI Config on file " + path, __func__, __LINE__);
    return true;
}

bool MidiConfigManager::SaveMIDIConfigs(const std::string& path)
{
    try
    {
        // The loop below writes mUserConfigs and not mWorkingCopy, so pending edits are stored
        // first. Edits made under "Default" or "Empty" are not stored by this call.
        if (mCurrentMIDIConfigName != "Default" && mCurrentMIDIConfigName != "Empty" && mWorkingCopy->mModified)
            StoreCurrentMIDIConfig();
        auto document = std::make_unique<XmlTools::Document>();
        XmlTools::Node* root = XmlTools::CreateDocument(document);
        if (root == nullptr)
        {
            MIDI_FILE_LOG(kLogError, kSaveName, " Error on opening XML document.");
            return false;
        }
        XmlTools::Node* defaultNode = XmlTools::AddChildNode(*document, "defaultmidiconfig", root);
        // LoadMIDIConfigs needs this node and makes the configuration it names current again.
        XmlTools::AddAttribute(*document, defaultNode, "name", GetCurrentMIDIConfigName());
        for (const auto& config : mUserConfigs)
            WriteMidiConfigsToXmlDocument(*document, root, *config);
        return WriteDocument(path, document, kSaveName);
    }
    catch (const std::exception& error)
    {
        VLOG("description", kLogError, "[XML] Error on write midi config file ", path, " : ", error.what());
    }
    catch (...)
    {
        VLOG("description", kLogError, "[XML] Error on write midi config file ", path);
    }
    return false;
}

bool MidiConfigManager::ExportCurrentMIDIConfigOnFile(const std::string& path, const std::string& name)
{
    try
    {
        auto document = std::make_unique<XmlTools::Document>();
        XmlTools::Node* root = XmlTools::CreateDocument(document);
        if (root == nullptr)
        {
            MIDI_FILE_LOG(kLogError, kExportName, " Error on opening XML document.");
            return false;
        }
        // The copy carries the requested name, so the working copy keeps its own. Taking the
        // content from mWorkingCopy means that edits not yet stored are exported as well.
        MidiAssignmentConfig copy(name);
        copy.CopyAssignmentsFrom(*mWorkingCopy);
        WriteMidiConfigsToXmlDocument(*document, root, copy);
        return WriteDocument(path, document, kExportName);
    }
    catch (const std::exception& error)
    {
        VLOG("description", kLogError, "[XML] Error on write midi config file ", path, " : ", error.what());
    }
    catch (...)
    {
        VLOG("description", kLogError, "[XML] Error on write midi config file ", path);
    }
    return false;
}

bool MidiConfigManager::ImportMIDIConfigFromFile(const std::string& path)
{
    try
    {
        std::unique_ptr<XmlTools::Document> document;
        std::string text;
        const XmlTools::Node* root = XmlTools::ParseFileRootNode(path, document, text);
        if (root == nullptr)
        {
            MIDI_FILE_LOG(kLogError, kImportName, " Error on opening XML file : filename_plug_prefmidi = ", path);
            return false;
        }
        std::vector<std::unique_ptr<MidiAssignmentConfig>> configs;
        // Passes no resolver, so imported assignments have to use "paramid"; those with "param"
        // are logged and skipped. Includes of the file are not followed here.
        GetMidiConfigsFromXmlDocument(configs, root, ParamNameResolver());
        for (const auto& config : configs)
        {
            std::string name = config->GetName();
            // A taken "Lead" becomes "Lead_1", then "Lead_1_1". The loop stops once the name is
            // longer than 99 bytes, even if it is still taken.
            while (HasMIDIConfig(name) && name.size() <= 99)
                name.append("_1");
            // A long taken name gets a numbered suffix on a shortened base
            // rather than replacing the configuration of that name.
            for (std::uint32_t n = 1; HasMIDIConfig(name) && n < 100000; ++n)
            {
                std::string suffix = "_";
                suffix.append(std::to_string(n));
                // Each round starts again from the name in the file, so suffixes don't pile up.
                // Cutting the base by the suffix length keeps the total within 127 bytes: a base
                // of 125 plus "_1". Otherwise SetName would cut the suffix off and the name would
                // be taken again.
                name = MidiAssignmentConfig::CutName(config->GetName(),
                                                     MidiAssignmentConfig::kMaxNameBytes - suffix.size());
                name.append(suffix);
            }
            config->SetName(name);
            // Added within the loop, so that a later configuration of the same name in this file
            // already meets this one and gets another name.
            AddMIDIConfig(*config, false);
        }
        return true;
    }
    catch (const std::exception& error)
    {
        VLOG("description", kLogError, "[XML] Error on parse midi config file ", path, " : ", error.what());
    }
    catch (...)
    {
        VLOG("description", kLogError, "[XML] Error on parse midi config file ", path);
    }
    return false;
}
bool MidiConfigManager::WriteStoreFile()
{
    // Without a store file nothing is written, and the caller gets false just as for a failed
    // save.
    if (mStoreFile.empty())
        return false;
    std::error_code error;
    // The overload with an error code doesn't throw when the folder can't be created. The code
    // isn't looked at; the result of the save below is what counts.
    std::filesystem::create_directories(std::filesystem::path(mStoreFile).parent_path(), error);
    return SaveMIDIConfigs(mStoreFile);
}
} // namespace Veloran::JuceVeloranLib
