/*
 * Converts mini preset text to a list of key and value entries and back, and supplies the
 * encodings those values need. Reading copies what it needs out of the parsed XML and reports
 * trouble through a status and a message; the decoders return false, and building a document may
 * throw. The functions share no state, so they can be called in any order. Two pairs undo each
 * other: Base64 encoding and decoding, and cutting the base folder off a sample path and putting
 * it back in front.
 */
#include "juceveloranlib/src/widgets/graphicswidgets/MiniPresetFile.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <exception>
#include <memory>

namespace Veloran::JuceVeloranLib::MiniPresetFile
{
namespace
{
constexpr const char* kSource = "MiniPresetFile.cpp";
// A character's position is its six-bit value. The encoder indexes this text and Sextet searches
// it, so the order is part of the file format.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The length is passed along, so the name needs no terminating zero. The view points into the
// document and must not outlive it.
std::string_view Name(const XmlTools::Node* node)
{
    return {node->name(), node->name_size()};
}

// With a repeated attribute the first one wins; null means the element has none of that name.
const XmlTools::Attribute* Attribute(const XmlTools::Node* node, std::string_view name)
{
    for (const XmlTools::Attribute* a = node->first_attribute(); a != nullptr; a = a->next_attribute())
        if (std::string_view(a->name(), a->name_size()) == name)
            return a;
    return nullptr;
}

// Gives 0 to 63, or -1 for a character outside the alphabet. "=" also gives -1, so DecodeBase64
// handles padding before it calls this.
int Sextet(char c)
{
    const std::size_t at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}
} // namespace

ReadResult Read(std::string text)
{
    ReadResult result;
    if (text.size() > kMaxFileSize)
    {
        result.mStatus = ReadStatus::kUnreadable;
        result.mError = "file larger than " + std::to_string(kMaxFileSize) + " bytes";
        return result;
    }
    std::unique_ptr<XmlTools::XmlFileDocument> document;
    try
    {
        // A parse error arrives as an exception; the handler below turns it into kUnreadable, so
        // callers only have to look at the status.
        document = std::make_unique<XmlTools::XmlFileDocument>(std::move(text), "mini preset");
    }
    catch (const std::exception& error)
    {
        result.mStatus = ReadStatus::kUnreadable;
        result.mError = error.what();
        return result;
    }
    const XmlTools::Node* root = nullptr;
    // Declarations and comments can stand beside the root, so the element type is checked too. The
    // first "rootnode" is taken.
    for (const XmlTools::Node* node = document->mDocument.first_node(); node != nullptr; node = node->next_sibling())
        if (node->type() == rapidxml::node_element && Name(node) == "rootnode")
        {
            root = node;
            break;
        }
    if (root == nullptr)
    {
        result.mStatus = ReadStatus::kUnreadable;
        result.mError = "no \"rootnode\" element";
        return result;
    }
    std::size_t index = 0;
    for (const XmlTools::Node* node = root->first_node(); node != nullptr; node = node->next_sibling())
    {
        // Other elements are passed over without an error. The "instrument_version" that
        // MakeDocument writes is one of them.
        if (node->type() != rapidxml::node_element || Name(node) != "param")
            continue;
        // Counts only "param" elements, from 1: after the version element, the first param is
        // still reported as "param 1".
        ++index;
        const XmlTools::Attribute* key = Attribute(node, "key");
        const XmlTools::Attribute* value = Attribute(node, "value");
        if (key == nullptr || value == nullptr)
        {
            result.mStatus = ReadStatus::kCorrupted;
            result.mError = "param " + std::to_string(index) + " has no " + (key == nullptr ? "key" : "value");
            // Entries read before the bad one are dropped, so a refused file never yields a
            // partial list.
            result.mEntries.clear();
            return result;
        }
        Entry entry;
        // The texts are copied, because the document they point into is destroyed when this
        // function returns.
        entry.mKey.assign(key->value(), key->value_size());
        entry.mValue.assign(value->value(), value->value_size());
        if (const XmlTools::Attribute* normalized = Attribute(node, "normalized"))
            entry.mNormalized = std::string(normalized->value(), normalized->value_size());
        result.mEntries.push_back(std::move(entry));
    }
    return result;
}

// The entries keep their order in the file. "normalized" is written only where an entry has it,
// which tells an absent value from an empty one.
std::unique_ptr<XmlTools::Document> MakeDocument(const std::vector<Entry>& entries)
{
    auto document = std::make_unique<XmlTools::Document>();
    XmlTools::Node* root = XmlTools::CreateDocument(document);
    if (root == nullptr)
        throw CException("Error on creating XML document.", kSource, __LINE__);
    XmlTools::Node* version = XmlTools::AddChildNode(*document, "instrument_version", root);
    XmlTools::AddAttribute(*document, version, "value", kInstrumentVersion);
    for (const Entry& entry : entries)
    {
        XmlTools::Node* param = XmlTools::AddChildNode(*document, "param", root);
        XmlTools::AddAttribute(*document, param, "key", entry.mKey);
        XmlTools::AddAttribute(*document, param, "value", entry.mValue);
        if (entry.mNormalized)
            XmlTools::AddAttribute(*document, param, "normalized", *entry.mNormalized);
    }
    return document;
}

bool Save(const std::string& path, const std::vector<Entry>& entries)
{
    return XmlTools::SaveDocument(path, MakeDocument(entries));
}

// Packs three bytes into 24 bits and writes them as four six-bit characters. The bytes 4D 61 make
// the group 4D6100, whose sextets 19, 22 and 4 give "TWE", and "=" stands for the missing third
// byte.
std::string EncodeBase64(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3)
    {
        const std::size_t left = bytes.size() - i;
        const std::uint32_t group = (static_cast<std::uint32_t>(bytes[i]) << 16) |
                                    (left > 1 ? static_cast<std::uint32_t>(bytes[i + 1]) << 8 : 0u) |
                                    (left > 2 ? static_cast<std::uint32_t>(bytes[i + 2]) : 0u);
        text += kAlphabet[(group >> 18) & 63u];
        text += kAlphabet[(group >> 12) & 63u];
        text += left > 1 ? kAlphabet[(group >> 6) & 63u] : '=';
        text += left > 2 ? kAlphabet[group & 63u] : '=';
    }
    return text;
}

