// The scale's note buttons, the chord preset action and the mini file
// browser, built from GUI XML by the real builder over the in-memory
// instrument and driven by synthesised mouse and key events in a window:
// their parameter writes (one gesture per user action), the browser's
// folder listing inside its folders, its Save, Save as, Delete and Open,
// the bound browser's parameters, and the texts of bad elements.

#include "basictools/CException.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/tests/FilterPanelsTestSupport.h"
#include "juceveloranlib/src/SampleBrowser/ISamplesManager.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/FileChooserRunner.h"
#include "juceveloranlib/src/buttons/TextBox.h"
#include "juceveloranlib/src/buttons/tests/MenuRecorder.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/selectors/ChordPresetSelector.h"
#include "juceveloranlib/src/widgets/selectors/MiniFileBrowser.h"
#include "juceveloranlib/src/widgets/selectors/Scales.h"
#include "juceveloranlib/src/widgets/selectors/SelectorsFactory.h"
#include "juceveloranlib/src/widgets/selectors/tests/Inside.h"
#include "juceveloranlib/src/windows/InputPopups.h"
#include "juceveloranlib/src/windows/MessagePopup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using Veloran::Inside;

using namespace FilterPanelsTest;
using JVL::ChordPresetSelector;
using JVL::MiniFileBrowser;
using JVL::Scales;
namespace fs = std::filesystem;

namespace
{
// These ids key the generator's parameter map, while the XML strings and some of the id arithmetic
// below repeat them as plain digits, such as "24001" or 24010 + k. A change to one of them has to
// be made in those places too.
constexpr std::uint32_t kMask = 24001;
constexpr std::uint32_t kRoot = 24002;
constexpr std::uint32_t kChord = 24010;
// Note k, counted from 0, has the id kFirstNote + k, so the last of the 25 is 24035 and the block
// ends before kPath at 24040. The titles count from 1, so note 0 is ChordNote1.
constexpr std::uint32_t kFirstNote = 24011; // ChordNote1 .. 25
constexpr std::uint32_t kPath = 24040;
constexpr std::uint32_t kName = 24041;
constexpr std::uint32_t kNotData = 24042;

using Texts = std::vector<std::string>;

// A controller that tells its view a preset is loading while the test says so.
class LoadingController : public ViewsTest::MemoryController
{
public:
    // The flag comes in by reference and must outlive the controller. A test that flips it on the
    // generator is therefore seen at once by controllers that were created earlier.
    LoadingController(ViewsTest::MemoryGenerator& generator, std::uint32_t id, UI::IViewControlled* view,
                      const bool& loading)
        : MemoryController(generator, id, view), mLoading(loading)
    {}
    bool IsLoadingPreset() const override { return mLoading; }

private:
    const bool& mLoading;
};

class LoadingGenerator : public ViewsTest::MemoryGenerator
{
public:
    // Every controller made here shares the generator's one flag, so a single assignment to
    // mLoading puts all the bound parameters into or out of the loading state together.
    std::unique_ptr<UI::IParameterController> CreateController(std::uint32_t id, UI::SmartComponent*,
                                                               UI::IViewControlled* view) override
    {
        return std::make_unique<LoadingController>(*this, id, view, mLoading);
    }
    bool mLoading = false;
};

// The two parameter sets of the scale tests: without a root note parameter the buttons keep their
// own borders, with one the border marks the root.
const std::string kMaskOnly = R"(<multiple_params param="24001"/>)";
const std::string kMaskAndRoot = R"(<multiple_params param="24001"/><multiple_params param="24002"/>)";

// Writes a scale with its twelve note buttons. The children carry the scale's title, an underscore
// and the note name, for example "Scale1_D". A title passed as plainChild gets a component of
// another type under the same name, which provokes the "is not a button" error.
std::string ScaleXml(const std::string& params, const std::string& plainChild = "")
{
    std::string xml = "<scales title=\"Scale1\" x=\"10\" y=\"10\" w=\"360\" h=\"30\">" + params;
    for (int note = 0; note < Scales::kNotes; ++note)
    {
        const std::string name = std::string("Scale1_") + Scales::kNoteNames[static_cast<std::size_t>(note)];
        // Buttons are 28 wide in steps of 30, so the twelfth starts at 330 and ends at 358, inside
        // the scale's width of 360. The tests click at {14, 14}, the centre of a button.
        const std::string x = std::to_string(note * 30);
        if (name == plainChild)
            xml += "<smartcomponent title=\"" + name + "\" x=\"" + x + "\" y=\"0\" w=\"28\" h=\"28\"/>";
        else
            xml += "<button title=\"" + name + "\" x=\"" + x +
                   "\" y=\"0\" w=\"28\" h=\"28\" bg-color=\"FF303030\" border=\"1\" border-color=\"FFE8A33D\"/>";
    }
    return xml + "</scales>";
}

// The chord action as the instrument's builder makes it: the parameters and their titles.
std::unique_ptr<ChordPresetSelector> MakeChords(ViewsTest::MemoryGenerator& generator, int notes = 25)
{
    // Ids and names are parallel lists: entry 0 is the preset parameter and entry k is note switch
    // k. With notes = 24 the lists hold 25 entries instead of 26, which is the case the error test
    // needs.
    std::vector<std::uint32_t> ids{24010};
    std::vector<std::string> names{"ChordSelected"};
    for (int k = 1; k <= notes; ++k)
    {
        ids.push_back(static_cast<std::uint32_t>(24010 + k));
        names.push_back("ChordNote" + std::to_string(k));
    }
    return std::make_unique<ChordPresetSelector>("Chords", &generator, ids, names);
}

// An editor window with its own parameters and its own temporary resources folder. It is kept
// apart from the gtest fixture so that a test can create further windows as plain locals, one for
// each bad element.
struct SelectorsWindow : EditorWindow
{
    SelectorsWindow()
    {
        // The factory rows have to be registered before the first build, as they are what lets the
        // builder make the elements under test.
        builder.AddWidgetFactoryRows(JVL::GetSelectorsFactoryRows());
        auto& all = generator.mParams;
        // The item counts are what the scale checks: 4096 mask values, one for each combination of
        // twelve notes, and 12 root notes. The last argument given for the two file parameters is
        // their data size in bytes, 512 and 64; kNotData has none and serves the "must be a data"
        // errors.
        all[kMask] = MakeParam("ScaleData", 0.0f, 0.0f, 4096);
        all[kRoot] = MakeParam("RootNote", 0.0f, 0.0f, 12);
        all[kChord] = MakeParam("ChordSelected", 0.0f, 0.0f, 12);
        for (std::uint32_t k = 0; k < 25; ++k)
            all[kFirstNote + k] = MakeParam("ChordNote" + std::to_string(k + 1), 0.0f, 0.0f);
        all[kPath] = MakeParam("Preset file", 0.0f, 0.0f, 0, 512);
        all[kName] = MakeParam("Preset file name", 0.0f, 0.0f, 0, 64);
        all[kNotData] = MakeParam("Volume", 0.0f, 0.0f);
        // The temporary folder takes the place of the real resources folder, so the fonts are
        // linked into it for elements that name one, such as the file browser with
        // Inter-Regular.ttf.
        fs::create_directory_symlink(GraphicsTest::ContentDir() + "fonts", mResources / "fonts");
        fs::create_directories(mResources / "Shapes");
        fs::create_directories(mResources / "Factory Shapes");
    }
    // Builds with both name and message pop-ups, the test's actions after the components.
    bool BuildAll(const std::string& components, const std::string& actions = "")
    {
        static int builds = 0;
        // The process id keeps parallel test runs apart, and the static counter keeps apart the
        // windows built within one run, so no build reads the XML of another.
        const std::string path =
            ScratchFile("selectors_" + std::to_string(::getpid()) + "_" + std::to_string(++builds) + ".xml",
                        "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" + components + MessagePopupXml() +
                            TextInputPopupXml() + "</components><actions>" + actions + "</actions></rootnode>");
        if (!builder.BuildUI(path))
            return false;
        // The window is shown only after a successful build, as the clicks and keys of the tests
        // need the finished component tree on screen.
        screen.Show(root, 400, 300);
        return true;
    }
    std::string BuildError(const std::string& components, const std::string& actions = "")
    {
        // A build that unexpectedly succeeds yields "built", which contains none of the expected
        // messages, so the caller's search fails and prints that word.
        return BuildAll(components, actions) ? "built" : Error();
    }
    Texts Calls()
    {
        // Swapping with an empty list hands over the log and clears it in one step. Each call
        // therefore returns just what was written since the previous one, and a bare Calls()
        // discards what the setup has logged.
        Texts calls;
        calls.swap(generator.mCalls);
        return calls;
    }
    void Touch(const std::string& relative, const std::string& text = "x")
    {
        // The parent folder has to exist already, since a stream creates the file but no
        // directories. The temporary stream closes at the end of the statement, so the file is
        // complete when the browser lists it.
        std::ofstream(mResources / relative) << text;
    }
    logtest::TempDir mResources;
    // Declared after mResources because its initialiser reads that folder's path; members are
    // destroyed in reverse order, so this one also goes before the folder does.
    GraphicsTest::ScopedResourcesFolder mResourcesFolder{mResources.Path() + "/"};
};
struct Selectors : testing::Test, SelectorsWindow
{};

float MaskValue(int mask)
{
    // A parameter with 4096 items numbers them 0 to 4095, so the divisor is 4095. The mask
    // 0b000010010001, which is 145, becomes 145 / 4095, about 0.0354.
    return static_cast<float>(mask) / 4095.0f;
}

std::string ValueCall(std::uint32_t id, float value)
{
    char text[64];
    // The text has to match the generator's log entry character for character, including the six
    // significant digits of %g. Mask 149 gives "value 24001 0.0363858".
    std::snprintf(text, sizeof text, "value %u %g", id, static_cast<double>(value));
    return text;
}
} // namespace

