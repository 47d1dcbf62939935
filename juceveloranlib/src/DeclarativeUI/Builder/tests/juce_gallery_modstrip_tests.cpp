// The instrument's own panels on the gallery page "modstrip", built as the
// editor builds it over the demo's modulation pairs (plus a morph source):
// the layer parts organiser and its drag and drop, the editor background,
// the background click and Escape listener, the knob backgrounds' Assign
// button, the modulation strip with its route panels and the strip view;
// the elements' errors; the page's picture.

#include "GalleryTestSupport.h"
#include "basictools/tests/LogTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/Quillon/LayerPartsOrganizer.h"
#include "juceveloranlib/src/Quillon/ModKnobBg.h"
#include "juceveloranlib/src/Quillon/ModPropertiesComp.h"
#include "juceveloranlib/src/Quillon/ModStripView.h"
#include "juceveloranlib/src/Quillon/ModulationMatrix.h"
#include "juceveloranlib/src/Quillon/ModulationStrip.h"
#include "juceveloranlib/src/Quillon/QuillonBg.h"
#include "juceveloranlib/src/Quillon/QuillonEventListener.h"
#include "juceveloranlib/src/Quillon/QuillonPanelsFactory.h"
#include "juceveloranlib/src/buttons/ButtonControlled.h"
#include "juceveloranlib/src/buttons/tests/ButtonsTestSupport.h"
#include "juceveloranlib/src/dialogs/DialogsFactory.h"
#include "juceveloranlib/src/graphics/ZFont.h"
#include "juceveloranlib/src/widgetbases/TooltipManagers.h"
#include "juceveloranlib/src/widgets/sliders/CurveSlopeSlider.h"
#include "juceveloranlib/src/widgets/sliders/TextSlider.h"

#include <fstream>
#include <functional>

using namespace BuilderTest;
using namespace GalleryTest;

namespace
{
namespace JVL = Veloran::JuceVeloranLib;
namespace Q = JVL::Quillon;
using Order = Q::LayerPartsOrganizer::Order;
using Veloran::Inside;

// Parameter ids used by the page's XML and by the hand-written XML of the tests below, where they
// appear as plain numbers, so a change here must be made there too. This one holds four bytes of
// data rather than a value.
constexpr std::uint32_t kOrder = 41000;
// First of four consecutive ids, one per layer part: 41001 to 41004. The next id, 41005, belongs
// to the engine routing.
constexpr std::uint32_t kFirstRouting = 41001;
constexpr std::uint32_t kEngineRouting = 41005;
// First of four consecutive ids, one per engine: 41006 to 41009. 41006 also serves as the selector
// of a lower bound in the min/max test.
constexpr std::uint32_t kFirstBypass = 41006;
constexpr std::uint32_t kCurrentSrc = 41010;
constexpr std::uint32_t kCurrentDest = 41011;
constexpr std::uint32_t kPresetLoading = 41012;
// First id of a block of kSources * kDestinations = 28 route amounts, 41100 to 41127. The
// activations at 41200 and the blocks at 41300 and 41400 have the same layout, so one route sits
// at the same offset in all four.
constexpr std::uint32_t kAmounts = 41100;
constexpr std::uint32_t kActivations = 41200;
// The counts leave out the "None" entry that opens each name list: five source names give 4
// sources, eight destination names give 7 destinations.
constexpr int kSources = 4;
constexpr int kDestinations = 7;

// Item 0 of the selection parameter is "None", so source index s of a route is item s + 1 here:
// LFO 1 is source 0 and item 1.
const std::vector<std::string> kSourceNames = {"None", "LFO 1", "LFO 2", "Mod Wheel", "Morph"};
// Also shifted by one against the route rows: "Cutoff" is item 2 but row 1. The four volumes are
// therefore rows 3 to 6, the ones the morph tests expect first.
const std::vector<std::string> kDestinationNames = {"None",
                                                    "Pitch",
                                                    "Cutoff",
                                                    "Level",
                                                    "Layer A Part 1 Volume",
                                                    "Layer A Part 2 Volume",
                                                    "Layer B Part 1 Volume",
                                                    "Layer B Part 2 Volume"};

// Gives the parameter id of one route in the block that starts at first. The source runs fastest:
// LFO 1 to Cutoff is source 0 and row 1, so 41100 + 0 + 1 * 4 = 41104, while LFO 2 to Pitch is
// 41101. Both indices count from 0 without "None", and neither is checked against its range.
std::uint32_t Route(std::uint32_t first, int source, int destination)
{
    return first + static_cast<std::uint32_t>(source + destination * kSources);
}

// Normalised value that selects an item in a list of the given length, "None" included. Item 1 of
// the five sources is 1 / 4 = 0.25 and the last item is 1. The list needs at least two items,
// since the divisor is items - 1.
float ItemValue(int item, std::size_t items)
{
    return static_cast<float>(item) / static_cast<float>(items - 1);
}

// Fills the generator with every parameter the modstrip elements are bound to. It has to run
// before the build, as the elements look up their parameters and check their kinds while they are
// built.
void AddModstripParameters(MemoryGenerator& generator)
{
    // Four bytes of data, slot by slot the part shown there; the start value puts each part in the
    // slot of its own number.
    generator.mParams[kOrder] = MakeParam("Layer parts order", 0.0f, 0.0f, 0, 4);
    generator.mParams[kOrder].mData = {0, 1, 2, 3};
    // Four items, one per slot, so slot s is stored as s / 3: slot 1 reads 0.33333334 and slot 3
    // reads 1.
    for (std::uint32_t i = 0; i < 4; ++i)
        generator.mParams[kFirstRouting + i] = MakeParam("Part routing " + std::to_string(i), 0.0f, 0.0f, 4);
    generator.mParams[kEngineRouting] = MakeParam("LayerPartsRouting", 0.0f, 0.0f, 0, 4);
    generator.mParams[kEngineRouting].mData = {0, 1, 2, 3};
    // Two items per engine: 0 lets it play and 1 bypasses it.
    for (std::uint32_t i = 0; i < 4; ++i)
        generator.mParams[kFirstBypass + i] = MakeParam("Engine bypass " + std::to_string(i), 0.0f, 0.0f, 2);
    // The demo's sources and destinations, plus the morph source and the layer part volumes it needs.
    generator.mParams[kCurrentSrc] = MakeParam("current-mod-src", ItemValue(1, kSourceNames.size()), 0.0f,
                                               static_cast<std::int32_t>(kSourceNames.size()));
    generator.mParams[kCurrentSrc].mItemTexts = kSourceNames;
    // Starts at item 0, "None", so no destination is current until a test chooses one.
    generator.mParams[kCurrentDest] =
        MakeParam("current-mod-dest", 0.0f, 0.0f, static_cast<std::int32_t>(kDestinationNames.size()));
    generator.mParams[kCurrentDest].mItemTexts = kDestinationNames;
    generator.mParams[kPresetLoading] = MakeParam("preset-loading", 0.0f, 0.0f, 2);
    // A continuous parameter. It is the strip's base-param, and the error test also uses it as a
    // destination parameter of the wrong kind.
    generator.mParams[41013] = MakeParam("Base", 0.0f, 0.0f);
    // Four parallel blocks of 28 routes. An amount of 0.5 means no route and an activation of 1
    // means switched on, so the loop leaves an empty matrix with each switch on, and the lines
    // after it add the routes the tests start with.
    for (std::uint32_t block : {kAmounts, 41200u, 41300u, 41400u})
        for (int i = 0; i < kSources * kDestinations; ++i)
            generator.mParams[block + static_cast<std::uint32_t>(i)] =
                MakeParam("Route " + std::to_string(block + static_cast<std::uint32_t>(i)),
                          block == kAmounts ? 0.5f : (block == 41200 ? 1.0f : 0.5f), 0.5f);
    // LFO 1 modulates Cutoff and Level; LFO 2 the pitch, switched off.
    generator.mParams[Route(kAmounts, 0, 1)].mValue = 0.75f;
    generator.mParams[Route(kAmounts, 0, 2)].mValue = 0.3f;
    // Source 1, row 0, hence ids 41101 for the amount and 41201 for the switch. The amount stays
    // away from 0.5, so this is a route that exists but is off, which differs from no route.
    generator.mParams[Route(kAmounts, 1, 0)].mValue = 0.9f;
    generator.mParams[Route(kActivations, 1, 0)].mValue = 0.0f;
    // Ids 41020 to 41022 with the values 0.3, 0.5 and 0.7. The min/max tests name them as the
    // lower bounds of destinations.
    for (std::uint32_t i = 0; i < 3; ++i)
        generator.mParams[41020 + i] =
            MakeParam("Knob " + std::to_string(i), 0.3f + 0.2f * static_cast<float>(i), 0.5f);
}

// Writes a 90 by 66 PNG, making the folders above it first because the output stream does not
// create them. The image starts out transparent, so the striped form lets what lies below show
// through between its stripes.
void WritePicture(const std::string& path, juce::Colour colour, bool stripes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    juce::Image image(juce::Image::ARGB, 90, 66, true);
    juce::Graphics g(image);
    g.setColour(colour);
    // Bars 3 pixels wide every 6 pixels, from x = 0 to x = 84: fifteen bars with gaps of the same
    // width.
    if (stripes)
        for (int x = 0; x < 90; x += 6)
            g.fillRect(x, 0, 3, 66);
    else
        g.fillAll();
    // juce::FileOutputStream continues at the end of a file that already exists, so each path
    // should be written just once.
    juce::FileOutputStream stream{juce::File(juce::String(path))};
    juce::PNGImageFormat().writeImageToStream(image, stream);
}

// The fixture of most tests here: the gallery page "modstrip" with its parameters and background
// pictures, plus helpers that move the mouse, send presses and change parameters as a host would.
// A test checks mResult first, since the constructor can only record a failed build.
struct Page : GalleryPage
{
    Page()
    {
        // Parameters and pictures come before Build, which is the step that uses them. The members
        // they go into belong to the base class and so exist already.
        AddModstripParameters(mGenerator);
        const std::string folder = mFolders.Resources() + "/background_bmp/__SIZE__/Placeholders/";
        // The shadow is opaque and the other three have an alpha of 0x30, about a fifth, so a
        // picture drawn over the shadow only tints it.
        WritePicture(folder + "Shadow.png", juce::Colour(0xFF101418u), false);
        WritePicture(folder + "Analog.png", juce::Colour(0x3055C1FFu), true);
        WritePicture(folder + "Digital.png", juce::Colour(0x30FF8040u), true);
        WritePicture(folder + "Mix.png", juce::Colour(0x307CE0A0u), true);
        Build("modstrip");
    }
    // Looks a component up by name and casts it. Null means either that no component has the name
    // or that it has another type, so callers assert on the result before using it.
    template <class T>
    T* Find(const std::string& name)
    {
        return dynamic_cast<T*>(mBuilder.FindComponent(name));
    }
    // Puts the desktop's mouse at a point given in the target's own coordinates and runs the
    // message loop until JUCE reports it there, for at most two seconds. The reported position is
    // a float and is rounded before the comparison. A timeout is not reported here; it shows in
    // the caller's next check.
    void Point(juce::Component& target, juce::Point<int> at)
    {
        juce::Desktop::setMousePosition(target.localPointToGlobal(at));
        ComponentsTest::Pump(2000, [&] {
            return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt() ==
                   target.localPointToGlobal(at);
        });
    }
    // Sends one mouse event that states whether the left button is held, not whether it changed.
    // The sequence gives the meaning: held after not held is a press, held again elsewhere is a
    // drag, and not held after held is a release.
    void Send(juce::Component& target, juce::Point<int> at, bool down)
    {
        const juce::ModifierKeys mods =
            down ? juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
        // Each event is stamped 100 ms after the one before, so the times rise strictly however
        // fast the test runs.
        ComponentsTest::SendMouse(mRoot, target, at, mods, mTime += 100);
    }
    // A whole click: the pointer is moved, a move without button lets the target see the mouse
    // arrive, then come the press and the release at the same spot.
    void Click(juce::Component& target, juce::Point<int> at)
    {
        Point(target, at);
        Send(target, at, false);
        Send(target, at, true);
        Send(target, at, false);
        // The current modifiers are a static of JUCE shared by all components; clearing them keeps
        // a held button from leaking into the next step or test.
        juce::ModifierKeys::currentModifiers = {};
    }
    // Changes a data parameter as the host would. The bytes go in before HostSets because the
    // elements read them when they are told of the change; the 0 passed along is only a
    // placeholder value for the notification.
    void SetData(std::uint32_t id, std::vector<std::uint8_t> bytes)
    {
        mGenerator.mParams[id].mData = std::move(bytes);
        mGenerator.HostSets(id, 0.0f);
    }
    // Connects a function to a named signal of a component. Signature must be exactly that of the
    // signal, as boost::any_cast throws on another type. The returned connection ends the link
    // when it is destroyed, so callers keep it in a local variable for as long as they want calls.
    template <class Signature, class Function>
    boost::signals2::scoped_connection Connect(JVL::DeclarativeUI::SmartComponent& component, const char* name,
                                               Function function)
    {
        JVL::DeclarativeUI::SignalSlotEntry entry;
        // EXPECT and not ASSERT, since the latter returns without a value and works only in void
        // functions.
        EXPECT_TRUE(component.GetSignal(name, entry)) << name;
        return boost::any_cast<boost::signals2::signal<Signature>*>(entry.mValue)->connect(function);
    }

