// The filter panels as a user meets them: built from GUI XML, filled by a
// filter controller over a real database, clicked and driven by the keyboard
// through the window.

#include "FilterPanelsTestSupport.h"
#include "juceveloranlib/src/PresetBrowser/FilterControllers.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/ActiveFiltersComponent.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledComponent.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledTypes.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/tests/FilterTestFakes.h"
#include "juceveloranlib/src/PresetBrowser/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/tests/ModelTestFixture.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace FilterPanelsTest;
using JVL::EditableButton;
using JVL::SimpleFilledComponent;
using JVL::SmartFilledComponent;
using Veloran::Inside;

namespace
{
// Builds the XML of one panel, a self-closing element whose title also serves as the name the
// tests pass to Find. The attributes are pasted in as they stand, so the caller must quote them
// correctly. The box is 300 by 100 at x 10, which makes y the one coordinate to change when a test
// stacks several panels; a second one needs y of at least 110 to clear the first.
std::string Panel(const std::string& element, const std::string& attributes, const std::string& title = "Types Filter",
                  int y = 10)
{
    return "<" + element + " title=\"" + title + "\" x=\"10\" y=\"" + std::to_string(y) +
           "\" w=\"300\" h=\"100\" bg-color=\"FF202226\"" + kFont + " " + attributes + "/>";
}

// Reads the texts in element order. A refill hides surplus elements instead of removing them, so
// the element count can exceed the number of names on show; visibleOnly leaves the hidden ones
// out.
std::vector<std::string> Texts(const SimpleFilledComponent& panel, bool visibleOnly)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < Inside(panel).GetElementCount(); ++i)
        if (!visibleOnly || panel.GetElement(i)->isVisible())
            texts.push_back(panel.GetElement(i)->GetText());
    return texts;
}

// A type's subtype panel and the zoomable it scrolls in, found by their names
// under the panel's elements.
JVL::DeclarativeUI::SmartComponent* SubtypeContainer(const JVL::SmartFilledTypes& panel, const std::string& type)
{
    // The loop relies on GetElement giving null past the last element, and it asks each element in
    // turn because a subtype container hangs under the element of its type. A type without a
    // container ends in null.
    for (std::size_t i = 0; panel.GetElement(i) != nullptr; ++i)
        if (JVL::DeclarativeUI::SmartComponent* container =
                panel.GetElement(i)->FindChild(panel.ContainerName(type), false))
            return container;
    return nullptr;
}

SmartFilledComponent* SubtypePanel(const JVL::SmartFilledTypes& panel, const std::string& type)
{
    // Goes through the container, since the subtype panel is a child of the zoomable and not of
    // the type element. Null covers a missing container, a missing child and a child of another
    // class alike, so callers assert on the result before using it.
    JVL::DeclarativeUI::SmartComponent* container = SubtypeContainer(panel, type);
    return container != nullptr
               ? dynamic_cast<SmartFilledComponent*>(container->FindChild(panel.SubtypePanelName(type), false))
               : nullptr;
}

using Names = std::vector<std::string>;
} // namespace

// ---- Construction from GUI XML -----------------------------------------------------------------------------

TEST_F(Editor, APanelWithOnlyItsHeightHasEveryDefault)
{
    // The height of an item is the one attribute without a default: leaving it out fails the
    // build, as the first case of BadAttributeValuesNameThePanel shows. The values below are
    // therefore what a panel holds when its XML says nothing else.
    ASSERT_TRUE(Build(Panel("simplefilledcomponent", R"(item-h="24")"))) << Error();
    auto& panel = Find<SimpleFilledComponent>("Types Filter");
    EXPECT_EQ(panel.mElemByRow, 0);
    EXPECT_EQ(panel.mMaxRows, 0);
    // -1 goes with an absent max-rows, together with mShowAll being true. Giving max-rows="2"
    // turns the pair into 0 and false, which the paging case of the next test checks.
    EXPECT_EQ(panel.mFirstShownIndex, -1);
    EXPECT_TRUE(panel.mShowAll);
    // The numbers behind not-matching are 0 for show, 1 for obscure and 2 for hide, so a panel
    // obscures by default.
    EXPECT_EQ(panel.mNotMatching, 1);
    EXPECT_TRUE(panel.mMultipleSelection);
    EXPECT_TRUE(panel.mCloseOnClick);
    EXPECT_FLOAT_EQ(panel.mHighlightAlpha, 0.6f);
    EXPECT_EQ(panel.mImageType, "png");
    EXPECT_EQ(panel.mTitleJustification, 36);
    EXPECT_TRUE(JVL::IsUnsetColour(panel.mItemActiveColour));
    EXPECT_TRUE(panel.mLayoutReady);
    EXPECT_NE(panel.mMessagePopup, nullptr);
}

TEST_F(Editor, AttributeValuesAndTheirFallbacks)
{
    // Each case pairs an attribute string with a predicate over the finished panel, so a case can
    // look at several fields at once. The last member is the text printed when the case fails.
    struct Case
    {
        std::string attributes;
        std::function<bool(const SimpleFilledComponent&)> holds;
        const char* what;
    };
    // These readers are lenient: a value they don't accept falls back and the build still
    // succeeds. "HIDE" leaves the mode at 1, three numbers for element-bounds leave the vector
    // empty, and "8px" reads as 8. Sizes go through an expression parser, so "10*2" gives a height
    // of 20 and "2+2" a padding of 4.
    const std::vector<Case> cases = {
        {R"(item-h="20" not-matching="HIDE")", [](auto& p) { return p.mNotMatching == 1; }, "wrong case keeps obscure"},
        {R"(item-h="20" not-matching="hide")", [](auto& p) { return p.mNotMatching == 2; }, "hide"},
        {R"(item-h="20" not-matching="show")", [](auto& p) { return p.mNotMatching == 0; }, "show"},
        {R"(item-h="20" last-element="2")", [](auto& p) { return p.mLastElement; }, "2 is on"},
        {R"(item-h="20" last-element="0")", [](auto& p) { return !p.mLastElement; }, "0 is off"},
        {R"(item-h="20" separator="-1")", [](auto& p) { return !p.mSeparator; }, "-1 is off"},
        {R"(item-h="20" max-rows="2" elem-by-row="4")",
         [](auto& p) { return p.mFirstShownIndex == 0 && !p.mShowAll && p.mElemByRow == 4; }, "paging"},
        {R"(item-h="20" title-bounds="1, 2,3,4")",
         [](auto& p) {
             return p.mTitleBounds == std::vector<std::int32_t>{1, 2, 3, 4};
         },
         "four bounds"},
        {R"(item-h="20" element-bounds="1,2,3")", [](auto& p) { return p.mElementBounds.empty(); }, "three: none"},
        {R"(item-h="20" nb-char-before-ellipsize="8px")", [](auto& p) { return p.mNbCharBeforeEllipsize == 8; },
         "leading integer"},
        {R"(item-h="10*2" padding="2+2")", [](auto& p) { return p.mItemHeight == 20 && p.mPadding == 4; },
         "expressions"},
    };
    for (const Case& c : cases)
    {
        // Every case reuses the same title, so each gets a window of its own; Find can then reach
        // no panel but the one built from this case's attributes.
        EditorWindow editor;
        ASSERT_TRUE(editor.Build(Panel("simplefilledcomponent", c.attributes))) << c.what << ": " << editor.Error();
        EXPECT_TRUE(c.holds(editor.Find<SimpleFilledComponent>("Types Filter"))) << c.what;
    }
}

