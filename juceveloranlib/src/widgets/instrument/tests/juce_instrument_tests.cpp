// The instrument builder's own elements, built from GUI XML by a builder
// that adds them as the instrument's does, over the in-memory instrument and
// in a window: the parameter chooser followed through its selectors (and a
// click that edits the parameter it chose), the unison detune rule, the
// keyboard range strip and the sample icons, the shared memory, the
// texts of bad elements, and the modulation strip notifier, alone with a
// recording strip and driving the real strip views.

#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/Catalogue/Families.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ElementHash.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/Quillon/ModStripView.h"
#include "juceveloranlib/src/buttons/tests/ButtonsTestSupport.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/instrument/ModStripNotifier.h"
#include "juceveloranlib/src/widgets/instrument/MultiSampleIconView.h"
#include "juceveloranlib/src/widgets/instrument/MultiSampleKbdRange.h"
#include "juceveloranlib/src/widgets/instrument/ParamChooser.h"
#include "juceveloranlib/src/widgets/instrument/UnisonDetuneEnabler.h"
#include "juceveloranlib/src/widgets/instrument/tests/Inside.h"
#include "juceveloranlib/src/widgets/instrument/tests/InstrumentTestSupport.h"
#include "juceveloranlib/src/widgets/sliders/TextSlider.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace ButtonsTest;
using namespace InstrumentTest;
using Veloran::Inside;
namespace Q = Veloran::JuceVeloranLib::Quillon;
namespace fs = std::filesystem;

