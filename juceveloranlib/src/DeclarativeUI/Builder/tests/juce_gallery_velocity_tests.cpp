// The velocity page of the gallery: the breakpoint curve and the velocity
// curve with two played velocities, a piano roll and a velocity roll on the
// same notes that follow each other's edited note, built as the editor builds
// them over parameters of their own, and its picture.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/widgets/curves/BasicCurveEditor.h"
#include "juceveloranlib/src/widgets/curves/CurveEditor.h"
#include "juceveloranlib/src/widgets/curves/VelocityCurveEditor.h"
#include "juceveloranlib/src/widgets/curves/tests/Inside.h"
#include "juceveloranlib/src/widgets/rolls/VelocityRollWithFloatParams.h"
#include "juceveloranlib/src/widgets/rolls/tests/Inside.h"
#include "juceveloranlib/src/widgets/sliders/ISlider.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace GalleryTest;
using Veloran::Inside;

namespace
{
constexpr std::uint32_t kFirstHit = 31000;
constexpr std::uint32_t kCount = 31128;
constexpr std::uint32_t kFirstPair = 31129;
constexpr std::uint32_t kViewCurve = 31200;
constexpr std::uint32_t kViewTracking = 31201;
constexpr std::uint32_t kViewRemanence = 31204;
constexpr std::uint32_t kEditorCurve = 31210;
constexpr std::uint32_t kEditorQuantization = 31213;
constexpr int kPoints = 96;
// The piano roll and the velocity roll: 8 steps of 2 voices from 31400; the
// piano roll shows 24 pitches.
constexpr std::uint32_t kRoll = 31400;
constexpr int kRollSteps = 8;
constexpr int kRollVoices = 2;
constexpr int kRollRows = 24;

std::vector<std::uint8_t> Bytes(const std::vector<float>& values)
{
    std::vector<std::uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// One and a half periods of a sine, at 0.8 of the height.
std::vector<std::uint8_t> Wave(double periods)
{
    std::vector<float> values(kPoints);
    for (int i = 0; i < kPoints; ++i)
        values[static_cast<std::size_t>(i)] =
            0.8f * static_cast<float>(std::sin(periods * 2.0 * juce::MathConstants<double>::pi * i / kPoints));
    return Bytes(values);
}

void AddVelocityParameters(MemoryGenerator& generator)
{
    // The velocity curve: 128 reports, the point count (4 of 8), then x/y pairs.
    for (std::uint32_t i = 0; i < 128; ++i)
        generator.mParams[kFirstHit + i] = MakeParam("Velocity played " + std::to_string(i), 0.0f, 0.0f);
    generator.mParams[kCount] = MakeParam("Velocity points", 0.5f, 0.0f, 9);
    const std::vector<float> xy = {0.0f, 0.05f, 0.35f, 0.6f, 0.7f, 0.8f, 1.0f, 0.95f};
    for (std::uint32_t i = 0; i < 16; ++i)
        generator.mParams[kFirstPair + i] =
            MakeParam("Velocity curve " + std::to_string(i), i < xy.size() ? xy[i] : 1.0f, 0.0f);
    // The curve view: a wave, its playhead, two read trails.
    generator.mParams[kViewCurve] = MakeParam("Shape", 0.0f, 0.0f, 0, kPoints * 4);
    generator.mParams[kViewCurve].mData = Wave(1.5);
    generator.mParams[kViewTracking] = MakeParam("Shape playhead", 0.0f, 0.0f);
    generator.mParams[kViewTracking + 1] = MakeParam("Shape active", 1.0f, 0.0f);
    std::vector<float> tracks(32 * 4, 0.0f);
    const float trail[2][4] = {{40.0f, 36.0f, 31.0f, 25.0f}, {80.0f, 77.0f, 73.0f, 68.0f}};
    for (std::size_t t = 0; t < 2; ++t)
        for (std::size_t l = 0; l < 4; ++l)
            tracks[t * 4 + l] = trail[t][l];
    generator.mParams[kViewRemanence] = MakeParam("Shape reads", 0.0f, 0.0f, 0, 32 * 4 * 4);
    generator.mParams[kViewRemanence].mData = Bytes(tracks);
    // The curve editor: a slower wave drawn in eight steps.
    generator.mParams[kEditorCurve] = MakeParam("Drawn shape", 0.0f, 0.0f, 0, kPoints * 4);
    generator.mParams[kEditorCurve].mData = Wave(1.0);
    generator.mParams[kEditorQuantization] = MakeParam("Drawn steps", 3.0f / 7.0f, 0.0f, 8);
    // The velocity roll's notes: a chord on the first step, a long note on the fourth.
    const auto layout = JVL::PianoRollWithFloatParams::MakeLayout(kRollSteps, kRollVoices);
    const std::vector<std::string> names = JVL::PianoRollWithFloatParams::ParameterNames(layout);
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const bool pitch = i >= layout.mPitchBase && i < layout.mLengthBase;
        const bool length = i >= layout.mLengthBase && i < layout.mVelocityBase;
        // A pitch is an index of the piano roll's rows, a length an index of 128.
        generator.mParams[kRoll + static_cast<std::uint32_t>(i)] =
            MakeParam("Roll " + names[i], pitch ? 1.0f : 0.0f, 0.0f,
                      pitch    ? kRollRows
                      : length ? 128
                               : 0);
    }
    const auto note = [&](int step, int voice, int pitch, int length, float velocity) {
        const auto slot = static_cast<std::uint32_t>(step * kRollVoices + voice);
        generator.mParams[kRoll + static_cast<std::uint32_t>(layout.mPitchBase) + slot].mValue =
            static_cast<float>(pitch) / static_cast<float>(kRollRows);
        generator.mParams[kRoll + static_cast<std::uint32_t>(layout.mLengthBase) + slot].mValue = length / 127.0f;
        generator.mParams[kRoll + static_cast<std::uint32_t>(layout.mVelocityBase) + slot].mValue = velocity;
        generator.mParams[kRoll + static_cast<std::uint32_t>(layout.mStepStateBase) + static_cast<std::uint32_t>(step)]
            .mValue = 1.0f;
    };
    // The rolls are on and play every step.
    const auto at = [&](std::size_t position) -> ViewsTest::MemoryParam& {
        return generator.mParams[kRoll + static_cast<std::uint32_t>(position)];
    };
    at(layout.mTrackLength).mItems = kRollSteps;
    at(layout.mTrackLength).mValue = 1.0f;
    at(layout.mOnOff).mValue = 1.0f;
    note(0, 0, 12, 1, 0.9f);
    note(0, 1, 16, 1, 0.5f);
    note(2, 0, 14, 1, 0.3f);
    note(3, 0, 19, 3, 0.7f);
    note(6, 0, 21, 1, 0.6f);
    note(6, 1, 23, 1, 1.0f);
}

struct Page : GalleryPage
{
    Page()
    {
        AddVelocityParameters(mGenerator);
        // Not the legacy product: its velocity editor is the older one.
        mResult = mBuilder.BuildUI(BuilderTest::DataDir() + "gallery_velocity.xml", "CORVANE");
    }
};
} // namespace

