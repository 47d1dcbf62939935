/*
 * Reads the user's preferences from a small XML file into four collections and writes them back.
 * Load sorts the elements by name and attribute, and has the text of a damaged file copied aside.
 * Render turns the collections into text, and Save writes that text unless the file is known to
 * hold it already. That knowledge sits in mFileText, which Load sets only when rendering what it
 * just read gives the file's exact bytes. A file path must be set first, since Load and Save both
 * fail on an empty one.
 */
#include "wrapperlib/src/Params/Preferences.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "basictools/xml_tools.h"

#include <Poco/Base64Decoder.h>
#include <Poco/Base64Encoder.h>
#include <utf8.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

namespace Veloran::WrapperLib
{
namespace
{
constexpr const char* kGuiChannel = "gui";
// The name ends with a blank; kept so existing log configurations still match.
constexpr const char* kPrefChannel = "Preferences ";

// Float parameters and data parameters share this element name; the attribute, value or data,
// tells them apart.
constexpr std::string_view kParamNode = "param";
constexpr std::string_view kGuiNode = "gui";
constexpr std::string_view kGuiStrNode = "guiStr";
constexpr std::string_view kNameAttribute = "name";
constexpr std::string_view kValueAttribute = "value";
constexpr std::string_view kDataAttribute = "data";

std::string_view NameOf(const XmlTools::Node& node)
{
    // rapidxml gives text as a pointer and a length, and the text need not end with a zero, so the
    // length is always passed on.
    return {node.name(), node.name_size()};
}

// The first attribute of that name; a repeated one is ignored with a warning.
const XmlTools::Attribute* FindAttribute(const XmlTools::Node& element, std::string_view name, const std::string& path)
{
    const XmlTools::Attribute* found = nullptr;
    for (const XmlTools::Attribute* attribute = element.first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        if (std::string_view(attribute->name(), attribute->name_size()) != name)
            continue;
        if (found == nullptr)
            found = attribute;
        else
            VLOG(kGuiChannel, kLogWarning, "[XML] Repeated attribute ", name, " ignored in preferences file ", path);
    }
    return found;
}

std::string ValueOf(const XmlTools::Attribute& attribute)
{
    return {attribute.value(), attribute.value_size()};
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A number as "%f" writes it, read independent of the locale. A comma stands
// for the decimal point in files written under a comma locale. Anything that
// is not wholly a finite float gives no value.
std::optional<float> ParseFloat(std::string text)
{
    // For an empty or all-blank text the forward search ends at end() and the backward one at
    // begin(), so first >= last catches both.
    const auto first = std::find_if_not(text.begin(), text.end(), IsBlank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), IsBlank).base();
    if (first >= last)
        return std::nullopt;
    text = std::string(first, last);
    if (text.find('.') == std::string::npos)
    {
        // A single comma is converted only when there is no point: "0,5" becomes "0.5". "1.234,5"
        // and "1,2,3" keep their commas, so the parse stops early and they are refused.
        const std::size_t comma = text.find(',');
        if (comma != std::string::npos && text.find(',', comma + 1) == std::string::npos)
            text[comma] = '.';
    }
    const char* begin = text.data();
    const char* const end = text.data() + text.size();
    // std::from_chars does not accept a leading plus sign.
    if (*begin == '+')
        ++begin;
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(begin, end, value);
    // The pointer test refuses trailing characters, as in "12abc". std::from_chars also accepts
    // "inf" and "nan", hence the finite test. The range test must precede the cast, because
    // converting a double beyond the float range, such as 1e39, is undefined behaviour.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value) ||
        std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(value);
}

// "%f" in the C locale: six decimals.
std::string FormatFloat(float value)
{
    // Ample room: the largest float has 39 digits before the point, which with a sign, the point
    // and six decimals makes 47 characters.
    std::array<char, 512> buffer{};
    const std::to_chars_result result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                                      static_cast<double>(value), std::chars_format::fixed, 6);
    if (result.ec != std::errc())
        return "0.000000";
    return std::string(buffer.data(), result.ptr);
}

// The document printer refuses text that is not UTF-8, and a NUL it writes
// would end the file for the reader; such a text is saved with replacement
// characters (and without NULs) instead of costing the whole file.
std::string ValidText(const std::string& text, const std::string& what)
{
    // Tested apart from the encoding, because a NUL is valid UTF-8.
    const bool hasNul = text.find('\0') != std::string::npos;
    const bool isUtf8 = utf8::is_valid(text.begin(), text.end());
    if (isUtf8 && !hasNul)
        return text;
    VLOG(kGuiChannel, kLogWarning, "[XML] Invalid text in preference ", what, " replaced");
    std::string valid;
    if (isUtf8)
        valid = text;
    else
        utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));
    // Runs after both branches, since text with invalid bytes may contain NULs too.
    std::erase(valid, '\0');
    return valid;
}

