/*
 * Exercises the XML helpers from parsing to saving, mostly with tables of inputs and expected
 * results. Small functions turn an exception, a printed node or a parse failure into a string that
 * can be compared. Tests that touch files share a fixture that gives each of them a temporary
 * folder. Nodes and their strings belong to a document or to the text it was parsed from, so the
 * tests keep those alive while they use the nodes. Later tests feed printed output back to the
 * parser and compare the two trees.
 */
#include "LogTestSupport.h"
#include "basictools/CException.h"
#include "basictools/XMLReader.h"
#include "basictools/testing/XmlTree.h"
#include "basictools/xml_tools.h"

#include <gtest/gtest.h>
#include <utf8.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using XmlTools::Attribute;
using XmlTools::Document;
using XmlTools::Node;

namespace
{
// Checks that fn throws a CException whose message is expected (followed by
// the "(location:line)" the exception appends).
void ExpectCException(const std::function<void()>& fn, const std::string& expected)
{
    // Only a CException is caught here. An exception of another type leaves the function, and
    // gtest then reports it as a failure of the calling test.
    try
    {
        fn();
        ADD_FAILURE() << "no exception, expected: " << expected;
    }
    catch (const Veloran::CException& error)
    {
        const std::string text = error.what();
        // One character more than the expected text is compared, and it has to be the parenthesis
        // that opens the appended location. A message that goes on differently, such as one ending
        // in "10" where "1" is expected, therefore fails although it starts with the right words.
        EXPECT_EQ(text.substr(0, expected.size() + 1), expected + "(") << text;
    }
}

// Reads through the standard library and not through XmlTools::ReadFile, so checks on saved files
// don't lean on the code being tested. Binary mode keeps line ends as they are. A file that can't
// be opened gives an empty string, the same as an empty file.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string Print(const Node& node, int flags = 0)
{
    std::ostringstream out;
    XmlTools::PrintNode(out, node, flags, 0);
    return out.str();
}

// Gives each test an empty folder of its own. TearDown deletes the files directly inside it, but
// unlink doesn't remove folders and rmdir refuses a folder that isn't empty. A test that makes a
// subfolder therefore has to remove it, with its contents, before it ends.
class XmlToolsFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and
        // pattern holds the real folder name afterwards.
        std::string pattern = testing::TempDir() + "xml_tools_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        mFolder = pattern + "/";
    }

    void TearDown() override
    {
        // List() has read the whole folder into a vector before the first unlink, so nothing is
        // deleted while the folder is being walked.
        for (const std::string& name : List())
            ::unlink((mFolder + name).c_str());
        ::rmdir(mFolder.c_str());
    }

    std::string Write(const std::string& name, const std::string& content)
    {
        const std::string path = mFolder + name;
        // The stream is a temporary that is destroyed, and so flushed and closed, at the end of
        // this statement. The content is in the file before the path is handed back. A name with a
        // folder in it works if that folder exists.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Names come in whatever order readdir gives them, unsorted. The tests compare the result with
    // lists of one name; a comparison with several would have to sort first. A folder that can't
    // be opened gives an empty list.
    std::vector<std::string> List() const
    {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(mFolder.c_str()))
        {
            while (const dirent* entry = ::readdir(dir))
                if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                    names.push_back(entry->d_name);
            ::closedir(dir);
        }
        return names;
    }

    // Ends with a slash, so a file name can be appended directly.
    std::string mFolder;
};

// A document parsed from a string it owns.
struct Parsed
{
    // Malformed text makes this constructor throw a CException. The second argument is the file
    // name that such an error reports.
    explicit Parsed(const std::string& xml) : mHolder(std::make_unique<XmlTools::XmlFileDocument>(xml, "mem.xml")) {}
    // Null when the text has no element, as with white space alone. The node belongs to mHolder
    // and must not be used after this object is gone.
    Node* Root() const { return mHolder->Root; }
    std::unique_ptr<XmlTools::XmlFileDocument> mHolder;
};

// ---------------------------------------------------------------- booleans

struct BoolCase
{
    const char* mValue;
    std::optional<bool> mExpected; // empty: an error naming the value
};

TEST(XmlToolsBool, ParseBoolTable)
{
    // The text has to be exactly one character, 1 or 0. Neither blanks nor a leading zero are
    // forgiven: "01" is an error although it equals 1 as a number.
    const BoolCase cases[] = {
        {"1", true}, {"0", false}, {"true", {}}, {"01", {}}, {" 1", {}}, {"1 ", {}}, {"", {}}, {"2", {}},
    };
    for (const BoolCase& c : cases)
    {
        // This asks whether a result is expected, not whether that result is true. The row for "0"
        // holds false and still takes this branch; the star then reads the value.
        if (c.mExpected)
            EXPECT_EQ(XmlTools::ParseBool(c.mValue, "node", "attr"), *c.mExpected) << c.mValue;
        else
            ExpectCException(
                [&] { XmlTools::ParseBool(c.mValue, "node", "attr"); },
                std::string("Invalid argument for attribute attr in node node: required 0 or 1 instead of : ") +
                    c.mValue);
    }
}

