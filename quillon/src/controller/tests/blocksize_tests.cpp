// The bundle driven by hosts that process blocks of any size: one phrase of
// notes and automation rendered with every block size a host may set up, from
// a single frame to 65536, sounds the same as with 512-frame blocks.

#include "tools/hostkit/Vst3Host.h"
#include "wrapperlib/src/VST3/testing/HostProcessData.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using Veloran::HostKit::HostApplication;
using Veloran::HostKit::HostRunLoop;
using Veloran::HostKit::PluginModule;
using Veloran::WrapperLib::HostEventList;
using Veloran::WrapperLib::HostParameterChanges;

constexpr double kRate = 48000.0;
// Two blocks of the longest size.
constexpr std::int64_t kFrames = 131072;

const TUID kComponentCid = {'n', 'r', 'l', 'V', 'V', 'A', 'S', 'I', 'T', 'k', 'r', 'n', 'P', 'r', 'o', 'c'};

struct Note
{
    int pitch;
    float velocity;
    std::int64_t on;
    std::int64_t off;
};

// Notes across the whole phrase, some of them on or right beside the borders
// of 4096-frame slices and of the hosts' blocks.
const Note kNotes[] = {{60, 0.8f, 100, 9000},     {64, 0.7f, 4095, 20000},   {67, 0.6f, 4096, 30000},
                       {72, 0.9f, 8191, 40000},   {48, 0.5f, 12289, 65535},  {55, 0.8f, 65536, 90000},
                       {59, 0.7f, 65537, 100000}, {62, 0.6f, 70000, 110000}, {74, 0.9f, 100001, 120000},
                       {43, 0.8f, 110000, 125000}};

// Automation curves: breakpoints of straight segments, frame and value.
using Curve = std::vector<std::pair<std::int64_t, double>>;

double ValueAt(const Curve& curve, std::int64_t frame)
{
    if (frame <= curve.front().first)
        return curve.front().second;
    for (std::size_t i = 1; i < curve.size(); ++i)
        if (frame <= curve[i].first)
        {
            const auto& [x0, y0] = curve[i - 1];
            const auto& [x1, y1] = curve[i];
            return y0 + (y1 - y0) * static_cast<double>(frame - x0) / static_cast<double>(x1 - x0);
        }
    return curve.back().second;
}

struct Automation
{
    std::string name;
    Curve curve;
};

// Ramps and steps (a step is two breakpoints one frame apart).
const Automation kAutomation[] = {
    {"Cutoff", {{0, 0.3}, {20000, 0.9}, {50000, 0.2}, {50001, 0.6}, {90000, 0.6}, {131071, 0.35}}},
    {"Pan", {{0, 0.5}, {8191, 0.5}, {8192, 0.2}, {70000, 0.8}, {131071, 0.5}}},
    {"Brightness", {{0, 0.6}, {4096, 0.6}, {40000, 0.1}, {100000, 0.7}}},
};

struct Render
{
    std::vector<float> left, right;
    float Peak() const
    {
        float peak = 0.0f;
        for (std::size_t i = 0; i < left.size(); ++i)
            peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
        return peak;
    }
};

class BlockSizeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sModule = new PluginModule(VELORAN_MODULE_PATH);
        ASSERT_TRUE(sModule->IsLoaded()) << sModule->Error();
        ASSERT_TRUE(sModule->Enter());
    }
    static void TearDownTestSuite()
    {
        delete sModule;
        sModule = nullptr;
    }

    // The phrase as a host plays it with blocks of this size: each block gets
    // the notes that start or end in it and, for each automated parameter,
    // the curve's value at the block's first frame, the breakpoints inside
    // it and the value at its last frame.
    static Render Play(std::int32_t block, bool automate = true)
    {
        Render render;
        IPluginFactory* factory = sModule->Factory();
        EXPECT_NE(factory, nullptr);
        if (factory == nullptr)
            return render;
        HostRunLoop runLoop;
        HostApplication host("Veloran Block Size Test", &runLoop);
        IComponent* component = nullptr;
        IAudioProcessor* processor = nullptr;
        IEditController* controller = nullptr;
        EXPECT_EQ(factory->createInstance(kComponentCid, IComponent::iid, reinterpret_cast<void**>(&component)),
                  kResultOk);
        component->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&processor));
        component->queryInterface(IEditController::iid, reinterpret_cast<void**>(&controller));
        EXPECT_EQ(component->initialize(&host), kResultOk);

        std::vector<std::pair<ParamID, const Curve*>> automated;
        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            ParameterInfo info{};
            controller->getParameterInfo(i, info);
            const std::string title = Veloran::HostKit::ToUtf8(info.title, 128);
            for (const Automation& automation : kAutomation)
                if (automation.name == title && std::none_of(automated.begin(), automated.end(), [&](const auto& a) {
                        return a.second == &automation.curve;
                    }))
                    automated.emplace_back(info.id, &automation.curve);
        }
        EXPECT_EQ(automated.size(), std::size(kAutomation));

        SpeakerArrangement stereo = SpeakerArr::kStereo;
        processor->setBusArrangements(nullptr, 0, &stereo, 1);
        ProcessSetup setup{kRealtime, kSample32, block, kRate};
        EXPECT_EQ(processor->setupProcessing(setup), kResultOk);
        EXPECT_EQ(component->setActive(true), kResultOk);
        processor->setProcessing(true);

        std::vector<float> left(static_cast<std::size_t>(block)), right(static_cast<std::size_t>(block));
        float* channels[2] = {left.data(), right.data()};
        AudioBusBuffers output{};
        output.numChannels = 2;
        output.channelBuffers32 = channels;
        ProcessContext transport{};
        transport.state = ProcessContext::kPlaying | ProcessContext::kTempoValid;
        transport.sampleRate = kRate;
        transport.tempo = 120.0;
        for (std::int64_t start = 0; start < kFrames; start += block)
        {
            const std::int64_t end = start + block;
            HostEventList events;
            for (const Note& note : kNotes)
            {
                if (note.off >= start && note.off < end)
                    events.AddNote(false, note.pitch, 0.0f, static_cast<int32>(note.off - start));
                if (note.on >= start && note.on < end)
                    events.AddNote(true, note.pitch, note.velocity, static_cast<int32>(note.on - start));
            }
            std::stable_sort(events.mEvents.begin(), events.mEvents.end(),
                             [](const Event& a, const Event& b) { return a.sampleOffset < b.sampleOffset; });
            HostParameterChanges changes;
            for (const auto& [id, curve] : automated)
            {
                if (!automate)
                    break;
                Veloran::WrapperLib::HostPoints points{{0, ValueAt(*curve, start)}};
                for (const auto& [frame, value] : *curve)
                    if (frame > start && frame < end - 1)
                        points.emplace_back(static_cast<int32>(frame - start), value);
                if (block > 1)
                    points.emplace_back(block - 1, ValueAt(*curve, end - 1));
                changes.Add(id, std::move(points));
            }
            ProcessData data{};
            data.processMode = kRealtime;
            data.symbolicSampleSize = kSample32;
            data.numSamples = block;
            data.numOutputs = 1;
            data.outputs = &output;
            data.inputEvents = &events;
            data.inputParameterChanges = &changes;
            data.processContext = &transport;
            transport.projectTimeSamples = start;
            EXPECT_EQ(processor->process(data), kResultOk);
            const auto frames = static_cast<std::size_t>(std::min<std::int64_t>(block, kFrames - start));
            render.left.insert(render.left.end(), left.begin(), left.begin() + static_cast<std::ptrdiff_t>(frames));
            render.right.insert(render.right.end(), right.begin(), right.begin() + static_cast<std::ptrdiff_t>(frames));
            runLoop.Advance(1000.0 * static_cast<double>(block) / kRate);
        }
        processor->setProcessing(false);
        component->setActive(false);
        EXPECT_EQ(component->terminate(), kResultOk);
        controller->release();
        processor->release();
        component->release();
        factory->release();
        return render;
    }

    static PluginModule* sModule;
};
PluginModule* BlockSizeTest::sModule = nullptr;

// The largest difference between two renders and the first frame that differs.
std::pair<float, std::size_t> Compare(const Render& a, const Render& b)
{
    float largest = 0.0f;
    std::size_t first = a.left.size();
    for (std::size_t i = 0; i < a.left.size() && i < b.left.size(); ++i)
    {
        const float difference = std::max(std::fabs(a.left[i] - b.left[i]), std::fabs(a.right[i] - b.right[i]));
        if (difference > 0.0f && first == a.left.size())
            first = i;
        largest = std::max(largest, difference);
    }
    return {largest, first};
}

TEST_F(BlockSizeTest, NotesPlayTheSameWithEveryBlockSize)
{
    const Render reference = Play(512, false);
    ASSERT_EQ(reference.left.size(), static_cast<std::size_t>(kFrames));
    ASSERT_GT(reference.Peak(), 0.05f);
    for (const std::int32_t block : {1, 63, 64, 4095, 4096, 4097, 8192, 65536})
    {
        const Render render = Play(block, false);
        ASSERT_EQ(render.left.size(), reference.left.size()) << block;
        const auto [largest, first] = Compare(render, reference);
        EXPECT_EQ(largest, 0.0f) << block << "-frame blocks differ from frame " << first << " on, by up to " << largest;
    }
}

// With automation the engine host takes each parameter's value at the start
// of each of its own 64-frame blocks, on the straight line between the points
// the host gives: blocks cut elsewhere give the same values up to the
// rounding of that line (about 1e-7 here, far below hearing).
TEST_F(BlockSizeTest, NotesAndAutomationPlayAlikeInBlocksOfEveryLength)
{
    const Render reference = Play(512);
    ASSERT_GT(reference.Peak(), 0.05f);
    for (const std::int32_t block : {64, 4095, 4096, 4097, 8192, 65536})
    {
        const Render render = Play(block);
        ASSERT_EQ(render.left.size(), reference.left.size()) << block;
        const auto [largest, first] = Compare(render, reference);
        EXPECT_LT(largest, 1e-6f) << block << "-frame blocks differ from frame " << first << " on, by up to "
                                  << largest;
    }
    // Blocks shorter than the engine host's get a value per host block as
    // well (finer automation): they play, not sample for sample alike.
    for (const std::int32_t block : {1, 63})
        EXPECT_GT(Play(block).Peak(), 0.05f) << block;
}
} // namespace