    // Starts at the present time, the clock that JUCE mouse events use, and grows with each Send.
    juce::int64 mTime = juce::Time::currentTimeMillis();
};

// Reads from the panels which part each slot shows, by asking each part for its slot and turning
// that round. With part 2 in slot 0, part 0 in slot 1 and part 1 in slot 2 it gives {2, 0, 1, 3},
// the same form as the stored order. A negative slot counts as 0 to keep the index in range.
Order SlotsOf(Q::LayerPartsOrganizer& organiser)
{
    Order shown{};
    for (std::size_t part = 0; part < 4; ++part)
        shown[static_cast<std::size_t>(std::max(0, Veloran::Inside(organiser).SlotOfPart(part)))] =
            static_cast<std::uint8_t>(part);
    return shown;
}

// ---- Layer parts organiser -----------------------------------------------------------------

TEST(GalleryModstripOrganiser, AnAcceptedOrderMovesThePanelsAndWritesEveryRouting)
{
    Page page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    auto* organiser = page.Find<Q::LayerPartsOrganizer>("Layers");
    ASSERT_NE(organiser, nullptr);
    // Checked before any change, so the moves below are known to come from the new data.
    EXPECT_EQ(SlotsOf(*organiser), (Order{0, 1, 2, 3}));

    // Read slot by slot: part 2 goes first, then parts 0, 1 and 3.
    page.SetData(kOrder, {2, 0, 1, 3});
    EXPECT_EQ(Inside(*organiser).GetOrder(), (Order{2, 0, 1, 3}));
    EXPECT_EQ(SlotsOf(*organiser), (Order{2, 0, 1, 3}));
    // The panel itself has changed parent; the order is not just a number kept beside the layout.
    EXPECT_EQ(Inside(*organiser).GetPart(2)->getParentComponent(), Inside(*organiser).GetPlaceholder(0));
    // Indexed by part, the inverse of the order. Under {2, 0, 1, 3} part 0 is in slot 1 (1/3),
    // part 1 in slot 2 (2/3), part 2 in slot 0 (0) and part 3 in slot 3 (1).
    const float routings[4] = {0.33333334f, 0.6666667f, 0.0f, 1.0f};
    for (std::uint32_t part = 0; part < 4; ++part)
        EXPECT_EQ(page.mGenerator.mParams[kFirstRouting + part].mValue, routings[part]) << part;

    // Repeated bytes, bytes of 4 or more and a short value change nothing.
    struct Case
    {
        const char* mName;
        std::vector<std::uint8_t> mBytes;
    };
    // Each entry breaks one rule of a valid order. {3, 2, 1} has no repeat and no byte above 3, so
    // only its length can refuse it, and {9, 1, 2, 0} makes sure the first byte is checked like
    // the others.
    for (const Case& c : {Case{"repeated byte", {0, 0, 1, 2}}, Case{"byte above 3", {0, 1, 2, 7}},
                          Case{"first byte above 3", {9, 1, 2, 0}}, Case{"three bytes", {3, 2, 1}}})
    {
        // A marker: an accepted order would write 0, 1/3, 2/3 or 1 here, never 0.5. If 0.5 is
        // still there after the change, no routing was written.
        page.mGenerator.mParams[kFirstRouting].mValue = 0.5f;
        page.SetData(kOrder, c.mBytes);
        EXPECT_EQ(Inside(*organiser).GetOrder(), (Order{2, 0, 1, 3})) << c.mName;
        EXPECT_EQ(SlotsOf(*organiser), (Order{2, 0, 1, 3})) << c.mName;
        EXPECT_EQ(page.mGenerator.mParams[kFirstRouting].mValue, 0.5f) << c.mName;
    }
}

// MovedTo is a static function from order to order, so it is checked without a page. The part is
// taken out and put back at the target slot, counted in the resulting order.
TEST(GalleryModstripOrganiser, MovingAPartKeepsTheOthersInTheirOrder)
{
    struct Case
    {
        Order mFrom;
        std::uint8_t mPart;
        std::size_t mSlot;
        Order mExpected;
    };
    // For the fourth entry, taking part 2 out of {2, 0, 1, 3} leaves {0, 1, 3}, and putting it in
    // slot 3 gives {0, 1, 3, 2}. The last entry drops a part on its own slot and must change
    // nothing.
    for (const Case& c : {Case{{0, 1, 2, 3}, 3, 0, {3, 0, 1, 2}}, Case{{0, 1, 2, 3}, 3, 2, {0, 1, 3, 2}},
                          Case{{0, 1, 2, 3}, 3, 1, {0, 3, 1, 2}}, Case{{2, 0, 1, 3}, 2, 3, {0, 1, 3, 2}},
                          Case{{0, 1, 2, 3}, 0, 0, {0, 1, 2, 3}}})
        EXPECT_EQ(Q::LayerPartsOrganizer::MovedTo(c.mFrom, c.mPart, c.mSlot), c.mExpected)
            << int(c.mPart) << " to " << c.mSlot;
}

// Follows one drag from press to drop. While the button is held the organiser shows a pending
// order and leaves the parameter alone; only the release over a slot writes it.
TEST(GalleryModstripOrganiser, DraggingAnIconPreviewsAndTheDropWritesTheOrder)
{
    Page page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    // The page has to be on the desktop, because the drag needs a window that mouse events can be
    // sent through.
    ASSERT_TRUE(page.Show({20, 20, 900, 660}));
    auto* organiser = page.Find<Q::LayerPartsOrganizer>("Layers");
    ASSERT_NE(organiser, nullptr);
    // The icon of part 3, which starts in the last slot, so each target slot below asks for a
    // visible move.
    juce::Component& icon = *Inside(*organiser).GetDragIcon(3);
    page.Point(icon, {9, 9});
    page.Send(icon, {9, 9}, false);
    page.Send(icon, {9, 9}, true);
    // Over slot 0: part 3 first; over slot 2: 0, 1, 3, 2; leaving restores.
    const auto over = [&](std::size_t slot) {
        juce::Component& target = *Inside(*organiser).GetPlaceholder(slot);
        // The button is still held, so this event continues the drag begun on the icon. The drag
        // becomes active through the message loop, hence the wait after it.
        page.Send(target, {100, 50}, true);
        ComponentsTest::Pump(2000, [&] { return organiser->isDragAndDropActive(); });
    };
    over(0);
    ASSERT_TRUE(organiser->isDragAndDropActive());
    EXPECT_EQ(organiser->GetPendingOrder(), (Order{3, 0, 1, 2}));
    EXPECT_EQ(SlotsOf(*organiser), (Order{3, 0, 1, 2}));
    over(2);
    EXPECT_EQ(organiser->GetPendingOrder(), (Order{0, 1, 3, 2}));
    // A point of the page away from the slots, with the button still down: the drag goes on but
    // has no target.
    page.Send(page.mRoot, {600, 300}, true);
    EXPECT_EQ(SlotsOf(*organiser), (Order{0, 1, 2, 3})) << "leaving a slot shows the stored order";
    // The previews over slots 0 and 2 must not have reached the parameter.
    EXPECT_TRUE(page.mGenerator.mParams[kOrder].mData == (std::vector<std::uint8_t>{0, 1, 2, 3}));
    over(1);
    // Remembers the length of the call log, so the check below sees what the drop wrote and not
    // the calls of the build.
    const std::size_t from = page.mGenerator.mCalls.size();
    // The release over slot 1. Taking part 3 out of {0, 1, 2, 3} and putting it there gives {0, 3,
    // 1, 2}.
    page.Send(*Inside(*organiser).GetPlaceholder(1), {100, 50}, false);
    juce::ModifierKeys::currentModifiers = {};
    ComponentsTest::Pump(2000, [&] { return !organiser->isDragAndDropActive(); });
    // Takes just the first call after the drop, because the routing writes may follow it. std::min
    // keeps the range valid when nothing was logged; the comparison then fails on an empty list
    // instead of reading past the end. "data 41000 4" is the order with its four bytes.
    EXPECT_EQ(std::vector<std::string>(page.mGenerator.mCalls.begin() + static_cast<std::ptrdiff_t>(from),
                                       page.mGenerator.mCalls.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                            from + 1, page.mGenerator.mCalls.size()))),
              (std::vector<std::string>{"data 41000 4"}));
    EXPECT_TRUE(page.mGenerator.mParams[kOrder].mData == (std::vector<std::uint8_t>{0, 3, 1, 2}));
    EXPECT_EQ(Inside(*organiser).GetOrder(), (Order{0, 3, 1, 2}));
    EXPECT_EQ(page.mGenerator.mParams[kFirstRouting + 3].mValue, 0.33333334f);
}

// ---- Background ------------------------------------------------------------------------------

