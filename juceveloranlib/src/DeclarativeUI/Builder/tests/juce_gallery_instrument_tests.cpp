// The gallery page of the instrument builder's own elements, built as the
// instrument's builder builds them: the playable range and the played keys,
// the icons of the chosen sample, the chooser that points a knob at the
// chosen filter's cutoff, the detune knob that the unison rule enables, the
// chord presets over their note switches, and the page's picture.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/buttons/tests/ButtonsTestSupport.h"
#include "juceveloranlib/src/widgets/SliderFactory.h"
#include "juceveloranlib/src/widgets/instrument/ModStripNotifier.h"
#include "juceveloranlib/src/widgets/instrument/MultiSampleIconView.h"
#include "juceveloranlib/src/widgets/instrument/MultiSampleKbdRange.h"
#include "juceveloranlib/src/widgets/instrument/tests/Inside.h"
#include "juceveloranlib/src/widgets/instrument/tests/InstrumentTestSupport.h"

#include <filesystem>
#include <fstream>

using namespace BuilderTest;
using namespace GalleryTest;
using Veloran::Inside;

namespace
{
// A block of 128 bytes, one for each note, where 1 marks a playable one.
constexpr std::uint32_t kPlayable = 40020;
constexpr std::uint32_t kSamplePath = 40030;
constexpr std::uint32_t kChoice = 40005;
constexpr std::uint32_t kCutoffA = 40006;
constexpr std::uint32_t kCutoffB = 40007;
constexpr std::uint32_t kEngine = 40010;
constexpr std::uint32_t kVoices = 40011;
// Note n has the id 40100 + n, so the 128 notes reach up to 40227.
constexpr std::uint32_t kFirstPressed = 40100;
// The preset itself; its 25 note switches are the ids 40601 to 40625.
constexpr std::uint32_t kChordPreset = 40600;

// Three pictures from five literals: neighbouring literals without a comma join into one. A comma
// put between such halves would make more, broken entries.
const char* const kSvgs[] = {
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><path d="M1 9 L5 1 L9 9 Z" fill="#000000"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect x="2" y="2" width="6" height="6" )"
    R"(fill="#000000"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><circle cx="5" cy="5" r="3.5" )"
    R"(fill="#000000"/></svg>)"};

// Must run before the page is built, since its elements bind to these ids.
void AddInstrumentPageParameters(MemoryGenerator& generator)
{
    auto& all = generator.mParams;
    all[kPlayable] = MakeParam("Playable notes", 0.0f, 0.0f, 0, 128);
    all[40021] = MakeParam("Kbd offset", 9.5f / 13.0f, 0.0f, 13);
    // The middle of the tenth of thirteen equal parts, so a rounding error can't tip it into a
    // neighbouring step.
    all[40022] = MakeParam("Tuning mode", 0.0f, 0.0f, 2);
    for (std::uint32_t n = 0; n < 128; ++n)
        all[kFirstPressed + n] = MakeParam("Note pressed " + std::to_string(n), 0.0f, 0.0f);
    all[kChoice] = MakeParam("Filter choice", 0.0f, 0.0f, 2);
    // Two different values, so the knob's picture tells which filter it follows.
    all[kCutoffA] = MakeParam("Cutoff A", 0.2f, 0.5f);
    all[kCutoffB] = MakeParam("Cutoff B", 0.8f, 0.5f);
    all[40009] = MakeParam("Cutoff modulation", 0.7f, 0.5f);
    // The middle of the second of six steps, which is the wavetable engine the unison rule looks
    // at.
    all[kEngine] = MakeParam("Engine type", 1.5f / 6.0f, 0.0f, 6);
    all[kVoices] = MakeParam("WT unison voices", 0.0f, 0.0f, 8);
    all[40012] = MakeParam("WT unison mode", 0.0f, 0.0f, 3);
    all[kSamplePath] = MakeParam("Layer sample", 0.0f, 0.0f, 0, 256);
    all[40040] = MakeParam("Unison detune", 0.6f, 0.0f);
    // The chord's parameters have names of their own; the page's titles bind them.
    all[kChordPreset] = MakeParam("Chord preset", 0.0f, 0.0f, 12);
    // Two octaves and the closing note make 25. Counting from 1 keeps the id of the preset itself
    // free.
    for (std::uint32_t k = 1; k <= 25; ++k)
        all[kChordPreset + k] = MakeParam("Chord note " + std::to_string(k), 0.0f, 0.0f);
    // A matrix of two sources and two destinations.
    all[40300] = MakeParam("Mod source", 0.0f, 0.0f, 3);
    all[40301] = MakeParam("Mod destination", 0.0f, 0.0f, 3);
    // Two sources times two destinations make four cells, each with an amount and an active
    // switch.
    for (std::uint32_t k = 0; k < 4; ++k)
    {
        all[40400 + k] = MakeParam("Mod amount " + std::to_string(k), 0.5f, 0.5f);
        all[40500 + k] = MakeParam("Mod active " + std::to_string(k), 1.0f, 1.0f);
    }
}

using InstrumentBuilder = InstrumentTest::WithInstrumentElements<GalleryBuilder>;

// The page as the instrument's builder builds it: the generic families, the
// instrument's slider sets and its own elements.
struct InstrumentPage
{
    // The slider sets have to be added before the page is built, because the builder looks them up
    // while it creates the elements.
    InstrumentPage()
    {
        AddInstrumentPageParameters(mGenerator);
        mBuilder.AddWidgetFactoryRows(JVL::GetInstrumentSliderFactoryRows());
        mResult = mBuilder.BuildGalleryPage("instrument");
    }
    ~InstrumentPage()
    {
        // The root leaves the desktop only if it was shown, which not every test does. Its
        // children are cleared here, in the body, while the builder and the generator they were
        // made with are still alive.
        if (mRoot.getPeer() != nullptr)
            mRoot.removeFromDesktop();
        mRoot.ClearSmartChildren();
    }
    void SetData(std::uint32_t id, const std::string& text)
    {
        // Copies by iterator and not as a C string, so zero bytes inside the data survive. Writing
        // mData tells nobody; the HostSets after it makes the views read the data anew.
        mGenerator.mParams[id].mData.assign(text.begin(), text.end());
        mGenerator.HostSets(id, 0.0f);
    }
    bool Show()
    {
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
        // Having a window and being visible are both awaited, as the system may grant them later;
        // the caller gets the final state and asserts it.
        ComponentsTest::Pump(5000, [this] { return mRoot.getPeer() != nullptr && mRoot.isShowing(); });
        return mRoot.isShowing();
    }
    template <class T>
    T& Find(const std::string& name)
    {
        auto* found = dynamic_cast<T*>(mBuilder.FindComponent(name));
        // Throws instead of returning null, so callers can use the reference at once, and a wrong
        // name or type fails the test with the name in the message.
        if (found == nullptr)
            throw std::runtime_error("no " + name);
        return *found;
    }

