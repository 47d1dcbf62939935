#include "updatemanager/src/ProductDescription.h"

#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "basictools/StringUtils.h"
#include "updatemanager/src/Safety.h"

#include <boost/property_tree/exceptions.hpp>

#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace Veloran::UpdateManager
{
namespace
{
constexpr const char* kChannel = "description";
constexpr const char* kOperation = "Veloran::UpdateManager::ProductDescription::AddResourceServerInfo";

// One version part: an optional sign, then decimal digits up to 65535.
bool ParseVersionPart(const std::string& text, std::uint64_t& value)
{
    std::size_t i = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
    {
        negative = text[0] == '-';
        i = 1;
    }
    if (i >= text.size())
        return false;
    std::uint64_t number = 0;
    for (; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
        number = number * 10 + static_cast<std::uint64_t>(text[i] - '0');
        if (number > 65535)
            return false;
    }
    value = negative ? (65536 - number) & 0xFFFF : number;
    return true;
}

// "true"/"false"/"1"/"0"; anything else counts as absent.
std::optional<bool> ParseBoolText(const std::string& text)
{
    if (text == "true" || text == "1")
        return true;
    if (text == "false" || text == "0")
        return false;
    return std::nullopt;
}

std::string OptionalText(const JsonTree& tree, const std::string& path)
{
    return tree.get<std::string>(path, std::string());
}

void LogError(const std::string& rest)
{
    // The server's texts and the parser's errors about them; an address in
    // them is escaped already, which escaping again keeps.
    VLOG(kChannel, kLogError, kOperation, EscapedForLog(rest));
}

const char* const kStyleBlock = "<style type=\"text/css\"> \n"
                                "h1, h2, h3, ul, li,html,p{font-family:Arial, Helvetica, sans-serif; } \n"
                                "li{font-size:18px;} \n"
                                "h3{font-size:20px;}\n"
                                "html{background-color:#f7f7f7;}\n"
                                "p{font-size:18px;}\n"
                                "</style>";
} // namespace

std::uint64_t ParseVersion(const std::string& text)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t dot = text.find('.', start);
        pieces.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    if (pieces.size() < 2)
        return 0;
    std::uint64_t parts[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < pieces.size() && i < 4; ++i)
    {
        if (!ParseVersionPart(pieces[i], parts[i]))
            return 0;
    }
    return (parts[0] << 48) | (parts[1] << 32) | (parts[2] << 16) | parts[3];
}

LocalProductDescription::LocalProductDescription(const ProductKey& key, const std::string& productName,
                                                 const std::string& version)
    : identifier(key.identifier), type(key.type), name(productName), localVersion(version)
{}

bool ProductComponent::IsValid() const
{
    std::string address;
    return !permalink.empty() && IsMd5Text(checksum) && !hash.empty() && !kind.empty() && kind != "zentra" &&
           MakeHttpsUrl(permalink, address) && IsSafePathComponent(kind);
}

