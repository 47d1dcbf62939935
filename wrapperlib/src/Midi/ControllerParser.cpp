// Reading the hardware controller definition file into OutputMidiManager.
#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "basictools/xml_tools.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include <algorithm>
#include <climits>
#include <set>

namespace Veloran::WrapperLib
{
namespace
{
using XmlTools::Attribute;
using XmlTools::Node;

// The position of a word is the numeric value of its ControllerActionType, since ParseMessageType
// casts the index straight to the enum. A new type needs its word here, its row in kSupported and
// a higher kNbActionTypes, in the same order.
constexpr const char* kTypeWords[kNbActionTypes] = {
    "set_value", "set_led", "set_led_color", "lcd", "send_current_values", "rpn", "nrpn", "set_value_wide"};

// Which (type, version) pairs can be sent; index [type][version].
constexpr bool kSupported[kNbActionTypes][kMaxProtocolVersion + 1] = {
    {false, true, true},   {false, true, true}, {false, false, true}, {false, false, true},
    {false, false, false}, {false, true, true}, {false, true, true},  {false, false, true}};

// ParseActions walks this table for a flags node, so an entry here is what makes a ControllerFlag
// readable from the file.
const std::pair<const char*, std::uint32_t> kFlagAttributes[] = {
    {"display_values", kFlagDisplayValues},
    {"can_select_filtering_mode", kFlagCanSelectFilteringMode},
    {"fix_browsing_params", kFlagFixBrowsingParams},
    {"lock_in_category", kFlagLockInCategory},
    {"add_back_button_in_category", kFlagAddBackButtonInCategory},
    {"select_first_preset_on_category_change", kFlagSelectFirstPresetOnCategoryChange},
    {"send_third_line", kFlagSendThirdLine},
    {"dont_display_like_animation", kFlagDontDisplayLikeAnimation},
};

[[noreturn]] void Fail(const std::string& message)
{
    // __LINE__ is the line of this throw whichever caller failed, so the message itself has to
    // tell one error from another.
    throw CException(message, "OutputMidiManager", __LINE__);
}

// Throws instead of returning null, so callers use the result without testing it.
const Node* RequiredChild(const Node* node, const char* name)
{
    const Node* child = XmlTools::FirstChildElement(node, name);
    if (child == nullptr)
        Fail(std::string("Node (") + name + ") required not defined ");
    return child;
}

const Attribute* Attr(const Node* node, std::string_view name)
{
    return XmlTools::FindAttribute(node, name);
}

// The same attribute may be repeated on one node, as midiname and inputname are, and a lookup by
// name would give a single value. The whole attribute list is walked instead and the values keep
// its order. No match gives an empty vector, not an error.
std::vector<std::string> AllAttributes(const Node* node, std::string_view name)
{
    std::vector<std::string> values;
    for (const Attribute* a = node->first_attribute(); a != nullptr; a = a->next_attribute())
        if (std::string_view(a->name(), a->name_size()) == name)
            values.push_back(XmlTools::ValueOf(a));
    return values;
}

// The fallback stands in only for an absent attribute; one that is present goes through ParseBool
// whatever its text.
bool BoolAttr(const Node* node, const char* name, bool fallback)
{
    const Attribute* a = Attr(node, name);
    if (a == nullptr)
        return fallback;
    return XmlTools::ParseBool(XmlTools::ValueOf(a), std::string(XmlTools::NameOf(node)), name);
}

std::vector<std::string> SplitNames(const std::string& text)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= text.size())
    {
        const std::size_t comma = text.find(',', start);
        const std::size_t end = comma == std::string::npos ? text.size() : comma;
        // Empty pieces are dropped but blanks are kept: "a,,b" gives "a" and "b", while "a, b"
        // gives "a" and " b". A trailing comma adds nothing, because start then equals the text
        // size and the last piece has no length.
        if (end > start)
            names.push_back(text.substr(start, end - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return names;
}

// An unsigned decimal number, leading blanks allowed, stopping at the first
// non-digit; false when there is no digit or it does not fit an int.
bool ParseUnsigned(const std::string& text, unsigned long& out)
{
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    // One plus sign is accepted after the blanks, a minus sign is not: " +12ab" gives 12 and "-3"
    // returns false. The out parameter is written only on success.
    if (pos < text.size() && text[pos] == '+')
        ++pos;
    if (pos >= text.size() || text[pos] < '0' || text[pos] > '9')
        return false;
    unsigned long value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
    {
        value = value * 10 + static_cast<unsigned long>(text[pos] - '0');
        if (value > static_cast<unsigned long>(INT_MAX))
            return false;
    }
    out = value;
    return true;
}

// An include names a file beside the including one: one plain file name or a
// relative path without "..".
bool IsSafeInclude(const std::string& name)
{
    // The empty test must come first, as front() is undefined on an empty string. A leading slash
    // of either kind would make the name start from a root and not from the including file's
    // folder.
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return false;
    std::size_t start = 0;
    while (start <= name.size())
    {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        // Components are compared whole, between slashes of either kind, so "a/../b" is refused
        // while "a..b/c" passes.
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

// The name is taken relative to the folder of the including file, not the working directory.
// CollectControllerNames also compares this string with its visited list, so both must go on using
// the same form.
std::string IncludedPath(const std::string& path, const std::string& name)
{
    return GetFolderFromPath(path) + "/" + XmlTools::ToNativePath(name);
}

// Reads three hexadecimal bytes of one or two digits; blanks between them are optional, so "00 01
// 02" and "000102" both give {0, 1, 2}. On failure out keeps its former value.
bool ParseMakerId(const std::string& text, SysExMakerId& out)
{
    SysExMakerId id{};
    std::size_t pos = 0;
    for (std::size_t k = 0; k < id.size(); ++k)
    {
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        std::size_t used = 0;
        unsigned long byte = 0;
        try
        {
            // At most two characters are taken, so that digits written without blanks split into
            // bytes. When the text has run out, the substring is empty and stoul throws, which the
            // handler turns into false.
            byte = std::stoul(text.substr(pos, 2), &used, 16);
        }
        catch (const std::exception&)
        {
            return false;
        }
        // Data bytes inside a MIDI system exclusive message have the top bit clear, hence the
        // limit of 0x7F.
        if (used == 0 || byte > 0x7F)
            return false;
        id[k] = static_cast<std::uint8_t>(byte);
        pos += used;
    }
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    // Leftover text after the third byte is an error. The first byte must be 0 because that value
    // introduces a three-byte id in MIDI.
    if (pos != text.size() || id[0] != 0)
        return false;
    out = id;
    return true;
}

// These types accept no onvalue, senddiscreteval, itemid or item list; ParseActionDetails rejects
// those attributes for them and skips the item rules.
bool IsDisplayLike(ControllerActionType type)
{
    return type == ControllerActionType::kLcd || type == ControllerActionType::kSendCurrentValues;
}

// For these types ParseActionVersion neither reads a version attribute nor consults kSupported; it
// stores version 1.
bool HasNoVersion(ControllerActionType type)
{
    return type == ControllerActionType::kSendCurrentValues || type == ControllerActionType::kRpn ||
           type == ControllerActionType::kNrpn;
}

// Serves error messages, so a missing type gives an empty string instead of a second error. The
// children of an actions node take their type from the parent and need not carry the attribute.
std::string TypeText(const Node* node)
{
    const Attribute* a = Attr(node, "type");
    return a != nullptr ? XmlTools::ValueOf(a) : std::string();
}

// Fills one ControllerDefinition from its controller node. It holds references to the definition
// and the resolver, so it must not outlive either, and the definition must not move while parsing
// runs.
struct ActionParser
{
    // May be null; the checks that need a parameter's item count are then skipped.
    IOutputMidiHost* mHost;
    ControllerDefinition& mDefinition;
    const ParamNameResolver& mResolver;

    // Returns the type and the sub-command id, with -1 for the id when the node has none. An
    // unknown type word ends the load.
    std::pair<ControllerActionType, int> ParseMessageType(const Node* node) const
    {
        const std::string text = XmlTools::GetRequiredAttribute(node, "type");
        int type = -1;
        for (int k = 0; k < kNbActionTypes; ++k)
            if (text == kTypeWords[k])
                type = k;
        if (type < 0)
            Fail(mDefinition.mName + ": Unknown midi message type '" + text + "'");
        int subCommand = -1;
        // Base 0 lets the prefix choose the number base: "16" and "0x10" both give 16, and a
        // leading 0 means octal, so "010" gives 8.
        if (const Attribute* a = Attr(node, "subcommandid"))
            subCommand = std::stoi(XmlTools::ValueOf(a), nullptr, 0);
        return {static_cast<ControllerActionType>(type), subCommand};
    }

    int ParseActionVersion(const Node* node, ControllerActionType type) const
    {
        if (HasNoVersion(type))
            return 1;
        const std::string text = XmlTools::GetRequiredAttribute(node, "version");
        unsigned long version = 0;
        if (!ParseUnsigned(text, version))
            Fail(mDefinition.mName + ": Bad version for action node: '" + text + "'");
        // This range check has to precede the table lookup below, whose rows end at index
        // kMaxProtocolVersion; a version of 3 would read past the row.
        if (version != 1 && version != 2)
            Fail(mDefinition.mName + ": Bad version for action node: '" + text + "'. Max version is " +
                 std::to_string(kMaxProtocolVersion));
        // A version in range can still be wrong for the type: set_led_color has the row {false,
        // false, true}, so version 1 fails here and version 2 passes.
        if (!kSupported[static_cast<int>(type)][version])
            Fail(mDefinition.mName + ": Action '" + TypeText(node) + "' not supported by protocol version " +
                 std::to_string(version));
        return static_cast<int>(version);
    }

    // An empty resolver counts as "no such parameter" and fails with the name in the message;
    // calling an empty std::function would throw an error that doesn't mention it.
    int ResolveActionParam(const Node* node) const
    {
        const std::string name = XmlTools::GetRequiredAttribute(node, "param");
        // Internal parameters (bit 31) read as negative: only -1 means none.
        const int id = mResolver ? mResolver(name) : -1;
        if (id == -1)
            Fail(mDefinition.mName + ": bad parameter name: " + name);
        return id;
    }

    unsigned long ParseItemId(const std::string& text) const
    {
        unsigned long value = 0;
        if (!ParseUnsigned(text, value))
            Fail(mDefinition.mName + ": Bad itemid: " + text);
        return value;
    }

    // Type, sub-command and version come from the caller because in an actions group they stand on
    // the parent node. For a parameter action mParamId must already be set, since the discrete
    // value and item count checks read it; an init action leaves it at -1. The function throws on
    // the first broken rule and may leave the action half filled.
    void ParseActionDetails(const Node* node, ControllerAction& action, ControllerActionType type, int subCommand,
                            int version, bool isParamChild) const
    {
        const std::string& name = mDefinition.mName;
        action.mType = type;
        action.mVersion = version;
        action.mSubCommandId = subCommand;
        const bool displayLike = IsDisplayLike(type);

        if (const Attribute* a = Attr(node, "onvalue"))
        {
            if (displayLike)
                Fail(name + ": " + TypeText(node) + ": can't have 'onvalue' attribute.");
            const std::string text = XmlTools::ValueOf(a);
            long value = 0;
            try
            {
                // Base 0 accepts hexadecimal too: "0x7F" is 127 and passes, "0x80" is 128 and
                // fails the range check below.
                value = std::stol(text, nullptr, 0);
            }
            catch (const std::exception&)
            {
                Fail(name + ": Bad onvalue: " + text);
            }
            // The range is that of a seven-bit MIDI data byte. Negative values must be refused in
            // any case, because -1 in mOnValue means that no value was given.
            if (value < 0 || value > 127)
                Fail(name + ": onvalue must be between 0 and 127.");
            action.mOnValue = static_cast<int>(value);
        }
        else
            action.mOnValue = -1;

        if (BoolAttr(node, "senddiscreteval", false))
        {
            if (displayLike)
                Fail(name + ": " + TypeText(node) + ": can't have 'senddiscreteval' attribute.");
            // Relies on the onvalue block above having run, since it looks at the parsed mOnValue
            // and not at the attribute.
            if (action.mOnValue >= 0)
                Fail(name + ": can't have both 'onvalue' and 'senddiscreteval'.");
            if (action.mParamId == -1)
                Fail(name + ": 'senddiscreteval' needs a param.");
            // Without a component there is nothing to count the items with.
            if (mHost != nullptr)
            {
                // The count is taken once, at load time. With no host the flag is accepted but
                // mNbDiscreteValues stays 0.
                const int nbItems = mHost->GetParamNbItems(static_cast<ParamId>(action.mParamId));
                if (nbItems <= 0)
                    Fail(name + ": 'senddiscreteval' needs a param with items: " +
                         XmlTools::GetRequiredAttribute(node, "param"));
                action.mNbDiscreteValues = nbItems;
            }
        }

        const Attribute* fromCc = Attr(node, "transmitfromcc");
        const Attribute* onlyCc = Attr(node, "onlyfromcc");
        // The clash is one of presence, not of value: transmitfromcc together with onlyfromcc is
        // refused even if one of them is false. A single attribute set to false leaves the default
        // mode.
        if (fromCc != nullptr && onlyCc != nullptr)
            Fail(name + ": can't have both transmitfromcc and onlyfromcc.");
        action.mTransmitMode = TransmitMode::kDefault;
        if (fromCc != nullptr && BoolAttr(node, "transmitfromcc", false))
            action.mTransmitMode = TransmitMode::kFromController;
        if (onlyCc != nullptr && BoolAttr(node, "onlyfromcc", false))
            action.mTransmitMode = TransmitMode::kOnlyFromController;

        const Attribute* itemId = Attr(node, "itemid");
        const Node* list = XmlTools::FirstChildElement(node, "item");
        // Has to return before the item rules further down, which would demand the itemid or item
        // list that these types may not have.
        if (displayLike)
        {
            if (itemId != nullptr || list != nullptr)
                Fail(name + ": " + TypeText(node) + " action can't have an itemid attribute or a list of items.'");
            return;
        }
        // Built before it is known whether an error follows, so isParamChild must stay false for
        // init nodes, which need no param attribute.
        const std::string where = isParamChild
                                      ? name + ": action on param " + XmlTools::GetRequiredAttribute(node, "param")
                                      : name + ": action on init ";
        if (itemId != nullptr && list != nullptr)
            Fail(where + ": can't have an itemid attribute and a list of items'");
        if (itemId == nullptr && list == nullptr)
            Fail(where + ": must have either an itemid attribute or a list of items'");
        if (itemId != nullptr)
        {
            // With an itemid on the node itself mItems stays empty, and with a list mItemId stays
            // -1, so the two fields show which form was used. Unlike in the list, 0 is accepted
            // here.
            action.mItemId = static_cast<int>(ParseItemId(XmlTools::ValueOf(itemId)));
            return;
        }
        for (const Node* item = list; item != nullptr; item = XmlTools::NextSiblingElement(item, "item"))
        {
            const Attribute* id = Attr(item, "itemid");
            const Attribute* off = Attr(item, "all_items_off");
            // Comparing the two null tests catches both bad cases at once: neither attribute
            // given, or both.
            if ((id == nullptr) == (off == nullptr))
                Fail(name + ": must have EITHER an itemid=Item HW or all_items_off='1' (all others items are off)");
            if (id != nullptr)
            {
                const unsigned long value = ParseItemId(XmlTools::ValueOf(id));
                // In mItems the value 0 is reserved for "all items off", so a literal 0 would be
                // ambiguous. Items 5, all_items_off and 7 are stored as {5, 0, 7}, in file order.
                if (value == 0)
                    Fail(name + ": cannot have itemid=0. You must use all_items_off='1' (all others items are off)");
                action.mItems.push_back(static_cast<int>(value));
            }
            else
            {
                if (XmlTools::ValueOf(off) != "1")
                    Fail(name + ": noitem=1 is the only syntax enabled with attribute all_items_off");
                action.mItems.push_back(0);
            }
        }
        // For a discrete parameter the list needs one entry per item: a parameter with three items
        // takes exactly three item nodes, an all_items_off node counting as one. Init actions have
        // no parameter and are not checked, nor is anything checked without a host.
        if (action.mParamId != -1 && mHost != nullptr && mHost->IsParamDiscrete(static_cast<ParamId>(action.mParamId)))
        {
            const int nbItems = mHost->GetParamNbItems(static_cast<ParamId>(action.mParamId));
            if (static_cast<int>(action.mItems.size()) != nbItems)
                Fail(name + ": nb items (" + std::to_string(action.mItems.size()) +
                     ") MUST BE EQUAL to param nb items (" + std::to_string(nbItems) + ")");
        }
    }

    // Sets mParamId before returning, as ParseActionDetails depends on it. If the id is already
    // present, the existing action is returned with duplicate set. The reference stays valid
    // through later inserts, because unordered_map does not move its elements.
    ControllerAction& InsertParamAction(int id, bool& duplicate)
    {
        auto [it, inserted] = mDefinition.mParamActions.try_emplace(id);
        duplicate = !inserted;
        it->second.mParamId = id;
        return it->second;
    }

    // Works in three passes whatever the order in the file: single action nodes, then actions
    // groups, then flags. The first two share mParamActions, so a parameter assigned in one form
    // can't be assigned again in the other. mInitActions likewise holds the single actions before
    // those of the groups.
    void ParseActions(const Node* controller)
    {
        const std::string& name = mDefinition.mName;
        for (const Node* node = XmlTools::FirstChildElement(controller, "action"); node != nullptr;
             node = XmlTools::NextSiblingElement(node, "action"))
        {
            const auto [type, subCommand] = ParseMessageType(node);
            const int version = ParseActionVersion(node, type);
            // Only the presence of init counts, not its value, and it wins over param when a node
            // has both.
            if (Attr(node, "init") != nullptr)
            {
                if (type == ControllerActionType::kLcd)
                    Fail(name + ": lcd action can't be done at init.");
                ControllerAction action;
                ParseActionDetails(node, action, type, subCommand, version, false);
                mDefinition.mInitActions.push_back(std::move(action));
            }
            else if (Attr(node, "param") != nullptr)
            {
                const int id = ResolveActionParam(node);
                bool duplicate = false;
                // Tested before the insert, because InsertParamAction would hand back the earlier
                // action and the new details would be written over it, with its list items
                // appended to the old ones.
                if (mDefinition.mParamActions.count(id) != 0)
                    Fail(name + ": param " + XmlTools::GetRequiredAttribute(node, "param") +
                         " has been assigned twice.");
                ControllerAction& action = InsertParamAction(id, duplicate);
                ParseActionDetails(node, action, type, subCommand, version, false);
            }
            else
                Fail("  " + name +
                     ": single action node requires \"init\" or \"param\" attribute.\n  Did you mean \"actions\" "
                     "instead of \"action\" ?\n");
        }
        for (const Node* node = XmlTools::FirstChildElement(controller, "actions"); node != nullptr;
             node = XmlTools::NextSiblingElement(node, "actions"))
        {
            // Read once from the group and applied to its param and init children, which supply
            // only their own details.
            const auto [type, subCommand] = ParseMessageType(node);
            const int version = ParseActionVersion(node, type);
            if (Attr(node, "init") != nullptr || Attr(node, "param") != nullptr)
                Fail("  " + name +
                     ": actions node can't have \"init\" or \"param\" attribute (must be child nodes).\n  Did you "
                     "mean \"action\" instead of \"actions\" ?\n");
            for (const Node* child = XmlTools::FirstChildElement(node, "param"); child != nullptr;
                 child = XmlTools::NextSiblingElement(child, "param"))
            {
                const int id = ResolveActionParam(child);
                if (mDefinition.mParamActions.count(id) != 0)
                    Fail(name + ": paramid " + std::to_string(id) + " have been assigned two times.");
                bool duplicate = false;
                ControllerAction& action = InsertParamAction(id, duplicate);
                ParseActionDetails(child, action, type, subCommand, version, true);
            }
            for (const Node* child = XmlTools::FirstChildElement(node, "init"); child != nullptr;
                 child = XmlTools::NextSiblingElement(child, "init"))
            {
                if (type == ControllerActionType::kLcd)
                    Fail(name + ": lcd or display_value action can't be done at init.");
                ControllerAction action;
                ParseActionDetails(child, action, type, subCommand, version, false);
                mDefinition.mInitActions.push_back(std::move(action));
            }
        }
        // Several flags nodes add up in file order, the later one winning where both name the same
        // attribute.
        for (const Node* flags = XmlTools::FirstChildElement(controller, "flags"); flags != nullptr;
             flags = XmlTools::NextSiblingElement(flags, "flags"))
        {
            for (const auto& [attribute, bit] : kFlagAttributes)
            {
                if (Attr(flags, attribute) == nullptr)
                    continue;
                // An attribute left out keeps its bit, while an explicit false clears it. With
                // display_values and lock_in_category true, mFlags is 1 | 8 = 9; a later node with
                // display_values false gives 9 & ~1 = 8.
                if (BoolAttr(flags, attribute, false))
                    mDefinition.mFlags |= bit;
                else
                    mDefinition.mFlags &= ~bit;
            }
        }
    }
};
} // namespace

const char* GetActionTypeWord(ControllerActionType type)
{
    // An enum variable can hold a number outside its named values, so the index is checked before
    // it reaches the table. The returned pointer refers to static text and must not be freed.
    const auto index = static_cast<std::int64_t>(type);
    return index >= 0 && index < kNbActionTypes ? kTypeWords[index] : "";
}

bool IsActionSupported(ControllerActionType type, int version)
{
    // The bounds are tested before the lookup, so an out-of-range type or version gives false.
    // kLcd is false for version 1 and true for version 2; kSendCurrentValues is false for both.
    const auto index = static_cast<std::int64_t>(type);
    return index >= 0 && index < kNbActionTypes && version >= 1 && version <= kMaxProtocolVersion &&
           kSupported[index][version];
}

struct OutputMidiManager::ParseContext
{
    // The file being parsed, quoted in error messages, so that a mistake in an included file is
    // reported under that file's path.
    std::string mPath;
    const ParamNameResolver& mResolver;
};

bool OutputMidiManager::LoadMIDIControllersFromFile(const std::string& path, const ParamNameResolver& resolver)
{
    try
    {
        // The node tree belongs to the document and may point into the text, so both must stay
        // alive until LoadMIDIControllers has returned.
        std::unique_ptr<XmlTools::Document> document;
        std::string text;
        const Node* root = XmlTools::ParseFileRootNode(path, document, text);
        return LoadMIDIControllers(root, path, resolver);
    }
    catch (const std::exception& error)
    {
        VLOG("midi", kLogError, "Error when parsing xml file: ", error.what());
        // A null root makes the call drop the previous controllers, output and current name, so a
        // file that can't be parsed doesn't leave the old setup active. The exception still
        // reaches the caller.
        LoadMIDIControllers(nullptr, path, resolver);
        throw;
    }
}

bool OutputMidiManager::LoadMIDIControllers(const Node* root, const std::string& path,
                                            const ParamNameResolver& resolver)
{
    // The old state goes before the root is looked at, so the early returns below leave no
    // controllers either. mOutputRef is reset while holding the spin lock; keep that section
    // short.
    mControllers.clear();
    LockSpin();
    mOutputRef.reset();
    UnlockSpin();
    mCurrentControllerName.clear();
    if (root == nullptr)
    {
        VLOG("midi", kLogError, " Error on opening XML file : ", path);
        return false;
    }
    // A root without its own controller node ends the load with false and no exception, and its
    // include nodes are not looked at.
    if (XmlTools::FirstChildElement(root, "controller") == nullptr)
    {
        VLOG("midi", kLogInfo, path, ": no output midi config.");
        return false;
    }
    // Any error below leaves no half-loaded definitions behind.
    try
    {
        const Node* defaultNode = RequiredChild(root, "defaultcontroller");
        const std::string defaultName = XmlTools::GetRequiredAttribute(defaultNode, "name");
        const Attribute* openAll = Attr(defaultNode, "standaloneopenallinputs");
        ReadStandaloneSettings(XmlTools::FirstChildElement(root, "standalone"),
                               openAll != nullptr ? openAll->value() : nullptr,
                               openAll != nullptr ? openAll->value_size() : 0);
        const ParseContext context{path, resolver};
        // The main file's controllers come first in mControllers, followed by those of the
        // includes in file order.
        ParseController(context, root);
        for (const Node* include = XmlTools::FirstChildElement(root, "include"); include != nullptr;
             include = XmlTools::NextSiblingElement(include, "include"))
        {
            const std::string name = XmlTools::GetRequiredAttribute(include, "controllers");
            if (!IsSafeInclude(name))
            {
                VLOG("midi", kLogError, path, ": include refused, not beside the including file: ", name);
                continue;
            }
            const std::string includedPath = IncludedPath(path, name);
            std::unique_ptr<XmlTools::Document> document;
            std::string text;
            // An include with no root is logged and skipped, but an exception raised here aborts
            // the whole load and clears what was read so far. Only controller nodes are taken from
            // the included file; its default controller, standalone settings and own includes are
            // not read.
            const Node* includedRoot = XmlTools::ParseFileRootNode(includedPath, document, text);
            if (includedRoot == nullptr)
            {
                VLOG("midi", kLogError, " Error on opening XML file : ", includedPath);
                continue;
            }
            ParseController(ParseContext{includedPath, resolver}, includedRoot);
        }
        // When no definition has the default name, an empty one with no MIDI names or actions is
        // appended, so that selecting the default finds an entry.
        if (std::none_of(mControllers.begin(), mControllers.end(),
                         [&](const ControllerDefinition& d) { return d.mName == defaultName; }))
        {
            ControllerDefinition empty;
            empty.mName = defaultName;
            mControllers.push_back(std::move(empty));
        }
        std::string selected = defaultName;
        if (mHost != nullptr)
        {
            // A preference from the host takes precedence over the file's default; an empty one
            // means there is none. Selection comes last because it needs the complete list.
            const std::string preference = mHost->GetControllerPreference();
            if (!preference.empty())
                selected = preference;
        }
        SetCurrentControllerByName(selected);
        return true;
    }
    catch (...)
    {
        mControllers.clear();
        mCurrentControllerName.clear();
        throw;
    }
}

void OutputMidiManager::ReadStandaloneSettings(const Node* standalone, const char* openAllInputs,
                                               std::size_t openAllInputsSize)
{
    // Resets the settings first, so that values from an earlier file can't survive when attributes
    // are missing.
    mStandaloneOpenAllPorts = false;
    mStandaloneEnableMidiOutput = false;
    mExcludedMidiInputs.clear();
    mExcludedMidiOutputs.clear();
    // The value comes with its length and is copied by it, so it need not end in a zero.
    if (openAllInputs != nullptr)
        mStandaloneOpenAllPorts = XmlTools::ParseBool(std::string(openAllInputs, openAllInputsSize),
                                                      "defaultcontroller", "standaloneopenallinputs");
    if (standalone == nullptr)
        return;
    // The present value serves as fallback: a true standaloneopenallinputs stands if openallports
    // is absent, and a false openallports overrides it.
    mStandaloneOpenAllPorts = BoolAttr(standalone, "openallports", mStandaloneOpenAllPorts);
    mStandaloneEnableMidiOutput = BoolAttr(standalone, "enablemidioutput", mStandaloneEnableMidiOutput);
    if (const Attribute* a = Attr(standalone, "excludedmidioutputs"))
        mExcludedMidiOutputs = SplitNames(XmlTools::ValueOf(a));
    if (const Attribute* a = Attr(standalone, "excludedmidiinputs"))
        mExcludedMidiInputs = SplitNames(XmlTools::ValueOf(a));
}

// Appends the controller nodes found directly under root to mControllers, without clearing it,
// which lets the loader call it once per file.
void OutputMidiManager::ParseController(const ParseContext& context, const Node* root)
{
    for (const Node* node = XmlTools::FirstChildElement(root, "controller"); node != nullptr;
         node = XmlTools::NextSiblingElement(node, "controller"))
    {
        ControllerDefinition definition;
        definition.mName = XmlTools::GetRequiredAttribute(node, "name");
        // The result is dropped on purpose: the call enforces that midiname exists, as
        // AllAttributes below would just return an empty list.
        XmlTools::GetRequiredAttribute(node, "midiname");
        definition.mSubstr = BoolAttr(node, "substr", false);
        definition.mMidiNames = AllAttributes(node, "midiname");
        const std::vector<std::string> inputs = AllAttributes(node, "inputname");
        if (!inputs.empty())
        {
            if (definition.mSubstr)
                Fail(context.mPath + " : if you're using substr attribute, you can't use inputname.");
            definition.mInputNames = inputs;
        }
        else
            definition.mInputNames = definition.mMidiNames;
        // Fails only when input names were given, since otherwise they are a copy of the MIDI
        // names. Two midiname attributes with one inputname are refused.
        if (definition.mInputNames.size() != definition.mMidiNames.size())
            Fail(context.mPath + ": " + definition.mName +
                 " : there must be as much midi input names as output names.(or don't give any input name to use "
                 "the same as output).");
        definition.mOpenOutput = BoolAttr(node, "openoutput", true);
        definition.mSynth = BoolAttr(node, "synth", false);
        if (const Attribute* a = Attr(node, "midiforward"))
        {
            const std::string value = XmlTools::ValueOf(a);
            if (value == "0")
                definition.mMidiForward = MidiForwardMode::kNone;
            else if (value == "1" || value == "all")
                definition.mMidiForward = MidiForwardMode::kAll;
            else if (value == "parts")
                definition.mMidiForward = MidiForwardMode::kParts;
            else
                Fail(context.mPath + ": midiforward: expected (0/1/all/parts), got '" + value + "'.");
        }
        if (const Attribute* a = Attr(node, "makerid"))
        {
            const std::string value = XmlTools::ValueOf(a);
            // Without the attribute the definition keeps kDefaultSysExMakerId.
            if (!ParseMakerId(value, definition.mMakerId))
                Fail(context.mPath + ": " + definition.mName +
                     ": makerid: expected three hexadecimal bytes below 80 starting with 00, got '" + value + "'.");
        }
        // Stored before its actions are parsed, so the parser fills the element in place. The
        // reference from back() is used only within this pass, before the next push_back could
        // move the element. If an action is bad, the half-filled entry is removed by the loader's
        // handler.
        mControllers.push_back(std::move(definition));
        ActionParser parser{mHost, mControllers.back(), context.mResolver};
        parser.ParseActions(node);
    }
}

// Lists names without touching the loaded controllers. The first entry is the default name of the
// top file; the list is empty if that file has no root or no controller node.
std::vector<std::string> OutputMidiManager::ParseControllerNames(const std::string& path)
{
    std::vector<std::string> names;
    std::vector<std::string> visited;
    CollectControllerNames(path, names, visited, 0);
    return names;
}

void OutputMidiManager::CollectControllerNames(const std::string& path, std::vector<std::string>& names,
                                               std::vector<std::string>& visited, int depth)
{
    std::unique_ptr<XmlTools::Document> document;
    std::string text;
    const Node* root = XmlTools::ParseFileRootNode(path, document, text);
    if (root == nullptr)
    {
        VLOG("midi", kLogError, " Error on opening XML file : ", path);
        return;
    }
    if (XmlTools::FirstChildElement(root, "controller") == nullptr)
    {
        VLOG("midi", kLogInfo, path, ": no MIDI controller.");
        return;
    }
    // Recorded before the includes are followed, so a file that includes itself is caught. Entries
    // are never removed, so a file reached by two routes is also read only once.
    visited.push_back(path);
    // Required in included files too when names are collected, and a missing one throws out of the
    // whole recursion.
    const Node* defaultNode = RequiredChild(root, "defaultcontroller");
    std::vector<std::string> own;
    own.push_back(XmlTools::GetRequiredAttribute(defaultNode, "name"));
    for (const Node* node = XmlTools::FirstChildElement(root, "controller"); node != nullptr;
         node = XmlTools::NextSiblingElement(node, "controller"))
        own.push_back(XmlTools::GetRequiredAttribute(node, "name"));
    // The top file's list is taken as it is, default first, so the default may occur twice;
    // included files add only new names. Default B with controllers A and B gives {B, A, B}, and
    // an include with default C and controllers A and C then adds just C.
    if (depth == 0)
        names = own;
    else
        for (const auto& name : own)
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
    for (const Node* include = XmlTools::FirstChildElement(root, "include"); include != nullptr;
         include = XmlTools::NextSiblingElement(include, "include"))
    {
        const std::string name = XmlTools::GetRequiredAttribute(include, "controllers");
        if (!IsSafeInclude(name))
        {
            VLOG("midi", kLogError, path, ": include refused, not beside the including file: ", name);
            continue;
        }
        // Paths are matched as plain text, so a loop whose paths are spelled differently on each
        // round is stopped by the depth limit and not by the visited list.
        const std::string includedPath = IncludedPath(path, name);
        // A file already read (an include loop) or a chain too deep adds nothing.
        if (depth + 1 > kMaxIncludeDepth || std::find(visited.begin(), visited.end(), includedPath) != visited.end())
        {
            VLOG("midi", kLogError, path, ": include loop or too deep, skipped: ", name);
            continue;
        }
        CollectControllerNames(includedPath, names, visited, depth + 1);
    }
}
} // namespace Veloran::WrapperLib
