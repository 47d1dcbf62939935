/*
 * Checks the text a hardware display gets when a parameter moves, from its formatting to the bytes
 * sent. The DisplayText tests call the text functions directly. The HardwareDisplay tests run the
 * whole path: ShowParameter builds a payload, PerformEdit of the fake host records it and notifies
 * OutputMidiManager, and the manager sends a SysEx message that the recording backend keeps for
 * Take. Time passes only when a test calls Advance on the manual timers; repeats, editor text,
 * announcements and the return to the preset text depend on it. The last test sends notes through
 * the manager's queue instead.
 */
#include "basictools/math/mapping/FormatFloat.h"
#include "juceveloranlib/src/Midi/DisplayText.h"
#include "wrapperlib/src/Midi/OutputHWDisplay.h"
#include "wrapperlib/src/Midi/testing/ManualMultiTimer.h"
#include "wrapperlib/src/Midi/tests/Inside.h"
#include "wrapperlib/src/Midi/tests/MidiTestSupport.h"

#include <gmock/gmock.h>

#include <atomic>
#include <limits>
#include <thread>

using namespace Veloran::JuceVeloranLib;
using namespace Veloran::WrapperLib;
using namespace Veloran::WrapperLib::Testing;
using Veloran::Inside;

using Veloran::Inside;

namespace
{
using Bytes = std::vector<std::uint8_t>;

constexpr ParamId kHardwareDisplayId = kInternalParamIdFlag | 7u;
constexpr ParamId kCutoff = 1;
constexpr ParamId kWave = 2;
constexpr ParamId kRelease = 3;
constexpr ParamId kHidden = 4;           // slot 0, not automatable
constexpr ParamId kPartHidden = 1000004; // slot 1, not automatable
constexpr ParamId kResonance = 5;
constexpr ParamId kMacro = 6;       // single mappable, drives kCutoff
constexpr ParamId kLonelyMacro = 8; // single mappable, drives nothing
constexpr ParamId kLoopA = 9;       // mappable loop A -> B -> A
constexpr ParamId kLoopB = 10;
constexpr ParamId kEngineBound = 1000011; // slot 1, bound to engine parameter 7
constexpr ParamId kTooltipUpdate = kInternalParamIdFlag | 1000020u;
constexpr ParamId kTooltipText = kInternalParamIdFlag | 1000021u;
constexpr ParamId kBigValue = 12;

// Gives the whole message expected on the device: nine fixed bytes beginning with the SysEx start
// F0, the payload, and the end byte F7. The bytes 00 7F 01 are the makerid in kDefinitions, so the
// two have to change together. "Unassigned", ten characters without line bytes or zeros, makes a
// message of 20 bytes.
Bytes DisplayMessage(const std::string& payload)
{
    Bytes message = {0xF0, 0x00, 0x7F, 0x01, 0x7F, 0x42, 0x04, 0x00, 0x60};
    for (const char ch : payload)
        message.push_back(static_cast<std::uint8_t>(ch));
    message.push_back(0xF7);
    return message;
}

// The component as the display sees it: descriptions, names, the mapping
// manager's answers, a preset text, the editor's notification area and the
// screen reader. Writes reach the output manager as the component's
// parameter notifications do.
class FakeDisplayHost : public IHardwareDisplayHost
{
public:
    struct Edit
    {
        ChangeSource mSource;
        ParamId mId;
        ParamValue mValue;
    };

    FakeDisplayHost()
    {
        ParameterDescriptor display;
        // The size of this default value is the room for display text: 64 bytes, and a longer text
        // is cut to it.
        display.mDefaultValue = ParamValue(nullptr, 64);
        Add(kHardwareDisplayId, "Hardware Display", display);

        ParameterDescriptor cutoff;
        cutoff.mMapping.SetRange(0.0f, 100.0f);
        cutoff.mMapping.SetPrecision(1);
        cutoff.mUnit = "ms-s";
        Add(kCutoff, "Filter Cutoff", cutoff);

        // The descriptor below keeps a pointer to this list, so the list is a member and lives as
        // long as the stored descriptors.
        mWaveItems.mItems = {"Sine", "Square", "A very long item name"};
        ParameterDescriptor wave;
        wave.mItemList = &mWaveItems;
        wave.mType = kParamTypeDiscrete;
        Add(kWave, "Waveform", wave);

        // A plain descriptor without a unit: the value text is just the number.
        Add(kRelease, "Filter Envelope Release", ParameterDescriptor());
        ParameterDescriptor hidden;
        hidden.mVstFlags = 0;
        Add(kHidden, "Hidden", hidden);
        Add(kPartHidden, "Part Hidden", hidden);
        Add(kResonance, "R\xC3\xA9sonance du filtre", ParameterDescriptor());

        // Four parameters share this descriptor and differ only in mTargets. Macro 1 leads to the
        // cutoff, Macro 2 to nothing, and the two loop parameters lead to each other, so following
        // them never reaches an end.
        ParameterDescriptor macro;
        macro.mMappingFlags = kMappingFlagMappable;
        macro.mNbMapping = 1;
        Add(kMacro, "Macro 1", macro);
        Add(kLonelyMacro, "Macro 2", macro);
        Add(kLoopA, "Loop A", macro);
        Add(kLoopB, "Loop B", macro);
        mTargets[kMacro] = kCutoff;
        mTargets[kLoopA] = kLoopB;
        mTargets[kLoopB] = kLoopA;

        ParameterDescriptor bound;
        // With this index the value text is asked from the engine instead of being built from the
        // mapping. The 7 appears again as the value written to TOOLTIP_UPDATE.
        bound.mEngineParamIndex = 7;
        bound.mVstFlags = 0;
        Add(kEngineBound, "Pitch", bound);
        ParameterDescriptor unbound;
        unbound.mMapping.SetRange(0.0f, 1000.0f);
        unbound.mMapping.SetPrecision(0);
        unbound.mUnit = "s-ms";
        Add(kBigValue, "Time", unbound);
    }