namespace
{
// The ids are spaced so that blocks do not run into each other: the eight unison roles take 40010
// to 40017 and the note flags 40100 to 40227.
constexpr std::uint32_t kType = 40001; // 3 items
constexpr std::uint32_t kA = 40002;
constexpr std::uint32_t kB = 40003;
constexpr std::uint32_t kC = 40004;
constexpr std::uint32_t kInner = 40005; // 2 items
constexpr std::uint32_t kX = 40006;
constexpr std::uint32_t kY = 40007;
constexpr std::uint32_t kFour = 40008;   // 4 items
constexpr std::uint32_t kUnison = 40010; // the eight roles
constexpr std::uint32_t kPlayable = 40020;
constexpr std::uint32_t kOffset = 40021;
constexpr std::uint32_t kTuning = 40022;
constexpr std::uint32_t kTwelve = 40023;
constexpr std::uint32_t kSamplePath = 40030;
constexpr std::uint32_t kVolume = 40031;
// The strip's XML binds only note 0, and the tests press note n at 40100 + n, so these 128 ids
// have to be consecutive.
constexpr std::uint32_t kFirstPressed = 40100; // 128 notes

using Texts = std::vector<std::string>;
using Veloran::Inside;

// The normalised value of step i of n.
float Step(int i, int n)
{
    // The middle of a step's interval keeps float rounding away from its borders: step 1 of 3 is
    // 1.5 / 3 = 0.5, and multiplied by 3 again it gives 1.5, whose integer part is 1.
    return (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
}

// One small drawing serves as the content of all the icon files, since the tests count and place
// icons without looking at their pixels.
const char* const kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)"
                         R"(<path d="M1 9 L5 1 L9 9 Z" fill="#000000"/></svg>)";

// Fixture with the in-memory parameters, a builder that knows the instrument's elements, and a
// window. GoogleTest makes a new one for each test, so a value changed in one test does not reach
// the next.
struct Instrument : testing::Test
{
    Instrument()
    {
        UI::AddAllFamilies(builder);
        auto& all = generator.mParams;
        all[kType] = MakeParam("Filter type", 0.0f, 0.0f, 3);
        all[kA] = MakeParam("Cutoff A", 0.0f, 0.0f);
        all[kB] = MakeParam("Cutoff B", 0.0f, 0.0f);
        all[kC] = MakeParam("Cutoff C", 0.0f, 0.0f);
        all[kInner] = MakeParam("Inner selector", 0.0f, 0.0f, 2);
        all[kX] = MakeParam("Inner X", 0.0f, 0.0f);
        all[kY] = MakeParam("Inner Y", 0.0f, 0.0f);
        all[kFour] = MakeParam("Four steps", 0.0f, 0.0f, 4);
        // Name and number of steps of each role, in the order of the enabler's kRoleNames, because
        // the tests pair the two by index. The voices have 0 steps: the rule reads them as a
        // continuous value.
        const std::pair<const char*, int> unison[] = {{"Engine type", 6}, {"WT voices", 0}, {"WT mode", 3},
                                                      {"VA voices", 0},   {"VA mode", 3},   {"SG voices", 0},
                                                      {"SG mode", 3},     {"SG effect", 5}};
        for (std::uint32_t i = 0; i < 8; ++i)
            all[kUnison + i] = MakeParam(unison[i].first, 0.0f, 0.0f, unison[i].second);
        // No steps but a size of 128 makes this a data parameter, one byte per note. The strip
        // refuses any other kind for its playable notes.
        all[kPlayable] = MakeParam("Playable notes", 0.0f, 0.0f, 0, 128);
        all[kOffset] = MakeParam("Kbd offset", 0.0f, 0.0f, 13);
        all[kTuning] = MakeParam("Tuning mode", 0.0f, 0.0f, 2);
        // One step short of the 13 keyboard offsets, for the case where the strip has to refuse a
        // discrete parameter of the wrong size.
        all[kTwelve] = MakeParam("Twelve", 0.0f, 0.0f, 12);
        all[kSamplePath] = MakeParam("Sample path", 0.0f, 0.0f, 0, 256);
        all[kVolume] = MakeParam("Volume", 0.0f, 0.0f);
        for (std::uint32_t n = 0; n < 128; ++n)
            all[kFirstPressed + n] = MakeParam("Note pressed " + std::to_string(n), 0.0f, 0.0f);
        // The strip views' labels and sliders name a font file, so the fonts are linked into the
        // temporary folder that serves as the resources folder.
        fs::create_directory_symlink(GraphicsTest::ContentDir() + "fonts", mResources / "fonts");
    }
    ~Instrument() override
    {
        // The window closes before the components it shows are deleted. Both happen in this body,
        // while the generator and the builder still exist, because members are destroyed after it.
        screen.Close();
        root.ClearSmartChildren();
    }
    bool Build(const std::string& components, const std::string& actions = "", const std::string& shared = "")
    {
        // The process id and the counter together give each build a file of its own, also when a
        // test builds twice or two test processes share the scratch folder.
        static int builds = 0;
        const std::string path =
            ScratchFile("instrument_" + std::to_string(::getpid()) + "_" + std::to_string(++builds) + ".xml",
                        "<rootnode><sharedcomponents>" + shared +
                            "</sharedcomponents><components x=\"0\" y=\"0\" w=\"400\" "
                            "h=\"300\">" +
                            components + "</components><actions>" + actions + "</actions></rootnode>");
        // A failed build shows no window and leaves its text for Error(), so tests stream Error()
        // into their assertion.
        if (!builder.BuildUI(path))
            return false;
        screen.Show(root, 400, 300);
        return true;
    }
    std::string Error() const { return builder.GetLastError(); }
    template <class T>
    T& Find(const std::string& name)
    {
        // dynamic_cast gives null both for an unknown name and for a component of another class,
        // so either one throws. The exception fails the test and lets callers use the result as a
        // reference without a check.
        auto* found = dynamic_cast<T*>(builder.FindComponent(name));
        if (found == nullptr)
            throw std::runtime_error("no " + name);
        return *found;
    }
    template <class T>
    T& Action(const std::string& name)
    {
        auto* found = dynamic_cast<T*>(builder.FindAction(name));
        if (found == nullptr)
            throw std::runtime_error("no action " + name);
        return *found;
    }
    Texts Calls()
    {
        // The swap empties the generator's list, so each call returns what was recorded since the
        // one before.
        Texts calls;
        calls.swap(generator.mCalls);
        return calls;
    }
    void SetData(std::uint32_t id, std::vector<std::uint8_t> data)
    {
        // The bytes have to be in place before HostSets, which notifies the views and so makes
        // them read the data. The 0.0 is merely the value that goes with the notification.
        generator.mParams[id].mData = std::move(data);
        generator.HostSets(id, 0.0f);
    }
    void SetText(std::uint32_t id, const std::string& text)
    {
        // The bytes are the text without a terminating zero, so an empty text becomes an empty
        // array.
        SetData(id, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    // Members are constructed in this order and destroyed in reverse: the temporary folder exists
    // before it becomes the resources folder, and the generator and root exist before the builder
    // that is given them.
    logtest::TempDir mResources;
    GraphicsTest::ScopedResourcesFolder mResourcesFolder{mResources.Path() + "/"};
    MemoryGenerator generator;
    UI::ViewComp root;
    WithInstrumentElements<MemoryBuilder> builder{&root, generator, nullptr, MemoryBuilder::kByName};
    Screen screen;
};

// Every "NewParamId" the chooser sends, as (index, id).
struct Heard
{
    // The callback captures this, so the object has to stay where it was constructed for as long
    // as it listens.
    Heard(Q::ParamChooser& chooser)
        : mConnection(Listen<void(int, int)>(chooser, "NewParamId", [this](int index, int id) {
              mEmitted.push_back({index, id});
          }))
    {}
    // Declared ahead of the connection, so the vector exists before the first signal can arrive
    // and is destroyed after the connection has been cut.
    std::vector<std::pair<int, int>> mEmitted;
    boost::signals2::scoped_connection mConnection;
};

std::string KbdRangeXml(const std::string& extra = "", const std::string& params = "")
{
    // extra goes into the start tag as further attributes. params, when not empty, replaces the
    // whole default list, which lets a test leave out a role or bind a wrong parameter to one.
    return R"(<multisample-kbd-range title="Keys" x="0" y="0" w="752" h="60" fg-color="FFE8A33D" )" + extra + ">" +
           (params.empty() ? std::string(R"(<multiple_params param="Playable notes" title="playable-notes"/>)"
                                         R"(<multiple_params param="Kbd offset" title="kbd-offset"/>)"
                                         R"(<multiple_params param="Tuning mode" title="tuning-mode"/>)"
                                         R"(<multiple_params param="Note pressed 0" title="note-pressed"/>)")
                           : params) +
           "</multisample-kbd-range>";
}
} // namespace

// ---- The parameter chooser ---------------------------------------------------------------------------------

TEST_F(Instrument, TheChooserSendsTheParameterItsSelectorsLeadTo)
{
    // Filter type has three children for its three steps and Inner selector two for its two, as
    // the check at creation demands. The 7 differs from the attribute's default of 0, so the cases
    // also show that it arrives in the signal.
    ASSERT_TRUE(Build("", R"(<param_chooser title="Chooser" param="Filter type" index-to-signal="7">)"
                          R"(<param name="Cutoff A"/><choice param="Inner selector"><param name="Inner X"/>)"
                          R"(<param name="Inner Y"/></choice><param name="Cutoff C"/></param_chooser>)"))
        << Error();
    auto& chooser = Action<Q::ParamChooser>("Chooser");
    // Listening begins after the build, so signals sent during it are not counted.
    Heard heard(chooser);
    // The cases build on each other. Inner at 0.9 is 1.8, step 1, hence Inner Y; Type at 1.0 then
    // selects Cutoff C. Inner at 0.1 goes back to step 0 while C stays selected, so C is sent
    // again. Type at 0.4 is 1.2, step 1, and finds Inner X there.
    struct Case
    {
        std::uint32_t moved;
        float value;
        int selected;
    };
    // The integer part of 3 x 0.5 is the second choice; 1.0 the third; an inner change is sent
    // while the outer selector points elsewhere.
    for (const Case& c : {Case{kType, 0.0f, kA}, Case{kType, 0.5f, static_cast<int>(kX)}, Case{kInner, 0.9f, kY},
                          Case{kType, 1.0f, kC}, Case{kInner, 0.1f, kC}, Case{kType, 0.4f, kX}})
    {
        // Cleared for each case: comparing with a single pair also shows that one change sends
        // exactly one signal.
        heard.mEmitted.clear();
        generator.HostSets(c.moved, c.value);
        EXPECT_EQ(heard.mEmitted, (std::vector<std::pair<int, int>>{{7, c.selected}})) << c.moved << " " << c.value;
    }
}

TEST_F(Instrument, AChooserWithoutChoicesSendsItsOwnParameter)
{
    // A root without children is its own final choice: the check returns at once and the walk ends
    // where it began. Its id is still in the list the chooser follows, so a change of Cutoff B
    // itself causes the signal.
    ASSERT_TRUE(Build("", R"(<param_chooser title="Chooser" param="Cutoff B"/>)")) << Error();
    Heard heard(Action<Q::ParamChooser>("Chooser"));
    generator.HostSets(kB, 0.3f);
    EXPECT_EQ(heard.mEmitted, (std::vector<std::pair<int, int>>{{0, static_cast<int>(kB)}}));
}

TEST_F(Instrument, TheSelectorsOfATreeComeDepthFirstWithoutItsFinalParameters)
{
    // The tree is read with ReadChoice alone and not through Create, so sub-choices are not
    // counted against steps; otherwise the single child under the three-step Filter type would be
    // refused.
    const std::string path =
        ScratchFile("instrument_tree_" + std::to_string(::getpid()) + ".xml",
                    R"(<param_chooser title="T" param="Filter type"><choice param="Inner selector">)"
                    R"(<param name="Inner X"/><choice param="Four steps"><param name="Inner Y"/>)"
                    R"(<param name="Cutoff C"/></choice></choice></param_chooser>)");
    XmlTools::XmlFileDocument document(XmlTools::ReadFile(path), path);
    Q::ParamChoice root;
    std::vector<std::uint32_t> ids;
    Q::ParamChoice::ReadChoice(document.Root, "T", builder.GetBuildContext(), root, ids);
    // Each selector enters the list before its children are read. Inner X, Inner Y and Cutoff C
    // are final and do not enter it.
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{kType, kInner, kFour}));
    ASSERT_EQ(root.subChoices.size(), 1u);
    ASSERT_EQ(root.subChoices[0].subChoices.size(), 2u);
    // The path goes from Filter type to its child 0, Inner selector, then to child 1, Four steps,
    // and to child 1 of that, Cutoff C.
    EXPECT_EQ(root.subChoices[0].subChoices[1].subChoices[1].param, static_cast<std::int32_t>(kC));
}

TEST_F(Instrument, AClickOnTheSelectorMakesTheOtherButtonEditTheChosenParameter)
{
    // Edit is built on Inner X. The connect element passes the chooser's pair of index and id on
    // to Edit's slot, and the index is 0 because the chooser has no index-to-signal.
    ASSERT_TRUE(Build(
        R"(<buttoncontrolled title="Type" x="10" y="10" w="40" h="20" bg-color="FF404040" param="Inner selector"/>)"
        R"(<buttoncontrolled title="Edit" x="60" y="10" w="40" h="20" bg-color="FF404040" param="Inner X"/>)",
        R"(<param_chooser title="Chooser" param="Inner selector"><param name="Inner X"/>)"
        R"(<param name="Inner Y"/></param_chooser>)"
        R"(<connect src="Chooser" signal="NewParamId" dest="Edit" slot="SetParamIdForIndex"/>)"))
        << Error();
    auto& type = Find<UI::SmartComponent>("Type");
    auto& edit = Find<UI::SmartComponent>("Edit");
    // The click takes the two-step selector from 0 to 1.0. That is step 1, so the chooser sends
    // Inner Y and Edit is bound to 40007.
    screen.Click(type, {20, 10});
    EXPECT_FLOAT_EQ(generator.mParams[kInner].mValue, 1.0f);
    // Drops what the first click recorded, so the next comparison sees the second click alone.
    Calls();
    screen.Click(edit, {20, 10});
    EXPECT_EQ(Calls(), (Texts{"begin 40007", "value 40007 1", "end 40007"}));
    // The parameter Edit was built on has not moved, so the edit went to the new one and not to
    // both.
    EXPECT_FLOAT_EQ(generator.mParams[kX].mValue, 0.0f);
}