TEST(XmlToolsBool, GetBoolAttributeOverloads)
{
    Document document;
    // The constant named "1" with the value 0 shows the order of the lookups. With constants
    // alone, "1" is looked up as a name and gives false. With variables too, a literal "1" is
    // accepted before any lookup, but "$on", once expanded to "1", still goes through the
    // constants and gives false.
    const std::map<std::string, double> constants = {{"ON", 1.0},        {"OFF", 0.0}, {"HALF", 0.5}, {"TWO", 2.0},
                                                     {"NEG_HALF", -0.5}, {"1", 0.0},   {"BIG", 1e300}};
    const std::map<std::string, std::string> variables = {{"$on", "1"}, {"$c", "ON"}, {"$two", "TWO"}, {"$x", "x"}};

    struct Case
    {
        const char* mValue;
        // One expected result for each of the three overloads. An empty one means that the
        // overload must throw.
        std::optional<bool> mPlain, mWithConstants, mWithVariables;
        // Null next to an expected exception means that only its type is checked. That is the case
        // for "BIG", where 1e300 fits no integer type and the number shown in the message is left
        // open. Elsewhere the message names the value after lookup and rounding: "NEG_HALF" is
        // -0.5, rounds to -1 and shows as "-1".
        const char* mShownWithConstants; // the value named by the error, when it differs
        const char* mShownWithVariables;
    };
    const Case cases[] = {
        {"1", true, false, true, nullptr, nullptr}, // "1" is also a constant, but the last form answers at once
        {"0", false, false, false, nullptr, nullptr},
        {"ON", {}, true, true, "ON", "ON"},
        {"OFF", {}, false, false, "OFF", "OFF"},
        {"HALF", {}, true, true, "HALF", "HALF"}, // 0.5 rounds away from zero
        {"TWO", {}, {}, {}, "2", "2"},
        {"NEG_HALF", {}, {}, {}, "-1", "-1"},
        {"BIG", {}, {}, {}, nullptr, nullptr},
        {"$on", {}, {}, false, "$on", nullptr}, // expands to "1", which here names the constant 0
        {"$c", {}, {}, true, "$c", "ON"},
        {"$two", {}, {}, {}, "$two", "2"},
        {"$x", {}, {}, {}, "$x", "x"},
        {"true", {}, {}, {}, "true", "true"},
    };
    for (const Case& c : cases)
    {
        // Without an element the attribute is allocated in the document but hangs on no node. The
        // node name in the messages can thus come only from the "elem" argument.
        Attribute* const attribute = XmlTools::AddAttribute(document, nullptr, "flag", c.mValue);
        const std::string prefix = "Invalid argument for attribute flag in node elem: required 0 or 1 instead of : ";
        if (c.mPlain)
            EXPECT_EQ(XmlTools::GetBoolAttribute(attribute, "elem"), *c.mPlain) << c.mValue;
        else
            ExpectCException([&] { XmlTools::GetBoolAttribute(attribute, "elem"); }, prefix + c.mValue);

        if (c.mWithConstants)
            EXPECT_EQ(XmlTools::GetBoolAttribute(attribute, "elem", constants), *c.mWithConstants) << c.mValue;
        else if (c.mShownWithConstants)
            ExpectCException([&] { XmlTools::GetBoolAttribute(attribute, "elem", constants); },
                             prefix + c.mShownWithConstants);
        else
            EXPECT_THROW(XmlTools::GetBoolAttribute(attribute, "elem", constants), Veloran::CException);

        if (c.mWithVariables)
            EXPECT_EQ(XmlTools::GetBoolAttribute(attribute, "elem", constants, variables), *c.mWithVariables)
                << c.mValue;
        else if (c.mShownWithVariables)
            ExpectCException([&] { XmlTools::GetBoolAttribute(attribute, "elem", constants, variables); },
                             prefix + c.mShownWithVariables);
        else
            EXPECT_THROW(XmlTools::GetBoolAttribute(attribute, "elem", constants, variables), Veloran::CException);
    }
}

TEST(XmlToolsBool, AbsentOrEmptyAttributeNamesTheNode)
{
    const std::string expected = "Attribute empty for node elem";
    // The argument count picks the overload: no braces for the plain form, one pair for empty
    // constants, two pairs for empty constants and empty variables.
    ExpectCException([] { XmlTools::GetBoolAttribute(nullptr, "elem"); }, expected);
    ExpectCException([] { XmlTools::GetBoolAttribute(nullptr, "elem", {}); }, expected);
    ExpectCException([] { XmlTools::GetBoolAttribute(nullptr, "elem", {}, {}); }, expected);
    // An empty text: the forms with constants name the node; the plain form reads the text.
    Document document;
    Attribute* const empty = XmlTools::AddAttribute(document, nullptr, "flag", "");
    ExpectCException([&] { XmlTools::GetBoolAttribute(empty, "elem", {}); }, expected);
    ExpectCException([&] { XmlTools::GetBoolAttribute(empty, "elem", {}, {}); }, expected);
    // The empty value leaves nothing after the last blank of the message, so the parenthesis of
    // the location has to follow that blank at once.
    ExpectCException([&] { XmlTools::GetBoolAttribute(empty, "elem"); },
                     "Invalid argument for attribute flag in node elem: required 0 or 1 instead of : ");
}

// ---------------------------------------------------------------- attributes

TEST(XmlToolsAttributes, GetRequiredAttributeMatchesExactName)
{
    // The names are set as traps. "na" comes before "name" and is a prefix of it, and "Id" comes
    // before "id" and differs in case alone, so a search by prefix or without regard to case would
    // return the wrong value. An attribute with an empty value still counts as defined.
    Parsed parsed("<rootnode na='short' name='value' Id='upper' id=''/>");
    EXPECT_EQ(XmlTools::GetRequiredAttribute(parsed.Root(), "name"), "value");
    EXPECT_EQ(XmlTools::GetRequiredAttribute(parsed.Root(), "na"), "short");
    EXPECT_EQ(XmlTools::GetRequiredAttribute(parsed.Root(), "id"), "");
    ExpectCException([&] { XmlTools::GetRequiredAttribute(parsed.Root(), "nam"); },
                     "Attribute (nam) required not defined");
    ExpectCException([&] { XmlTools::GetRequiredAttribute(parsed.Root(), "ID"); },
                     "Attribute (ID) required not defined");
    // A null node is treated like a node that lacks the attribute, with the same message.
    ExpectCException([&] { XmlTools::GetRequiredAttribute(nullptr, "x"); }, "Attribute (x) required not defined");
}

TEST(XmlToolsAttributes, AttributeNameForId)
{
    const std::pair<int, const char*> known[] = {{0, "item"}, {1, "path"}, {2, "id"}, {3, "name"}};
    for (const auto& [id, name] : known)
        EXPECT_EQ(XmlTools::GetAttributeNameForId(id), name);
    // -1 and 4 lie just outside the known ids 0 to 3 on either side, so an off-by-one in the range
    // check shows here.
    for (int id : {-1, 4, 1000})
        ExpectCException([id] { XmlTools::GetAttributeNameForId(id); },
                         "Attribute name not defined for id " + std::to_string(id));
}

// ---------------------------------------------------------------- versions