    // The name is kept in two places: a test that changes only mNames alters what GetParamName
    // returns, but not mName in the descriptor.
    void Add(ParamId id, const std::string& name, ParameterDescriptor descriptor)
    {
        descriptor.mName = name;
        mDescriptors[id] = descriptor;
        mNames[id] = name;
    }

    std::optional<ParamId> GetHardwareDisplayParamId() override { return mHardwareDisplay; }
    // An unknown id gets a default descriptor here, while GetParamName throws for it. For an id
    // such as 99 it is therefore the name lookup that fails.
    ParameterDescriptor GetParameterDescriptor(ParamId id) override
    {
        const auto it = mDescriptors.find(id);
        return it == mDescriptors.end() ? ParameterDescriptor() : it->second;
    }
    std::string GetParamName(ParamId id) override
    {
        const auto it = mNames.find(id);
        if (it == mNames.end())
            throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
        return it->second;
    }
    // Records the edit, keeps the value for later reads, then passes it to mListener, which is how
    // a display text reaches the output manager. The lock ends with the inner block: the mutex is
    // not recursive, so a listener that called back into this host while it was held would block
    // for ever.
    void PerformEdit(ChangeSource source, ParamId id, const ParamValue& value) override
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mEdits.push_back({source, id, value});
            mValues[id] = value;
            // The engine answers a tooltip request with the value text.
            if (id == kTooltipUpdate && mEngineAnswers)
            {
                // The answer is stored within the request itself, but the display picks it up only
                // at its next tick.
                const std::string text = "440.0 Hz";
                mValues[kTooltipText] = ParamValue(text.data(), text.size());
            }
        }
        if (mListener != nullptr)
            mListener->ParamChangedNotification(id, value, source);
    }
    // Returns false and leaves text alone when the parameter was never written or holds a float,
    // so "no answer yet" differs from an empty answer.
    bool ReadParamBytesAsText(ParamId id, std::string& text) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        const auto it = mValues.find(id);
        if (it == mValues.end() || it->second.IsFloat())
            return false;
        text.assign(reinterpret_cast<const char*>(it->second.GetData()), it->second.GetSize());
        return true;
    }
    // Only slot 1 has the tooltip pair. Each half has its own switch, so a test can offer the
    // request parameter without the text parameter.
    std::optional<ParamId> FindParamInSlot(std::uint32_t slot, const std::string& name) override
    {
        if (slot == 1 && name == "TOOLTIP_UPDATE" && mHasTooltip)
            return kTooltipUpdate;
        if (slot == 1 && name == "TOOLTIP_TEXT" && mHasTooltipText)
            return kTooltipText;
        return std::nullopt;
    }
    // "Macro 1" becomes "Macro 1 >", or "P1 Macro 1 >" with the prefix. A name that was not added
    // makes at() throw.
    std::string GetMappingDisplayName(ParamId id, bool withPrefix) override
    {
        return (withPrefix ? "P1 " : "") + mNames.at(id) + " >";
    }
    std::optional<ParamId> FindMappingOfParam(ParamId id) override
    {
        const auto it = mTargets.find(id);
        return it == mTargets.end() ? std::nullopt : std::optional<ParamId>(it->second);
    }
    bool HasPresetManager() override { return mHasPresetManager; }
    bool IsMultiWithBothParts() override { return mMultiBoth; }
    bool GetCurrentPresetDisplayText(std::string& text) override
    {
        if (!mPresetText)
            return false;
        text = *mPresetText;
        return true;
    }
    void SetNotificationText(const std::string& text) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mNotification = text;
    }
    bool IsAccessibilityOn() override { return mAccessibility; }
    void Announce(const std::string& text) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mAnnouncements.push_back(text);
    }

    // Hands over the edits recorded since the last call. The clear() is needed because the
    // standard leaves the content of a moved-from vector unspecified.
    std::vector<Edit> TakeEdits()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        auto edits = std::move(mEdits);
        mEdits.clear();
        return edits;
    }
    std::vector<std::string> TakeAnnouncements()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        auto announcements = std::move(mAnnouncements);
        mAnnouncements.clear();
        return announcements;
    }
    std::string GetNotification()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mNotification;
    }

    ItemList mWaveItems;
    std::map<ParamId, ParameterDescriptor> mDescriptors;
    std::map<ParamId, std::string> mNames;
    std::map<ParamId, ParamId> mTargets;
    std::optional<ParamId> mHardwareDisplay = kHardwareDisplayId;
    std::optional<std::string> mPresetText = std::string("\x01Init Preset");
    bool mHasPresetManager = true;
    bool mMultiBoth = false;
    bool mAccessibility = true;
    bool mHasTooltip = true;
    bool mHasTooltipText = true;
    bool mEngineAnswers = true;
    // Set by the fixture. While it is null, edits are recorded here and go no further.
    IParamListener* mListener = nullptr;

private:
    // Guards the four private fields below it. The public fields above are read without it, so a
    // test may change them only while no other thread uses the display.
    std::mutex mMutex;
    std::vector<Edit> mEdits;
    std::map<ParamId, ParamValue> mValues;
    std::string mNotification;
    std::vector<std::string> mAnnouncements;
};

