/*
 * Tests how VstParam presents a parameter to a VST 3 host: its titles, units, step count and
 * default, its conversions between normalized, plain and text values, and how it stores values set
 * from either side. The fixture builds descriptors with Continuous or Discrete, and Make turns
 * them into parameters that share the fixture's notifier. Host strings are UTF-16, so HostText,
 * Shown and Read convert at the boundary and keep the expectations readable. CopyUtf8ToHostText,
 * which works without a parameter, is tested on its own.
 */
#include "wrapperlib/src/Params/IParamListener.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/VstParam.h"
#include "wrapperlib/src/Params/tests/Inside.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>
#include <vector>

using Veloran::Inside;
using namespace Veloran::WrapperLib;
using Steinberg::Vst::ParameterInfo;
using Steinberg::Vst::String128;
using Steinberg::Vst::TChar;

namespace
{
// Widens byte by byte and decodes nothing, so it suits ASCII text only; the two bytes of an
// accented letter would become two units.
std::u16string U16(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Reads up to the terminating zero, which the buffer must contain. The size of the result counts
// UTF-16 units, so a character outside the basic plane counts as two.
std::u16string HostText(const TChar* text)
{
    std::u16string out;
    for (std::size_t i = 0; text[i] != 0; ++i)
        out.push_back(static_cast<char16_t>(text[i]));
    return out;
}

// The parameter's toString of a normalized value, as UTF-8.
std::string Shown(const VstParam& param, double normalized)
{
    String128 text;
    param.toString(normalized, text);
    return HostTextToUtf8(text);
}

// Passes the text on as a zero-terminated buffer that lives just for this call. The caller's
// variable is handed through unchanged, so a test can see whether refused text left it alone.
bool Read(const VstParam& param, const std::u16string& text, double& normalized)
{
    std::vector<TChar> buffer(text.begin(), text.end());
    buffer.push_back(0);
    return param.fromString(buffer.data(), normalized);
}

// gtest builds a new fixture for each test, so listeners added to the notifier in one test are not
// seen by another.
class VstParamTest : public ::testing::Test
{
protected:
    // The default is a normalized value and does not lie between min and max: a range of 20 to 220
    // still starts at 0.5, which is plain 120.
    ParameterDescriptor Continuous(float min, float max, float defaultValue = 0.5f)
    {
        ParameterDescriptor d;
        d.mName = d.mDisplayName = "Cutoff";
        d.mDefaultValue = ParamValue(defaultValue);
        d.mMapping.SetRange(min, max);
        return d;
    }
    // An empty vector creates no item list at all, which lets tests cover a discrete parameter
    // without items.
    ParameterDescriptor Discrete(const std::vector<std::string>& items)
    {
        ParameterDescriptor d;
        d.mName = d.mDisplayName = "Mode";
        d.mType = kParamTypeDiscrete;
        d.mDefaultValue = ParamValue(0.0f);
        if (!items.empty())
            d.CreateItemList(mDesc).mItems = items;
        return d;
    }
    // owned() takes over the reference that new creates without adding one, so the parameter goes
    // away with the last IPtr.
    Steinberg::IPtr<VstParam> Make(const ParameterDescriptor& d, ParamId id = 7)
    {
        return Steinberg::owned(new VstParam(id, d, mNotifier));
    }

    InstrumentParamDesc mDesc;
    ParameterNotifier mNotifier;
};

// Switches both the C locale and the C++ global locale, and puts them back when the scope ends,
// also when a test leaves early. A test must look at mOk first, because the named locale may not
// be installed.
struct ScopedLocale
{
    explicit ScopedLocale(const char* name)
    {
        // With nullptr setlocale only reports the current name. The text is copied because a later
        // setlocale call may overwrite it.
        mOldC = std::setlocale(LC_ALL, nullptr);
        mOk = std::setlocale(LC_ALL, name) != nullptr;
        // The std::locale constructor throws for an unknown name, so it runs only once setlocale
        // has accepted that name.
        if (mOk)
        {
            mOldGlobal = std::locale::global(std::locale(name));
        }
    }
    ~ScopedLocale()
    {
        std::setlocale(LC_ALL, mOldC.c_str());
        if (mOk)
            std::locale::global(mOldGlobal);
    }
    std::string mOldC;
    std::locale mOldGlobal;
    bool mOk = false;
};
} // namespace

TEST_F(VstParamTest, HostInformationComesFromTheDescriptor)
{
    ParameterDescriptor d = Discrete({"Off", "Low", "High"});
    // Differs from mName, which is "Mode", so the checks below show that title, short title and
    // GetName all come from the display name.
    d.mDisplayName = "Filter Mode";
    d.mUnit = "Hz";
    d.mDefaultValue = ParamValue(0.5f);
    d.mVstUnitId = 3;
    d.mVstFlags = ParameterInfo::kCanAutomate | ParameterInfo::kIsList;
    auto param = Make(d, 1000004);
    const ParameterInfo& info = param->getInfo();
    EXPECT_EQ(info.id, 1000004u);
    EXPECT_EQ(HostText(info.title), u"Filter Mode");
    EXPECT_EQ(HostText(info.shortTitle), u"Filter Mode");
    EXPECT_EQ(HostText(info.units), u"Hz");
    // VST 3 counts the steps between states, not the states: three items give 2.
    EXPECT_EQ(info.stepCount, 2);
    EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, 0.5);
    EXPECT_EQ(info.unitId, 3);
    EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsList);
    EXPECT_EQ(param->getPrecision(), 4);
    EXPECT_DOUBLE_EQ(param->getNormalized(), 0.5);
    EXPECT_EQ(param->GetValue(), ParamValue(0.5f));
    EXPECT_EQ(param->GetName(), "Filter Mode");
    EXPECT_EQ(param->GetNbItems(), 3u);
}