TEST(GalleryVelocity, Picture)
{
    Page page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    auto* breakpoints = dynamic_cast<JVL::BasicCurveEditor*>(page.mBuilder.FindComponent("Breakpoints"));
    ASSERT_NE(breakpoints, nullptr);
    breakpoints->AddPoint(90.0f, 40.0f);
    breakpoints->AddPoint(200.0f, 110.0f);
    breakpoints->ConstrainAllPoints();
    auto* velocity = dynamic_cast<JVL::VelocityCurveEditor*>(page.mBuilder.FindComponent("Velocity curve"));
    ASSERT_NE(velocity, nullptr);
    ASSERT_EQ(velocity->GetPointCount(), 4);
    page.mGenerator.HostSets(kFirstHit + 0, 0.3f);
    page.mGenerator.HostSets(kFirstHit + 1, 0.8f);
    // The playhead runs forward from the start past the middle, fading behind it.
    for (int step = 0; step <= 80; ++step)
        page.mGenerator.HostSets(kViewTracking, 100.0f - 1.0f + 0.02f * static_cast<float>(step));
    auto* editor = dynamic_cast<JVL::CurveEditor*>(page.mBuilder.FindComponent("Curve editor"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Inside<JVL::CurveSmallView>(*editor).GetSteps(), 8);
    auto* roll = dynamic_cast<JVL::VelocityRollWithFloatParams*>(page.mBuilder.FindComponent("Roll"));
    ASSERT_NE(roll, nullptr);
    auto* notes = dynamic_cast<JVL::PianoRollWithFloatParams*>(page.mBuilder.FindComponent("Notes"));
    ASSERT_NE(notes, nullptr);
    // The long note edited in the piano roll, its velocity selected below.
    notes->SetEditedNote(3, 0);
    roll->SetEditedNote(3, 0);
    page.mBuilder.SetResolution("50%");
    page.mBuilder.SetResolution("100%");
    EXPECT_EQ(velocity->GetPointCount(), 4) << "the points survive the resolution change";
    EXPECT_FALSE(roll->GetSlider(1, 0)->isVisible());
    EXPECT_EQ(roll->GetSlider(3, 0)->getWidth(), 2 * roll->GetSlider(0, 0)->getWidth());
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_velocity"));
}

// A note pressed in the piano roll selects its velocity in the velocity roll,
// and a velocity clicked there makes its note the piano roll's edited one,
// through the page's connections; neither changes a note.
TEST(GalleryVelocity, ThePianoRollAndTheVelocityRollFollowEachOthersNote)
{
    Page page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    auto& notes = page.Find<JVL::PianoRollWithFloatParams>("Notes");
    auto& roll = page.Find<JVL::VelocityRollWithFloatParams>("Roll");
    ASSERT_TRUE(page.Show(page.mRoot.getBounds()));
    using Selection = std::vector<std::pair<int, int>>;
    const float rowHeight = static_cast<float>(notes.getHeight()) / kRollRows;
    const float stepWidth = static_cast<float>(notes.getWidth()) / kRollSteps;
    const auto cell = [&](int pitch, int step) {
        const int row = kRollRows - 1 - pitch;
        return juce::Point<float>((static_cast<float>(step) + 0.25f) * stepWidth,
                                  (static_cast<float>(row) + 0.5f) * rowHeight)
            .roundToInt();
    };
    struct Press
    {
        int mPitch;
        int mStep;
        std::pair<int, int> mNote;
    };
    for (const Press& press : {Press{19, 3, {3, 0}}, Press{16, 0, {0, 1}}, Press{23, 6, {6, 1}}})
    {
        page.mGenerator.mCalls.clear();
        page.Click(notes, cell(press.mPitch, press.mStep));
        EXPECT_EQ(Inside(roll).GetSelection(), Selection{press.mNote}) << press.mPitch;
        EXPECT_EQ(std::count_if(page.mGenerator.mCalls.begin(), page.mGenerator.mCalls.end(),
                                [](const std::string& call) { return call.rfind("value ", 0) == 0; }),
                  0)
            << "a press on a note moves nothing";
    }
    // Back: the chord's lower note, clicked on its velocity's knob.
    JVL::ISlider& lower = *roll.GetSlider(0, 0);
    const float velocity = page.mGenerator.mParams[kRoll + 3 + 2 * kRollSteps * kRollVoices].mValue;
    page.mGenerator.mCalls.clear();
    page.Click(lower, lower.GetValueBounds(velocity, 2.0f).getCentre().roundToInt());
    EXPECT_EQ(Inside(roll).GetSelection(), (Selection{{0, 0}}));
    const JVL::PianoRoll::Cell edited = Inside<JVL::PianoRoll>(notes).GetEdited();
    EXPECT_EQ(edited.mRow, kRollRows - 1 - 12);
    EXPECT_EQ(edited.mStep, 0);
}