    GalleryFolders mFolders;
    MemoryGenerator mGenerator;
    UI::ViewComp mRoot;
    // Declared after the root and the generator it refers to, so it is built after them and
    // destroyed before them.
    InstrumentBuilder mBuilder{&mRoot, mGenerator};
    bool mResult = false;
};
} // namespace

TEST(GalleryInstrument, TheChordPresetsSetTheNoteSwitchesTheTitlesName)
{
    InstrumentPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    // A minor triad over two octaves.
    page.mGenerator.HostSets(kChordPreset, 3.0f / 11.0f);
    std::string notes;
    for (std::uint32_t k = 1; k <= 25; ++k)
        notes += page.mGenerator.mParams[kChordPreset + k].mValue > 0.5f ? 'x' : '.';
    // Position 0 is the switch with k = 1. The marks at 0, 3 and 7 are the root, minor third and
    // fifth, and 12, 15 and 19 repeat them an octave up.
    EXPECT_EQ(notes, "x..x...x....x..x...x.....");
}

TEST(GalleryInstrument, Picture)
{
    InstrumentPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    logtest::TempDir samples;
    // The content is no real sound; the icons are found by file name, "Horn" followed by _0, _1
    // and _2. All files are written before the path is set, since the view looks for them then.
    std::ofstream(samples / "Horn.wav") << "RIFF";
    for (int i = 0; i < 3; ++i)
        std::ofstream(samples / ("Horn_" + std::to_string(i) + ".svg")) << kSvgs[i];
    page.SetData(kSamplePath, samples / "Horn.wav");
    // Bytes of value 0 and 1, not the characters '0' and '1'. Notes 36 to 72 inclusive become
    // playable, 37 in all.
    std::string playable(128, '\0');
    for (int n = 36; n <= 72; ++n)
        playable[static_cast<std::size_t>(n)] = 1;
    page.SetData(kPlayable, playable);
    // Both pressed notes lie inside the playable range, so the picture shows played keys on top of
    // it.
    page.mGenerator.HostSets(kFirstPressed + 48, 1.0f);
    page.mGenerator.HostSets(kFirstPressed + 55, 1.0f);
    // The unison rule: wavetable engine without voices, so no detune.
    page.mGenerator.HostSets(kVoices, 0.0f);
    ASSERT_TRUE(page.Show());
    auto& icons = page.Find<Veloran::JuceVeloranLib::Quillon::MultiSampleIconView>("Sample Icons");
    EXPECT_EQ(Inside(icons).GetIconCount(), 3u);
    EXPECT_FALSE(page.Find<UI::SmartComponent>("Unison Detune").isEnabled());
    auto& notifier = page.Find<Veloran::JuceVeloranLib::Quillon::ModStripNotifier>("Matrix Notifier");
    EXPECT_EQ(Inside(notifier).GetDestinationParam(1), static_cast<std::int32_t>(kCutoffB));
    // Only "100%" is compared with the stored picture. "50%" comes last on purpose for the check
    // after the loop, which expects the scale factor it leaves behind.
    for (const char* resolution : {"100%", "50%"})
    {
        page.mBuilder.SetResolution(resolution);
        if (resolution[0] == '1')
        {
            EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_instrument"));
        }
    }
    EXPECT_FLOAT_EQ(page.mBuilder.GetBuildContext().mScaleFactor, 0.5f);
}