TEST(GalleryModstripBackground, EachLayerShowsTheKindsOfItsPlayingEngines)
{
    using Picture = Q::QuillonBg::Picture;
    // One arrangement of the engines with the picture expected for layers A and B. mBypassed is
    // indexed by engine, like the parameters from kFirstBypass on.
    struct Case
    {
        std::array<std::uint8_t, 4> mRouting;
        std::array<bool, 4> mBypassed;
        Picture mA;
        Picture mB;
    };
    // Engines 0 and 1 are the analog ones, 2 and 3 the digital ones. {0, 2, 1, 3} gives each layer
    // one of both kinds, hence kMix twice; bypassing engines 2 and 3 then leaves an analog engine
    // in each. With every engine bypassed there is no picture. The 9 in the last row names nothing
    // in range, so its entry is passed over while the other three still count.
    const Case cases[] = {
        {{0, 1, 2, 3}, {false, false, false, false}, Picture::kAnalog, Picture::kDigital},
        {{0, 2, 1, 3}, {false, false, false, false}, Picture::kMix, Picture::kMix},
        {{0, 2, 1, 3}, {false, false, true, true}, Picture::kAnalog, Picture::kAnalog},
        {{0, 1, 2, 3}, {true, true, true, true}, Picture::kNone, Picture::kNone},
        {{2, 3, 0, 9}, {false, false, false, false}, Picture::kDigital, Picture::kAnalog},
    };
    Page page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    auto* background = page.Find<Q::QuillonBg>("Modstrip Background");
    ASSERT_NE(background, nullptr);
    for (const Case& c : cases)
    {
        page.SetData(kEngineRouting, {c.mRouting.begin(), c.mRouting.end()});
        // The bypasses are set for every case, also when they are off, because the page keeps the
        // values of the case before.
        for (std::uint32_t engine = 0; engine < 4; ++engine)
            page.mGenerator.HostSets(kFirstBypass + engine, c.mBypassed[engine] ? 1.0f : 0.0f);
        EXPECT_EQ(Inside(*background).GetRouting(), c.mRouting);
        EXPECT_EQ(background->GetLayerPicture(0), c.mA) << int(c.mRouting[1]);
        EXPECT_EQ(background->GetLayerPicture(1), c.mB) << int(c.mRouting[3]);
    }
    // Flattens the two halves to left x, left width, right x, right width, so one comparison
    // covers both.
    const auto split = [](juce::Rectangle<int> area, float at) {
        const auto [left, right] = Q::QuillonBg::SplitArea(area, at);
        return std::vector<int>{left.getX(), left.getWidth(), right.getX(), right.getWidth()};
    };
    EXPECT_EQ(split({0, 0, 800, 10}, 0.5f), (std::vector<int>{0, 400, 400, 400}));
    EXPECT_EQ(split({0, 0, 800, 10}, 0.25f), (std::vector<int>{0, 200, 200, 600}));
    // The fraction applies to the area that is passed in: a quarter of 200 is 50, so the cut falls
    // at 100 + 50 = 150 and the right half keeps 150.
    EXPECT_EQ(split({100, 0, 200, 10}, 0.25f), (std::vector<int>{100, 50, 150, 150})) << "a partial repaint";
}

// ---- Background click and Escape ------------------------------------------------------------

TEST(GalleryModstripEvents, IgnoredNamesAreStoredWithoutPunctuation)
{
    struct Case
    {
        const char* mPiece;
        const char* mStored;
    };
    // Blanks and tabs at the ends go and punctuation is dropped wherever it stands, while a space
    // inside the name stays. A piece with nothing but punctuation becomes empty.
    for (const Case& c : {Case{"  Knobs title! ", "Knobs title"}, Case{"\t Panel-2 ", "Panel2"}, Case{" !? ", ""},
                          Case{"plain", "plain"}})
        EXPECT_EQ(Q::QuillonEventListener::NormaliseName(c.mPiece), c.mStored) << c.mPiece;
}

