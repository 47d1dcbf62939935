// The engine's feedback on a slider: data slices, histories and their
// statistics, showing and hiding, as tables over sliders built from GUI XML
// with a feedback parameter that the "engine" (the in-memory host) changes.

#include "juceveloranlib/src/widgets/sliders/SliderComposer.h"
#include "juceveloranlib/src/widgets/sliders/SliderFeatureSets.h"
#include "juceveloranlib/src/widgets/sliders/SoftBar.h"
#include "juceveloranlib/src/widgets/sliders/features/WithFeedback.h"
#include "juceveloranlib/src/widgets/sliders/features/tests/FeatureTestSupport.h"

#include <algorithm>
#include <cstring>

using namespace SliderTest;
using namespace FeatureTest;
namespace Sets = JVL::FeatureSets;
using JVL::WithFeedback;

namespace
{
using Feedback = JVL::SliderComposer<DrawingRecorder, Sets::Feedback, WithFeedback>;
using FeedbackBar = JVL::SliderComposer<JVL::SoftBar, Sets::Feedback, WithFeedback>;

// Make writes these two ids as the literals 20 and 21 in its XML, so a new number here has to be
// changed there as well.
constexpr std::uint32_t kFeedbackParam = 20;
constexpr std::uint32_t kAssignedParam = 21;

// The constructor registers both parameters before any slider exists, because a slider looks them
// up while it is built from XML. A test then follows one path: DataParameter if it needs bytes,
// Make for the slider, EngineSends for new blocks, and last the slider's own fields or Painted.
struct Feedbacks : FeatureFixture
{
    Feedbacks()
    {
        generator.mParams[kFeedbackParam] = MakeParam("level", 0.0f, 0.0f);
        generator.mParams[kAssignedParam] = MakeParam("assigned", 1.0f, 1.0f);
    }
    // Replaces the whole parameter, so its value returns to 0 and its bytes to zeros. Call it
    // before Make, since the slice given in the attributes is checked against this size during
    // building; a test that wants other starting bytes writes mData after this call.
    void DataParameter(std::int32_t size)
    {
        generator.mParams[kFeedbackParam] = MakeParam("level", 0.0f, 0.0f, 0, size);
        generator.mParams[kFeedbackParam].mData.assign(static_cast<std::size_t>(size), 0);
    }
    // The engine reports a new block of bytes.
    void EngineSends(std::vector<std::uint8_t> bytes)
    {
        // The bytes are stored before HostSets, because the slider reads the block when that call
        // notifies it. The value passed on is the one the parameter already has, so the block is
        // all that differs between two reports.
        generator.mParams[kFeedbackParam].mData = std::move(bytes);
        generator.HostSets(kFeedbackParam, generator.mParams[kFeedbackParam].mValue);
    }
    void EngineSendsFloats(const std::vector<float>& values)
    {
        std::vector<std::uint8_t> bytes(values.size() * 4);
        std::memcpy(bytes.data(), values.data(), bytes.size());
        EngineSends(bytes);
    }
    // The attributes are pasted unescaped into the opening tag, so callers pass complete
    // name="value" pairs. The caller owns the slider returned, and several may listen to parameter
    // 20 at once.
    template <class Composed = Feedback>
    std::unique_ptr<Composed> Make(const std::string& attributes, bool assigned = false)
    {
        std::string xml = R"(<slider param="1" )" + attributes + R"(><multiple_params param="20" title="feedback"/>)";
        if (assigned)
            xml += R"(<multiple_params param="21" title="assigned"/>)";
        return FromXml<Composed>(xml + "</slider>");
    }
};

// Whether the spans asked to repaint, put together, hold the drawn span.
bool Covered(std::pair<float, float> drawn, std::vector<std::pair<float, float>> repainted)
{
    // Sorting by start lets a single pass join the spans. With 0.5-1 ahead of 0-0.5, the run would
    // keep its start at 0.5 and a drawn span of 0.2-0.8 would wrongly count as not covered.
    std::sort(repainted.begin(), repainted.end());
    bool started = false;
    float from = 0.0f;
    float to = 0.0f;
    for (const auto& [a, b] : repainted)
    {
        // A gap wider than the tolerance starts a new run, while spans that touch or overlap
        // extend the present one. So 0-0.4 and 0.4-0.8 together cover 0.2-0.7, which neither does
        // alone.
        if (!started || a > to + 1e-6f)
        {
            from = a;
            to = b;
            started = true;
        }
        else
        {
            // A span that starts later can end earlier: after 0-0.8, the span 0.1-0.3 must not
            // pull the end of the run back.
            to = std::max(to, b);
        }
        // Tested after each span and not once at the end, since the next gap overwrites the run.
        // An empty list skips the loop and gives false.
        if (from <= drawn.first + 1e-6f && drawn.second <= to + 1e-6f)
            return true;
    }
    return false;
}
} // namespace