TEST_F(Editor, BadAttributeValuesNameThePanel)
{
    // The readers' and the conversions' own texts, whole; only the panel's own
    // checks and the bounded number name the panel.
    struct Case
    {
        std::string attributes;
        std::string expected;
    };
    // These values stop the build instead of falling back. Flags such as dynamic-width take 0 or 1
    // and refuse 2, although last-element above accepts 2 as on. The two highlight-alpha values, 1
    // followed by 39 zeros and its negative, fit a double but exceed the largest float, about 3.4
    // followed by 38 digits, so they are reported as out of range, while 1/0 is reported as not
    // finite.
    const std::vector<Case> cases = {
        {R"(padding="2")", "Attribute (item-h) required not defined"},
        {R"(item-h="20" multiple-selection="true")",
         "Invalid argument for attribute multiple-selection in node multiple-selection: required 0 or 1 instead of : "
         "true"},
        {R"(item-h="20" dynamic-width="2")",
         "Invalid argument for attribute dynamic-width in node dynamic-width: required 0 or 1 instead of : 2"},
        {R"(item-h="20" title-bounds="a,1,2,3")", "Types Filter: attribute title-bounds holds no number in \"a\""},
        {R"(item-h="20" padding="2$")", "Unknown character in expression 2$"},
        {R"(item-h="20" item-bg-color="not a colour")", "Attribute color malformed not a colour"},
        {R"(item-h="20" highlight-alpha="1000000000000000000000000000000000000000")",
         "Types Filter: attribute highlight-alpha too big: 999999999999999788593438919774531747840.000000 (max "
         "340282346638528859811704183484516925440.000000)"},
        {R"(item-h="20" highlight-alpha="-1000000000000000000000000000000000000000")",
         "Types Filter: attribute highlight-alpha too small: -999999999999999788593438919774531747840.000000 (min "
         "-340282346638528859811704183484516925440.000000)"},
        {R"(item-h="1/0")", "attribute item-h is not a finite number: 1/0"},
    };
    for (const Case& c : cases)
    {
        EditorWindow editor;
        EXPECT_FALSE(editor.Build(Panel("smartfilledcomponent", c.attributes))) << c.attributes;
        // The message is compared whole, so a change of wording in a reader or a conversion shows
        // up here. BuiltErrorMessage first takes it out of the builder's longer error text.
        EXPECT_EQ(GraphicsTest::BuiltErrorMessage(editor.Error()), c.expected) << c.attributes;
    }
}

TEST_F(Editor, AGuiWithoutItsMessagePopupIsRefused)
{
    // The file is written by hand because Build supplies the message popup that a GUI must have,
    // and this test needs a GUI without one. The process id in the name keeps test processes
    // running side by side from overwriting each other's file.
    const std::string path = ScratchFile("nopopup_" + std::to_string(::getpid()) + ".xml",
                                         "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" +
                                             Panel("simplefilledcomponent", R"(item-h="20")") +
                                             "</components><actions></actions></rootnode>");
    EXPECT_FALSE(builder.BuildUI(path));
    EXPECT_NE(builder.GetLastError().find("Mandatory component MessagePopup not found"), std::string::npos)
        << builder.GetLastError();
}

// ---- Filling, signals and slots -------------------------------------------------------------------------------------

