// The plug-in's editor under JUCE's own VST 3 host, in a window on the X
// server (Xvfb in CI): opened at its size, following the host's automation,
// edited by a real mouse drag on a knob, a click on a switch and a choice in a
// menu (X test events), resized from its own zoom buttons, closed and opened again while audio plays, a modulation
// source hovered on the modulation page while audio plays, and two instances side by side. Pictures are read back from the X server.

#include "JuceEditorTestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The demo editor at its opening size (100 %), and spots in its layout: the
// "Cutoff" knob of the filter panel, the vibrato panel's switch, the "Mute"
// menu of the character panel, the header's zoom buttons, and on the
// modulation page its tab, the matrix's "LFO 2" source and its "Cutoff"
// destination knob.
constexpr int kEditorWidth = 900;
constexpr int kEditorHeight = 580;
constexpr int kSmallWidth = 675;
constexpr int kSmallHeight = 435;
const juce::Rectangle<int> kCutoffKnob{347, 138, 56, 56};
const juce::Point<int> kVibratoSwitch{856, 98};
const juce::Point<int> kMuteMenu{212, 337};
constexpr int kZoomOutX = 900 - 2 * 40 - 2 * 12 + 20;
constexpr int kZoomInX = 900 - 40 - 12 + 20;
constexpr int kZoomY = 32;
const juce::Colour kAccent(0xFFE0A030u);
const juce::Point<int> kModulationTab{172, 262};
const juce::Point<int> kLfo2Source{738, 337};
const juce::Rectangle<int> kModCutoffKnob{710, 384, 56, 56};
const juce::Point<int> kRestingSpot{450, 40};
// The lower row's tabs, the matrix's other sources, and the status line
// that shows the help of the control under the pointer.
const juce::Point<int> kSoundTab{64, 262};
const juce::Point<int> kEffectsTab{280, 262};
const juce::Point<int> kLfo1Source{654, 337};
const juce::Point<int> kWheelSource{822, 337};
const juce::Rectangle<int> kStatusLine{12, 552, 440, 28};
// The colour a destination knob draws a source's amount in.
const juce::Colour kModColour(0xFF55C1FFu);

int ThreadCount()
{
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/task"))
    {
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.')
                ++count;
        ::closedir(dir);
    }
    return count;
}

using Veloran::JuceEditorTesting::HostWindow;
using Veloran::JuceEditorTesting::XServer;

// Counts the host's view of one parameter's edits.
class EditRecorder final : public juce::AudioProcessorParameter::Listener
{
public:
    void parameterValueChanged(int, float value) override
    {
        ++mChanges;
        mLast = value;
    }
    void parameterGestureChanged(int, bool starting) override { ++(starting ? mBegins : mEnds); }
    std::atomic<int> mChanges{0};
    std::atomic<int> mBegins{0};
    std::atomic<int> mEnds{0};
    std::atomic<float> mLast{-1.0f};
};

// The same picture to the eye: no channel of a pixel differs by more than
// the picture tests allow. The software frame and the OpenGL ones differ by
// a few levels on the text's edges; a help text or a button's new look
// changes pixels by far more.
bool Alike(const juce::Image& a, const juce::Image& b)
{
    constexpr int kTolerance = 24;
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const juce::Colour p = a.getPixelAt(x, y);
            const juce::Colour q = b.getPixelAt(x, y);
            if (std::abs(p.getRed() - q.getRed()) > kTolerance || std::abs(p.getGreen() - q.getGreen()) > kTolerance ||
                std::abs(p.getBlue() - q.getBlue()) > kTolerance)
                return false;
        }
    return true;
}

class JuceHostEditorTest : public Veloran::JuceEditorTesting::JuceEditorTest
{
protected:
    // How many pixels of the Cutoff knob's ring show the accent colour: the
    // ring's arc grows with the value.
    static int CutoffRing(XServer& x, juce::Point<int> origin) { return Pixels(x, kCutoffKnob + origin, kAccent); }
};

