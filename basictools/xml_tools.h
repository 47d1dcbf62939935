#pragma once

#include <rapidxml/rapidxml.hpp>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

// Reading and writing of every XML file of the system, over RapidXML.
// Documents are parsed in place: their text buffer must outlive them.
namespace XmlTools
{
using Document = rapidxml::xml_document<char>;
using Node = rapidxml::xml_node<char>;
using Attribute = rapidxml::xml_attribute<char>;

// Deepest element nesting accepted from a file; RapidXML, the printer and
// CopyNode recurse once per level.
constexpr int kMaxElementDepth = 256;

// PrintNode flag, the value of rapidxml::print_no_indenting.
constexpr int kPrintNoIndenting = 0x1;

// Largest file ReadFile accepts.
constexpr long long kMaxFileSize = 0x7FFFFFFFLL;

// "0" gives false, "1" true; anything else throws.
bool ParseBool(const std::string& value, const std::string& nodeName, const std::string& attributeName);

// Each throws "Attribute empty for node " + nodeName for a null attribute, and
// the forms with constants for an empty one too.
bool GetBoolAttribute(const Attribute* attribute, const std::string& nodeName);
bool GetBoolAttribute(const Attribute* attribute, const std::string& nodeName,
                      const std::map<std::string, double>& constants);
bool GetBoolAttribute(const Attribute* attribute, const std::string& nodeName,
                      const std::map<std::string, double>& constants,
                      const std::map<std::string, std::string>& variables);

// Name of a node and value of an attribute as texts (RapidXML keeps sizes, not terminators, after in-place parsing).
inline std::string_view NameOf(const Node* node)
{
    return {node->name(), node->name_size()};
}
inline std::string ValueOf(const Attribute* attribute)
{
    return {attribute->value(), attribute->value_size()};
}

// The first attribute of the element named exactly name (case-sensitive), or null.
const Attribute* FindAttribute(const Node* element, std::string_view name);

// The first child element, or next sibling element, named exactly name, or null.
const Node* FirstChildElement(const Node* element, std::string_view name);
const Node* NextSiblingElement(const Node* element, std::string_view name);

inline bool IsElement(const Node* node)
{
    return node->type() == rapidxml::node_element;
}

// Value of the attribute named exactly name; throws when there is none.
std::string GetRequiredAttribute(const Node* element, const std::string& name);

// 0 "item", 1 "path", 2 "id", 3 "name".
std::string GetAttributeNameForId(int id);

// Reads "version" as major.minor.bugfix (std::stoi on each part).
bool ReadVersion(const Node* element, int& major, int& minor, int& bugfix);

// The path handed to the operating system: a backslash (from files made on
// Windows) becomes the native "/".
std::string ToNativePath(const std::string& path);

// The whole file, or an empty string when it can't be opened or sized.
// Files larger than kMaxFileSize are refused (empty string, error logged).
std::string ReadFile(const std::string& path);
std::string ReadFile(const std::u16string& path);

// Reads the file into text and parses it into document (created when null).
// False, with text and document unchanged, for an empty or unreadable file.
bool ParseFile(const std::string& path, std::unique_ptr<Document>& document, std::string& text);

// ParseFile, then the first top-level element named "rootnode" (or null).
Node* ParseFileRootNode(const std::string& path, std::unique_ptr<Document>& document, std::string& text);

// A parsed file that owns its text.
class XmlFileDocument
{
public:
    XmlFileDocument(std::string text, const std::string& path);
    ~XmlFileDocument();

    // Nodes point into mText, so the object never moves.
    XmlFileDocument(const XmlFileDocument&) = delete;
    XmlFileDocument& operator=(const XmlFileDocument&) = delete;

    Document mDocument;
    std::string mText;
    // First top-level node (after a declaration node, if any); null when empty.
    Node* Root = nullptr;
};

// Reads and parses the file into a new holder content; false, holder
// unchanged, for an empty or unreadable file.
bool LoadDocument(const std::string& path, std::unique_ptr<XmlFileDocument>& holder);

// Appends the declaration (version 1.0, encoding utf-8) and a "rootnode"
// element; returns the latter, or null without a document.
Node* CreateDocument(std::unique_ptr<Document>& document);

// New element named name, appended to parent when given.
Node* AddChildNode(Document& document, std::string_view name, Node* parent);

// Appends an attribute; name and value are copied into the document.
Attribute* AddAttribute(Document& document, Node* element, std::string_view name, std::string_view value);

// Copies source's attributes (values expanded with variables when there are
// any) and child elements, recursively, under a new element name of parent.
// Text content is not copied.
Node* CopyNode(Document& document, std::string_view name, Node* parent, const Node* source,
               std::map<std::string, std::string> variables);

// Writes the document; the previous file stays intact on any failure.
bool SaveDocument(const std::string& path, const std::unique_ptr<Document>& document);
// The text SaveDocument writes for the document; nothing when it cannot be
// rendered (logged with the path).
std::optional<std::string> RenderDocument(const std::string& path, const std::unique_ptr<Document>& document);
// Writes the text to a fresh file beside path and renames it over path: the
// previous file is either fully kept or fully replaced.
bool WriteFileReplacing(const std::string& path, const std::string& content);

// Prints node and its subtree. flags 0: tab-indented, a newline after every
// node (except inside elements that mix text and elements, whose content
// would change); kPrintNoIndenting drops tabs and newlines. A parsed tree
// prints so that it parses back the same: text and attribute values are
// escaped to ASCII, except bytes that are no UTF-8, written as they are; a
// NUL is written "&#0;". Names that would not read back, and CDATA holding
// "]]>", throw a CException.
void PrintNode(std::ostream& out, const Node& node, int flags = 0, int indent = 0);

// Throws the CException of a failed parse of text (the buffer that was parsed).
[[noreturn]] void ThrowParseError(const rapidxml::parse_error& error, const std::string& text, const std::string& path);
} // namespace XmlTools