TEST(XmlToolsVersion, Table)
{
    struct Case
    {
        const char* mValue;
        int mMajor, mMinor, mBugfix;
        // At most one of the two error fields is set in a row. mError is for text with too few
        // dots, which ReadVersion reports itself. mStdError is for the std::stoi exceptions that
        // come through unchanged: invalid_argument when a part has no number, as in "1..3", and
        // out_of_range when it doesn't fit an int, as in "99999999999.0.0".
        const char* mError;    // CException message
        const char* mStdError; // "invalid" or "range"
    };
    const Case cases[] = {
        {"10.0.25", 10, 0, 25, nullptr, nullptr},
        {"1.2.3", 1, 2, 3, nullptr, nullptr},
        {" 1.+2.3beta", 1, 2, 3, nullptr, nullptr}, // stoi: blanks, sign, and a suffix are accepted
        {"128.0.0", 128, 0, 0, nullptr, nullptr},
        {"-1.0.0", -1, 0, 0, nullptr, nullptr},
        {"1.2.3.4", 1, 2, 3, nullptr, nullptr},
        {"1.2", 0, 0, 0, "Version without 2 . : 1.2", nullptr},
        {"12", 0, 0, 0, "Version without . : 12", nullptr},
        {"", 0, 0, 0, "Version without . : ", nullptr},
        {"1..3", 0, 0, 0, nullptr, "invalid"},
        {"a.1.1", 0, 0, 0, nullptr, "invalid"},
        {"1.1.", 0, 0, 0, nullptr, "invalid"},
        {"99999999999.0.0", 0, 0, 0, nullptr, "range"},
    };
    for (const Case& c : cases)
    {
        Document document;
        Node* const element = XmlTools::AddChildNode(document, "instrument", nullptr);
        XmlTools::AddAttribute(document, element, "version", c.mValue);
        // No row expects -7, so a part that ReadVersion leaves unwritten shows up as a failed
        // comparison.
        int major = -7, minor = -7, bugfix = -7;
        if (c.mError)
            ExpectCException([&] { XmlTools::ReadVersion(element, major, minor, bugfix); }, c.mError);
        else if (c.mStdError && std::string(c.mStdError) == "invalid")
            EXPECT_THROW(XmlTools::ReadVersion(element, major, minor, bugfix), std::invalid_argument) << c.mValue;
        else if (c.mStdError)
            EXPECT_THROW(XmlTools::ReadVersion(element, major, minor, bugfix), std::out_of_range) << c.mValue;
        else
        {
            EXPECT_TRUE(XmlTools::ReadVersion(element, major, minor, bugfix)) << c.mValue;
            EXPECT_EQ(major, c.mMajor) << c.mValue;
            EXPECT_EQ(minor, c.mMinor) << c.mValue;
            EXPECT_EQ(bugfix, c.mBugfix) << c.mValue;
        }
    }
}

TEST(XmlToolsVersion, MissingAttribute)
{
    // The attribute is there but spelled with a capital V, and names are compared with regard to
    // case, so it counts as missing.
    Parsed parsed("<rootnode Version='1.0.0'/>");
    int major = 0, minor = 0, bugfix = 0;
    ExpectCException([&] { XmlTools::ReadVersion(parsed.Root(), major, minor, bugfix); },
                     "Attribute (version) required not defined");
}

// ---------------------------------------------------------------- reading files

TEST_F(XmlToolsFiles, ReadFileGivesAllBytes)
{
    // The length 7 is given because a string built from the bare literal would end at the NUL
    // after one byte. The NUL, the CR LF pair and the two bytes of the accented letter must all
    // come back unchanged.
    const std::string content("a\0b\r\n\xC3\xA9", 7);
    const std::string path = Write("bytes.bin", content);
    EXPECT_EQ(XmlTools::ReadFile(path), content);
    // A missing file, a folder and an empty file all give the same empty string, so a caller can't
    // tell them apart by the result.
    EXPECT_EQ(XmlTools::ReadFile(mFolder + "missing.xml"), "");
    EXPECT_EQ(XmlTools::ReadFile(mFolder), ""); // a folder is not a file
    EXPECT_EQ(XmlTools::ReadFile(Write("empty.xml", "")), "");
}

TEST_F(XmlToolsFiles, ReadFileAcceptsBackslashesAndWidePaths)
{
    ASSERT_EQ(::mkdir((mFolder + "sub").c_str(), 0700), 0);
    const std::string path = Write("sub/caf\xC3\xA9.xml", "<rootnode/>");
    // The backslash stands where the path needs a slash. On Linux it is an ordinary character in a
    // file name, so without conversion this would name a file that doesn't exist.
    std::string windowsStyle = mFolder + "sub\\caf\xC3\xA9.xml";
    EXPECT_EQ(XmlTools::ReadFile(windowsStyle), "<rootnode/>");

    std::u16string wide;
    utf8::utf8to16(path.begin(), path.end(), std::back_inserter(wide));
    EXPECT_EQ(XmlTools::ReadFile(wide), "<rootnode/>");
    // 0xD800 is the first half of a surrogate pair without its second half, so the path can't be
    // turned into UTF-8. The result is an empty string, not an exception.
    EXPECT_EQ(XmlTools::ReadFile(std::u16string(1, char16_t(0xD800))), ""); // names no file
    ::unlink(path.c_str());
    ::rmdir((mFolder + "sub").c_str());
}

TEST_F(XmlToolsFiles, ParseFileRootNode)
{
    auto document = std::make_unique<Document>();
    // RapidXML leaves names and values in the buffer it parses. This string therefore has to stay
    // alive and unchanged for as long as nodes of the document are read.
    std::string text;

    // A top element with another name: null, but the document is parsed.
    const std::string other = Write("other.xml", "<?xml version='1.0'?>\n<root a='1'/>");
    // A null result alone doesn't mean that parsing failed. The checks below find the document
    // filled, with "root" as its top element.
    EXPECT_EQ(XmlTools::ParseFileRootNode(other, document, text), nullptr);
    ASSERT_NE(document->first_node("root"), nullptr);
    EXPECT_EQ(document->first_node("root")->first_attribute("a")->value(), std::string("1"));

    // An empty file: null, nothing parsed, the previous text and document kept.
    const std::string empty = Write("empty.xml", "");
    EXPECT_EQ(XmlTools::ParseFileRootNode(empty, document, text), nullptr);
    EXPECT_FALSE(XmlTools::ParseFile(empty, document, text));
    ASSERT_NE(document->first_node("root"), nullptr);
    EXPECT_EQ(document->first_node("root")->first_attribute("a")->value(), std::string("1"));

    // "rootnode" found after other top-level elements, with a byte-order mark.
    const std::string good = Write("good.xml", "\xEF\xBB\xBF<!-- c --><first/><rootnode x='y'><c/></rootnode>");
    // The search goes by name among the top-level nodes, so the comment and the element "first"
    // are passed over. The byte-order mark must not count as text in front of the first tag.
    Node* const root = XmlTools::ParseFileRootNode(good, document, text);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(std::string(root->name()), "rootnode");
    EXPECT_EQ(std::string(root->first_node()->name()), "c");

    // A null document pointer gets a document.
    std::unique_ptr<Document> none;
    EXPECT_TRUE(XmlTools::ParseFile(good, none, text));
    ASSERT_NE(none, nullptr);
    EXPECT_NE(none->first_node("rootnode"), nullptr);
}