// ---- Scales ----------------------------------------------------------------------------------------------------------

TEST_F(Selectors, TheNoteButtonsShowTheMaskWithCAlwaysIn)
{
    ASSERT_TRUE(BuildAll(ScaleXml(kMaskOnly))) << Error();
    auto& scale = Find<Scales>("Scale1");
    struct Case
    {
        int mask;
        std::string on; // one letter per note: x on, . off
    };
    // Bit n of the mask is note n, with C as bit 0. The first and last masks have bit 0 clear and
    // still expect C on; the last one, with bits 1 and 11, shows "xx.........x". The sequence
    // makes buttons go off as well as on.
    for (const Case& c : {Case{0, "x..........."}, Case{4095, "xxxxxxxxxxxx"}, Case{0b101010110101, "x.x.xx.x.x.x"},
                          Case{0b100000000010, "xx.........x"}})
    {
        generator.HostSets(kMask, MaskValue(c.mask));
        std::string shown;
        for (int note = 0; note < Scales::kNotes; ++note)
            shown += Inside(scale).GetNoteButton(note)->GetToggleState() ? 'x' : '.';
        EXPECT_EQ(shown, c.on) << c.mask;
    }
    // Without a root note parameter each button keeps its own border.
    for (int note = 0; note < Scales::kNotes; ++note)
        EXPECT_TRUE(Inside(scale).GetNoteButton(note)->mBorder) << note;
}