// An empty text succeeds with no bytes. After a false return, bytes may hold the groups decoded
// before the bad one, so callers must not use it.
bool DecodeBase64(std::string_view text, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    if (text.size() % 4 != 0)
        return false;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4)
    {
        const bool last = i + 4 == text.size();
        std::array<int, 4> sextets{};
        int padding = 0;
        for (std::size_t j = 0; j < 4; ++j)
        {
            const char c = text[i + j];
            if (c == '=')
            {
                // Padding only closes the last group, and only its last one or two places.
                if (!last || j < 2)
                    return false;
                ++padding;
                sextets[j] = 0;
                continue;
            }
            // A character after padding is refused: "AB=C" fails here at its last place.
            if (padding != 0)
                return false;
            sextets[j] = Sextet(c);
            if (sextets[j] < 0)
                return false;
        }
        const std::uint32_t group =
            (static_cast<std::uint32_t>(sextets[0]) << 18) | (static_cast<std::uint32_t>(sextets[1]) << 12) |
            (static_cast<std::uint32_t>(sextets[2]) << 6) | static_cast<std::uint32_t>(sextets[3]);
        // Each cast keeps the low eight bits. "TWE=" gives the group 4D6100 and one padding, so 4D
        // and 61 are written and the third byte is left out.
        bytes.push_back(static_cast<std::uint8_t>(group >> 16));
        if (padding < 2)
            bytes.push_back(static_cast<std::uint8_t>(group >> 8));
        if (padding < 1)
            bytes.push_back(static_cast<std::uint8_t>(group));
    }
    return true;
}

// value is written only on success; after false it keeps what the caller had in it.
bool ParseNumber(std::string_view text, double& value)
{
    // from_chars reads no sign "+" and no white space; strtod's "+" is kept.
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+')
    {
        digits.remove_prefix(1);
        // from_chars accepts a minus sign, so without this test "+-5" would be read as -5.
        if (!digits.empty() && digits.front() == '-')
            return false;
    }
    if (digits.empty())
        return false;
    double read = 0.0;
    const char* const end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, read);
    // The end test refuses trailing text such as "1.5x". from_chars also accepts "inf" and "nan",
    // which the finite test turns away.
    if (error != std::errc() || stop != end || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

std::string NormalizeSeparators(std::string text)
{
    for (char& c : text)
        if (c == '\\')
            c = '/';
    return text;
}

// The separator after the base stays in the result if the base does not end in one: "/a/Samples"
// turns "/a/Samples/x.wav" into "/x.wav", while "/a/Samples/" leaves "x.wav". ResolveStoredPath
// joins both forms again. The length test also keeps the index below within the path.
std::string ToStoredPath(const std::string& baseFolder, const std::string& path)
{
    if (baseFolder.empty() || path.size() <= baseFolder.size() || path.compare(0, baseFolder.size(), baseFolder) != 0)
        return std::string();
    // "/a/Samples2/x.wav" does not lie in "/a/Samples".
    if (!IsSeparator(baseFolder.back()) && !IsSeparator(path[baseFolder.size()]))
        return std::string();
    return path.substr(baseFolder.size());
}

bool ResolveStoredPath(const std::string& baseFolder, const std::string& value, std::string& path, std::string& why)
{
    path.clear();
    // Tested before the base folder, so an empty stored path is accepted even when no base folder
    // is set.
    if (value.empty())
        return true;
    if (baseFolder.empty())
    {
        why = "a sample path without a samples folder";
        return false;
    }
    if (value.find('\0') != std::string::npos)
    {
        why = "a sample path holding a NUL";
        return false;
    }
    const std::string relative = NormalizeSeparators(value);
    if (relative.size() >= 2 && relative[1] == ':')
    {
        why = "a sample path with a drive letter";
        return false;
    }
    std::size_t start = 0;
    // Walks the parts between separators and compares each as a whole, so "a..b" passes and
    // "/../x" fails at its second part. Without a further separator the end is clamped to the
    // text's size, and the next start lies beyond it, which ends the loop.
    while (start <= relative.size())
    {
        const std::size_t stop = std::min(relative.find('/', start), relative.size());
        if (relative.compare(start, stop - start, "..") == 0)
        {
            why = "a sample path leaving the samples folder";
            return false;
        }
        start = stop + 1;
    }
    const std::string base = NormalizeSeparators(baseFolder);
    // One side must supply the separator. Otherwise "/a/Samples" and "2/x.wav" would join to
    // "/a/Samples2/x.wav", beside the base folder. Both texts are known to be non-empty here.
    if (base.back() != '/' && relative.front() != '/')
    {
        why = "a sample path leaving the samples folder";
        return false;
    }
    std::string joined = base + relative;
    // The limit applies to the joined path, base folder included: 256 characters pass and 257 do
    // not.
    if (joined.size() > kMaxPathLength)
    {
        why = "a sample path longer than " + std::to_string(kMaxPathLength) + " characters";
        return false;
    }
    path = std::move(joined);
    return true;
}
} // namespace Veloran::JuceVeloranLib::MiniPresetFile