TEST(GalleryInstrument, TheChosenFilterTakesTheKnobsEdits)
{
    InstrumentPage page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ButtonsTest::Screen screen;
    screen.Show(page.mRoot, 640, 320);
    auto& button = page.Find<UI::SmartComponent>("Filter Choice");
    // The parameter id is reached through another base of the knob, so this is a cast across the
    // class and gives null if the knob lacks that interface.
    auto* view = dynamic_cast<UI::IViewControlled*>(&page.Find<UI::SmartComponent>("Chosen Cutoff"));
    ASSERT_NE(view, nullptr);
    // The choice starts at 0, so the knob is bound to the first cutoff before any click.
    EXPECT_EQ(view->GetParamIdFromIdx(0), kCutoffA);
    // The knob edits the second filter's cutoff once the button chooses it, the first after a second click.
    screen.Click(button, {45, 14});
    EXPECT_FLOAT_EQ(page.mGenerator.mParams[kChoice].mValue, 1.0f);
    EXPECT_EQ(view->GetParamIdFromIdx(0), kCutoffB);
    screen.Click(button, {45, 14});
    EXPECT_FLOAT_EQ(page.mGenerator.mParams[kChoice].mValue, 0.0f);
    EXPECT_EQ(view->GetParamIdFromIdx(0), kCutoffA);
    screen.Close();
}
