/*
 * Tests how Preferences keeps four collections (numeric params, binary data, gui numbers and gui
 * texts) and moves them to and from one XML file through Save and Load. The path, Base64 and
 * editing tests need no file. The others use a fixture that points an object at a temporary
 * folder, then compare file text, reloaded values, log lines or the file's inode. A path must be
 * set before Save or Load can succeed, and Load discards what the collections held. Expected
 * values are mostly given as tables of cases, each run under a SCOPED_TRACE that names the failing
 * one.
 */
#include "basictools/tests/LogTestSupport.h"
#include "wrapperlib/src/Params/Preferences.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <clocale>
#include <cstdint>
#include <filesystem>
#include <locale>
#include <string>
#include <vector>

using namespace Veloran::WrapperLib;
using logtest::ReadFile;
using logtest::TempDir;
using logtest::WriteFile;

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Copies by length, so NUL bytes inside the string are kept. A char above 0x7f keeps its bit
// pattern: '\xff' becomes 255.
Bytes ToBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Every finished log line, split into its fields.
class LogCollector : public CLog::Output
{
public:
    // The log is configured by the member initializer before the body registers this object, so
    // the collector attaches to a log that is already set up.
    LogCollector() : mLog("LogInRelease 1\nLogOutputColors 0\ngui debug\n")
    {
        CSingleton<CLog>::GetInstance()->SetOutput(this);
    }
    // Detaching comes first: the members are destroyed after this body, and the log must not call
    // Receive on an object whose mLines is gone.
    ~LogCollector() override { CSingleton<CLog>::GetInstance()->SetOutput(nullptr); }

    void Receive(const std::string& line) override
    {
        // Each received line adds exactly one entry. A line that neither parser understands is
        // stored with the fields of a fresh LogLine.
        logtest::LogLine parsed;
        if (logtest::ParseLogLine(line, parsed))
            mLines.push_back(parsed);
        else
            mLines.push_back(ParseWithLongChannel(line));
    }

    // How many lines have exactly this channel, level and message.
    int Count(const std::string& channel, const std::string& level, const std::string& message) const
    {
        int count = 0;
        for (const logtest::LogLine& line : mLines)
        {
            if (line.channel == channel && line.level == level && line.message == message)
                ++count;
        }
        return count;
    }
    // Whether a line of this channel and level starts with prefix.
    bool HasPrefix(const std::string& channel, const std::string& level, const std::string& prefix) const
    {
        for (const logtest::LogLine& line : mLines)
        {
            // rfind with start position 0 can match only at the beginning of the message, so this
            // tests the prefix without searching the rest of the text.
            if (line.channel == channel && line.level == level && line.message.rfind(prefix, 0) == 0)
                return true;
        }
        return false;
    }

    // Kept in order of arrival. A test that runs several cases with one collector clears it in
    // between, or Count would include lines of earlier cases.
    std::vector<logtest::LogLine> mLines;

private:
    // A channel name wider than its column ("Preferences " ends with a blank)
    // is written whole; its fields are taken by position instead.
    static logtest::LogLine ParseWithLongChannel(const std::string& line)
    {
        logtest::LogLine parsed;
        // Index of the first separator after the field that starts with T. The separator is three
        // characters long, so the channel name starts at channel + 3.
        const std::size_t channel = line.find(" | ", line.find(" | T") + 4);
        if (channel == std::string::npos)
            return parsed;
        for (const char* name : {"Preferences "})
        {
            // The separator is part of the comparison, so a longer channel name that merely starts
            // with this one does not match.
            const std::string field = std::string(name) + " | ";
            if (line.compare(channel + 3, field.size(), field) != 0)
                continue;
            // The name is stored with its closing blank, which is why the tests have to ask for
            // "Preferences " and not "Preferences".
            parsed.channel = name;
            std::size_t pos = channel + 3 + field.size();
            const std::size_t levelEnd = line.find(" | ", pos);
            parsed.level = line.substr(pos, levelEnd - pos);
            // Removes the blanks that pad the level column. If the field is all blanks,
            // find_last_not_of gives npos, npos + 1 wraps to 0 and the whole field is erased.
            parsed.level.erase(parsed.level.find_last_not_of(' ') + 1);
            // Takes everything after the separator except the line's last character. With size 20
            // and levelEnd 10 the message starts at 13 and has 6 characters, so index 19 is left
            // out.
            parsed.message = line.substr(levelEnd + 3, line.size() - levelEnd - 4);
        }
        return parsed;
    }