TEST_F(Feedbacks, SetUpErrors)
{
    // Ten bytes make the sums below fail by a little: 4 + 8 = 12 and 11 + 0 = 11 are both past the
    // end. The size of 6 would fit, so that case fails on the multiple of 4 alone.
    DataParameter(10);
    struct Case
    {
        const char* attributes;
        const char* error;
    };
    // Whole messages are compared, including the total they report. In the last case
    // 18446744073709547520 + 4096 is exactly 2^64, which wraps to 0 in 64 bits; a plain comparison
    // of the sum with 10 would accept it, hence the separate wording for that total.
    for (const Case c : {
             Case{R"(feedback-data-type="Float")", "slider: feedback-data-type unknown: Float"},
             Case{R"(feedback-data-type="")", "slider: feedback-data-type unknown: "},
             Case{R"(feedback-data-size="6")",
                  "slider: feedback-data-size must be a multiple of 4 for float data-type. Got 6 bytes."},
             Case{R"(feedback-data-size="8" feedback-data-offset="4")",
                  "slider: bad data size. Param has size 10, feedback-data-offset is 4, feedback-data-size is "
                  "8(total: 12)."},
             Case{R"(feedback-data-offset="11")",
                  "slider: bad data size. Param has size 10, feedback-data-offset is 11, feedback-data-size is "
                  "0(total: 11)."},
             // An offset and a size that wrap past 2^64 when added.
             Case{R"(feedback-data-type="byte" feedback-data-size="4096" feedback-data-offset="18446744073709547520")",
                  "slider: bad data size. Param has size 10, feedback-data-offset is 18446744073709547520, "
                  "feedback-data-size is 4096(total: more than 18446744073709551615)."},
         })
        EXPECT_EQ(AnyMessageOf([&] { Make(c.attributes); }), c.error) << c.attributes;
    // Without a feedback parameter nothing is checked and nothing is shown.
    auto none = FromXml<Feedback>(R"(<slider param="1" feedback-data-size="8" feedback-data-offset="4"/>)");
    // The same size 8 at offset 4 is refused above when parameter 20 is attached. Here there is no
    // data to measure it against, so the slider is built and the index stays at -1.
    EXPECT_EQ(none->mFeedbackIndex, -1);
    EXPECT_EQ(none->Painted(), Strings{});
}

// Each case sends the same block twice: the first shows how many values one block adds, the second
// that equal values are appended again until the limit is reached.
TEST_F(Feedbacks, DataSlicesAndTheirSizes)
{
    struct Case
    {
        const char* attributes;
        std::int32_t length;
        // Without feedback-data-size the slice runs from the offset to the end of the parameter:
        // 16 - 8 = 8 bytes, or 16 - 4 = 12.
        std::uint64_t dataSize;
        // The default is the parameter's length less the offset, even for a shorter slice: the
        // second case has a slice of 4 and a history of 8. It limits a number of values, not of
        // bytes: the float case holds 6 values after two blocks, within its limit of 12.
        std::uint64_t historySize;
        // Counts values, not bytes: a slice of 12 bytes read as floats adds 3.
        std::size_t appended;
    };
    for (const Case c : {
             Case{R"(feedback-data-type="byte" feedback-data-offset="8")", 16, 8, 8, 8},
             Case{R"(feedback-data-type="byte" feedback-data-offset="8" feedback-data-size="4")", 16, 4, 8, 4},
             Case{R"(feedback-data-type="byte" feedback-history-size="32")", 16, 16, 32, 16},
             Case{R"(feedback-data-offset="4")", 16, 12, 12, 3},
             // More new values than the history holds: only the newest are kept.
             Case{R"(feedback-data-type="byte" feedback-history-size="4")", 16, 16, 4, 4},
         })
    {
        DataParameter(c.length);
        auto slider = Make(c.attributes);
        EXPECT_EQ(slider->mDataSize, c.dataSize) << c.attributes;
        EXPECT_EQ(slider->mHistorySize, c.historySize) << c.attributes;
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(c.length));
        // The largest byte is 15 * 10 = 150, so nothing overflows. The float case reads these
        // bytes as odd numbers, which does no harm because the loop compares sizes only.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 10);
        EngineSends(bytes);
        EXPECT_EQ(slider->mHistory.size(), c.appended) << c.attributes;
        EngineSends(bytes);
        EXPECT_EQ(slider->mHistory.size(), std::min<std::uint64_t>(2 * c.appended, c.historySize)) << c.attributes;
    }
    // Bytes read as b / 255; the newest of the 16 when only 4 fit.
    DataParameter(16);
    auto bytes = Make(R"(feedback-data-type="byte" feedback-history-size="4")");
    EngineSends({0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 255});
    ASSERT_EQ(bytes->mHistory.size(), 4u);
    // The history runs from oldest to newest, so index 0 holds 120, the first of the last four
    // bytes, and index 3 holds 255. The factor is 1 / 255 rounded to float.
    EXPECT_FLOAT_EQ(bytes->mHistory[0], 120.0f * 0.003921569f);
    EXPECT_FLOAT_EQ(bytes->mHistory[3], 255.0f * 0.003921569f);
    // A block shorter than its slice is read whole.
    EngineSends({51, 102});
    // Two bytes arrive where the slice expects 16. Both are appended, so the newest value is 102 /
    // 255 = 0.4.
    EXPECT_FLOAT_EQ(bytes->mHistory[3], 102.0f * 0.003921569f);
}