// The lcd action has no itemid because the loader refuses one there. Only display_values is set,
// so the fixture expects the third-line flag to be off.
const char* kDefinitions = "<defaultcontroller name=\"Pad\"/>"
                           "<controller name=\"Pad\" midiname=\"Pad Out\" makerid=\"00 7F 01\">"
                           "<flags display_values=\"1\"/>"
                           "<action type=\"lcd\" version=\"2\" param=\"Hardware Display\"/>"
                           "</controller>";

// The display, the output manager listening to "Hardware Display" and the
// recording device behind it, on a clock the tests move.
struct HardwareDisplay : ::testing::Test
{
    FakeDisplayHost mHost;
    FakeMidiHost mMidiHost;
    TempFolder mFolder;
    std::shared_ptr<RecordingMidiOutputBackend> mBackend =
        std::make_shared<RecordingMidiOutputBackend>(std::vector<std::string>{"Pad Out"});
    OutputMidiManager mManager{&mMidiHost, mBackend};
    std::shared_ptr<ManualMultiTimer> mTimers = std::make_shared<ManualMultiTimer>(5'000'000'000);
    // Declared last and so destroyed first, while the host, the manager and the timers are still
    // alive.
    std::unique_ptr<OutputHWDisplay> mDisplay;

    void SetUp() override
    {
        // Has to come before the load: the definition names "Hardware Display", and a name that
        // does not resolve makes the load throw.
        mMidiHost.mParams["Hardware Display"] = {static_cast<int>(kHardwareDisplayId), 0, false, 0.0f};
        ASSERT_TRUE(
            mManager.LoadMIDIControllersFromFile(mFolder.Write("c.xml", Root(kDefinitions)), mMidiHost.Resolver()));
        ASSERT_TRUE(mManager.IsOutputOpen());
        mManager.RegisterAsParamListener();
        ASSERT_EQ(mMidiHost.mRegistered.count(kHardwareDisplayId), 1u);
        EXPECT_TRUE(mManager.HasCurrentControllerFlag(kFlagDisplayValues));
        EXPECT_FALSE(mManager.HasCurrentControllerFlag(kFlagSendThirdLine));
        // Joins the two halves: from here on an edit by the display reaches the output manager as
        // a parameter change.
        mHost.mListener = &mManager;
        mDisplay = std::make_unique<OutputHWDisplay>(&mHost, mTimers);
        // Drops whatever was sent during the setup, so a test's first Take holds only its own
        // messages.
        mBackend->Clear();
    }
    // Returns the messages since the last call. Nothing has to be drained first: a display text is
    // sent within the call that shows it, unlike notes, which wait for DrainQueues.
    std::vector<Bytes> Take()
    {
        auto messages = Inside(*mBackend).GetMessages();
        mBackend->Clear();
        return messages;
    }
};
} // namespace

TEST(DisplayText, BytesOfEightyHexAndAboveBecomeOneQuestionMarkPerCharacter)
{
    struct Case
    {
        std::string mIn;
        std::string mOut;
    };
    const Case cases[] = {
        {"Cutoff 12", "Cutoff 12"},
        {std::string("A\0B", 3), std::string("A\0B", 3)},
        {"R\xC3\xA9sonance", "R?sonance"},
        {"\xE2\x82\xAC 5", "? 5"},
        {"\xF0\x9F\x8E\xB9!", "?!"},
        {"\xE9t\xE9", "?t?"},    // Latin-1 bytes, no UTF-8
        {"\xE2\x82", "??"},      // cut in mid-character
        {"\x80\x81\xF7", "???"}, // lone continuation bytes and the end byte
        {"\xC0\xAF", "??"},      // overlong lead byte
    };
    for (const auto& c : cases)
    {
        const std::string shown = ToDisplayText(c.mIn);
        EXPECT_EQ(shown, c.mOut) << c.mIn;
        // Data bytes inside a SysEx message have to be below 0x80. The cast matters where char is
        // signed: 0xE9 would be negative there and pass the comparison.
        for (const char ch : shown)
            EXPECT_LT(static_cast<unsigned char>(ch), 0x80u);
    }
}

TEST(DisplayText, PayloadCutsTheFirstTwoLines)
{
    struct Case
    {
        int mLine;
        std::string mText;
        std::string mKept;
    };
    const Case cases[] = {
        {1, std::string(14, 'a'), std::string(14, 'a')}, {1, std::string(16, 'a'), std::string(16, 'a')},
        {1, std::string(20, 'a'), std::string(16, 'a')}, {2, std::string(14, 'b'), std::string(14, 'b')},
        {2, std::string(15, 'b'), std::string(15, 'b')}, {2, std::string(16, 'b'), std::string(15, 'b')},
        {3, std::string(30, 'c'), std::string(30, 'c')}, {4, "", ""},
    };
    for (const auto& c : cases)
    {
        std::string expected(1, static_cast<char>(c.mLine));
        expected += c.mKept;
        expected.push_back('\0');
        EXPECT_EQ(BuildDisplayPayload({{c.mLine, c.mText}}), expected) << c.mLine << " " << c.mText;
    }
    // Lines come in line-number order whatever the order they were given in.
    EXPECT_EQ(BuildDisplayPayload({{2, "v"}, {1, "n"}}), std::string("\x01n\0\x02v\0", 6));
}