TEST_F(JuceHostEditorTest, OpensAtItsSizeAndFollowsTheHostsAutomation)
{
    auto instance = Create();
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->hasEditor());
    instance->prepareToPlay(kRate, kBlock);
    juce::AudioProcessorParameter* cutoff = Find(*instance, "Cutoff");
    ASSERT_NE(cutoff, nullptr);
    cutoff->setValueNotifyingHost(0.1f);
    XServer x;
    ASSERT_TRUE(x.IsOpen());
    {
        HostWindow window(*instance, {40, 40});
        ASSERT_NE(window.Editor(), nullptr);
        EXPECT_EQ(window.Editor()->getWidth(), kEditorWidth);
        EXPECT_EQ(window.Editor()->getHeight(), kEditorHeight);
        int low = 0;
        ASSERT_TRUE(PumpUntil([&] { return (low = CutoffRing(x, window.Origin())) > 0; }, 5000))
            << "the editor never showed its Cutoff knob";
        // The host automates: the ring follows at the editor's next frame.
        cutoff->setValueNotifyingHost(0.9f);
        int high = 0;
        EXPECT_TRUE(PumpUntil([&] { return (high = CutoffRing(x, window.Origin())) > 4 * low; }, 5000))
            << "the ring went from " << low << " to " << high << " pixels";
    }
    Pump(50);
    instance->releaseResources();
}

TEST_F(JuceHostEditorTest, AMouseDragOnAKnobIsTheHostsEdit)
{
    auto instance = Create();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(kRate, kBlock);
    juce::AudioProcessorParameter* cutoff = Find(*instance, "Cutoff");
    ASSERT_NE(cutoff, nullptr);
    cutoff->setValueNotifyingHost(0.2f);
    EditRecorder recorder;
    cutoff->addListener(&recorder);
    XServer x;
    ASSERT_TRUE(x.IsOpen());
    {
        HostWindow window(*instance, {60, 60});
        ASSERT_NE(window.Editor(), nullptr);
        ASSERT_TRUE(PumpUntil([&] { return CutoffRing(x, window.Origin()) > 0; }, 5000));
        // Up from the knob's centre raises it.
        const juce::Point<int> centre = window.Origin() + kCutoffKnob.getCentre();
        // The pointer rests on the knob a moment before the press, as a hand does.
        x.Move(centre.x, centre.y);
        Pump(300);
        x.Button(true);
        Pump(50);
        for (int step = 1; step <= 10; ++step)
        {
            x.Move(centre.x, centre.y - step * 5);
            Pump(20);
        }
        x.Button(false);
        EXPECT_TRUE(PumpUntil([&] { return recorder.mEnds.load() > 0; }, 3000));
        EXPECT_EQ(recorder.mBegins.load(), 1);
        EXPECT_EQ(recorder.mEnds.load(), 1);
        EXPECT_GT(recorder.mChanges.load(), 0);
        EXPECT_GT(cutoff->getValue(), 0.25f) << "the drag upwards raised the parameter";
        x.Move(0, 0);
    }
    cutoff->removeListener(&recorder);
    Pump(50);
    instance->releaseResources();
}

TEST_F(JuceHostEditorTest, AClickOnTheVibratoSwitchTogglesItsParameter)
{
    auto instance = Create();
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* vibrato = Find(*instance, "Vibrato");
    ASSERT_NE(vibrato, nullptr);
    EXPECT_FLOAT_EQ(vibrato->getValue(), 1.0f) << "on by default";
    EditRecorder recorder;
    vibrato->addListener(&recorder);
    XServer x;
    ASSERT_TRUE(x.IsOpen());
    {
        HostWindow window(*instance, {40, 40});
        ASSERT_NE(window.Editor(), nullptr);
        ASSERT_TRUE(PumpUntil([&] { return CutoffRing(x, window.Origin()) > 0; }, 5000));
        Click(x, window.Origin() + kVibratoSwitch);
        EXPECT_TRUE(PumpUntil([&] { return vibrato->getValue() < 0.5f; }, 3000)) << "the switch turned it off";
        EXPECT_EQ(recorder.mBegins.load(), 1);
        EXPECT_EQ(recorder.mEnds.load(), 1);
        Click(x, window.Origin() + kVibratoSwitch);
        EXPECT_TRUE(PumpUntil([&] { return vibrato->getValue() > 0.5f; }, 3000)) << "and on again";
        // The host switches it: nothing of it comes back as an edit.
        const int begins = recorder.mBegins.load();
        vibrato->setValueNotifyingHost(0.0f);
        Pump(200);
        EXPECT_EQ(recorder.mBegins.load(), begins);
        x.Move(0, 0);
    }
    vibrato->removeListener(&recorder);
    Pump(50);
}