TEST_F(VstParamTest, StepCountAndStartValue)
{
    // A step count of 0 means continuous to the host, and a discrete parameter without items
    // reports the same.
    EXPECT_EQ(Make(Continuous(0, 1))->getInfo().stepCount, 0);
    EXPECT_EQ(Make(Discrete({}))->getInfo().stepCount, 0);
    EXPECT_EQ(Make(Discrete({"Off", "On"}))->getInfo().stepCount, 1);
    // The host value and the default the host reads start clamped (a MIDI
    // helper's -1 stays the component's own); a data default counts as 0.
    EXPECT_DOUBLE_EQ(Make(Continuous(0, 1, 1.5f))->getNormalized(), 1.0);
    EXPECT_DOUBLE_EQ(Make(Continuous(0, 1, 1.5f))->getInfo().defaultNormalizedValue, 1.0);
    EXPECT_DOUBLE_EQ(Make(Continuous(0, 1, -1.0f))->getInfo().defaultNormalizedValue, 0.0);
    EXPECT_FLOAT_EQ(Make(Continuous(0, 1, -1.0f))->GetDefaultNormalized(), -1.0f);
    ParameterDescriptor data = Continuous(0, 1);
    const std::uint8_t bytes[] = {1, 2, 3};
    data.mDefaultValue = ParamValue(bytes, sizeof bytes);
    auto param = Make(data);
    EXPECT_DOUBLE_EQ(param->getInfo().defaultNormalizedValue, 0.0);
    EXPECT_FLOAT_EQ(param->GetDefaultNormalized(), 0.0f);
}

TEST_F(VstParamTest, UnitsShownToTheHost)
{
    // A unit that begins with "s-ms" or "ms-s" reaches the host as its first half, while the
    // parameter keeps the full text. In "xs-ms" the pair is not at the start, so the unit passes
    // unchanged.
    const struct
    {
        const char* mUnit;
        std::u16string mShown;
    } cases[] = {{"s-ms", u"s"}, {"s-ms-extra", u"s"}, {"ms-s", u"ms"}, {"ms", u"ms"}, {"dB", u"dB"},
                 {"", u""},      {"xs-ms", u"xs-ms"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mUnit);
        ParameterDescriptor d = Continuous(0, 1);
        d.mUnit = c.mUnit;
        auto param = Make(d);
        EXPECT_EQ(HostText(param->getInfo().units), c.mShown);
        EXPECT_EQ(Inside<BaseParameter>(*param).GetUnit(), c.mUnit);
    }
    auto param = Make(Continuous(0, 1));
    // A unit set after construction is shortened for the host in the same way.
    param->SetUnit("ms-s");
    EXPECT_EQ(HostText(param->getInfo().units), u"ms");
    EXPECT_EQ(Inside<BaseParameter>(*param).GetUnit(), "ms-s");
}