TEST_F(Editor, RefillsReuseTheElementsAndHideWhatIsLeftOver)
{
    ASSERT_TRUE(Build(Panel("simplefilledcomponent", R"(item-h="20" elem-by-row="3" padding="4")"))) << Error();
    auto& panel = Find<SimpleFilledComponent>("Types Filter");
    // The recorders are connected before the first fill, so each vector holds one value per fill.
    // Five names at three to a row need two rows and give 0 for DisableNext and HideSeeAll; two
    // names fit in one row and give 1, as does an empty list. IsEmpty turns to 1 for the empty
    // list alone.
    const auto empty = RecordInts(panel, "IsEmpty");
    const auto next = RecordInts(panel, "DisableNext");
    const auto seeAll = RecordInts(panel, "HideSeeAll");
    panel.FillWithNames(Names{"Bass", "Keys", "Lead", "Pad", "Piano"}, false, true);
    EditableButton* first = panel.GetElement(0);
    EXPECT_EQ(first->getName().toStdString(), "Types Filter filters button 0");
    panel.FillWithNames(Names{"Bass", "Keys"}, false, true);
    // Two names are listed but all five elements remain, three of them hidden. Later refills
    // depend on this, as does any code that keeps a pointer to an element.
    EXPECT_EQ(Inside(panel).GetElementCount(), 5u);
    EXPECT_EQ(Texts(panel, true), (Names{"Bass", "Keys"}));
    panel.FillWithNames(Names{}, false, true);
    EXPECT_EQ(*empty, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(*next, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(*seeAll, (std::vector<int>{0, 1, 1}));
    panel.FillWithNames(Names{"A", "B", "C", "D", "E"}, false, true);
    // The same pointer after a shorter fill, an empty one and a full one proves that the element
    // was reused and not built again. Its name carries the index, not the text, so it stays valid
    // whatever the element shows.
    EXPECT_EQ(panel.GetElement(0), first);
    EXPECT_EQ(panel.GetElement(4)->getName().toStdString(), "Types Filter filters button 4");
    // With five elements the last index is 4. SetElementText and UpdateElement throw for an index
    // beyond it, unlike GetElement, which returns null.
    EXPECT_THROW(panel.SetElementText(5, "X"), std::out_of_range);
    EXPECT_THROW(panel.UpdateElement(7), std::out_of_range);
}

TEST_F(Editor, AClickTurnsANameOnAndTellsTheReceivers)
{
    ASSERT_TRUE(Build(Panel("simplefilledcomponent", R"(item-h="24" elem-by-row="3" padding="4")"))) << Error();
    auto& panel = Find<SimpleFilledComponent>("Types Filter");
    panel.FillWithNames(Names{"Bass", "Lead", "Pad"}, true, true);
    // Connected after the fill, so what is recorded comes from the clicks alone. The size check at
    // the end of the test counts on that: three clicks, three entries.
    const auto selected = RecordTexts(panel, "SelectedNames");
    const auto clicked = RecordTexts(panel, "ElementClickedString");
    EditableButton& lead = *panel.GetElement(1);
    screen.Click(lead, lead.getLocalBounds().getCentre());
    EXPECT_TRUE(lead.GetToggleState());
    ASSERT_EQ(*selected, (Names{"Lead"}));
    ASSERT_EQ(*clicked, (Names{"Lead"}));
    EditableButton& bass = *panel.GetElement(0);
    screen.Click(bass, bass.getLocalBounds().getCentre());
    // SelectedNames sends the whole selection as one comma-separated text. Lead was clicked first
    // and still comes second, so the order is not that of the clicks.
    EXPECT_EQ(selected->back(), "Bass,Lead");
    screen.Click(lead, lead.getLocalBounds().getCentre());
    EXPECT_EQ(selected->back(), "Bass");
    // The changes hold one entry per name with its latest state. Lead was turned on and then off,
    // so it stands as false and keeps its place ahead of Bass, which was changed after it.
    EXPECT_EQ(panel.GetChanges(), (std::vector<std::pair<std::string, bool>>{{"Lead", false}, {"Bass", true}}));
    // Nothing for an empty name or the additional element.
    panel.AddOrRemoveName(true, "", false, true);
    panel.AddOrRemoveName(true, " + ", false, true);
    EXPECT_EQ(selected->size(), 3u);
}

TEST_F(Editor, TheLastElementOnlyTellsItWasClicked)
{
    ASSERT_TRUE(Build(Panel("simplefilledcomponent", R"(item-h="24" last-element="1" last-element-name="More")")))
        << Error();
    auto& panel = Find<SimpleFilledComponent>("Types Filter");
    // The additional element comes after the names, so with two names it sits at index 2. It isn't
    // a name: a click on it must not reach the selection or ElementClickedString.
    panel.FillWithNames(Names{"A", "B"}, false, true);
    EXPECT_EQ(Texts(panel, true), (Names{"A", "B", "More"}));
    // The counter is shared with the connected lambda because the panel belongs to the fixture and
    // outlives this function; a captured reference to a local would be left dangling.
    const auto last = std::make_shared<int>(0);
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(panel.GetSignal("LastAdditionalElementClicked", entry));
    // The entry holds a pointer to the signal inside a boost::any, so the cast has to name the
    // exact signal type. Another signature makes any_cast throw.
    boost::any_cast<boost::signals2::signal<void()>*>(entry.mValue)->connect([last] { ++*last; });
    const auto clicked = RecordTexts(panel, "ElementClickedString");
    EditableButton& more = *panel.GetElement(2);
    screen.Click(more, more.getLocalBounds().getCentre());
    EXPECT_EQ(*last, 1);
    EXPECT_TRUE(clicked->empty());
    EXPECT_TRUE(panel.GetSelectedNames().empty());
}

TEST_F(Editor, TheSlotsFillSelectAndClear)
{
    ASSERT_TRUE(Build(Panel("simplefilledcomponent", R"(item-h="24")"))) << Error();
    auto& panel = Find<SimpleFilledComponent>("Types Filter");
    // The slot splits its text at the commas and drops empty pieces, so "Bass,,Lead" gives two
    // names. It also selects what it fills in. The SelectedNames slot below replaces the selection
    // instead of adding to it, which is why Bass is gone afterwards.
    CallSlot<void(const std::string&)>(panel, "FillWithNames", std::string("Bass,,Lead"));
    EXPECT_EQ(Texts(panel, true), (Names{"Bass", "Lead"}));
    EXPECT_EQ(panel.GetSelectedNames(), (Names{"Bass", "Lead"}));
    CallSlot<void(const std::string&)>(panel, "SelectedNames", std::string("Lead"));
    EXPECT_EQ(panel.GetSelectedNames(), (Names{"Lead"}));
    CallSlot<void()>(panel, "ClearSelection");
    EXPECT_TRUE(panel.GetSelectedNames().empty());
    // Without "max-rows" the page slot does nothing.
    CallSlot<void(int)>(panel, "ShowAll", 0);
    EXPECT_TRUE(panel.mShowAll);
}

TEST_F(Editor, TheTitleColourFollowsTheSelection)
{
    ASSERT_TRUE(Build(Panel("simplefilledcomponent", R"(item-h="24" text-color-active="FF55C1FF")"))) << Error();
    auto& panel = Find<SimpleFilledComponent>("Types Filter");
    // Connected before the fill, because the first expected colour is the one sent while nothing
    // is selected. The second is the text-color-active value. Two entries for three calls also
    // show that not every call sends a colour.
    const auto colours = RecordTexts(panel, "UpdateListenersColor");
    panel.FillWithNames(Names{"Bass"}, false, true);
    panel.SelectNames(Names{"Bass"}, false);
    panel.UpdateListenersColour();
    EXPECT_EQ(*colours, (Names{"FFE0E0E0", "FF55C1FF"}));
}

TEST_F(Editor, ObscuredAndHiddenNamesThatNoLongerMatch)
{
    // A controller decides what matches: "Pad" does not.
    for (const char* mode : {"obscure", "hide"})
    {
        EditorWindow editor;
        ASSERT_TRUE(
            editor.Build(Panel("smartfilledcomponent", std::string(R"(item-h="24" not-matching=")") + mode + "\"")))
            << editor.Error();
        auto& panel = editor.Find<SmartFilledComponent>("Types Filter");
        // The controller gets its names, an empty selection and its matching names before it meets
        // the panel, so attaching the panel is enough to put the elements in their final state.
        // Pad is the second name added and therefore element 1.
        Veloran::JuceVeloranLib::SmartFilledController controller;
        controller.AddTypedName("Bass");
        controller.AddTypedName("Pad");
        controller.ClearSelection(false);
        controller.SetMatchingNames({"Bass"});
        panel.SetController(&controller);
        controller.AttachComponent(&panel);
        EditableButton& pad = *panel.GetElement(1);
        if (std::string(mode) == "obscure")
        {
            EXPECT_TRUE(pad.isVisible());
            EXPECT_FALSE(pad.isEnabled());
            // An obscured name stays in its place but is disabled, and its text is drawn at 40
            // percent opacity: 0.4 of 255 is 102.
            EXPECT_EQ(pad.mTextColour.getAlpha(), 102);
        }
        else
        {
            // Hiding takes the element out of view altogether and leaves it switched off.
            EXPECT_FALSE(pad.isVisible());
            EXPECT_FALSE(pad.GetToggleState());
        }
    }
}

// ---- A controller over a real database ---------------------------------------------------------------------------------

namespace
{
// Joins a temporary model, a recording owner and a controller filled by SQL with an editor window.
// The tests read the owner's counters and lists to see what a click has set off beyond the panel
// itself.
class PanelOnDatabase : public Veloran::JuceVeloranLib::Testing::ModelTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because it provides mModel, which the owner and the queries
        // below need.
        ModelTest::SetUp();
        // "Bass, Sub" is one type whose name contains a comma. It exposes code that treats a
        // single name as a comma-separated list.
        for (const char* type : {"Bass", "Lead", "Pad", "Keys", "Bass, Sub"})
            mModel->GetOrAddType(type);
        mOwner = std::make_unique<Veloran::JuceVeloranLib::Testing::RecordingOwner>(mModel->mDatabase);
        JVL::SmartFilledControllerSettings settings;
        settings.tableName = "Types";
        settings.presetColumn = "type";
        settings.displayName = "Type";
        mController.Init(settings, mOwner.get());
        // The query leaves out the empty name and asks for no order, yet the panel tests expect
        // the names alphabetically: Bass, Bass, Sub, Keys, Lead, Pad. Element indexes used further
        // down, such as 3 for Lead, rest on that order.
        mController.UpdateNames("SELECT name FROM Types_V2 WHERE name != '';");
    }
    void TearDown() override
    {
        // The order matters: the controller lets go of its panels while they still exist, then the
        // window closes and the panels go, and the database is taken down last.
        mController.DetachComponents();
        editor.screen.Close();
        editor.root.ClearSmartChildren();
        ModelTest::TearDown();
    }
    SmartFilledComponent& Wired(const std::string& attributes)
    {
        // Failures are thrown because a GoogleTest ASSERT can only leave a function that returns
        // void. An exception that escapes ends the test and is reported as its failure.
        if (!editor.Build(Panel("smartfilledcomponent", attributes)))
            throw std::runtime_error(editor.Error());
        auto& panel = editor.Find<SmartFilledComponent>("Types Filter");
        // Panel and controller each need to know the other: the first call lets clicks reach the
        // controller, the second lets the controller fill and update the panel. After both, the
        // panel already shows the names loaded in SetUp.
        panel.SetController(&mController);
        mController.AttachComponent(&panel);
        return panel;
    }
    // The types and subtypes controllers of a types panel, detached from it when they go.
    struct TypesAndSubtypes
    {
        // These controllers are locals of a test and are gone before TearDown, which detaches
        // mController alone. Without this destructor the components they attached would still be
        // registered with them when they are destroyed.
        ~TypesAndSubtypes()
        {
            subtypes.DetachComponents();
            types.DetachComponents();
        }
        JVL::FilterTypesController types;
        JVL::FilterSubtypesController subtypes;
    };
    // A types panel with titles under the types controller: "Bass" has the
    // subtype "Sub Bass", "Lead" none.
    JVL::SmartFilledTypes& WiredTypes(TypesAndSubtypes& controllers)
    {
        AddSimplePreset("Deep", "/p/Deep.preset");
        // The owner is how one controller finds the other, so both pointers are set before either
        // controller is initialised.
        mOwner->mTypes = &controllers.types;
        mOwner->mSubtypes = &controllers.subtypes;
        JVL::SmartFilledControllerSettings settings;
        settings.displayName = "Type";
        controllers.types.Init(settings, mOwner.get());
        settings.displayName = "Subtype";
        controllers.subtypes.Init(settings, mOwner.get());
        controllers.types.UpdateNames("SELECT name FROM Types_V2 WHERE name IN ('Bass', 'Lead');");
        // The joins start from the presets, so a subtype is listed when some preset uses it and
        // not merely because it exists in the subtypes table. The preset added above is what
        // brings in "Sub Bass".
        controllers.subtypes.UpdateNames(
            "SELECT DISTINCT s.name FROM Preset_Id pi JOIN Subtypes_V2 s ON s.key_id = pi.subtype_v2 "
            "JOIN Types_V2 t ON t.key_id = s.type_key;");
        // Checks the ground the tests stand on. If the preset had another subtype, they would fail
        // later on missing or empty panels, with nothing pointing to the data.
        if (controllers.subtypes.GetSubtypes("Bass") != Names{"Sub Bass"})
            throw std::runtime_error("the preset has no subtype \"Sub Bass\" of \"Bass\"");
        if (!editor.Build(Panel("smartfilledtypes", R"(item-h="40" elem-by-row="1" padding="4" )"
                                                    R"(display-title-out-of-element="1" title-bounds="0,0,120,20")")))
            throw std::runtime_error(editor.Error());
        auto& panel = editor.Find<JVL::SmartFilledTypes>("Types Filter");
        panel.SetController(&controllers.types);
        // Both controllers are filled by now, so attaching the types panel is enough to create the
        // subtype panels under its elements. Those register with the subtypes controller
        // themselves; no test attaches them by hand.
        controllers.types.AttachComponent(&panel);
        return panel;
    }

    // Members are destroyed in reverse order: the controller goes before the owner it was
    // initialised with, and the editor goes last.
    EditorWindow editor;
    std::unique_ptr<Veloran::JuceVeloranLib::Testing::RecordingOwner> mOwner;
    JVL::SmartFilledController mController;
};
} // namespace