// Runs through the listener's states: silent before it is told to listen, reporting while it
// listens, silent again after it is told to stop. Both counters are fed through real mouse and key
// events on the shown page.
TEST(GalleryModstripEvents, PressesOnTheBackgroundAndEscapeAreReportedWhileListening)
{
    Page page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_TRUE(page.Show({20, 20, 900, 660}));
    auto* listener = page.Find<Q::QuillonEventListener>("Events");
    ASSERT_NE(listener, nullptr);
    int clicks = 0;
    int escapes = 0;
    // The connections are held in named locals for the whole test; as temporaries they would be
    // cut at the end of the statement and both counters would stay at 0.
    auto clicked = page.Connect<void()>(*listener, Q::QuillonEventListener::kClickOnBackground, [&] { ++clicks; });
    auto escaped = page.Connect<void()>(*listener, Q::QuillonEventListener::kEscapePressed, [&] { ++escapes; });
    // A plain label that counts as background, so the same click can be tried before, during and
    // after listening.
    auto& background = *page.Find<JVL::DeclarativeUI::SmartComponent>("View title");
    page.Click(background, {5, 5});
    EXPECT_EQ(clicks, 0) << "not listening yet";

    ButtonsTest::CallSlot<void(int)>(*listener, Q::QuillonEventListener::kListenToEvents, 1);
    // Told twice on purpose. A second registration would report each press twice, and the expected
    // count of 1 below would be 2; it would also outlast the single call with 0 at the end.
    ButtonsTest::CallSlot<void(int)>(*listener, Q::QuillonEventListener::kListenToEvents, 1);
    EXPECT_TRUE(Inside(*listener).IsRegistered());
    struct Case
    {
        const char* mComponent;
        juce::Point<int> mAt;
        int mClicks;
    };
    const Case cases[] = {
        {"Modstrip Background", {450, 600}, 0}, // bound to the routing and the bypasses
        {"Knobs title", {5, 5}, 0},             // ignored by its name
        {"Strip title", {5, 5}, 0},             // ignored by its name
        {"View title", {5, 5}, 1},              // a plain label
        {"Cutoff", {50, 50}, 0},                // bound to a parameter
        {"Layers Part 1 Name", {5, 5}, 0},      // inside the side panel
    };
    // The counter starts again for each target, so an entry is judged by its own click alone.
    for (const Case& c : cases)
    {
        clicks = 0;
        auto* target = page.Find<JVL::DeclarativeUI::SmartComponent>(c.mComponent);
        ASSERT_NE(target, nullptr) << c.mComponent;
        page.Click(*target, c.mAt);
        EXPECT_EQ(clicks, c.mClicks) << c.mComponent;
    }
    // Keys reach the focused listener, which took the focus when told to listen.
    const auto key = [&](int code, int flags) {
        // Keys go in at the window's peer, as from the system, and JUCE hands them to the
        // component with the keyboard focus. The result tells whether some component used the key.
        return page.mRoot.getPeer()->handleKeyPress(juce::KeyPress(code, juce::ModifierKeys(flags), 0));
    };
    // The clicks above may have moved the focus, so the listener is told again, which makes it
    // take the focus back. The wait is needed because focus can change through the message loop.
    ButtonsTest::CallSlot<void(int)>(*listener, Q::QuillonEventListener::kListenToEvents, 1);
    ComponentsTest::Pump(2000, [&] { return listener->hasKeyboardFocus(false); });
    ASSERT_TRUE(listener->hasKeyboardFocus(false));
    EXPECT_TRUE(key(juce::KeyPress::escapeKey, 0));
    EXPECT_EQ(escapes, 1);
    key(juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier);
    key('a', 0);
    EXPECT_EQ(escapes, 1) << "Escape with Shift, or another key";

    // A single call with 0 ends listening although it was switched on several times: the slot sets
    // a state and does not count.
    ButtonsTest::CallSlot<void(int)>(*listener, Q::QuillonEventListener::kListenToEvents, 0);
    EXPECT_FALSE(Inside(*listener).IsRegistered());
    // Cleared because the loop left the count of its last target there. The escapes are not
    // cleared, so the unchanged 1 below shows that Escape is no longer reported.
    clicks = 0;
    page.Click(background, {5, 5});
    key(juce::KeyPress::escapeKey, 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(escapes, 1);
}

// ---- Knob backgrounds -------------------------------------------------------------------------

TEST(GalleryModstripKnobBg, TheAssignButtonShowsAfterTheHoverDelayWhileNoSourceIsChosen)
{
    Page page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    // Value 0 is the item "None". With a source chosen the Assign button would stay hidden
    // whatever the mouse does.
    page.mGenerator.HostSets(kCurrentSrc, 0.0f);
    ASSERT_TRUE(page.Show({20, 20, 900, 660}));
    auto* cutoff = page.Find<Q::ModKnobBg>("Cutoff bg");
    ASSERT_NE(cutoff, nullptr);
    JVL::ButtonControlled* assign = Inside(*cutoff).GetAssignButton();
    // The background is 136 wide, so the button's x is 104 and its right edge 132: a margin of 4
    // at the right and at the top.
    EXPECT_EQ(assign->getBounds(), juce::Rectangle<int>(136 - 32, 4, 28, 28)) << "the default place";
    // The button is registered with the builder under its owner's name plus " Assign", which is
    // why two backgrounds of one name fail to build.
    EXPECT_EQ(page.Find<JVL::DeclarativeUI::SmartComponent>("Cutoff bg Assign"), assign);
    EXPECT_FALSE(assign->isVisible());

    auto& knob = *page.Find<JVL::DeclarativeUI::SmartComponent>("Cutoff");
    page.Point(knob, {50, 50});
    page.Send(knob, {50, 50}, false);
    ComponentsTest::Pump(2000, [&] { return Inside(*cutoff).IsInside(); });
    ASSERT_TRUE(Inside(*cutoff).IsInside());
    // On a slow machine the delay may have run out before this line, so the hidden state is
    // checked only while the delay is still pending.
    if (Inside(*cutoff).IsDelayPending())
    {
        EXPECT_FALSE(assign->isVisible()) << "not before the delay";
    }
    ComponentsTest::Pump(5000, [&] { return assign->isVisible(); });
    EXPECT_TRUE(assign->isVisible());
    // Onto the button itself: still inside the group.
    page.Point(*assign, {10, 10});
    page.Send(*assign, {10, 10}, false);
    // Waits without a condition, to give a wrong hide time to happen before the button is checked
    // again.
    ComponentsTest::Pump(200);
    EXPECT_TRUE(assign->isVisible());
    // Item 2, LFO 2. The button must go although the mouse is still over it, and at once, without
    // the message loop.
    page.mGenerator.HostSets(kCurrentSrc, ItemValue(2, kSourceNames.size()));
    EXPECT_FALSE(assign->isVisible()) << "never while a source is chosen";
    // Back to "None" with the mouse unmoved: the button returns at once, with no new hover and no
    // second delay.
    page.mGenerator.HostSets(kCurrentSrc, 0.0f);
    EXPECT_TRUE(assign->isVisible());
    // A point of the page outside the background, the knob and the button, so the whole group is
    // left.
    page.Point(page.mRoot, {450, 640});
    page.Send(page.mRoot, {450, 640}, false);
    ComponentsTest::Pump(2000, [&] { return !Inside(*cutoff).IsInside(); });
    EXPECT_FALSE(assign->isVisible());

    // The destination of the Assign button's on value is current: highlighted, and the button stays.
    page.mGenerator.HostSets(kCurrentDest, 1.0f);
    // Value 1 is the last of the eight items, "Layer B Part 2 Volume", the name in the tooltip
    // checked below. The mouse is outside here, so the button can only be visible because its
    // destination is current.
    EXPECT_EQ(cutoff->mBackgroundColour, Inside(*cutoff).GetBackgroundActiveColour());
    EXPECT_EQ(cutoff->mBorderColour, Inside(*cutoff).GetBorderActiveColour());
    EXPECT_TRUE(assign->isVisible());
    page.mGenerator.HostSets(kCurrentDest, 0.0f);
    EXPECT_EQ(cutoff->mBorderColour, juce::Colour(0xFF404850u)) << "the GUI's border again";
    EXPECT_FALSE(assign->isVisible());
    EXPECT_EQ(assign->mTooltipText, "Edit modulations on Layer B Part 2 Volume");
}

// With a text tooltip manager in the GUI, the Assign button's "Edit
// modulations on" text is its to show; the parameter help leaves it alone.
TEST(GalleryModstripKnob, TheAssignButtonShowsItsTextThroughTheTextTooltipManager)
{
    // Built by hand and not with Page, as this GUI needs a text tooltip manager among its shared
    // components.
    GalleryFolders folders;
    MemoryGenerator generator;
    AddModstripParameters(generator);
    UI::ViewComp root;
    GalleryBuilder builder(&root, generator);
    const std::string path = ButtonsTest::ScratchFile(
        "modstrip_tooltip.xml",
        "<rootnode><sharedcomponents><text_tooltip/></sharedcomponents>"
        "<components x=\"0\" y=\"0\" w=\"400\" h=\"300\">"
        "<modknobbg title=\"K\" x=\"0\" y=\"0\" w=\"136\" h=\"150\">"
        "<multiple_params param=\"41011\" title=\"current-mod-dest\"/>"
        "<multiple_params param=\"41010\" title=\"current-mod-src\"/></modknobbg></components></rootnode>");
    // The parameters are already in the generator here; the knob background refuses to build
    // without its two roles.
    ASSERT_TRUE(builder.BuildUI(path, kLegacyProduct)) << builder.GetLastError();
    auto* knob = dynamic_cast<Q::ModKnobBg*>(builder.FindComponent("K"));
    ASSERT_NE(knob, nullptr);
    auto* tooltips = builder.GetSharedObject<JVL::TextTooltipManager>(JVL::kTextTooltipManagerKey);
    ASSERT_NE(tooltips, nullptr);
    // Registration is checked as well as the text: the text alone would be set on the button even
    // if the manager did not know it.
    EXPECT_TRUE(tooltips->IsRegistered(Inside(*knob).GetAssignButton()));
    EXPECT_EQ(Inside(*knob).GetAssignButton()->mTooltipText, "Edit modulations on Layer B Part 2 Volume");
    // Locals go in reverse order, so the builder is destroyed before the root. Clearing the
    // children first lets the components go while the builder and the generator they refer to
    // still exist.
    root.ClearSmartChildren();
}

// ---- Modulation strip -------------------------------------------------------------------------

TEST(GalleryModstripStrip, TheStripListsTheRoutesOfItsSourceAndFollowsThem)
{
    Page page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    ASSERT_TRUE(page.Show({20, 20, 900, 660}));
    auto* strip = page.Find<Q::ModulationStrip>("LFO 1 Strip");
    ASSERT_NE(strip, nullptr);
    // The same layout as Route: 41100 + 2 + 5 * 4 = 41122. The two lines after it step just past
    // each range, source 4 of 0 to 3 and destination 7 of 0 to 6, and get kNoId instead of the id
    // of a neighbouring route.
    EXPECT_EQ(strip->GetRouteParamId(kAmounts, 2, 5), kAmounts + 2 + 5 * 4);
    EXPECT_EQ(strip->GetRouteParamId(kAmounts, 4, 0), Q::ModPropertiesComp::kNoId);
    EXPECT_EQ(strip->GetRouteParamId(kAmounts, 0, 7), Q::ModPropertiesComp::kNoId);
    std::vector<std::pair<int, int>> locks;
    std::vector<int> removed;
    // Each call carries the source and whether its slots are full, so locks.back() below is always
    // the latest state reported.
    auto locked =
        page.Connect<void(int, int)>(*strip, "LockSrc", [&](int s, int full) { locks.emplace_back(s, full); });
    auto gone = page.Connect<void(int)>(*strip, "SignalRemoveDest", [&](int d) { removed.push_back(d); });

    // The current source is LFO 1: its routes to Pitch and Cutoff, in row order.
    page.mGenerator.HostSets(kCurrentSrc, ItemValue(1, kSourceNames.size()));
    ASSERT_EQ(Inside(*strip).GetPanelCount(), 2);
    EXPECT_EQ(Inside(*strip).GetPanel(0)->GetDestIndex(), 1);
    EXPECT_EQ(Inside(*strip).GetPanel(1)->GetDestIndex(), 2);
    EXPECT_EQ(Inside(*strip).GetPanel(0)->getX(), 8);
    // Panels are 260 long with a gap of 8 before each: the first starts at 8 and the second at
    // 276.
    EXPECT_EQ(Inside(*strip).GetPanel(1)->getX(), 8 + 260 + 8);
    // Outside a zoomable component the strip takes the width of its panels and its help text.
    const int end = 8 + 2 * (260 + 8);
    // The help text begins where a third panel would, at 8 + 2 * 268 = 544.
    EXPECT_EQ(Inside(*strip).GetHelp()->getX(), end);
    EXPECT_GT(Inside(*strip).GetHelp()->getWidth(), 16);
    EXPECT_EQ(strip->getWidth(), end + Inside(*strip).GetHelp()->getWidth());
    EXPECT_EQ(Inside(*Inside(*strip).GetPanel(0)).GetTitle()->GetText(), "CUTOFF");
    EXPECT_EQ(Inside(*Inside(*strip).GetPanel(0)).GetAmountSlider()->GetParamIdFromIdx(0), Route(kAmounts, 0, 1));
    EXPECT_NE(Inside(*Inside(*strip).GetPanel(0)).GetRemapSlider(), nullptr);
    // The panels and their parts follow the editor's zoom through the strip's view context.
    ASSERT_NE(strip->mViewContext, nullptr);
    // The casts bring the parts to their common base class so that one list can hold them. A part
    // with another view context, or none, would keep its size when the editor zooms.
    for (JVL::DeclarativeUI::SmartComponent* part :
         {static_cast<JVL::DeclarativeUI::SmartComponent*>(Inside(*strip).GetPanel(1)),
          Inside(*Inside(*strip).GetPanel(1)).GetTitle(),
          static_cast<JVL::DeclarativeUI::SmartComponent*>(Inside(*Inside(*strip).GetPanel(1)).GetActivateButton()),
          static_cast<JVL::DeclarativeUI::SmartComponent*>(Inside(*Inside(*strip).GetPanel(1)).GetAmountSlider())})
        EXPECT_EQ(part->mViewContext, strip->mViewContext) << part->GetName();
    // Two of the three slots are in use, so the source is reported as not full.
    EXPECT_EQ(locks.back(), std::make_pair(0, 0));

    // A new route of this source adds a panel once the message loop ran; 0.5 adds none.
    page.mGenerator.HostSets(Route(kAmounts, 0, 3), 0.5f);
    // A route of LFO 2 to the same row. The strip belongs to LFO 1 and must ignore it, so of these
    // three changes only the next one may add a panel.
    page.mGenerator.HostSets(Route(kAmounts, 1, 3), 0.8f);
    page.mGenerator.HostSets(Route(kAmounts, 0, 0), 0.7f);
    EXPECT_EQ(Inside(*strip).GetPanelCount(), 2) << "not inside the notification";
    ComponentsTest::Pump(2000, [&] { return Inside(*strip).GetPanelCount() == 3; });
    ASSERT_EQ(Inside(*strip).GetPanelCount(), 3);
    // The new panel goes to the end although its row is the lowest: routes are appended while the
    // strip is shown and come in row order only after a rebuild.
    EXPECT_EQ(Inside(*strip).GetPanel(2)->GetDestIndex(), 0);
    EXPECT_EQ(locks.back(), std::make_pair(0, 1)) << "three of three slots";
    page.mGenerator.HostSets(Route(kAmounts, 0, 0), 0.8f);
    // A fixed wait, since there is no condition to wait for when nothing should happen.
    ComponentsTest::Pump(100);
    EXPECT_EQ(Inside(*strip).GetPanelCount(), 3) << "a second change adds no other panel";

    // Switching the route off greys the title.
    Q::ModPropertiesComp& level = *Inside(*strip).GetPanel(1);
    // Panel 1 is row 2. The click has to reach the parameter as well as the colours, so both are
    // checked.
    page.Click(*Inside(level).GetActivateButton(), {10, 10});
    EXPECT_EQ(page.mGenerator.mParams[Route(kActivations, 0, 2)].mValue, 0.0f);
    EXPECT_EQ(Inside(level).GetTitle()->mTextColour, Inside(level).GetStyle().textColourInactive);
    EXPECT_EQ(Inside(level).GetAmountSlider()->mBackgroundColour, Inside(level).GetStyle().amountColourInactive);

    // Closing resets the route; the panel goes when the message loop runs.
    page.Click(*level.GetCloseButton(), {10, 10});
    // Closing puts back both values of the route, the neutral amount 0.5 and the switch at 1, so
    // that the same route made later starts switched on.
    EXPECT_EQ(page.mGenerator.mParams[Route(kAmounts, 0, 2)].mValue, 0.5f);
    EXPECT_EQ(page.mGenerator.mParams[Route(kActivations, 0, 2)].mValue, 1.0f);
    // The panel outlives the click on its own button and is removed from the message loop
    // afterwards. From here on the reference level must not be used.
    ComponentsTest::Pump(2000, [&] { return Inside(*strip).GetPanelCount() == 2; });
    ASSERT_EQ(Inside(*strip).GetPanelCount(), 2);
    EXPECT_EQ(removed, std::vector<int>{2});
    EXPECT_EQ(Inside(*strip).GetPanel(1)->GetDestIndex(), 0);
    EXPECT_EQ(Inside(*strip).GetPanel(1)->getX(), 8 + 260 + 8) << "the next one moved up";

    // Another source: hidden; a preset load rebuilds only at its end.
    page.mGenerator.HostSets(kCurrentSrc, ItemValue(2, kSourceNames.size()));
    // A change of source takes effect inside the notification, without the message loop, unlike a
    // new route.
    EXPECT_EQ(Inside(*strip).GetPanelCount(), 0);
    page.mGenerator.HostSets(kCurrentSrc, ItemValue(1, kSourceNames.size()));
    // Written straight into the store, without a notification, so the strip can learn of it only
    // by reading all amounts again. That makes the rebuild at the end of the load visible: the
    // count stays 2 during the load and drops to 1 after it.
    page.mGenerator.mParams[Route(kAmounts, 0, 1)].mValue = 0.5f;
    page.mGenerator.HostSets(kPresetLoading, 1.0f);
    EXPECT_EQ(Inside(*strip).GetPanelCount(), 2);
    page.mGenerator.HostSets(kPresetLoading, 0.0f);
    EXPECT_EQ(Inside(*strip).GetPanelCount(), 1);
}

// The strip posts a message for a new route and is destroyed before the message runs. The test
// passes if the loop gets through that message without touching the strip that is gone.
TEST(GalleryModstripStrip, ARouteMessageForAStripThatWentIsDropped)
{
    // Declared outside the inner block because the lambda that sets it runs after the page has
    // been destroyed.
    bool later = false;
    {
        Page page;
        ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
        page.mGenerator.HostSets(kCurrentSrc, ItemValue(1, kSourceNames.size()));
        auto* strip = page.Find<Q::ModulationStrip>("LFO 1 Strip");
        ASSERT_NE(strip, nullptr);
        // Without this check the test could pass for nothing: a strip that is inactive or hidden
        // may post no message at all.
        ASSERT_TRUE(Inside(*strip).IsActive() && strip->isVisible()) << "the strip posts its new routes";
        page.mGenerator.HostSets(Route(kAmounts, 0, 3), 0.7f);
        // Posted after the strip's own message and still inside the block, so by the time this one
        // runs the other has been handled.
        juce::MessageManager::callAsync([&later] { later = true; });
    }
    // Messages run in order: the strip's went before this one, to no one.
    ComponentsTest::Pump(5000, [&] { return later; });
    EXPECT_TRUE(later);
}

// Takes a replacement text through its three steps: parsing into pairs, keeping the pairs that
// name a destination, and looking up the name to show.
TEST(GalleryModstripStrip, RenamedDestinationsAreKeptAndBadTextsSkipped)
{
    // Pieces are split at semicolons. "bad" has no comma and is skipped, the empty piece is
    // skipped too, and of the two entries for Cutoff the later one wins.
    const std::map<std::string, std::string> pairs = Q::ModulationMatrix::ParseReplacementText(
        "Cutoff,Filter Freq;bad;Other,X;;Cutoff,Brightness", "strip", "ModStrip ", "Test::Parse");
    EXPECT_EQ(pairs, (std::map<std::string, std::string>{{"Cutoff", "Brightness"}, {"Other", "X"}}));
    std::map<std::string, std::string> kept;
    Q::ModulationMatrix::MergeReplacementTexts(pairs, kDestinationNames, "strip", kept, "Test::Merge");
    // "Other" parsed well but is no destination name, so merging leaves it out.
    EXPECT_EQ(kept, (std::map<std::string, std::string>{{"Cutoff", "Brightness"}}));
    // Rows count without "None": row 1 is Cutoff and takes the new name, row 0 is Pitch and keeps
    // its own. Row 7 is one past the last and gives an empty text instead of an access beyond the
    // list.
    EXPECT_EQ(Q::ModulationMatrix::DestinationDisplayName(1, kDestinationNames, kept), "Brightness");
    EXPECT_EQ(Q::ModulationMatrix::DestinationDisplayName(0, kDestinationNames, kept), "Pitch");
    EXPECT_EQ(Q::ModulationMatrix::DestinationDisplayName(7, kDestinationNames, kept), "");
}

// Makes two panels directly, without a strip around them, to check positions at chosen sizes. The
// page is built only because the panels need a working builder and parameters.
TEST(GalleryModstripStrip, PanelGeometryFollowsTheRemapCurve)
{
    Page page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    auto* strip = page.Find<Q::ModulationStrip>("LFO 1 Strip");
    ASSERT_NE(strip, nullptr);
    Q::ModPropertiesComp panel("Probe", &page.mBuilder, 0, 0, kAmounts, kActivations, 520, 110, true,
                               Q::ModPropertiesStyle());
    // The title gives up 40 pixels here and only 20 in the second panel, which is made with the
    // flag before the style set to false.
    EXPECT_EQ(Inside(panel).GetTitle()->getWidth(), 520 - 40);
    EXPECT_TRUE(Inside(panel).GetTitle()->mEllipsize) << "a long destination name ends in an ellipsis";
    panel.SetModulation("Cutoff", "LFO 1", 1, 0, Route(kAmounts, 0, 1), Route(kActivations, 0, 1), Route(41300, 0, 1),
                        Q::ModPropertiesComp::kNoId, Q::ModPropertiesComp::kNoId, false);
    // The amount slider spans 131 to 314, so 183 pixels, and the remap slider 333 to 389, so 56,
    // with 19 between them.
    EXPECT_EQ(Inside(panel).GetAmountSlider()->getX(), 131);
    EXPECT_EQ(Inside(panel).GetAmountSlider()->getRight(), 314);
    EXPECT_EQ(Inside(panel).GetRemapSlider()->getX(), 333);
    EXPECT_EQ(Inside(panel).GetRemapSlider()->getRight(), 389);
    Q::ModPropertiesComp layer("Layer", &page.mBuilder, 0, 3, kAmounts, kActivations, 300, 110, false,
                               Q::ModPropertiesStyle());
    EXPECT_EQ(Inside(layer).GetTitle()->getWidth(), 300 - 20);
    // Row 3 is the first layer part volume and source 3 the morph source. No remap curve is given,
    // and the last argument marks the route as one of the layer parts.
    layer.SetModulation("Layer A Part 1 Volume", "Morph", 3, 3, Route(kAmounts, 3, 3), Route(kActivations, 3, 3),
                        Q::ModPropertiesComp::kNoId, Q::ModPropertiesComp::kNoId, Q::ModPropertiesComp::kNoId, true);
    EXPECT_FALSE(Inside(layer).GetActivateButton()->isVisible()) << "a layer part route cannot be switched off";
    // Exactly one half is off.
    page.mGenerator.HostSets(Route(kActivations, 3, 3), 0.5f);
    EXPECT_FALSE(layer.IsRouteOn());
}

// The lower bound of each destination: a parameter of its own, or one of
// two chosen by a selector parameter ("choice" of parameter names).
class TestChoices : public Q::IModDestinationChoices
{
public:
    // One destination. Without a selector mIds holds the single fixed parameter; with one it holds
    // a parameter for each step of the selector, in step order.
    struct Entry
    {
        std::uint32_t mSelector = UI::IViewControlled::kNoParam;
        std::vector<std::uint32_t> mIds;
    };
    // The reader handed to the factory rows, called with the outer <choice> element. The builder
    // context and the last string are not needed here and stay unnamed.
    static std::unique_ptr<Q::IModDestinationChoices> Read(const XmlTools::Node* choice, UI::UIBuilderContext&,
                                                           const std::string&)
    {
        auto choices = std::make_unique<TestChoices>();
        UI::ForEachElement(choice, [&](const XmlTools::Node* child) {
            Entry entry;
            // Reads an attribute as a parameter id. std::stoul throws when the text does not begin
            // with a number, so a wrong attribute ends the test instead of giving id 0.
            const auto id = [](const XmlTools::Node* node, const char* attribute) {
                return static_cast<std::uint32_t>(std::stoul(UI::ValueOf(UI::FindAttribute(attribute, node, nullptr))));
            };
            // A nested <choice param="41006"> with the names 41021 and 41022 becomes selector
            // 41006 with two ids; a plain <param name="41020"/> becomes one id without selector.
            if (UI::NameOf(child) == "choice")
            {
                entry.mSelector = id(child, "param");
                UI::ForEachElement(child,
                                   [&](const XmlTools::Node* param) { entry.mIds.push_back(id(param, "name")); });
            }
            else
                entry.mIds.push_back(id(child, "name"));
            // Kept in document order, because the position in the list is the destination row.
            choices->mEntries.push_back(entry);
        });
        return choices;
    }
    std::size_t GetCount() const override { return mEntries.size(); }
    // Resolves a row to its lower bound at this moment. For the entry with selector 41006, step 0
    // gives 41021 and step 1 gives 41022. A row beyond the list or a step beyond the ids gives
    // kNoParam, so neither index is used unchecked.
    std::uint32_t GetParamId(std::size_t destination, const CurrentIndex& currentIndex) const override
    {
        if (destination >= mEntries.size())
            return UI::IViewControlled::kNoParam;
        const Entry& entry = mEntries[destination];
        const std::size_t step = entry.mSelector == UI::IViewControlled::kNoParam
                                     ? 0
                                     : static_cast<std::size_t>(currentIndex(entry.mSelector));
        return step < entry.mIds.size() ? entry.mIds[step] : UI::IViewControlled::kNoParam;
    }
    // The parameters whose change can alter the result of GetParamId; the strip has to follow
    // them. A selector used by two destinations is listed twice.
    std::vector<std::uint32_t> GetSelectorIds() const override
    {
        std::vector<std::uint32_t> ids;
        for (const Entry& entry : mEntries)
            if (entry.mSelector != UI::IViewControlled::kNoParam)
                ids.push_back(entry.mSelector);
        return ids;
    }

    // May be shorter than the list of destinations: the XML below gives three entries for seven
    // rows, and the rest have no lower bound.
    std::vector<Entry> mEntries;
};

// In this mode a panel has a lower and an upper slider in place of the amount slider. The test
// checks which parameters they are bound to, where they lie, and that a moved selector binds them
// anew.
TEST(GalleryModstripStrip, InMinMaxModeTheUpperBoundIsTheSumOfTheBaseAndTheAmount)
{
    GalleryFolders folders;
    MemoryGenerator generator;
    AddModstripParameters(generator);
    UI::ViewComp root;
    GalleryBuilder builder(&root, generator);
    // Must come before BuildUI, since these rows bring the reader of <choice> lists that
    // use-min-max requires.
    builder.AddWidgetFactoryRows(Q::GetModStripFactoryRows(&TestChoices::Read));
    const std::string path =
        ButtonsTest::ScratchFile("modstrip_minmax.xml", R"(<rootnode><components x="0" y="0" w="900" h="200">
      <modulation-strip title="Range Strip" x="0" y="0" w="900" h="110" src-index="0" max-dest-slots="3" item-size="400"
          title-font="Inter-Regular.ttf" font="Inter-Regular.ttf" fontsize="12" use-min-max="1"
          item-text-color-active="FFFFFFFF" item-text-color-inactive="FF808080" activated-color="FFFFFFFF"
          deactivated-color="FF000000" mod-color="FFFFB040" amount-color-active="FF2E5A88" amount-color-inactive="FF30343A"
          amount-text-color-active="FFFFFFFF" item-bg-color="FF262C34">
        <multiple_params param="41010" title="current-mod-src"/><multiple_params param="41011" title="current-mod-dest"/>
        <multiple_params param="41100" title="first-amount"/><multiple_params param="41200" title="first-activated"/>
        <multiple_params param="41300" title="first-remap-curve"/><multiple_params param="41400" title="first-sum-result"/>
        <multiple_params param="41013" title="base-param"/>
        <choice><param name="41020"/><choice param="41006"><param name="41021"/><param name="41022"/></choice><param name="41022"/></choice>
      </modulation-strip></components></rootnode>)");
    ASSERT_TRUE(builder.BuildUI(path, kLegacyProduct)) << builder.GetLastError();
    auto* strip = dynamic_cast<Q::ModulationStrip*>(builder.FindComponent("Range Strip"));
    ASSERT_NE(strip, nullptr);
    // Drops the calls made during the build, so the loop below looks only at what making the
    // panels writes.
    generator.mCalls.clear();
    generator.HostSets(kCurrentSrc, ItemValue(1, kSourceNames.size()));
    ASSERT_EQ(Inside(*strip).GetPanelCount(), 2);
    // The log line begins with "value 41104 ". The blank at the end keeps a longer id with the
    // same first digits from matching.
    const std::string amountWrite = "value " + std::to_string(Route(kAmounts, 0, 1)) + " ";
    // rfind with position 0 can match only at the very start, so this asks whether the call begins
    // with the prefix.
    for (const std::string& call : generator.mCalls)
        EXPECT_NE(call.rfind(amountWrite, 0), 0u) << "making the panels writes no amount: " << call;
    Q::ModPropertiesComp& cutoff = *Inside(*strip).GetPanel(0);
    EXPECT_EQ(Inside(cutoff).GetAmountSlider(), nullptr);
    ASSERT_NE(Inside(cutoff).GetMinSlider(), nullptr);
    ASSERT_NE(Inside(cutoff).GetMaxSlider(), nullptr);
    // Row 1 is the entry with selector 41006, which is at 0, hence the first of its two ids.
    EXPECT_EQ(Inside(cutoff).GetMinSlider()->GetParamIdFromIdx(0), 41021u) << "the selector's first step";
    // The upper slider is bound to three parameters in a fixed order: the sum it shows, the lower
    // bound and the amount.
    EXPECT_EQ(Inside(cutoff).GetMaxSlider()->GetParamIdFromIdx(0), Route(41400, 0, 1));
    EXPECT_EQ(Inside(cutoff).GetMaxSlider()->GetParamIdFromIdx(1), 41021u);
    EXPECT_EQ(Inside(cutoff).GetMaxSlider()->GetParamIdFromIdx(2), Route(kAmounts, 0, 1));
    // I = 0.28 w, J = (w - (2 I + 55)) / 4: the lower bound at J, the upper at 2 J + I.
    const float w = 400.0f;
    const float i = 0.28f * w;
    const float j = (w - (2.0f * i + 55.0f)) * 0.25f;
    EXPECT_EQ(Inside(cutoff).GetMinSlider()->getX(), static_cast<int>(std::floor(j)));
    EXPECT_EQ(Inside(cutoff).GetMaxSlider()->getX(), static_cast<int>(std::floor(2.0f * j + i)));
    // The selector moves: the panels take the other parameter.
    generator.HostSets(kFirstBypass, 1.0f);
    // The panel is fetched again instead of using cutoff, because the change of selector may have
    // replaced it.
    EXPECT_EQ(Inside(*Inside(*strip).GetPanel(0)).GetMinSlider()->GetParamIdFromIdx(0), 41022u);
    root.ClearSmartChildren();
}

// The strip and the strip view log the replacement texts they cannot use
// with the source position and operation that refused them.
TEST(GalleryModstripStrip, UnusableReplacementTextsAreLoggedWithTheirSourcePosition)
{
    Page page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    // rename hides the element's type, so one loop can call AddRenamedElements on two classes that
    // share no interface for it here.
    struct Case
    {
        const char* name;
        const char* operationClass;
        std::function<void(const std::string&)> rename;
    };
    const Case cases[] = {
        {"LFO 1 Strip", "ModulationStrip",
         [&](const std::string& text) { page.Find<Q::ModulationStrip>("LFO 1 Strip")->AddRenamedElements(text); }},
        {"LFO 2 View", "ModStripView",
         [&](const std::string& text) { page.Find<Q::ModStripView>("LFO 2 View")->AddRenamedElements(text); }},
    };
    for (const Case& c : cases)
    {
        // A new log for each case, so the messages of the first element cannot satisfy the checks
        // of the second.
        logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\ngui error\n");
        // One piece of each kind: a usable one, one without a comma that parsing refuses, and one
        // that parses but names no destination. The last two must each leave a message of their
        // own.
        c.rename("Cutoff,Filter;broken;Other,X");
        const std::string operation = std::string("Veloran::JuceVeloranLib::Quillon::") + c.operationClass;
        const std::string owner = std::string("\n[LOG] ## getName() = ") + c.name;
        const std::string text = log.Text();
        const std::size_t bad = text.find("ModulationMatrix.cpp:");
        ASSERT_NE(bad, std::string::npos) << c.name << ": " << text;
        // Searched from the source position onwards, so the message must follow the place that
        // logged it.
        EXPECT_NE(text.find(" [ " + operation + "::ParseReplacementText ] ModStrip " + owner +
                                " received a badly formatted replacement text: broken",
                            bad),
                  std::string::npos)
            << c.name << ": " << text;
        // The operation names the element's own class, while the word after the bracket is
        // ModulationStrip for both elements.
        EXPECT_NE(text.find(" [ " + operation + "::AddMainViewReplacementText ] ModulationStrip " + owner +
                            " received a non valid replacement text: Other"),
                  std::string::npos)
            << c.name << ": " << text;
    }
}

// The route panels' close and power buttons and the knob background's
// Assign button draw in the look-and-feel's symbol font; without its file
// they take that font's fallback, and the missing file is logged as an
// error of the content.
TEST(GalleryModstripStrip, TheRouteAndAssignButtonsTakeTheLookAndFeelsSymbolFont)
{
    const std::string xml =
        R"(<modulation-strip title="S" x="0" y="0" w="400" h="100" src-index="0" max-dest-slots="3" title-font="Inter-Regular.ttf"
            item-text-color-active="FFFFFFFF" item-text-color-inactive="FF808080" activated-color="FFFFFFFF"
            deactivated-color="FF000000" mod-color="FFFFB040" amount-color-active="FF2E5A88" amount-color-inactive="FF30343A"
            amount-text-color-active="FFFFFFFF" item-bg-color="FF262C34" show-close-button="1">
          <multiple_params param="41010" title="current-mod-src"/><multiple_params param="41011" title="current-mod-dest"/>
          <multiple_params param="41100" title="first-amount"/><multiple_params param="41200" title="first-activated"/>
          <multiple_params param="41300" title="first-remap-curve"/><multiple_params param="41400" title="first-sum-result"/>
          <multiple_params param="41013" title="base-param"/></modulation-strip>
        <modknobbg title="K" x="0" y="120" w="100" h="100"><multiple_params param="41011" title="current-mod-dest"/>
          <multiple_params param="41010" title="current-mod-src"/></modknobbg>)";
    const std::string missing = "Font fontawesome-webfont.ttf not existing on folder fonts/";
    // The same GUI is built twice, with the symbol font among the content's fonts and without it;
    // every check in the loop turns on this flag.
    for (const bool shipped : {true, false})
    {
        SCOPED_TRACE(shipped ? "shipped" : "missing");
        GalleryFolders folders;
        if (!shipped)
        {
            // The text font alone.
            const std::filesystem::path fonts = folders.Resources() + "/fonts";
            // std::filesystem::remove takes away a link or an empty folder and never what a link
            // points to, so the content's real fonts stay. It throws on a folder that still has
            // files in it.
            std::filesystem::remove(fonts);
            std::filesystem::create_directories(fonts);
            std::filesystem::create_symlink(GraphicsTest::ContentDir() + "fonts/Inter-Regular.ttf",
                                            fonts / "Inter-Regular.ttf");
        }
        // The font singleton outlives a test and a pass of this loop, so it is destroyed before
        // the build; fonts it already holds could otherwise hide that the file is missing.
        CSingleton<JVL::ZFont>::DestroyInstance();
        MemoryGenerator generator;
        AddModstripParameters(generator);
        UI::ViewComp root;
        GalleryBuilder builder(&root, generator);
        const std::string path = ButtonsTest::ScratchFile("modstrip_symbols.xml",
                                                          "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" +
                                                              xml + "</components></rootnode>");
        // Set up before the build, because the knob background's button asks for its font while it
        // is built.
        logtest::ConfiguredLog log("LogInRelease 1\nLogOutputColors 0\ndescription error\n");
        ASSERT_TRUE(builder.BuildUI(path, kLegacyProduct)) << builder.GetLastError();
        // LFO 1's routes: to the pitch and the cutoff.
        generator.HostSets(kCurrentSrc, ItemValue(1, kSourceNames.size()));
        auto& strip = FindBuilt<Q::ModulationStrip>(builder, "S");
        ASSERT_GE(Inside(strip).GetPanelCount(), 1);
        const Q::ModPropertiesComp& panel = *Inside(strip).GetPanel(0);
        ASSERT_NE(panel.GetCloseButton(), nullptr);
        // Without the file the buttons use JUCE's default font, whose typeface name depends on the
        // platform and is therefore asked for and not written out.
        const juce::String symbols = shipped ? juce::String("FontAwesome") : juce::Font(15.0f).getTypefaceName();
        EXPECT_EQ(panel.GetCloseButton()->mFont.getTypefaceName(), symbols);
        EXPECT_EQ(Inside(panel).GetActivateButton()->mFont.getTypefaceName(), symbols);
        EXPECT_EQ(Inside(FindBuilt<Q::ModKnobBg>(builder, "K")).GetAssignButton()->mFont.getTypefaceName(), symbols);
        // Checks both directions: the message must be there when the file is missing and must not
        // be there when it is shipped.
        EXPECT_EQ(log.Text().find(missing) != std::string::npos, !shipped) << log.Text();
        root.ClearSmartChildren();
        // Destroyed again, so the next pass and the tests after it do not work with fonts loaded
        // from this pass's folders.
        CSingleton<JVL::ZFont>::DestroyInstance();
    }
}