    logtest::ConfiguredLog mLog;
};

// A slot folder with its "tmp" subfolder, as the component prepares it.
class PreferencesTest : public testing::Test
{
protected:
    PreferencesTest()
    {
        std::filesystem::create_directories(mDir / "slot/tmp");
        // SetFilePath drops the last component and appends its own folder and file name, so the
        // object ends up at slot/tmp/plugin.pref.xml. The instrument.xml named here need not
        // exist.
        mPrefs.SetFilePath(mDir / "slot/instrument.xml");
    }

    // Built from the folder and not read from mPrefs, so a test that looks here also checks where
    // the object really put its file.
    std::string FilePath() const { return mDir / "slot/tmp/plugin.pref.xml"; }
    void WriteFileText(const std::string& xml) const { WriteFile(FilePath(), xml); }
    // Frames the entries as given, without adding tabs or line breaks. Text written by Save has
    // one more newline at its end, so tests that compare saved files append "\n" to this result.
    static std::string Document(const std::string& entries)
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n" + entries + "</rootnode>\n";
    }

    TempDir mDir;
    Preferences mPrefs;
};

// Names in stored order with duplicates kept, so one comparison covers count, order and
// repetition.
std::vector<std::string> ParamNames(const Preferences& prefs)
{
    std::vector<std::string> names;
    for (const ParamPref& pref : prefs.mParamPrefs)
        names.push_back(pref.mName);
    return names;
}
} // namespace

// Backslashes become slashes, closing slashes are ignored and the last component is replaced.
// "/home/u/A/B///" is treated as "/home/u/A/B", its folder is "/home/u/A", and
// "/tmp/plugin.pref.xml" is added to that.
TEST(PreferencesPath, FolderOfTheGivenPathJoinedWithTmp)
{
    struct Case
    {
        const char* given;
        const char* expected;
    };
    const Case cases[] = {
        {"/home/u/A/B/", "/home/u/A/tmp/plugin.pref.xml"},
        {"/home/u/A/B", "/home/u/A/tmp/plugin.pref.xml"},
        {"/home/u/A/B///", "/home/u/A/tmp/plugin.pref.xml"},
        {"C:\\A\\B\\", "C:/A/tmp/plugin.pref.xml"},
        {"C:\\A\\B", "C:/A/tmp/plugin.pref.xml"},
        {"/B", "/tmp/plugin.pref.xml"},
        // No folder at all: nothing is read or written rather than the system's /tmp.
        {"B", ""},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.given);
        Preferences prefs;
        // A path set earlier must not survive. Without this value, the cases that expect an empty
        // path would also pass if SetFilePath did nothing.
        prefs.mFilePath = "previous";
        prefs.SetFilePath(c.given);
        EXPECT_EQ(prefs.mFilePath, c.expected);
    }
}

TEST(PreferencesBase64, EncodeAndDecode)
{
    struct Case
    {
        std::string bytes;
        std::string text;
    };
    // The lengths cover all three remainders of division by 3, and so no, one and two padding
    // characters. The bytes 00 ff fe split into the 6-bit values 0, 15, 63 and 62, giving "AP/+"
    // and with it both non-alphanumeric characters. That string needs its explicit length because
    // a literal would end at the NUL.
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\xff\xfe", 3), "AP/+"},
        {std::string(100, 'x'), std::string(132, '?')}, // no line breaks, checked below
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const Bytes bytes = ToBytes(c.bytes);
        const std::string encoded = EncodeBase64(bytes.data(), bytes.size());
        // A '?' cannot occur in Base64, so it marks the case whose encoded text is checked for
        // line breaks and not compared.
        if (c.text.find('?') == std::string::npos)
            EXPECT_EQ(encoded, c.text);
        else
            EXPECT_EQ(encoded.find_first_of("\r\n"), std::string::npos);
        // Starts with unrelated bytes to show that decoding replaces the output and does not
        // append to it, even when the input is empty.
        Bytes decoded{1, 2, 3};
        EXPECT_TRUE(DecodeBase64(encoded, decoded));
        EXPECT_EQ(decoded, bytes);
    }
}