TEST_F(Selectors, AClickAndASweepWriteTheMaskOneGestureEach)
{
    ASSERT_TRUE(BuildAll(ScaleXml(kMaskOnly))) << Error();
    auto& scale = Find<Scales>("Scale1");
    // Bits 0, 4 and 7 are set, which leaves D, bit 2, off for the click that follows. The bare
    // Calls() then empties the log, so the comparison covers the click alone.
    generator.HostSets(kMask, MaskValue(0b000010010001)); // C, E, G
    Calls();
    JVL::Button& d = *Inside(scale).GetNoteButton(2);
    screen.Click(d, {14, 14});
    EXPECT_EQ(Calls(), (Texts{"begin 24001", ValueCall(kMask, MaskValue(0b000010010101)), "end 24001"}));
    EXPECT_TRUE(d.GetToggleState());

    // From D (on) swept over D sharp, E (on already) and F: D sharp and F take D's state.
    Calls();
    // The press takes D's state, which is on, as the state to paint. The moves are sent with the
    // left button held, since it is the drag over the other buttons that spreads that state.
    screen.Press(d, {14, 14});
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    for (int note : {3, 4, 5})
        screen.Send(*Inside(scale).GetNoteButton(note), {14, 14}, left);
    // The release goes to F, not to D. Ending the gesture over another button must not count as a
    // click on D, which would toggle it off again.
    screen.Release(*Inside(scale).GetNoteButton(5), {14, 14});
    EXPECT_TRUE(Inside(scale).GetNoteFlag(3));
    EXPECT_TRUE(Inside(scale).GetNoteFlag(5));
    EXPECT_TRUE(Inside(scale).GetNoteButton(5)->GetToggleState());
    EXPECT_TRUE(d.GetToggleState()) << "a release beside D leaves it on";
    // An exact float comparison, so the scale has to arrive at the same quotient as MaskValue. The
    // bits run from 0b000010010101 by adding bit 3 and bit 5.
    EXPECT_EQ(generator.mParams[kMask].mValue, MaskValue(0b000010111101));
    const Texts calls = Calls();
    // The sweep is one gesture with a value per change.
    EXPECT_EQ(calls, (Texts{"begin 24001", ValueCall(kMask, MaskValue(0b000010011101)),
                            ValueCall(kMask, MaskValue(0b000010111101)), "end 24001"}));
}

TEST_F(Selectors, OnlyTheRootNoteShowsItsBorder)
{
    ASSERT_TRUE(BuildAll(ScaleXml(kMaskAndRoot))) << Error();
    auto& scale = Find<Scales>("Scale1");
    for (int root : {0, 4, 11})
    {
        // Twelve items make eleven steps, so root 4 is sent as 4 / 11, about 0.364. The list
        // covers both ends of the range and one note between them.
        generator.HostSets(kRoot, static_cast<float>(root) / 11.0f);
        EXPECT_EQ(Inside(scale).GetRootNote(), root);
        for (int note = 0; note < Scales::kNotes; ++note)
            EXPECT_EQ(Inside(scale).GetNoteButton(note)->mBorder, note == root) << root << " " << note;
    }
}

TEST_F(Selectors, BadScalesSayWhatIsWrong)
{
    struct Case
    {
        std::uint32_t id;
        std::int32_t items;
        std::string plainChild;
        std::string params;
        std::string error;
    };
    // The mask counts lie one below and one above the required 4096. The last row sets the root
    // count to the 12 it already has, so its wrong child is the only thing that can stop the
    // build.
    const Case cases[] = {
        {kMask, 4095, "", kMaskOnly, "Scales : ScaleData parameter has not a valid size."},
        {kMask, 4097, "", kMaskOnly, "Scales : ScaleData parameter has not a valid size."},
        {kRoot, 11, "", kMaskAndRoot, "Scales : RootNote parameter has not a valid discrete values nb."},
        {kRoot, 12, "Scale1_D", kMaskOnly, "Scales : component Scale1_D is not a button."},
    };
    for (const Case& c : cases)
    {
        SelectorsWindow editor;
        // The item count is changed before the build because the scale's check fails the build
        // itself. Each pass has a new window, so a wrong count does not carry over to the next
        // case.
        editor.generator.mParams[c.id].mItems = c.items;
        const std::string error = editor.BuildError(ScaleXml(c.params, c.plainChild));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// ---- Chord presets ---------------------------------------------------------------------------------------------------

namespace
{
struct ChordEditor : Selectors
{
    // The switches as one line: x on, . off, note 0 first.
    static std::string Notes(ViewsTest::MemoryGenerator& params)
    {
        // A switch counts as on above 0.5. The 25 characters follow the note numbers from left to
        // right, so a failed comparison shows directly which notes differ.
        std::string notes;
        for (std::uint32_t k = 0; k < 25; ++k)
            notes += params.mParams[kFirstNote + k].mValue > 0.5f ? 'x' : '.';
        return notes;
    }
    std::string Notes() { return Notes(generator); }
    // There are twelve presets: 0 to 10 are fixed chords and 11, sent as 1.0, is the custom one.
    // Preset 3 is sent as 3 / 11, about 0.273.
    void ChoosePreset(int preset) { generator.HostSets(kChord, static_cast<float>(preset) / 11.0f); }
    std::string NoteButtons()
    {
        std::string xml;
        // The button titles count from 0 like the note numbers: "Note 5" drives parameter 24016,
        // which is ChordNote6. The last button ends at x = 384, inside the 400 wide window.
        for (int k = 0; k < 25; ++k)
            xml += "<buttoncontrolled title=\"Note " + std::to_string(k) + "\" x=\"" + std::to_string(10 + k * 15) +
                   "\" y=\"200\" w=\"14\" h=\"14\" bg-color=\"FF303030\" param=\"" + std::to_string(24011 + k) + "\"/>";
        return xml;
    }
};

// Builds the line that Notes() is compared with: NotesOf({0, 12}) has an x at positions 0 and 12
// and dots elsewhere. The numbers must lie in 0 to 24, as they index the string directly.
std::string NotesOf(std::initializer_list<int> notes)
{
    std::string line(25, '.');
    for (int note : notes)
        line[static_cast<std::size_t>(note)] = 'x';
    return line;
}
} // namespace

TEST_F(ChordEditor, EachPresetSetsItsChord)
{
    ASSERT_TRUE(BuildAll("")) << Error();
    const auto selector = MakeChords(generator);
    // The position in this list is the preset number, so the rows have to stay in the order of the
    // parameter's values.
    const std::vector<std::string> chords = {
        NotesOf({0, 12}),
        NotesOf({0, 7, 12, 19}),
        NotesOf({0, 5, 7, 12, 17, 19}),
        NotesOf({0, 3, 7, 12, 15, 19}),
        NotesOf({0, 3, 7, 10, 15, 19, 22}),
        NotesOf({0, 3, 7, 14, 19, 22}),
        NotesOf({0, 3, 5, 10, 14, 17, 19, 22}),
        NotesOf({0, 4, 7, 12, 16, 19}),
        NotesOf({0, 4, 7, 11, 12, 16, 19, 23}),
        NotesOf({0, 4, 7, 14, 19, 23}),
        NotesOf({0, 4, 5, 11, 14, 17, 19, 23}),
    };
    // Counting down makes preset 0 a real change, as the parameter already starts at 0. It also
    // shows that notes of the former chord are cleared: from 10 to 9, notes 5, 11 and 17 go off
    // and 7 comes on.
    for (int preset = 10; preset >= 0; --preset)
    {
        ChoosePreset(preset);
        EXPECT_EQ(Notes(), chords[static_cast<std::size_t>(preset)]) << preset;
    }
    // Each write reaches the host as a gesture of its own.
    Texts calls;
    calls.swap(generator.mCalls);
    // Note 0 belongs to all eleven chords and is still written once for each of them, so a preset
    // writes its notes even where the value stays the same.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin 24011"), 11);
}

TEST_F(ChordEditor, EditingANoteMakesTheChordCustomAndTheCustomPresetBringsItBack)
{
    ASSERT_TRUE(BuildAll(NoteButtons())) << Error();
    const auto selector = MakeChords(generator);
    ChoosePreset(3);
    ASSERT_EQ(Notes(), NotesOf({0, 3, 7, 12, 15, 19}));
    // With the log emptied here, the "begin 24010" looked for below can only come from the
    // selector's move to the custom preset after the note click.
    generator.mCalls.clear();
    // The user switches note 5 on.
    screen.Click(Find<JVL::Button>("Note 5"), {7, 7});
    const std::string custom = NotesOf({0, 3, 5, 7, 12, 15, 19});
    EXPECT_EQ(Notes(), custom) << "the edited note is kept";
    // The value 1.0 is 11 / 11, preset 11. The selector writes it itself in answer to the edited
    // note, and that write must not load an older custom chord over the notes.
    EXPECT_EQ(generator.mParams[kChord].mValue, 1.0f) << "the custom preset";
    const Texts calls = generator.mCalls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "begin 24010"), calls.end()) << testing::PrintToString(calls);
    // Another note while custom: the custom chord follows it.
    screen.Click(Find<JVL::Button>("Note 24"), {7, 7});
    // A fixed chord comes in between, so that the notes seen after preset 11 must have been
    // restored from the stored custom chord. Both edits, 5 and 24, are expected in it.
    ChoosePreset(0);
    EXPECT_EQ(Notes(), NotesOf({0, 12}));
    ChoosePreset(11);
    EXPECT_EQ(Notes(), NotesOf({0, 3, 5, 7, 12, 15, 19, 24}));
}