// The "image-path" attribute names a folder of the resources: a store pack's
// icon lands there, where the panel finds it, and never in the host's
// working directory.
TEST_F(PanelOnDatabase, StorePackIconsAreCopiedIntoThePanelsFolderAmongTheResources)
{
    namespace fs = std::filesystem;
    const fs::path resources = mFolder / "resources";
    const fs::path working = mFolder / "working";
    const fs::path icons = mFolder / "icons";
    // A "packs" folder exists in both places on purpose. A relative path resolved against the
    // working directory would find a valid target there, and the last check would then see the
    // misplaced copy.
    for (const fs::path& folder : {resources / "packs", working / "packs", icons})
        fs::create_directories(folder);
    // The source icon is named after the product id, 42, and the copy after the pack, "Store
    // Pack.png". The content needn't be a real image, as the test looks at paths and files and
    // decodes nothing.
    std::ofstream(icons / "42.png") << "png";
    AddSimplePreset("Horn", "/p/Horn.preset", "Store Pack");
    ASSERT_EQ(0, mModel->mDatabase.execute("INSERT INTO Purchasable_Packs (product_id, name, baseline, description, "
                                           "icons_folder) VALUES (42, 'Store Pack', '', '', ?)",
                                           {icons.string()}, nullptr, nullptr));
    JVL::PacksController packs;
    packs.Init(JVL::PacksSettings(), mOwner.get());
    ASSERT_TRUE(
        editor.Build(Panel("simplefilledcomponent", R"(item-h="20" image-path="packs/")", "Packs Filter") +
                     Panel("simplefilledcomponent", R"(item-h="20" image-path="elsewhere/")", "Other Filter", 120)))
        << editor.Error();
    auto& panel = editor.Find<SimpleFilledComponent>("Packs Filter");
    auto& other = editor.Find<SimpleFilledComponent>("Other Filter");
    // The panel whose folder doesn't exist is attached first, so the controller has to pass over
    // it to reach the one that can take the icon.
    packs.AttachComponent(&other);
    packs.AttachComponent(&panel);
    packs.UpdateNames(
        packs.BuildNamesQuery(" JOIN Packs p ON pi.pack = p.key_id ", " WHERE pi.hide_in_browser = 0", "p", "", ""));
    ASSERT_EQ(Veloran::Inside(packs).GetIconsFolder(), icons.string());

    std::string image, folder, otherFolder;
    {
        // The resources folder and the working directory both affect the whole process, so they
        // are changed for these few calls only. Results are kept in variables declared outside the
        // block and checked once both are back.
        const GraphicsTest::ScopedResourcesFolder scoped(resources.string() + "/");
        const fs::path previous = fs::current_path();
        fs::current_path(working);
        folder = panel.GetImageFolder();
        otherFolder = other.GetImageFolder();
        image = packs.GetItemImagePath("Store Pack");
        fs::current_path(previous);
    }
    packs.DetachComponents();
    // Normalising both sides compares the paths by meaning, so a doubled separator between folder
    // and attribute makes no difference. It works on the text alone, without touching the disk.
    EXPECT_EQ(fs::path(folder).lexically_normal(), (resources / "packs/").lexically_normal());
    EXPECT_EQ(otherFolder, "");
    EXPECT_TRUE(fs::is_regular_file(resources / "packs" / "Store Pack.png"));
    EXPECT_EQ(fs::path(image).lexically_normal(), (resources / "packs" / "Store Pack.png").lexically_normal());
    EXPECT_FALSE(fs::exists(working / "packs" / "Store Pack.png"));
}