// Decoding works in groups of four characters and skips white space. At a fault it returns false
// but leaves the bytes of the complete groups before it: "Zm9vYmE" gives "foo" from "Zm9v", while
// the three characters left over give nothing. A properly padded group counts as complete, so
// "Zm9vYg==Zm9v" yields "foob" before the surplus data is refused.
TEST(PreferencesBase64, FaultsKeepTheGroupsBeforeThem)
{
    struct Case
    {
        const char* text;
        bool valid;
        std::string bytes;
    };
    const Case cases[] = {
        {"Zm9v\nYmFy", true, "foobar"}, // line breaks of older writers
        {" Zm9v YmFy ", true, "foobar"},
        {"Zm9vYmE", false, "foo"},       // missing padding
        {"Zm9vY", false, "foo"},         // a lone last character
        {"Zm9v!mFy", false, "foo"},      // outside the alphabet
        {"Zm9vYg==Zm9v", false, "foob"}, // data after the padding
        {"Zm9vY===", false, "foo"},
        {"Zm9vYg=A", false, "foo"},
        {"=m9v", false, ""},
        {"Zm-_", false, ""}, // the URL alphabet is not this one
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Bytes decoded;
        EXPECT_EQ(DecodeBase64(c.text, decoded), c.valid);
        EXPECT_EQ(decoded, ToBytes(c.bytes));
    }
}

TEST(PreferencesEdit, SetReplacesTheFirstEntryOrAppends)
{
    Preferences prefs;
    prefs.mParamPrefs = {{"a", 1.0f}, {"b", 2.0f}, {"a", 3.0f}};
    // Changes index 0 and leaves the second "a" at index 2 with 3. The name "c" is not present
    // yet, so the next call appends it at index 3.
    prefs.SetParamPref("a", 9.0f);
    prefs.SetParamPref("c", 4.0f);
    ASSERT_EQ(prefs.mParamPrefs.size(), 4u);
    EXPECT_FLOAT_EQ(prefs.mParamPrefs[0].mValue, 9.0f);
    EXPECT_FLOAT_EQ(prefs.mParamPrefs[2].mValue, 3.0f);
    EXPECT_EQ(prefs.mParamPrefs[3].mName, "c");

    const std::uint8_t first[] = {1, 2};
    const std::uint8_t second[] = {7};
    prefs.SetDataPref("d", first, sizeof first);
    prefs.SetDataPref("e", second, sizeof second);
    // Replaces two bytes with one, so the old length must go as well as the old content. The entry
    // keeps its place before "e".
    prefs.SetDataPref("d", second, sizeof second);
    // A null pointer is accepted together with size 0 and still creates an entry, which is
    // different from having no entry of that name.
    prefs.SetDataPref("empty", nullptr, 0);
    ASSERT_EQ(prefs.mDataPrefs.size(), 3u);
    EXPECT_EQ(prefs.mDataPrefs[0].mData, Bytes{7});
    EXPECT_EQ(prefs.mDataPrefs[1].mData, Bytes{7});
    EXPECT_TRUE(prefs.mDataPrefs[2].mData.empty());
}

// Fixes the file format: params in the order they were set, gui numbers and gui texts sorted by
// name because they are maps, and data entries last. Numbers have six decimals. A text containing
// double quotes is put between single quotes, with <, > and & escaped, so the quotes can stay as
// they are.
TEST_F(PreferencesTest, SaveWritesTheCanonicalFile)
{
    mPrefs.SetParamPref("Volume", 0.5f);
    mPrefs.SetParamPref("Tune", -1.25f);
    mPrefs.mGuiPrefs["zoom"] = 2.0f;
    mPrefs.mGuiPrefs["alpha"] = 0.0f;
    mPrefs.mGuiStrPrefs["theme"] = "dark \"blue\" <&>";
    const std::uint8_t bytes[] = {'f', 'o', 'o'};
    mPrefs.SetDataPref("Curve", bytes, sizeof bytes);

    ASSERT_TRUE(mPrefs.Save());
    EXPECT_EQ(ReadFile(FilePath()), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                    "<rootnode>\n"
                                    "\t<param name=\"Volume\" value=\"0.500000\"/>\n"
                                    "\t<param name=\"Tune\" value=\"-1.250000\"/>\n"
                                    "\t<gui name=\"alpha\" value=\"0.000000\"/>\n"
                                    "\t<gui name=\"zoom\" value=\"2.000000\"/>\n"
                                    "\t<guiStr name=\"theme\" value='dark \"blue\" &lt;&amp;&gt;'/>\n"
                                    "\t<param name=\"Curve\" data=\"Zm9v\"/>\n"
                                    "</rootnode>\n\n");
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(mDir / "slot/tmp"), std::filesystem::directory_iterator()),
        1);
}