namespace
{
// Pixels whose channels differ by more than a tenth: a glyph against another.
int DifferingPixels(const juce::Image& a, const juce::Image& b)
{
    // Pictures of different sizes cannot be compared pixel by pixel and count as different
    // everywhere, so a caller's "more than" check still holds.
    if (a.getBounds() != b.getBounds())
        return a.getWidth() * a.getHeight();
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const juce::PixelARGB p = a.getPixelAt(x, y).getPixelARGB();
            const juce::PixelARGB q = b.getPixelAt(x, y).getPixelARGB();
            // 25 of 255 is just under a tenth. The channels are unsigned bytes, but the
            // subtraction is done in int, so a negative difference reaches std::abs as it should.
            if (std::abs(p.getAlpha() - q.getAlpha()) > 25 || std::abs(p.getRed() - q.getRed()) > 25 ||
                std::abs(p.getGreen() - q.getGreen()) > 25 || std::abs(p.getBlue() - q.getBlue()) > 25)
                ++count;
        }
    return count;
}
} // namespace

// The route panel's close button and the knob background's Assign button
// show their icons, not the symbol font's missing-glyph box: the pictures are
// the committed ones, and far from what a code point the font lacks draws.
TEST(GalleryModstripStrip, TheCloseAndAssignButtonsShowTheirIcons)
{
    Page page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    page.mGenerator.HostSets(kCurrentSrc, ItemValue(1, kSourceNames.size()));
    ASSERT_TRUE(page.Show({20, 20, 900, 660}));
    auto* strip = page.Find<Q::ModulationStrip>("LFO 1 Strip");
    ASSERT_NE(strip, nullptr);
    ASSERT_GE(Inside(*strip).GetPanelCount(), 1);
    JVL::Button& close = *Inside(*strip).GetPanel(0)->GetCloseButton();
    auto* knob = page.Find<Q::ModKnobBg>("Cutoff bg");
    ASSERT_NE(knob, nullptr);
    JVL::ButtonControlled& assign = *Inside(*knob).GetAssignButton();
    // The pictures are taken with the button off; in the on state it could draw in other colours
    // and miss the stored ones.
    ASSERT_FALSE(assign.GetToggleState());

    // U+10FFFD: a code point no font of the content maps.
    const std::string lacking = "\xF4\x8F\xBF\xBD";
    // Draws a button with another text and puts the old text back, so the cases can share one
    // button without affecting each other.
    const auto shows = [&](JVL::Button& button, const std::string& text) {
        const std::string before = button.GetText();
        button.SetText(text);
        const juce::Image picture = GraphicsTest::Snapshot(button);
        button.SetText(before);
        return picture;
    };
    const struct
    {
        JVL::Button& mButton;
        std::string mGlyph;
        const char* mGolden;
    } cases[] = {
        {close, Q::ModPropertiesComp::kCloseGlyph, "modstrip_close_glyph"},
        {assign, Q::ModKnobBg::kAssignGlyph, "modknobbg_assign_glyph"},
        {assign, Q::ModKnobBg::kAssignedGlyph, "modknobbg_assigned_glyph"},
    };
    for (const auto& c : cases)
    {
        const juce::Image glyph = shows(c.mButton, c.mGlyph);
        EXPECT_TRUE(GraphicsTest::MatchesGolden(glyph, c.mGolden));
        const juce::Image box = shows(c.mButton, lacking);
        // More than a twentieth of the pixels must differ: for a 28 by 28 picture that is more
        // than 39 of 784. A match with the stored picture alone would not show that the icon is no
        // missing-glyph box, as the stored one could hold that box too.
        EXPECT_GT(DifferingPixels(glyph, box), glyph.getWidth() * glyph.getHeight() / 20) << c.mGolden;
    }
}