// Only the name is made valid here. The value must already be fit for the printer: callers pass
// formatted numbers, Base64 or the result of ValidText.
void AddEntry(XmlTools::Document& document, XmlTools::Node* root, std::string_view element, const std::string& name,
              std::string_view valueAttribute, const std::string& value)
{
    XmlTools::Node* const entry = XmlTools::AddChildNode(document, element, root);
    XmlTools::AddAttribute(document, entry, kNameAttribute, ValidText(name, name));
    XmlTools::AddAttribute(document, entry, valueAttribute, value);
}

// Keeps the text of a file that could not be read whole beside it, so that
// the entries lost by the load survive the next save.
void KeepDamagedFile(const std::string& path)
{
    const std::string text = XmlTools::ReadFile(path);
    // With nothing to keep, a copy saved earlier stays untouched.
    if (text.empty())
        return;
    const std::string copy = path + Preferences::kDamagedSuffix;
    const std::string native = XmlTools::ToNativePath(copy);
    // The text goes to a temporary name first, so that a partly written copy never takes the place
    // of one kept earlier.
    const std::string temporary = native + ".tmp";
    std::FILE* const file = std::fopen(temporary.c_str(), "wb");
    bool written = file != nullptr;
    if (file != nullptr)
    {
        written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        // Closing flushes the buffer and can fail even when fwrite reported success. fclose stands
        // first in the condition so that the file is closed after a failed write as well.
        written = std::fclose(file) == 0 && written;
    }
    if (written && std::rename(temporary.c_str(), native.c_str()) == 0)
    {
        VLOG(kGuiChannel, kLogWarning, "[XML] Damaged preferences file kept as ", copy);
        return;
    }
    std::remove(temporary.c_str());
    VLOG(kGuiChannel, kLogError, "[XML] Could not keep damaged preferences file as ", copy);
}

// Gives the character's index in the Base64 alphabet ('A' is 0, 'a' 26, '0' 52) and -1 for
// anything else, "=" included. DecodeBase64 uses only the sign, to tell whether the character
// belongs to the alphabet.
int DecodeChar(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}
} // namespace

Preferences::~Preferences() = default;

void Preferences::SetFilePath(const std::string& path)
{
    const std::string folder = GetFolderFromPath(path);
    // A bare name has no folder: joining would name the system's /tmp.
    if (folder.empty() && (path.empty() || (path[0] != '/' && path[0] != '\\')))
    {
        VLOG(kGuiChannel, kLogError, "[XML] No folder for the preferences file in ", path);
        // Cleared so that Load and Save fail from here on instead of using the file of an earlier
        // path.
        mFilePath.clear();
        return;
    }
    mFilePath = folder + "/tmp/" + kFileName;
}

void Preferences::SetParamPref(const std::string& name, float value)
{
    // Load appends repeated names as they come, so a name can occur more than once; the search
    // stops at the first.
    for (ParamPref& pref : mParamPrefs)
    {
        if (pref.mName == name)
        {
            pref.mValue = value;
            return;
        }
    }
    mParamPrefs.push_back({name, value});
}

void Preferences::SetDataPref(const std::string& name, const std::uint8_t* bytes, std::size_t length)
{
    // Copied before any entry is touched, so bytes may point into the very data being replaced. A
    // null pointer gives an empty value whatever the length.
    std::vector<std::uint8_t> copy;
    if (bytes != nullptr)
        copy.assign(bytes, bytes + length);
    for (DataPref& pref : mDataPrefs)
    {
        if (pref.mName == name)
        {
            pref.mData = std::move(copy);
            return;
        }
    }
    mDataPrefs.push_back({name, std::move(copy)});
}

