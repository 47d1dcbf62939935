/*
 * Turns velocity curves into small XML files and back, and finds, lists and deletes those files in
 * the Factory and User folders. Reading goes from ReadProfile through ParseProfile, which turns
 * exceptions into a status; writing goes from WriteProfile through MakeDocument. The folder
 * functions build on SortedFiles, so their results do not depend on directory order. No state is
 * kept between calls: callers pass the roots in each time.
 */
#include "juceveloranlib/src/widgets/ormandv1/profiles/VelocityProfiles.h"

#include "basictools/xml_tools.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace Veloran::JuceVeloranLib::VelocityProfiles
{
namespace fs = std::filesystem;

namespace
{
// A standard text-to-float reading (leading blanks skipped, trailing text
// ignored) that does not depend on the locale; throws what std::stof throws.
float ReadFloat(const std::string& text)
{
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are stepped over
    // here: for " +0.5" the parse starts at index 2.
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0)
        ++at;
    if (at < text.size() && text[at] == '+')
        ++at;
    float value = 0.0f;
    const char* first = text.data() + at;
    // Parsing stops at the first character that cannot belong to the number, so "0.75abc" gives
    // 0.75.
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range)
        throw std::out_of_range("stof argument out of range");
    // When no digits were read, end still equals first; an empty or blank attribute ends here.
    if (error != std::errc() || end == first)
        throw std::invalid_argument("invalid stof argument");
    // A curve the engine reads must hold numbers.
    if (!std::isfinite(value))
        throw std::out_of_range("stof argument out of range");
    return value;
}

std::string FormatNumber(float value)
{
    // The longest float in this form has a sign, 39 digits, a point and six decimals, 47
    // characters, so 64 are enough. to_chars writes no terminator, hence the string is built up to
    // result.ptr.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 6);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0.000000");
}

bool IsRegularFile(const fs::path& path)
{
    // With an error code a path that does not exist gives false instead of an exception.
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::vector<fs::path> SortedFiles(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    // A folder that cannot be opened sets the error and the loop body never runs, so callers get
    // an empty list rather than an exception.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (IsRegularFile(it->path()))
            files.push_back(it->path());
    // Directory order differs between systems: name order is the same everywhere.
    std::sort(files.begin(), files.end());
    return files;
}

bool ValidUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the sequence length: 0xC3 shifted by 5 is 0x6, so
        // two bytes. A continuation byte in lead position, or 0xFF, matches no pattern and gives
        // 0.
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // The length check comes before the continuation bytes are read, so a sequence cut off by
        // the end of the text is refused without reading past it.
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2)
                return false;
        i += length;
    }
    return true;
}
} // namespace

ReadResult ParseProfile(std::string text, std::size_t maxPoints)
{
    // The status starts as kNotOpened, which is what the early returns for an empty text and for
    // no "rootnode" report.
    ReadResult result;
    if (text.empty())
        return result;
    try
    {
        XmlTools::XmlFileDocument document(std::move(text), "velocity profile");
        const XmlTools::Node* root = nullptr;
        for (const XmlTools::Node* node = document.mDocument.first_node(); node != nullptr; node = node->next_sibling())
            if (XmlTools::IsElement(node) && XmlTools::NameOf(node) == "rootnode")
            {
                root = node;
                break;
            }
        if (root == nullptr)
            return result;
        // Points are gathered in a local list and handed over only after the loop, so a bad third
        // point does not leave the first two in the result.
        std::vector<Point> points;
        for (const XmlTools::Node* node = XmlTools::FirstChildElement(root, "velocity-curve-point"); node != nullptr;
             node = XmlTools::NextSiblingElement(node, "velocity-curve-point"))
        {
            const XmlTools::Attribute* x = XmlTools::FindAttribute(node, "x");
            const XmlTools::Attribute* y = XmlTools::FindAttribute(node, "y");
            if (x == nullptr || y == nullptr)
            {
                result.mStatus = ReadStatus::kMissingCoordinate;
                return result;
            }
            // Counted before anything is kept: a file of a million points costs nothing.
            if (points.size() >= maxPoints)
                throw std::length_error("Velocity curve editor - Trying to load too many points");
            points.push_back({ReadFloat(XmlTools::ValueOf(x)), ReadFloat(XmlTools::ValueOf(y))});
        }
        result.mStatus = ReadStatus::kOk;
        result.mPoints = std::move(points);
    }
    catch (const std::exception& error)
    {
        result.mStatus = ReadStatus::kError;
        result.mPoints.clear();
        result.mError = error.what();
    }
    return result;
}