// ComputeStatistics takes the history as an argument, so these rules are tried without a slider or
// an engine.
TEST_F(Feedbacks, HistoryStatistics)
{
    struct Case
    {
        std::vector<float> history;
        std::uint64_t size;
        // A window of 0 sets no limit. In the case with five values, a window of 4 leaves out 0.1,
        // and the mean is (0.2 + 0.3 + 0.4 + 0.5) / 4 = 0.35. Here 0.2 is scanned although it is
        // the window's oldest, because only the first value of the whole history is passed over.
        std::uint64_t window;
        // Each result is mirrored on its own and the two extremes are not swapped: 0.2 and 0.7
        // become a minimum of 0.8 and a maximum of 0.3. Positions stay as they are.
        bool reverse;
        // Written as minimum, maximum, mean, then the places of minimum and maximum. A place is 1
        // for the newest value and falls by 1 / size for each older one: with size 8 the value
        // before the newest stands at 0.875. The mean includes the oldest value that the scan
        // skips, so a single 0.5 leaves the extremes at their starting 1 and 0 but gives a mean of
        // 0.5.
        JVL::FeedbackStatistics expected;
    };
    for (const Case& c : {
             Case{{}, 4, 0, false, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
             Case{{0.5f}, 4, 0, false, {1.0f, 0.0f, 0.5f, 1.0f, 1.0f}},
             // The oldest value is not scanned, even when it is the smallest.
             Case{{0.1f, 0.4f, 0.6f, 0.3f}, 4, 0, false, {0.3f, 0.6f, 0.35f, 1.0f, 0.75f}},
             // Among equal extremes the newest keeps its place.
             Case{{0.9f, 0.4f, 0.4f, 0.8f}, 4, 0, false, {0.4f, 0.8f, 0.625f, 0.75f, 1.0f}},
             // A history not yet full: places count from the newest end.
             Case{{0.2f, 0.5f}, 8, 0, false, {0.5f, 0.5f, 0.35f, 1.0f, 1.0f}},
             Case{{0.2f, 0.4f, 0.6f}, 8, 4, false, {0.4f, 0.6f, 0.4f, 0.875f, 1.0f}},
             Case{{0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, 8, 4, false, {0.2f, 0.5f, 0.35f, 0.625f, 1.0f}},
             Case{{0.5f, 0.2f, 0.7f}, 3, 0, true, {0.8f, 0.3f, 1.0f - (1.4f / 3.0f), 2.0f / 3.0f, 1.0f}},
         })
    {
        const JVL::FeedbackStatistics s = WithFeedback::ComputeStatistics(c.history, c.size, c.window, c.reverse);
        EXPECT_FLOAT_EQ(s.mMin, c.expected.mMin) << c.history.size() << " " << c.window;
        EXPECT_FLOAT_EQ(s.mMax, c.expected.mMax) << c.history.size() << " " << c.window;
        EXPECT_FLOAT_EQ(s.mMean, c.expected.mMean) << c.history.size() << " " << c.window;
        EXPECT_FLOAT_EQ(s.mMinPosition, c.expected.mMinPosition) << c.history.size() << " " << c.window;
        EXPECT_FLOAT_EQ(s.mMaxPosition, c.expected.mMaxPosition) << c.history.size() << " " << c.window;
    }
}

TEST_F(Feedbacks, WhatIsPainted)
{
    // Single value: the feedback parameter's value, mirrored by the slider's and the feedback's reverse.
    generator.HostSets(kFeedbackParam, 0.3f);
    EXPECT_EQ(Make("")->Painted(), Strings{"marker 0.3 ffff0000"});
    EXPECT_EQ(Make(R"(reverse="1")")->Painted(), Strings{"marker 0.7 ffff0000"});
    // The two mirrors cancel: 1 - 0.3 = 0.7, then 1 - 0.7 = 0.3.
    EXPECT_EQ(Make(R"(reverse="1" feedback-reverse="1")")->Painted(), Strings{"marker 0.3 ffff0000"});
    // The span replaces the marker by a bar, written as its start and its length.
    EXPECT_EQ(Make(R"(feedback-display-span="1" feedback-color="FF00FF00")")->Painted(),
              Strings{"value 0 0.3 ff00ff00"});
    auto single = Make("");
    generator.HostSets(kFeedbackParam, 0.6f);
    // Read without painting first, so it is the parameter's update that stores the new value.
    EXPECT_FLOAT_EQ(single->mStatistics.mMean, 0.6f);

    // A disabled slider follows its own value.
    generator.HostSets(1, 0.25f);
    auto disabled = Make("");
    // Parameter 20 still stands at 0.6, which tells the two sources apart: a marker at 0.25 can
    // only come from parameter 1.
    disabled->setEnabled(false);
    EXPECT_EQ(disabled->Painted(), Strings{"marker 0.25 ffff0000"});

    // History: the last raw value until the first update, then the statistics.
    DataParameter(4);
    // Written without HostSets, so the slider receives no update and its history is still empty at
    // the first paint. That paint shows the last byte, 102 / 255 = 0.4.
    generator.mParams[kFeedbackParam].mData = {0, 0, 51, 102};
    auto history = Make(R"(feedback-data-type="byte")");
    EXPECT_EQ(history->Painted(), Strings{"marker 0.4 ffff0000"});
    EngineSends({51, 102, 153, 204});
    // The values are 0.2, 0.4, 0.6 and 0.8. The scan skips 0.2, so the minimum is 0.4 at place 2 /
    // 4 and the maximum 0.8 at place 1, while the mean of all four is 0.5.
    EXPECT_EQ(history->Painted(), Strings{"modulation 0.4 0.8 0.5 0.5 1 ffff0000"});
    auto span = Make(R"(feedback-data-type="byte" feedback-display-span="1")");
    EngineSends({51, 102, 153, 204});
    EXPECT_EQ(span->Painted(), Strings{"value 0 0.5 ffff0000"});
}

// A new record repaints only value spans, and they hold all that the old and
// the new record drew: the bar from the origin to the mean with the span, and
// a mean that lies outside the range (the oldest value is not scanned).
TEST_F(Feedbacks, ANewRecordRepaintsWhatTheOldAndTheNewOneDrew)
{
    // Four bytes fill the history, so each block replaces the previous record completely. The
    // first has mean 0.4 with both extremes at 0.2, the second mean 0.6 with both at 0.8: one mean
    // lies above its range, the other below.
    const std::vector<std::vector<std::uint8_t>> blocks = {
        {255, 51, 51, 51}, {0, 204, 204, 204}, {102, 102, 102, 102}, {51, 102, 153, 204}};
    for (const char* attributes :
         {R"(feedback-data-type="byte")", R"(feedback-data-type="byte" feedback-display-span="1")",
          R"(feedback-data-type="byte" feedback-reverse="1")",
          R"(feedback-data-type="byte" feedback-reverse="1" feedback-display-span="1")"})
    {
        DataParameter(4);
        auto slider = Make(attributes);
        EngineSends({51, 102, 153, 204});
        for (const std::vector<std::uint8_t>& block : blocks)
        {
            slider->Painted();
            // Copied, because the spans of the old record are still needed after the second
            // Painted has drawn the new one.
            const std::vector<std::pair<float, float>> before = slider->mDrawnSpans;
            // Without this check an empty list would let the loops below pass without testing
            // anything.
            ASSERT_FALSE(before.empty()) << attributes;
            // Cleared after painting and before the block, so what gathers here was asked for by
            // the new record.
            slider->mRepainted.clear();
            EngineSends(block);
            slider->Painted();
            ASSERT_FALSE(slider->mRepainted.empty()) << attributes << ": the change repaints value spans";
            for (const auto& span : before)
                EXPECT_TRUE(Covered(span, slider->mRepainted))
                    << attributes << ": nothing of the old " << span.first << "-" << span.second << " stays";
            for (const auto& span : slider->mDrawnSpans)
                EXPECT_TRUE(Covered(span, slider->mRepainted))
                    << attributes << ": the new " << span.first << "-" << span.second << " shows";
        }
    }
}

TEST_F(Feedbacks, AssignedParameterAndSlotShowAndHide)
{
    DataParameter(4);
    generator.mParams[kFeedbackParam].mData = {0, 0, 0, 255};
    // The assigned parameter starts at 1, so the display is visible from the start and the first
    // block is kept.
    auto slider = Make(R"(feedback-data-type="byte" feedback-hide-main-param="1")", true);
    EXPECT_TRUE(slider->mVisible);
    EngineSends({51, 102, 153, 204});
    EXPECT_EQ(slider->mHistory.size(), 4u);
    struct Step
    {
        float assigned;
        bool visible;
        std::int32_t displayState;
    };
    // The switch lies just above a half: 0.5 hides and 0.51 shows. The steps end on a visible
    // display whose history was emptied at 0 and has received no block since, which the checks
    // after the loop rely on.
    for (const Step s : {Step{0.5f, false, 0}, Step{0.51f, true, 2}, Step{0.0f, false, 0}, Step{1.0f, true, 2}})
    {
        generator.HostSets(kAssignedParam, s.assigned);
        EXPECT_EQ(slider->mVisible, s.visible) << s.assigned;
        EXPECT_EQ(slider->mFeatureDisplayState, s.displayState) << s.assigned;
    }
    // Hiding emptied the history: the next paint shows the last raw value.
    EXPECT_TRUE(slider->mHistory.empty());
    // A mean of -1 marks statistics that have not been computed since the history was emptied.
    EXPECT_FLOAT_EQ(slider->mStatistics.mMean, -1.0f);
    // The parameter still holds the last block sent, whose final byte gives 204 / 255 = 0.8.
    EXPECT_EQ(slider->Painted(), Strings{"marker 0.8 ffff0000"});
    // A hidden display keeps no history.
    CallSlot<int>(*slider, "ShowHideFeedback", 0);
    EngineSends({51, 102, 153, 204});
    EXPECT_TRUE(slider->mHistory.empty());
    EXPECT_EQ(slider->Painted(), Strings{});
    CallSlot<int>(*slider, "ShowHideFeedback", 1);
    EngineSends({51, 102, 153, 204});
    // Four values and not eight: the block sent while the display was hidden was not stored for
    // later.
    EXPECT_EQ(slider->mHistory.size(), 4u);
}

TEST_F(Feedbacks, Picture)
{
    Board board(*this, 130, 140);
    const std::string colours = R"( bg-color="FF30343A" fg-color="FF55C1FF")";
    const auto feedback = [&](const std::string& attributes, float value, float engine, juce::Rectangle<int> at) {
        // Each bar gets a feedback parameter of its own, so one picture can show different engine
        // values. The id is needed before the XML can be written.
        const std::uint32_t id = board.NextParam(engine, 0);
        board.Add<FeedbackBar>("<softbar " + attributes + colours + "><multiple_params param=\"" + std::to_string(id) +
                                   R"(" title="feedback"/></softbar>)",
                               value, at);
    };
    feedback("", 0.3f, 0.65f, {10, 10, 20, 120});
    feedback(R"(feedback-display-span="1" feedback-color="80FF5050")", 0.7f, 0.45f, {40, 10, 20, 120});
    feedback(R"(horizontal="1" feedback-color="FFE8C547")", 0.5f, 0.8f, {70, 10, 50, 20});
    board.mBoard->setVisible(true);
    EXPECT_TRUE(MatchesGolden(Snapshot(*board.mBoard), "feedback"));
}