TEST_F(PanelOnDatabase, ClickingANameSelectsItInTheControllerAndRerunsTheSearch)
{
    auto& panel = Wired(R"(item-h="24" elem-by-row="2" padding="4")");
    EXPECT_EQ(Texts(panel, true), (Names{"Bass", "Bass, Sub", "Keys", "Lead", "Pad"}));
    EditableButton& lead = *panel.GetElement(3);
    // The click is sent to a point in the window, so the element has to be on screen first.
    ASSERT_TRUE(editor.WaitFor([&] { return lead.isShowing(); }));
    editor.screen.Click(lead, lead.getLocalBounds().getCentre());
    // What the click has reached once its search ran.
    ASSERT_TRUE(editor.WaitFor([&] { return mOwner->mSearchCount == 1 && !mOwner->mStats.empty(); }));
    EXPECT_EQ(mController.GetSelectedNames(), (Names{"Lead"}));
    EXPECT_TRUE(lead.GetToggleState());
    // The statistics text carries the displayName given in SetUp, "Type", and the clicked name.
    EXPECT_EQ(mOwner->mStats.back(), "Filter|Type|Lead|1");
    // The slot that clears and refilters reruns the search; the plain one does not.
    CallSlot<void()>(panel, "ClearSelection");
    EXPECT_EQ(mOwner->mSearchCount, 1);
    // Selecting Pad this way starts no search. The count therefore goes from 1 to 2 through the
    // slot below alone; a search from SetSelection would make it 3.
    mController.SetSelection({"Pad"}, false);
    CallSlot<void()>(panel, "ClearSelectionAndRefilter");
    EXPECT_EQ(mOwner->mSearchCount, 2);
    EXPECT_TRUE(mController.GetSelectedNames().empty());
}