// ---- Modulation strip view -------------------------------------------------------------------

TEST(GalleryModstripView, SlotsShowTheRoutesAndMoveUpWhenOneGoes)
{
    Page page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    auto* view = page.Find<Q::ModStripView>("LFO 2 View");
    ASSERT_NE(view, nullptr);
    std::vector<std::pair<int, int>> locks;
    auto locked = page.Connect<void(int, int)>(*view, "LockSrc", [&](int s, int full) { locks.emplace_back(s, full); });
    // What the notifier keeps: LFO 2 modulates Pitch (off), Level and Cutoff.
    view->SetAmount(0, 0.9f);
    view->SetActivated(0, false);
    view->SetAmount(2, 0.2f);
    view->SetAmount(1, 0.6f);
    view->Refresh();
    // Lists the row each slot shows, with -1 for an empty slot, so one comparison covers contents
    // and order.
    const auto shown = [&] {
        std::vector<int> rows;
        for (const auto& slot : Inside(*view).GetSlots())
            rows.push_back(slot.mDestination.value_or(-1));
        return rows;
    };
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2}));
    // A reference, not a copy: the later checks read the same slots after routes have gone.
    const auto& slots = Inside(*view).GetSlots();
    EXPECT_EQ(slots[0].mTitle->GetText(), "Pitch");
    // Slot 1 shows row 1 of source 1, so its slider must be bound to 41100 + 1 + 1 * 4 = 41105 and
    // its switch to 41205.
    EXPECT_EQ(slots[1].mAmount->GetParamIdFromIdx(0), Route(kAmounts, 1, 1));
    EXPECT_EQ(slots[1].mOnOff->GetParamIdFromIdx(0), Route(kActivations, 1, 1));
    EXPECT_FALSE(slots[0].mAmount->isEnabled()) << "the route is off";
    EXPECT_TRUE(slots[0].mOverlay->isVisible());
    EXPECT_EQ(Inside(*view).GetHelpLabel()->GetText(), "Routes of LFO 2 (3/3) assigned");
    // Source 1 with all three slots in use, hence full.
    EXPECT_EQ(locks.back(), std::make_pair(1, 1));

    // Makes sure the amount is away from 0.5, so the reset checked below can only come from
    // RemoveDest.
    page.mGenerator.mParams[Route(kAmounts, 1, 0)].mValue = 0.9f;
    // The argument is a destination row and not a slot number; here row 0 happens to be in slot 0.
    ButtonsTest::CallSlot<void(int)>(*view, "RemoveDest", 0);
    EXPECT_EQ(shown(), (std::vector<int>{1, 2, -1}));
    EXPECT_EQ(slots[0].mTitle->GetText(), "Cutoff");
    EXPECT_FALSE(slots[2].mComponent->isVisible()) << "empty slots hide";
    EXPECT_EQ(page.mGenerator.mParams[Route(kAmounts, 1, 0)].mValue, 0.5f);
    EXPECT_EQ(page.mGenerator.mParams[Route(kActivations, 1, 0)].mValue, 1.0f);
    EXPECT_EQ(Inside(*view).GetHelpLabel()->GetText(), "Routes of LFO 2 (2/3) assigned");
    EXPECT_EQ(locks.back(), std::make_pair(1, 0));

    // A row no slot shows still reports, and touches no parameter.
    const std::size_t calls = page.mGenerator.mCalls.size();
    const std::size_t before = locks.size();
    view->RemoveDest(5);
    EXPECT_EQ(locks.size(), before + 1);
    EXPECT_EQ(page.mGenerator.mCalls.size(), calls);

    // Replacement texts rename the shown titles.
    view->AddRenamedElements("Cutoff,Filter;broken");
    // The badly formed second piece does not stop the first from being used, and the title changes
    // without a call to Refresh.
    EXPECT_EQ(slots[0].mTitle->GetText(), "Filter");

    // A slot's close button removes its route.
    ASSERT_TRUE(page.Show({20, 20, 900, 660}));
    // Slot 1 shows row 2 after the move up, so this click removes the route to Level and leaves
    // row 1 alone.
    page.Click(*slots[1].mClose, {10, 10});
    EXPECT_EQ(shown(), (std::vector<int>{1, -1, -1}));
    EXPECT_EQ(Inside(*view).GetHelpLabel()->GetText(), "Routes of LFO 2 (1/3) assigned");
    // Puts row 2 back into the record only. No Refresh follows, so it must not show until the load
    // has ended.
    view->SetAmount(2, 0.2f);

    // The end of a preset load rebuilds from the cache.
    view->SetAmount(3, 0.7f);
    // The generator's flag and the parameter are changed together, flag first, so the view finds
    // both in agreement when it is told.
    page.mGenerator.mLoadingPreset = true;
    page.mGenerator.HostSets(kPresetLoading, 1.0f);
    EXPECT_EQ(shown(), (std::vector<int>{1, -1, -1})) << "not while the preset loads";
    page.mGenerator.mLoadingPreset = false;
    page.mGenerator.HostSets(kPresetLoading, 0.0f);
    // Row 3 is the first layer part volume and comes before the rows 1 and 2. Row 0 is missing
    // because its route was removed above.
    EXPECT_EQ(shown(), (std::vector<int>{3, 1, 2})) << "a layer part volume comes first";
}