TEST_F(ChordEditor, ChangesWhileAPresetLoadsAreLeftAlone)
{
    LoadingGenerator loading;
    // The parameters are copied to a generator of the test's own, because the selector gets its
    // controllers from the generator it is given. The selector is declared later and so is
    // destroyed before the flag its controllers refer to.
    loading.mParams = generator.mParams;
    std::vector<std::uint32_t> ids{kChord};
    for (std::uint32_t k = 0; k < 25; ++k)
        ids.push_back(kFirstNote + k);
    std::vector<std::string> names{"ChordSelected"};
    for (int k = 1; k <= 25; ++k)
        names.push_back("ChordNote" + std::to_string(k));
    ChordPresetSelector selector("Chords", &loading, ids, names);
    const auto choose = [&](int preset) { loading.HostSets(kChord, static_cast<float>(preset) / 11.0f); };
    // The selector must first be seen to react normally; otherwise the unchanged notes below would
    // prove nothing.
    choose(1);
    EXPECT_EQ(Notes(loading), NotesOf({0, 7, 12, 19}));
    // While the flag is up, choosing preset 0 must not write its chord, which would switch notes 7
    // and 19 off, and turning note 2 on must not move the preset to custom at 1.0. A loaded preset
    // brings its own values for all of these.
    loading.mLoading = true;
    choose(0);
    loading.HostSets(kFirstNote + 2, 1.0f);
    loading.mLoading = false;
    EXPECT_EQ(loading.mParams[kChord].mValue, 0.0f) << "the loaded preset stays";
    EXPECT_EQ(Notes(loading), NotesOf({0, 2, 7, 12, 19})) << "only the loaded note changed";
}

TEST_F(ChordEditor, NotesAreFoundByTheirTitlesWhateverTheirIdsAndAMissingOneIsLeftOut)
{
    // The notes bound in reverse order of their ids, ChordNote13 left out for another parameter.
    std::vector<std::uint32_t> ids{kChord};
    std::vector<std::string> names{"ChordSelected"};
    // The unsigned counter is tested and then lowered, so the body runs for k = 24 down to 0
    // without wrapping round. Entry 12 takes the mask parameter under the title "Mask", which
    // keeps the count at 26 so that the check for too few parameters passes.
    for (std::uint32_t k = 25; k-- > 0;)
    {
        ids.push_back(k == 12 ? kMask : kFirstNote + k);
        names.push_back(k == 12 ? "Mask" : "ChordNote" + std::to_string(k + 1));
    }
    ViewsTest::MemoryGenerator params;
    params.mParams = generator.mParams;
    // The titles count, not the parameters' own names.
    params.mParams[kChord].mName = "Chord preset";
    for (std::uint32_t k = 0; k < 25; ++k)
        params.mParams[kFirstNote + k].mName = "Note " + std::to_string(k);
    ChordPresetSelector selector("Chords", &params, ids, names);
    // Preset 1 is notes 0, 7, 12 and 19. Matched by position, the reversed list would light other
    // notes and write to the mask parameter; matched by title, just note 12 has nowhere to go.
    params.HostSets(kChord, 1.0f / 11.0f);
    EXPECT_EQ(Notes(params), NotesOf({0, 7, 19})) << "note 12 has no parameter";
    EXPECT_EQ(params.mParams[kMask].mValue, 0.0f);
    // The user's edit of the highest note lands in the custom chord at its own place.
    params.mParams[kFirstNote + 24].mValue = 1.0f;
    selector.UpdateViewFromModel(kFirstNote + 24);
    EXPECT_EQ(params.mParams[kChord].mValue, 1.0f);
    // The custom chord is indexed by note number, not by the order of binding. It holds the edited
    // note 24 together with the notes of preset 1, and 0 for note 12, which has no parameter.
    EXPECT_EQ(Inside(selector).GetCustomChord()[24], 1.0f);
    EXPECT_EQ(Inside(selector).GetCustomChord()[7], 1.0f);
    EXPECT_EQ(Inside(selector).GetCustomChord()[12], 0.0f);
}