TEST_F(PanelOnDatabase, AClickHandsTheKeyboardToTheResultsOnlyFromPanelsThatAskForIt)
{
    // A panel moves the focus to the results when it is of the image kind, has a controller and
    // isn't marked as a preview panel. Each of the other three cases misses exactly one of these
    // conditions.
    struct Case
    {
        std::string element;
        std::string title;
        std::string attributes;
        bool wired;
        bool focusesResults;
    };
    const std::vector<Case> cases = {
        {"smartfilledwithimage", "Image Panel", "", true, true},
        {"smartfilledwithimage", "Preview Panel", R"(preview-panel="1")", true, false},
        {"smartfilledcomponent", "Plain Panel", "", true, false},
        {"smartfilledwithimage", "Unwired Panel", "", false, false},
    };
    std::string xml;
    // The panels start at y 10, 110, 210 and 310, each 100 high. They don't overlap and the last
    // ends at 410, inside the window height of 420 passed to Build, so each can be clicked.
    for (std::size_t i = 0; i < cases.size(); ++i)
        xml += Panel(cases[i].element, R"(item-h="24" elem-by-row="3" )" + cases[i].attributes, cases[i].title,
                     static_cast<int>(10 + 100 * i));
    ASSERT_TRUE(editor.Build(xml, 400, 420)) << editor.Error();
    for (const Case& c : cases)
    {
        auto& panel = editor.Find<SmartFilledComponent>(c.title);
        if (!c.wired)
        {
            panel.FillWithNames(Names{"Bass"}, false, true);
            continue;
        }
        panel.SetController(&mController);
        mController.AttachComponent(&panel);
    }
    for (const Case& c : cases)
    {
        auto& panel = editor.Find<SmartFilledComponent>(c.title);
        // The wired panels share one controller, so selection and search count carry over from
        // case to case. The signals are cleared and the count is compared with its value before
        // the click.
        mOwner->mSignals.clear();
        const int searches = mOwner->mSearchCount;
        EditableButton& bass = *panel.GetElement(0);
        ASSERT_EQ(bass.GetText(), "Bass") << c.title;
        editor.screen.Click(bass, bass.getLocalBounds().getCentre());
        const auto focused = std::count(mOwner->mSignals.begin(), mOwner->mSignals.end(), "focus results");
        EXPECT_EQ(focused, c.focusesResults ? 1 : 0) << c.title;
        if (c.focusesResults)
        {
            // After the click has filtered the results.
            EXPECT_EQ(mOwner->mSignals.back(), "focus results") << c.title;
            EXPECT_EQ(mOwner->mSearchCount, searches + 1) << c.title;
        }
    }
}

TEST_F(PanelOnDatabase, ADefaultSelectionIsTheWholeText)
{
    // The default is taken as one name, unlike the text given to the FillWithNames slot. Split at
    // the comma it would select Bass, element 0, instead of "Bass, Sub", element 1.
    auto& panel = Wired(R"(item-h="24" default-selected="Bass, Sub")");
    // The page wires its panels before the GUI is done; here the panel is initialised again once wired.
    panel.InitAfterAllGUILoaded(&editor.root);
    EXPECT_EQ(mController.GetSelectedNames(), (Names{"Bass, Sub"}));
    EXPECT_EQ(mOwner->mSearchCount, 1);
    EXPECT_TRUE(panel.GetElement(1)->GetToggleState());
}

TEST_F(PanelOnDatabase, TheKeyboardFocusedNameIsPaintedAsHovered)
{
    auto& panel = Wired(R"(item-h="24" item-bg-color="FF303030")");
    // The controller holds the keyboard position and the panel asks for it when it picks a colour.
    // Element 2 turns white at an alpha of 0x66, 102 of 255 or 40 percent, while its neighbour
    // keeps the item-bg-color.
    mController.SetFocusedIndex(2, 0);
    EXPECT_EQ(panel.GetElementBackgroundColour(2, false).getARGB(), 0x66FFFFFFu);
    EXPECT_EQ(panel.GetElementBackgroundColour(1, false).getARGB(), 0xFF303030u);
}

// ---- Adding a name in place and the active filter chips ----------------------------------------------------------------