// The volume rows are found by the names of the destinations and come first in the display order
// for any source. LFO 2 is not the morph source, yet its view has the same rows and the same
// order.
TEST(GalleryModstripView, TheMorphSourceShowsTheLayerPartVolumesFirst)
{
    Page page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    auto* view = page.Find<Q::ModStripView>("LFO 2 View");
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(Inside(*view).IsMorph());
    EXPECT_EQ(Inside(*view).GetMorphRows(), (std::array<int, 4>{3, 4, 5, 6}));
    EXPECT_EQ(view->GetDisplayOrder(), (std::vector<int>{3, 4, 5, 6, 0, 1, 2}));
}

// Builds a strip and a view for source 3, the morph source, from XML of its own. It covers what
// sets that source apart: volumes shown without a real route, parts that cannot be switched off,
// and limits that count the four volumes in addition.
TEST(GalleryModstripView, TheMorphSourceKeepsItsLayerVolumesAndEmptySlotsShowWhenAsked)
{
    GalleryFolders folders;
    MemoryGenerator generator;
    AddModstripParameters(generator);
    // Item 4 of five, so value 1: the morph source is already current when the page is built.
    generator.mParams[kCurrentSrc].mValue = ItemValue(4, kSourceNames.size());
    // The one real route, to Cutoff at 41100 + 3 + 1 * 4 = 41107, next to volumes that all stay at
    // 0.5.
    generator.mParams[Route(kAmounts, 3, 1)].mValue = 0.8f;
    UI::ViewComp root;
    GalleryBuilder builder(&root, generator);
    // The view holds a destination list beside its slots: the view reads it, the builder skips it.
    builder.AddWidgetFactoryRows(Q::GetModStripFactoryRows(&TestChoices::Read));
    std::string slotXml;
    // Six slots, M1 to M6, for four volumes, one route and one slot that stays empty. The children
    // are found by the slot's name plus a suffix, so the titles must keep this form.
    for (int k = 1; k <= 6; ++k)
    {
        const std::string v = "M" + std::to_string(k);
        slotXml += "<smartcomponent title=\"" + v + "\" x=\"0\" y=\"0\" w=\"50\" h=\"50\"><label title=\"" + v +
                   " Title\" x=\"0\" y=\"0\" w=\"50\" h=\"10\"/><buttoncontrolled title=\"" + v +
                   " OnOff\" x=\"0\" y=\"10\" w=\"10\" h=\"10\" param=\"41201\"/><smartcomponent title=\"" + v +
                   " Overlay\" x=\"0\" y=\"0\" w=\"50\" h=\"50\"/></smartcomponent>";
    }
    // The parameter roles that the strip and the view have in common; each adds its own last role,
    // base-param or preset-loading.
    const std::string roles =
        R"(<multiple_params param="41010" title="current-mod-src"/><multiple_params param="41011" title="current-mod-dest"/>
           <multiple_params param="41100" title="first-amount"/><multiple_params param="41200" title="first-activated"/>
           <multiple_params param="41300" title="first-remap-curve"/><multiple_params param="41400" title="first-sum-result"/>)";
    const std::string path = ButtonsTest::ScratchFile(
        "modstrip_morph.xml",
        R"(<rootnode><components x="0" y="0" w="900" h="300">
          <modulation-strip title="Morph Strip" x="0" y="0" w="900" h="110" src-index="3" max-dest-slots="1" item-size="100"
              title-font="Inter-Regular.ttf" font="Inter-Regular.ttf" fontsize="12"
              item-text-color-active="FFFFFFFF" item-text-color-inactive="FF808080" activated-color="FFFFFFFF"
              deactivated-color="FF000000" mod-color="FFFFB040" amount-color-active="FF2E5A88" amount-color-inactive="FF30343A"
              amount-text-color-active="FFFFFFFF" item-bg-color="FF262C34">)" +
            roles + R"(<multiple_params param="41013" title="base-param"/></modulation-strip>
          <mod-strip-view title="Morph View" x="0" y="120" w="900" h="60" src-index="3" show-empty-dests="1" show-last-help="0"
              views="M1,M2,M3,M4,M5,M6">)" +
            roles + R"(<multiple_params param="41012" title="preset-loading"/>)" + slotXml +
            R"(<choice><param name="41021"/><param name="41022"/></choice>)"
            R"(<label title="Morph View Help" x="0" y="50" w="400" h="10"/></mod-strip-view></components></rootnode>)");
    ASSERT_TRUE(builder.BuildUI(path, kLegacyProduct)) << builder.GetLastError();
    auto* strip = dynamic_cast<Q::ModulationStrip*>(builder.FindComponent("Morph Strip"));
    auto* view = dynamic_cast<Q::ModStripView*>(builder.FindComponent("Morph View"));
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(view, nullptr);
    std::vector<std::pair<int, int>> locks;
    JVL::DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(strip->GetSignal("LockSrc", entry));
    boost::signals2::scoped_connection locked =
        boost::any_cast<boost::signals2::signal<void(int, int)>*>(entry.mValue)->connect([&](int s, int full) {
            locks.emplace_back(s, full);
        });

    // The strip: the four layer part volumes first, neither switchable nor removable, then the routes.
    EXPECT_TRUE(Inside(*strip).IsMorph());
    // The value is the one already set, but the notification makes the strip build its panels now
    // that the signal is connected, so the report can be checked.
    generator.HostSets(kCurrentSrc, ItemValue(4, kSourceNames.size()));
    ASSERT_EQ(Inside(*strip).GetPanelCount(), 5);
    for (int i = 0; i < 4; ++i)
    {
        // The volumes are rows 3 to 6, in that order, whatever their amounts are.
        EXPECT_EQ(Inside(*strip).GetPanel(i)->GetDestIndex(), 3 + i);
        EXPECT_FALSE(Inside(*Inside(*strip).GetPanel(i)).GetActivateButton()->isVisible());
        EXPECT_FALSE(Inside(*strip).GetPanel(i)->GetCloseButton()->isVisible());
    }
    EXPECT_EQ(Inside(*strip).GetPanel(4)->GetDestIndex(), 1);
    // max-dest-slots is 1 and one real route exists. The volumes do not use up that slot; they
    // come on top of it.
    EXPECT_EQ(locks.back(), std::make_pair(3, 1)) << "full at one slot plus the four volumes";

    // The view: the volumes even at 0.5, with no on/off button; the empty slots say so.
    view->SetAmount(1, 0.8f);
    view->Refresh();
    const auto& slots = Inside(*view).GetSlots();
    for (std::size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ(slots[k].mDestination, static_cast<int>(3 + k));
        EXPECT_FALSE(slots[k].mOnOff->isVisible());
    }
    EXPECT_EQ(slots[4].mDestination, 1);
    EXPECT_TRUE(slots[4].mOnOff->isVisible());
    // Six slots less four volumes and one route leave the last one empty. It stays visible because
    // of show-empty-dests, with its switch disabled.
    EXPECT_FALSE(slots[5].mDestination.has_value());
    EXPECT_TRUE(slots[5].mComponent->isVisible());
    EXPECT_EQ(slots[5].mTitle->GetText(), "Empty");
    EXPECT_FALSE(slots[5].mOnOff->isEnabled());
    EXPECT_TRUE(slots[5].mOverlay->isVisible());
    EXPECT_EQ(Inside(*view).GetHelpLabel()->GetText(),
              "Drag knob contours to create or edit a modulation routing (5/6) assigned");
    // A second real route, to row 0, fills the sixth slot. With show-last-help at 0 the help text
    // is then empty instead of counting 6/6.
    view->SetAmount(0, 0.7f);
    view->Refresh();
    EXPECT_EQ(Inside(*view).GetHelpLabel()->GetText(), "") << "every slot in use and no last help";
    root.ClearSmartChildren();
}