// ---- The unison detune enabler -------------------------------------------------------------------------------

TEST_F(Instrument, UnisonDetuneFollowsTheSelectedEngine)
{
    std::string roles;
    // Role i gets the parameter kUnison + i, with the title taken from the enabler's own table. A
    // change in the order of roles therefore has to be repeated in the fixture's list.
    for (std::size_t i = 0; i < Q::UnisonDetuneEnabler::kRoleCount; ++i)
        roles += "<multiple_params param=\"" + generator.mParams[kUnison + static_cast<std::uint32_t>(i)].mName +
                 "\" title=\"" + Q::UnisonDetuneEnabler::kRoleNames[i] + "\"/>";
    ASSERT_TRUE(Build("", "<unison_detune_enabler title=\"Unison\">" + roles + "</unison_detune_enabler>")) << Error();
    std::vector<int> heard;
    // The scoped connection is declared after the vector it writes to and is cut before that
    // vector is destroyed.
    boost::signals2::scoped_connection connection = Listen<void(int)>(
        Action<Q::UnisonDetuneEnabler>("Unison"), "EnableUnisonDetune", [&](int on) { heard.push_back(on); });
    struct Case
    {
        int engine;
        float voices; // of the engine's own voices role
        int mode;
        int effect;
        int expected;
    };
    // For engines 0 and 1, voices above zero and a mode other than 1 are needed. For 2 and 4 the
    // effect comes first: 3 gives 0, 4 gives 1 even without voices and in mode 1, and 1 leaves it
    // to voices and mode. Engines 3 and 5 give 1 with the same zero voices and mode 1 that would
    // turn the others off.
    const Case cases[] = {
        {1, 0.25f, 0, 0, 1}, {1, 0.25f, 1, 0, 0}, {1, 0.0f, 0, 0, 0}, {0, 0.5f, 2, 0, 1},
        {0, 0.5f, 1, 0, 0},  {2, 0.5f, 0, 3, 0},  {2, 0.5f, 0, 4, 1}, {2, 0.5f, 0, 1, 1},
        {4, 0.5f, 1, 1, 0},  {4, 0.0f, 1, 4, 1},  {3, 0.0f, 1, 0, 1}, {5, 0.0f, 1, 0, 1},
    };
    for (const Case& c : cases)
    {
        // Each voices role is followed by the mode of the same engine: VA at 3 and 4, WT at 1 and
        // 2, SG at 5 and 6. Engines 3 and 5 also set the SG pair, which the rule does not read for
        // them.
        const std::uint32_t voices = c.engine == 0 ? kUnison + 3 : c.engine == 1 ? kUnison + 1 : kUnison + 5;
        // The roles are reset and set directly in the store, so no value of the previous case
        // remains and no signal is sent yet. HostSets on the engine type then causes the single
        // signal that is compared.
        for (std::uint32_t i = 1; i < 8; ++i)
            generator.mParams[kUnison + i].mValue = 0.0f;
        generator.mParams[voices].mValue = c.voices;
        generator.mParams[voices + 1].mValue = Step(c.mode, 3);
        generator.mParams[kUnison + 7].mValue = Step(c.effect, 5);
        heard.clear();
        generator.HostSets(kUnison, Step(c.engine, 6));
        EXPECT_EQ(heard, std::vector<int>{c.expected})
            << c.engine << " " << c.voices << " " << c.mode << " " << c.effect;
    }
}

TEST_F(Instrument, UnboundUnisonRolesReadAsZero)
{
    // One role of the eight is bound. The engine type is unbound as well and reads as 0, and that
    // is how engine 0 comes to be selected.
    ASSERT_TRUE(Build("", R"(<unison_detune_enabler title="Unison"><multiple_params param="WT voices" )"
                          R"(title="wt-unison-voices"/></unison_detune_enabler>)"))
        << Error();
    std::vector<int> heard;
    boost::signals2::scoped_connection connection = Listen<void(int)>(
        Action<Q::UnisonDetuneEnabler>("Unison"), "EnableUnisonDetune", [&](int on) { heard.push_back(on); });
    // Engine 0 reads the unbound VA voices as none, not the bound WT voices.
    generator.HostSets(kUnison + 1, 1.0f);
    EXPECT_EQ(heard, std::vector<int>{0});
}

// ---- The keyboard range ------------------------------------------------------------------------------------

TEST_F(Instrument, TheRangeIsTheFirstPlayableRunShiftedByTheOffset)
{
    ASSERT_TRUE(Build(KbdRangeXml())) << Error();
    auto& keys = Find<Q::MultiSampleKbdRange>("Keys");
    // Makes the strip's data value, one byte per note with 1 for playable. Spans include both
    // their ends, and size has to be greater than the highest note in them.
    const auto runs = [](std::vector<std::pair<int, int>> spans, std::size_t size = 128) {
        std::vector<std::uint8_t> bytes(size, 0);
        for (const auto& [from, to] : spans)
            for (int n = from; n <= to; ++n)
                bytes[static_cast<std::size_t>(n)] = 1;
        return bytes;
    };
    struct Case
    {
        int offsetStep;
        int tuning;
        std::vector<std::uint8_t> playable;
        int offset;
        int first;
        int last;
    };
    // Tuning 0 ignores the offset, tuning 1 subtracts it. Step 9 is +12, so 36 to 59 becomes 24 to
    // 47. Step 3 is -12: 100 + 12 = 112, and 127 + 12 = 139 is held at 127. Step 12 is +24: 10 -
    // 24 is held at 0, and 30 - 24 = 6. The second run, 72 to 84, does not count, and with no run
    // at all both ends are 127.
    const Case cases[] = {
        {9, 0, runs({{36, 59}, {72, 84}}), 0, 36, 59},
        {9, 1, runs({{36, 59}, {72, 84}}), 12, 24, 47},
        {3, 1, runs({{100, 127}}), -12, 112, 127},
        {0, 1, runs({{10, 30}}), -24, 34, 54},
        {12, 1, runs({{10, 30}}), 24, 0, 6},
        {6, 1, runs({}), 0, 127, 127},
        // A value shorter than 128 bytes: the missing notes are not playable.
        {6, 0, runs({{10, 49}}, 50), 0, 10, 49},
    };
    for (const Case& c : cases)
    {
        // Offset and tuning are changed without a notification. The one for the playable notes has
        // to make the strip read all three again, or a case would show the offset of the one
        // before.
        generator.mParams[kOffset].mValue = Step(c.offsetStep, 13);
        generator.mParams[kTuning].mValue = Step(c.tuning, 2);
        SetData(kPlayable, c.playable);
        EXPECT_EQ(Inside(keys).GetOffset(), c.offset) << c.offsetStep << " " << c.tuning;
        EXPECT_EQ(Inside(keys).GetFirstNote(), c.first) << c.offsetStep << " " << c.tuning;
        EXPECT_EQ(Inside(keys).GetLastNote(), c.last) << c.offsetStep << " " << c.tuning;
    }
}

TEST_F(Instrument, PlayedNotesLightTheirKeys)
{
    ASSERT_TRUE(Build(KbdRangeXml())) << Error();
    auto& keys = Find<Q::MultiSampleKbdRange>("Keys");
    // Note 127 is the last flag of the block, and its 0.5 shows that a value short of 1.0 lights a
    // key too.
    generator.HostSets(kFirstPressed + 60, 1.0f);
    generator.HostSets(kFirstPressed + 127, 0.5f);
    EXPECT_TRUE(Inside(keys).IsPressed(60));
    EXPECT_TRUE(Inside(keys).IsPressed(127));
    // The neighbour stays dark, so a note's id leads to its own key and not to the next.
    EXPECT_FALSE(Inside(keys).IsPressed(61));
    generator.HostSets(kFirstPressed + 60, 0.0f);
    EXPECT_FALSE(Inside(keys).IsPressed(60));
}