TEST_F(VstParamTest, TitlesAreUtf8AndLimitedTo127Units)
{
    ParameterDescriptor d = Continuous(0, 1);
    // The escapes are UTF-8: two bytes for U+00E9 and four for U+1F3B9, which becomes a surrogate
    // pair in UTF-16.
    d.mDisplayName = "D\xC3\xA9tune \xF0\x9F\x8E\xB9";
    auto param = Make(d);
    EXPECT_EQ(HostText(param->getInfo().title), u"D\u00e9tune \U0001F3B9");

    d.mDisplayName = std::string(200, 'x');
    // String128 has 128 units and the last one is kept for the terminating zero.
    EXPECT_EQ(HostText(Make(d)->getInfo().title).size(), 127u);
    EXPECT_EQ(HostText(Make(d)->getInfo().shortTitle).size(), 127u);
    // A pair that does not fit is left out whole.
    d.mDisplayName = std::string(126, 'x') + "\xF0\x9F\x8E\xB9";
    // 126 units leave room for one more, but the pair needs two.
    EXPECT_EQ(HostText(Make(d)->getInfo().title), U16(std::string(126, 'x')));
    // Bytes that are no UTF-8 are replaced, not passed on.
    d.mDisplayName = "a\xFF"
                     "b";
    // The literal above is split because the compiler would otherwise read the b as a further
    // digit of the hex escape.
    EXPECT_EQ(HostText(Make(d)->getInfo().title), u"a\uFFFDb");
}

TEST(HostTextTest, FillsTheBufferUpToItsLastUnit)
{
    struct Case
    {
        std::string mText;
        std::size_t mCapacity;
        std::u16string mExpected;
    };
    // The capacity includes the terminating zero. A capacity of 8 holds "Cutoff1" but loses the 2
    // of "Cutoff12", and 1 holds the zero alone. With 4, "ab" leaves one usable unit, too few for
    // the pair.
    const std::vector<Case> cases = {
        {"", 8, u""},
        {"Cutoff", 8, u"Cutoff"},
        {"Cutoff1", 8, u"Cutoff1"},
        {"Cutoff12", 8, u"Cutoff1"},
        {"Cutoff", 1, u""},
        {"\xC3\xA9t\xC3\xA9", 3, u"\u00e9t"},
        {"ab\xF0\x9F\x8E\xB9", 4, u"ab"},
        {"ab\xFF", 8, u"ab\uFFFD"},
    };
    for (const Case& c : cases)
    {
        // One unit more than the capacity passed on; that extra unit is the guard checked below.
        // The non-zero fill keeps a missing terminator from going unnoticed.
        std::vector<TChar> buffer(c.mCapacity + 1, TChar(0x7777));
        CopyUtf8ToHostText(c.mText, buffer.data(), c.mCapacity);
        EXPECT_EQ(HostText(buffer.data()), c.mExpected) << c.mText << " in " << c.mCapacity;
        // Nothing is written past the buffer's capacity.
        EXPECT_EQ(buffer[c.mCapacity], TChar(0x7777)) << c.mText;
    }
}

TEST_F(VstParamTest, SetNameRetitles)
{
    auto param = Make(Continuous(0, 1));
    param->SetName("Resonance");
    EXPECT_EQ(param->GetName(), "Resonance");
    EXPECT_EQ(HostText(param->getInfo().title), u"Resonance");
    EXPECT_EQ(HostText(param->getInfo().shortTitle), u"Resonance");
    // An empty name is replaced by "Undefined", and the host title follows it.
    param->SetName("");
    EXPECT_EQ(param->GetName(), "Undefined");
    EXPECT_EQ(HostText(param->getInfo().title), u"Undefined");
}