TEST_F(ChordEditor, TooFewParametersIsAnError)
{
    try
    {
        MakeChords(generator, 24);
        // Reached only if the constructor does not throw; without this line the test would pass
        // when the check is gone.
        ADD_FAILURE() << "made with 25 parameters";
    }
    catch (const Veloran::CException& error)
    {
        EXPECT_NE(std::string(error.what())
                      .find("[ChordPresetSelector] PresetLoading, chord preset param and chord "
                            "notes param must be defined in the action"),
                  std::string::npos)
            << error.what();
    }
}

TEST_F(ChordEditor, TheGenericBuilderDoesNotKnowTheElement)
{
    // The element carries all 26 titled parameters, so the build can fail only over the unknown
    // name and not over its contents.
    std::string xml = R"(<chordpresetselector title="Chords"><multiple_params param="24010" title="ChordSelected"/>)";
    for (int k = 1; k <= 25; ++k)
        xml += "<multiple_params param=\"" + std::to_string(24010 + k) + "\" title=\"ChordNote" + std::to_string(k) +
               "\"/>";
    EXPECT_NE(BuildError("", xml + "</chordpresetselector>").find("Node not existing chordpresetselector"),
              std::string::npos);
}

// ---- Mini file browser -----------------------------------------------------------------------------------------------

namespace
{
// A window whose folders hold one example of each kind of entry the browser must tell apart. The
// base constructor has already made "Shapes" and "Factory Shapes", which the files created here
// rely on.
struct BrowserWindow : SelectorsWindow
{
    BrowserWindow()
    {
        Touch("Shapes/b.XML");
        Touch("Shapes/a.xml");
        Touch("Shapes/c.txt");
        // The name begins with two dots but is an ordinary file inside the folder, so a plain
        // search for ".." in the path would wrongly reject it.
        Touch("Shapes/..dots.xml");
        // A directory that bears the extension of a file: the name alone would pass the filter, so
        // the browser has to look at the type of the entry.
        fs::create_directories(mResources / "Shapes/sub.xml");
        Touch("Factory Shapes/f.xml");
        Touch("outside.xml");
        // One link leads out of "Shapes" and the other stays inside. The browser is expected to
        // judge a link by where it ends, hiding the first and listing the second.
        fs::create_symlink(mResources / "outside.xml", mResources / "Shapes/escape.xml");
        fs::create_symlink(mResources / "Shapes/a.xml", mResources / "Shapes/alias.xml");
    }
    static std::string Xml(const std::string& attributes, const std::string& children)
    {
        return "<mini_file_browser title=\"Files\" x=\"10\" y=\"10\" w=\"200\" h=\"24\" font=\"Inter-Regular.ttf\" "
               "fontsize=\"14\" text-color=\"FFE0E0E0\" " +
               attributes + ">" + children + "</mini_file_browser>";
    }
    static std::string Standard(const std::string& attributes = R"(extension=".xml" empty-selection-text="No file")")
    {
        // The read-only folder comes first on purpose, so that Save as has to pass over it to find
        // a folder it may write to.
        return Xml(attributes, R"(<folder path="Factory Shapes" is-read-only="1"/><separator/><folder path="Shapes"/>
            <separator/><save/><save_as/><delete/><open/>)");
    }
    MiniFileBrowser& Files() { return Find<MiniFileBrowser>("Files"); }
    // The menu as the user opens it with a click.
    Texts Open()
    {
        // Lines of earlier menus are dropped first, so the result describes just the menu that
        // this click opens.
        mMenus.mLines.clear();
        screen.Click(Files(), {20, 12});
        return mMenus.mLines;
    }
    // Finds the entry by its exact label in the latest menu, so a menu must have been opened
    // before. An unknown label is recorded as a failure and gives 0, the result JUCE uses for a
    // menu closed without a choice.
    int IdOf(const std::string& label)
    {
        for (const auto& entry : mMenus.mMenus.back())
            if (entry.mText == label)
                return entry.mId;
        ADD_FAILURE() << "no entry " << label;
        return 0;
    }
    void Choose(const std::string& label) { mMenus.Answer(IdOf(label)); }
    // Joins the paths without resolving them, so "Shapes/../outside.xml" reaches the browser with
    // its dots intact, as the writable target test needs.
    std::string In(const std::string& relative) { return (fs::path(mResources.Path()) / relative).generic_string(); }

    MenuRecorder mMenus;
};
struct Browser : testing::Test, BrowserWindow
{};

// Reduces the recorded lines to their labels by cutting each at the first '['; a line without one
// is kept whole, and separators stay as "--".
Texts Labels(const Texts& lines)
{
    Texts labels;
    for (const std::string& line : lines)
        labels.push_back(line == "--" ? line : line.substr(0, line.find('[')));
    return labels;
}
} // namespace