TEST_F(Instrument, WithoutNotePressedNoOtherParameterLightsAKey)
{
    // The list leaves out note-pressed, which the strip accepts, unlike a list without
    // tuning-mode. With no first id to count from, neither a note's parameter nor an unrelated one
    // may be taken for a key.
    ASSERT_TRUE(Build(KbdRangeXml("", R"(<multiple_params param="Playable notes" title="playable-notes"/>)"
                                      R"(<multiple_params param="Kbd offset" title="kbd-offset"/>)"
                                      R"(<multiple_params param="Tuning mode" title="tuning-mode"/>)")))
        << Error();
    auto& keys = Find<Q::MultiSampleKbdRange>("Keys");
    generator.HostSets(kFirstPressed + 1, 1.0f);
    generator.HostSets(kVolume, 1.0f);
    // All the keys are checked, because a note number worked out from an unbound id could land on
    // any of them.
    for (int n = 0; n < 128; ++n)
        EXPECT_FALSE(Inside(keys).IsPressed(n)) << n;
}

TEST_F(Instrument, KeysFillTheStripBetweenItsMargins)
{
    ASSERT_TRUE(Build(KbdRangeXml())) << Error();
    auto& keys = Find<Q::MultiSampleKbdRange>("Keys");
    // 753 / 75 = 10.04 per white key, 1 pixel apart; the last one ends at the width.
    EXPECT_FLOAT_EQ(Inside(keys).GetKeyBounds(0).getWidth(), 9.04f);
    // The tolerance allows for the rounding of 75 widths in floats. Notes 0 to 127 hold 75 white
    // keys: ten octaves of 7, and 5 more from 120 to 127, the last of which is 127 itself.
    EXPECT_NEAR(Inside(keys).GetKeyBounds(127).getRight(), 752.0f, 1e-3f);
    // A black key is centred on the gap between its white neighbours.
    for (const int black : {1, 3, 6, 8, 10, 61, 126})
    {
        // The listed notes are all black, so the note below each is white. Half of the 1 pixel gap
        // added to that key's right edge gives the centre the black key should have.
        const auto& key = Inside(keys).GetKeyBounds(black);
        const float gap = Inside(keys).GetKeyBounds(black - 1).getRight() + 0.5f;
        EXPECT_NEAR(key.getCentreX(), gap, 1e-3f) << black;
        // Black keys take 0.65 of the strip's height, here 39 of 60 pixels.
        EXPECT_NEAR(key.getHeight(), 0.65f * 60.0f, 1e-3f);
    }
}

// The range's edge lines end in a round cap half their thickness below
// their end, over the key they start on.
TEST_F(Instrument, TheRangeEdgeLinesHaveRoundedEnds)
{
    // The white keys contrast with the line's colour, so a pixel the line does not cover cannot
    // pass for one it does.
    ASSERT_TRUE(Build(KbdRangeXml(R"(border="1" border-thickness="4" border-color="FF000000" )"
                                  R"(bg-color="FF000000" white-key-color="FFFFFFFF")")))
        << Error();
    auto& keys = Find<Q::MultiSampleKbdRange>("Keys");
    ASSERT_EQ(Inside(keys).GetFirstNote(), 127) << "no playable note: the range is the last key";
    // Painted into an image at scale 1, so a pixel's coordinates are the component's own.
    const juce::Image image = keys.createComponentSnapshot(keys.getLocalBounds(), true, 1.0f);
    const int edge = juce::roundToInt(Inside(keys).GetKeyBounds(127).getX());
    // t = 4: the line ends at 60 - 8 = 52; its cap reaches 54.
    const juce::Colour fg(0xFFE8A33Du);
    // Antialiasing can mix a little of the key into the line's pixels, so each channel may differ
    // by up to 31.
    const auto near = [&fg](juce::Colour c) {
        return std::abs(c.getRed() - fg.getRed()) < 32 && std::abs(c.getGreen() - fg.getGreen()) < 32 &&
               std::abs(c.getBlue() - fg.getBlue()) < 32;
    };
    // Row 50 lies in the line's straight part, which ends at 52, and shows that the column is the
    // right one. Row 53 lies past that end and is covered by the cap alone.
    EXPECT_TRUE(near(image.getPixelAt(edge, 50))) << image.getPixelAt(edge, 50).toDisplayString(false);
    EXPECT_TRUE(near(image.getPixelAt(edge, 53)))
        << image.getPixelAt(edge, 53).toDisplayString(false) << ": a flat end leaves the key's own colour there";
}

// ---- The sample icons ----------------------------------------------------------------------------------------

TEST_F(Instrument, IconsComeFromTheSamplesFolder)
{
    logtest::TempDir samples;
    const fs::path folder = samples.Path();
    // Four bytes are enough for each sample, as the icons are found by file name. Missing.wav,
    // asked for below, is not created.
    for (const char* file : {"Horn_A.wav", "Horn_B.wav", "Other.wav", "Horn_C.wav", "Horn A.wav"})
        std::ofstream(folder / file) << "RIFF";
    // Horn_B has no number 2, so its icons are counted up to the gap: _0 and _1 are found, _3 is
    // not. The files icon_0 to icon_2 serve a sample that has no icon of its own, such as
    // Other.wav.
    for (const char* icon : {"Horn_A.svg", "Horn_B_0.svg", "Horn_B_1.svg", "Horn_B_3.svg", "icon_0.svg", "icon_1.svg",
                             "icon_2.svg", "Horn A_0.svg"})
        std::ofstream(folder / icon) << kSvg;
    // A FIFO where an icon would be: never opened, the view does not hang.
    ASSERT_EQ(::mkfifo((folder / "Horn_C.svg").c_str(), 0600), 0);
    ASSERT_TRUE(Build(R"(<multisample-icon-view title="Icons" x="0" y="0" w="300" h="100" icon-min-padding="10" )"
                      R"(icon-max-size="60" param="Sample path"/>)"))
        << Error();
    auto& icons = Find<Q::MultiSampleIconView>("Icons");
    struct Case
    {
        std::string path;
        std::size_t count;
    };
    // A sample that does not exist gets no icon, although the folder has common ones, and neither
    // does an empty path. Horn_C has a FIFO in place of its own icon and falls back to the three
    // common ones. The space in Horn A.wav is kept and not matched with Horn_A.
    for (const Case& c :
         {Case{(folder / "Horn_A.wav").string(), 1}, Case{(folder / "Horn_B.wav").string(), 2},
          Case{(folder / "Other.wav").string(), 3}, Case{(folder / "Horn A.wav").string(), 1},
          Case{(folder / "Missing.wav").string(), 0}, Case{"", 0}, Case{(folder / "Horn_C.wav").string(), 3}})
    {
        // The same view goes through all the paths, so each count also shows that the icons of the
        // path before are gone.
        SetText(kSamplePath, c.path);
        EXPECT_EQ(Inside(icons).GetIconCount(), c.count) << c.path;
    }
    // Three icons in 300 x 100: 60 each, centred on evenly spaced points.
    SetText(kSamplePath, (folder / "Other.wav").string());
    // The centres are at 50, 150 and 250, and half of icon-max-size to the left of them gives x =
    // 20, 120 and 220. Vertically (100 - 60) / 2 gives 20.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(icons.GetIconSquare(i),
                  juce::Rectangle<float>(20.0f + 100.0f * static_cast<float>(i), 20.0f, 60.0f, 60.0f))
            << i;
}

// ---- The shared memory and the table -----------------------------------------------------------------------