TEST_F(XmlToolsFiles, LoadDocument)
{
    // The holder is replaced on success only. A missing or empty file gives false and malformed
    // XML throws, and in these cases the pointer must stay what it was.
    std::unique_ptr<XmlTools::XmlFileDocument> holder;
    EXPECT_FALSE(XmlTools::LoadDocument(mFolder + "missing.xml", holder));
    EXPECT_EQ(holder, nullptr);

    ASSERT_TRUE(XmlTools::LoadDocument(Write("a.xml", "<?xml version='1.0'?><a/>"), holder));
    ASSERT_NE(holder->Root, nullptr);
    EXPECT_EQ(std::string(holder->Root->name()), "a");
    // Kept for comparing addresses: if the holder still has this pointer after a failed load, the
    // earlier document was not replaced.
    XmlTools::XmlFileDocument* const previous = holder.get();

    EXPECT_FALSE(XmlTools::LoadDocument(Write("empty.xml", ""), holder));
    EXPECT_EQ(holder.get(), previous);
    EXPECT_THROW(XmlTools::LoadDocument(Write("bad.xml", "<a>"), holder), Veloran::CException);
    EXPECT_EQ(holder.get(), previous);
}

TEST(XmlToolsDocument, RootAndDefaultParsing)
{
    // Declaration, comments, DOCTYPE and processing instructions make no nodes.
    Parsed parsed("\xEF\xBB\xBF<?xml version='1.0'?><!DOCTYPE x [<!ELEMENT x ANY>]><?pi data?>"
                  "<!-- note --><a v='&lt;&#x41;&amp;'>t&gt;<b/><c></d></a>");
    ASSERT_NE(parsed.Root(), nullptr);
    EXPECT_EQ(std::string(parsed.Root()->name()), "a");
    EXPECT_EQ(parsed.Root()->next_sibling(), nullptr);
    // The references are decoded during parsing: &lt; becomes <, &#x41; is 65 and so A, and &amp;
    // becomes &.
    EXPECT_EQ(std::string(parsed.Root()->first_attribute("v")->value()), "<A&");
    EXPECT_EQ(std::string(parsed.Root()->value()), "t>"); // element value is its text
    // The text is also a child node of its own, standing before the elements b and c. Code that
    // walks the children has to expect nodes that aren't elements.
    EXPECT_EQ(parsed.Root()->first_node()->type(), rapidxml::node_data);
    EXPECT_NE(parsed.Root()->first_node("c"), nullptr); // closing tag names are not checked

    Parsed blank("  \n ");
    EXPECT_EQ(blank.Root(), nullptr);
}

// ---------------------------------------------------------------- parse errors

std::string ParseErrorOf(const std::string& xml, const std::string& path = "file.xml")
{
    try
    {
        XmlTools::XmlFileDocument document(xml, path);
    }
    catch (const Veloran::CException& error)
    {
        const std::string text = error.what();
        // Cuts off the "(location:line)" that the exception appends. The search runs from the end
        // because the message or its excerpt could contain a parenthesis itself.
        return text.substr(0, text.rfind('('));
    }
    // Can't be mistaken for an expected message, since those all start with "Failed to parse
    // file".
    return "(no error)";
}