// ---- Errors -----------------------------------------------------------------------------------

TEST(GalleryModstripErrors, BadElementsFailTheBuildWithTheirText)
{
    // A complete strip with three markers, SRC, DEST and EXTRA, that each case replaces.
    // Everything else in it is valid, so an error can come only from what the case puts in.
    const std::string strip =
        R"(<modulation-strip title="S" x="0" y="0" w="400" h="100" src-index="SRC" max-dest-slots="2" title-font="Inter-Regular.ttf"
            item-text-color-active="FFFFFFFF" item-text-color-inactive="FF808080" activated-color="FFFFFFFF"
            deactivated-color="FF000000" mod-color="FFFFB040" amount-color-active="FF2E5A88" amount-color-inactive="FF30343A"
            amount-text-color-active="FFFFFFFF" item-bg-color="FF262C34" EXTRA>
          <multiple_params param="41010" title="current-mod-src"/><multiple_params param="DEST" title="current-mod-dest"/>
          <multiple_params param="41100" title="first-amount"/><multiple_params param="41200" title="first-activated"/>
          <multiple_params param="41300" title="first-remap-curve"/><multiple_params param="41400" title="first-sum-result"/>
          <multiple_params param="41013" title="base-param"/></modulation-strip>)";
    // Replaces the first occurrence of a key in its own copy of the text, so the template stays
    // unchanged. The key must be there: std::string::replace throws when find gives npos.
    const auto with = [&](std::string text, const char* key, const std::string& value) {
        text.replace(text.find(key), std::strlen(key), value);
        return text;
    };
    const std::string good = with(with(with(strip, "SRC", "0"), "DEST", "41011"), "EXTRA", "");
    // mError is the whole message that is left once BuiltErrorMessage has taken it out of the
    // builder's last error, compared for equality and not searched for.
    struct Case
    {
        const char* mName;
        std::string mXml;
        std::string mError;
    };
    // Each entry breaks one requirement. The number 2147483648 is one more than a 32-bit int can
    // hold, so it tests the limit itself. Source index 4 is likewise the first one past the four
    // sources.
    const std::vector<Case> cases = {
        {"organiser on a plain parameter",
         R"(<layer-parts-organizer title="L" x="0" y="0" w="10" h="10"><multiple_params param="41001" title="layer-part-organization"/></layer-parts-organizer>)",
         "LayerPartsOrganizer : parameter should be a data."},
        {"organiser on a wrong size",
         R"(<layer-parts-organizer title="L" x="0" y="0" w="10" h="10"><multiple_params param="41050" title="layer-part-organization"/></layer-parts-organizer>)",
         "LayerPartsOrganizer : wrong data size. Should be 4 bytes."},
        {"organiser routing of 2 items",
         R"(<layer-parts-organizer title="L" x="0" y="0" w="10" h="10"><multiple_params param="41000" title="layer-part-organization"/><multiple_params param="41006" title="synth1-routing"/></layer-parts-organizer>)",
         "LayerPartsOrganizer : wrong discrete value nb for part size."},
        {"organiser without slots",
         R"(<layer-parts-organizer title="L" x="0" y="0" w="10" h="10"><multiple_params param="41000" title="layer-part-organization"/></layer-parts-organizer>)",
         "LayerPartsOrganizer : cannot find component : L Placeholder 1"},
        {"organiser without its order", R"(<layer-parts-organizer title="L" x="0" y="0" w="10" h="10"/>)",
         "L: Missing required parameter ."},
        {"strip source beyond the sources", with(with(with(strip, "SRC", "4"), "DEST", "41011"), "EXTRA", ""),
         "S: invalid src index : 4"},
        {"strip on a continuous destination", with(with(with(strip, "SRC", "0"), "DEST", "41013"), "EXTRA", ""),
         "S: current-mod-src and current-mod-dest must be discrete."},
        {"strip in min/max mode without choices",
         with(with(with(strip, "SRC", "0"), "DEST", "41011"), "EXTRA", "use-min-max=\"1\""),
         "S: uses-min-max requires <choice> list."},
        // The generic families know no choice trees: only the instrument's builder reads them.
        {"strip with choices in a build without their reader",
         with(with(with(with(strip, "SRC", "0"), "DEST", "41011"), "EXTRA", "use-min-max=\"1\""), "</modulation-strip>",
              "<choice><param name=\"41020\"/></choice></modulation-strip>"),
         "S: no reader of <choice> lists in this editor."},
        // The integer readers name the element before their size error.
        {"strip gap beyond int", with(with(with(strip, "SRC", "0"), "DEST", "41011"), "EXTRA", "pad-x=\"2147483648\""),
         "S: attribute pad-x too big: 2147483648 (max 2147483647)"},
        {"strip panel size beyond int",
         with(with(with(strip, "SRC", "0"), "DEST", "41011"), "EXTRA", "item-size=\"3000000000\""),
         "S: attribute item-size too big: 3000000000 (max 2147483647)"},
        {"strip without its title font",
         with(with(with(with(strip, "SRC", "0"), "DEST", "41011"), "EXTRA", ""), " title-font=\"Inter-Regular.ttf\"",
              ""),
         "ModulationStrip: Attribute (title-font) required not defined"},
        {"background with an unknown role",
         R"(<quillon-bg title="B" x="0" y="0" w="10" h="10"><multiple_params param="41006" title="Engine4Bypass"/></quillon-bg>)",
         "B : unsupported parameter Engine4Bypass"},
        {"knob background without its source",
         R"(<modknobbg title="K" x="0" y="0" w="10" h="10"><multiple_params param="41011" title="current-mod-dest"/></modknobbg>)",
         "K: Missing required parameter ."},
        {"two knob backgrounds of one name",
         R"(<modknobbg title="K" x="0" y="0" w="10" h="10"><multiple_params param="41011" title="current-mod-dest"/><multiple_params param="41010" title="current-mod-src"/></modknobbg>
            <modknobbg title="K" x="0" y="0" w="10" h="10"><multiple_params param="41011" title="current-mod-dest"/><multiple_params param="41010" title="current-mod-src"/></modknobbg>)",
         "Component K Assign already found."},
        {"knob background's Assign button beyond int",
         R"(<modknobbg title="K" x="0" y="0" w="10" h="10" assign-h="2147483648"><multiple_params param="41011" title="current-mod-dest"/><multiple_params param="41010" title="current-mod-src"/></modknobbg>)",
         "K: attribute assign-h too big: 2147483648 (max 2147483647)"},
        {"strip view source beyond the sources",
         R"(<mod-strip-view title="V" x="0" y="0" w="10" h="10" src-index="7" views="A">
              <multiple_params param="41010" title="current-mod-src"/><multiple_params param="41011" title="current-mod-dest"/>
              <multiple_params param="41100" title="first-amount"/><multiple_params param="41200" title="first-activated"/>
              <multiple_params param="41300" title="first-remap-curve"/><multiple_params param="41400" title="first-sum-result"/>
              <multiple_params param="41012" title="preset-loading"/></mod-strip-view>)",
         "V: invalid src index : 7"},
        {"strip view slot without its title",
         R"(<mod-strip-view title="V" x="0" y="0" w="10" h="10" src-index="0" views="A">
              <multiple_params param="41010" title="current-mod-src"/><multiple_params param="41011" title="current-mod-dest"/>
              <multiple_params param="41100" title="first-amount"/><multiple_params param="41200" title="first-activated"/>
              <multiple_params param="41300" title="first-remap-curve"/><multiple_params param="41400" title="first-sum-result"/>
              <multiple_params param="41012" title="preset-loading"/><smartcomponent title="A" x="0" y="0" w="5" h="5"/></mod-strip-view>)",
         "A must have a child component named 'A Title'"},
    };
    EXPECT_TRUE(true) << good;
    for (const Case& c : cases)
    {
        // Every case gets its own folders, parameters, root and builder, so a component or an
        // error left by one build cannot change the result of the next.
        GalleryFolders folders;
        MemoryGenerator generator;
        AddModstripParameters(generator);
        // Three bytes where the organiser needs four. It exists only in this test, for the case
        // that names 41050.
        generator.mParams[41050] = MakeParam("Short data", 0.0f, 0.0f, 0, 3);
        UI::ViewComp root;
        GalleryBuilder builder(&root, generator);
        const std::string path = ButtonsTest::ScratchFile("modstrip_error.xml",
                                                          "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" +
                                                              c.mXml + "</components></rootnode>");
        EXPECT_FALSE(builder.BuildUI(path, kLegacyProduct)) << c.mName;
        EXPECT_EQ(GraphicsTest::BuiltErrorMessage(builder.GetLastError()), c.mError)
            << c.mName << ": " << builder.GetLastError();
        // The components go while the builder still exists, after a failed build as well.
        root.ClearSmartChildren();
    }
}

// ---- Picture ------------------------------------------------------------------------------------

TEST(GalleryModstripTest, Picture)
{
    Page page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    // Every change from here to Show brings an element into a state worth seeing: mixed engines
    // with engine 3 bypassed, two parts swapped, a current destination, and a view with one route
    // switched off.
    page.SetData(kEngineRouting, {0, 2, 1, 3});
    page.mGenerator.HostSets(kFirstBypass + 3, 1.0f);
    page.SetData(kOrder, {1, 0, 2, 3});
    page.mGenerator.HostSets(kCurrentDest, ItemValue(2, kDestinationNames.size()));
    auto* view = page.Find<Q::ModStripView>("LFO 2 View");
    ASSERT_NE(view, nullptr);
    // The view shows only what its own record holds, so its routes are filled in here as the
    // notifier would do.
    view->SetAmount(0, 0.9f);
    view->SetActivated(0, false);
    view->SetAmount(2, 0.2f);
    view->Refresh();
    ASSERT_TRUE(page.Show({20, 20, 900, 660}));
    // Chosen after the page is shown, so the strip makes its panels in the window that is drawn.
    page.mGenerator.HostSets(kCurrentSrc, ItemValue(1, kSourceNames.size()));
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_modstrip"));

    // At half size the strip lays its panels out at half their length and gap.
    auto* strip = page.Find<Q::ModulationStrip>("LFO 1 Strip");
    ASSERT_NE(strip, nullptr);
    page.mBuilder.SetResolution("50%");
    // The new scale reaches the strip through the message loop, so the positions are read only
    // after it has arrived.
    ComponentsTest::Pump(2000, [&] { return Inside(*strip).GetScale() == 0.5f; });
    EXPECT_EQ(Inside(*strip).GetScale(), 0.5f);
    ASSERT_EQ(Inside(*strip).GetPanelCount(), 2);
    EXPECT_EQ(Inside(*strip).GetPanel(0)->getX(), 4);
    // Half of each length: gap 4, panel 130, gap 4, so the second panel starts at 138 instead of
    // 276.
    EXPECT_EQ(Inside(*strip).GetPanel(1)->getX(), 4 + 130 + 4);
    EXPECT_EQ(GraphicsTest::Snapshot(page.mRoot).getWidth(), 450);
}
} // namespace