TEST_F(Instrument, TheInstrumentsMemoryIsFoundByItsIndex)
{
    // Added for this test at an id the fixture leaves free, and with a data size, as it holds a
    // sample's path.
    generator.mParams[40050] = MakeParam("Layer sample", 0.0f, 0.0f, 0, 256);
    ASSERT_TRUE(Build("", "",
                      R"(<quillon_multi_sample_memory title="Memory" memory-index="3">)"
                      R"(<multiple_params param="Layer sample" title="sample-path-1"/>)"
                      R"(</quillon_multi_sample_memory>)"))
        << Error();
    // One memory is built and sits at the front of the list, yet it answers 3: its index comes
    // from the attribute and not from its position.
    ASSERT_EQ(Inside<UI::UIBuilder>(builder).GetMultiSampleMemories().size(), 1u);
    EXPECT_EQ(Inside<UI::UIBuilder>(builder).GetMultiSampleMemories().front()->GetMemoryIndex(), 3);
}

TEST_F(Instrument, ANameOfTheSameHashMakesThatRowsClass)
{
    // 33 * 'e' + 'w' == 33 * 'f' + 'V': the 64-bit hashes of the two names are equal.
    static_assert(UI::ElementHash("multisample-icon-view") == UI::ElementHash("multisample-icon-vifV"));
    // Both endings come to 3452: 33 x 101 + 119 for ew and 33 x 102 + 86 for fV. The letters
    // before them are the same, so the hashes are too. Elements are found by hash, and the second
    // name therefore builds the class of the first.
    ASSERT_TRUE(Build(R"(<multisample-icon-vifV title="Alias" x="0" y="0" w="30" h="10" icon-min-padding="1" )"
                      R"(icon-max-size="4" param="Sample path"/>)"))
        << Error();
    // Find throws for a component of another class, so not throwing is the proof of the class.
    EXPECT_NO_THROW(Find<Q::MultiSampleIconView>("Alias"));
}

TEST_F(Instrument, BadElementsNameThemselves)
{
    // Both strings are unfinished start tags; each case adds attributes to them and closes the
    // element.
    const std::string icon = R"(<multisample-icon-view title="Icons" x="0" y="0" w="30" h="10" )";
    const std::string chooser = R"(<param_chooser title="Chooser" )";
    struct Case
    {
        std::string components;
        std::string actions;
        std::string shared;
        std::string error;
    };
    // Two of the three roles the strip requires. The cases leave the third out, bind it to a
    // parameter without steps, or give it a title that is no role.
    const std::string roles = R"(<multiple_params param="Playable notes" title="playable-notes"/>)"
                              R"(<multiple_params param="Kbd offset" title="kbd-offset"/>)";
    // Reading order decides which error appears. The knob is refused while the tree is read,
    // before Filter type's two children could be counted against its three steps. The chooser's
    // texts for an absent param or name carry no title, because GetRequiredAttribute is not given
    // one. 2147483648 is one more than a 32-bit signed integer holds, and has to be refused and
    // not wrapped to a negative number.
    const Case cases[] = {
        {icon + R"(icon-min-padding="1" icon-max-size="4" param="Volume"/>)", "", "",
         "[MultiSampleIconView] Parameter should a data."},
        {icon + R"(icon-min-padding="1" param="Sample path"/>)", "", "",
         "Icons: Attribute (icon-max-size) required not defined"},
        {icon + R"(icon-min-padding="1" icon-max-size="2147483648" param="Sample path"/>)", "", "",
         "Icons: attribute icon-max-size too big: 2147483648 (max 2147483647)"},
        {KbdRangeXml("", roles), "", "", "Keys: Missing required parameter ."},
        {KbdRangeXml("", roles + R"(<multiple_params param="Volume" title="tuning-mode"/>)"), "", "",
         "[MultiSampleKbdRange] Parameter eCoarseMode should be discrete."},
        {KbdRangeXml("", R"(<multiple_params param="Volume" title="playable-notes"/>)"
                         R"(<multiple_params param="Kbd offset" title="kbd-offset"/>)"
                         R"(<multiple_params param="Tuning mode" title="tuning-mode"/>)"),
         "", "", "[MultiSampleKbdRange] Parameter eNotesStateData should be a data."},
        {KbdRangeXml("", R"(<multiple_params param="Playable notes" title="playable-notes"/>)"
                         R"(<multiple_params param="Twelve" title="kbd-offset"/>)"
                         R"(<multiple_params param="Tuning mode" title="tuning-mode"/>)"),
         "", "", "[MultiSampleKbdRange] Parameter eKbdOffset should be discrete."},
        {KbdRangeXml(R"(range-box-size="-2")"), "", "", "Keys: attribute range-box-size must not be negative"},
        {KbdRangeXml("", roles + R"(<multiple_params param="Tuning mode" title="keys"/>)"), "", "",
         "Keys : unsupported parameter keys"},
        {"", chooser + R"(param="Filter type"><param name="Cutoff A"/><knob/></param_chooser>)", "",
         "[ParamChooser] Unknown choice node [Chooser]"},
        {"",
         chooser + R"(param="Four steps"><param name="Cutoff A"/><param name="Cutoff B"/>)"
                   R"(<param name="Cutoff C"/></param_chooser>)",
         "", "[ParamChooser] Nb of choices for parameter : Four steps do not match nb of discrete values [Chooser]"},
        {"", chooser + R"(/>)", "", "Attribute (param) required not defined"},
        {"", chooser + R"(param="Filter type"><param/></param_chooser>)", "", "Attribute (name) required not defined"},
        {"", chooser + R"(param="Nope"/>)", "", "[ParamChooser] Unknown parameter Nope [Chooser]"},
        {"", chooser + R"(param="Cutoff A" index-to-signal="2147483648"/>)", "",
         "Chooser: attribute index-to-signal too big: 2147483648 (max 2147483647)"},
        // A family's element of the table: its own error names its title.
        {R"(<modknobbg title="Knob BG" x="0" y="0" w="10" h="10"/>)", "", "", "Knob BG: Missing required parameter ."},
        {R"(<nosuchelement title="Nothing" x="0" y="0" w="10" h="10"/>)", "", "",
         "[XML] (0) Node not existing nosuchelement title = Nothing"},
        {"",
         R"(<unison_detune_enabler title="Unison"><multiple_params param="WT voices" title="voices"/>)"
         R"(</unison_detune_enabler>)",
         "", "Unison : unsupported parameter voices"},
        {"", "", R"(<quillon_memory title="M"/>)", "sharedcomponent - Node not existing quillon_memory"},
        {"", "", R"(<quillon_multi_sample_memory title="M"/>)", "Attribute (memory-index) required not defined"},
    };
    for (const Case& c : cases)
    {
        // Components left by the case before are deleted first, since all the cases build into the
        // same root.
        root.ClearSmartChildren();
        // Each case has its own builder, so nothing a failed build left in one can change the
        // error of the next. The families have to be added again, as the fixture did so for its
        // own builder only.
        WithInstrumentElements<MemoryBuilder> fresh{&root, generator, nullptr, MemoryBuilder::kByName};
        UI::AddAllFamilies(fresh);
        // This counter starts at 1 like the one in Build; the different file name prefix keeps the
        // two from writing the same file.
        static int builds = 0;
        const std::string path =
            ScratchFile("instrument_bad_" + std::to_string(::getpid()) + "_" + std::to_string(++builds) + ".xml",
                        "<rootnode><sharedcomponents>" + c.shared +
                            "</sharedcomponents><components x=\"0\" y=\"0\" w=\"400\" "
                            "h=\"300\">" +
                            c.components + "</components><actions>" + c.actions + "</actions></rootnode>");
        // The element readers throw, but BuildUI answers with false and keeps the text, so a bad
        // element must not let an exception out of it.
        EXPECT_FALSE(fresh.BuildUI(path)) << c.error;
        EXPECT_EQ(GraphicsTest::BuiltErrorMessage(fresh.GetLastError()), c.error) << fresh.GetLastError();
    }
}

// ---- The modulation strip notifier ---------------------------------------------------------------------------