TEST(XmlToolsParseError, MessageAndExcerpt)
{
    struct Case
    {
        std::string mXml;
        std::string mMessage;
        // The excerpt starts where the parser stopped and runs through the next ">". A newline, a
        // NUL, the end of the text or 100 characters end it sooner. In the first row the parser
        // stops at "oops/>", and the closing tag of rootnode after it is left out.
        std::string mExcerpt;
    };
    const std::string longLine(300, 'x');
    const Case cases[] = {
        {"<rootnode><item name=oops/></rootnode>", "expected ' or \"", "oops/>"},
        {"<rootnode>", "unexpected end of data", ""},
        {"text", "expected <", "text"},
        {"<a b='1' c>\nrest", "expected =", ">"},
        {"<a x=" + longLine + "\n", "expected ' or \"", std::string(100, 'x')}, // at most 100 characters
        {"<a x=" + std::string(20, 'y') + "/>" + longLine, "expected ' or \"", std::string(20, 'y') + "/>"},
        {"<a x=abc\ndef", "expected ' or \"", "abc"},               // stops before the newline
        {std::string("<a x=ab\0cd", 10), "expected ' or \"", "ab"}, // and before a NUL
        {"<a>&#xZZ;</a>", "expected ;", "ZZ;</a>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseErrorOf(c.mXml),
                  "Failed to parse file: file.xml\nwith message: \"" + c.mMessage + "\"\nat location: " + c.mExcerpt)
            << c.mXml;
}

TEST_F(XmlToolsFiles, ParseFileReportsThePath)
{
    const std::string path = Write("broken.xml", "<rootnode><a></rootnode");
    auto document = std::make_unique<Document>();
    std::string text;
    try
    {
        XmlTools::ParseFile(path, document, text);
        FAIL() << "expected a parse error";
    }
    catch (const Veloran::CException& error)
    {
        // With position 0, rfind can match at the very start and nowhere else, which makes this a
        // prefix test. The parser's own words after the quote are left open.
        EXPECT_EQ(std::string(error.what()).rfind("Failed to parse file: " + path + "\nwith message: \"", 0), 0u)
            << error.what();
    }
}

// Builds the opening parts first and then as many closing parts: depth 2 with "<a>" and "</a>"
// gives "<a><a></a></a>". An empty close leaves the elements open, and "<b/>" as open gives
// siblings instead of a nest.
std::string Nested(int depth, const std::string& open, const std::string& close)
{
    std::string xml;
    for (int i = 0; i < depth; ++i)
        xml += open;
    for (int i = 0; i < depth; ++i)
        xml += close;
    return xml;
}

TEST(XmlToolsParseError, DeepNestingRefused)
{
    // A depth equal to the limit is accepted and one more is refused. The excerpt in that error is
    // the opening tag that went too deep, cut after its ">".
    const int limit = XmlTools::kMaxElementDepth;
    EXPECT_NO_THROW(Parsed(Nested(limit, "<a>", "</a>")));
    EXPECT_EQ(ParseErrorOf(Nested(limit + 1, "<a>", "</a>")),
              "Failed to parse file: file.xml\nwith message: \"element nesting too deep\"\nat location: <a>");
    // Far too deep for the stack, closed or not.
    EXPECT_NE(ParseErrorOf(Nested(200000, "<a>", "")).find("element nesting too deep"), std::string::npos);
    // Attribute values that look like tag ends are no help.
    EXPECT_NE(ParseErrorOf(Nested(limit + 1, "<a x='/>' y=\"</a>\">", "</a>")).find("element nesting too deep"),
              std::string::npos);
    // Self-closed elements, comments, CDATA and DOCTYPE contents don't nest.
    EXPECT_NO_THROW(Parsed("<r>" + Nested(1000, "<b/>", "") + "</r>"));
    EXPECT_NO_THROW(Parsed("<r><!--" + Nested(1000, "<a>", "") + "--></r>"));
    EXPECT_NO_THROW(Parsed("<r><![CDATA[" + Nested(1000, "<a>", "") + "]]></r>"));
    EXPECT_NO_THROW(Parsed("<!DOCTYPE r [" + Nested(1000, "<a>", "") + "]><r/>"));
    // Siblings at the limit are fine.
    EXPECT_NO_THROW(Parsed(Nested(limit, "<a>", "</a>") + Nested(limit, "<a>", "</a>")));
}

// ---------------------------------------------------------------- printing

std::string PrintedText(const std::string& value)
{
    Document document;
    Node* const element = XmlTools::AddChildNode(document, "e", nullptr);
    // The size is passed along so that a NUL inside the value isn't taken for its end. value()
    // stores the pointer without copying, which is why the bytes go into the document's own memory
    // first.
    element->value(document.allocate_string(value.c_str(), value.size()), value.size());
    return Print(*element);
}

std::string PrintedAttribute(const std::string& value)
{
    Document document;
    Node* const element = XmlTools::AddChildNode(document, "e", nullptr);
    XmlTools::AddAttribute(document, element, "a", value);
    return Print(*element);
}

TEST(XmlToolsPrint, EscapingOfText)
{
    // The left side is a plain value, not markup, so "&amp;" there is five ordinary characters and
    // its "&" is escaped again. Characters beyond ASCII become references to their code point: the
    // bytes C3 A9 carry the bits of 0xE9 and print as &#xe9;. For white space alone, one reference
    // in front is enough to make the reader keep it, so "\t\r " prints as "&#9;\r ".
    const std::pair<std::string, std::string> cases[] = {
        {"a<b>c&d", "a&lt;b&gt;c&amp;d"},
        {"say \"hi\" it's", "say &quot;hi&quot; it&apos;s"},
        {"line1\nline2\n", "line1&#10;line2&#10;"},
        {"tab\tcr\r", "tab\tcr\r"},
        {"caf\xC3\xA9", "caf&#xe9;"},
        {"\xF0\x9F\x98\x80!", "&#x1f600;!"},
        {"\xE2\x82\xAC\xC2\xA0", "&#x20ac;&#xa0;"},
        {"&amp;", "&amp;amp;"},
        {std::string("a\0b", 3), "a&#0;b"}, // a raw NUL would end the file for the reader
        // Text of white space alone would be dropped by the reader.
        {" ", "&#32;"},
        {"\t\r ", "&#9;\r "},
        {" x ", " x "},
    };
    for (const auto& [value, escaped] : cases)
        EXPECT_EQ(PrintedText(value), "<e>" + escaped + "</e>\n") << testing::PrintToString(value);
}

TEST(XmlToolsPrint, AttributeQuoteChoice)
{
    // A line break is written as &#10; because XML lets a reader turn a raw one inside an
    // attribute into a blank, while the reference stays a line break.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "\"plain\""},
        {"it's", "\"it's\""},                      // apostrophe kept inside double quotes
        {"say \"hi\"", "'say \"hi\"'"},            // double quote kept inside single quotes
        {"both \" and '", "'both \" and &apos;'"}, // the apostrophe must then be escaped
        {"A & B <c>", "\"A &amp; B &lt;c&gt;\""},
        {"two\nlines", "\"two&#10;lines\""},
        {"\xC3\xA9t\xC3\xA9", "\"&#xe9;t&#xe9;\""},
        {"", "\"\""},
    };
    for (const auto& [value, quoted] : cases)
        EXPECT_EQ(PrintedAttribute(value), "<e a=" + quoted + "/>\n") << value;
}

TEST(XmlToolsPrint, BytesThatAreNoUtf8AreWrittenAsTheyAre)
{
    // No character reference reads back as these bytes.
    const std::pair<std::string, std::string> cases[] = {
        {"ab\xC3", "ab\xC3"},
        {"\xFF", "\xFF"},
        {"\xC0\xAF", "\xC0\xAF"},
        {"\xED\xA0\x80", "\xED\xA0\x80"},
        {"\xC3\xA9\xFF\xC3\xA9<", "&#xe9;\xFF&#xe9;&lt;"},
    };
    // The first four values are a two-byte sequence cut short, a byte that UTF-8 doesn't use, an
    // overlong form of "/" and an encoded surrogate (0xD800). The last row shows that one bad byte
    // doesn't switch off escaping: the valid letters on both sides of it and the "<" are still
    // replaced.
    for (const auto& [value, escaped] : cases)
    {
        EXPECT_EQ(PrintedText(value), "<e>" + escaped + "</e>\n") << testing::PrintToString(value);
        EXPECT_EQ(PrintedAttribute(value), "<e a=\"" + escaped + "\"/>\n") << testing::PrintToString(value);
    }
}

