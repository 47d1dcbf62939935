/*
 * Runs the preset converter over an in-memory preset and checks what it renames, rewrites or
 * refuses to touch. The converter sees a preset only through a context interface: it asks for
 * instrument and version, then edits values and texts, and the tests read the fake's maps
 * afterwards. The tests start from the same old preset and vary its version, instrument or texts
 * before the call. Since the converter is a shared instance, the state under test lives in the
 * contexts. Version parsing and the substring removal are checked separately.
 */
#include "quillon/src/controller/QuillonController.h"
#include "quillon/src/controller/QuillonPresetConverter.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace Veloran
{
namespace
{
using WrapperLib::IPresetConverterContext;
using WrapperLib::PresetVersion;

// A preset as a map of values; parameters listed in mDefaults exist in the
// instrument's descriptions.
class FakeContext final : public IPresetConverterContext
{
public:
    std::uint32_t GetInstrumentId() const override { return mInstrument; }
    std::string GetVersionText() const override { return mVersion; }
    // The pointer leads into mFloats and stays valid when other names are added, as map nodes do
    // not move. Reading a name that is only described stores it first: Tremolo_OnB enters the
    // preset as 1.0. An unknown name gives null.
    float* GetFloat(const std::string& name) override
    {
        auto found = mFloats.find(name);
        if (found != mFloats.end())
            return &found->second;
        const auto described = mDefaults.find(name);
        if (described == mDefaults.end())
            return nullptr;
        return &(mFloats[name] = described->second);
    }
    // The source stays where it is, and a stored value wins over the described default. An unknown
    // source leaves the target as it was. Unlike GetFloat, this does not add the source to the
    // preset.
    void CopyFloat(const std::string& from, const std::string& to) override
    {
        const auto found = mFloats.find(from);
        if (found != mFloats.end())
            mFloats[to] = found->second;
        else if (const auto described = mDefaults.find(from); described != mDefaults.end())
            mFloats[to] = described->second;
    }
    // outText is written only on success, so after false the caller's string keeps its old
    // content.
    bool GetText(const std::string& name, std::string& outText) const override
    {
        const auto found = mTexts.find(name);
        if (found == mTexts.end())
            return false;
        outText = found->second;
        return true;
    }
    void SetText(const std::string& name, const std::string& text) override { mTexts[name] = text; }

    std::uint32_t mInstrument = 82;
    std::string mVersion = "1.4.9";
    std::map<std::string, float> mFloats;
    std::map<std::string, float> mDefaults;
    std::map<std::string, std::string> mTexts;
};

// Tremolo_OnB is described but not stored, so its copy must come from the default. The first text
// carries its marker twice, so removing just one would show.
FakeContext OldPreset()
{
    FakeContext context;
    context.mFloats = {{"Vibrato_OnA", 0.25f},
                       {"Vibrato_OnB", 0.5f},
                       {"Tremolo_OnA", 0.75f},
                       {"LayerA_Filter_Pan", 0.1f},
                       {"LayerB_Filter_Pan", 0.9f}};
    context.mDefaults = {{"Tremolo_OnB", 1.0f},
                         {"LayerA_Filter_PanLink", 0.0f},
                         {"LayerB_Filter_PanLink", 0.0f},
                         {"MultiSample1_ReleaseMode", 0.5f},
                         {"MultiSample2_ReleaseMode", 0.5f}};
    context.mTexts = {{"MultiSample1_PresetFileObject", "Strings (Natural Release) (Natural Release)"},
                      {"MultiSample2_PresetFileObject", "Brass (Synthetic Release)"},
                      {"MultiSample2_Mic1_FileObject", "Mic no rel samples A no rel samples"}};
    return context;
}
} // namespace

TEST(PresetVersion, ParsesAndCompares)
{
    // Parts compare as numbers, so 1.10.0 is above 1.5.0 because 10 > 5, though as text it would
    // sort before it. Missing parts count as zero: 1.5 equals 1.5.0 and is not lower. Empty or
    // unreadable text counts as old.
    const struct
    {
        const char* mText;
        bool mLower;
    } cases[] = {{"1.4.9", true},  {"", true},   {"1.5.0", false}, {"1.5", false}, {"1.10.0", false},
                 {"0.9.99", true}, {"2", false}, {"1.4.x", true},  {"abc", true}};
    for (const auto& c : cases)
        EXPECT_EQ(PresetVersion::Parse(c.mText).IsLowerThan(1, 5, 0), c.mLower) << c.mText;
}

TEST(QuillonPresetConverter, OldPresetOfInstrument82IsRenamed)
{
    for (const char* version : {"1.4.9", ""})
    {
        FakeContext context = OldPreset();
        context.mVersion = version;
        ASSERT_TRUE(QuillonPresetConverter::GetInstance().Convert(context)) << version;
        EXPECT_FLOAT_EQ(context.mFloats["Vibrato_OnA1"], 0.25f);
        EXPECT_FLOAT_EQ(context.mFloats["Vibrato_OnA2"], 0.25f);
        EXPECT_FLOAT_EQ(context.mFloats["Vibrato_OnB2"], 0.5f);
        EXPECT_FLOAT_EQ(context.mFloats["Tremolo_OnA1"], 0.75f);
        // Absent from the preset: the descriptor's default.
        EXPECT_FLOAT_EQ(context.mFloats["Tremolo_OnB1"], 1.0f);
        EXPECT_FLOAT_EQ(context.mFloats["LayerA_Filter_PanLink"], 1.0f);
        EXPECT_FLOAT_EQ(context.mFloats["LayerB_Filter_PanLink"], 1.0f);
        EXPECT_FLOAT_EQ(context.mFloats["LayerA_Filter_Part1Pan"], 0.1f);
        EXPECT_FLOAT_EQ(context.mFloats["LayerB_Filter_Part2Pan"], 0.9f);
        // Both markers go together with the space before them. The marker's kind decides the
        // release mode: natural gives 1, synthetic gives 0, in place of the described 0.5.
        EXPECT_EQ(context.mTexts["MultiSample1_PresetFileObject"], "Strings");
        EXPECT_FLOAT_EQ(context.mFloats["MultiSample1_ReleaseMode"], 1.0f);
        EXPECT_EQ(context.mTexts["MultiSample2_PresetFileObject"], "Brass");
        EXPECT_FLOAT_EQ(context.mFloats["MultiSample2_ReleaseMode"], 0.0f);
        EXPECT_EQ(context.mTexts["MultiSample2_Mic1_FileObject"], "Mic A");
    }
}

TEST(QuillonPresetConverter, CurrentOrOtherPresetsAreLeftAlone)
{
    FakeContext current = OldPreset();
    current.mVersion = "1.5.0";
    const auto before = current.mFloats;
    EXPECT_FALSE(QuillonPresetConverter::GetInstance().Convert(current));
    EXPECT_EQ(current.mFloats, before);

    FakeContext own = OldPreset();
    own.mInstrument = 84;
    EXPECT_FALSE(QuillonPresetConverter::GetInstance().Convert(own));
    EXPECT_EQ(own.mTexts["MultiSample1_PresetFileObject"], "Strings (Natural Release) (Natural Release)");
}

TEST(QuillonPresetConverter, OtherInstrumentsSkipTheReleaseRename)
{
    // These instruments get the renamed values, but their texts keep the release marker.
    for (std::uint32_t instrument : {77u, 78u})
    {
        FakeContext context = OldPreset();
        context.mInstrument = instrument;
        EXPECT_TRUE(QuillonPresetConverter::GetInstance().Convert(context));
        EXPECT_FLOAT_EQ(context.mFloats["Vibrato_OnA1"], 0.25f);
        EXPECT_EQ(context.mTexts["MultiSample2_PresetFileObject"], "Brass (Synthetic Release)");
    }
}

TEST(QuillonPresetConverter, TextWithoutMarkerIsStoredBackUnchanged)
{
    FakeContext context = OldPreset();
    const std::string longText(300, 'x');
    context.mTexts["MultiSample1_PresetFileObject"] = "Plain";
    context.mTexts["MultiSample2_PresetFileObject"] = longText;
    EXPECT_TRUE(QuillonPresetConverter::GetInstance().Convert(context));
    EXPECT_EQ(context.mTexts["MultiSample1_PresetFileObject"], "Plain");
    // A text without a marker is still written back, cut to 255 characters: 300 go in, the first
    // 255 come out.
    EXPECT_EQ(context.mTexts["MultiSample2_PresetFileObject"], longText.substr(0, 255));
    // Uses count because operator[] would create the entry whose absence is checked.
    EXPECT_EQ(context.mFloats.count("MultiSample1_ReleaseMode"), 0u);
    // The microphone's text is cleaned only along with a marker in its multisample's text, which
    // is missing here.
    EXPECT_EQ(context.mTexts["MultiSample2_Mic1_FileObject"], "Mic no rel samples A no rel samples");
}

TEST(QuillonPresetConverter, ProductComponentHandsItOut)
{
    auto* component = new Quillon::QuillonController();
    EXPECT_EQ(&component->GetPresetConverter(), &QuillonPresetConverter::GetInstance());
    // A new component starts with one reference, so this single release ends it and returns 0.
    // Nothing may use the pointer afterwards.
    EXPECT_EQ(component->release(), 0u);
    FakeContext context = OldPreset();
    EXPECT_FALSE(WrapperLib::VersionnedPresetConverter::GetDefault().Convert(context));
}

TEST(RemoveAllOccurrences, RemovesEveryOne)
{
    // The four dashes are two occurrences, so three removals leave "abc" and a second call finds
    // nothing.
    std::string text = "a--b----c";
    EXPECT_TRUE(RemoveAllOccurrences(text, "--"));
    EXPECT_EQ(text, "abc");
    EXPECT_FALSE(RemoveAllOccurrences(text, "--"));
    EXPECT_FALSE(RemoveAllOccurrences(text, ""));
}
} // namespace Veloran