namespace
{
// Step 0 of both lists means none, so a list has one step more than the matrix has sources or
// rows.
constexpr std::uint32_t kSources = 40300;         // none + 12 sources
constexpr std::uint32_t kDestinationList = 40301; // none + 3 rows
// Source s and row r meet at index s + 12 x r: source 1 and row 2 give 1 + 24 = 25, id 40425. The
// blocks start 100 apart, which also leaves room for the 84 routes of the seven-row matrix.
constexpr std::uint32_t kFirstAmount = 40400;     // 12 x 3
constexpr std::uint32_t kFirstActive = 40500;
constexpr std::uint32_t kFirstCurve = 40600;
constexpr std::uint32_t kFirstSum = 40700;
constexpr std::uint32_t kPresetLoading = 40800;

// A strip view as the notifier sees it, recording what it is told; built
// under an element name of its own.
class FakeStrip : public UI::SmartComponent, public Q::IModStripTarget
{
public:
    static constexpr const char* kElement = "test-mod-strip";

    FakeStrip(const std::string& name, int source, int slots) : SmartComponent(name), mSource(source)
    {
        // -1 marks an empty slot. Row 0 is a real destination, which is why IsSlotFilled asks for
        // 0 or more.
        mSlots.assign(static_cast<std::size_t>(slots), -1);
    }
    static std::unique_ptr<FakeStrip> Create(const XmlTools::Node* node, const std::string& name,
                                             UI::UIBuilderContext& context)
    {
        // Without the attributes a strip belongs to source 0 and has two slots.
        return std::make_unique<FakeStrip>(
            name, UI::GetAttributeOrDefault<int>("src-index", node, nullptr, 0, context.mNumericConstants),
            UI::GetAttributeOrDefault<int>("slots", node, nullptr, 2, context.mNumericConstants));
    }
    // The test builder's creator of other elements: this one only.
    static void Register(WithInstrumentElements<MemoryBuilder>& builder)
    {
        // The builder asks mOther for elements that the instrument's own table did not make. It
        // has to be set before the build, and on each builder that is to know the strip.
        builder.mOther = [](const XmlTools::Node* node, const std::string& name, JVL::IMidiAssignmentManager* manager,
                            UI::UIBuilderContext& context) {
            // Stays null for other names, so an unknown element is still reported as one.
            std::unique_ptr<UI::SmartComponent> made;
            if (UI::NameOf(node) == kElement)
                made = JVL::WidgetFactoryRow::CreatorOf<FakeStrip>()(node, name, manager, context);
            return made;
        };
    }
    int GetSourceIndex() const override { return mSource; }
    std::size_t GetSlotCount() const override { return mSlots.size(); }
    // The slot is not checked here and has to be below GetSlotCount.
    bool IsSlotFilled(std::size_t slot) const override { return mSlots[slot] >= 0; }
    int GetSlotDestination(std::size_t slot) const override { return mSlots[slot]; }
    void SetAmount(int destination, float value) override
    {
        // juce::String writes 0.6f as 0.6, where std::to_string would give 0.600000, so the
        // expected texts can be short.
        mLog.push_back("amount " + std::to_string(destination) + " " + juce::String(value).toStdString());
    }
    void SetActivated(int destination, bool on) override
    {
        mLog.push_back("active " + std::to_string(destination) + " " + (on ? "1" : "0"));
    }
    bool IsPresetLoading() override { return mLoading; }
    void ShowDestination(std::size_t slot, int destination) override
    {
        // The slot is filled as well as logged, because later answers of IsSlotFilled and
        // GetSlotDestination depend on it.
        mSlots[slot] = destination;
        mLog.push_back("show " + std::to_string(slot) + " " + std::to_string(destination));
    }
    void RemoveDest(int destination) override
    {
        // Empties the slot in place and leaves a gap, whereas the real view moves the following
        // routes up.
        for (int& shown : mSlots)
            if (shown == destination)
                shown = -1;
        mLog.push_back("remove " + std::to_string(destination));
    }
    void UpdateSlotEnablement(std::size_t slot) override { mLog.push_back("enable " + std::to_string(slot)); }
    void UpdateHelpText() override { mLog.push_back("help"); }
    void EmitLockSrc(int source, int full) override
    {
        mLog.push_back("lock " + std::to_string(source) + " " + std::to_string(full));
    }
    void SetDestinationChooser(const Q::IModDestinationChoices* chooser) override { mChooser = chooser; }
    Texts Take()
    {
        // Hands the log over and empties it, so each expectation covers a single step, including
        // the order of its calls.
        Texts log;
        log.swap(mLog);
        return log;
    }

    int mSource;
    std::vector<int> mSlots;
    bool mLoading = false;
    const Q::IModDestinationChoices* mChooser = nullptr;
    Texts mLog;
};

struct Notifier : Instrument
{
    Notifier()
    {
        // The base fixture is complete by now, so its builder and generator can be extended. This
        // has to precede the first Build.
        FakeStrip::Register(builder);
        generator.mParams[kSources] = MakeParam("Mod source", 0.0f, 0.0f, 13);
        // The destination list starts at step 1 of 4, its first row, because a route that returns
        // to 0.5 is removed only while a destination is selected.
        generator.mParams[kDestinationList] = MakeParam("Mod destination", Step(1, 4), 0.0f, 4);
        // 12 sources times 3 rows give 36 routes. An amount of 0.5 stands for no route, so the
        // matrix starts empty, and an activation of 1.0 is on.
        for (std::uint32_t k = 0; k < 36; ++k)
        {
            generator.mParams[kFirstAmount + k] = MakeParam("Amount " + std::to_string(k), 0.5f, 0.5f);
            generator.mParams[kFirstActive + k] = MakeParam("Active " + std::to_string(k), 1.0f, 1.0f);
        }
    }
    static std::string Xml(const std::string& views, const std::string& extra = "")
    {
        // views lists the strips' titles separated by commas, and extra adds children such as a
        // choice tree. Just the first amount and the first activation are named; the routes after
        // them are reached through consecutive ids.
        return R"(<mod-strip-notifier title="Notifier" x="0" y="0" w="1" h="1" views=")" + views +
               R"(">)"
               R"(<multiple_params param="Mod source" title="current-mod-src"/>)"
               R"(<multiple_params param="Mod destination" title="current-mod-dest"/>)"
               R"(<multiple_params param="Amount 0" title="first-amount"/>)"
               R"(<multiple_params param="Active 0" title="first-activated"/>)" +
               extra + "</mod-strip-notifier>";
    }
    // The real strip view needs the four layer part volumes among the rows:
    // three rows of choices, then those four, and the blocks of its roles.
    void UseStripViewMatrix()
    {
        // Called before Build, so that the notifier and the views are built on this larger matrix.
        // Eight steps are none and seven rows.
        generator.mParams[kDestinationList] = MakeParam("Mod destination", Step(1, 8), 0.0f, 8);
        // Text 0 is none, so row r has text r + 1: row 1 is Inner and row 2 is Resonance.
        generator.mParams[kDestinationList].mItemTexts = {"None",
                                                          "Cutoff",
                                                          "Inner",
                                                          "Resonance",
                                                          "Layer A Part 1 Volume",
                                                          "Layer A Part 2 Volume",
                                                          "Layer B Part 1 Volume",
                                                          "Layer B Part 2 Volume"};
        // 12 sources times 7 rows are 84 routes, each with its amount, activation, curve and sum.
        // The loop also replaces the 36 amounts and activations made by the constructor.
        for (std::uint32_t k = 0; k < 84; ++k)
        {
            generator.mParams[kFirstAmount + k] = MakeParam("Amount " + std::to_string(k), 0.5f, 0.5f);
            generator.mParams[kFirstActive + k] = MakeParam("Active " + std::to_string(k), 1.0f, 1.0f);
            generator.mParams[kFirstCurve + k] = MakeParam("Curve " + std::to_string(k), 0.5f, 0.5f);
            generator.mParams[kFirstSum + k] = MakeParam("Sum " + std::to_string(k), 0.5f, 0.5f);
        }
        generator.mParams[kPresetLoading] = MakeParam("Preset loading", 0.0f, 0.0f, 2);
    }
    // A "mod-strip-view" of two slots, each with a title, an on/off button, an amount and a minimum.
    static std::string StripView(const std::string& name, int source)
    {
        // The titles follow one scheme, the strip's name, then Slot 1 or Slot 2, then the part, so
        // two strips in one window share no title. views has to name the slots exactly as the loop
        // below does.
        std::string xml = "<mod-strip-view title=\"" + name + "\" x=\"0\" y=\"10\" w=\"300\" h=\"80\" src-index=\"" +
                          std::to_string(source) + "\" views=\"" + name + " Slot 1," + name + " Slot 2\">" +
                          R"(<multiple_params param="Mod source" title="current-mod-src"/>)"
                          R"(<multiple_params param="Mod destination" title="current-mod-dest"/>)"
                          R"(<multiple_params param="Amount 0" title="first-amount"/>)"
                          R"(<multiple_params param="Active 0" title="first-activated"/>)"
                          R"(<multiple_params param="Curve 0" title="first-remap-curve"/>)"
                          R"(<multiple_params param="Sum 0" title="first-sum-result"/>)"
                          R"(<multiple_params param="Preset loading" title="preset-loading"/>)";
        for (int k = 1; k <= 2; ++k)
        {
            const std::string slot = name + " Slot " + std::to_string(k);
            const std::string x = std::to_string((k - 1) * 150);
            // These bindings are for the start only: each amount is built on Amount 0 and each
            // minimum on Cutoff A. When a route takes the slot, the view binds the amount to that
            // route and the minimum to the chosen parameter, or to none without a chooser.
            xml += "<smartcomponent title=\"" + slot + "\" x=\"" + x + "\" y=\"0\" w=\"140\" h=\"60\">" +
                   "<label title=\"" + slot + " Title\" x=\"30\" y=\"0\" w=\"100\" h=\"20\" text=\"\" " +
                   R"(font="Inter-Regular.ttf" fontsize="12" text-color="FFFFFFFF"/>)" + "<buttoncontrolled title=\"" +
                   slot + " OnOff\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" " + R"(param="Active 0"/>)" +
                   "<textslider title=\"" + slot + " Amount\" x=\"0\" y=\"20\" w=\"60\" h=\"20\" param=\"Amount 0\" " +
                   R"(font="Inter-Regular.ttf" fontsize="12" text-color="FFFFFFFF"/>)" + "<textslider title=\"" + slot +
                   " Min\" x=\"70\" y=\"20\" w=\"60\" h=\"20\" param=\"Cutoff A\" " +
                   R"(font="Inter-Regular.ttf" fontsize="12" text-color="FFFFFFFF"/>)" + "</smartcomponent>";
        }
        return xml + "<label title=\"" + name + " Help\" x=\"0\" y=\"60\" w=\"300\" h=\"20\" text=\"\" " +
               R"(font="Inter-Regular.ttf" fontsize="12" text-color="FFFFFFFF"/>)" + "</mod-strip-view>";
    }
    static std::string Strip(const std::string& name, int source, int slots = 2)
    {
        return std::string("<") + FakeStrip::kElement + " title=\"" + name +
               "\" x=\"0\" y=\"10\" w=\"10\" h=\"10\" src-index=\"" + std::to_string(source) + "\" slots=\"" +
               std::to_string(slots) + "\"/>";
    }
};
} // namespace