TEST_F(VstParamTest, DiscretePlainAndNormalized)
{
    auto param = Make(Discrete({"A", "B", "C", "D"}));
    // Position times item count, rounded down and limited to the last item: 0.24 * 4 = 0.96 gives
    // 0, 0.99 * 4 = 3.96 gives 3, and 1.0 would give 4 but stays at 3.
    const struct
    {
        double mNormalized;
        double mPlain;
    } toPlain[] = {{0.0, 0}, {0.24, 0}, {0.25, 1}, {0.5, 2}, {0.99, 3}, {1.0, 3}, {1.7, 3}, {-0.3, 0}};
    for (const auto& c : toPlain)
        EXPECT_DOUBLE_EQ(param->toPlain(c.mNormalized), c.mPlain) << c.mNormalized;
    EXPECT_DOUBLE_EQ(param->toNormalized(0), 0.0);
    EXPECT_DOUBLE_EQ(param->toNormalized(1), 1.0 / 3.0);
    // The way back drops the fraction and divides by the count minus one, so 2.9 becomes item 2
    // and 2 / 3. That position times 4 is 2.67, which leads to item 2 again.
    EXPECT_DOUBLE_EQ(param->toNormalized(2.9), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(param->toNormalized(3), 1.0);

    // With one item the divisor, count minus one, is zero; the expected result is 0 for whatever
    // plain value is given.
    auto single = Make(Discrete({"Only"}));
    EXPECT_DOUBLE_EQ(single->toNormalized(5), 0.0);
    auto none = Make(Discrete({}));
    EXPECT_DOUBLE_EQ(none->toPlain(0.7), 0.0);
    EXPECT_DOUBLE_EQ(none->toNormalized(3), 0.0);
}

TEST_F(VstParamTest, ContinuousConversionsGoThroughTheOwnMapping)
{
    auto param = Make(Continuous(20.0f, 220.0f));
    EXPECT_DOUBLE_EQ(param->toPlain(0.5), 120.0);
    // (70 - 20) / 200 = 0.25.
    EXPECT_DOUBLE_EQ(param->toNormalized(70.0), 0.25);
    // The mapping is a copy: later changes of the descriptor do not reach it.
    Veloran::ParamMapping other;
    other.SetRange(0.0f, 10.0f);
    param->SetMapping(other);
    EXPECT_DOUBLE_EQ(param->toPlain(0.5), 5.0);
}

TEST_F(VstParamTest, ContinuousTextHasDecimalsByMagnitude)
{
    // Three significant digits or more: no decimals from 100 up, one from 10, two from 1 and three
    // below 1. The sign does not count, so -150 is treated like 150.
    const struct
    {
        float mPlain;
        const char* mShown;
    } cases[] = {{123.456f, "123"}, {12.345f, "12.3"}, {1.2345f, "1.23"}, {0.12345f, "0.123"}, {-0.5f, "-0.500"},
                 {-150.0f, "-150"}, {100.0f, "100"},   {9.99f, "9.99"},   {0.0f, "0.000"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mShown);
        // The plain value at position 0 is the range's minimum.
        auto param = Make(Continuous(c.mPlain, c.mPlain + 1.0f));
        EXPECT_EQ(Shown(*param, 0.0), c.mShown);
    }
}

TEST_F(VstParamTest, DiscreteTextIsTheItem)
{
    auto param = Make(Discrete({"Off", "Sine \xE2\x88\xBF"}));
    EXPECT_EQ(Shown(*param, 0.0), "Off");
    EXPECT_EQ(Shown(*param, 1.0), "Sine \xE2\x88\xBF");
    EXPECT_EQ(Shown(*Make(Discrete({})), 0.5), "");
    // There is no expectation here: a null text pointer just has to be survived.
    param->toString(0.0, nullptr);
}

TEST_F(VstParamTest, DiscreteFromText)
{
    auto param = Make(Discrete({"Off", "On"}));
    // Text matches an item exactly, case included, or starts with a number that is a valid index.
    // "1xyz" is therefore item 1, while "2" lies past the last item and "Of" is neither a full
    // item nor a number.
    const struct
    {
        std::u16string mText;
        bool mAccepted;
        double mNormalized;
    } cases[] = {
        {u"On", true, 1.0},
        {u"Off", true, 0.0},
        {u"1", true, 1.0},
        {u"0", true, 0.0},
        {u" +1", true, 1.0},
        {u"1xyz", true, 1.0},
        {u"2", false, 0},
        {u"-1", false, 0},
        {u"on", false, 0},
        {u"", false, 0},
        {u"Of", false, 0},
        {u"+-1", false, 0},
        {u"99999999999999999999", false, 0},
        {u"O\u00e9", false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.mText.begin(), c.mText.end()));
        // Lies outside 0 to 1, so an unchanged value proves that refused text wrote nothing.
        double normalized = -7.0;
        EXPECT_EQ(Read(*param, c.mText, normalized), c.mAccepted);
        if (c.mAccepted)
        {
            EXPECT_DOUBLE_EQ(normalized, c.mNormalized);
        }
        else
        {
            EXPECT_DOUBLE_EQ(normalized, -7.0);
        }
    }
    double normalized = 0;
    EXPECT_FALSE(param->fromString(nullptr, normalized));
    // Items outside ASCII never match by text.
    auto accented = Make(Discrete({"\xC3\xA9t\xC3\xA9", "Hiver"}));
    EXPECT_FALSE(Read(*accented, u"\u00e9t\u00e9", normalized));
    EXPECT_TRUE(Read(*accented, u"Hiver", normalized));
    EXPECT_DOUBLE_EQ(normalized, 1.0);
}