TEST_F(Browser, TheMenuListsTheFilesOfItsFoldersAndNothingOutside)
{
    ASSERT_TRUE(BuildAll(Standard())) << Error();
    EXPECT_EQ(Files().GetText(), "No file");
    // Upper-case extensions match; sub-folders and the link out are left out.
    EXPECT_EQ(Labels(Open()), (Texts{"f", "--", "..dots", "a", "alias", "b", "--", "Save as...", "Open..."}));
    Choose("b");
    // The menu shows "b" without an extension, but the current file keeps the spelling on disk,
    // "b.XML".
    EXPECT_EQ(Inside(Files()).GetCurrentFile(), In("Shapes/b.XML"));
    EXPECT_EQ(Files().GetText(), "b");

    // Without an extension attribute every file is listed, c.txt included, while the sub-folder
    // and the link out remain hidden. A single folder and no actions also mean no separators.
    BrowserWindow any;
    ASSERT_TRUE(any.BuildAll(Xml("", R"(<folder path="Shapes"/>)"))) << any.Error();
    EXPECT_EQ(Labels(any.Open()), (Texts{"..dots", "a", "alias", "b", "c"}));
}

TEST_F(Browser, ChoosingAFileAnnouncesItsPathAndNames)
{
    ASSERT_TRUE(BuildAll(Standard())) << Error();
    // The recorders are attached before the choice, since they collect texts from then on. Each
    // list must then hold exactly one entry, so an announcement made twice would fail as well.
    const auto path = RecordTexts(Files(), "FilePathChanged");
    const auto full = RecordTexts(Files(), "FileNameWithExtensionChanged");
    const auto name = RecordTexts(Files(), "FileNameChanged");
    Open();
    Choose("a");
    EXPECT_EQ(*path, Texts{In("Shapes/a.xml")});
    EXPECT_EQ(*full, Texts{"a.xml"});
    EXPECT_EQ(*name, Texts{"a"});
}

TEST_F(Browser, SaveAndDeleteAreOfferedOnlyForAFileOfAWritableFolder)
{
    ASSERT_TRUE(BuildAll(Standard())) << Error();
    struct Case
    {
        std::string file;
        bool save;
        bool remove;
    };
    // Save needs a path that lies in a writable folder after links and dots are resolved, and that
    // has a listed extension. Delete needs the file to exist as well, which is why new.xml offers
    // the one and not the other.
    const Case cases[] = {
        {"Shapes/a.xml", true, true},
        {"Factory Shapes/f.xml", false, false},  // read only
        {"Shapes/../outside.xml", false, false}, // a way out with ".."
        {"Shapes/escape.xml", false, false},     // a link out
        {"Shapes/new.xml", true, false},         // not written yet
        {"Shapes/c.txt", false, false},          // not one of the extensions
        {"Shapes/sub.xml", false, false},        // a folder
        {"Shapes/./a.xml", true, true},          // the same file
    };
    for (const Case& c : cases)
    {
        Files().SelectFile(In(c.file));
        const Texts labels = Labels(Open());
        EXPECT_EQ(std::count(labels.begin(), labels.end(), "Save"), c.save ? 1 : 0) << c.file;
        EXPECT_EQ(std::count(labels.begin(), labels.end(), "Delete"), c.remove ? 1 : 0) << c.file;
        // Closes the menu without a choice, so that the next pass opens a new one.
        mMenus.Choose(0);
    }
    // An absolute path outside every folder, as a restored preset could hold.
    EXPECT_FALSE(Files().IsWritableTarget("/etc/passwd", false));
    EXPECT_FALSE(Files().IsWritableTarget(In("outside.xml"), true));
}

TEST_F(Browser, SaveAsTakesOneSafeNameAndAnnouncesTheNewFile)
{
    ASSERT_TRUE(BuildAll(Standard())) << Error();
    const auto saves = RecordTexts(Files(), "SaveFile");
    // The current file supplies the name the pop-up starts with, "a", without its folder and
    // extension.
    Files().SelectFile(In("Shapes/a.xml"));
    Open();
    Choose("Save as...");
    auto& input = Find<JVL::TextInputPopup>("TextInputPopup");
    ASSERT_TRUE(input.isVisible());
    auto& entry = dynamic_cast<JVL::TextBox&>(*input.GetTextBox());
    EXPECT_EQ(entry.GetEntryText(), "a");
    EXPECT_EQ(input.GetButton(0)->GetText(), "Ok") << "the button keeps its own text";
    EXPECT_EQ(input.GetTitleComponent()->GetText(), "");
    EXPECT_EQ(input.GetMessageComponent()->GetText(), "");
    screen.Click(entry, entry.getLocalBounds().getCentre());
    // Typed keys go to whatever has the focus, so the test waits for the editor to get it. End and
    // backspace then remove the single letter "a", whether or not the click selected it.
    ASSERT_TRUE(WaitFor([&] { return entry.EditorHasFocus(); }));
    screen.Key(juce::KeyPress(juce::KeyPress::endKey));
    screen.Key(juce::KeyPress(juce::KeyPress::backspaceKey));
    // The slash cannot be typed.
    screen.Type("../Warm");
    ASSERT_TRUE(WaitFor([&] { return entry.GetEntryText() == "..Warm"; })) << entry.GetEntryText();
    screen.Click(*input.GetButton(0), {10, 10});
    EXPECT_TRUE(input.isVisible()) << "a name with a dot at its edge is refused";
    EXPECT_TRUE(saves->empty());
    // The second name is set directly rather than typed, as the typing filter has been shown
    // above.
    entry.SetEntryText("Warm Pad");
    screen.Click(*input.GetButton(0), {10, 10});
    EXPECT_TRUE(WaitFor([&] { return !input.isVisible(); }));
    // The name is joined to "Shapes", the first folder that is not read only, and gets the
    // extension from the attribute.
    EXPECT_EQ(*saves, Texts{In("Shapes/Warm Pad.xml")});
    EXPECT_EQ(Inside(Files()).GetCurrentFile(), In("Shapes/Warm Pad.xml"));
    EXPECT_FALSE(fs::exists(In("Shapes/Warm Pad.xml"))) << "the listener writes it, not the browser";

    struct Case
    {
        std::string name;
        bool saved;
    };
    // These names go straight to the handler, past the filter of the text box, so "a/b" has to be
    // refused here too. The result tells whether the name was accepted and announced.
    for (const Case& c : {Case{"", false}, Case{" lead", false}, Case{"lead.", false}, Case{"..", false},
                          Case{"a/b", false}, Case{"Lead 2", true}})
        EXPECT_EQ(Files().SaveAsEntered(In("Shapes"), ".xml", c.name), c.saved) << c.name;
}