TEST_F(JuceHostEditorTest, ChoosingAnItemOfTheMuteMenuSetsTheMute)
{
    auto instance = Create();
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* mute = Find(*instance, "Mute Type");
    ASSERT_NE(mute, nullptr);
    EXPECT_FLOAT_EQ(mute->getValue(), 0.0f) << "Straight by default";
    XServer x;
    ASSERT_TRUE(x.IsOpen());
    {
        HostWindow window(*instance, {40, 40});
        ASSERT_NE(window.Editor(), nullptr);
        ASSERT_TRUE(PumpUntil([&] { return CutoffRing(x, window.Origin()) > 0; }, 5000));
        const std::size_t before = x.TopLevelWindows().size();
        Click(x, window.Origin() + kMuteMenu);
        // The menu is a window of its own: the parameter's name, then its four items.
        std::vector<juce::Rectangle<int>> windows;
        ASSERT_TRUE(PumpUntil([&] { return (windows = x.TopLevelWindows()).size() > before; }, 3000))
            << "no menu opened";
        const juce::Rectangle<int> menu = windows.back();
        const int item = (menu.getHeight() - 8) / 5;
        ASSERT_GT(item, 10) << menu.toString();
        // "Harmon", the third item: the pointer rests on it a moment before the click, as a hand does.
        const juce::Point<int> harmon{menu.getCentreX(), menu.getY() + 4 + item * 3 + item / 2};
        x.Move(harmon.x - 10, harmon.y);
        Pump(300);
        Click(x, harmon);
        EXPECT_TRUE(PumpUntil([&] { return std::abs(mute->getValue() - 2.0f / 3.0f) < 1e-3f; }, 3000))
            << "the mute is at " << mute->getValue() << ", the menu " << menu.toString().toStdString();
        EXPECT_TRUE(PumpUntil([&] { return x.TopLevelWindows().size() == before; }, 3000)) << "the menu closed";
        x.Move(0, 0);
    }
    Pump(50);
}

TEST_F(JuceHostEditorTest, ItsZoomButtonsResizeTheHostsWindow)
{
    auto instance = Create();
    ASSERT_NE(instance, nullptr);
    XServer x;
    ASSERT_TRUE(x.IsOpen());
    {
        HostWindow window(*instance, {20, 20});
        ASSERT_NE(window.Editor(), nullptr);
        // A click before the editor shows on the screen goes nowhere.
        ASSERT_TRUE(PumpUntil([&] { return CutoffRing(x, window.Origin()) > 0; }, 5000));
        ASSERT_EQ(window.Editor()->getWidth(), kEditorWidth);
        const juce::Point<int> origin = window.Origin();
        // A button of the layout at the editor's width now: the layout scales with it.
        const auto press = [&](int buttonX) {
            const int width = window.Editor()->getWidth();
            const int height = window.Editor()->getHeight();
            Click(x, origin + juce::Point<int>(buttonX * width / kEditorWidth, kZoomY * height / kEditorHeight));
        };
        // Down to 75 %, then up through every size of "UI Zoom" to 150 %, and back.
        struct Step
        {
            int mButtonX;
            int mWidth;
            int mHeight;
        };
        const Step steps[] = {{kZoomOutX, kSmallWidth, kSmallHeight},
                              {kZoomInX, kEditorWidth, kEditorHeight},
                              {kZoomInX, 1125, 725},
                              {kZoomInX, 1350, 870},
                              {kZoomOutX, 1125, 725},
                              {kZoomOutX, kEditorWidth, kEditorHeight}};
        for (const Step& step : steps)
        {
            press(step.mButtonX);
            EXPECT_TRUE(PumpUntil([&] { return window.Editor()->getWidth() == step.mWidth; }, 3000))
                << "from the button at " << step.mButtonX << " to " << step.mWidth << ", at "
                << window.Editor()->getWidth();
            EXPECT_EQ(window.Editor()->getHeight(), step.mHeight);
        }
        x.Move(0, 0);
        // JUCE's embedding answers the plug-in window's configure events on a
        // later message that holds a pointer to itself: the window closes
        // only once the server has the plug-in's last size and the messages
        // posted until then have run.
        EXPECT_TRUE(PumpUntil([&] { return x.ChildSizeOf(window.Editor()->getWindowHandle()) == kEditorWidth; }, 5000));
        Drain();
        Drain();
    }
    Pump(50);
}

