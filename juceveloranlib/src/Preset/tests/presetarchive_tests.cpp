/*
 * Pins the text format of saved presets, byte by byte on writing and field by field on reading,
 * including older class versions. Most tests go through Write and Read, which run a preset through
 * a string stream, and many bad inputs are made by replacing a fragment of one known good archive.
 * Writing changes the preset it is given: non-finite floats become 0 and the metadata map is
 * rebuilt from the fields. Tests that compare afterwards therefore use the written preset, not an
 * earlier copy. Failures must surface as exceptions, for the most part archive_exception with a
 * specific code. Older versions come from fixture files under TEST_DATA_DIR.
 */
#include "juceveloranlib/src/Preset/PresetArchive.h"

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <fstream>
#include <limits>
#include <locale>
#include <sstream>
#include <streambuf>

using namespace Veloran::JuceVeloranLib;
using boost::archive::archive_exception;

namespace
{
// A text is stored as its length, a blank and its bytes, as in "3 Vol". After the signature and
// library version 10, "0 7 0 7" is the class information, with version 7 for PresetData and then
// for PresetDataId. Next come the name, the pack and instrument 84. Tests below replace fragments
// of this text, so changing it means checking each of those fragments.
const char* const kExampleArchive =
    "22 serialization::archive 10 0 7 0 7 1 N 1 P 84 0  7 Unknown 0 0 0 0 0 0 0  0 3 1.0 0 0 0 0 -1 0 0 0  0 0 1 "
    "0 0 0 4 Type 5 Dorer 0 0 0 7 0 0 0 0 0 0 1 0 0 0 3 Vol 0.5 0 0\n";

// The preset that must write exactly as kExampleArchive. Its type appears there as the metadata
// entry "4 Type 5 Dorer".
PresetData MakeExamplePreset()
{
    PresetData preset;
    preset.mFloatValues["Vol"] = 0.5f;
    preset.mId.mName = "N";
    preset.mId.mPackName = "P";
    preset.mId.mInstrumentIndex = 84;
    preset.mId.mVersion = "1.0";
    preset.mId.mType = "Dorer";
    return preset;
}

// Takes a non-const reference because writing updates the preset; callers see the cleared floats
// and the rebuilt metadata.
std::string Write(PresetData& preset)
{
    std::ostringstream out;
    WritePresetDataToStream(out, preset);
    return out.str();
}

// Taking the preset by value keeps these updates away from the caller, so const presets and
// temporaries can be written too.
std::string WriteCopy(PresetData preset)
{
    return Write(preset);
}

// Exceptions of the reader pass through, which the error helpers below depend on.
PresetData Read(const std::string& text)
{
    std::istringstream in(text);
    PresetData preset;
    ReadPresetDataFromArchive(preset, in);
    return preset;
}

std::string ReadFixture(const std::string& name)
{
    // Binary mode matters: lengths in an archive count bytes, and translated line ends would shift
    // what follows them.
    std::ifstream in(std::string(TEST_DATA_DIR) + "/archives/" + name, std::ios::binary);
    // Does not stop the test. A fixture that cannot be opened is reported here and then read as an
    // empty text, so a second failure from the reader usually follows.
    EXPECT_TRUE(in.good()) << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

PresetData ReadFixturePreset(const std::string& name)
{
    return Read(ReadFixture(name));
}

// The text of the exception that reading `text` throws; empty when none does.
std::string ReadError(const std::string& text)
{
    try
    {
        Read(text);
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    return {};
}

// The archive_exception code that reading throws; -1 for none or another kind.
int ReadArchiveErrorCode(const std::string& text)
{
    try
    {
        Read(text);
    }
    catch (const archive_exception& e)
    {
        return e.code;
    }
    catch (const std::exception&)
    {
        // Other standard exceptions give -2, which keeps them apart from -1, the answer when the
        // read succeeds.
        return -2;
    }
    return -1;
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t pos = text.find(from);
    // A fragment that is not found fails the test; otherwise the unchanged, valid text would be
    // read and the case would test nothing.
    EXPECT_NE(pos, std::string::npos) << from;
    // Replaces the first occurrence only, so a fragment must be long enough to hit the intended
    // field.
    if (pos != std::string::npos)
        text.replace(pos, from.size(), to);
    return text;
}

// A preset with every archived field set and texts that need care.
PresetData MakeFullPreset()
{
    PresetData preset;
    PresetDataId& id = preset.mId;
    id.mName = "Name with spaces";
    id.mPackName = "Pack\nwith a line";
    id.mInstrumentIndex = 60;
    // UTF-8 letters followed by a byte that is not valid UTF-8: texts must be carried as bytes,
    // with no conversion.
    id.mSoundDesigner = "\xC3\xA9t\xC3\xA9 \xFF";
    id.mLegacyType = "Bass";
    // The empty entry in the middle must keep its place, so a list must not drop empty texts.
    id.mLegacyCharacteristics = {"Soft", "", "Dark"};
    id.mFactory = true;
    id.mFavorite = true;
    id.mComment = "  leading blanks";
    // The largest 64-bit unsigned value, which a signed or floating-point detour would damage.
    id.mTimeLastSave = 18446744073709551615ull;
    id.mVersion = "1.0.0.3538";
    id.mVariationIndex = 3;
    id.mLegacyByte1 = 255;
    id.mLegacyByte2 = 0;
    id.mLegacyByte3 = 7;
    id.mMode = 1;
    // Negative, zero and the largest 32-bit value cover the sign and the upper end of the range.
    id.mProductIds = {-5, 0, 2147483647};
    id.mProductText = "products";
    // This key belongs to no field, so it must survive the rebuilding of the metadata on writing.
    id.mMetadata["X"] = "kept";
    id.mPlaylistPreset = 4;
    id.mPlaylistPresetMappingInitialized = true;
    id.mOriginalPackName = "OP";
    id.mOriginalPresetName = "ON";
    id.mOriginalFactory = true;
    id.mInstrumentPart1 = 84;
    id.mInstrumentPart2 = 12;
    id.mInstrumentPart1VariationIdx = 0;
    id.mInstrumentPart2VariationIdx = 5;
    id.mZFVersionFirst = "1.1";
    id.mZFVersionLast = "1.9";
    id.mSubtype = "Solo";
    id.mType = "Dorer";
    // A kind without names must come back as a kind, not disappear.
    id.mCharacteristics = {{"Genres", {"Pop"}}, {"Styles", {"Bright", "Dark"}}, {"Empty", {}}};

    PresetDataId child;
    child.mName = "Child 1";
    child.mInstrumentIndex = 84;
    child.mType = "Keys";
    preset.mChildren = {child, PresetDataId()};
    // A default identity and an empty group stand next to filled ones, so that element counts are
    // tested apart from contents.
    preset.mChildGroups = {{child}, {}};

    // The comparisons are exact, so the values must be ones that eight significant digits bring
    // back unchanged: 1/3 is written as 0.33333334 and reads as the same float. A value that needs
    // nine digits would fail here.
    preset.mFloatValues = {{"A", 0.5f},        {"B", 1.0f / 3.0f}, {"C", 0.00001f},
                           {"D", -1234567.0f}, {"E", 1e20f},       {"F", std::numeric_limits<float>::denorm_min()},
                           {"G", 0.0f}};
    // The explicit length 5 is needed because the text begins with a zero byte, where a plain
    // literal would end.
    preset.mStringValues = {{"Blob", std::string("\0\x01\n \xFE", 5)}, {"Empty", ""}, {"Text", "a b"}};
    return preset;
}

void ExpectSameArchivedFields(const PresetDataId& a, const PresetDataId& b)
{
    // The equality operator is tested together with the single fields below, so that a lost field
    // is reported whatever the operator compares.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.mLegacyType, b.mLegacyType);
    EXPECT_EQ(a.mLegacyCharacteristics, b.mLegacyCharacteristics);
    EXPECT_EQ(a.mVariationIndex, b.mVariationIndex);
    EXPECT_EQ(a.mProductIds, b.mProductIds);
    EXPECT_EQ(a.mProductText, b.mProductText);
    EXPECT_EQ(a.mMetadata, b.mMetadata);
    EXPECT_EQ(a.mPlaylistPreset, b.mPlaylistPreset);
    EXPECT_EQ(a.mPlaylistPresetMappingInitialized, b.mPlaylistPresetMappingInitialized);
    EXPECT_EQ(a.mOriginalPackName, b.mOriginalPackName);
    EXPECT_EQ(a.mOriginalPresetName, b.mOriginalPresetName);
    EXPECT_EQ(a.mOriginalFactory, b.mOriginalFactory);
    EXPECT_EQ(a.mInstrumentPart1, b.mInstrumentPart1);
    EXPECT_EQ(a.mInstrumentPart2, b.mInstrumentPart2);
    EXPECT_EQ(a.mInstrumentPart1VariationIdx, b.mInstrumentPart1VariationIdx);
    EXPECT_EQ(a.mInstrumentPart2VariationIdx, b.mInstrumentPart2VariationIdx);
    EXPECT_EQ(a.mZFVersionFirst, b.mZFVersionFirst);
    EXPECT_EQ(a.mZFVersionLast, b.mZFVersionLast);
}

void ExpectSamePreset(const PresetData& a, const PresetData& b)
{
    ExpectSameArchivedFields(a.mId, b.mId);
    EXPECT_EQ(a.mFloatValues, b.mFloatValues);
    EXPECT_EQ(a.mStringValues, b.mStringValues);
    // Must be an ASSERT, since the loop indexes both lists by the size of the first.
    ASSERT_EQ(a.mChildren.size(), b.mChildren.size());
    for (std::size_t i = 0; i < a.mChildren.size(); ++i)
        ExpectSameArchivedFields(a.mChildren[i], b.mChildren[i]);
    EXPECT_EQ(a.mChildGroups, b.mChildGroups);
}

// Switches the process to a comma-decimal locale (C and C++) for one test.
class CommaLocale
{
public:
    CommaLocale()
    {
        // With a null name setlocale changes nothing and returns the current setting. The text is
        // copied at once because later calls may overwrite it.
        const char* old = std::setlocale(LC_ALL, nullptr);
        mOldC = old ? old : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        {
            try
            {
                // A locale that is not installed makes this constructor throw before anything is
                // changed, and the loop tries the next name. If none is found, Active stays false
                // and the test skips.
                std::locale::global(std::locale(name));
                std::setlocale(LC_ALL, name);
                mActive = true;
                break;
            }
            catch (const std::exception&)
            {}
        }
    }
    ~CommaLocale()
    {
        std::locale::global(mOldCpp);
        // Comes last because setting a named global C++ locale also sets the C locale; the saved C
        // setting has to win.
        std::setlocale(LC_ALL, mOldC.c_str());
    }
    bool Active() const { return mActive; }

private:
    // Default construction copies the global C++ locale. It happens before the constructor's body
    // switches locales, so it holds the one to restore.
    std::locale mOldCpp;
    std::string mOldC;
    bool mActive = false;
};
} // namespace

// ---------------------------------------------------------------------------
// Writing

TEST(PresetArchiveWrite, ExampleArchiveByteForByte)
{
    EXPECT_EQ(WriteCopy(MakeExamplePreset()), kExampleArchive);
}

TEST(PresetArchiveWrite, BeginsWithHeaderAndClassInformationAndEndsWithOneLineBreak)
{
    for (const PresetData& preset : {PresetData(), MakeExamplePreset(), MakeFullPreset()})
    {
        const std::string text = WriteCopy(preset);
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix.
        EXPECT_EQ(text.rfind("22 serialization::archive 10 0 7 0 7 ", 0), 0u) << text;
        // An ASSERT because back() on an empty text is undefined.
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
        EXPECT_NE(text[text.size() - 2], '\n');
    }
}

TEST(PresetArchiveWrite, FloatFormat)
{
    struct Case
    {
        float mValue;
        const char* mText;
    };
    // Eight significant digits, trailing zeros dropped, and an exponent for very small or large
    // values. The float nearest 123456789 is 123456792, which rounds to 1.2345679e+08. The sign of
    // negative zero is kept.
    const Case cases[] = {
        {0.5f, "0.5"},
        {1.0f / 3.0f, "0.33333334"},
        {0.00001f, "1e-05"},
        {0.0001f, "0.0001"},
        {1.0f, "1"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {12345678.0f, "12345678"},
        {123456789.0f, "1.2345679e+08"},
        {1e20f, "1e+20"},
        {-2.5e-10f, "-2.5e-10"},
        {100.0f, "100"},
        {0.1f, "0.1"},
        // Floats that need nine digits keep eight.
        {16777215.0f, "16777215"},
        {0x1.9999ap-4f, "0.10000002"},
        {std::nextafter(1.0f, 2.0f), "1.0000001"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
    };
    for (const Case& c : cases)
    {
        PresetData preset;
        preset.mFloatValues["V"] = c.mValue;
        const std::string text = Write(preset);
        // The text after the value is the empty string map that ends the archive. Matching it too
        // makes the whole number count: "0.1" cannot pass for "0.10000002".
        const std::string expected = std::string(" 1 V ") + c.mText + " 0 0\n";
        EXPECT_NE(text.find(expected), std::string::npos) << c.mText << " in " << text;
    }
}

TEST(PresetArchiveWrite, NonFiniteFloatsAreWrittenAsZeroAndClearedInThePreset)
{
    PresetData preset;
    preset.mFloatValues = {{"Inf", std::numeric_limits<float>::infinity()},
                           {"Minus", -std::numeric_limits<float>::infinity()},
                           {"NaN", std::numeric_limits<float>::quiet_NaN()},
                           {"Ok", 0.25f}};
    const std::string text = Write(preset);
    // The caller's preset is changed along with the text, so that memory and archive agree after
    // saving.
    EXPECT_EQ(preset.mFloatValues.at("Inf"), 0.0f);
    EXPECT_EQ(preset.mFloatValues.at("Minus"), 0.0f);
    EXPECT_EQ(preset.mFloatValues.at("NaN"), 0.0f);
    EXPECT_EQ(preset.mFloatValues.at("Ok"), 0.25f);
    // Entries stand in the map's key order, so the expected piece can be written as one text.
    EXPECT_NE(text.find("3 Inf 0 5 Minus 0 3 NaN 0 2 Ok 0.25"), std::string::npos) << text;
    EXPECT_EQ(Read(text).mFloatValues, preset.mFloatValues);
}

TEST(PresetArchiveWrite, MetadataFollowsTheKeyBackedFields)
{
    PresetData preset;
    // Of these entries just X stays. Type and PlaylistPreset are set here, but their fields are
    // empty and 0, so the fields win and the entries go; Tags is dropped as well.
    preset.mId.mMetadata = {{"Tags", "a|b"}, {"X", "y"}, {"Type", "Stale"}, {"PlaylistPreset", "9"}};
    preset.mId.mInstrumentPart1VariationIdx = -1;
    preset.mId.mPlaylistPreset = 0;
    preset.mId.mSubtype = "Solo";
    Write(preset);
    const std::map<std::string, std::string> expected = {{"Subtype", "Solo"}, {"X", "y"}};
    EXPECT_EQ(preset.mId.mMetadata, expected);

    // The fields that left no entry, a variation of -1 and a playlist preset of 0, must read back
    // with those same values.
    const PresetData read = Read(Write(preset));
    EXPECT_EQ(read.mId.mMetadata, expected);
    EXPECT_EQ(read.mId.mInstrumentPart1VariationIdx, -1);
    EXPECT_EQ(read.mId.mPlaylistPreset, 0);
}

TEST(PresetArchiveWrite, ChildIdentitiesTakeTheirMetadataToo)
{
    PresetData preset;
    PresetDataId child;
    child.mType = "Keys";
    child.mMetadata["Tags"] = "t";
    preset.mChildren = {child};
    preset.mChildGroups = {{child}};
    // The children and the nested groups are updated in place too, as the checks on the caller's
    // preset show.
    Write(preset);
    const std::map<std::string, std::string> expected = {{"Type", "Keys"}};
    EXPECT_EQ(preset.mChildren[0].mMetadata, expected);
    EXPECT_EQ(preset.mChildGroups[0][0].mMetadata, expected);
}

TEST(PresetArchiveWrite, FailedStreamThrowsOutputStreamError)
{
    PresetData preset = MakeExamplePreset();
    std::ostringstream out;
    // The stream is broken before the archive begins, so even the header cannot be written.
    out.setstate(std::ios::badbit);
    try
    {
        WritePresetDataToStream(out, preset);
        FAIL() << "no exception";
    }
    catch (const archive_exception& e)
    {
        EXPECT_EQ(e.code, archive_exception::output_stream_error);
    }
}

namespace
{
// Accepts `limit` bytes, then fails like a full disk.
class FullDiskBuffer : public std::streambuf
{
public:
    explicit FullDiskBuffer(std::size_t limit) : mLimit(limit) {}

protected:
    // No put area is set, so each byte written to the stream arrives here and can be counted.
    int_type overflow(int_type c) override
    {
        if (mWritten >= mLimit)
            return traits_type::eof();
        ++mWritten;
        // Returning end of file would mean failure; not_eof gives another value even when c itself
        // is end of file.
        return traits_type::not_eof(c);
    }

private:
    std::size_t mLimit;
    std::size_t mWritten = 0;
};
} // namespace

TEST(PresetArchiveWrite, FullDiskIsReportedNotSwallowed)
{
    PresetData preset = MakeFullPreset();
    // The length of a complete archive, measured once. Writing again gives the same bytes, so the
    // limits below fit the later attempts.
    const std::size_t full = Write(preset).size();
    // The limits fail at the first byte, inside the header, in the middle and at the very last
    // byte. The last byte is the closing line break, so a failure at the end of writing must be
    // reported too.
    for (std::size_t limit : {std::size_t(0), std::size_t(10), full / 2, full - 1})
    {
        FullDiskBuffer buffer(limit);
        std::ostream out(&buffer);
        EXPECT_THROW(WritePresetDataToStream(out, preset), archive_exception) << limit;
    }
}

// ---------------------------------------------------------------------------
// Round trips

TEST(PresetArchiveRoundTrip, EveryArchivedFieldSurvives)
{
    PresetData preset = MakeFullPreset();
    const std::string text = Write(preset);
    const PresetData read = Read(text);
    // Compares with the preset that was written, whose metadata map now holds the entries made
    // from its fields; a fresh MakeFullPreset would lack them.
    ExpectSamePreset(read, preset);
    EXPECT_FALSE(read.Differs(preset));
    // Written again, the same bytes.
    PresetData again = read;
    // Reading and writing again must not drift, for example by changing a float's digits or the
    // order of entries.
    EXPECT_EQ(Write(again), text);
}

TEST(PresetArchiveRoundTrip, TransientFieldsAreNotArchived)
{
    PresetData preset;
    // These fields hold state for the running program. Each gets a value unlike a fresh preset's,
    // so one that slipped into the archive would show after reading.
    preset.mId.mFallbackType = "Other";
    preset.mId.mFromHostState = true;
    preset.mId.mHostStateText = "state";
    preset.mId.mConvertedToMulti = true;
    preset.mId.mBothParts = true;
    const PresetData read = Read(Write(preset));
    EXPECT_EQ(read.mId.mFallbackType, "Custom");
    EXPECT_FALSE(read.mId.mFromHostState);
    EXPECT_TRUE(read.mId.mHostStateText.empty());
    EXPECT_FALSE(read.mId.mConvertedToMulti);
    EXPECT_FALSE(read.mId.mBothParts);
}

TEST(PresetArchiveRoundTrip, DemoInstrumentPreset)
{
    std::ifstream in(std::string(CONTENT_DIR) + "/Corvane DORER.xml", std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PresetData preset;
    preset.mId.mName = "Demo";
    preset.mId.mPackName = "Basics";
    preset.mId.mInstrumentIndex = 84;
    preset.mId.mVersion = "1.0.0.3538";
    preset.mId.mType = "Dorer";
    // Every parameter name of the description, as float values.
    const std::string marker = "<param name=\"";
    float value = 0.0f;
    for (std::size_t pos = xml.find(marker); pos != std::string::npos; pos = xml.find(marker, pos))
    {
        // Moves past the marker, so the next search cannot find the same one again.
        pos += marker.size();
        const std::size_t end = xml.find('"', pos);
        ASSERT_NE(end, std::string::npos);
        preset.mFloatValues[xml.substr(pos, end - pos)] = value;
        // A small step gives each parameter its own value, so values that ended up under the wrong
        // name would be noticed.
        value += 0.013f;
    }
    // Guards against an empty run: if the description's layout changed and the marker no longer
    // matched, the comparisons below would pass without testing anything.
    ASSERT_GT(preset.mFloatValues.size(), 10u);
    preset.mStringValues["Curve"] = std::string(384, '\x7F');

    const PresetData read = Read(Write(preset));
    EXPECT_FALSE(read.Differs(preset));
    // Eight digits keep every float to within one part in 10^7.
    ASSERT_EQ(read.mFloatValues.size(), preset.mFloatValues.size());
    // The tolerance is relative to the value, so the first parameter, which is 0, must come back
    // as exactly 0.
    for (const auto& [name, original] : preset.mFloatValues)
        EXPECT_NEAR(read.mFloatValues.at(name), original, 1e-7 * std::fabs(original)) << name;
    EXPECT_EQ(read.mStringValues, preset.mStringValues);
}

TEST(PresetArchiveRoundTrip, CommaLocaleChangesNothing)
{
    const PresetData preset = MakeFullPreset();
    PresetData copy = preset;
    // Written before the locale changes, so it is the text that both directions must match under
    // the comma locale.
    const std::string reference = Write(copy);
    CommaLocale locale;
    if (!locale.Active())
        GTEST_SKIP() << "no comma-decimal locale installed";
    std::ostringstream out; // created under the comma locale
    PresetData again = preset;
    WritePresetDataToStream(out, again);
    EXPECT_EQ(out.str(), reference);
    EXPECT_EQ(WriteCopy(MakeExamplePreset()), kExampleArchive);
    // This stream also takes the comma locale when it is made, so the reader must not depend on
    // its stream's number format.
    std::istringstream in(reference);
    PresetData read;
    ReadPresetDataFromArchive(read, in);
    ExpectSamePreset(read, again);
}

TEST(PresetArchiveRoundTrip, StockBoostTextArchiveReadsOurArchive)
{
    PresetData preset = MakeFullPreset();
    std::istringstream in(Write(preset));
    // Boost's own reader in place of the project's: the archive must stay valid for the plain
    // library, not just for the reader that belongs to this writer.
    boost::archive::text_iarchive archive(in);
    PresetData read;
    archive >> read;
    ExpectSamePreset(read, preset);
}

TEST(PresetArchiveRoundTrip, StateAndSideFileRecords)
{
    IPresetManager::SPresetState state;
    state.mPresetData = MakeExamplePreset();
    state.mModified = true;
    std::stringstream stream;
    {
        // The inner block ends the archive's life before the stream's text is examined.
        PresetTextOArchive archive(stream);
        archive << state;
    }
    // The state is a class of its own with version 0, so its "0 0" comes before the "0 7 0 7" of
    // the preset inside it.
    EXPECT_EQ(stream.str().rfind("22 serialization::archive 10 0 0 0 7 0 7 1 N", 0), 0u) << stream.str();
    // The last 7 characters: the empty string map, then 1 for mModified and the line break.
    EXPECT_EQ(stream.str().substr(stream.str().size() - 7), " 0 0 1\n");
    IPresetManager::SPresetState read;
    {
        PresetTextIArchive archive(stream);
        archive >> read;
    }
    EXPECT_TRUE(read.mModified);
    EXPECT_FALSE(read.mPresetData.Differs(state.mPresetData));

    for (bool favorite : {false, true})
    {
        std::stringstream side;
        WritePresetDataFactoryModifiedToStream(side, PresetDataFactoryModified{favorite});
        EXPECT_EQ(side.str(), std::string("22 serialization::archive 10 0 7 ") + (favorite ? "1" : "0") + "\n");
        // Starts with the opposite value, so the test passes only if the reader really sets the
        // field.
        PresetDataFactoryModified record{!favorite};
        ReadPresetDataFactoryModifiedFromArchive(record, side);
        EXPECT_EQ(record.mFavorite, favorite);
    }
}

TEST(PresetArchiveRoundTrip, CallerMadeArchivesWriteClassInformationOnce)
{
    std::stringstream stream;
    PresetData first = MakeExamplePreset();
    PresetData second = MakeExamplePreset();
    {
        PresetTextOArchive archive(stream);
        // Both presets go into one archive, which has one header and describes each class at its
        // first use.
        SavePresetDataToArchive(archive, first);
        SavePresetDataToArchive(archive, second);
    }
    const std::string text = stream.str();
    // The second preset starts right after the first one's last map, without class information.
    EXPECT_NE(text.find("3 Vol 0.5 0 0 1 N 1 P 84"), std::string::npos) << text;
    // One reader must take both presets: the second has no header or class information, so a new
    // archive could not start there.
    PresetTextIArchive archive(stream);
    PresetData a, b;
    LoadPresetDataFromArchive(archive, a);
    LoadPresetDataFromArchive(archive, b);
    EXPECT_FALSE(a.Differs(first));
    EXPECT_FALSE(b.Differs(second));
}

TEST(PresetArchiveRoundTrip, ReaderStopsRightAfterTheArchive)
{
    PresetData preset = MakeExamplePreset();
    std::stringstream stream;
    WritePresetDataToStream(stream, preset);
    stream << "TAIL";
    PresetData read;
    ReadPresetDataFromArchive(read, stream);
    std::string rest((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    // The reader leaves the closing line break in the stream. Code that stores something after an
    // archive has to skip it itself.
    EXPECT_EQ(rest, "\nTAIL");
}

// ---------------------------------------------------------------------------
// Older class versions

TEST(PresetArchiveVersions, Version0)
{
    const PresetData preset = ReadFixturePreset("preset_v0.txt");
    EXPECT_EQ(preset.mId.mName, "Warm");
    EXPECT_EQ(preset.mId.mSoundDesigner, "Ann");
    EXPECT_EQ(preset.mId.mLegacyType, "Bass");
    EXPECT_TRUE(preset.mId.mFactory);
    // In the two version 0 fixtures the pack name goes with the factory flag: "Factory" for this
    // one, "User" for the other.
    EXPECT_EQ(preset.mId.mPackName, "Factory");
    EXPECT_EQ(preset.mId.mInstrumentIndex, 0);
    EXPECT_EQ(preset.mId.mLegacyByte1, 2);
    EXPECT_EQ(preset.mId.mLegacyByte2, 1);
    EXPECT_EQ(preset.mId.mLegacyByte3, 3);
    EXPECT_EQ(preset.mId.mMode, 1);
    const std::map<std::string, float> floats = {{"Amp", 0.25f}, {"Tune", 1.5f}, {"Vol", 0.5f}};
    EXPECT_EQ(preset.mFloatValues, floats);
    const std::map<std::string, std::string> strings = {{"Name", "abc"}};
    EXPECT_EQ(preset.mStringValues, strings);
}

TEST(PresetArchiveVersions, Version0UserPresetKeepsANegativeHeadMode)
{
    const PresetData preset = ReadFixturePreset("preset_v0_user.txt");
    EXPECT_EQ(preset.mId.mName, "Cold");
    EXPECT_FALSE(preset.mId.mFactory);
    EXPECT_EQ(preset.mId.mPackName, "User");
    // The mode is signed, and -1 must not turn into 255 or be changed to 0.
    EXPECT_EQ(preset.mId.mMode, -1);
    EXPECT_EQ(preset.mId.mVariationIndex, -1);
}

TEST(PresetArchiveVersions, Version1)
{
    const PresetData preset = ReadFixturePreset("preset_v1.txt");
    const PresetDataId& id = preset.mId;
    EXPECT_EQ(id.mName, "Warm");
    EXPECT_EQ(id.mPackName, "Basics");
    EXPECT_EQ(id.mInstrumentIndex, 84);
    // Characteristics of this version are a plain list of names and land in the legacy field, not
    // in the map by kind.
    EXPECT_EQ(id.mLegacyCharacteristics, (std::vector<std::string>{"Soft", "Dark"}));
    EXPECT_FALSE(id.mFactory);
    EXPECT_TRUE(id.mFavorite);
    EXPECT_EQ(id.mComment, "a note");
    EXPECT_EQ(id.mTimeLastSave, 1234567890123u);
    EXPECT_EQ(id.mVersion, "1.2.3");
    EXPECT_EQ(id.mMode, 0);
    ASSERT_EQ(preset.mChildren.size(), 1u);
    EXPECT_EQ(preset.mChildren[0].mName, "Child");
    EXPECT_EQ(preset.mChildren[0].mInstrumentIndex, 7);
    EXPECT_EQ(preset.mFloatValues.at("Cut"), 0.00001f);
    // The line break belongs to the text. Lengths decide where it ends, not white space.
    EXPECT_EQ(preset.mStringValues.at("Data"), "two words\nand a line");
}

TEST(PresetArchiveVersions, Version2And3)
{
    const PresetData v2 = ReadFixturePreset("preset_v2.txt");
    EXPECT_EQ(v2.mId.mLegacyByte1, 9);
    EXPECT_EQ(v2.mId.mLegacyByte2, 8);
    EXPECT_EQ(v2.mId.mLegacyByte3, 7);
    EXPECT_EQ(v2.mId.mMode, 1);
    EXPECT_EQ(v2.mId.mTimeLastSave, 7u);
    // The version 2 fixture yields no child groups, while the version 3 fixture yields a list of
    // children and a nested group.
    EXPECT_TRUE(v2.mChildGroups.empty());

    const PresetData v3 = ReadFixturePreset("preset_v3.txt");
    EXPECT_EQ(v3.mId.mMode, 1);
    ASSERT_EQ(v3.mChildren.size(), 1u);
    EXPECT_EQ(v3.mChildren[0].mName, "Part1");
    ASSERT_EQ(v3.mChildGroups.size(), 1u);
    ASSERT_EQ(v3.mChildGroups[0].size(), 1u);
    EXPECT_EQ(v3.mChildGroups[0][0].mName, "Inner");
    EXPECT_EQ(v3.mChildGroups[0][0].mInstrumentIndex, 12);
}

TEST(PresetArchiveVersions, Version4And5)
{
    const PresetData v4 = ReadFixturePreset("preset_v4.txt");
    EXPECT_EQ(v4.mId.mVariationIndex, 2);
    // Product ids and the product text are filled in the version 5 fixture; reading version 4 must
    // leave the ids empty without consuming the next field's text.
    EXPECT_TRUE(v4.mId.mProductIds.empty());

    const PresetData v5 = ReadFixturePreset("preset_v5.txt");
    EXPECT_EQ(v5.mId.mVariationIndex, 3);
    EXPECT_EQ(v5.mId.mProductIds, (std::vector<std::int32_t>{11, 22}));
    EXPECT_EQ(v5.mId.mProductText, "prod text");
}

TEST(PresetArchiveVersions, Version6SampleDuration)
{
    const PresetData preset = ReadFixturePreset("preset_v6.txt");
    // The sample duration has no field of its own and is kept as a metadata entry. The child's
    // identity must not receive one.
    EXPECT_EQ(preset.mId.mMetadata, (std::map<std::string, std::string>{{"SampleDuration", "1200"}}));
    ASSERT_EQ(preset.mChildren.size(), 1u);
    EXPECT_TRUE(preset.mChildren[0].mMetadata.empty());
}

TEST(PresetArchiveVersions, Version7Metadata)
{
    const PresetData preset = ReadFixturePreset("preset_v7.txt");
    const PresetDataId& id = preset.mId;
    EXPECT_EQ(id.mMetadata.size(), 10u);
    // Reading keeps the raw entries, even Tags, which the writer would remove. The fields below
    // are filled from the map without emptying it.
    EXPECT_EQ(id.mMetadata.at("Tags"), "old");
    EXPECT_EQ(id.mMetadata.at("X"), "y");
    EXPECT_EQ(id.mType, "Dorer");
    EXPECT_EQ(id.mSubtype, "Solo");
    EXPECT_EQ(id.mInstrumentPart1, 12u);
    EXPECT_EQ(id.mInstrumentPart2, 0u);
    EXPECT_EQ(id.mInstrumentPart1VariationIdx, -1);
    EXPECT_EQ(id.mInstrumentPart2VariationIdx, 2);
    EXPECT_TRUE(id.mOriginalFactory);
    EXPECT_EQ(id.mPlaylistPreset, 3);
    EXPECT_FALSE(id.mPlaylistPresetMappingInitialized);
    EXPECT_EQ(id.mZFVersionFirst, "1.5");
    EXPECT_TRUE(id.mZFVersionLast.empty());
    const CharacteristicsMap characteristics = {{"Genres", {"Pop"}}, {"Styles", {"Bright", "Dark"}}};
    EXPECT_EQ(id.mCharacteristics, characteristics);
}

TEST(PresetArchiveVersions, Version8And9)
{
    const PresetData v8 = ReadFixturePreset("preset_v8.txt");
    EXPECT_EQ(v8.mId.mType, "Keys");
    EXPECT_EQ(v8.mId.mName, "Res");

    const PresetData v9 = ReadFixturePreset("preset_v9.txt");
    // The field is 5 although the metadata says 3: in this version the metadata entry does not
    // decide the playlist preset.
    EXPECT_EQ(v9.mId.mPlaylistPreset, 5);
    EXPECT_EQ(v9.mId.mMetadata.at("PlaylistPreset"), "3");
    EXPECT_EQ(v9.mStringValues.at("S"), "v");
}

TEST(PresetArchiveVersions, OldVersionsAreRewrittenAtVersion7)
{
    for (const char* name : {"preset_v0.txt", "preset_v1.txt", "preset_v3.txt", "preset_v6.txt", "preset_v9.txt"})
    {
        PresetData preset = ReadFixturePreset(name);
        const std::string text = Write(preset);
        // Both class versions are 7 whatever was read, also for the fixture of version 9, so
        // saving always moves a preset to the one written format.
        EXPECT_EQ(text.rfind("22 serialization::archive 10 0 7 0 7 ", 0), 0u) << name;
        // Compared after writing, when the metadata of the preset has been brought in line with
        // its fields.
        ExpectSamePreset(Read(text), preset);
    }
}

TEST(PresetArchiveVersions, TooHighVersionsAreRefusedWithTheirMessage)
{
    // The first number pair belongs to PresetData, the second to PresetDataId, and the message
    // must name the right one. Version 9 is still read and 10 is the first refused.
    EXPECT_EQ(ReadError(Replace(kExampleArchive, "10 0 7 0 7", "10 0 10 0 7")),
              "PresetData version 10 is too high. Can't read preset.");
    EXPECT_EQ(ReadError(Replace(kExampleArchive, "10 0 7 0 7", "10 0 7 0 10")),
              "PresetDataId version 10 is too high. Can't read preset.");
    // This value does not fit a signed 32-bit integer; the message must show it unsigned.
    EXPECT_EQ(ReadError(Replace(kExampleArchive, "10 0 7 0 7", "10 0 4000000000 0 7")),
              "PresetData version 4000000000 is too high. Can't read preset.");

    // Reading the identity alone still passes the preset's class information first, so it refuses
    // the same version with the same words.
    std::istringstream in(Replace(kExampleArchive, "10 0 7 0 7", "10 0 10 0 7"));
    PresetDataId identity;
    try
    {
        ReadPresetDataIdFromArchive(identity, in);
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "PresetData version 10 is too high. Can't read preset.");
    }
}

// ---------------------------------------------------------------------------
// Identity-only reads

TEST(PresetArchiveIdentity, ReadsTheIdentityOfEveryVersion)
{
    struct Case
    {
        const char* mFile;
        const char* mName;
        const char* mPack;
    };
    const Case cases[] = {{"preset_v0.txt", "Warm", "Factory"},
                          {"preset_v1.txt", "Warm", "Basics"},
                          {"preset_v3.txt", "Multi", "Pk"},
                          {"preset_v7.txt", "Meta", "Pk"},
                          {"preset_v9.txt", "Play", "Pk"}};
    for (const Case& c : cases)
    {
        std::istringstream in(ReadFixture(c.mFile));
        PresetDataId identity;
        ReadPresetDataIdFromArchive(identity, in);
        EXPECT_EQ(identity.mName, c.mName) << c.mFile;
        EXPECT_EQ(identity.mPackName, c.mPack) << c.mFile;
    }
}

TEST(PresetArchiveIdentity, RestOfTheArchiveIsNotRead)
{
    // Garbage after the identity does not matter.
    const std::string example = kExampleArchive;
    // Cuts right after "Dorer", the last text of the identity, so the children, floats and strings
    // are missing entirely.
    const std::string head = example.substr(0, example.find(" 0 0 0 7 0 0 0 0"));
    std::istringstream in(head + " garbage");
    PresetDataId identity;
    ReadPresetDataIdFromArchive(identity, in);
    EXPECT_EQ(identity.mName, "N");
    EXPECT_EQ(identity.mType, "Dorer");
}

// ---------------------------------------------------------------------------
// Malformed input

TEST(PresetArchiveBadInput, HeaderIsChecked)
{
    struct Case
    {
        std::string mText;
        int mCode;
    };
    // What follows the header, with its leading blank, so a case can put a changed header in front
    // of an otherwise good archive.
    const std::string body = std::string(kExampleArchive).substr(std::strlen("22 serialization::archive 10"));
    // A wrong signature, or a length other than the expected 22, is an invalid signature, even
    // when the claimed length goes far beyond the text. Library versions above 10 are unsupported.
    // Input that ends too early or does not begin with a number is a stream error.
    const Case cases[] = {
        {"22 serialization::archivX 10" + body, archive_exception::invalid_signature},
        {"21 serialization::archiv 10" + body, archive_exception::invalid_signature},
        {"9999999999999 x", archive_exception::invalid_signature},
        {"22 serialization::archive 11" + body, archive_exception::unsupported_version},
        {"22 serialization::archive 18" + body, archive_exception::unsupported_version},
        {"", archive_exception::input_stream_error},
        {"22", archive_exception::input_stream_error},
        {"22 serialization::arch", archive_exception::input_stream_error},
        {"<?xml version=\"1.0\"?>", archive_exception::input_stream_error},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadArchiveErrorCode(c.mText), c.mCode) << c.mText;
    // Older library versions are read.
    EXPECT_EQ(ReadArchiveErrorCode(Replace(kExampleArchive, "archive 10", "archive 9")), -1);
}

TEST(PresetArchiveBadInput, EveryTruncationThrows)
{
    for (const std::string& full : {std::string(kExampleArchive), WriteCopy(MakeFullPreset())})
    {
        // Without its final line break the archive is still whole.
        for (std::size_t length = 0; length + 1 < full.size() - 1; ++length)
        {
            const std::string cut = full.substr(0, length);
            // Any standard exception will do, since -2 differs from -1 as well; what must not
            // happen is that a cut archive passes as complete.
            EXPECT_NE(ReadArchiveErrorCode(cut), -1) << "length " << length;
        }
        // The closing line break is not needed, so a file that lost just that byte still loads.
        EXPECT_EQ(ReadArchiveErrorCode(full.substr(0, full.size() - 1)), -1);
    }
}

TEST(PresetArchiveBadInput, LengthsAndCountsBeyondTheInputAreRefusedBeforeAllocating)
{
    // The first length is the largest signed 64-bit value. 18446744073709551616 is 2^64, one more
    // than an unsigned 64-bit number can hold, so the conversion itself must refuse it.
    const std::string cases[] = {
        // A name length near 2^63 and one just past the input.
        Replace(kExampleArchive, "0 7 1 N 1 P", "0 7 9223372036854775807 N 1 P"),
        Replace(kExampleArchive, "0 7 1 N 1 P", "0 7 300 N 1 P"),
        Replace(kExampleArchive, "0 7 1 N 1 P", "0 7 18446744073709551616 N 1 P"),
        // Counts of 10^12 for a map, a list of identities and a list of numbers.
        Replace(kExampleArchive, "0 0 1 0 0 0 3 Vol", "0 0 1000000000000 0 0 0 3 Vol"),
        Replace(kExampleArchive, "0 0 0 7 0 0 0 0", "0 0 1000000000000 7 0 0 0 0"),
        Replace(kExampleArchive, "-1 0 0 0  0", "-1 1000000000000 0 0  0"),
    };
    // The code also shows where the refusal happened: a failed allocation would throw another
    // exception and give -2.
    for (const std::string& text : cases)
        EXPECT_EQ(ReadArchiveErrorCode(text), archive_exception::input_stream_error) << text;
}

namespace
{
// A stream that cannot seek: the reader cannot know what is left.
class ForwardOnlyBuffer : public std::streambuf
{
public:
    explicit ForwardOnlyBuffer(std::string text) : mText(std::move(text))
    {
        // The whole text is the get area. Seeking is not overridden, and the base class answers it
        // with failure, so the remaining size stays unknown.
        setg(mText.data(), mText.data(), mText.data() + mText.size());
    }

private:
    std::string mText;
};
} // namespace

TEST(PresetArchiveBadInput, LyingCountsOnAStreamOfUnknownSizeFailAtTheEnd)
{
    // The count of 10^12 cannot be checked against the input here. The reader must take elements
    // one at a time and fail when the text ends, not reserve room for the count first.
    const std::string text = Replace(kExampleArchive, "0 0 0 7 0 0 0 0", "0 0 1000000000000 7 0 0 0 0");
    ForwardOnlyBuffer buffer(text);
    std::istream in(&buffer);
    PresetData preset;
    EXPECT_THROW(ReadPresetDataFromArchive(preset, in), archive_exception);

    // The same for one long text: the length is just below 2^63, and the error must still be
    // archive_exception, not one from allocation.
    ForwardOnlyBuffer longText(Replace(kExampleArchive, "0 7 1 N 1 P", "0 7 9223372036854775807 N 1 P"));
    std::istream in2(&longText);
    EXPECT_THROW(ReadPresetDataFromArchive(preset, in2), archive_exception);
}

TEST(PresetArchiveBadInput, BadNumbers)
{
    // Floats must be finite decimal numbers with a point, read to the end of the token. Integers
    // must fit their field: 2147483648 is one above the largest signed 32-bit value. With the
    // index left out, the following fields move up by one and the mismatch has to be noticed.
    const std::string cases[] = {
        Replace(kExampleArchive, "3 Vol 0.5", "3 Vol nan"),
        Replace(kExampleArchive, "3 Vol 0.5", "3 Vol inf"),
        Replace(kExampleArchive, "3 Vol 0.5", "3 Vol -inf"),
        Replace(kExampleArchive, "3 Vol 0.5", "3 Vol 1e999"),
        Replace(kExampleArchive, "3 Vol 0.5", "3 Vol 0,5"),
        Replace(kExampleArchive, "3 Vol 0.5", "3 Vol 0x1p3"),
        Replace(kExampleArchive, "3 Vol 0.5", "3 Vol 0.5.5"),
        // Legacy bytes: negative and above 255.
        Replace(kExampleArchive, "3 1.0 0 0 0", "3 1.0 -1 0 0"),
        Replace(kExampleArchive, "3 1.0 0 0 0", "3 1.0 256 0 0"),
        // A bool that is neither 0 nor 1; an integer with trailing letters; a 32-bit overflow.
        Replace(kExampleArchive, "7 Unknown 0 0 0 0 0 0", "7 Unknown 0 0 0 0 2 0"),
        Replace(kExampleArchive, "1 P 84", "1 P 84x"),
        Replace(kExampleArchive, "1 P 84", "1 P 2147483648"),
        Replace(kExampleArchive, "1 P 84", "1 P"),
        // A number longer than any number.
        Replace(kExampleArchive, "1 P 84", "1 P " + std::string(100, '1')),
    };
    for (const std::string& text : cases)
        EXPECT_EQ(ReadArchiveErrorCode(text), archive_exception::input_stream_error) << text;
}

TEST(PresetArchiveBadInput, BadMetadataNumbersThrowTheStandardErrors)
{
    struct Case
    {
        const char* mValue;
        const char* mError; // "invalid", "range" or "" for none
        std::int32_t mRead;
    };
    // The usual rules of std::stoi apply: leading blanks and a plus sign are accepted, and text
    // after the digits is ignored. The smallest value is written as -2147483647 - 1 because
    // 2147483648 is not an int literal.
    const Case cases[] = {
        {"x", "invalid", 0},
        {"", "invalid", 0},
        {"99999999999", "range", 0},
        {" 12abc", "", 12},
        {"-7", "", -7},
        {"+3", "", 3},
        {"2147483647", "", 2147483647},
        {"-2147483648", "", -2147483647 - 1},
        {"2147483648", "range", 0},
        {"- 1", "invalid", 0},
    };
    for (const Case& c : cases)
    {
        const std::string value = c.mValue;
        // The length is computed from the value, so the archive itself stays well formed and an
        // error can come only from turning the text into a number.
        const std::string text = Replace(kExampleArchive, "0 0 1 0 0 0 4 Type 5 Dorer",
                                         "0 0 1 0 0 0 14 PlaylistPreset " + std::to_string(value.size()) + " " + value);
        const std::string kind = c.mError;
        try
        {
            const PresetData preset = Read(text);
            // Reached only when reading succeeded, so a case that should have thrown fails here,
            // with its expected kind in the message.
            EXPECT_EQ(kind, "") << value;
            EXPECT_EQ(preset.mId.mPlaylistPreset, c.mRead) << value;
        }
        catch (const std::invalid_argument&)
        {
            EXPECT_EQ(kind, "invalid") << value;
        }
        catch (const std::out_of_range&)
        {
            EXPECT_EQ(kind, "range") << value;
        }
    }
}

TEST(PresetArchiveBadInput, FailedInputStreamThrows)
{
    std::istringstream in(kExampleArchive);
    // The text is good; only the stream's state is bad. Reading must notice this instead of
    // returning an empty preset.
    in.setstate(std::ios::failbit);
    PresetData preset;
    try
    {
        ReadPresetDataFromArchive(preset, in);
        FAIL() << "no exception";
    }
    catch (const archive_exception& e)
    {
        EXPECT_EQ(e.code, archive_exception::input_stream_error);
    }
}

TEST(PresetArchiveBadInput, CharacteristicsTextsOfTheReview)
{
    struct Case
    {
        const char* mText;
        CharacteristicsMap mExpected;
    };
    // Semicolons separate kinds, a comma separates a kind from its names, and bars separate names.
    // Empty pieces are skipped: "A,x||y" gives x and y. In ",x;" the empty first piece is passed
    // over, so x becomes the kind, without names.
    const Case cases[] = {
        {";;", {}},
        {",x;", {{"x", {}}}},
        {"A,|||", {{"A", {}}}},
        {"A,x||y;;B;C,,z", {{"A", {"x", "y"}}, {"B", {}}, {"C", {"z"}}}},
    };
    for (const Case& c : cases)
    {
        const std::string text = c.mText;
        const PresetData preset =
            Read(Replace(kExampleArchive, "0 0 1 0 0 0 4 Type 5 Dorer",
                         "0 0 1 0 0 0 15 Characteristics " + std::to_string(text.size()) + " " + text));
        // None of these odd texts may throw; each reads as the part of it that makes sense.
        EXPECT_EQ(preset.mId.mCharacteristics, c.mExpected) << text;
    }
}

TEST(PresetArchiveVersions, Version0TextToFloatConversion)
{
    struct Case
    {
        const char* mText;
        bool mConverts;
        float mValue;
    };
    // A leading number is enough, so "1.5x" gives 1.5 and "1,5" gives 1. Hexadecimal and "inf"
    // convert here, although the reader of current archives refuses them. Numbers too large or too
    // small for a float report false, as do texts without a number.
    const Case cases[] = {
        {"0.5", true, 0.5f},    {"1.5x", true, 1.5f},   {"  .5", true, 0.5f},
        {"\t-2", true, -2.0f},  {"+3e2", true, 300.0f}, {"0x10", true, 16.0f},
        {"0x", true, 0.0f},     {"1e40", false, 0.0f},  {"-1e40", false, 0.0f},
        {"1e-50", false, 0.0f}, {"abc", false, 0.0f},   {"", false, 0.0f},
        {"- 1", false, 0.0f},   {"+-1", false, 0.0f},   {".", false, 0.0f},
        {"0", true, 0.0f},      {"1,5", true, 1.0f},    {"inf", true, std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases)
    {
        float value = 0.0f;
        EXPECT_EQ(ConvertLegacyFloatText(c.mText, value), c.mConverts) << c.mText;
        // On failure only the returned false is checked, so nothing is promised here about the
        // value.
        if (c.mConverts)
        {
            EXPECT_EQ(value, c.mValue) << c.mText;
        }
    }
    // Tested apart from the table because NaN is not equal to itself.
    float nan = 0.0f;
    EXPECT_TRUE(ConvertLegacyFloatText("nan", nan));
    EXPECT_TRUE(std::isnan(nan));
}

TEST(PresetArchiveVersions, Version0ConversionIgnoresACommaLocale)
{
    // Switched before the fixture is read, as the conversion happens while reading. A conversion
    // that followed the locale would stop at the point and turn 1.5 into 1.
    CommaLocale locale;
    if (!locale.Active())
        GTEST_SKIP() << "no comma-decimal locale installed";
    const PresetData preset = ReadFixturePreset("preset_v0.txt");
    EXPECT_EQ(preset.mFloatValues.at("Tune"), 1.5f);
    EXPECT_EQ(preset.mFloatValues.at("Vol"), 0.5f);
}