TEST_F(VstParamTest, ContinuousFromText)
{
    auto param = Make(Continuous(0.0f, 200.0f));
    // The leading number is divided by the range of 200, and a unit behind it is ignored. Numbers
    // outside the range are accepted and clamped, unlike a discrete index, but nan, inf and the
    // overflowing 1e999 are refused.
    const struct
    {
        std::u16string mText;
        bool mAccepted;
        double mNormalized;
    } cases[] = {
        {u"100", true, 0.5},   {u"  50.0 Hz", true, 0.25}, {u"+150", true, 0.75}, {u"1e2", true, 0.5},
        {u".5e2", true, 0.25}, {u"-3", true, 0.0},         {u"500", true, 1.0},   {u"abc", false, 0},
        {u"", false, 0},       {u"nan", false, 0},         {u"inf", false, 0},    {u"1e999", false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.mText.begin(), c.mText.end()));
        double normalized = -7.0;
        EXPECT_EQ(Read(*param, c.mText, normalized), c.mAccepted);
        if (c.mAccepted)
        {
            EXPECT_NEAR(normalized, c.mNormalized, 1e-6);
        }
    }
}

TEST_F(VstParamTest, TextIsLocaleIndependent)
{
    // German writes a decimal comma, so formatting or parsing that followed the locale would show
    // up as "1,23" or a misread "2.5".
    ScopedLocale locale("de_DE.UTF-8");
    if (!locale.mOk)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    auto param = Make(Continuous(1.2345f, 2.0f));
    EXPECT_EQ(Shown(*param, 0.0), "1.23");
    // On a range of 0 to 10, reading 2.5 gives 0.25 and reading just 2 gives 0.2, which tells the
    // two outcomes apart.
    auto wide = Make(Continuous(0.0f, 10.0f));
    double normalized = 0;
    ASSERT_TRUE(Read(*wide, u"2.5", normalized));
    EXPECT_NEAR(normalized, 0.25, 1e-6);
    // The comma is no decimal separator here: the number ends before it.
    ASSERT_TRUE(Read(*wide, u"2,5", normalized));
    EXPECT_NEAR(normalized, 0.2, 1e-6);
}

namespace
{
// Keeps all notifications in order, not just the latest, so a test can also check how many
// arrived.
class LastValue : public IParamListener
{
public:
    void ParamChangedNotification(ParamId, const ParamValue& value, ChangeSource source) override
    {
        mValues.push_back(value.GetFloat());
        mSources.push_back(source);
    }
    std::vector<float> mValues;
    std::vector<ChangeSource> mSources;
};
} // namespace

TEST_F(VstParamTest, HostValueClampsOnlyForSourcesAboveOne)
{
    // Sources 0 and 1 may store a value beyond the range; from 2 up, 1.5 is cut to 1.0 before it
    // is stored and before listeners hear of it.
    const struct
    {
        ChangeSource mSource;
        float mStored;
    } cases[] = {{0, 1.5f}, {1, 1.5f}, {2, 1.0f}, {3, 1.0f}, {13, 1.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mSource);
        auto param = Make(Continuous(0, 1), 9);
        LastValue listener;
        mNotifier.AddListener(9, &listener);
        param->SetValue(1.5f, c.mSource, kNotifyAlways);
        EXPECT_DOUBLE_EQ(param->getNormalized(), c.mStored);
        ASSERT_EQ(listener.mValues.size(), 1u);
        EXPECT_FLOAT_EQ(listener.mValues[0], c.mStored);
        EXPECT_EQ(listener.mSources[0], c.mSource);
        EXPECT_EQ(param->GetValue(), ParamValue(c.mStored));
    }
}

TEST_F(VstParamTest, HostSideValueIsAuthoritative)
{
    auto param = Make(Continuous(0, 1), 9);
    // 0.125 is exact in binary, so the comparison does not suffer from the step from double to
    // float.
    param->setNormalized(0.125);
    EXPECT_EQ(param->GetValue(), ParamValue(0.125f));
    // Notification is off, yet the value is still stored and, coming from source 2, clamped.
    param->SetValue(-0.5f, 2, kNotifyNever);
    EXPECT_EQ(param->GetValue(), ParamValue(0.0f));
}