bool Preferences::Load()
{
    // Cleared first, so that after a failed load Save cannot take its shortcut and has to write.
    mFileText.clear();
    mParamPrefs.clear();
    mDataPrefs.clear();
    mGuiPrefs.clear();
    mGuiStrPrefs.clear();

    // The file's own text, to know whether a save would write it again.
    std::string fileText;
    {
        std::ifstream file;
        // Binary mode keeps the bytes as they are, line ends included; the comparison with the
        // rendered text at the end of Load depends on that. The enclosing block closes the file
        // before it is parsed.
        if (!mFilePath.empty())
            file.open(XmlTools::ToNativePath(mFilePath), std::ios::binary);
        if (!file.is_open())
        {
            VLOG(kGuiChannel, kLogNotice, " xml pref file not found : ", mFilePath);
            return false;
        }
        fileText.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // The nodes belong to the document and point into the parsed text, so both are declared
    // outside the try block and outlive the loop over the nodes.
    std::unique_ptr<XmlTools::Document> document;
    std::string text;
    try
    {
        const XmlTools::Node* const root = XmlTools::ParseFileRootNode(mFilePath, document, text);
        if (root == nullptr)
        {
            VLOG(kGuiChannel, kLogError, " Error on opening preferences XML file : ", mFilePath);
            KeepDamagedFile(mFilePath);
            return false;
        }

        for (const XmlTools::Node* entry = root->first_node(); entry != nullptr; entry = entry->next_sibling())
        {
            // Comments and other nodes that are not elements carry no preference.
            if (entry->type() != rapidxml::node_element)
                continue;
            const XmlTools::Attribute* const nameAttribute = FindAttribute(*entry, kNameAttribute, mFilePath);
            // A missing name ends the whole load: entries read before it stay in the collections,
            // later ones are not read, and the handler below keeps a copy of the file. An
            // unreadable number further down costs only its own entry.
            if (nameAttribute == nullptr)
                VELORAN_THROW("Attribute (" + std::string(kNameAttribute) + ") required not defined");
            const std::string name = ValueOf(*nameAttribute);

            // The data attribute decides before the element name is looked at, so an entry that
            // has both data and value becomes a data preference.
            if (const XmlTools::Attribute* const data = FindAttribute(*entry, kDataAttribute, mFilePath))
            {
                DataPref pref{name, {}};
                // On bad data the entry is still added, with the bytes of the complete groups that
                // came before the fault.
                if (!DecodeBase64(ValueOf(*data), pref.mData))
                    VLOG(kPrefChannel, kLogError, " Error while reading preference (bad data for data pref ", name,
                         ")");
                mDataPrefs.push_back(std::move(pref));
                continue;
            }

            const XmlTools::Attribute* const valueAttribute = FindAttribute(*entry, kValueAttribute, mFilePath);
            if (valueAttribute == nullptr)
                VELORAN_THROW("Attribute (" + std::string(kValueAttribute) + ") required not defined");
            const std::string value = ValueOf(*valueAttribute);

            const std::string_view element = NameOf(*entry);
            if (element == kGuiStrNode)
            {
                // In the two maps the last entry of a repeated name wins, whereas the vectors keep
                // every one.
                mGuiStrPrefs[name] = value;
                continue;
            }
            // Elements of other names are left out of the collections, so the next text written no
            // longer has them.
            if (element != kParamNode && element != kGuiNode)
                continue;

            // A value that is not a number is left out rather than read as 0.
            const std::optional<float> number = ParseFloat(value);
            if (!number)
            {
                VLOG(kPrefChannel, kLogError, " Error while reading preference (bad value for pref ", name, ")");
                continue;
            }
            if (element == kParamNode)
                mParamPrefs.push_back({name, *number});
            else
                mGuiPrefs[name] = *number;
        }
    }
    catch (const std::exception& error)
    {
        const std::string message = error.what();
        if (message.empty())
            VLOG(kGuiChannel, kLogError, "[XML] Error on parse preferences file ", mFilePath);
        else
            VLOG(kGuiChannel, kLogError, "[XML] Error on parse preferences file ", mFilePath, " : ", message);
        KeepDamagedFile(mFilePath);
        return false;
    }
    // If the file was edited by hand or held something Load left out, the two texts differ,
    // mFileText stays empty and the next Save writes the file.
    if (const std::optional<std::string> rendered = Render(); rendered && *rendered == fileText)
        mFileText = std::move(fileText);
    return true;
}

// Equal collections must give equal text, as Load and Save compare it byte for byte. The order is
// therefore fixed: float parameters, editor numbers, editor strings, then data; vectors keep their
// order and maps go by name.
std::optional<std::string> Preferences::Render() const
{
    auto document = std::make_unique<XmlTools::Document>();
    XmlTools::Node* const root = XmlTools::CreateDocument(document);
    if (root == nullptr)
    {
        VLOG(kGuiChannel, kLogError, " Error on opening XML document.");
        return std::nullopt;
    }

    for (const ParamPref& pref : mParamPrefs)
        AddEntry(*document, root, kParamNode, pref.mName, kValueAttribute, FormatFloat(pref.mValue));
    for (const auto& [name, value] : mGuiPrefs)
        AddEntry(*document, root, kGuiNode, name, kValueAttribute, FormatFloat(value));
    for (const auto& [name, value] : mGuiStrPrefs)
        AddEntry(*document, root, kGuiStrNode, name, kValueAttribute, ValidText(value, name));
    for (const DataPref& pref : mDataPrefs)
        AddEntry(*document, root, kParamNode, pref.mName, kDataAttribute,
                 EncodeBase64(pref.mData.data(), pref.mData.size()));
    return XmlTools::RenderDocument(mFilePath, document);
}

bool Preferences::Save()
{
    const std::optional<std::string> text = Render();
    if (!text)
        return false;
    // The editor sets its saved size each time it opens: the same text again
    // is not worth a write and a flush to the disk.
    std::error_code error;
    // An empty mFileText means that the file's content is not known to match. The file is also
    // looked for on disk, so that one deleted meanwhile is written again; with the error argument
    // a failed check does not throw and leads to a write.
    if (!mFilePath.empty() && !mFileText.empty() && *text == mFileText &&
        std::filesystem::is_regular_file(XmlTools::ToNativePath(mFilePath), error))
        return true;
    if (mFilePath.empty() || !XmlTools::WriteFileReplacing(mFilePath, *text))
    {
        VLOG(kGuiChannel, kLogError, " Failed to save preferences on file ", mFilePath);
        return false;
    }
    // Updated only after a successful write, so a failed text is not mistaken for the file's
    // content and the next Save tries again.
    mFileText = *text;
    return true;
}

std::string EncodeBase64(const std::uint8_t* bytes, std::size_t length)
{
    std::ostringstream out;
    {
        Poco::Base64Encoder encoder(out);
        // Zero turns off the encoder's line breaks, which would otherwise end up inside the
        // attribute value.
        encoder.rdbuf()->setLineLength(0);
        // The data pointer of an empty vector may be null, so nothing is written for a length of
        // zero.
        if (length > 0)
            encoder.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(length));
        // Closing writes out the last incomplete group with its padding: the single byte 'M'
        // becomes "TQ==" only here.
        encoder.close();
    }
    return out.str();
}

