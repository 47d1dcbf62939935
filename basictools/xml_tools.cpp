/*
 * Loads, searches, builds, copies and saves XML trees on top of RapidXML. Loading reads a whole
 * file into a string, checks its nesting and parses it in place, so the nodes point into that
 * string and it has to stay alive and unmoved as long as the document. Built or copied nodes
 * instead keep their names and values in the document's memory pool. Saving renders the tree to a
 * string first and replaces the target file only once that has worked. An unreadable or empty file
 * is reported through an empty or false result, while malformed XML throws.
 */
#include "basictools/xml_tools.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "basictools/StringUtils.h"

#include <utf8.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

namespace XmlTools
{
namespace
{
constexpr const char* kChannel = "description";
// CreateDocument writes this name and ParseFileRootNode searches for it, so both depend on the
// same spelling.
constexpr const char* kRootNodeName = "rootnode";

using Lookup = rapidxml::internal::lookup_tables<0>;

// The three character tests use the parser's own tables, so the nesting walk and the writer agree
// with it on where names and blanks end. The cast matters because a plain char may be negative for
// bytes from 0x80 up, which would index before the table.
bool IsWhitespace(char c)
{
    return Lookup::lookup_whitespace[static_cast<unsigned char>(c)] != 0;
}
bool IsNodeNameChar(char c)
{
    return Lookup::lookup_node_name[static_cast<unsigned char>(c)] != 0;
}
bool IsAttributeNameChar(char c)
{
    return Lookup::lookup_attribute_name[static_cast<unsigned char>(c)] != 0;
}

// Walks the text the way RapidXML's default-flag parser does, without
// recursing, and returns the "<" of the first element nested deeper than
// limit, or null. Where the parser would stop with an error the walk stops
// too, so it never sees less nesting than the parser would build.
char* FindTooDeepElement(char* p, int limit)
{
    // A UTF-8 byte order mark is stepped over. The tests stop at the first mismatch, so a text
    // shorter than three bytes is not read past its terminating NUL.
    if (static_cast<unsigned char>(p[0]) == 0xEF && static_cast<unsigned char>(p[1]) == 0xBB &&
        static_cast<unsigned char>(p[2]) == 0xBF)
        p += 3;

    auto skipWhitespace = [&p] {
        while (IsWhitespace(*p))
            ++p;
    };
    // Moves past the next occurrence of end; false at the end of the text.
    auto skipPast = [&p](const char* end) {
        const std::size_t length = std::strlen(end);
        // strncmp stops at a NUL, so comparing near the end of the text does not read beyond the
        // terminator.
        while (std::strncmp(p, end, length) != 0)
        {
            if (*p == '\0')
                return false;
            ++p;
        }
        p += length;
        return true;
    };

    // Counts the open elements that have not been closed yet. With a limit of 2, "<a><b><c>"
    // returns the "<" of c, while "<a><b><c/>" passes because a self-closing element never raises
    // the depth.
    int depth = 0;
    while (true)
    {
        skipWhitespace();
        if (depth == 0)
        {
            // Outside an element only markup may follow the white space, so any other character
            // ends the walk.
            if (*p != '<')
                return nullptr; // end of the document, or an error
        }
        else
        {
            if (*p == '\0')
                return nullptr;
            if (*p != '<')
            {
                // Element text is skipped up to the next "<". Character references need no
                // decoding here, since an escaped "<" is no markup.
                while (*p != '\0' && *p != '<')
                    ++p;
                continue;
            }
            if (p[1] == '/')
            {
                // The closing name is skipped without comparing it with the opening one, because
                // the parser does not compare them either under its default flags.
                p += 2;
                while (IsNodeNameChar(*p))
                    ++p;
                skipWhitespace();
                if (*p != '>')
                    return nullptr;
                ++p;
                // This branch is entered only with at least one open element, so the depth can't
                // drop below zero.
                --depth;
                continue;
            }
        }

        char* const nodeStart = p;
        ++p; // '<'
        if (*p == '?')
        {
            ++p;
            // An XML declaration is recognised in upper or lower case and needs white space after
            // the name. Both it and any other processing instruction end at the first "?>".
            if ((p[0] == 'x' || p[0] == 'X') && (p[1] == 'm' || p[1] == 'M') && (p[2] == 'l' || p[2] == 'L') &&
                IsWhitespace(p[3]))
                p += 4;
            if (!skipPast("?>"))
                return nullptr;
            continue;
        }
        if (*p == '!')
        {
            if (p[1] == '-' && p[2] == '-')
            {
                // p stands on the "!", so three characters lead past "<!--". The search for the
                // end starts after the opening dashes, so "<!-->" is not taken for a complete
                // comment.
                p += 3;
                if (!skipPast("-->"))
                    return nullptr;
                continue;
            }
            if (std::strncmp(p + 1, "[CDATA[", 7) == 0)
            {
                // Eight characters cover "![CDATA[". Tags inside the section are plain data, so
                // "<![CDATA[<a>]]>" leaves the depth as it is.
                p += 8;
                if (!skipPast("]]>"))
                    return nullptr;
                continue;
            }
            if (std::strncmp(p + 1, "DOCTYPE", 7) == 0 && IsWhitespace(p[8]))
            {
                p += 9;
                while (*p != '>')
                {
                    if (*p == '\0')
                        return nullptr;
                    // The internal subset in square brackets may hold ">" characters of its own.
                    // Counting nested brackets keeps these from ending the DOCTYPE early.
                    if (*p == '[')
                    {
                        ++p;
                        int brackets = 1;
                        while (brackets > 0)
                        {
                            if (*p == '\0')
                                return nullptr;
                            if (*p == '[')
                                ++brackets;
                            else if (*p == ']')
                                --brackets;
                            ++p;
                        }
                    }
                    else
                        ++p;
                }
                ++p;
                continue;
            }
            // Any other markup starting with "<!" is skipped up to the next ">".
            ++p;
            while (*p != '>')
            {
                if (*p == '\0')
                    return nullptr;
                ++p;
            }
            ++p;
            continue;
        }

        // Element: name, attributes, then "/>" or ">".
        const char* const name = p;
        while (IsNodeNameChar(*p))
            ++p;
        if (p == name)
            return nullptr;
        skipWhitespace();
        while (IsAttributeNameChar(*p))
        {
            ++p;
            while (IsAttributeNameChar(*p))
                ++p;
            skipWhitespace();
            if (*p != '=')
                return nullptr;
            ++p;
            skipWhitespace();
            // The value runs to the same quote character that opened it. Skipping it whole keeps
            // markup characters in a value such as a="<b>" from being counted as an element.
            const char quote = *p;
            if (quote != '\'' && quote != '"')
                return nullptr;
            ++p;
            while (*p != '\0' && *p != quote)
                ++p;
            if (*p != quote)
                return nullptr;
            ++p;
            skipWhitespace();
        }
        if (*p == '>')
        {
            ++p;
            // Only an opening tag with content to follow adds a level. The start of the tag is
            // returned so that the error message can show the element.
            if (++depth > limit)
                return nodeStart;
            continue;
        }
        if (*p == '/' && p[1] == '>')
        {
            p += 2;
            continue;
        }
        // After the attributes only ">" or "/>" may follow; anything else is left to the parser to
        // report.
        return nullptr;
    }
}

// Parses text in place into document; every failure becomes ThrowParseError.
void ParseText(Document& document, std::string& text, const std::string& path)
{
    // The parser writes into this buffer: it puts terminators after names and values and decodes
    // references in place. The string must therefore be neither changed nor reallocated while the
    // nodes are in use.
    char* const buffer = text.data();
    // The check has to come before the parse, because the parser calls itself for each nested
    // level and very deep input could exhaust the stack.
    if (char* const where = FindTooDeepElement(buffer, kMaxElementDepth))
        ThrowParseError(rapidxml::parse_error("element nesting too deep", where), text, path);
    try
    {
        document.parse<rapidxml::parse_default>(buffer);
    }
    catch (const rapidxml::parse_error& error)
    {
        ThrowParseError(error, text, path);
    }
}

// An empty result stands for a missing, unreadable, oversized or non-regular file as well as for a
// file of length zero, so callers can't tell these apart.
std::string ReadFileAt(const std::string& path)
{
    FILE* const file = std::fopen(ToNativePath(path).c_str(), "rb");
    if (file == nullptr)
        return std::string();

    // Only a regular file has a size; a folder or a pipe would give none or a bogus one.
    struct stat info;
    if (::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || ::fseeko(file, 0, SEEK_END) != 0)
    {
        std::fclose(file);
        return std::string();
    }
    const off_t size = ::ftello(file);
    if (size < 0 || ::fseeko(file, 0, SEEK_SET) != 0)
    {
        std::fclose(file);
        return std::string();
    }
    // The size is tested before the buffer is allocated, so an oversized file costs no memory.
    if (size > kMaxFileSize)
    {
        VLOG(kChannel, kLogError, "File too large to read: ", path);
        std::fclose(file);
        return std::string();
    }

    std::string text(static_cast<std::size_t>(size), '\0');
    const std::size_t read = std::fread(text.data(), 1, text.size(), file);
    if (read < text.size())
    {
        if (std::feof(file))
            VLOG(kChannel, kLogError, "Unexpected end of file while reading: ", path);
        else
            VLOG(kChannel, kLogError, "Error reading: ", path);
    }
    std::fclose(file);
    return text;
}

// Writes one tab per level. It shares its flag with WriteNewline, so either both put white space
// around a node or neither does.
void WriteIndent(std::ostream& out, int flags, int indent)
{
    if (!(flags & kPrintNoIndenting))
        for (int i = 0; i < indent; ++i)
            out.put('\t');
}

void WriteNewline(std::ostream& out, int flags)
{
    if (!(flags & kPrintNoIndenting))
        out.put('\n');
}

// Escapes a text or attribute value so that the parser reads back the same
// bytes: valid UTF-8 becomes character references (pure ASCII), a NUL (which
// would end the text for the parser) becomes "&#0;", and bytes that are no
// UTF-8 are written as they are, since no reference reads back as them.
// quote is the quote character around an attribute value (left as it is is
// the other one), or 0 for text, where both are escaped.
void WriteEscaped(std::ostream& out, const char* begin, std::size_t size, char quote)
{
    const char* const end = begin + size;
    const char* run = begin; // start of the bytes not yet written as they are
    const char* p = begin;
    const char* validEnd = begin; // the bytes before it are checked UTF-8
    // Writes the bytes from run up to p but leaves run where it is. Each place that goes on
    // afterwards has to move run past the character it replaced, or that character would be
    // written twice.
    auto flushRun = [&] {
        if (p > run)
            out.write(run, p - run);
    };
    while (p < end)
    {
        const char* replacement = nullptr;
        switch (*p)
        {
        case '<':
            replacement = "&lt;";
            break;
        case '>':
            replacement = "&gt;";
            break;
        case '&':
            replacement = "&amp;";
            break;
        case '"':
            replacement = quote == '\'' ? nullptr : "&quot;";
            break;
        case '\'':
            replacement = quote == '"' ? nullptr : "&apos;";
            break;
        case '\n':
            // A raw line break inside an attribute value is turned into a space by conforming XML
            // parsers; a reference keeps it.
            replacement = "&#10;";
            break;
        case '\0':
            replacement = "&#0;";
            break;
        default:
            break;
        }
        if (replacement != nullptr)
        {
            flushRun();
            out << replacement;
            run = ++p;
            continue;
        }
        if (static_cast<unsigned char>(*p) >= 0x80)
        {
            // find_invalid checks everything up to the first bad byte, so its result is kept and
            // it runs again only when p has reached that point. Calling it for each character
            // would make long non-ASCII text quadratic.
            if (p >= validEnd)
                validEnd = utf8::find_invalid(p, end);
            if (p == validEnd)
            {
                // Not UTF-8: kept in the run of bytes written as they are.
                ++p;
                // Moving one byte on puts p beyond validEnd, so the next byte from 0x80 up starts
                // a new check from its own position.
                continue;
            }
            flushRun();
            const char* next = p;
            // Decodes one character and moves next behind it. The bytes C3 A9, for example, give
            // code point 0xE9 and are written as "&#xe9;". The largest code point has six
            // hexadecimal digits, so the buffer always suffices.
            const std::uint32_t codePoint = utf8::next(next, validEnd);
            char digits[16];
            const auto result = std::to_chars(digits, digits + sizeof(digits), codePoint, 16);
            out << "&#x";
            out.write(digits, result.ptr - digits);
            out.put(';');
            p = next;
            run = p;
            continue;
        }
        ++p;
    }
    flushRun();
}

// Also true for an empty range, which is why WriteText tests the size before it reads the first
// character.
bool IsWhitespaceOnly(const char* text, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        if (!IsWhitespace(text[i]))
            return false;
    return true;
}

// Element text. The parser drops text that is white space only, so its
// first character goes out as a reference.
void WriteText(std::ostream& out, const char* text, std::size_t size)
{
    if (size > 0 && IsWhitespaceOnly(text, size))
    {
        // Two spaces become "&#32;" followed by a plain space. The one reference is enough to make
        // the parser keep the whole text. The casts print the character's number instead of the
        // character.
        out << "&#" << static_cast<int>(static_cast<unsigned char>(text[0])) << ';';
        ++text;
        --size;
    }
    WriteEscaped(out, text, size, 0);
}

// Names are written as they are, so only those the parser reads back whole
// are written; anything else throws.
void CheckElementName(const Node& node)
{
    const char* const name = node.name();
    const std::size_t size = node.name_size();
    // A leading "!" or "?" would make the parser read the tag as a comment, a declaration or a
    // processing instruction, so the first character is tested separately.
    bool valid = size > 0 && name[0] != '!' && name[0] != '?';
    for (std::size_t i = 0; valid && i < size; ++i)
        valid = IsNodeNameChar(name[i]);
    // This can throw with part of the output already written. RenderDocument catches it and
    // discards its partial text; a direct caller of PrintNode has to cope with that itself.
    if (!valid)
        VELORAN_THROW("Element name can't be written to XML: " + std::string(name, size));
}

// An attribute name never follows a "<" directly, so it needs no separate test of its first
// character as an element name does.
void CheckAttributeName(const Attribute& attribute)
{
    const char* const name = attribute.name();
    const std::size_t size = attribute.name_size();
    bool valid = size > 0;
    for (std::size_t i = 0; valid && i < size; ++i)
        valid = IsAttributeNameChar(name[i]);
    if (!valid)
        VELORAN_THROW("Attribute name can't be written to XML: " + std::string(name, size));
}

void WriteAttributes(std::ostream& out, const Node& node)
{
    for (const Attribute* attribute = node.first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        CheckAttributeName(*attribute);
        out.put(' ');
        out.write(attribute->name(), attribute->name_size());
        out.put('=');
        const char* const value = attribute->value();
        const std::size_t size = attribute->value_size();
        // Double quotes are used unless the value contains one. The value say "it's" is written as
        // 'say "it&apos;s"': the double quotes stay, and only the character used as delimiter is
        // escaped.
        const char quote = std::memchr(value, '"', size) != nullptr ? '\'' : '"';
        out.put(quote);
        WriteEscaped(out, value, size, quote);
        out.put(quote);
    }
}

// For names and for the contents of sections in which the parser decodes no references. Escaping
// there would change what is read back.
void WriteRaw(std::ostream& out, const char* text, std::size_t size)
{
    out.write(text, size);
}

// Calls PrintNode for the children, which calls back here for elements, so the recursion is as
// deep as the tree. The line break after the closing tag is left to PrintNode.
void PrintElement(std::ostream& out, const Node& node, int flags, int indent)
{
    CheckElementName(node);
    WriteIndent(out, flags, indent);
    out.put('<');
    WriteRaw(out, node.name(), node.name_size());
    WriteAttributes(out, node);

    const Node* const child = node.first_node();
    // The short form needs both an empty value and no children, since a node can hold text in its
    // own value without having a data child.
    if (node.value_size() == 0 && child == nullptr)
    {
        out << "/>";
        return;
    }
    out.put('>');
    // The element's own value is written only when it has no children. The parser stores the first
    // text both in the element and in a data child, so writing both would double it. A single text
    // child stays on the line of its tags.
    if (child == nullptr)
        WriteText(out, node.value(), node.value_size());
    else if (child->next_sibling() == nullptr && child->type() == rapidxml::node_data)
        WriteText(out, child->value(), child->value_size());
    else
    {
        // Indentation between text and elements would become part of the
        // text when read back: mixed content is written without it.
        bool mixed = false;
        for (const Node* c = child; c != nullptr && !mixed; c = c->next_sibling())
            mixed = c->type() == rapidxml::node_data;
        // The flag is handed down, so the whole subtree below mixed content is written without
        // indentation, not just this level.
        const int childFlags = mixed ? flags | kPrintNoIndenting : flags;
        WriteNewline(out, childFlags);
        for (const Node* c = child; c != nullptr; c = c->next_sibling())
        {
            // Two texts in a row (a comment stood between them) would read
            // back as one; an empty comment keeps them apart.
            if (c != child && c->type() == rapidxml::node_data && c->previous_sibling()->type() == rapidxml::node_data)
                out << "<!---->";
            PrintNode(out, *c, childFlags, indent + 1);
        }
        // Uses the children's flags as well, since white space before the closing tag would be
        // added to the text in mixed content.
        WriteIndent(out, childFlags, indent);
    }
    out << "</";
    WriteRaw(out, node.name(), node.name_size());
    out.put('>');
}

// write may accept fewer bytes than asked for, so the loop goes on with the rest, and a call
// interrupted by a signal is repeated. After a false result errno still holds the cause, which
// WriteFileReplacing reads.
bool WriteAll(int fd, const std::string& content)
{
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0)
    {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}


// Fills copy with the attributes and child elements of source, depth first
// without recursion (each pending entry is a source element and its copy).
void CopyNodeInto(Document& document, Node* copy, const Node* source,
                  const std::map<std::string, std::string>& variables)
{
    struct Pending
    {
        const Node* mSource;
        Node* mCopy;
    };
    // Used as a stack on the heap, so a deep source tree takes no call stack.
    std::vector<Pending> pending{{source, copy}};
    while (!pending.empty())
    {
        // Taken by value because the push_back calls below may move the vector's storage.
        const Pending current = pending.back();
        pending.pop_back();
        for (const Attribute* attribute = current.mSource->first_attribute(); attribute != nullptr;
             attribute = attribute->next_attribute())
        {
            const std::string_view attributeName(attribute->name(), attribute->name_size());
            const std::string value(attribute->value(), attribute->value_size());
            // With no variables given, the value is copied unchanged and expansion is skipped.
            AddAttribute(document, current.mCopy, attributeName,
                         variables.empty() ? value : Veloran::ExpandVariables(value, variables));
        }
        // Children are appended in order here; their content follows later.
        for (const Node* child = current.mSource->first_node(); child != nullptr; child = child->next_sibling())
        {
            // Only elements are carried over; text, CDATA sections and comments of the source are
            // left out.
            if (child->type() != rapidxml::node_element)
                continue;
            const std::string_view childName(child->name(), child->name_size());
            // The name is copied into the target document's pool, so the source may belong to a
            // different document.
            pending.push_back({child, AddChildNode(document, childName, current.mCopy)});
        }
    }
}
} // namespace

// Writes content to a fresh file beside path and renames it over path, so
// the previous file is either fully kept or fully replaced.
bool WriteFileReplacing(const std::string& path, const std::string& content)
{
    // Together with the process id this gives each attempt its own file name, across threads as
    // well as processes.
    static std::atomic<unsigned> counter{0};
    const std::string target = ToNativePath(path);

    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        // The temporary file lies in the target's folder because rename can't move a file between
        // file systems.
        temporary = target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        // O_EXCL makes the call fail if the name is already taken, so a leftover file is never
        // overwritten. Only that failure leads to another attempt with the next number.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
    {
        VLOG(kChannel, kLogError, "Can't open file for writing: ", path, " : ", std::strerror(errno));
        return false;
    }

    // Keep the permissions of the file that is replaced.
    struct stat info;
    // fchmod is not subject to the umask, so the old mode is taken over exactly. The mask strips
    // the file type bits. A failure here is ignored and leaves the mode the file was created with.
    if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        (void)::fchmod(fd, info.st_mode & 07777);

    // The data is forced to disk before the rename; otherwise a crash could leave the final name
    // on a file whose contents were never stored.
    bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
    // errno is saved at once, because the close below may overwrite it.
    int error = ok ? 0 : errno;
    // The file is closed in any case, but an error from close is recorded only if nothing failed
    // before it, so the first cause is the one logged.
    if (::close(fd) != 0 && ok)
    {
        ok = false;
        error = errno;
    }
    if (ok)
    {
        // rename swaps the file in a single step, so another process opening the path sees either
        // the old contents or the new.
        if (::rename(temporary.c_str(), target.c_str()) == 0)
            return true;
        error = errno;
    }

    VLOG(kChannel, kLogError, "Can't write file: ", path, " : ", std::strerror(error));
    ::unlink(temporary.c_str());
    return false;
}

// Accepts exactly "0" or "1"; "true", "01" and " 1" all throw. The two names serve only the error
// message.
bool ParseBool(const std::string& value, const std::string& nodeName, const std::string& attributeName)
{
    if (value == "0")
        return false;
    if (value == "1")
        return true;
    VELORAN_THROW("Invalid argument for attribute " + attributeName + " in node " + nodeName +
                  ": required 0 or 1 instead of : " + value);
}

// A missing attribute throws instead of falling back to a default. An empty value throws too, from
// ParseBool.
bool GetBoolAttribute(const Attribute* attribute, const std::string& nodeName)
{
    if (attribute == nullptr)
        VELORAN_THROW("Attribute empty for node " + nodeName);
    return ParseBool(std::string(attribute->value(), attribute->value_size()), nodeName,
                     std::string(attribute->name(), attribute->name_size()));
}

namespace
{
// The constant's value rounded half away from zero, as decimal text; the
// text itself when it names no constant.
std::string ResolveConstant(const std::string& text, const std::map<std::string, double>& constants)
{
    const auto constant = constants.find(text);
    if (constant == constants.end())
        return text;
    // A constant of 0.5 gives "1", 0.4 gives "0" and -0.5 gives "-1", which ParseBool then
    // rejects.
    const double value = constant->second;
    // lround is undefined outside the range of long; such a value is no boolean anyway.
    if (std::isfinite(value) && std::fabs(value) < 9.0e18)
        return std::to_string(std::lround(value));
    // Reached for infinities, NaN and huge values. They become text such as "inf" or "1e+20", so
    // ParseBool throws with the value in its message.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}
} // namespace

// The value may be the name of a constant; text that names none goes to ParseBool as it stands. An
// empty value counts as a missing attribute.
bool GetBoolAttribute(const Attribute* attribute, const std::string& nodeName,
                      const std::map<std::string, double>& constants)
{
    if (attribute == nullptr || attribute->value_size() == 0)
        VELORAN_THROW("Attribute empty for node " + nodeName);
    const std::string value(attribute->value(), attribute->value_size());
    return ParseBool(ResolveConstant(value, constants), nodeName,
                     std::string(attribute->name(), attribute->name_size()));
}

bool GetBoolAttribute(const Attribute* attribute, const std::string& nodeName,
                      const std::map<std::string, double>& constants,
                      const std::map<std::string, std::string>& variables)
{
    if (attribute == nullptr || attribute->value_size() == 0)
        VELORAN_THROW("Attribute empty for node " + nodeName);
    const std::string value(attribute->value(), attribute->value_size());
    // Plain values are answered first, without expansion or a lookup.
    if (value == "0")
        return false;
    if (value == "1")
        return true;
    // Variables are expanded before the constant lookup, so a variable may supply the name of a
    // constant.
    const std::string expanded = Veloran::ExpandVariables(value, variables);
    return ParseBool(ResolveConstant(expanded, constants), nodeName,
                     std::string(attribute->name(), attribute->name_size()));
}

// Null counts as an element without attributes and so throws as well. An attribute that is present
// but empty returns an empty string, and of two with the same name the first wins.
std::string GetRequiredAttribute(const Node* element, const std::string& name)
{
    if (element != nullptr)
    {
        for (const Attribute* attribute = element->first_attribute(); attribute != nullptr;
             attribute = attribute->next_attribute())
        {
            if (std::string_view(attribute->name(), attribute->name_size()) == name)
                return std::string(attribute->value(), attribute->value_size());
        }
    }
    VELORAN_THROW("Attribute (" + name + ") required not defined");
}

std::string GetAttributeNameForId(int id)
{
    switch (id)
    {
    case 0:
        return "item";
    case 1:
        return "path";
    case 2:
        return "id";
    case 3:
        return "name";
    default:
        break;
    }
    VELORAN_THROW("Attribute name not defined for id " + std::to_string(id));
}

// Splits at the first two dots, so "1.2.3" gives 1, 2 and 3. Failures arrive as exceptions,
// including those of std::stoi for a part without digits or out of range; the return value is
// always true.
bool ReadVersion(const Node* element, int& major, int& minor, int& bugfix)
{
    const std::string value = GetRequiredAttribute(element, "version");
    const std::size_t firstDot = value.find('.');
    if (firstDot == std::string::npos)
        VELORAN_THROW("Version without . : " + value);
    const std::size_t secondDot = value.find('.', firstDot + 1);
    if (secondDot == std::string::npos)
        VELORAN_THROW("Version without 2 . : " + value);
    major = std::stoi(value.substr(0, firstDot));
    minor = std::stoi(value.substr(firstDot + 1, secondDot - firstDot - 1));
    bugfix = std::stoi(value.substr(secondDot + 1));
    return true;
}

// Turns backslashes into slashes, so "data\a.xml" becomes "data/a.xml". Messages keep the path as
// the caller gave it.
std::string ToNativePath(const std::string& path)
{
    std::string native(path);
    for (char& c : native)
        if (c == '\\')
            c = '/';
    return native;
}

std::string ReadFile(const std::string& path)
{
    return ReadFileAt(path);
}

std::string ReadFile(const std::u16string& path)
{
    std::string narrow;
    try
    {
        narrow = Veloran::WideToUtf8(path);
    }
    catch (const std::range_error&)
    {
        // Not valid UTF-16: it can name no file here.
        return std::string();
    }
    return ReadFileAt(narrow);
}

// False means there was nothing to parse and leaves both arguments as they were. Malformed XML
// throws instead, and by then the old document and text are gone.
bool ParseFile(const std::string& path, std::unique_ptr<Document>& document, std::string& text)
{
    std::string content = ReadFile(path);
    // The document may still point into the caller's old text, so neither is
    // touched when there is nothing to parse.
    if (content.empty())
        return false;
    if (!document)
        document = std::make_unique<Document>();
    // The old nodes are dropped before the buffer they point into is replaced. Node pointers kept
    // from an earlier parse are invalid from here on.
    document->clear();
    text = std::move(content);
    ParseText(*document, text, path);
    return true;
}

// Null means either that the file gave no text or that no top-level element has the expected name.
// In the second case document and text do hold the newly parsed file.
Node* ParseFileRootNode(const std::string& path, std::unique_ptr<Document>& document, std::string& text)
{
    if (!ParseFile(path, document, text))
        return nullptr;
    for (Node* node = document->first_node(); node != nullptr; node = node->next_sibling())
    {
        if (node->type() == rapidxml::node_element &&
            std::string_view(node->name(), node->name_size()) == kRootNodeName)
            return node;
    }
    return nullptr;
}

XmlFileDocument::XmlFileDocument(std::string text, const std::string& path) : mText(std::move(text))
{
    // Parsed only after the text has reached its member, since moving a short string afterwards
    // would leave the nodes pointing at the old place.
    ParseText(mDocument, mText, path);
    // Root stays null when the text holds no node, for instance when it is only white space.
    Root = mDocument.first_node();
    if (Root != nullptr && Root->type() == rapidxml::node_declaration)
        Root = Root->next_sibling();
}

XmlFileDocument::~XmlFileDocument()
{
    // The pool goes before the text its nodes point into.
    mDocument.clear();
}

bool LoadDocument(const std::string& path, std::unique_ptr<XmlFileDocument>& holder)
{
    std::string text = ReadFile(path);
    if (text.empty())
        return false;
    // If parsing throws, the assignment doesn't happen and the holder keeps its previous document.
    holder = std::make_unique<XmlFileDocument>(std::move(text), path);
    return true;
}

// Works on a document the caller has already created and returns null without one. Existing nodes
// are not cleared; the new ones are appended after them.
Node* CreateDocument(std::unique_ptr<Document>& document)
{
    if (!document)
        return nullptr;
    // XML allows the declaration only at the very start, and nodes are printed in the order they
    // were appended.
    Node* const declaration = document->allocate_node(rapidxml::node_declaration);
    document->append_node(declaration);
    AddAttribute(*document, declaration, "version", "1.0");
    AddAttribute(*document, declaration, "encoding", "utf-8");
    return AddChildNode(*document, kRootNodeName, document.get());
}

// The node belongs to the document's pool and lives until the document is cleared or destroyed.
// Without a parent it is created but not attached. The name is not checked here; an unusable one
// throws when the node is printed.
Node* AddChildNode(Document& document, std::string_view name, Node* parent)
{
    // Without a source string the call only reserves space, so the bytes are filled in here. The
    // name need not end in a NUL; one is added so that it can also be read as a C string, but the
    // node's size leaves it out.
    char* const copy = document.allocate_string(nullptr, name.size() + 1);
    std::memcpy(copy, name.data(), name.size());
    copy[name.size()] = '\0';
    Node* const node = document.allocate_node(rapidxml::node_element, copy, nullptr, name.size());
    if (parent != nullptr)
        parent->append_node(node);
    return node;
}

// The value is stored unescaped, since escaping happens when it is written. An existing attribute
// of the same name is not replaced: the new one is appended, and FindAttribute still returns the
// earlier one.
Attribute* AddAttribute(Document& document, Node* element, std::string_view name, std::string_view value)
{
    char* const nameCopy = document.allocate_string(nullptr, name.size() + 1);
    std::memcpy(nameCopy, name.data(), name.size());
    nameCopy[name.size()] = '\0';
    char* const valueCopy = document.allocate_string(nullptr, value.size() + 1);
    std::memcpy(valueCopy, value.data(), value.size());
    valueCopy[value.size()] = '\0';
    Attribute* const attribute = document.allocate_attribute(nameCopy, valueCopy, name.size(), value.size());
    if (element != nullptr)
        element->append_attribute(attribute);
    return attribute;
}

// The new element takes the given name, not that of the source. A null source yields an empty
// element.
Node* CopyNode(Document& document, std::string_view name, Node* parent, const Node* source,
               std::map<std::string, std::string> variables)
{
    Node* const copy = AddChildNode(document, name, parent);
    if (source != nullptr)
        CopyNodeInto(document, copy, source, variables);
    return copy;
}

// No value means that there was no document or that something in it can't be written; only the
// latter is logged.
std::optional<std::string> RenderDocument(const std::string& path, const std::unique_ptr<Document>& document)
{
    if (!document)
        return std::nullopt;
    std::ostringstream rendered;
    try
    {
        PrintNode(rendered, *document, 0, 0);
    }
    catch (const std::exception& error)
    {
        VLOG(kChannel, kLogError, "[XML] Error while saving ", path, " : ", error.what());
        return std::nullopt;
    }
    return rendered.str();
}

bool SaveDocument(const std::string& path, const std::unique_ptr<Document>& document)
{
    // Rendered completely first: a failure must not cost the previous file.
    const std::optional<std::string> rendered = RenderDocument(path, document);
    return rendered && WriteFileReplacing(path, *rendered);
}

void PrintNode(std::ostream& out, const Node& node, int flags, int indent)
{
    switch (node.type())
    {
    case rapidxml::node_document:
        // The document itself is no level of the tree, so its children keep the same indentation.
        for (const Node* child = node.first_node(); child != nullptr; child = child->next_sibling())
            PrintNode(out, *child, flags, indent);
        break;
    case rapidxml::node_element:
        PrintElement(out, node, flags, indent);
        break;
    case rapidxml::node_data:
        WriteIndent(out, flags, indent);
        WriteText(out, node.value(), node.value_size());
        break;
    case rapidxml::node_cdata:
        // CDATA has no way to escape its own end mark, so such content would end the section early
        // when read back.
        if (std::string_view(node.value(), node.value_size()).find("]]>") != std::string_view::npos)
            VELORAN_THROW("CDATA section can't hold ]]> in XML");
        WriteIndent(out, flags, indent);
        out << "<![CDATA[";
        WriteRaw(out, node.value(), node.value_size());
        out << "]]>";
        break;
    case rapidxml::node_declaration:
        WriteIndent(out, flags, indent);
        out << "<?xml";
        WriteAttributes(out, node);
        out << "?>";
        break;
    case rapidxml::node_comment:
        WriteIndent(out, flags, indent);
        out << "<!--";
        WriteRaw(out, node.value(), node.value_size());
        out << "-->";
        break;
    case rapidxml::node_doctype:
        WriteIndent(out, flags, indent);
        out << "<!DOCTYPE ";
        WriteRaw(out, node.value(), node.value_size());
        out.put('>');
        break;
    case rapidxml::node_pi:
        WriteIndent(out, flags, indent);
        out << "<?";
        WriteRaw(out, node.name(), node.name_size());
        out.put(' ');
        WriteRaw(out, node.value(), node.value_size());
        out << "?>";
        break;
    }
    // Runs for the document node as well, so a document printed with indentation ends with one
    // more line break than its last child wrote.
    WriteNewline(out, flags);
}

void ThrowParseError(const rapidxml::parse_error& error, const std::string& text, const std::string& path)
{
    std::string excerpt;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* const where = error.where<const char>();
    // Comparing pointers with the built-in operators is only meaningful within one array.
    // std::less_equal gives a defined order for any two, which the range check needs if the
    // position lies outside the text.
    const std::less_equal<const char*> notAfter;
    if (where != nullptr && notAfter(begin, where) && notAfter(where, end))
    {
        // The excerpt runs from the error position to the first ">", line break or NUL, and to 100
        // characters at most. For "<b x>text" it is "<b x>". A NUL can appear mid-text because the
        // parser may already have put terminators there.
        for (const char* p = where; p < end && excerpt.size() < 100; ++p)
        {
            if (*p == '\0' || *p == '\n')
                break;
            excerpt.push_back(*p);
            if (*p == '>')
                break;
        }
    }
    VELORAN_THROW("Failed to parse file: " + path + "\n" + "with message: \"" + error.what() + "\"\n" +
                  "at location: " + excerpt);
}

// Unlike GetRequiredAttribute, this needs a non-null element and returns null when the name is
// absent.
const Attribute* FindAttribute(const Node* element, std::string_view name)
{
    for (const Attribute* attribute = element->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        if (std::string_view(attribute->name(), attribute->name_size()) == name)
            return attribute;
    }
    return nullptr;
}

// Looks at direct children only and skips text and comments. To visit all children of one name,
// start here and go on with NextSiblingElement until it returns null.
const Node* FirstChildElement(const Node* element, std::string_view name)
{
    for (const Node* child = element->first_node(); child != nullptr; child = child->next_sibling())
        if (IsElement(child) && NameOf(child) == name)
            return child;
    return nullptr;
}

// The search starts after the given element, which must be attached to a parent, as RapidXML
// requires for sibling access.
const Node* NextSiblingElement(const Node* element, std::string_view name)
{
    for (const Node* sibling = element->next_sibling(); sibling != nullptr; sibling = sibling->next_sibling())
        if (IsElement(sibling) && NameOf(sibling) == name)
            return sibling;
    return nullptr;
}

} // namespace XmlTools