TEST_F(PreferencesTest, RoundTripKeepsFloatsDataAndTexts)
{
    // All of these survive being written with six decimals, so the tolerance used below is enough.
    // A value such as 1e-7 would come back as 0.
    const float floats[] = {0.0f, 1.0f, 0.5f, 0.123456f, -3.75f, 1000000.0f};
    for (std::size_t i = 0; i < std::size(floats); ++i)
        mPrefs.SetParamPref(logtest::Numbered("p", static_cast<long>(i)), floats[i]);
    // The gui map is compared exactly further down, which needs a number that both float and six
    // decimals represent without loss. 1234.5 is one.
    mPrefs.mGuiPrefs["w"] = 1234.5f;
    // An XML reader turns a raw line break or tab inside an attribute into a blank, so these texts
    // come back unchanged only if Save writes such characters in escaped form.
    const std::vector<std::string> texts = {
        "", "plain", "a \"quoted\" 'text'", "<&>", "line\nbreak\ttab", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb9"};
    for (std::size_t i = 0; i < texts.size(); ++i)
        mPrefs.mGuiStrPrefs[logtest::Numbered("s", static_cast<long>(i))] = texts[i];
    Bytes all(256);
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never reach 256.
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<std::uint8_t>(i);
    // Covers empty data, zero bytes at the end, and every byte value. 256 bytes are 85 groups of
    // three and one byte over, so the long entry also ends in padding.
    const std::vector<Bytes> data = {{}, {0}, {0xff, 0}, {1, 2, 3}, all};
    for (std::size_t i = 0; i < data.size(); ++i)
        mPrefs.SetDataPref(logtest::Numbered("d", static_cast<long>(i)), data[i].data(), data[i].size());

    ASSERT_TRUE(mPrefs.Save());
    // A second object, so that whatever it holds can only have come from the file.
    Preferences loaded;
    loaded.SetFilePath(mDir / "slot/instrument.xml");
    ASSERT_TRUE(loaded.Load());

    ASSERT_EQ(loaded.mParamPrefs.size(), std::size(floats));
    for (std::size_t i = 0; i < std::size(floats); ++i)
    {
        EXPECT_EQ(loaded.mParamPrefs[i].mName, mPrefs.mParamPrefs[i].mName);
        EXPECT_NEAR(loaded.mParamPrefs[i].mValue, floats[i], 1e-6f);
    }
    EXPECT_EQ(loaded.mGuiPrefs, mPrefs.mGuiPrefs);
    EXPECT_EQ(loaded.mGuiStrPrefs, mPrefs.mGuiStrPrefs);
    ASSERT_EQ(loaded.mDataPrefs.size(), data.size());
    for (std::size_t i = 0; i < data.size(); ++i)
    {
        EXPECT_EQ(loaded.mDataPrefs[i].mName, mPrefs.mDataPrefs[i].mName);
        EXPECT_EQ(loaded.mDataPrefs[i].mData, data[i]);
    }
}

// Load sorts the entries into collections by kind, so their order across kinds in the file is
// lost, and Save then writes its own fixed order. Here the data entry moves from first to last.
TEST_F(PreferencesTest, SaveAfterLoadWritesTheCanonicalOrder)
{
    WriteFileText(Document("<param name=\"d\" data=\"AQI=\"/>\n"
                           "<guiStr name=\"s\" value=\"x\"/>\n"
                           "<gui name=\"g\" value=\"1\"/>\n"
                           "<param name=\"p\" value=\"0.25\"/>\n"));
    ASSERT_TRUE(mPrefs.Load());
    ASSERT_TRUE(mPrefs.Save());
    EXPECT_EQ(ReadFile(FilePath()), Document("\t<param name=\"p\" value=\"0.250000\"/>\n"
                                             "\t<gui name=\"g\" value=\"1.000000\"/>\n"
                                             "\t<guiStr name=\"s\" value=\"x\"/>\n"
                                             "\t<param name=\"d\" data=\"AQI=\"/>\n") +
                                        "\n");
}

// The file's inode: a save writes a fresh file and renames it over the old.
ino_t Inode(const std::string& path)
{
    struct stat status
    {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

TEST_F(PreferencesTest, ASaveOfWhatTheFileHoldsLeavesItAndAnythingElseWritesIt)
{
    mPrefs.SetParamPref("Zoom", 0.5f);
    mPrefs.mGuiStrPrefs["size"] = "100%";
    ASSERT_TRUE(mPrefs.Save());
    const ino_t written = Inode(FilePath());
    ASSERT_NE(written, 0u);
    ASSERT_TRUE(mPrefs.Save());
    EXPECT_EQ(Inode(FilePath()), written) << "the same text again is not written";

    // Another object that read the file has nothing new to write either.
    Preferences reader;
    reader.SetFilePath(mDir / "slot/instrument.xml");
    ASSERT_TRUE(reader.Load());
    // Setting a value equal to the loaded one must not count as a change: what matters is the
    // resulting text, not whether a setter was called.
    reader.SetParamPref("Zoom", 0.5f);
    ASSERT_TRUE(reader.Save());
    EXPECT_EQ(Inode(FilePath()), written);

    reader.SetParamPref("Zoom", 0.75f);
    ASSERT_TRUE(reader.Save());
    // The new file is created while the old one still exists, so the two cannot share an inode
    // number and a difference proves a write.
    EXPECT_NE(Inode(FilePath()), written) << "a changed value is written";
    EXPECT_NE(ReadFile(FilePath()).find("value=\"0.750000\""), std::string::npos);

    // A file gone is written again, whatever was written before.
    std::filesystem::remove(FilePath());
    // The collections are the same as at the last save, so remembering the text last written is
    // not enough to skip a save; the file has to be there too.
    ASSERT_TRUE(reader.Save());
    // Checks the content and not the inode, because a file system may give the freed number to the
    // new file.
    EXPECT_NE(ReadFile(FilePath()).find("value=\"0.750000\""), std::string::npos);
}

// Separates two kinds of fault. An unreadable number or faulty Base64 affects its own entry, and
// Load goes on and returns true. A missing name or value ends the load with false, keeping the
// entries before it and dropping those after it.
TEST_F(PreferencesTest, LoadReadsEveryEntryKind)
{
    struct Case
    {
        const char* what;
        std::string entries;
        bool result;
        std::vector<ParamPref> params;
        std::vector<DataPref> data;
        std::map<std::string, float> gui;
        std::map<std::string, std::string> guiStr;
    };
    // A data attribute decides before the element name does, so a gui element with both value and
    // data gives a data entry and no gui setting. In numbers a single comma counts as the decimal
    // point, so "0,5" is 0.5, but "1,2,3" is refused, as are nan, inf and 1e400, which is beyond
    // the range.
    const Case cases[] = {
        {"every kind",
         "<param name=\"a\" value=\"0.5\"/><gui name=\"g\" value=\"2\"/><guiStr name=\"s\" value=\"text\"/>"
         "<param name=\"d\" data=\"AQID\"/>",
         true,
         {{"a", 0.5f}},
         {{"d", {1, 2, 3}}},
         {{"g", 2.0f}},
         {{"s", "text"}}},
        {"duplicate params are both kept in file order",
         "<param name=\"a\" value=\"1\"/><param name=\"a\" value=\"2\"/>",
         true,
         {{"a", 1.0f}, {"a", 2.0f}},
         {},
         {},
         {}},
        {"duplicate data entries are both kept",
         "<param name=\"d\" data=\"AQ==\"/><param name=\"d\" data=\"Ag==\"/>",
         true,
         {},
         {{"d", {1}}, {"d", {2}}},
         {},
         {}},
        {"a later gui setting replaces an earlier one",
         "<gui name=\"g\" value=\"1\"/><gui name=\"g\" value=\"3\"/><guiStr name=\"s\" value=\"x\"/>"
         "<guiStr name=\"s\" value=\"y\"/>",
         true,
         {},
         {},
         {{"g", 3.0f}},
         {{"s", "y"}}},
        {"a data attribute makes a data entry whatever the element",
         "<gui name=\"g\" value=\"1\" data=\"AQ==\"/><other name=\"o\" data=\"Ag==\"/>",
         true,
         {},
         {{"g", {1}}, {"o", {2}}},
         {},
         {}},
        {"unknown elements are skipped",
         "<unknown name=\"u\" value=\"1\"/><param name=\"a\" value=\"1\"/>",
         true,
         {{"a", 1.0f}},
         {},
         {},
         {}},
        {"a repeated attribute keeps its first value",
         "<param name=\"a\" value=\"1\" value=\"2\"/>",
         true,
         {{"a", 1.0f}},
         {},
         {},
         {}},
        {"numbers in other forms",
         "<param name=\"a\" value=\" +0.25 \"/><param name=\"b\" value=\"-1e-3\"/>"
         "<param name=\"c\" value=\"0,5\"/><param name=\"d\" value=\"7\"/>",
         true,
         {{"a", 0.25f}, {"b", -0.001f}, {"c", 0.5f}, {"d", 7.0f}},
         {},
         {},
         {}},
        {"bad numbers are left out and reading goes on",
         "<param name=\"a\" value=\"abc\"/><param name=\"b\" value=\"nan\"/><param name=\"c\" value=\"1e400\"/>"
         "<gui name=\"g\" value=\"0.5x\"/><param name=\"e\" value=\"\"/><param name=\"ok\" value=\"0.75\"/>"
         "<gui name=\"inf\" value=\"inf\"/><param name=\"f\" value=\"1,2,3\"/>",
         true,
         {{"ok", 0.75f}},
         {},
         {},
         {}},
        {"bad base64 keeps the bytes before the fault and reading goes on",
         "<param name=\"d\" data=\"AQID!!!!\"/><param name=\"a\" value=\"1\"/>",
         true,
         {{"a", 1.0f}},
         {{"d", {1, 2, 3}}},
         {},
         {}},
        {"a missing value ends the load, earlier entries kept",
         "<param name=\"a\" value=\"1\"/><param name=\"b\"/><param name=\"c\" value=\"3\"/>",
         false,
         {{"a", 1.0f}},
         {},
         {},
         {}},
        {"a missing name ends the load",
         "<gui name=\"g\" value=\"1\"/><param value=\"2\"/><param name=\"c\" value=\"3\"/>",
         false,
         {},
         {},
         {{"g", 1.0f}},
         {}},
        {"text and comments between entries",
         "<!-- note -->text<param name=\"a\" value=\"1\"/>",
         true,
         {{"a", 1.0f}},
         {},
         {},
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteFileText(Document(c.entries));
        // Load starts from empty collections.
        mPrefs.SetParamPref("stale", 1.0f);
        mPrefs.mGuiStrPrefs["stale"] = "x";
        // EXPECT lets the case continue, so the collections are also checked after a load that is
        // meant to fail.
        EXPECT_EQ(mPrefs.Load(), c.result);
        // The sizes are asserted before the loop because it indexes both vectors with the same i.
        ASSERT_EQ(mPrefs.mParamPrefs.size(), c.params.size());
        for (std::size_t i = 0; i < c.params.size(); ++i)
        {
            EXPECT_EQ(mPrefs.mParamPrefs[i].mName, c.params[i].mName);
            EXPECT_FLOAT_EQ(mPrefs.mParamPrefs[i].mValue, c.params[i].mValue);
        }
        ASSERT_EQ(mPrefs.mDataPrefs.size(), c.data.size());
        for (std::size_t i = 0; i < c.data.size(); ++i)
        {
            EXPECT_EQ(mPrefs.mDataPrefs[i].mName, c.data[i].mName);
            EXPECT_EQ(mPrefs.mDataPrefs[i].mData, c.data[i].mData);
        }
        EXPECT_EQ(mPrefs.mGuiPrefs, c.gui);
        EXPECT_EQ(mPrefs.mGuiStrPrefs, c.guiStr);
    }
}

TEST_F(PreferencesTest, SetAfterLoadOfDuplicatesChangesOnlyTheFirst)
{
    WriteFileText(Document("<param name=\"a\" value=\"1\"/><param name=\"a\" value=\"2\"/>"));
    ASSERT_TRUE(mPrefs.Load());
    // Follows the same first-match rule for duplicates that came from a file: the count and order
    // stay, and the second entry keeps its 2.
    mPrefs.SetParamPref("a", 5.0f);
    EXPECT_EQ(ParamNames(mPrefs), (std::vector<std::string>{"a", "a"}));
    EXPECT_FLOAT_EQ(mPrefs.mParamPrefs[0].mValue, 5.0f);
    EXPECT_FLOAT_EQ(mPrefs.mParamPrefs[1].mValue, 2.0f);
}

TEST_F(PreferencesTest, LoadReportsEachFaultWithItsMessage)
{
    // Must exist before the first Load, since it takes over the log output when it is constructed.
    LogCollector log;
    const std::string path = FilePath();

    std::filesystem::remove(path);
    EXPECT_FALSE(mPrefs.Load());
    // A file that does not exist is reported as a notice, unlike an empty one, which is an error.
    // Load returns false here and leaves all four collections empty.
    EXPECT_EQ(log.Count("gui", "notice", " xml pref file not found : " + path), 1);
    EXPECT_TRUE(mPrefs.mParamPrefs.empty() && mPrefs.mDataPrefs.empty() && mPrefs.mGuiPrefs.empty() &&
                mPrefs.mGuiStrPrefs.empty());

    struct Case
    {
        const char* what;
        std::string content;
        std::string channel, level, message;
        // Set where the message continues with further detail after the text given here. The other
        // messages must match completely and occur exactly once.
        bool prefix;
    };
    const Case cases[] = {
        {"empty file", "", "gui", "error", " Error on opening preferences XML file : " + path, false},
        {"no rootnode", "<?xml version=\"1.0\"?>\n<other/>\n", "gui", "error",
         " Error on opening preferences XML file : " + path, false},
        {"parse error", "<rootnode><param name=\"a\" value=\"1\">", "gui", "error",
         "[XML] Error on parse preferences file " + path + " : Failed to parse file: " + path, true},
        {"missing value", Document("<param name=\"a\"/>"), "gui", "error",
         "[XML] Error on parse preferences file " + path + " : Attribute (value) required not defined(", true},
        {"missing name", Document("<param value=\"1\"/>"), "gui", "error",
         "[XML] Error on parse preferences file " + path + " : Attribute (name) required not defined(", true},
        {"bad data", Document("<param name=\"d1\" data=\"A\"/>"), "Preferences ", "error",
         " Error while reading preference (bad data for data pref d1)", false},
        {"bad number", Document("<gui name=\"g1\" value=\"x\"/>"), "Preferences ", "error",
         " Error while reading preference (bad value for pref g1)", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The collector is shared by all cases, so lines of the previous case would otherwise
        // satisfy or spoil the check.
        log.mLines.clear();
        WriteFileText(c.content);
        mPrefs.Load();
        if (c.prefix)
            EXPECT_TRUE(log.HasPrefix(c.channel, c.level, c.message));
        else
            EXPECT_EQ(log.Count(c.channel, c.level, c.message), 1);
    }
}

TEST_F(PreferencesTest, DamagedFileIsKeptBesideAndNotChanged)
{
    // Reading stops at "b", which has no value: "a" is loaded and "lost" is never reached.
    const std::string damaged = Document("<param name=\"a\" value=\"1\"/><param name=\"b\"/>"
                                         "<param name=\"lost\" value=\"3\"/>");
    WriteFileText(damaged);
    EXPECT_FALSE(mPrefs.Load());
    EXPECT_EQ(ReadFile(FilePath()), damaged);
    // The copy has to be made during the failed load, because the next Save writes just what is in
    // memory and would drop "lost" for good.
    EXPECT_EQ(ReadFile(FilePath() + Preferences::kDamagedSuffix), damaged);

    // The next save replaces the file; the entry the load could not reach survives in the copy.
    mPrefs.SetParamPref("b", 2.0f);
    ASSERT_TRUE(mPrefs.Save());
    EXPECT_EQ(ReadFile(FilePath()), Document("\t<param name=\"a\" value=\"1.000000\"/>\n"
                                             "\t<param name=\"b\" value=\"2.000000\"/>\n") +
                                        "\n");
    EXPECT_NE(ReadFile(FilePath() + Preferences::kDamagedSuffix).find("lost"), std::string::npos);

    // A sound file leaves no copy behind.
    std::filesystem::remove(FilePath() + Preferences::kDamagedSuffix);
    // The file now holds what Save wrote. The earlier copy was removed first, so one found
    // afterwards could only come from this load.
    EXPECT_TRUE(mPrefs.Load());
    EXPECT_FALSE(std::filesystem::exists(FilePath() + Preferences::kDamagedSuffix));
}

TEST_F(PreferencesTest, InvalidTextDoesNotCostTheOtherEntries)
{
    WriteFileText(Document("<param name=\"a\" value=\"0.5\"/><guiStr name=\"s\" value=\"bad \xff\xfe text\"/>"));
    ASSERT_TRUE(mPrefs.Load());
    ASSERT_TRUE(mPrefs.Save());
    Preferences loaded;
    loaded.mFilePath = mPrefs.mFilePath;
    ASSERT_TRUE(loaded.Load());
    ASSERT_EQ(loaded.mParamPrefs.size(), 1u);
    EXPECT_FLOAT_EQ(loaded.mParamPrefs[0].mValue, 0.5f);
    // Each of the two invalid bytes is replaced by its own U+FFFD, which is ef bf bd in UTF-8. The
    // text around them and the param "a" are unaffected.
    EXPECT_EQ(loaded.mGuiStrPrefs.at("s"), "bad \xef\xbf\xbd\xef\xbf\xbd text");

    // A NUL (from a character reference) would end the saved file for the reader.
    WriteFileText(Document("<guiStr name=\"n&#0;ul\" value=\"a&#0;b\"/><param name=\"after\" value=\"1\"/>"));
    ASSERT_TRUE(mPrefs.Load());
    // In memory the NUL is still part of the name, so the key needs an explicit length of 4. It is
    // dropped on saving, which is why the reloaded name is "nul" and the value "ab".
    ASSERT_EQ(mPrefs.mGuiStrPrefs.count(std::string("n\0ul", 4)), 1u);
    ASSERT_TRUE(mPrefs.Save());
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.mGuiStrPrefs.at("nul"), "ab");
    ASSERT_EQ(loaded.mParamPrefs.size(), 1u);
    EXPECT_EQ(loaded.mParamPrefs[0].mName, "after");
}

TEST_F(PreferencesTest, FailedSaveReportsAndKeepsCollections)
{
    LogCollector log;
    mPrefs.SetParamPref("a", 1.0f);

    const std::string missingFolder = mDir / "nowhere/tmp/plugin.pref.xml";
    mPrefs.mFilePath = missingFolder;
    // Save does not create missing folders; it fails and logs the path once.
    EXPECT_FALSE(mPrefs.Save());
    EXPECT_EQ(log.Count("gui", "error", " Failed to save preferences on file " + missingFolder), 1);

    // A folder in the file's place stays as it is.
    std::filesystem::create_directories(FilePath());
    mPrefs.mFilePath = FilePath();
    EXPECT_FALSE(mPrefs.Save());
    EXPECT_TRUE(std::filesystem::is_directory(FilePath()));
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(mDir / "slot/tmp"), std::filesystem::directory_iterator()),
        1);

    // With no path both calls fail. The param set at the start is gone after Load because the
    // collections are emptied even when there is nothing to read.
    mPrefs.mFilePath.clear();
    EXPECT_FALSE(mPrefs.Save());
    EXPECT_FALSE(mPrefs.Load());
    ASSERT_EQ(mPrefs.mParamPrefs.size(), 0u); // Load empties, as always
}

TEST_F(PreferencesTest, NumbersIgnoreACommaLocale)
{
    // Switches both the C locale and the C++ global locale, since number formatting can depend on
    // either, and puts both back when the test ends, including when an ASSERT leaves it early.
    struct LocaleGuard
    {
        // The name returned by setlocale is copied into a string at once, because a later
        // setlocale call may overwrite the buffer it points to.
        LocaleGuard() : mOld(std::setlocale(LC_ALL, nullptr)), mOldGlobal(std::locale())
        {
            mActive = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
            // Constructing a std::locale by name throws if the locale is not installed, so this is
            // done only after setlocale has accepted the name.
            if (mActive)
                std::locale::global(std::locale("de_DE.UTF-8"));
        }
        ~LocaleGuard()
        {
            std::setlocale(LC_ALL, mOld.c_str());
            std::locale::global(mOldGlobal);
        }
        std::string mOld;
        std::locale mOldGlobal;
        bool mActive = false;
    } guard;
    ASSERT_TRUE(guard.mActive) << "de_DE.UTF-8 is not installed";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", 0.5);
    ASSERT_STREQ(buffer, "0,5"); // the locale really is in force

    mPrefs.SetParamPref("a", 0.5f);
    // Large enough for digit grouping to show: a stream using the German locale would write
    // 1.234,25.
    mPrefs.mGuiPrefs["g"] = 1234.25f;
    ASSERT_TRUE(mPrefs.Save());
    const std::string text = ReadFile(FilePath());
    EXPECT_NE(text.find("value=\"0.500000\""), std::string::npos);
    EXPECT_NE(text.find("value=\"1234.250000\""), std::string::npos);

    // Loads while the comma locale is still active. A parser that followed it would stop at the
    // point and read "0.500000" as 0.
    Preferences loaded;
    loaded.mFilePath = mPrefs.mFilePath;
    ASSERT_TRUE(loaded.Load());
    ASSERT_EQ(loaded.mParamPrefs.size(), 1u);
    EXPECT_FLOAT_EQ(loaded.mParamPrefs[0].mValue, 0.5f);
    EXPECT_FLOAT_EQ(loaded.mGuiPrefs.at("g"), 1234.25f);
}
