/*
 * Turns the mapping XML into a ParamMappingConfig. LoadConfig gives LoadMain a function that first
 * merges the instruments' own files into a working copy, for a host instrument, and then returns
 * the main file's text; LoadMain parses that text and ReadMain has it walked. LoadMappedParams
 * does the walk, calling itself for each repetition of a block and leaving the contents of a param
 * to ParamMappingInstrumentData. A failure travels up as an exception or as false, and LoadMain
 * answers false for both, so the caller's config is replaced only after a complete read.
 */
#include "wrapperlib/src/Macros/ParamMappingConfig.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/Preset/InstrumentsTable.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <set>
#include <string_view>
#include <utility>

namespace Veloran::WrapperLib
{
namespace
{
constexpr const char* kChannel = "parameters";
constexpr const char* kFileName = "mapping.pref.xml";
// Children visited over all block repetitions: empty nested blocks would
// otherwise multiply to no end.
constexpr std::uint64_t kMaxVisitedChildren = 1u << 20;

using XmlTools::Attribute;
using XmlTools::Node;

// The element test comes first, so text and comment nodes are turned down before their name is
// read.
bool IsNamed(const Node* node, std::string_view name)
{
    return XmlTools::IsElement(node) && XmlTools::NameOf(node) == name;
}

bool CanOpen(const std::string& path)
{
    // Opening the file, rather than asking whether it exists, makes a file that cannot be read
    // count as absent.
    std::FILE* file = std::fopen(XmlTools::ToNativePath(path).c_str(), "rb");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

// The first top-level element named "rootnode" of a parsed file.
const Node* FindRootNode(const XmlTools::XmlFileDocument& document)
{
    for (const Node* node = document.mDocument.first_node(); node != nullptr; node = node->next_sibling())
        if (IsNamed(node, "rootnode"))
            return node;
    return nullptr;
}

// Parses text; throws the open error when there is nothing to read or no "rootnode".
std::unique_ptr<XmlTools::XmlFileDocument> ParseConfigText(std::string text, const std::string& path)
{
    if (text.empty())
        VELORAN_THROW("Error on opening mapping XML file : " + path);
    auto document = std::make_unique<XmlTools::XmlFileDocument>(std::move(text), path);
    if (FindRootNode(*document) == nullptr)
        VELORAN_THROW("Error on opening mapping XML file : " + path);
    // The nodes belong to the document, so the caller must hold the returned pointer for as long
    // as it uses any of them.
    return document;
}

std::int32_t ReadDestSlot(const Node* param)
{
    const std::string text = XmlTools::GetRequiredAttribute(param, "dest_slot");
    if (text == "current")
        return kDestSlotCurrent;
    if (text == "any")
        return kDestSlotAny;
    // The numbers -1 and -2 pass the check below and mean the same as "current" and "any"; -3
    // throws.
    const std::int32_t slot = MappingTextToInt(text);
    // The value later picks a slot record and builds slot * 1000000 identifiers.
    if (slot < kDestSlotAny || slot >= static_cast<std::int32_t>(kSlotCount))
        VELORAN_THROW("[XML] Mapping : dest_slot " + text + " out of range (current, any, 0 to 2)");
    return slot;
}

std::uint64_t ReadSlotId(const Node* slot)
{
    // The bound keeps the resize in LoadSlotMappings small, since that method sizes its lists by
    // the largest id plus one.
    const std::uint64_t id = MappingTextToUnsigned(XmlTools::GetRequiredAttribute(slot, "id"));
    if (id > ParamMappingConfigReader::kMaxSlotId)
        VELORAN_THROW("[XML] Mapping : slot id " + std::to_string(id) + " out of range (0 to 2)");
    return id;
}

// The set drops repeated names and keeps them sorted, which lets CheckControllerNames report the
// smallest unknown one.
void CollectLayoutNames(const MappingDestinationList& list, std::set<std::string>& names)
{
    for (const MappingDestination& destination : list)
        for (const MappingLayout& layout : destination.mLayouts)
            names.insert(layout.mName);
}
} // namespace

ParamMappingConfigReader::ParamMappingConfigReader(MappingConfigContext context) : mContext(std::move(context))
{
    // Reads the folder from mContext because the parameter has already been moved from.
    mMainPath = JoinPath(mContext.mResourcesFolder, kFileName);
}

// Decides two things: LoadConfig reads the instruments' own files only for these ids, and ReadMain
// generates macro families only for the others.
bool ParamMappingConfigReader::IsHostInstrument(std::int32_t instrumentId)
{
    return instrumentId == 1 || instrumentId == 50 || instrumentId == 60;
}

std::string ParamMappingConfigReader::JoinPath(const std::string& folder, const std::string& fileName)
{
    // An empty folder would give a path that starts at "/", so LoadConfig tests for one before it
    // uses the result.
    if (!folder.empty() && folder.back() == '/')
        return folder + fileName;
    return folder + "/" + fileName;
}

std::string ParamMappingConfigReader::InstrumentConfigPath(const std::string& resourcesFolder,
                                                           std::size_t instrumentIndex)
{
    const std::string key = JuceVeloranLib::GetInstrumentName(static_cast<std::uint32_t>(instrumentIndex), true);
    // One plain folder name, or none: the path must stay under the resources folder.
    if (key.empty() || key == "." || key == ".." || key.find('/') != std::string::npos ||
        key.find('\\') != std::string::npos)
        return std::string();
    // With the folder "/res" and the key "Abc" this gives "/res/Abc/resources/mapping.pref.xml".
    return JoinPath(JoinPath(resourcesFolder, key), std::string("resources/") + kFileName);
}

bool ParamMappingConfigReader::Fail(const std::string& text)
{
    mLastError = text;
    VLOG(kChannel, kLogError, text);
    return false;
}

bool ParamMappingConfigReader::LoadConfig(ParamMappingConfig& config)
{
    mLastError.clear();
    // No resources folder: no file, rather than one at the file system's root.
    if (mContext.mResourcesFolder.empty() || !CanOpen(mMainPath))
    {
        VLOG(kChannel, kLogInfo,
             SourcePositionPrefix(__FILE__, __LINE__, "Veloran::WrapperLib::ParamMappingMgr::LoadConfig"),
             " No param mapping file : ", mMainPath);
        // The instruments' own files are not looked at either when the main file is missing.
        return true;
    }
    return LoadMain(
        [this](ParamMappingConfig& work) {
            // Runs inside LoadMain's try block, so a throw from an instrument's file also ends in
            // false and drops the copy.
            if (IsHostInstrument(mContext.mSlot0InstrumentId))
            {
                for (std::size_t i = 0; i < kMappingInstrumentCount; ++i)
                {
                    const std::string path = InstrumentConfigPath(mContext.mResourcesFolder, i);
                    // An instrument without a plain folder name or a file is passed over, but a
                    // file that opens and then fails to parse ends the whole load.
                    if (path.empty() || !CanOpen(path))
                        continue;
                    const auto document = ParseConfigText(XmlTools::ReadFile(path), path);
                    const Node* root = FindRootNode(*document);
                    ParamMappingInstrumentData::LoadDefaultMacros(
                        XmlTools::FirstChildElement(root, "defaultmappingmacro"), work.mDefaultMacros,
                        work.mInstrumentData, i);
                }
            }
            // The walk of the main file starts only after this returns, so LoadInstrumentMappings
            // is given default macros that already include those of the instruments' files.
            return XmlTools::ReadFile(mMainPath);
        },
        config);
}

bool ParamMappingConfigReader::LoadMain(const std::function<std::string(ParamMappingConfig&)>& mainText,
                                        ParamMappingConfig& config)
{
    mLastError.clear();
    try
    {
        // The copy starts with what config already holds, and the read appends its families behind
        // those; a caller that wants only the file's families must pass a config without any.
        auto work = std::make_unique<ParamMappingConfig>(config);
        // The document has to stay alive until ReadMain returns, as the root node points into it.
        const auto document = ParseConfigText(mainText(*work), mMainPath);
        ReadMain(FindRootNode(*document), *work);
        // Reached only when nothing above has thrown, which is what keeps a failed read from
        // leaving a half-filled config.
        config = std::move(*work);
        return true;
    }
    catch (const std::exception& error)
    {
        return Fail("[XML] Error on parse mapping file " + mMainPath + " : " + error.what());
    }
    catch (...)
    {
        // Catches what does not derive from std::exception, which has no text to add.
        return Fail("[XML] Error on parse mapping file " + mMainPath);
    }
}

void ParamMappingConfigReader::ReadMain(const XmlTools::Node* root, ParamMappingConfig& config)
{
    // Both counters cover one read; without the reset, a second load by the same reader would
    // start with part of its limits used up.
    mVisitedChildren = 0;
    mItemCount = 0;
    if (!LoadMappedParams(root, std::string(), 0, config))
        VELORAN_THROW("Load mapped parameter failed on file : " + mMainPath);
    // Generated after the walk, so the macro families stand behind those of the file.
    if (!IsHostInstrument(mContext.mSlot0InstrumentId))
        AppendMacroFamilies(config);
    // Comes last, when the default macros and families of all files read are in config.
    CheckControllerNames(config, mContext.mHardwareControllerNames);
}

void ParamMappingConfigReader::CountItems(const MappingDestinationList& list)
{
    // The total runs over all lists of the read, so many lists that are each small still reach the
    // limit together.
    mItemCount += CountMappingItems(list);
    if (mItemCount > kMaxMappingItems)
        VELORAN_THROW("[XML] Mapping : more than " + std::to_string(kMaxMappingItems) +
                      " destinations and conditions in all");
}

void ParamMappingConfigReader::AppendMacroFamilies(ParamMappingConfig& config) const
{
    if (mContext.mMacroCount > kMaxFamilyConfigs)
        VELORAN_THROW("[XML] Mapping : too many macros (" + std::to_string(mContext.mMacroCount) + ")");
    for (std::size_t k = 0; k < mContext.mMacroCount; ++k)
    {
        MappingFamilyConfig family;
        // The name counts from 1 and the block index from 0: k = 0 gives "Macro1_Mapped" with
        // index 0.
        family.mName = "Macro" + std::to_string(k + 1) + "_Mapped";
        family.mType = kMappingTypeDest;
        // A family of this type has exactly one list; here it starts empty, as no file gives it
        // destinations.
        family.mDestinationSets.resize(1);
        family.mDefaultMapping = false;
        family.mBlockIndex = static_cast<std::int32_t>(k);
        family.mDestSlot = kDestSlotAny;
        config.mFamilyConfigs.push_back(std::move(family));
    }
}

bool ParamMappingConfigReader::LoadMappedParams(const XmlTools::Node* element, const std::string& prefix,
                                                std::int32_t blockIndex, ParamMappingConfig& config, int depth)
{
    // The root is read at depth 0 and each block adds one, so eight nested blocks pass and reading
    // the contents of a ninth throws.
    if (depth > kMaxBlockDepth)
        VELORAN_THROW("[XML] Mapping : blocks nested deeper than " + std::to_string(kMaxBlockDepth) + " levels");
    for (const Node* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (!XmlTools::IsElement(child))
            continue;
        // A child counts once per repetition: a block with nbblock 256 and 3 params makes 1 + 768
        // visits.
        if (++mVisitedChildren > kMaxVisitedChildren)
            VELORAN_THROW("[XML] Mapping : blocks expand to more than " + std::to_string(kMaxVisitedChildren) +
                          " elements");
        // Asked of every child element, even of one that no branch below handles.
        const std::string name = XmlTools::GetRequiredAttribute(child, "name");
        // With the prefix "Osc1", the name "Level" becomes "Osc1_Level" and an empty name becomes
        // "Osc1".
        std::string fullName = name;
        if (!prefix.empty())
            fullName = name.empty() ? prefix : prefix + "_" + name;

        if (IsNamed(child, "block"))
        {
            const std::string countText = XmlTools::GetRequiredAttribute(child, "nbblock");
            const std::uint64_t count = MappingTextToUnsigned(countText);
            if (count > kMaxBlockCount)
                VELORAN_THROW("[XML] Mapping : nbblock " + countText + " of block " + fullName +
                              " above the limit of " + std::to_string(kMaxBlockCount));
            // Walks the same XML children again for each repetition; with a count of 0 they are
            // not read at all.
            for (std::uint64_t i = 0; i < count; ++i)
            {
                // A block "Osc" with nbblock 2 gives "Osc1" with index 0 and "Osc2" with index 1;
                // with nbblock 1 it stays "Osc", without a number.
                const std::string blockPrefix = count > 1 ? fullName + std::to_string(i + 1) : fullName;
                if (!LoadMappedParams(child, blockPrefix, static_cast<std::int32_t>(i), config, depth + 1))
                    return false;
            }
        }
        else if (IsNamed(child, "param"))
        {
            bool hasInstrument = false;
            bool hasSlot = false;
            bool hasDest = false;
            for (const Node* kind = child->first_node(); kind != nullptr; kind = kind->next_sibling())
            {
                hasInstrument = hasInstrument || IsNamed(kind, "instrument");
                hasSlot = hasSlot || IsNamed(kind, "slot");
                hasDest = hasDest || IsNamed(kind, "dest");
            }
            // Several children of one kind are fine; a mix of kinds, or none of them, ends the
            // read, because the kind decides the family's type.
            if (int(hasInstrument) + int(hasSlot) + int(hasDest) != 1)
            {
                VLOG(kChannel, kLogError,
                     "mapping file: 'param' node must have either 'instrument' or 'slot' or 'default_param_name' as "
                     "children");
                return false;
            }
            bool defaultMapping = true;
            if (const Attribute* attribute = XmlTools::FindAttribute(child, "default_mapping"))
                defaultMapping = XmlTools::GetBoolAttribute(attribute, "param");
            const std::int32_t destSlot = ReadDestSlot(child);
            std::array<std::string, 3> prefixes;
            // Looks for "prefix_slot0" to "prefix_slot2"; a missing one leaves its prefix empty.
            for (std::size_t k = 0; k < prefixes.size(); ++k)
                if (const Attribute* attribute = XmlTools::FindAttribute(child, "prefix_slot" + std::to_string(k)))
                    prefixes[k] = XmlTools::ValueOf(attribute);

            // Families that were in config before the read count towards this limit too.
            if (config.mFamilyConfigs.size() >= kMaxFamilyConfigs)
                VELORAN_THROW("[XML] Mapping : more than " + std::to_string(kMaxFamilyConfigs) + " mapping families");
            MappingFamilyConfig family;
            family.mName = fullName;
            family.mDefaultMapping = defaultMapping;
            family.mSlotPrefixes = prefixes;
            config.mFamilyConfigs.push_back(std::move(family));
            // The reference points into the vector, so no other family may be added before its
            // last use below; the loaders called here add none.
            MappingFamilyConfig& added = config.mFamilyConfigs.back();

            bool read = false;
            if (hasInstrument)
            {
                added.mType = kMappingTypeInstrument;
                // An instrument or slot family does not keep the repetition it came from, even
                // inside a block; only its name shows it.
                added.mBlockIndex = -1;
                added.mDestSlot = destSlot;
                read = ParamMappingInstrumentData::LoadInstrumentMappings(
                    child, added.mDestinationSets, config.mDefaultMacros, config.mInstrumentData);
            }
            else if (hasSlot)
            {
                added.mType = kMappingTypeSlot;
                added.mBlockIndex = -1;
                added.mDestSlot = destSlot;
                read = LoadSlotMappings(child, added, config);
            }
            else
            {
                added.mType = kMappingTypeDest;
                added.mBlockIndex = blockIndex;
                // The "dest_slot" read above must still be present and valid, but a family of this
                // type does not use its value.
                added.mDestSlot = kDestSlotCurrent;
                added.mDestinationSets.resize(1);
                // Lists read from "dest" and "slot" children both work with the data of instrument
                // index 0.
                read = ParamMappingInstrumentData::LoadDefaultParams(child, added.mDestinationSets.front(),
                                                                     config.mInstrumentData[0]);
            }
            for (const MappingDestinationList& list : added.mDestinationSets)
                CountItems(list);
            if (!read)
                return false;
        }
        else if (IsNamed(child, "defaultmappingmacro"))
        {
            // Macros in the main file go to the instrument of slot 0, whose id serves directly as
            // the index into the per-instrument arrays and is therefore checked first.
            const std::int32_t instrument = mContext.mSlot0InstrumentId;
            if (instrument < 0 || static_cast<std::size_t>(instrument) >= kMappingInstrumentCount)
                VELORAN_THROW("[XML] Mapping : instrument index " + std::to_string(instrument) + " out of range");
            ParamMappingInstrumentData::LoadDefaultMacros(child, config.mDefaultMacros, config.mInstrumentData,
                                                          static_cast<std::size_t>(instrument));
            // Counts all that the instrument's list holds at this point, not just what this
            // element brought.
            for (const DefaultMacroConfig& macro : config.mDefaultMacros[static_cast<std::size_t>(instrument)])
                CountItems(macro.mDestinations);
        }
    }
    return true;
}

bool ParamMappingConfigReader::LoadSlotMappings(const XmlTools::Node* param, MappingFamilyConfig& family,
                                                ParamMappingConfig& config)
{
    // The first pass only finds the largest id, so the elements may come in any order; ids 2 and 0
    // give three lists, with list 1 left empty.
    std::uint64_t count = 0;
    for (const Node* child = param->first_node(); child != nullptr; child = child->next_sibling())
        if (IsNamed(child, "slot"))
            count = std::max(count, ReadSlotId(child) + 1);
    family.mDestinationSets.resize(static_cast<std::size_t>(count));
    for (const Node* child = param->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (!IsNamed(child, "slot"))
            continue;
        // Two elements with the same id are given the same list.
        const auto id = static_cast<std::size_t>(ReadSlotId(child));
        if (!ParamMappingInstrumentData::LoadDefaultParams(child, family.mDestinationSets[id],
                                                           config.mInstrumentData[0]))
            return false;
    }
    return true;
}

void ParamMappingConfigReader::CheckControllerNames(const ParamMappingConfig& config,
                                                    const std::vector<std::string>& names)
{
    // Gathers every name before comparing, so the one reported does not depend on the order of
    // macros and families.
    std::set<std::string> used;
    for (const auto& macros : config.mDefaultMacros)
        for (const DefaultMacroConfig& macro : macros)
            CollectLayoutNames(macro.mDestinations, used);
    for (const MappingFamilyConfig& family : config.mFamilyConfigs)
        for (const MappingDestinationList& list : family.mDestinationSets)
            CollectLayoutNames(list, used);
    // An empty list of known controllers is accepted as long as no layout names one.
    for (const std::string& name : used)
        if (std::find(names.begin(), names.end(), name) == names.end())
            VELORAN_THROW("Midi Controller name " + name +
                          " used in mapping.pref.xml not existing in controllers.pref.xml");
}
} // namespace Veloran::WrapperLib
