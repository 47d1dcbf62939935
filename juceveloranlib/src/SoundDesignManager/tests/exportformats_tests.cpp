// The text forms of the exports: table fields and YAML values read back as written.
#include "juceveloranlib/src/SoundDesignManager/ExportFormats.h"
#include "juceveloranlib/src/SoundDesignManager/testing/CsvReader.h"
#include "juceveloranlib/src/SoundDesignManager/tests/YamlTree.h"

#include <gtest/gtest.h>

namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
{
namespace
{
using Records = std::vector<std::vector<std::string>>;

// A comma, a quote, a line feed or a carriage return brings quotes; blanks at the ends and bytes
// beyond ASCII do not. Quotes inside are doubled, so say "hi" becomes "say ""hi""".
TEST(CsvField, QuotedOnlyWhenNeeded)
{
    struct Case
    {
        std::string text;
        std::string field;
    };
    const std::vector<Case> cases{
        {"Warm Pad", "Warm Pad"},           {"", ""},
        {"Smith, John", "\"Smith, John\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},   {"cr\r", "\"cr\r\""},
        {" blanks ", " blanks "},           {"caf\xc3\xa9", "caf\xc3\xa9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsvField(c.text), c.field) << c.text;
}

TEST(ParseCsv, RecordsTable)
{
    struct Case
    {
        std::string text;
        bool ok;
        Records records;
    };
    // The last record needs no line break, a lone comma makes two empty fields, and an empty text
    // has no records at all. A quote left open or text after a closing quote is an error, while a
    // quote in the middle of an unquoted field is an ordinary character.
    const std::vector<Case> cases{
        {"a,b\nc,d\n", true, {{"a", "b"}, {"c", "d"}}},
        {"a,b\r\nc", true, {{"a", "b"}, {"c"}}},
        {"\"x, y\",\"a\"\"b\"\n", true, {{"x, y", "a\"b"}}},
        {"\"two\nlines\",z\n", true, {{"two\nlines", "z"}}},
        {",\n", true, {{"", ""}}},
        {"", true, {}},
        {"\"open", false, {}},
        {"\"a\"b,c\n", false, {}},
        {"a\"b,c\n", true, {{"a\"b", "c"}}},
    };
    for (const Case& c : cases)
    {
        Records records;
        EXPECT_EQ(ParseCsv(c.text, records), c.ok) << c.text;
        // After a failure the content of the records is left open and not compared.
        if (c.ok)
        {
            EXPECT_EQ(records, c.records) << c.text;
        }
    }
}

TEST(ParseCsv, WrittenFieldsReadBack)
{
    const std::vector<std::string> fields{"plain", "with, comma", "\"quoted\"", "line\nbreak", "", "cr\r\nlf", ","};
    std::string line;
    // The separator goes before every field but the first, so seven fields get six commas and no
    // empty field is added at the end.
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i ? "," : "") + CsvField(fields[i]);
    Records records;
    ASSERT_TRUE(ParseCsv(line + "\n", records));
    // All seven fields must come back as one record, although two of them contain line breaks.
    EXPECT_EQ(records, Records{fields});
}

TEST(YamlScalar, PlainWhenSafeQuotedOtherwise)
{
    struct Case
    {
        std::string text;
        bool plain;
    };
    // Position decides for some characters: "a:b" stays plain, but a colon before a blank or at
    // the end needs quotes, as does a '#' at the start or after a blank.
    const std::vector<Case> cases{
        {"Warm Pad", true},
        {"TBD", true},
        {"0xFFFF0000", true},
        {"Joanna , Ann , ", true},
        {"", true},
        {"dorer & winds", true},
        {"caf\xc3\xa9", true},
        {"a:b", true},
        {"Lead: Hard", false},
        {"[Big] Pad", false},
        {"{x}", false},
        {"&anchor", false},
        {"'quoted'", false},
        {"- item", false},
        {"#1", false},
        {"Pad #2", false},
        {"ends:", false},
        {"ends: ", false},
        {" lead", false},
        {"two\nlines", false},
        {"tab\there", false},
        {"---", false},
        {"\"x\"", false},
        {"\xff\xfe", false},
        {"*alias", false},
        {"!tag", false},
        {"%x", false},
        {"@x", false},
        {"|x", false},
        {">x", false},
        {"`x", false},
        {"?x", false},
    };
    for (const Case& c : cases)
    {
        const std::string written = YamlScalar(c.text);
        // A value counts as plain when it is written without any change.
        EXPECT_EQ(written == c.text, c.plain) << c.text << " -> " << written;
        YamlNode root;
        ASSERT_TRUE(ParseYaml("key: " + written + "\n", root)) << written;
        const YamlNode* value = root.Find("key");
        ASSERT_NE(value, nullptr) << written;
        std::string expected = c.text;
        // A reader drops blanks after a plain value, so "Joanna , Ann , " comes back without its
        // last blank. For an empty text the search gives npos, and npos + 1 wraps to 0, which is a
        // valid position to erase from.
        if (c.plain)
            expected.erase(expected.find_last_not_of(' ') + 1);
        if (!IsValidUtf8(c.text))
            continue; // bytes that are not text come back as the characters of their values
        EXPECT_EQ(value->mText, expected) << written;
    }
}

// Left plain, "- Lead" would read as a nested sequence and "Pad: Soft" as a mapping, so the kind
// of the item is checked as well as its text.
TEST(YamlScalar, SequenceItemsKeepTheirText)
{
    for (const std::string name : {"- Lead", "Pad: Soft", "Bell #3", "[1] Keys", "Plain"})
    {
        YamlNode root;
        ASSERT_TRUE(ParseYaml("all:\n  - " + YamlScalar(name) + "\n  - x\n", root)) << name;
        const YamlNode* all = root.Find("all");
        // The second item shows that the first one ended where it should and did not take in the
        // next line.
        ASSERT_TRUE(all != nullptr && all->mKind == YamlNode::kSequence && all->mItems.size() == 2) << name;
        EXPECT_EQ(all->mItems[0].mKind, YamlNode::kScalar) << name;
        EXPECT_EQ(all->mItems[0].mText, name);
    }
}

TEST(IsValidUtf8, Table)
{
    EXPECT_TRUE(IsValidUtf8("plain"));
    // Sequences of two, three and four bytes in a row.
    EXPECT_TRUE(IsValidUtf8("\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb9"));
    // A lead byte whose continuation is missing at the end of the text.
    EXPECT_FALSE(IsValidUtf8("\xc3"));
    EXPECT_FALSE(IsValidUtf8("\xc0\xaf"));         // overlong
    EXPECT_FALSE(IsValidUtf8("\xed\xa0\x80"));     // surrogate
    EXPECT_FALSE(IsValidUtf8("\xf4\x90\x80\x80")); // past Unicode
    // A continuation byte with no lead byte before it.
    EXPECT_FALSE(IsValidUtf8("\x80"));
}
} // namespace
} // namespace Veloran::JuceVeloranLib::SoundDesignManager::Testing