TEST_F(Notifier, RoutesTakeAndLeaveTheSlotsOfTheirSourcesStrips)
{
    // The empty entry between the two commas is skipped and does not fail the build. The strips
    // are listed in another order than their sources, so a strip has to be found by its source
    // index and not by its place in the list.
    ASSERT_TRUE(Build(Strip("Strip1", 1) + Strip("Strip0", 0) + Xml("Strip1,,Strip0"))) << Error();
    auto& strip = Find<FakeStrip>("Strip1");
    auto& other = Find<FakeStrip>("Strip0");
    // With 12 sources, amount 25 is source 1, row 2.
    generator.HostSets(kFirstAmount + 25, 0.6f);
    // The amount is passed on first, then the route takes the first free slot, and last comes the
    // lock, whose second number is 1 once no slot is free.
    EXPECT_EQ(strip.Take(), (Texts{"amount 2 0.6", "show 0 2", "help", "lock 1 0"}));
    // Source 0's strip hears nothing of a route of source 1.
    EXPECT_TRUE(other.Take().empty());
    // The same route again: shown already, only the lock.
    generator.HostSets(kFirstAmount + 25, 0.7f);
    EXPECT_EQ(strip.Take(), (Texts{"amount 2 0.7", "lock 1 0"}));
    // The last free slot: the strip is full.
    generator.HostSets(kFirstAmount + 13, 0.2f);
    // Amount 13 is 1 + 12, source 1 and row 1.
    EXPECT_EQ(strip.Take(), (Texts{"amount 1 0.2", "show 1 1", "help", "lock 1 1"}));
    // No slot left: nothing shown, the lock only.
    generator.HostSets(kFirstAmount + 1, 0.9f);
    EXPECT_EQ(strip.Take(), (Texts{"amount 0 0.9", "lock 1 1"}));
    // Back at 0.5 the route goes, while a destination is selected.
    generator.HostSets(kFirstAmount + 25, 0.5f);
    EXPECT_EQ(strip.Take(), (Texts{"amount 2 0.5", "remove 2"}));
    // Written without a notification, so the strip hears nothing of it. The list now stands at
    // none, and row 1 therefore keeps its slot when its amount returns to 0.5.
    generator.mParams[kDestinationList].mValue = 0.0f;
    generator.HostSets(kFirstAmount + 13, 0.5f);
    EXPECT_EQ(strip.Take(), (Texts{"amount 1 0.5"}));
    // Activation: strictly above 0.5 is on; a shown route re-enables its slot.
    generator.HostSets(kFirstActive + 13, 0.4f);
    // In enable 1 the number is the slot. Row 1 still sits in slot 1, while slot 0 was emptied
    // when row 2 left.
    EXPECT_EQ(strip.Take(), (Texts{"active 1 0", "enable 1"}));
    generator.HostSets(kFirstActive + 25, 0.5f);
    // Row 2 has no slot any more, so its activation is passed on and no slot is updated.
    EXPECT_EQ(strip.Take(), (Texts{"active 2 0"}));
    // While a preset loads, only the caches follow.
    strip.mLoading = true;
    // 37 - 12 is 25 again, the route of source 1 to row 2, which has no slot at this point.
    generator.HostSets(kFirstAmount + 37 - 12, 0.3f);
    EXPECT_EQ(strip.Take(), (Texts{"amount 2 0.3"}));
}