TEST_F(JuceHostEditorTest, OpensAndClosesAHundredTimesWhileAudioPlays)
{
    auto instance = Create();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(kRate, kBlock);
    // A first open and close leaves what stays for the process (the
    // toolkit's X connection and its threads).
    {
        HostWindow window(*instance, {30, 30});
        Pump(50);
    }
    Pump(100);
    const int threadsBefore = ThreadCount();
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, kBlock);
        int block = 0;
        while (!stop.load())
        {
            juce::MidiBuffer midi;
            if (block % 40 == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
            if (block % 40 == 20)
                midi.addEvent(juce::MidiMessage::noteOff(1, 60), 0);
            buffer.clear();
            instance->processBlock(buffer, midi);
            ++block;
            blocks = block;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    juce::AudioProcessorParameter* cutoff = Find(*instance, "Cutoff");
    for (int i = 0; i < 100; ++i)
    {
        HostWindow window(*instance, {30 + (i % 5) * 10, 30});
        ASSERT_NE(window.Editor(), nullptr) << i;
        EXPECT_EQ(window.Editor()->getWidth(), kEditorWidth) << i;
        if (cutoff != nullptr)
            cutoff->setValueNotifyingHost(static_cast<float>(i % 10) / 10.0f);
        Pump(5);
    }
    Pump(100);
    stop = true;
    audio.join();
    EXPECT_GT(blocks.load(), 100);
    EXPECT_EQ(ThreadCount(), threadsBefore) << "a thread was left behind";
    instance->releaseResources();
}

// The modulation page while audio plays: hovering a source shows its amount
// on the matrix's destination knob, in the modulation's colour, until the
// pointer leaves it.
TEST_F(JuceHostEditorTest, HoveringAModulationSourceShowsItsAmountWhileAudioPlays)
{
    auto instance = Create();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(kRate, kBlock);
    juce::AudioProcessorParameter* pair = Find(*instance, "Mod Pair Amount 5"); // LFO 2 on the cutoff
    ASSERT_NE(pair, nullptr);
    pair->setValueNotifyingHost(0.9f);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, kBlock);
        for (int block = 0; !stop.load(); ++block)
        {
            juce::MidiBuffer midi;
            if (block % 40 == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
            if (block % 40 == 20)
                midi.addEvent(juce::MidiMessage::noteOff(1, 60), 0);
            buffer.clear();
            instance->processBlock(buffer, midi);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    XServer x;
    ASSERT_TRUE(x.IsOpen());
    {
        HostWindow window(*instance, {40, 40});
        ASSERT_NE(window.Editor(), nullptr);
        ASSERT_TRUE(PumpUntil([&] { return CutoffRing(x, window.Origin()) > 0; }, 5000));
        const juce::Point<int> origin = window.Origin();
        const auto shown = [&] { return Pixels(x, kModCutoffKnob + origin, kModColour); };
        Click(x, origin + kModulationTab);
        x.Move(origin.x + kRestingSpot.x, origin.y + kRestingSpot.y);
        // The page shows its matrix: the knob in its own colours only.
        EXPECT_TRUE(PumpUntil([&] { return Pixels(x, kModCutoffKnob + origin, kAccent) > 0; }, 5000))
            << "the modulation page shows";
        EXPECT_EQ(shown(), 0);
        // Onto the source, moving a little over it as a hand does.
        int step = 0;
        EXPECT_TRUE(PumpUntil(
            [&] {
                x.Move(origin.x + kLfo2Source.x + step++ % 3, origin.y + kLfo2Source.y);
                Pump(20);
                return shown() > 20;
            },
            5000))
            << "the hovered source's amount shows on the knob";
        x.Move(origin.x + kRestingSpot.x, origin.y + kRestingSpot.y);
        EXPECT_TRUE(PumpUntil([&] { return shown() == 0; }, 5000)) << "and goes with the pointer";
        x.Move(0, 0);
    }
    stop = true;
    audio.join();
    Pump(50);
    instance->releaseResources();
}

// Every button of the demo carries its help, shown in the status line once
// the pointer is over it. A click that comes right as the help shows is
// never lost: the switch turns, the tab shows its page, the source is
// picked, 50 times over.
TEST_F(JuceHostEditorTest, AClickRightAfterAButtonsHelpShowsIsNeverLost)
{
    auto instance = Create();
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* vibrato = Find(*instance, "Vibrato");
    ASSERT_NE(vibrato, nullptr);
    XServer x;
    ASSERT_TRUE(x.IsOpen());
    HostWindow window(*instance, {40, 40});
    ASSERT_NE(window.Editor(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return CutoffRing(x, window.Origin()) > 0; }, 5000));
    const juce::Point<int> origin = window.Origin();
    const auto rest = [&] { x.Move(origin.x + kRestingSpot.x, origin.y + kRestingSpot.y); };
    rest();
    // The first frame is painted in software; the OpenGL context's frames
    // take over, their text's edges drawn a little otherwise (Alike).
    const juce::Image ready = x.Grab(kStatusLine + origin);
    // What each click changes: the vibrato's parameter, or the button's own
    // look (a tab that becomes the active one, a source that becomes picked).
    struct Target
    {
        const char* mName;
        juce::Point<int> mAt;
        bool mParameter;
    };
    const std::vector<Target> round = {
        {"Vibrato Switch", kVibratoSwitch, true}, {"Modulation Tab", kModulationTab, false},
        {"LFO 1 Source", kLfo1Source, false},     {"LFO 2 Source", kLfo2Source, false},
        {"Wheel Source", kWheelSource, false},    {"Effects Tab", kEffectsTab, false},
        {"Sound Tab", kSoundTab, false},
    };
    constexpr int kRounds = 50;
    constexpr int kLimitMs = 10000;
    int clicks = 0;
    std::vector<std::string> lost;
    for (int r = 0; r < kRounds && lost.size() < 5; ++r)
        for (const Target& target : round)
        {
            rest();
            ASSERT_TRUE(PumpUntil([&] { return Alike(x.Grab(kStatusLine + origin), ready); }, kLimitMs))
                << "the help stayed after the pointer left, round " << r;
            const juce::Point<int> at = origin + target.mAt;
            const juce::Rectangle<int> face(at.x - 8, at.y - 4, 16, 8);
            x.Move(at.x, at.y);
            ASSERT_TRUE(PumpUntil([&] { return !Alike(x.Grab(kStatusLine + origin), ready); }, kLimitMs))
                << target.mName << " shows no help, round " << r;
            const float value = vibrato->getValue();
            const juce::Image before = x.Grab(face);
            x.Button(true);
            Pump(30);
            x.Button(false);
            ++clicks;
            const bool taken = PumpUntil(
                [&] {
                    return target.mParameter ? std::abs(vibrato->getValue() - value) > 0.5f
                                             : !Alike(x.Grab(face), before);
                },
                kLimitMs);
            if (!taken)
                lost.push_back(std::string(target.mName) + " in round " + std::to_string(r));
        }
    EXPECT_TRUE(lost.empty()) << lost.size() << " of " << clicks << " clicks lost, the first " << lost.front();
    EXPECT_EQ(clicks, kRounds * static_cast<int>(round.size()));
    x.Move(0, 0);
    Pump(50);
}

TEST_F(JuceHostEditorTest, TwoInstancesWithOpenEditorsWorkSideBySide)
{
    auto first = Create();
    auto second = Create();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    juce::AudioProcessorParameter* cutoffA = Find(*first, "Cutoff");
    juce::AudioProcessorParameter* cutoffB = Find(*second, "Cutoff");
    ASSERT_NE(cutoffA, nullptr);
    ASSERT_NE(cutoffB, nullptr);
    cutoffA->setValueNotifyingHost(0.1f);
    cutoffB->setValueNotifyingHost(0.9f);
    XServer x;
    ASSERT_TRUE(x.IsOpen());
    {
        HostWindow a(*first, {0, 0});
        HostWindow b(*second, {0, 540});
        ASSERT_NE(a.Editor(), nullptr);
        ASSERT_NE(b.Editor(), nullptr);
        int ringA = 0;
        int ringB = 0;
        EXPECT_TRUE(PumpUntil(
            [&] {
                ringA = CutoffRing(x, a.Origin());
                ringB = CutoffRing(x, b.Origin());
                return ringA > 0 && ringB > 4 * ringA;
            },
            5000))
            << ringA << " " << ringB << ": each editor shows its own instance";
        cutoffA->setValueNotifyingHost(0.95f);
        cutoffB->setValueNotifyingHost(0.05f);
        EXPECT_TRUE(PumpUntil(
            [&] {
                ringA = CutoffRing(x, a.Origin());
                ringB = CutoffRing(x, b.Origin());
                return ringB > 0 && ringA > 4 * ringB;
            },
            5000))
            << ringA << " " << ringB;
    }
    Pump(50);
}
} // namespace


// The plug-in writes preferences and logs under the user's folders: a
// temporary home for the run.
int main(int argc, char** argv)
{
    return Veloran::JuceEditorTesting::RunInTemporaryHome(argc, argv, "/tmp/veloran_juce_editor_XXXXXX");
}