TEST(XmlToolsPrint, NamesAndCdataThatWouldNotReadBackThrow)
{
    // Written out, these names would read back as something else. "a b" would become an element a
    // with an attribute b, "!x" would start a declaration and "?x" a processing instruction.
    for (const std::string name : {"", "a b", "a>b", "a/b", "!x", "?x", "a\tb"})
    {
        Document document;
        Node* const element = XmlTools::AddChildNode(document, name, nullptr);
        EXPECT_THROW(Print(*element), Veloran::CException) << testing::PrintToString(name);
    }
    // The characters refused in attribute names aren't the same as for elements. "a<b" is refused
    // here, while the round-trip test further down prints an element of that very name.
    for (const std::string name : {"", "a b", "a=b", "a!", "a<b", "a?"})
    {
        Document document;
        Node* const element = XmlTools::AddChildNode(document, "e", nullptr);
        XmlTools::AddAttribute(document, element, name, "v");
        EXPECT_THROW(Print(*element), Veloran::CException) << testing::PrintToString(name);
    }
    Document document;
    Node* const element = XmlTools::AddChildNode(document, "e", nullptr);
    // The first "]]>" would close the section early and leave "b]]>" behind as text. CDATA knows
    // no escape for this, so printing has to fail.
    element->append_node(document.allocate_node(rapidxml::node_cdata, nullptr, "a]]>b"));
    EXPECT_THROW(Print(*element), Veloran::CException);
}

TEST(XmlToolsPrint, StructureAndIndentation)
{
    Parsed parsed("<a x='1'><b>text</b><c/><d><e>deep</e></d><f>mixed<g/>tail</f>"
                  "<h><![CDATA[x<y]]></h><i></i></a>");
    // An element whose children are elements or CDATA gets one line for each child, one tab
    // deeper. Text alone stays on the line of its tags. Mixed content, as in f, also stays on one
    // line, since added tabs and newlines would become part of its text. An element without
    // content, like i, is shortened to a single tag.
    const std::string expected = "<a x=\"1\">\n"
                                 "\t<b>text</b>\n"
                                 "\t<c/>\n"
                                 "\t<d>\n"
                                 "\t\t<e>deep</e>\n"
                                 "\t</d>\n"
                                 "\t<f>mixed<g/>tail</f>\n"
                                 "\t<h>\n"
                                 "\t\t<![CDATA[x<y]]>\n"
                                 "\t</h>\n"
                                 "\t<i/>\n"
                                 "</a>\n";
    EXPECT_EQ(Print(*parsed.Root()), expected);
    EXPECT_EQ(Print(*parsed.Root(), XmlTools::kPrintNoIndenting),
              "<a x=\"1\"><b>text</b><c/><d><e>deep</e></d><f>mixed<g/>tail</f><h><![CDATA[x<y]]></h><i/></a>");
    // The document adds its own newline after its children.
    EXPECT_EQ(Print(parsed.mHolder->mDocument), expected + "\n");
}

TEST(XmlToolsPrint, ElementWithValueButNoChildren)
{
    Document document;
    Node* const element = XmlTools::AddChildNode(document, "v", nullptr);
    // Sets the value on the element itself, with no data node beneath it, which differs from what
    // the parser builds. The printer has to fall back on this value, or the text would be lost.
    element->value("1 < 2");
    EXPECT_EQ(Print(*element), "<v>1 &lt; 2</v>\n");
}

// ---------------------------------------------------------------- writing