TEST(DisplayText, PayloadNeverSplitsACharacterNorKeepsAZeroByte)
{
    // 16 characters of line 1 are kept whole even when they take more bytes.
    const std::string accents = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"; // 8 characters
    // 32 bytes but 16 characters: both groups stay and only the x is dropped.
    EXPECT_EQ(BuildDisplayPayload({{1, accents + accents + "x"}}), "\x01" + accents + accents + std::string(1, '\0'));
    EXPECT_EQ(BuildDisplayPayload({{2, accents + accents}}),
              "\x02" + accents + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9" + std::string(1, '\0'));
    // A zero byte inside a name would end its field and shift every field after it.
    EXPECT_EQ(BuildDisplayPayload({{1, std::string("a\0b", 3)}, {2, "v"}}), std::string("\x01"
                                                                                        "ab\0\x02v\0",
                                                                                        7));
}

TEST(DisplayText, CenteredTexts)
{
    struct Case
    {
        const char* mText;
        std::size_t mWidth;
        const char* mCentred;
    };
    // An odd number of blanks puts the extra one on the right: "12.5 dB" has 7 characters, so 9
    // blanks remain, 4 before it and 5 after. Text wider than the field loses its end.
    const Case cases[] = {
        {"12.5 dB", 16, "    12.5 dB     "}, {"abc", 4, "abc "}, {"abcd", 4, "abcd"}, {"abcdefgh", 4, "abcd"},
        {"", 16, "                "},        {"ab", 5, " ab  "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CenterText(c.mText, c.mWidth), c.mCentred) << c.mText << " in " << c.mWidth;
    // Width counts characters, not bytes.
    EXPECT_EQ(CenterText("\xC3\xA9t\xC3\xA9", 5), " \xC3\xA9t\xC3\xA9 ");
}

TEST(DisplayText, ParameterFields)
{
    const auto fields = [](const std::string& one, const std::string& two, const std::string& three,
                           const std::string& four = std::string()) {
        std::string payload = "\x01" + one + std::string(1, '\0') + "\x02" + two + std::string(1, '\0') + "\x03" +
                              three + std::string(1, '\0');
        if (!four.empty())
            payload += "\x04" + four + std::string(1, '\0');
        return payload;
    };
    struct Case
    {
        ParameterDisplayEntry mEntry;
        bool mBracketName;
        bool mBracketValue;
        std::uint8_t mIcon;
        std::string mPayload;
    };
    const std::string fourteen = "Filter Cutoffs"; // 14 characters
    const Case cases[] = {
        {{"12.5 dB", "Gain", "", false}, false, false, 0, fields("Gain", "    12.5 dB     ", "Gain")},
        {{"12.5 dB", fourteen, "", false},
         true,
         false,
         0,
         fields("<" + fourteen + ">", "    12.5 dB     ", "<" + fourteen + ">")},
        // A name of 15 characters keeps its first 14.
        {{"1", fourteen + "X", "", false}, false, false, 0, fields(fourteen, "       1        ", fourteen)},
        {{"", "Gain", "", false}, false, true, 0, fields("Gain", std::string(16, ' '), "Gain")},
        {{"On", "Gain", "Output Gain of Part 1", true},
         true,
         true,
         0,
         fields("<     Gain     >", "<     *On      >", "Output Gain of Part 1")},
        // Values over 16 characters lose the rest, a modified mark included.
        {{"0123456789abcdefXYZ", "V", "", true}, false, false, 0, fields("V", "*0123456789abcde", "V")},
        {{"3", "Wave", "", false}, false, false, 7, fields("Wave", "       3        ", "Wave", "i\x07")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatParameterDisplay(c.mEntry, c.mBracketName, c.mBracketValue, c.mIcon), c.mPayload)
            << c.mEntry.mName << " / " << c.mEntry.mValueText;
}

TEST_F(HardwareDisplay, ParameterMoveSendsNameValueAndControllerLine)
{
    mDisplay->ShowParameter(kCutoff, 0.125f, 74);
    // 0.125 * 100 = 12.5 with one decimal; "ms-s" shows "ms"; 0.125 * 127 = 15.875.
    const std::string payload = std::string("\x01"
                                            "Filter Cutoff\0"
                                            "\x02"
                                            "12.5 ms\0"
                                            "\x03\0"
                                            "\x04"
                                            "c",
                                            28) +
                                std::string{static_cast<char>(74), static_cast<char>(15), ';', '\0'};
    EXPECT_EQ(Inside(*mDisplay).GetDisplayText(), payload);
    EXPECT_EQ(Take(), std::vector<Bytes>{DisplayMessage(payload)});
    EXPECT_EQ(Inside(*mDisplay).GetLongText(), "Filter Cutoff 12.5 ms");
    EXPECT_EQ(Inside(*mDisplay).GetValueText(), "12.5 ms");
    const auto edits = mHost.TakeEdits();
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].mSource, 2);
    EXPECT_EQ(edits[0].mId, kHardwareDisplayId);
    // The parameter holds exactly what the device was sent. The payload has 32 bytes, so the
    // parameter's 64 do not cut it.
    EXPECT_EQ(edits[0].mValue, ParamValue(payload.data(), payload.size()));
    for (const int id : {OutputHWDisplay::kTimerPreset, OutputHWDisplay::kTimerTick, OutputHWDisplay::kTimerWindow})
        EXPECT_TRUE(mTimers->IsTimerRunning(id)) << id;
}

TEST_F(HardwareDisplay, ValueTexts)
{
    struct Case
    {
        ParamId mId;
        float mX;
        std::string mValue;
    };
    // A discrete value is spread over the item list, so 0.5 selects Square, the middle one of
    // three. A negative value and NaN both select the first item instead of an index outside the
    // list. GetValueText keeps the long item name whole; only the display line is cut.
    const Case cases[] = {
        {kWave, 0.0f, "Sine"},
        {kWave, 0.5f, "Square"},
        {kWave, 1.0f, "A very long item name"},
        {kWave, -3.0f, "Sine"},
        {kWave, std::numeric_limits<float>::quiet_NaN(), "Sine"},
        {kBigValue, 0.5f, "500 s"},  // "s-ms" shows "s"
        {kCutoff, 2.0f, "100.0 ms"}, // beyond 1 counts as 1
    };
    for (const auto& c : cases)
    {
        mDisplay->ShowParameter(c.mId, c.mX, 1);
        EXPECT_EQ(Inside(*mDisplay).GetValueText(), c.mValue) << c.mId << " " << c.mX;
    }
    // A 21-character value: 16 characters for line 2, cut to 15 by the payload.
    mDisplay->ShowParameter(kWave, 1.0f, 1);
    const std::string text = Inside(*mDisplay).GetDisplayText();
    const std::string line2 = std::string("\x02") + "A very long ite" + std::string(1, '\0');
    EXPECT_NE(text.find(line2), std::string::npos);
    // An empty unit shows the number alone.
    mHost.mDescriptors[kCutoff].mUnit.clear();
    mDisplay->ShowParameter(kCutoff, 0.125f, 1);
    EXPECT_EQ(Inside(*mDisplay).GetValueText(), "12.5");
}

TEST_F(HardwareDisplay, LongAndUtf8Names)
{
    // 23 characters: 16 on the display, the whole name in the notification area.
    mDisplay->ShowParameter(kRelease, 0.5f, 7);
    // 18 bytes are the line byte, 16 characters and the closing zero.
    EXPECT_EQ(Inside(*mDisplay).GetDisplayText().substr(0, 18), std::string("\x01") + "Filter Envelope " + '\0');
    EXPECT_EQ(Inside(*mDisplay).GetLastName(), "Filter Envelope Release");
    // The editor gets its text at the tick, not in the call that shows the parameter.
    mTimers->Advance(33);
    EXPECT_EQ(mHost.GetNotification(), "Filter Envelope Release " + Veloran::FormatFloat(0.5f, -1));

    // A UTF-8 character counts as one display character and shows as '?';
    // the editor and the screen reader keep the real name.
    Take();
    mDisplay->ShowParameter(kResonance, 0.5f, 7);
    EXPECT_EQ(Inside(*mDisplay).GetDisplayText().substr(0, 18), std::string("\x01") + "R?sonance du fil" + '\0');
    EXPECT_EQ(Inside(*mDisplay).GetLastName(), "R\xC3\xA9sonance du filtre");
    const auto messages = Take();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(OutputMidiManager::IsValidMessage(messages[0]));
    // Still the announcement from the tick before. The new name is on the display at once, but it
    // is spoken only at the next tick.
    EXPECT_EQ(mHost.TakeAnnouncements(), std::vector<std::string>{"Filter Envelope Release"});
    mTimers->Advance(33);
    EXPECT_EQ(mHost.TakeAnnouncements(), std::vector<std::string>{"R\xC3\xA9sonance du filtre"});

    // Zero bytes in a name are dropped.
    mHost.mNames[kRelease] = std::string("Rel\0ease", 8);
    mDisplay->ShowParameter(kRelease, 0.5f, 7);
    EXPECT_EQ(Inside(*mDisplay).GetLastName(), "Release");
}

TEST_F(HardwareDisplay, PitchBendAndAftertouchHaveNoControllerLine)
{
    // Both numbers lie beyond the MIDI controllers 0 to 127. As raw bytes they would be 0x80 and
    // 0x81, which a SysEx message cannot carry as data.
    for (const int controller : {128, 129})
    {
        mDisplay->ShowParameter(kCutoff, 1.0f, controller);
        const std::string text = Inside(*mDisplay).GetDisplayText();
        EXPECT_EQ(text.find('\x04'), std::string::npos) << controller;
        EXPECT_EQ(text.back(), '\0');
    }
    mDisplay->ShowParameter(kCutoff, 1.0f, 127);
    const std::string text = Inside(*mDisplay).GetDisplayText();
    // Controller 127 is the highest one with a line, and a value of 1.0 gives 127 too, so both
    // bytes are 7F.
    EXPECT_EQ(text.substr(text.size() - 6), std::string("\x04") + "c" + '\x7F' + '\x7F' + ";" + '\0');
}

TEST_F(HardwareDisplay, WhichParametersShow)
{
    // Slot 0 and not automatable: nothing at all.
    mDisplay->ShowParameter(kHidden, 0.5f, 1);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(mHost.TakeEdits().empty());
    // A parameter that does not show must not start the timer either, or the preset text would
    // come up later without a move.
    EXPECT_FALSE(mTimers->IsTimerRunning(OutputHWDisplay::kTimerPreset));
    // Another slot shows even when not automatable.
    mDisplay->ShowParameter(kPartHidden, 0.5f, 1);
    EXPECT_EQ(Inside(*mDisplay).GetLastName(), "Part Hidden");

    // A single mappable parameter shows its mapping name and its target's value.
    mDisplay->ShowParameter(kMacro, 0.125f, 1);
    EXPECT_EQ(Inside(*mDisplay).GetLastName(), "Macro 1 >");
    // The macro leads to the cutoff, so 0.125 is formatted with the cutoff's range and unit.
    EXPECT_EQ(Inside(*mDisplay).GetValueText(), "12.5 ms");
    mHost.mMultiBoth = true;
    mDisplay->ShowParameter(kMacro, 0.125f, 1);
    EXPECT_EQ(Inside(*mDisplay).GetLastName(), "P1 Macro 1 >");

    // Without a target, and on a mapping loop: "Unassigned".
    for (const ParamId id : {kLonelyMacro, kLoopA})
    {
        Take();
        mDisplay->ShowParameter(id, 0.5f, 1);
        // "Unassigned" is sent as bare text, without line bytes or closing zeros. For the loop it
        // also proves that following the targets comes to an end.
        EXPECT_EQ(Inside(*mDisplay).GetDisplayText(), "Unassigned") << id;
        EXPECT_EQ(Take(), std::vector<Bytes>{DisplayMessage("Unassigned")}) << id;
    }

    // After an engine-supplied value, "Unassigned" stays alone.
    mDisplay->ShowParameter(kEngineBound, 0.5f, 3);
    mDisplay->ShowParameter(kLonelyMacro, 0.5f, 1);
    Take();
    mTimers->Advance(33);
    EXPECT_EQ(Take(), std::vector<Bytes>{DisplayMessage("Unassigned")});
    EXPECT_EQ(mHost.GetNotification(), "Unassigned");

    // An unknown parameter has no name: logged, nothing escapes.
    EXPECT_NO_THROW(mDisplay->ShowParameter(99, 0.5f, 1));
}

// The value arrives in two steps. ShowParameter writes the engine index 7 to TOOLTIP_UPDATE and
// sends the name alone; the next tick reads the text the engine stored and sends both together.
TEST_F(HardwareDisplay, EngineSuppliesTheValueTextThroughTooltipParameters)
{
    mDisplay->ShowParameter(kEngineBound, 0.5f, 3);
    const auto edits = mHost.TakeEdits();
    ASSERT_EQ(edits.size(), 2u);
    // The request goes out before the display text, so the engine can already be working on its
    // answer while the name shows.
    EXPECT_EQ(edits[0].mId, kTooltipUpdate);
    EXPECT_EQ(edits[0].mSource, 2);
    EXPECT_EQ(edits[0].mValue, ParamValue(7.0f));
    EXPECT_EQ(edits[1].mId, kHardwareDisplayId);
    EXPECT_EQ(Inside(*mDisplay).GetDisplayText(), "Pitch");
    EXPECT_EQ(Inside(*mDisplay).GetTooltipTextParamId(), static_cast<int>(kTooltipText));
    Take();
    // The tick adds the engine's text.
    mTimers->Advance(33);
    EXPECT_EQ(Take(), std::vector<Bytes>{DisplayMessage("Pitch440.0 Hz")});
    // The editor gets two blanks between name and value, while the device gets them joined.
    EXPECT_EQ(mHost.GetNotification(), "Pitch  440.0 Hz");

    // "TOOLTIP_UPDATE" without "TOOLTIP_TEXT": only the name.
    mHost.mHasTooltipText = false;
    // The request can be made, but there is no parameter to read the answer from. The id is
    // therefore -1 and the tick repeats the name alone.
    mDisplay->ShowParameter(kEngineBound, 0.5f, 3);
    EXPECT_EQ(Inside(*mDisplay).GetTooltipTextParamId(), -1);
    Take();
    mTimers->Advance(33);
    EXPECT_EQ(Take(), std::vector<Bytes>{DisplayMessage("Pitch")});
    // Without "TOOLTIP_UPDATE" the value text is built here.
    mHost.mHasTooltip = false;
    mDisplay->ShowParameter(kEngineBound, 0.25f, 3);
    EXPECT_EQ(Inside(*mDisplay).GetValueText(), Veloran::FormatFloat(0.25f, -1));
}

TEST_F(HardwareDisplay, TicksThenThePresetTextAfterTwoSeconds)
{
    mDisplay->ShowParameter(kCutoff, 0.125f, 74);
    const Bytes shown = Take().at(0);
    // A tick sends the current text again even though nothing has changed.
    mTimers->Advance(33);
    EXPECT_EQ(Take(), std::vector<Bytes>{shown});
    EXPECT_EQ(mHost.GetNotification(), "Filter Cutoff 12.5 ms");
    // The ticks go on for 300 ms, and one more already armed.
    mTimers->Advance(400 - 33);
    // Together with the one at 33 ms that makes eleven repeats by 400 ms. After them only the
    // preset timer is left running.
    EXPECT_EQ(Take().size(), 10u);
    EXPECT_FALSE(mTimers->IsTimerRunning(OutputHWDisplay::kTimerTick));
    EXPECT_FALSE(mTimers->IsTimerRunning(OutputHWDisplay::kTimerWindow));
    EXPECT_TRUE(mTimers->IsTimerRunning(OutputHWDisplay::kTimerPreset));
    // 400 + 1599 = 1999 ms after the move, one short of the preset text.
    mTimers->Advance(1599);
    EXPECT_TRUE(Take().empty());
    mTimers->Advance(1);
    EXPECT_EQ(Take(), std::vector<Bytes>{DisplayMessage("\x01Init Preset")});
    EXPECT_EQ(mHost.GetNotification(), "");
    EXPECT_FALSE(mTimers->IsTimerRunning(OutputHWDisplay::kTimerPreset));
    // Nothing more until the next move.
    mTimers->Advance(10000);
    EXPECT_TRUE(Take().empty());
}

TEST_F(HardwareDisplay, AMoveWithinTheWindowRestartsPresetAndWindowTimers)
{
    mDisplay->ShowParameter(kCutoff, 0.125f, 74);
    mTimers->Advance(200);
    mDisplay->ShowParameter(kCutoff, 0.25f, 74);
    EXPECT_TRUE(mTimers->IsTimerRunning(OutputHWDisplay::kTimerTick));
    Take();
    // The preset text comes 2 s after the last move, not after the first.
    mTimers->Advance(1999);
    for (const auto& message : Take())
        EXPECT_NE(message, DisplayMessage("\x01Init Preset"));
    mTimers->Advance(1);
    EXPECT_EQ(Take(), std::vector<Bytes>{DisplayMessage("\x01Init Preset")});
}

TEST_F(HardwareDisplay, WithoutPresetBrowserTheDisplayKeepsItsText)
{
    mHost.mPresetText.reset();
    mDisplay->ShowParameter(kCutoff, 0.125f, 74);
    mTimers->Advance(1000);
    Take();
    // Reaches 2000 ms, where the timer finds no preset text. Nothing is sent, but the editor's
    // text is cleared all the same.
    mTimers->Advance(1000);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(mHost.GetNotification(), "");
}

TEST_F(HardwareDisplay, AnnouncementsFollowPausesAndParameterChanges)
{
    mDisplay->ShowParameter(kCutoff, 0.125f, 74);
    mTimers->Advance(33);
    EXPECT_EQ(mHost.TakeAnnouncements(), std::vector<std::string>{"Filter Cutoff"});
    // Moving the same knob on and on announces nothing.
    for (int k = 0; k < 30; ++k)
    {
        // The 30 moves take 990 ms in all, far more than 300 ms, but the gap between two of them
        // is only 33 ms. The pause is measured from move to move, not from the last announcement.
        mDisplay->ShowParameter(kCutoff, 0.125f + 0.01f * static_cast<float>(k), 74);
        mTimers->Advance(33);
    }
    EXPECT_TRUE(mHost.TakeAnnouncements().empty());
    // After a pause of more than 300 ms, the value.
    mTimers->Advance(1000);
    mDisplay->ShowParameter(kCutoff, 0.5f, 74);
    mTimers->Advance(33);
    EXPECT_EQ(mHost.TakeAnnouncements(), std::vector<std::string>{"50.0 ms"});
    // Another parameter: its name at the next tick.
    mDisplay->ShowParameter(kWave, 0.5f, 75);
    mTimers->Advance(33);
    EXPECT_EQ(mHost.TakeAnnouncements(), std::vector<std::string>{"Waveform"});
    // After more than 2 s, the name again.
    mTimers->Advance(3000);
    mDisplay->ShowParameter(kWave, 0.0f, 75);
    mTimers->Advance(33);
    EXPECT_EQ(mHost.TakeAnnouncements(), std::vector<std::string>{"Waveform"});

    // Accessibility off: nothing spoken, the name change is still taken up.
    mHost.mAccessibility = false;
    // The change to the cutoff counts as dealt with although nothing was spoken, so turning
    // accessibility on again does not bring a late "Filter Cutoff".
    mDisplay->ShowParameter(kCutoff, 0.5f, 74);
    mTimers->Advance(33);
    mHost.mAccessibility = true;
    mDisplay->ShowParameter(kCutoff, 0.5f, 74);
    mTimers->Advance(33);
    EXPECT_TRUE(mHost.TakeAnnouncements().empty());
    // Without a preset manager there is no announcement check.
    mHost.mHasPresetManager = false;
    // Another parameter, whose name would be spoken if the check ran.
    mDisplay->ShowParameter(kWave, 0.5f, 75);
    mTimers->Advance(33);
    EXPECT_TRUE(mHost.TakeAnnouncements().empty());
}

TEST_F(HardwareDisplay, TheHardwareDisplayParameterCarriesTheText)
{
    // The text is cut to the parameter's data size.
    mHost.mDescriptors[kHardwareDisplayId].mDefaultValue = ParamValue(nullptr, 8);
    // Eight bytes are the line byte and seven characters, so "Preset " keeps its blank and the
    // rest is lost.
    mDisplay->SendDisplayText("\x01"
                              "Preset Name Long");
    EXPECT_EQ(Take(), std::vector<Bytes>{DisplayMessage("\x01"
                                                        "Preset ")});
    // A UTF-8 preset name reaches the device with '?' for each character.
    mHost.mDescriptors[kHardwareDisplayId].mDefaultValue = ParamValue(nullptr, 64);
    mDisplay->SendDisplayText("\x01"
                              "Caf\xC3\xA9");
    EXPECT_EQ(Take(), std::vector<Bytes>{DisplayMessage("\x01"
                                                        "Caf?")});

    // One edit for each of the two texts; the cut one counts as well.
    EXPECT_EQ(mHost.TakeEdits().size(), 2u);
    // A "Hardware Display" that holds a float is not written.
    mHost.mDescriptors[kHardwareDisplayId].mDefaultValue = ParamValue(0.0f);
    mDisplay->SendDisplayText("\x01Text");
    EXPECT_TRUE(mHost.TakeEdits().empty());
    mHost.mDescriptors[kHardwareDisplayId].mDefaultValue = ParamValue(nullptr, 64);

    // Without the parameter nothing is written; the editor still gets the text.
    mHost.mHardwareDisplay.reset();
    mDisplay->ShowParameter(kCutoff, 0.125f, 74);
    mTimers->Advance(33);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(mHost.TakeEdits().empty());
    EXPECT_EQ(mHost.GetNotification(), "Filter Cutoff 12.5 ms");

    // The display only reaches a controller whose definition sends it.
    mHost.mHardwareDisplay = kHardwareDisplayId;
    // No controller is selected from here on. The parameter is still written, as the one edit
    // below shows, but there is no lcd action to send it to the device.
    mManager.SetCurrentControllerByName("");
    mDisplay->SendDisplayText("\x01Text");
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(mHost.TakeEdits().size(), 1u);
}

TEST_F(HardwareDisplay, DestroyedDisplayStopsItsTimers)
{
    mDisplay->ShowParameter(kCutoff, 0.125f, 74);
    // The fixture still holds the timers after this, so one left running would call into a
    // destroyed display.
    mDisplay.reset();
    for (const int id : {OutputHWDisplay::kTimerPreset, OutputHWDisplay::kTimerTick, OutputHWDisplay::kTimerWindow})
        EXPECT_FALSE(mTimers->IsTimerRunning(id));
    Take();
    // Long enough for every tick and for the preset timer at 2 s to have fired.
    mTimers->Advance(5000);
    EXPECT_TRUE(Take().empty());
}

// The host's parameter thread shows moved parameters while the message thread
// runs the timers.
TEST_F(HardwareDisplay, ParameterThreadAndMessageThread)
{
    std::atomic<bool> done{false};
    std::thread parameterThread([&] {
        for (int k = 0; k < 2000; ++k)
        {
            const ParamId id = (k % 3 == 0) ? kWave : (k % 3 == 1 ? kCutoff : kResonance);
            // The value runs from 0 to 1 and the controller number from 0 to 129, so messages with
            // and without a controller line are mixed.
            mDisplay->ShowParameter(id, static_cast<float>(k % 128) / 127.0f, k % 130);
            if (k % 50 == 0)
                std::this_thread::yield();
        }
        done.store(true);
    });
    while (!done.load())
    {
        // Fires the due timers on this thread while the other one shows parameters, so ticks
        // compete with new moves for the same texts. Reading the long text adds a third kind of
        // access.
        mTimers->Advance(7);
        (void)Inside(*mDisplay).GetLongText();
    }
    parameterThread.join();
    // Has to follow the join: each move restarts the 2 s timer, and only when no more moves come
    // can the preset text be the last message.
    mTimers->Advance(5000);
    const auto messages = Take();
    // Each of the 2000 moves sends one message and ticks add more, so a smaller number would mean
    // a lost one.
    EXPECT_GE(messages.size(), 2000u);
    for (const auto& message : messages)
        EXPECT_TRUE(OutputMidiManager::IsValidMessage(message));
    EXPECT_EQ(messages.back(), DisplayMessage("\x01Init Preset"));
}

namespace
{
// Three definitions for the same device, so choosing another one changes only the forwarding. The
// last has no midiforward and forwards nothing.
const char* kForwardDefinitions = "<defaultcontroller name=\"All\"/>"
                                  "<controller name=\"All\" midiname=\"Pad Out\" midiforward=\"all\"/>"
                                  "<controller name=\"Parts\" midiname=\"Pad Out\" midiforward=\"parts\"/>"
                                  "<controller name=\"None\" midiname=\"Pad Out\"/>";
}

TEST(NoteForwarding, FollowsTheCurrentDefinition)
{
    FakeMidiHost host;
    TempFolder folder;
    auto backend = std::make_shared<RecordingMidiOutputBackend>(std::vector<std::string>{"Pad Out"});
    OutputMidiManager manager(&host, backend);
    ASSERT_TRUE(manager.LoadMIDIControllersFromFile(folder.Write("c.xml", Root(kForwardDefinitions)), host.Resolver()));
    struct Case
    {
        const char* mController;
        bool mEnabled;
        int mMode;
        std::vector<Bytes> mSent; // note 60 on from part 2, note 61 off from part 1
    };
    // The low four bits of the first byte are the MIDI channel. In mode 1 the note of part 2 goes
    // out on the first channel, 0x90. In mode 2 the part picks the channel, so part 2 gives 0x91
    // and part 1 gives 0x80. Mode 1 is also returned where forwarding is off, so it means
    // something only together with IsEnabled.
    const Case cases[] = {
        {"All", true, 1, {{0x90, 60, 100}, {0x80, 61, 0}}},
        {"Parts", true, 2, {{0x91, 60, 100}, {0x80, 61, 0}}},
        {"None", false, 1, {}},
        {"Unknown", false, 1, {}},
    };
    for (const auto& c : cases)
    {
        manager.SetCurrentControllerByName(c.mController);
        EXPECT_EQ(manager.IsEnabled(), c.mEnabled) << c.mController;
        EXPECT_EQ(manager.GetNoteMode(), c.mMode) << c.mController;
        backend->Clear();
        ASSERT_TRUE(manager.AddMidiNoteOnAudioMidiOutputQueue(60, 100, true, 2));
        ASSERT_TRUE(manager.AddMidiNoteOnAudioMidiOutputQueue(61, 0, false, 1));
        // Notes are queued and counted even when forwarding is off. The result is 2 for every
        // case, and only the backend shows whether anything was sent.
        EXPECT_EQ(manager.DrainQueues(), 2u);
        EXPECT_EQ(Inside(*backend).GetMessages(), c.mSent) << c.mController;
    }
}