bool DecodeBase64(const std::string& text, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    // The decoder is lenient (a lone trailing character, data after padding);
    // the groups are checked here first and only the sound ones decoded.
    std::string groups;
    groups.reserve(text.size());
    std::array<char, 4> group{};
    std::size_t filled = 0;
    bool padded = false;
    bool valid = true;
    for (const char c : text)
    {
        if (IsBlank(c))
            continue;
        // Nothing but blanks may follow a padded group, and "=" is allowed only in the third or
        // fourth place. In "TQ==TQ" the second T is refused, which leaves the byte 'M' and a false
        // result.
        if (padded || (c == '=' ? filled < 2 : DecodeChar(c) < 0))
        {
            valid = false;
            break;
        }
        group[filled++] = c;
        if (filled < 4)
            continue;
        // "=" may end a group only as "x==" or "xx=".
        if (group[2] == '=' && group[3] != '=')
        {
            valid = false;
            break;
        }
        padded = group[3] == '=';
        groups.append(group.data(), group.size());
        filled = 0;
    }
    // One to three characters are left over without a full group: "TWFuTQ" yields "Man" and false.
    if (filled != 0)
        valid = false;

    if (!groups.empty())
    {
        std::istringstream in(groups);
        Poco::Base64Decoder decoder(in);
        // Four characters give at most three bytes; padding makes it fewer.
        bytes.reserve(groups.size() / 4 * 3);
        try
        {
            // c is an int so that a decoded byte 0xFF, read as 255, differs from the end marker.
            for (int c = decoder.get(); c != std::char_traits<char>::eof(); c = decoder.get())
                bytes.push_back(static_cast<std::uint8_t>(c));
        }
        catch (const std::exception&)
        {
            valid = false;
        }
    }
    return valid;
}
} // namespace Veloran::WrapperLib