TEST_F(Editor, TypingANameIntoThePlusElementListsAndSelectsIt)
{
    ASSERT_TRUE(Build(Panel("editablesmartfilledcomponent", R"(item-h="24" padding="4" edit-width="120")"))) << Error();
    auto& panel = Find<JVL::EditableSmartFilledComponent>("Types Filter");
    EXPECT_FALSE(panel.mCommandSelection);
    EXPECT_EQ(panel.mEditWidth, 120);
    // The element showing " + " is the one that can be edited in place.
    panel.FillWithNames(Names{"Bass", " + "}, false, true);
    EditableButton& plus = *panel.GetElement(1);
    ASSERT_TRUE(Inside(plus).IsEditable());
    screen.Click(plus, plus.getLocalBounds().getCentre());
    // Keys go to whatever holds the focus, so typing has to wait until the text editor exists and
    // has it; otherwise the letters would be lost.
    ASSERT_TRUE(WaitFor([&] { return plus.GetTextEditor() != nullptr && plus.GetTextEditor()->EditorHasFocus(); }));
    EXPECT_EQ(plus.getWidth(), 120);
    screen.Type("Lead");
    screen.Key(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(WaitFor([&] { return !Inside(plus).IsEditing(); }));
    // The new name goes in before " + ", which stays last and moves from index 1 to 2. That is why
    // the element is fetched again below instead of reusing plus.
    EXPECT_EQ(Texts(panel, true), (Names{"Bass", "Lead", " + "}));
    EXPECT_EQ(panel.GetSelectedNames(), (Names{"Lead"}));
    // An empty entry gives the square " + " back.
    EditableButton& again = *panel.GetElement(2);
    screen.Click(again, again.getLocalBounds().getCentre());
    ASSERT_TRUE(WaitFor([&] { return again.GetTextEditor() != nullptr && again.GetTextEditor()->EditorHasFocus(); }));
    screen.Key(juce::KeyPress(juce::KeyPress::backspaceKey));
    screen.Key(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(WaitFor([&] { return !Inside(again).IsEditing(); }));
    EXPECT_EQ(again.GetText(), " + ");
    EXPECT_EQ(panel.GetSelectedNames(), (Names{"Lead"}));
    // In a flow the square " + " is laid out at twice its height, as every element.
    EXPECT_EQ(again.getWidth(), 2 * again.getHeight());
}

namespace
{
// A host that offers the types filter and nothing else, so the chips made here must be type
// filters. It notes the calls to close the panels and focus the search bar in order, and
// mHasBrowserView can be switched off during a test. It keeps references, so the database and the
// controller must outlive it.
class TypesHost : public JVL::IActiveFilterHost
{
public:
    explicit TypesHost(JVL::Database& database, JVL::FilterTypesController& types) : mDatabase(database), mTypes(types)
    {}
    JVL::Database& GetDatabase() override { return mDatabase; }
    JVL::FilterVariationsController* GetVariationsFilter() override { return nullptr; }
    JVL::FilterTypesController* GetTypesFilter() override { return &mTypes; }
    JVL::FilterSubtypesController* GetSubtypesFilter() override { return nullptr; }
    JVL::FilterCharacteristicsController* GetCharacteristicsFilter() override { return nullptr; }
    JVL::PacksController* GetPacksFilter() override { return nullptr; }
    JVL::FilterDesignersController* GetDesignersFilter() override { return nullptr; }
    bool IsVariationsFilterOffered() override { return false; }
    void LeaveFilterBrowsingNode() override {}
    bool HasBrowserView() const override { return mHasBrowserView; }
    void CloseFilterPanels() override { mCalls.push_back("close"); }
    void FocusSearchBar() override { mCalls.push_back("search"); }

    JVL::Database& mDatabase;
    JVL::FilterTypesController& mTypes;
    bool mHasBrowserView = true;
    std::vector<std::string> mCalls;
};

// Chips showing type filters, with the list and the host they belong to.
struct TypeChips
{
    TypeChips(JVL::ActiveFiltersComponent& panel, JVL::Database& database, JVL::ISmartFilterOwner* owner,
              const Names& names)
        : chips(panel), host(database, types)
    {
        JVL::SmartFilledControllerSettings settings;
        settings.tableName = "Types_V2";
        settings.displayName = "Type";
        settings.multipleSelection = true;
        types.Init(settings, owner);
        types.UpdateNames("SELECT name FROM Types_V2 WHERE name != '';");
        // List and panel are linked both ways: the list gets the panel through its interface, and
        // the panel gets the list so that a click can remove a filter from it.
        list.Attach(&host, nullptr, static_cast<JVL::IActiveFiltersPanel*>(&chips));
        chips.SetOwnerList(&list);
        // A filter lives in two places, as a selected name in the controller and as an entry in
        // the list. Both are set here so that a click on a chip has both to undo. Neither step
        // fills the chips, hence the last call.
        types.SetSelection(names, false);
        for (const std::string& name : names)
            list.AddFilter(JVL::ActiveFilter(JVL::kFilterTypes, name, &host, nullptr));
        chips.FillWithNames(list.GetNames());
    }

    JVL::ActiveFiltersComponent& chips;
    // The order of these members is also their lifetime: the host refers to the controller and the
    // list to the host, so the list is destroyed first and the controller after both.
    JVL::FilterTypesController types;
    TypesHost host;
    JVL::ActiveFilterList list;
};
} // namespace

TEST_F(PanelOnDatabase, ClickingAChipRemovesItsFilterAndDeselectsTheName)
{
    ASSERT_TRUE(editor.Build(Panel("activefilterscomponent", R"(item-h="24" padding="4" cross="1")")))
        << editor.Error();
    TypeChips filters(editor.Find<JVL::ActiveFiltersComponent>("Types Filter"), mModel->mDatabase, mOwner.get(),
                      Names{"Bass", "Lead", "Pad"});
    JVL::ActiveFiltersComponent& chips = filters.chips;
    JVL::FilterTypesController& types = filters.types;
    JVL::ActiveFilterList& list = filters.list;
    ASSERT_EQ(Texts(chips, true), (Names{"Bass", "Lead", "Pad"}));
    EXPECT_NE(Inside(*chips.GetElement(1)).GetDeleteButton(), nullptr);
    EditableButton& lead = *chips.GetElement(1);
    // The click lands in the middle of the chip. The filter leaves the list and the controller at
    // once, but the chip only switches off and keeps its element until the next fill.
    editor.screen.Click(lead, lead.getLocalBounds().getCentre());
    EXPECT_EQ(list.GetNames(), (Names{"Bass", "Pad"}));
    EXPECT_EQ(types.GetSelectedNames(), (Names{"Bass", "Pad"}));
    EXPECT_FALSE(lead.GetToggleState());
    // The browser refills the chips from the list once its filters changed.
    chips.FillWithNames(list.GetNames());
    EXPECT_EQ(Texts(chips, true), (Names{"Bass", "Pad"}));
}

TEST_F(PanelOnDatabase, TabOrAnArrowPastEitherEndLeavesTheChipsForTheSearchBar)
{
    ASSERT_TRUE(editor.Build(Panel("activefilterscomponent", R"(item-h="24" padding="4")"))) << editor.Error();
    TypeChips filters(editor.Find<JVL::ActiveFiltersComponent>("Types Filter"), mModel->mDatabase, mOwner.get(),
                      Names{"Bass", "Lead"});
    JVL::ActiveFiltersComponent& chips = filters.chips;
    TypesHost& host = filters.host;
    ASSERT_EQ(Texts(chips, true), (Names{"Bass", "Lead"}));
    chips.GrabPanelFocus();
    // With false the panel itself must hold the focus; the later checks pass true, which also
    // accepts a focused child of the chip.
    ASSERT_TRUE(editor.WaitFor([&] { return chips.hasKeyboardFocus(false); }));
    // The first Right goes from the panel into its first chip.
    ASSERT_TRUE(chips.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    ASSERT_EQ(Inside(static_cast<const JVL::SimpleFilledComponent&>(chips)).GetFocusedIndex(), 0u);
    ASSERT_TRUE(editor.WaitFor([&] { return chips.GetElement(0)->hasKeyboardFocus(true); }));

    const juce::ModifierKeys none;
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier);
    struct Step
    {
        juce::KeyPress key;
        std::size_t focusedAfter;
        bool leaves;
    };
    // The steps build on each other, each starting where the one before stopped. Right moves from
    // 0 to 1; another Right or a Tab at the last chip leaves. Left returns to 0, where a plain
    // Left or Shift+Tab leaves but Shift+Left does not. A key that leaves keeps the index as it
    // was.
    const std::vector<Step> steps = {
        {juce::KeyPress(juce::KeyPress::rightKey, none, 0), 1, false},
        {juce::KeyPress(juce::KeyPress::rightKey, none, 0), 1, true},
        {juce::KeyPress(juce::KeyPress::tabKey, none, 0), 1, true},
        {juce::KeyPress(juce::KeyPress::leftKey, none, 0), 0, false},
        {juce::KeyPress(juce::KeyPress::leftKey, shift, 0), 0, false},
        {juce::KeyPress(juce::KeyPress::leftKey, none, 0), 0, true},
        {juce::KeyPress(juce::KeyPress::tabKey, shift, 0), 0, true},
    };
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        host.mCalls.clear();
        const bool consumed = chips.keyPressed(steps[i].key);
        EXPECT_EQ(Inside(static_cast<const JVL::SimpleFilledComponent&>(chips)).GetFocusedIndex(),
                  steps[i].focusedAfter)
            << "step " << i;
        // The focus stays on the chip even for a step that leaves, because this host merely notes
        // the request and moves no focus.
        EXPECT_TRUE(editor.WaitFor([&] { return chips.GetElement(steps[i].focusedAfter)->hasKeyboardFocus(true); }))
            << "step " << i;
        if (steps[i].leaves)
        {
            EXPECT_TRUE(consumed) << "step " << i;
            // The panels are closed before the search bar gets the focus, and the comparison
            // checks that order as well.
            EXPECT_EQ(host.mCalls, (Names{"close", "search"})) << "step " << i;
        }
        else
            EXPECT_TRUE(host.mCalls.empty()) << "step " << i;
    }
    // Without a browser view the key is still taken, and nothing is asked of the host.
    host.mHasBrowserView = false;
    host.mCalls.clear();
    EXPECT_TRUE(chips.keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
    EXPECT_TRUE(host.mCalls.empty());
}

TEST_F(PanelOnDatabase, EachMatchingTypeShowsAPanelOfItsSubtypes)
{
    TypesAndSubtypes controllers;
    JVL::SmartFilledTypes& panel = WiredTypes(controllers);
    JVL::FilterSubtypesController& subtypes = controllers.subtypes;
    EXPECT_FALSE(panel.mArrowKeyNavigation);
    // The subtype panels take their item height from the item-h of the types panel.
    EXPECT_EQ(panel.mSubtypePanelParams.itemHeight, 40);
    SmartFilledComponent* bass = SubtypePanel(panel, "Bass");
    ASSERT_NE(bass, nullptr);
    EXPECT_EQ(Texts(*bass, true), (Names{"Sub Bass"}));
    EXPECT_TRUE(bass->isVisible());
    // The subtypes scroll in a zoomable that is at most as high as its content allows.
    auto* zoom = dynamic_cast<JVL::ZoomableComponent*>(SubtypeContainer(panel, "Bass"));
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->GetViewport().getViewedComponent(), bass);
    EXPECT_TRUE(zoom->mAdaptToChildrenHeight);
    EXPECT_EQ(zoom->mMaxHeight, static_cast<int>(static_cast<float>(panel.mSubtypePanelHeight) * panel.mScale));
    // A click on the subtype selects it in the subtypes controller.
    EditableButton& sub = *bass->GetElement(0);
    // A subtype has to be visible through every parent, the zoomable included, before the window
    // can deliver the click.
    ASSERT_TRUE(sub.isShowing());
    editor.screen.Click(sub, sub.getLocalBounds().getCentre());
    EXPECT_EQ(subtypes.GetSelectedNames(), (Names{"Sub Bass"}));
    // A type that no longer matches hides its subtypes.
    controllers.types.SetMatchingNames({"Lead"});
    EXPECT_FALSE(bass->isVisible());
    EXPECT_FALSE(zoom->isVisible());
}

TEST_F(PanelOnDatabase, ATypeElementThatShowsAnotherTypeLeavesItsSubtypePanelToNobody)
{
    TypesAndSubtypes controllers;
    JVL::SmartFilledTypes& panel = WiredTypes(controllers);
    // The pointers are taken before the refill, because afterwards the panels can no longer be
    // looked up by these types. Lead has a panel too, although it has no subtypes.
    std::vector<SmartFilledComponent*> before;
    for (const char* type : {"Bass", "Lead"})
    {
        SmartFilledComponent* found = SubtypePanel(panel, type);
        ASSERT_NE(found, nullptr) << type;
        before.push_back(found);
    }
    ASSERT_TRUE(before.front()->isShowing());
    // Both elements now show types that had no panel.
    panel.FillWithNames(Names{"Keys", "Pad"}, false, true);
    const auto& entries = controllers.subtypes.GetTypeComponents();
    for (SmartFilledComponent* old : before)
    {
        EXPECT_TRUE(std::none_of(entries.begin(), entries.end(), [&](const JVL::TypeComponentEntry& entry) {
            // The entries hold interface pointers, so the old panel is cast to the same interface
            // before the comparison. No entry may still point to it, or the controller would go on
            // updating a panel that belongs to no type.
            return entry.view == static_cast<JVL::ISmartFilledView*>(old);
        })) << old->GetName();
        EXPECT_FALSE(old->isShowing()) << old->GetName();
    }
    // The reverse check: each new type has an entry that pairs its name with the very panel found
    // under its element, so a swapped pair would fail as well.
    for (const char* type : {"Keys", "Pad"})
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const JVL::TypeComponentEntry& entry) {
            return entry.typeName == type &&
                   entry.view == static_cast<JVL::ISmartFilledView*>(SubtypePanel(panel, type));
        })) << type;
}