const char kSavedExample[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                             "<rootnode>\n"
                             "\t<item name=\"A &amp; B\"/>\n"
                             "</rootnode>\n"
                             "\n";

TEST_F(XmlToolsFiles, SaveCreatedDocumentExactBytes)
{
    auto document = std::make_unique<Document>();
    Node* const root = XmlTools::CreateDocument(document);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(std::string(root->name()), "rootnode");
    Node* const item = XmlTools::AddChildNode(*document, "item", root);
    XmlTools::AddAttribute(*document, item, "name", "A & B");

    const std::string path = mFolder + "saved.xml";
    ASSERT_TRUE(XmlTools::SaveDocument(path, document));
    // The empty line at the end of the expected bytes is the newline that the document adds after
    // its children.
    EXPECT_EQ(ReadAll(path), kSavedExample);
    EXPECT_EQ(List(), std::vector<std::string>{"saved.xml"}); // no temporary left behind

    std::unique_ptr<Document> none;
    // A null document is reported through the return value, null here and false from SaveDocument;
    // nothing is created in its place.
    EXPECT_EQ(XmlTools::CreateDocument(none), nullptr);
    EXPECT_FALSE(XmlTools::SaveDocument(path, none));
    // Missing folders on the way to the file are not created, so saving fails.
    EXPECT_FALSE(XmlTools::SaveDocument(mFolder + "no/such/folder.xml", document));
}

TEST_F(XmlToolsFiles, SaveFailureKeepsPreviousFile)
{
    const std::string path = Write("prefs.xml", kSavedExample);
    // 0640 is neither the 0644 nor the 0600 that a new file often gets, so the check after the
    // good save can tell that the mode was carried over from the old file.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

    auto document = std::make_unique<Document>();
    Node* const root = XmlTools::CreateDocument(document);
    Node* const item = XmlTools::AddChildNode(*document, "item", root);
    XmlTools::AddAttribute(*document, item, "name", "fine");
    // The blank makes this a name that the printer refuses with an exception. SaveDocument has to
    // turn that into false, leave the old bytes in place and leave no other file behind, even
    // though the attribute before it is fine.
    XmlTools::AddAttribute(*document, item, "bad name", "x");
    EXPECT_FALSE(XmlTools::SaveDocument(path, document));
    EXPECT_EQ(ReadAll(path), kSavedExample);
    EXPECT_EQ(List(), std::vector<std::string>{"prefs.xml"});

    // A good save replaces the file and keeps its permissions.
    item->remove_attribute(item->last_attribute());
    ASSERT_TRUE(XmlTools::SaveDocument(path, document));
    EXPECT_EQ(ReadAll(path), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n\t<item name=\"fine\"/>\n"
                             "</rootnode>\n\n");
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    // A folder in the way: nothing written, false.
    ASSERT_EQ(::mkdir((mFolder + "dir.xml").c_str(), 0700), 0);
    EXPECT_FALSE(XmlTools::SaveDocument(mFolder + "dir.xml", document));
    ::rmdir((mFolder + "dir.xml").c_str());
    EXPECT_EQ(List(), std::vector<std::string>{"prefs.xml"});
}

TEST_F(XmlToolsFiles, SavedTextReadsBackTheSame)
{
    const std::string source = ReadAll(std::string(BASICTOOLS_TEST_DATA) + "/xml/roundtrip.xml");
    // ReadAll gives an empty string for a file it can't open. Without this check a wrong data
    // folder would show up later as a document without a root.
    ASSERT_FALSE(source.empty());
    Parsed original(source);
    ASSERT_NE(original.Root(), nullptr);

    // Copy into a document of our own and save it.
    auto document = std::make_unique<Document>();
    Node* const root = XmlTools::CreateDocument(document);
    for (Node* child = original.Root()->first_node(); child; child = child->next_sibling())
    {
        // Text, such as that between the elements, is skipped. The copy holds the elements
        // directly below the root with their attributes and their text; elements nested deeper are
        // not copied.
        if (child->type() != rapidxml::node_element)
            continue;
        Node* const copy = XmlTools::AddChildNode(*document, child->name(), root);
        for (Attribute* a = child->first_attribute(); a; a = a->next_attribute())
            XmlTools::AddAttribute(*document, copy, a->name(), a->value());
        // Puts the bytes into the new document's memory, because value() on its own would keep
        // pointing into the original.
        copy->value(document->allocate_string(child->value()), child->value_size());
    }
    const std::string path = mFolder + "copy.xml";
    ASSERT_TRUE(XmlTools::SaveDocument(path, document));
    const std::string saved = ReadAll(path);
    // The characters are taken as unsigned on purpose. As a signed char the byte 0xC3 would be -61
    // and pass as less than 0x80.
    for (unsigned char c : saved)
        EXPECT_LT(c, 0x80) << "saved files are pure ASCII";

    Parsed reread(saved);
    Node* a = original.Root()->first_node();
    Node* b = reread.Root();
    ASSERT_NE(b, nullptr);
    b = b->first_node();
    // Walks both lists in step. The copy was made of elements alone, so only the original has
    // other nodes to pass over, and b is taken as it comes. If nothing but such nodes is left in
    // the original, the break ends the walk.
    for (; a && b; a = a->next_sibling(), b = b->next_sibling())
    {
        while (a && a->type() != rapidxml::node_element)
            a = a->next_sibling();
        if (!a)
            break;
        EXPECT_STREQ(a->name(), b->name());
        EXPECT_STREQ(a->value(), b->value());
        Attribute* x = a->first_attribute();
        Attribute* y = b->first_attribute();
        for (; x && y; x = x->next_attribute(), y = y->next_attribute())
        {
            EXPECT_STREQ(x->name(), y->name());
            EXPECT_STREQ(x->value(), y->value());
        }
        // Both pointers must run out together, or one side has more attributes than the other.
        EXPECT_EQ(x, nullptr);
        EXPECT_EQ(y, nullptr);
    }
}

// Whatever the parser accepts prints so that it parses back as the same tree.
TEST(XmlToolsRoundTrip, ParsedTreesPrintAndParseBackTheSame)
{
    // The rows collect input that the parser takes although much of it is unusual: references
    // without digits or to a surrogate, an unknown entity, an ampersand without its semicolon, raw
    // control characters, bytes that aren't UTF-8, mixed content, quotes and "<" inside names, and
    // several top-level elements.
    const std::string cases[] = {
        "<rootnode><midiconfig name=\"&#;\"/></rootnode>",
        "<r a=\"&#0;&#x;&#00;&#x0;\">&#;x&#0;</r>",
        "<r a=\"&#65;&#x1F600;&#xD800;&#1;\" b='&lt;&gt;&amp;&quot;&apos;&unknown;&amp'>&#9;&#13;t</r>",
        "<r a=\"\x01\x02\t\r\x7f\" b=\"line\nbreak\r\n\">\x01text\x1f\r\n</r>",
        "<r a=\"it's\" b='say \"hi\"' c=\"both &quot; and '\"/>",
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x \"y\">]><!-- c --><r><![CDATA[<x>&amp;]]><?pi d?>"
        "<a>text<b/>tail</a> <c> lead</c><d><![CDATA[]]><![CDATA[two]]></d></r>",
        "<r name=\"Caf\xE9\" v=\"\xC3\xA9\xC3\"><t>\xFF\xFE</t></r>",
        "<r>lead<a/> mid <b>x</b>&#32;<c><d/></c>tail</r><s>  </s><t>&#32;</t><u>&#32; &#9;</u>",
        "<r><a>x<!-- gone -->y<b>\n\t<c/>\n</b>z</a></r>",
        "\xEF\xBB\xBF<a<b x\"y='1' z=\">\" >t</a<b>",
        "<a/><b/>\n<c>   x   </c>",
    };
    for (const std::string& text : cases)
    {
        Parsed first(text);
        const std::string printed = Print(first.mHolder->mDocument);
        // Declared out here because the macro below puts its statement in a block of its own, and
        // a document made there would be gone before the comparison.
        std::unique_ptr<Parsed> second;
        ASSERT_NO_THROW(second = std::make_unique<Parsed>(printed)) << testing::PrintToString(printed);
        EXPECT_TRUE(XmlTools::SameTree(first.mHolder->mDocument, second->mHolder->mDocument))
            << testing::PrintToString(text) << " printed " << testing::PrintToString(printed);
        // The trees being equal doesn't yet mean that the text is stable. Printing the reread tree
        // must give the same bytes, so saving a file again and again doesn't change it.
        EXPECT_EQ(Print(second->mHolder->mDocument), printed);
    }

    // The configuration name of that first file is one NUL, before and after.
    Parsed file(cases[0]);
    const std::string printed = Print(file.mHolder->mDocument);
    // "&#;" has no digits, reads as code 0 and is written out as "&#0;", which reads as the same
    // character.
    EXPECT_EQ(printed, "<rootnode>\n\t<midiconfig name=\"&#0;\"/>\n</rootnode>\n\n");
    Parsed again(printed);
    const Attribute* const name = XmlTools::FindAttribute(again.Root()->first_node(), "name");
    ASSERT_NE(name, nullptr);
    // The comparison is by length and bytes. Read as a C string, this value would look empty,
    // because its one character is the terminator.
    EXPECT_EQ(XmlTools::ValueOf(name), std::string(1, '\0'));
}

TEST(XmlToolsRoundTrip, SameTreeSeesEveryDifference)
{
    const std::string base = "<r a='1' b='2'><c>t</c><![CDATA[x]]></r>";
    // Each row departs from the base in one point, in turn: an attribute's value, a missing
    // attribute, an attribute's name, the text, a child's name, text in place of CDATA, a missing
    // child, an extra child and the root's name.
    const std::string others[] = {
        "<r a='1' b='3'><c>t</c><![CDATA[x]]></r>",
        "<r a='1'><c>t</c><![CDATA[x]]></r>",
        "<r a='1' c='2'><c>t</c><![CDATA[x]]></r>",
        "<r a='1' b='2'><c>u</c><![CDATA[x]]></r>",
        "<r a='1' b='2'><d>t</d><![CDATA[x]]></r>",
        "<r a='1' b='2'><c>t</c>x</r>",
        "<r a='1' b='2'><c>t</c></r>",
        "<r a='1' b='2'><c>t</c><![CDATA[x]]><e/></r>",
        "<q a='1' b='2'><c>t</c><![CDATA[x]]></q>",
    };
    Parsed reference(base);
    // The temporary lives until the comparison has returned, so its nodes are still valid while
    // SameTree reads them.
    EXPECT_TRUE(XmlTools::SameTree(reference.mHolder->mDocument, Parsed(base).mHolder->mDocument));
    for (const std::string& other : others)
        EXPECT_FALSE(XmlTools::SameTree(reference.mHolder->mDocument, Parsed(other).mHolder->mDocument)) << other;
}

// ---------------------------------------------------------------- copying

TEST(XmlToolsCopyNode, CopiesAttributesAndElementsNotText)
{
    Parsed source("<style a='$v' b='plain'>text before<child c='$v-x'>inner</child>tail<other/></style>");
    auto document = std::make_unique<Document>();
    Node* const root = XmlTools::CreateDocument(document);

    // The copy takes the new name "widget", while the elements below it keep theirs. Variables are
    // replaced inside longer values too: with $v as 7, "$v-x" becomes "7-x". The three pieces of
    // text in the source are dropped.
    Node* const copy = XmlTools::CopyNode(*document, "widget", root, source.Root(), {{"$v", "7"}});
    ASSERT_EQ(copy->parent(), root);
    EXPECT_EQ(Print(*copy), "<widget a=\"7\" b=\"plain\">\n"
                            "\t<child c=\"7-x\"/>\n"
                            "\t<other/>\n"
                            "</widget>\n");

    // Without variables the values are taken as they are.
    Node* const raw = XmlTools::CopyNode(*document, "raw", nullptr, source.Root(), {});
    // With a null parent the copy is attached to nothing, yet it is allocated in the document and
    // valid as long as that is.
    EXPECT_EQ(raw->parent(), nullptr);
    EXPECT_EQ(Print(*raw), "<raw a=\"$v\" b=\"plain\">\n\t<child c=\"$v-x\"/>\n\t<other/>\n</raw>\n");
}

TEST(XmlToolsCopyNode, CopyOutlivesSourceAndKeepsDeepOrder)
{
    auto document = std::make_unique<Document>();
    Node* copy = nullptr;
    {
        // The source and the text it was parsed from are destroyed at the closing brace. The print
        // below works only if CopyNode copied the names and values into the target document and
        // didn't keep pointers to them.
        Parsed source("<s><a n='1'><b n='2'/><c n='3'><d n='4'/></c></a><e n='5'/></s>");
        copy = XmlTools::CopyNode(*document, "t", nullptr, source.Root(), {});
    }
    EXPECT_EQ(Print(*copy), "<t>\n"
                            "\t<a n=\"1\">\n"
                            "\t\t<b n=\"2\"/>\n"
                            "\t\t<c n=\"3\">\n"
                            "\t\t\t<d n=\"4\"/>\n"
                            "\t\t</c>\n"
                            "\t</a>\n"
                            "\t<e n=\"5\"/>\n"
                            "</t>\n");
}

// ---------------------------------------------------------------- XMLReader

TEST_F(XmlToolsFiles, XmlReader)
{
    // Source positions name the file without its folders.
    const std::string position = "XMLReader.cpp:";
    const std::string operation = " [ Veloran::XMLReader::XMLReader ]  ";
    const struct
    {
        const char* mName;
        // No content and empty content are different cases. Without a file the log says that it
        // was not found, while an empty file is found and then reported as an error on opening.
        std::optional<std::string> mContent; // none: no such file
        bool mLoaded;
        const char* mLogged; // empty: nothing logged
    } cases[] = {
        {"missing.xml", std::nullopt, false, "File not found : "},
        {"gui.xml", "<?xml version='1.0'?>\n<rootnode skin='dark'><w/></rootnode>", true, ""},
        {"other.xml", "<root/>", false, "Error on opening XML file : "},
        {"empty.xml", "", false, "Error on opening XML file : "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mName);
        logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\ngui debug\n");
        const std::string path = c.mContent ? Write(c.mName, *c.mContent) : mFolder + c.mName;
        Veloran::XMLReader reader(path);
        EXPECT_EQ(reader.IsLoaded(), c.mLoaded);
        // The root node must be null in just those cases where the reader reports that it isn't
        // loaded, so a caller may test either one.
        EXPECT_EQ(reader.GetRootNode() != nullptr, c.mLoaded);
        if (c.mLoaded)
            EXPECT_EQ(XmlTools::GetRequiredAttribute(reader.mRootNode, "skin"), "dark");

        std::vector<std::string> messages;
        std::istringstream lines(log.Text());
        for (std::string line; std::getline(lines, line);)
        {
            logtest::LogLine fields;
            // getline has taken off the newline, and it is put back before the line is parsed.
            // Lines of channels other than gui are ignored.
            if (logtest::ParseLogLine(line + "\n", fields) && fields.channel == "gui")
                messages.push_back(fields.message);
        }
        if (*c.mLogged == '\0')
        {
            EXPECT_TRUE(messages.empty()) << log.Text();
            continue;
        }
        // A failed load must log one message, not one for each step that failed.
        ASSERT_EQ(messages.size(), 1u) << log.Text();
        const std::string& message = messages[0];
        EXPECT_EQ(message.rfind(position, 0), 0u) << message;
        const std::size_t tail = message.find(operation);
        ASSERT_NE(tail, std::string::npos) << message;
        // The text between the file name and the operation is the source line number, for example
        // "42" in "XMLReader.cpp:42 [ ...". Only its being made of digits is checked, so edits to
        // the reader don't break this test.
        const std::string line = message.substr(position.size(), tail - position.size());
        EXPECT_TRUE(!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) << message;
        EXPECT_EQ(message.substr(tail + operation.size()), c.mLogged + path);
    }
    // Malformed XML isn't turned into an unloaded reader as the cases above are; the parse error
    // leaves the constructor as a CException, and callers have to be ready for it.
    EXPECT_THROW(Veloran::XMLReader(Write("bad.xml", "<rootnode>")), Veloran::CException);
}
} // namespace
