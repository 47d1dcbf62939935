/*
 * Tests text replacement, variable expansion, splitting, joining and the conversion between UTF-8
 * and UTF-16. Most tests run a table of cases through one function and add the input to the
 * failure message. The tables fix the behaviour at the edges: empty texts and separators, inserted
 * text that matches again, and malformed encodings, which must throw instead of being repaired.
 */
#include "basictools/StringUtils.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using Veloran::ExpandVariables;
using Veloran::ReplaceAll;
using Veloran::SplitString;
using Veloran::Utf8ToWide;
using Veloran::WideToUtf8;

namespace
{
// mReplaced is the return value of the in-place form; the form that returns a new string does not
// report it.
struct ReplaceCase
{
    const char* mText;
    const char* mSearch;
    const char* mReplacement;
    const char* mExpected;
    bool mReplaced;
};

// The search runs from left to right and goes on behind the inserted text, so matches do not
// overlap: in "aaa" the first two letters become "b" and a single "a" remains, which gives "ba".
const ReplaceCase kReplaceCases[] = {
    {"banana", "a", "o", "bonono", true},
    {"banana", "x", "o", "banana", false},
    {"banana", "a", "aa", "baanaanaa", true}, // the inserted text is not searched again
    {"aaaa", "aa", "b", "bb", true},
    {"aaa", "aa", "b", "ba", true},
    {"banana", "an", "", "ba", true},
    {"banana", "banana", "x", "x", true},
    {"", "a", "b", "", false},
    {"banana", "", "x", "banana", false}, // empty search: nothing to do
};

TEST(StringUtilsReplaceAll, InPlaceTable)
{
    for (const ReplaceCase& c : kReplaceCases)
    {
        std::string text = c.mText;
        EXPECT_EQ(ReplaceAll(text, c.mSearch, c.mReplacement), c.mReplaced) << c.mText << " / " << c.mSearch;
        EXPECT_EQ(text, c.mExpected) << c.mText << " / " << c.mSearch;
    }
}

TEST(StringUtilsReplaceAll, ByValueFormLeavesSourceAlone)
{
    for (const ReplaceCase& c : kReplaceCases)
    {
        // The const string selects the form that returns a copy; a plain variable would be changed
        // in place. The temporary further down takes the copying form as well.
        const std::string source = c.mText;
        EXPECT_EQ(ReplaceAll(source, c.mSearch, c.mReplacement), c.mExpected);
        EXPECT_EQ(source, c.mText);
        EXPECT_EQ(ReplaceAll(std::string(c.mText), c.mSearch, c.mReplacement), c.mExpected);
    }
}

struct ExpandCase
{
    const char* mText;
    const char* mExpected;
};

TEST(StringUtilsExpandVariables, KeyOrderAndWholeTextMatches)
{
    // A text that equals a key gives its value at once. Otherwise the keys are replaced one after
    // another in map order: in "x$name" the pass for "$i" finds nothing, then "$name" brings in
    // "osc$i", and no later pass touches it.
    const std::map<std::string, std::string> loop = {{"$i", "3"}, {"$name", "osc$i"}};
    const ExpandCase loopCases[] = {
        {"$name", "osc$i"},   // whole-text match is not expanded further
        {"x$name", "xosc$i"}, // $i sorts before $name: the $i brought in stays
        {"$i-$i", "3-3"},     {"$i", "3"}, {"plain", "plain"}, {"", ""},
    };
    for (const ExpandCase& c : loopCases)
        EXPECT_EQ(ExpandVariables(c.mText, loop), c.mExpected) << c.mText;

    const std::map<std::string, std::string> chain = {{"A", "B"}, {"B", "C"}};
    // "AB" shows the passes: A gives "BB", then B gives "CC".
    const ExpandCase chainCases[] = {
        {"A", "B"},   // whole text: one step only
        {"xA", "xC"}, // B sorts after A, so the B brought in is replaced too
        {"xB", "xC"},
        {"AB", "CC"},
    };
    for (const ExpandCase& c : chainCases)
        EXPECT_EQ(ExpandVariables(c.mText, chain), c.mExpected) << c.mText;
}

TEST(StringUtilsExpandVariables, ResultThatIsAKeyIsReplacedOnce)
{
    // "A" sorts before x1 and x2, so the "A" that x1 brings in is not replaced
    // by the walk; the result is a key, so its value is taken once.
    const std::map<std::string, std::string> variables = {{"A", "value of A"}, {"x1", "A"}, {"x2", ""}};
    // The passes turn "x1x2" into "Ax2" and then "A", which is a key and is looked up once more.
    // "x1x1" ends as "AA", which is no key and stays.
    EXPECT_EQ(ExpandVariables("x1x2", variables), "value of A");
    EXPECT_EQ(ExpandVariables("x1x1", variables), "AA");
    EXPECT_EQ(ExpandVariables("none", variables), "none");
    EXPECT_EQ(ExpandVariables("x", {}), "x");
}

// mWhole selects between two ways of splitting. If false, each character of the delimiter
// separates and empty pieces are dropped. If true, the delimiter is matched as one string and
// empty pieces are kept, apart from an empty piece before a leading delimiter.
struct SplitCase
{
    const char* mText;
    const char* mDelimiter;
    bool mWhole;
    std::vector<std::string> mExpected;
};

TEST(StringUtilsSplitString, Table)
{
    // The leading rule explains the short results in whole mode: "," has an empty piece on both
    // sides but yields one, and ",," yields two of its three. An empty text has no delimiter and
    // still yields one empty piece.
    const SplitCase cases[] = {
        {"a,,b,", ",", false, {"a", "b"}},
        {"a,,b,", ",", true, {"a", "", "b", ""}},
        {",a", ",", true, {"a"}},
        {",a", ",", false, {"a"}},
        {"a b\tc", " \t", false, {"a", "b", "c"}},
        {"", ",", false, {}},
        {",,,", ",", false, {}},
        {"", ",", true, {""}},
        {",", ",", true, {""}},
        {",,", ",", true, {"", ""}},
        {"abc", ",", true, {"abc"}},
        {"a::b::::c", "::", true, {"a", "b", "", "c"}},
        {"a:b", "::", true, {"a:b"}},
        {"a,b", "", true, {"a,b"}}, // an empty separator splits nothing
        {"a,b", "", false, {"a,b"}},
    };
    for (const SplitCase& c : cases)
    {
        std::vector<std::string> pieces;
        SplitString(c.mText, pieces, c.mDelimiter, c.mWhole);
        EXPECT_EQ(pieces, c.mExpected) << '"' << c.mText << "\" by \"" << c.mDelimiter << "\" mode " << c.mWhole;
    }
}

TEST(StringUtilsSplitString, AppendsToExistingPieces)
{
    // Pieces are added behind existing content, so a caller that reuses a vector must clear it
    // first.
    std::vector<std::string> pieces = {"keep"};
    SplitString("x y", pieces, " ", false);
    EXPECT_EQ(pieces, (std::vector<std::string>{"keep", "x", "y"}));
}

TEST(StringUtilsJoin, Cases)
{
    const std::vector<std::string> three = {"x", "y", "z"};
    EXPECT_EQ(stlutils::join(", ", three.begin(), three.end()), "x, y, z");
    EXPECT_EQ(stlutils::join(", ", three.begin(), three.begin() + 1), "x");
    EXPECT_EQ(stlutils::join(", ", three.begin(), three.begin()), "");
    EXPECT_EQ(stlutils::join("", three.begin(), three.end()), "xyz");

    // Empty elements still get their separators, so the number of separators depends on the number
    // of elements alone.
    const std::array<std::string, 3> withEmpty = {"", "b", ""};
    EXPECT_EQ(stlutils::join("-", withEmpty.begin(), withEmpty.end()), "-b-");
    EXPECT_EQ(stlutils::join("-", withEmpty.data(), withEmpty.data() + withEmpty.size()), "-b-");
}

TEST(StringUtilsJoin, ReversedRangeThrows)
{
    const std::vector<std::string> pieces = {"a", "b"};
    try
    {
        // Walking from the end towards the beginning by increments would never meet the stop
        // position, so the range is refused before it is read.
        stlutils::join(",", pieces.end(), pieces.begin());
        FAIL() << "expected std::invalid_argument";
    }
    catch (const std::invalid_argument& error)
    {
        EXPECT_STREQ(error.what(), "stlutils::join : end must be reachable from begin");
    }
}

TEST(StringUtilsUtf, RoundTrips)
{
    const std::string emoji = "\xF0\x9F\x98\x80"; // U+1F600
    const std::u16string wide = Utf8ToWide(emoji);
    // A character above U+FFFF takes two units. 0x1F600 - 0x10000 = 0xF600; its upper ten bits are
    // 0x3D and its lower ten 0x200, which gives 0xD83D and 0xDE00.
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(wide[0], 0xD83D);
    EXPECT_EQ(wide[1], 0xDE00);
    EXPECT_EQ(WideToUtf8(wide), emoji);

    const std::string mixed = "caf\xC3\xA9 \xE2\x82\xAC " + emoji;
    EXPECT_EQ(Utf8ToWide(mixed), u"caf\u00E9 \u20AC \U0001F600");
    EXPECT_EQ(WideToUtf8(Utf8ToWide(mixed)), mixed);
    EXPECT_EQ(WideToUtf8(u"caf\u00E9"), "caf\xC3\xA9");
    // A null pointer is accepted and treated like an empty text.
    EXPECT_EQ(WideToUtf8(static_cast<const char16_t*>(nullptr)), "");
    EXPECT_EQ(Utf8ToWide(""), u"");
    // The highest code point there is; one further is among the invalid inputs below.
    EXPECT_EQ(Utf8ToWide("\xF4\x8F\xBF\xBF"), u"\U0010FFFF");
    // No byte-order mark is added or removed.
    EXPECT_EQ(Utf8ToWide("\xEF\xBB\xBF"
                         "a"),
              u"\uFEFFa");
}

TEST(StringUtilsUtf, InvalidUtf8Throws)
{
    const char* const bad[] = {
        "abc\xC3",          // truncated at the end
        "\x80",             // lone continuation byte
        "\xC0\xAF",         // overlong "/"
        "\xE0\x80\xAF",     // overlong, three bytes
        "\xF4\x90\x80\x80", // above U+10FFFF
        "\xED\xA0\x80",     // an encoded surrogate
        "\xFF",             // never valid
        ("\xE2\x82"
         "x"), // sequence cut by an ASCII byte
    };
    for (const char* text : bad)
    {
        try
        {
            // The failure behind this call does not leave the test, so the remaining inputs are
            // still tried after one is wrongly accepted.
            Utf8ToWide(text);
            ADD_FAILURE() << "no error for " << testing::PrintToString(std::string(text));
        }
        catch (const std::range_error& error)
        {
            EXPECT_STREQ(error.what(), "bad conversion");
        }
    }
}

TEST(StringUtilsUtf, UnpairedSurrogatesThrow)
{
    // In the last text both halves of a pair are present but in the wrong order, so neither may be
    // joined with the other.
    const std::u16string bad[] = {
        std::u16string(1, char16_t(0xD83D)),              // lead at the end
        std::u16string(1, char16_t(0xDE00)),              // lone trail
        std::u16string{char16_t(0xD83D), char16_t(u'a')}, // lead without trail
        std::u16string{char16_t(u'a'), char16_t(0xDE00), char16_t(0xD83D)},
    };
    for (const std::u16string& text : bad)
    {
        EXPECT_THROW(WideToUtf8(text), std::range_error);
        // The pointer form must refuse the same texts; it reads up to the terminating zero, and
        // none of them contains one earlier.
        EXPECT_THROW(WideToUtf8(text.c_str()), std::range_error);
    }
}
} // namespace
