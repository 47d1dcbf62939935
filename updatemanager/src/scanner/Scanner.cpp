/*
 * Turns a JSON definition into a list of products and, for each product key, a set of version
 * finders, then runs those finders on request. Loading clears the old state, stores the macros,
 * adds the entries and sorts the list, in that order: entries copy from macros, and ScanProduct
 * searches the list by bisection. Values in an entry go before those of its macro. ScanProduct
 * writes the version it finds into the stored product and returns a copy, so a scan changes the
 * stored list.
 */
#include "updatemanager/src/scanner/Scanner.h"

#include "basictools/CException.h"
#include "basictools/Log.h"

#include <boost/property_tree/exceptions.hpp>
#include <boost/property_tree/json_parser.hpp>

#include <algorithm>
#include <optional>

namespace fs = std::filesystem;

namespace Veloran::UpdateManager
{
namespace
{
constexpr const char* kChannel = "update_manager";
constexpr std::size_t kMaxDefinitionBytes = 16 * 1024 * 1024;

const JsonTree& EmptyTree()
{
    static const JsonTree empty;
    return empty;
}

// Gives three answers: nothing is returned both for a missing member and for other text such as
// "yes", and callers then go on to the macro or the default.
std::optional<bool> ReadBool(const JsonTree& tree, const std::string& name)
{
    const std::optional<std::string> text = MemberText(tree, name);
    if (!text)
        return std::nullopt;
    if (*text == "true" || *text == "1")
        return true;
    if (*text == "false" || *text == "0")
        return false;
    return std::nullopt;
}

std::optional<std::int32_t> ReadInt32(const JsonTree& tree, const std::string& name)
{
    const JsonTree* member = FindMember(tree, name);
    if (member == nullptr || !member->empty())
        return std::nullopt;
    const std::string& text = member->data();
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    // Ten digits are enough for 2147483647 and keep the sum within 64 bits; the range test below
    // then drops values such as 9999999999. Empty text and a lone "-" stop here.
    if (i >= text.size() || text.size() - i > 10)
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    if (text[0] == '-')
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// Paths in definition files may use "\" as on Windows.
std::string WithSlashes(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}
} // namespace

ProductScanner::ProductScanner(std::string platformName) : platform(std::move(platformName)) {}

void ProductScanner::Clear()
{
    products.clear();
    finderSets.clear();
    selfKey = ProductKey();
    fileVersion.clear();
    macros.clear();
}

bool ProductScanner::HasProduct(const ProductKey& key) const
{
    return std::any_of(products.begin(), products.end(),
                       [&key](const LocalProductDescription& product) { return product.Key() == key; });
}

bool ProductScanner::LoadScannerDefinition(const fs::path& path)
{
    if (!path.empty())
    {
        std::error_code error;
        const bool exists = fs::exists(path, error);
        // Returning here or for a missing file leaves the earlier definitions in use.
        if (error)
            return false;
        if (!exists)
        {
            VLOG(kChannel, kLogWarning, "Could not find scanner definition file: ", path.string());
            return false;
        }
    }
    // From here the old definitions are gone: a file that exists but fails to parse leaves the
    // scanner empty.
    Clear();

    JsonTree root;
    try
    {
        ReadJsonFile(path, root, kMaxDefinitionBytes);
    }
    catch (const boost::property_tree::json_parser_error& error)
    {
        VLOG(kChannel, kLogError, " Caught exception while parsing json file ", path.string(), ": ", error.what());
        return false;
    }

    LoadDefinition(root);
    return true;
}

void ProductScanner::LoadDefinition(const JsonTree& root)
{
    Clear();
    fileVersion = MemberText(root, "version").value_or(std::string());
    try
    {
        if (const JsonTree* self = FindMember(root, "self"))
            selfKey = ReadProductKey(*self, EmptyTree());
        if (const JsonTree* list = FindMember(root, "macros"))
        {
            // Macros are stored before the entries because AddProductDefinition looks them up by
            // name. Of two with the same name the later one stays.
            for (const auto& [name, macro] : *list)
                macros[name] = macro;
        }
        const JsonTree* scanner = FindMember(root, "scanner");
        if (scanner == nullptr)
            throw boost::property_tree::ptree_bad_path("No such node", JsonTree::path_type("scanner"));
        for (const auto& [unused, entry] : *scanner)
        {
            // The inner handler confines a bad entry to itself. The exception for an unknown macro
            // is not a ptree_error, so it passes both handlers and ends the load.
            try
            {
                AddProductDefinition(entry);
            }
            catch (const boost::property_tree::ptree_error& error)
            {
                VLOG(kChannel, kLogWarning, "Bad scanner definition for product '",
                     MemberText(entry, "name").value_or(std::string()), "': ", error.what());
            }
        }
    }
    catch (const boost::property_tree::ptree_error& error)
    {
        VLOG(kChannel, kLogError, "'scanner' node not found in scanner definition file: ", error.what());
    }

    // Stable, so products with equal keys keep their file order and the lower_bound in ScanProduct
    // lands on the first of them.
    std::stable_sort(
        products.begin(), products.end(),
        [](const LocalProductDescription& a, const LocalProductDescription& b) { return a.Key() < b.Key(); });
    for (std::size_t i = 1; i < products.size(); ++i)
    {
        if (products[i - 1].Key() == products[i].Key())
        {
            VLOG(kChannel, kLogError, "Duplicate product in scanner file! ", "sku: ", products[i].identifier,
                 " type: ", products[i].type);
            break;
        }
    }
}

// Each field is looked up in the entry first, then in the macro, and the results are judged
// together: an entry with a sku whose macro has a product_id is refused.
ProductKey ProductScanner::ReadProductKey(const JsonTree& entry, const JsonTree& macro) const
{
    std::optional<std::int32_t> productId = ReadInt32(entry, "product_id");
    if (!productId)
        productId = ReadInt32(macro, "product_id");
    std::optional<std::string> sku = MemberText(entry, "sku");
    if (!sku)
        sku = MemberText(macro, "sku");
    if (productId.has_value() == sku.has_value())
        throw boost::property_tree::ptree_error("product requires product_id (int) OR sku (string).");
    ProductKey key;
    // The number is written back as text, so product_id 12 and sku "12" of the same type make
    // equal keys.
    key.identifier = productId ? std::to_string(*productId) : *sku;
    std::optional<std::string> type = MemberText(entry, "type");
    if (!type)
        type = MemberText(macro, "type");
    key.type = type.value_or("soft");
    return key;
}

// The key and the name are checked before anything is stored, so an entry refused for either
// leaves products and finderSets unchanged. New products go at the end of the list, which must be
// sorted again before ScanProduct is used.
void ProductScanner::AddProductDefinition(const JsonTree& entry)
{
    const std::string macroName = MemberText(entry, "macro").value_or(std::string());
    const JsonTree* macro = &EmptyTree();
    if (!macroName.empty())
    {
        const auto found = macros.find(macroName);
        if (found == macros.end())
        {
            const std::string text = "Scanner definition file: Unknown macro " + macroName;
            VLOG(kChannel, kLogError, text);
            VELORAN_THROW(text);
        }
        macro = &found->second;
    }

    const ProductKey key = ReadProductKey(entry, *macro);
    LocalProductDescription description(key, "", "");
    std::optional<std::string> name = MemberText(entry, "name");
    if (!name)
        name = MemberText(*macro, "name");
    if (!name)
        throw boost::property_tree::ptree_bad_path("No such node", JsonTree::path_type("name"));
    description.name = *name;
    description.getResources =
        ReadBool(entry, "get_resources").value_or(ReadBool(*macro, "get_resources").value_or(true));
    description.localVersion = "not_installed";
    description.macArmPatchNeeded =
        ReadBool(entry, "macARM_patch_needed").value_or(ReadBool(*macro, "macARM_patch_needed").value_or(false));
    // Properties are merged one by one: when the macro has a=1, b=2 and the entry has b=3, c=4,
    // the result is a=1, b=3, c=4.
    if (const JsonTree* properties = FindMember(*macro, "properties"))
        description.properties = *properties;
    if (const JsonTree* properties = FindMember(entry, "properties"))
    {
        for (const auto& [propertyName, value] : *properties)
        {
            const auto existing = description.properties.find(propertyName);
            if (existing != description.properties.not_found())
                description.properties.to_iterator(existing)->second = value;
            else
                description.properties.push_back({propertyName, value});
        }
    }
    // Name and properties must be complete by now, since placeholders in the settings are filled
    // from the description.
    const std::string uninstallers = ReadProductSetting("uninstaller", entry, *macro, description);
    std::size_t start = 0;
    // Splits at ";" and drops empty pieces, so "a;;b;" gives "a" and "b". The "<=" lets start
    // equal the size, where substr returns an empty piece.
    while (start <= uninstallers.size())
    {
        const std::size_t separator = uninstallers.find(';', start);
        const std::string piece =
            uninstallers.substr(start, separator == std::string::npos ? std::string::npos : separator - start);
        if (!piece.empty())
            description.uninstallerPaths.push_back(WithSlashes(piece));
        if (separator == std::string::npos)
            break;
        start = separator + 1;
    }
    description.uninstallerMinVersion = ReadProductSetting("uninstaller_min_version", entry, *macro, description);
    description.prefsPath = WithSlashes(ReadProductSetting("prefs_path", entry, *macro, description));
    description.UpdateUninstallerAvailability();
    products.push_back(description);

    // Creates an empty set even for a product without rules. Entries with the same key add to the
    // same set.
    VersionFinderSet& set = finderSets[key];
    if (!platform.empty())
    {
        // Platform rules are added ahead of the general ones. For each of the two lists the
        // entry's own replaces the macro's as a whole; they are not merged.
        const JsonTree* rules = FindMember(entry, "rules_" + platform);
        if (rules == nullptr)
            rules = FindMember(*macro, "rules_" + platform);
        if (rules != nullptr)
        {
            for (const auto& [unused, rule] : *rules)
                AddRule(set, rule, description);
        }
    }
    const JsonTree* rules = FindMember(entry, "rules");
    if (rules == nullptr)
        rules = FindMember(*macro, "rules");
    if (rules != nullptr)
    {
        for (const auto& [unused, rule] : *rules)
            AddRule(set, rule, description);
    }
    VLOG(kChannel, kLogInfo, set.Count(), " scan rules to find (", key.identifier, ",", key.type, ")");
}

void ProductScanner::AddRule(VersionFinderSet& set, const JsonTree& rule, const LocalProductDescription& description)
{
    if (rule.empty())
        return;
    const std::string& kind = rule.front().first;
    const JsonTree& value = rule.front().second;
    if (kind == "file" || kind == "json")
    {
        // Product placeholders are filled first, so a property whose text holds "<pf64>" still has
        // that macro expanded.
        const std::string path = WithSlashes(ExpandPathMacros(ExpandProductPlaceholders(value.data(), description)));
        if (kind == "file")
            set.Add(std::make_unique<FileVersionFinder>(path));
        else
            set.Add(std::make_unique<JsonVersionFinder>(path));
    }
    else if (kind == "regkey")
    {
        std::vector<std::string> strings;
        bool allStrings = true;
        for (const auto& [unused, element] : value)
        {
            if (!element.empty())
                allStrings = false;
            strings.push_back(element.data());
        }
        if (!allStrings || strings.size() < 2 || strings.size() > 3)
        {
            VLOG(kChannel, kLogWarning, "Missing a string in RegkeyVersionFinder definition in json '", kind, "'");
            return;
        }
        set.Add(std::make_unique<RegKeyVersionFinder>(strings[0], strings[1], strings.size() == 3 ? strings[2] : ""));
    }
    else
    {
        VLOG(kChannel, kLogWarning, "Could not add Unknown Rule '", kind, "'");
    }
}

std::string ProductScanner::ReadProductSetting(const std::string& name, const JsonTree& entry, const JsonTree& macro,
                                               const LocalProductDescription& description) const
{
    const JsonTree* node = FindMember(entry, name);
    if (node == nullptr)
        node = FindMember(macro, name);
    // A node in the entry hides the macro's even when it is empty, which lets an entry switch a
    // macro setting off.
    if (node == nullptr || IsEntirelyEmpty(*node))
        return {};
    // A setting is one text for all platforms or an object with a text per platform. For platform
    // "linux", {"linux": "/opt/x"} gives "/opt/x"; a platform not listed falls back to the node's
    // own text, which is empty for a JSON object.
    const JsonTree* selected = FindMember(*node, platform);
    if (selected == nullptr)
        selected = node;
    const std::string value = IsEntirelyEmpty(*selected) ? node->data() : selected->data();
    return ExpandProductPlaceholders(ExpandPathMacros(value), description);
}

std::string ProductScanner::ExpandProductPlaceholders(const std::string& text,
                                                      const LocalProductDescription& description)
{
    std::string result = text;
    std::size_t position = 0;
    while (true)
    {
        const std::size_t open = result.find('<', position);
        if (open == std::string::npos)
            break;
        const std::size_t close = result.find('>', open + 1);
        if (close == std::string::npos)
            break;
        // The built-in names come before properties of the same name. A property must occur
        // exactly once; otherwise the text stays as written.
        const std::string key = result.substr(open + 1, close - open - 1);
        std::optional<std::string> replacement;
        if (key == "name")
            replacement = description.name;
        else if (key == "sku" || key == "product_id")
            replacement = description.identifier;
        else if (key == "type")
            replacement = description.type;
        else if (description.properties.count(key) == 1)
            replacement = description.properties.find(key)->second.data();
        if (replacement)
        {
            result.replace(open, close - open + 1, *replacement);
            // Continues after the inserted text, so a value containing "<name>" is not expanded
            // again and the loop ends.
            position = open + replacement->size();
        }
        else
            position = close + 1;
    }
    return result;
}

LocalProductDescription ProductScanner::ScanProduct(const ProductKey& key)
{
    VLOG(kChannel, kLogInfo, "Searching for (", key.identifier, ", ", key.type, ")");
    const auto found = std::lower_bound(
        products.begin(), products.end(), key,
        [](const LocalProductDescription& product, const ProductKey& wanted) { return product.Key() < wanted; });
    // lower_bound gives the first key not below the wanted one, so equality is still to be tested.
    // An unknown product gets an empty name and "not_installed".
    if (found == products.end() || found->Key() != key)
        return LocalProductDescription(key, "", "not_installed");

    found->localVersion = "not_installed";
    const auto set = finderSets.find(key);
    if (set != finderSets.end())
    {
        bool itemFound = false;
        // The return value is not used: the set has already put its outcome, including
        // "not_installed" when no item exists, into the version text.
        set->second.FindVersion(found->localVersion, itemFound);
        VLOG(kChannel, kLogInfo, "Searching for ", key.identifier, ", Found ", found->name, "/", found->localVersion);
    }
    found->UpdateUninstallerAvailability();
    return *found;
}
} // namespace Veloran::UpdateManager