TEST_F(Notifier, TheChoosingSourcesStripFollowsTheDestinationChoices)
{
    UseStripViewMatrix();
    // Source 11 is the last of the twelve, and its strip is expected to receive the notifier as
    // its destination chooser. The choice element has three children for rows 0 to 2; the middle
    // one is a selector, so row 1 has no fixed parameter.
    ASSERT_TRUE(
        Build(StripView("Strip11", 11) + Xml("Strip11", R"(<choice><param name="Cutoff A"/>)"
                                                        R"(<choice param="Inner selector"><param name="Inner X"/>)"
                                                        R"(<param name="Inner Y"/></choice>)"
                                                        R"(<param name="Cutoff C"/></choice>)")))
        << Error();
    auto& strip = Find<Q::ModStripView>("Strip11");
    auto& notifier = Find<Q::ModStripNotifier>("Notifier");
    EXPECT_EQ(Inside(strip).GetDestinationChooser(), &notifier);
    EXPECT_EQ(Inside(notifier).GetSourceCount(), 12);
    // Three rows of choices and the four layer part volumes.
    EXPECT_EQ(Inside(notifier).GetDestinationCount(), 7);
    EXPECT_EQ(Inside(notifier).GetDestinationParam(0), static_cast<std::int32_t>(kA));
    // Inner selector is at 0, so row 1 leads to Inner X.
    EXPECT_EQ(Inside(notifier).GetDestinationParam(1), static_cast<std::int32_t>(kX));
    // Source 11's route to row 1 takes the view's first slot; its minimum edits the chosen parameter.
    generator.HostSets(kFirstAmount + 11 + 12, 0.6f);
    // An assertion and not an expectation, because the lines after it look at what the filled slot
    // shows.
    ASSERT_TRUE(strip.IsSlotFilled(0));
    EXPECT_EQ(strip.GetSlotDestination(0), 1);
    EXPECT_EQ(Inside(strip).GetSlots()[0].mTitle->GetText(), "Inner");
    EXPECT_EQ(Inside(strip).GetSlots()[0].mMin->GetParamIdFromIdx(0), kX);
    generator.HostSets(kInner, 1.0f);
    // The selector is read at the moment of asking, so the notifier answers Inner Y without the
    // route being placed again.
    EXPECT_EQ(Inside(notifier).GetDestinationParam(1), static_cast<std::int32_t>(kY));
    // Row 3 is the first layer part volume. It lies beyond the three choices and so has no
    // parameter here.
    EXPECT_EQ(Inside(notifier).GetDestinationParam(3), -1);
    // Placed again, the route follows the selector's new step.
    generator.HostSets(kFirstAmount + 11 + 12, 0.5f);
    // The destination list is still at step 1, so the return to 0.5 does free the slot and 0.7 can
    // take it afresh.
    EXPECT_FALSE(strip.IsSlotFilled(0));
    generator.HostSets(kFirstAmount + 11 + 12, 0.7f);
    EXPECT_EQ(Inside(strip).GetSlots()[0].mMin->GetParamIdFromIdx(0), kY);
}

TEST_F(Notifier, TheNotifierDrivesTheStripViewsOfItsSources)
{
    UseStripViewMatrix();
    ASSERT_TRUE(Build(StripView("Strip1", 1) + StripView("Strip0", 0) + Xml("Strip1,Strip0"))) << Error();
    auto& strip = Find<Q::ModStripView>("Strip1");
    auto& other = Find<Q::ModStripView>("Strip0");
    // Without the choosing source's link the minimum stays unbound.
    EXPECT_EQ(Inside(strip).GetDestinationChooser(), nullptr);
    std::vector<std::pair<int, int>> locks;
    // The real view announces the lock as a signal, where the fake strip logs it: source first,
    // then 1 for full.
    auto locked = Listen<void(int, int)>(strip, "LockSrc", [&](int s, int full) { locks.emplace_back(s, full); });
    const std::string help = "Drag knob contours to create or edit a modulation routing";
    // With 12 sources, amount 25 is source 1, row 2.
    generator.HostSets(kFirstAmount + 25, 0.6f);
    EXPECT_EQ(strip.GetSlotDestination(0), 2);
    EXPECT_EQ(strip.GetAmount(2), 0.6f);
    EXPECT_EQ(Inside(strip).GetSlots()[0].mTitle->GetText(), "Resonance");
    // The slider was built on Amount 0 and now edits the route's own amount, id 40425.
    EXPECT_EQ(Inside(strip).GetSlots()[0].mAmount->GetParamIdFromIdx(0), kFirstAmount + 25);
    EXPECT_EQ(Inside(strip).GetSlots()[0].mMin->GetParamIdFromIdx(0), UI::IViewControlled::kNoParam);
    EXPECT_EQ(Inside(strip).GetHelpLabel()->GetText(), help + " (1/2) assigned");
    ASSERT_FALSE(locks.empty());
    EXPECT_EQ(locks.back(), std::make_pair(1, 0));
    EXPECT_FALSE(other.IsSlotFilled(0));
    // The last free slot: the strip is full.
    generator.HostSets(kFirstAmount + 13, 0.2f);
    EXPECT_EQ(strip.GetSlotDestination(1), 1);
    EXPECT_EQ(Inside(strip).GetHelpLabel()->GetText(), help + " (2/2) assigned");
    EXPECT_EQ(locks.back(), std::make_pair(1, 1));
    // An activation at 0.4 disables the slot's widgets.
    generator.HostSets(kFirstActive + 25, 0.4f);
    EXPECT_FALSE(Inside(strip).GetSlots()[0].mAmount->isEnabled());
    // Slot 1 shows row 1, whose activation is still 1.0, so disabling stays with the slot of the
    // route concerned.
    EXPECT_TRUE(Inside(strip).GetSlots()[1].mAmount->isEnabled());
    // Back at 0.5 the route goes and the other moves up.
    generator.HostSets(kFirstAmount + 25, 0.5f);
    // Row 1 moves from slot 1 to slot 0. A slot is free again, so the help text counts one route
    // and the lock goes back to 0.
    EXPECT_EQ(strip.GetSlotDestination(0), 1);
    EXPECT_FALSE(strip.IsSlotFilled(1));
    EXPECT_EQ(Inside(strip).GetHelpLabel()->GetText(), help + " (1/2) assigned");
    EXPECT_EQ(locks.back(), std::make_pair(1, 0));
    // While a preset loads, only the amount cache follows.
    generator.mParams[kPresetLoading].mValue = 1.0f;
    // 1 + 36 is source 1 and row 3. Slot 1 is free for this route, and it still must not be given
    // it.
    generator.HostSets(kFirstAmount + 1 + 36, 0.3f);
    EXPECT_EQ(strip.GetAmount(3), 0.3f);
    EXPECT_FALSE(strip.IsSlotFilled(1));
}

TEST_F(Notifier, BadStripListsFailTheBuild)
{
    struct Case
    {
        std::string components;
        std::string error;
    };
    // Plain exists but is a label, and is reported just like a name that does not exist. Sources
    // run from 0 to 11, so 12 is the first index too big. In the last case the inner selector has
    // four steps and one child; the outer choice has no parameter and so no steps to match.
    const Case cases[] = {
        {Strip("Strip1", 1) + Xml("Strip1,Nope"), "There is no ModStripView named 'Nope'"},
        {R"(<label title="Plain" x="0" y="0" w="1" h="1"/>)" + Xml("Plain"), "There is no ModStripView named 'Plain'"},
        {Strip("Strip12", 12) + Xml("Strip12"), "The source index of the view is too big 'Strip12'"},
        {Xml("", R"(<multiple_params param="Inner X" title="amount"/>)"), "Notifier : unsupported parameter amount"},
        {Xml("", R"(<choice><param name="Cutoff A"/><choice param="Four steps"><param name="Inner X"/></choice>)"
                 R"(</choice>)"),
         "[ParamChooser] Nb of choices for parameter : Four steps do not match nb of discrete values [Notifier]"},
    };
    for (const Case& c : cases)
    {
        root.ClearSmartChildren();
        WithInstrumentElements<MemoryBuilder> fresh{&root, generator, nullptr, MemoryBuilder::kByName};
        UI::AddAllFamilies(fresh);
        // The new builder does not know the fake strip yet, since the fixture registered it with
        // its own builder. Without this line the cases would fail on an unknown element and not on
        // the text they expect.
        FakeStrip::Register(fresh);
        static int builds = 0;
        const std::string path = ScratchFile(
            "instrument_strips_" + std::to_string(::getpid()) + "_" + std::to_string(++builds) + ".xml",
            "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" + c.components + "</components></rootnode>");
        EXPECT_FALSE(fresh.BuildUI(path)) << c.error;
        EXPECT_EQ(GraphicsTest::BuiltErrorMessage(fresh.GetLastError()), c.error) << fresh.GetLastError();
    }
    // A source list without a source leaves the matrix without columns.
    generator.mParams[kSources].mItems = 1;
    // With a single step the list holds none and nothing else: 1 - 1 = 0 sources, where 13 steps
    // gave 12. The views list is empty, so no strip can be the cause of the error.
    EXPECT_FALSE(Build(Xml("")));
    EXPECT_NE(Error().find("Notifier: the source and destination lists need at least one entry"), std::string::npos)
        << Error();
}