TEST_F(Browser, SaveAnnouncesTheCurrentFile)
{
    ASSERT_TRUE(BuildAll(Standard())) << Error();
    const auto saves = RecordTexts(Files(), "SaveFile");
    Files().SelectFile(In("Shapes/a.xml"));
    Open();
    Choose("Save");
    EXPECT_EQ(*saves, Texts{In("Shapes/a.xml")});
}

TEST_F(Browser, DeleteAsksThenRemovesTheFileItWasOpenedFor)
{
    ASSERT_TRUE(BuildAll(Standard())) << Error();
    Files().SelectFile(In("Shapes/a.xml"));
    Open();
    Choose("Delete");
    // The current file changes while the question is open: the answer is for a.xml.
    Files().SelectFile(In("Shapes/b.XML"));
    auto& popup = Find<JVL::MessagePopup>("MessagePopup");
    ASSERT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.GetTitleComponent()->GetText(), "Delete");
    EXPECT_EQ(popup.GetMessageComponent()->GetText(), "Are you sure you want to remove this file ?");
    screen.Click(*popup.GetButton(0), {10, 10});
    EXPECT_TRUE(WaitFor([&] { return !popup.isVisible(); }));
    EXPECT_FALSE(fs::exists(In("Shapes/a.xml")));
    EXPECT_TRUE(fs::exists(In("Shapes/b.XML")));
    // The selection is cleared after a removal even though the current file had meanwhile become
    // b.XML, and the empty-selection text returns.
    EXPECT_EQ(Inside(Files()).GetCurrentFile(), "");
    EXPECT_EQ(Files().GetText(), "No file");
    // A link out, reached by hand, is never removed.
    Files().RemoveFile(In("Shapes/escape.xml"));
    EXPECT_TRUE(fs::exists(In("outside.xml")));
    EXPECT_TRUE(fs::is_symlink(In("Shapes/escape.xml")));
}

TEST_F(Browser, OpenAsksForAFileWithTheExtensionsPattern)
{
    ASSERT_TRUE(BuildAll(Xml(R"(extension=".xml;.TXT")", R"(<folder path="Shapes"/><delete/><open/>)"))) << Error();
    std::vector<std::string> patterns;
    std::function<void(std::string)> answer;
    // The runner is one global function, so the test keeps the former one and puts it back.
    const JVL::FileChooserRunner previous = JVL::GetFileChooserRunner();
    JVL::GetFileChooserRunner() = [&](const std::string& title, const std::string&, const std::string& pattern, bool,
                                      std::function<void(std::string)> done) {
        patterns.push_back(title + " " + pattern);
        // The answer is stored and not called at once, as a real chooser returns long after the
        // menu has closed.
        answer = std::move(done);
    };
    Open();
    Choose("Open...");
    // Restored before the assertions because the lambda refers to locals, and a failing ASSERT
    // leaves the test at once.
    JVL::GetFileChooserRunner() = previous;
    // Each extension is put in lower case and gets a star: ".xml;.TXT" turns into "*.xml;*.txt".
    EXPECT_EQ(patterns, Texts{"Find a file *.xml;*.txt"});
    ASSERT_TRUE(answer);
    answer(In("outside.xml"));
    EXPECT_EQ(Inside(Files()).GetCurrentFile(), In("outside.xml"));
    const Texts labels = Labels(Open());
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "Delete"), 0) << "a file found elsewhere is not deleted";
}

TEST_F(Browser, TheBoundBrowserKeepsItsFileInItsParameters)
{
    const std::string params = R"(<multiple_params param="24040" title="file-path"/>
        <multiple_params param="24041" title="file-name"/>)";
    ASSERT_TRUE(BuildAll(
        Xml(R"(extension=".xml" empty-selection-text="No file")", params + R"(<folder path="Shapes"/><delete/>)")))
        << Error();
    // Given file parameters, the builder makes the controlled kind of browser. The cast to a
    // reference throws if it made the plain one, which fails the test.
    auto& files = dynamic_cast<JVL::MiniFileBrowserControlled&>(Files());
    EXPECT_EQ(Calls(), Texts{}) << "opening the editor edits nothing";
    EXPECT_EQ(files.GetText(), "No file");
    Open();
    Calls();
    Choose("a");
    const Texts calls = Calls();
    // The name is written inside the gesture of the path, so the host sees one user action and not
    // two. The numbers after the ids are the full data sizes, whatever the length of the text.
    EXPECT_EQ(calls,
              (Texts{"begin 24040", "data 24040 512", "begin 24041", "data 24041 64", "end 24041", "end 24040"}));
    EXPECT_EQ(generator.mParams[kPath].mData.size(), 512u);
    // The block is read as a C string, which works because the bytes after the text are zero. The
    // name parameter holds "a", without the extension.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(generator.mParams[kPath].mData.data())), In("Shapes/a.xml"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(generator.mParams[kName].mData.data())), "a");
    EXPECT_EQ(files.GetText(), "a");

    // The host restores another path: the browser follows.
    std::vector<std::uint8_t> data(512, 0);
    const std::string other = In("Shapes/b.XML");
    std::copy(other.begin(), other.end(), data.begin());
    generator.mParams[kPath].mData = data;
    generator.HostSets(kPath, 0.0f);
    EXPECT_EQ(Inside(Files()).GetCurrentFile(), other);

    // A path that does not fit is refused whole, not cut into another file's name.
    files.SelectFile(In("Shapes/") + std::string(600, 'x') + ".xml");
    EXPECT_EQ(Inside(Files()).GetCurrentFile(), other);
}