ReadResult ReadProfile(const std::string& path, std::size_t maxPoints)
{
    // Directories and paths that do not exist stop here with the default result, kNotOpened.
    if (!IsRegularFile(path))
        return {};
    return ParseProfile(XmlTools::ReadFile(path), maxPoints);
}

std::unique_ptr<XmlTools::Document> MakeDocument(const std::vector<Point>& points)
{
    auto document = std::make_unique<XmlTools::Document>();
    XmlTools::Node* root = XmlTools::CreateDocument(document);
    if (root == nullptr)
        return nullptr;
    for (const Point& point : points)
    {
        XmlTools::Node* node = XmlTools::AddChildNode(*document, "velocity-curve-point", root);
        XmlTools::AddAttribute(*document, node, "x", FormatNumber(point.mX));
        XmlTools::AddAttribute(*document, node, "y", FormatNumber(point.mY));
    }
    return document;
}

WriteStatus WriteProfile(const std::string& path, const std::vector<Point>& points)
{
    const std::unique_ptr<XmlTools::Document> document = MakeDocument(points);
    if (!document)
        return WriteStatus::kNoDocument;
    return XmlTools::SaveDocument(path, document) ? WriteStatus::kWritten : WriteStatus::kNotOpened;
}

std::string ProfileRoot(const std::string& resourcesFolder)
{
    // "/data/Corvane/Resources" keeps "/data/Corvane/" and drops the last component. A folder
    // without a separator gives a path relative to the working directory.
    const std::size_t separator = resourcesFolder.find_last_of("/\\");
    const std::string folder =
        separator == std::string::npos ? std::string() : resourcesFolder.substr(0, separator + 1);
    return folder + "resources/vel_profiles/";
}

std::string UserProfileRoot(const std::string& userFolder)
{
    // Joining through fs::path adds a separator only where one is needed, so the folder may be
    // passed with or without a trailing slash.
    return userFolder.empty() ? std::string() : (fs::path(userFolder) / "vel_profiles").string() + "/";
}

std::vector<Profile> ListProfiles(const std::string& root, const std::string& userRoot)
{
    std::vector<Profile> profiles;
    std::error_code error;
    // This gate covers the user's profiles too: without a Factory folder they are not listed
    // either.
    if (!fs::is_directory(fs::path(root) / "Factory", error))
        return profiles;
    const auto names = [](const fs::path& folder, std::vector<std::string>& into) {
        for (const fs::path& file : SortedFiles(folder))
            if (file.extension() == std::string(".") + kExtension)
                into.push_back(file.stem().string());
    };
    std::vector<std::string> factory;
    names(fs::path(root) / "Factory", factory);
    std::vector<std::string> user;
    names(fs::path(root) / "User", user);
    if (!userRoot.empty())
        names(fs::path(userRoot) / "User", user);
    // std::unique drops only equal neighbours, and the two folders' names were appended one after
    // the other, so they are sorted first: old, both, mine, both becomes both, mine, old.
    std::sort(user.begin(), user.end());
    user.erase(std::unique(user.begin(), user.end()), user.end());
    for (const std::string& name : factory)
        profiles.push_back({name, false});
    for (const std::string& name : user)
        profiles.push_back({name, true});
    return profiles;
}

std::string FindUserProfileFile(const std::string& root, const std::string& userRoot, const std::string& name)
{
    std::string found =
        userRoot.empty() ? std::string() : FindProfileFile((fs::path(userRoot) / "User").string(), name);
    return found.empty() ? FindProfileFile((fs::path(root) / "User").string(), name) : found;
}

std::string FindProfileFile(const std::string& folder, const std::string& name)
{
    // Later matches overwrite earlier ones and the extension is not compared: with mine.txt and
    // mine.vel present, mine.vel is returned.
    std::string found;
    for (const fs::path& file : SortedFiles(folder))
        if (file.stem().string() == name)
            found = file.string();
    return found;
}

bool IsValidProfileName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > kMaxNameLength || !ValidUtf8(name))
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, bytes of a multi-byte character would be negative and fall below
        // 0x20; the cast keeps such names valid.
        const auto u = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || u < 0x20 || u == 0x7F;
    });
}

std::string UserProfilePath(const std::string& root, const std::string& name)
{
    // Checking the name before joining keeps the path inside User: "../Factory/soft" holds a slash
    // and gives an empty path.
    if (root.empty() || !IsValidProfileName(name))
        return {};
    return (fs::path(root) / "User" / (name + "." + kExtension)).string();
}

bool DeleteUserProfile(const std::string& root, const std::string& name)
{
    const std::string path = UserProfilePath(root, name);
    if (path.empty() || !IsRegularFile(path))
        return false;
    std::error_code error;
    return fs::remove(path, error);
}
} // namespace Veloran::JuceVeloranLib::VelocityProfiles