bool ProductDescription::AddResourceServerInfo(const JsonTree& element)
{
    try
    {
        // 1. Match; nothing changes before the element is known to be ours.
        const std::string sku = element.get<std::string>("product_sku");
        const std::string productId = OptionalText(element, "product_id");
        if (identifier != sku && identifier != productId)
            return false;

        // 2 to 4. Required texts and the links.
        const std::string newName = !name.empty() ? name : element.get<std::string>("name");
        const std::string newPermalink = element.get<std::string>("permalink");
        const std::string newVersion = element.get<std::string>("version");
        const std::string newFaq = OptionalText(element, "links.faq_page.href");
        const std::string newBuy = OptionalText(element, "links.buy.href");
        const std::string newResources = OptionalText(element, "links.product_resources.href");
        std::string newProductPage = OptionalText(element, "links.product_page.href");
        if (newProductPage.empty())
            newProductPage = element.get<std::string>("resources_site_link");

        // What is downloaded here is run: it only ever comes over a verified TLS channel.
        std::string httpsAddress;
        if (!MakeHttpsUrl(newPermalink, httpsAddress))
        {
            LogError("Refused download address " + RedactUrl(newPermalink) + ": only https:// addresses are used");
            return false;
        }

        // 5. Release notes.
        const std::string notesUrl = WriteReleaseNotes(element);

        // 6. Platform texts, stored at once.
        platformMinVersion = OptionalText(element, "platform_min_version");
        platformMaxVersion = OptionalText(element, "platform_max_version");
        platformDisplayVersion = OptionalText(element, "platform_display_version");

        // 7. 64-bit, from the local properties.
        const std::string first64 = properties.get<std::string>("first_64bit_only", std::string());
        const auto only64Text = properties.get_optional<std::string>("64bit_only");
        const std::optional<bool> only64 = only64Text ? ParseBoolText(*only64Text) : std::nullopt;
        bool sixtyFour = false;
        if (only64.value_or(false))
            sixtyFour = true;
        else if (!first64.empty() && ParseVersion(newVersion) >= ParseVersion(first64))
            sixtyFour = true;
        if (sixtyFour && platformDisplayVersion.find("64") == std::string::npos)
            platformDisplayVersion += " 64 bit";
        is64BitOnly = sixtyFour;

        // 8. Size and checksum.
        std::uint64_t newSize = 0;
        if (!ParseUnsigned64(OptionalText(element, "size"), newSize))
            newSize = 0;
        size = newSize;
        // A checksum of another form never matches: the download is refused as
        // one without a checksum is.
        checksum = OptionalText(element, "checksum");
        if (!checksum.empty() && !IsMd5Text(checksum))
        {
            LogError("Refused checksum " + checksum + ": not an MD5 in hexadecimal");
            checksum.clear();
        }

        // 9.
        name = newName;
        permalink = newPermalink;
        latestVersion = newVersion;
        productPageUrl = newProductPage;
        buyUrl = newBuy;
        releaseNotesUrl = notesUrl;
        productResourcesUrl = newResources;
        faqUrl = newFaq;

        // 10. Components.
        components.clear();
        if (const auto list = element.get_child_optional("components"))
        {
            for (const auto& [unused, node] : *list)
            {
                ProductComponent component;
                component.checksum = node.get<std::string>("checksum");
                component.kind = node.get<std::string>("kind");
                component.hash = node.get<std::string>("hash");
                const std::string sizeText = node.get<std::string>("size");
                if (!ParseUnsigned64(sizeText, component.size))
                    throw boost::property_tree::ptree_bad_data("conversion of data to type \"uint64\" failed",
                                                               sizeText);
                component.permalink = node.get<std::string>("permalink");
                if (component.IsValid())
                    components.push_back(component);
            }
        }
        return true;
    }
    catch (const boost::property_tree::ptree_error& error)
    {
        LogError(std::string("Parse error: ") + error.what());
        return false;
    }
}

std::string ProductDescription::WriteReleaseNotes(const JsonTree& element)
{
    const std::string notes = OptionalText(element, "release_notes_html");
    if (notes.empty())
        return {};
    const std::string notesFolder = CSingleton<Resources>::GetInstance()->GetResourcesFolder() + "temp";
    try
    {
        Utf8ToWide(notes); // throws on text that is not UTF-8
        const fs::path folder(notesFolder);
        const fs::path parent = folder.parent_path();
        if (parent.empty() || !fs::exists(parent))
            return {};
        // The file name is made of local data that may come from the command line.
        const std::string fileName = type + "_" + identifier + ".html";
        if (!IsSafePathComponent(type) || !IsSafePathComponent(identifier) || !IsSafePathComponent(fileName))
            return {};
        if (!fs::exists(folder))
            fs::create_directory(folder);

        std::string text = notes;
        ReplaceAll(text, "\xE2\x80\x9C", "\"");
        ReplaceAll(text, "\xE2\x80\x9D", "\"");
        ReplaceAll(text, "\xE2\x80\x98", "'");
        ReplaceAll(text, "\xE2\x80\x99", "'");
        const fs::path file = folder / fileName;
        try
        {
            WriteFileReplacing(file, std::string(kStyleBlock) + "\n\n" + text);
        }
        catch (const std::runtime_error&)
        {
            return {};
        }
        return "file://" + fs::absolute(file).string();
    }
    catch (const std::exception& error)
    {
        LogError(std::string(error.what()) + "\n[LOG] ## dest_dir = " + notesFolder);
        return {};
    }
}

void LocalProductDescription::UpdateUninstallerAvailability()
{
    uninstallerIndex = 0;
    uninstallerAvailable = false;
    if (uninstallerPaths.empty())
        return;
    if (!uninstallerMinVersion.empty() && ParseVersion(localVersion) < ParseVersion(uninstallerMinVersion))
        return;
    for (std::size_t i = 0; i < uninstallerPaths.size(); ++i)
    {
        // A path whose status cannot be read counts as absent.
        std::error_code error;
        if (fs::exists(fs::path(uninstallerPaths[i]), error) && !error)
        {
            uninstallerAvailable = true;
            uninstallerIndex = static_cast<std::int32_t>(i);
            return;
        }
    }
}
} // namespace Veloran::UpdateManager