namespace
{
// Only the samples folder is asked for.
class SamplesFolder final : public JVL::ISamplesManager
{
public:
    explicit SamplesFolder(std::string folder) : mFolder(std::move(folder)) {}
    // The other functions return neutral results, just enough to make the class concrete.
    bool AddIndexerFolder(int, const std::string&, int&, int) override { return false; }
    bool FindIndexedFolder(const std::string&, std::string&, std::string&, int&) override { return false; }
    Result ResolveSamplePath(const AudioSample&, std::string&) override { return kEmptySample; }
    bool SetIndexerFolder(int, int, const std::string&, int) override { return false; }
    Result ApplySample(const AudioSample&, ParamIdType, bool, std::string&) override { return kSuccess; }
    Result LoadSample(const std::string&, ParamIdType, bool) override { return kSuccess; }
    Result SetSamplePathParameter(const std::string&, ParamIdType) override { return kSuccess; }
    std::string GetSamplesFolder() override { return mFolder; }
    AudioSample GetSample(ParamIdType) override { return AudioSample(); }
    const std::vector<ParamIdType>& GetSampleParameterIds() override { return mIds; }
    const std::vector<std::string>& GetSampleExtensions() override { return mExtensions; }

private:
    std::string mFolder;
    // Both lists stay empty; they are members because the interface returns references, which need
    // an object that outlives the call.
    std::vector<ParamIdType> mIds;
    std::vector<std::string> mExtensions;
};
} // namespace

TEST_F(Browser, ASamplePathFolderIsTheSamplesManagersFolder)
{
    logtest::TempDir samples;
    fs::create_directories(samples / "Loops");
    std::ofstream(samples / "Loops/beat.wav") << "RIFF";
    SamplesFolder manager(samples.Path());
    // The manager has to be in the build context before the build, where the folder path is
    // resolved. "Loops" exists only under the samples folder, so looking it up among the resources
    // would fail.
    builder.GetBuildContext().mSamplesManager = &manager;
    ASSERT_TRUE(BuildAll(Xml("", R"(<folder path="Loops" is-sample-path="1"/><folder path="Shapes"/>)"))) << Error();
    EXPECT_EQ(Inside(Files()).GetEntries().front().mText, samples / "Loops");
    EXPECT_EQ(Labels(Open()).front(), "beat");
    mMenus.Choose(0);
    // The manager is a local of this test while the builder belongs to the fixture and lives
    // longer, so the pointer is taken back before the manager goes.
    builder.GetBuildContext().mSamplesManager = nullptr;
}

TEST_F(Browser, BadElementsSayWhatIsWrong)
{
    Touch("plain.xml");
    struct Case
    {
        std::string xml;
        std::string error;
    };
    // Each row has a single fault. Save as with ".xml;.txt" is reported as a missing extension
    // because a new file needs exactly one; with a lone ".xml" the read-only folder becomes the
    // reason.
    const Case cases[] = {
        {Xml("", R"(<folder path="Shapes"/><button/>)"), "MiniFileBrowser : invalid sub-node button"},
        {Xml("", R"(<folder path="Missing"/>)"),
         "MiniFileBrowser : folder path {root}/Missing"
         " doesn't exist. Add create-if-doesnt-exist=\"1\" to this node to force creating the folder at "
         "runtime."},
        {Xml("", R"(<folder path="plain.xml"/>)"),
         "MiniFileBrowser : folder path {root}/plain.xml is not a directory."},
        // The required readers name the component as it is titled.
        {Xml(R"(extension=".xml;.txt")", R"(<folder path="Shapes"/><save_as/>)"),
         " : Files: Attribute (extension) required not defined("},
        {Xml("", R"(<folder/>)"), " : Files: Attribute (path) required not defined("},
        {Xml(R"(extension=".xml")", R"(<folder path="Shapes" is-read-only="1"/><save_as/>)"),
         "[MiniFileBrowser] You're adding a SaveAs option but all folders are read only."},
        {Xml(R"(param="24042")", R"(<folder path="Shapes"/>)"), "MiniFileBrowser : file path param must be a data."},
        {Xml("", R"(<multiple_params param="24040" title="file-path"/>
            <multiple_params param="24042" title="file-name"/><folder path="Shapes"/>)"),
         "MiniFileBrowser : file name param must be a data."},
    };
    for (const Case& c : cases)
    {
        BrowserWindow editor;
        editor.Touch("plain.xml");
        std::string expected = c.error;
        // Each window has a temporary folder of its own, so the message can be completed only once
        // the window exists. The 6 is the length of "{root}"; rows without that mark stay
        // unchanged.
        if (const std::size_t at = expected.find("{root}"); at != std::string::npos)
            expected.replace(at, 6, editor.mResources.Path());
        const std::string error = editor.BuildError(c.xml);
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
    // Save as needs the editor's name pop-up.
    BrowserWindow noNames;
    // Build is used here in place of BuildAll because BuildAll would add the name pop-up whose
    // absence is being tested.
    ASSERT_FALSE(noNames.Build(Xml(R"(extension=".xml")", R"(<folder path="Shapes"/><save_as/>)")));
    EXPECT_NE(noNames.Error().find("Mandatory component TextInputPopup not found"), std::string::npos)
        << noNames.Error();
    // A folder made on demand is there after the build.
    BrowserWindow made;
    // Neither "New" nor "Deep" exists beforehand, so the whole chain of folders has to be created
    // and not just the last one.
    ASSERT_TRUE(made.BuildAll(Xml("", R"(<folder path="New/Deep" create-if-doesnt-exist="1"/>)"))) << made.Error();
    made.Open();
    EXPECT_TRUE(fs::is_directory(made.In("New/Deep"))) << "made when the menu opens";
}
