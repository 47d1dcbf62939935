// The builder's rules around objects that other families make: the shared
// components' order, names, parents and replacement, the sample memories,
// the set-up of tabbed groups and the accessibility layers' calls.

#include "BuilderTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"

#include <set>

using namespace BuilderTest;
using Veloran::Inside;

namespace
{
// Each fake carries the text of the row that made it, so a test can tell which element's object
// ended up under a key when two rows fill the same one.
struct FakeTooltips
{
    std::string mHost;
};

// The lambdas keep a reference to the caller's counter instead of a copy, so that int has to
// outlive every builder call that can run a row. In the fixture below the rows and the counter
// belong to the same object.
std::vector<UI::SharedComponentRow> FakeSharedRows(int& created)
{
    return {
        {"text_tooltip",
         [&created](const XmlTools::Node*, UI::UIBuilder&) {
             ++created;
             UI::SharedComponentParts parts;
             parts.mObjects["text_tooltip"] = std::make_shared<FakeTooltips>(FakeTooltips{"bubble"});
             // Both rows that supply a "text_tooltip" object set this flag. The colour row leaves
             // it at its default because it brings no tooltips.
             parts.mHasTextTooltipManager = true;
             return parts;
         }},
        {"messagemanager",
         [&created](const XmlTools::Node*, UI::UIBuilder&) {
             ++created;
             UI::SharedComponentParts parts;
             // The component's name is fixed here and does not come from the XML, which is why the
             // tests look it up as "Message Manager" although the element has no title.
             parts.mComponent = std::make_unique<UI::SmartComponent>("Message Manager");
             parts.mComponent->setSize(100, 20);
             // One element fills two keys. A later text_tooltip element also writes "text_tooltip"
             // but not "param_tooltip", so the shared text shows which of the two was replaced.
             parts.mObjects["text_tooltip"] = std::make_shared<FakeTooltips>(FakeTooltips{"message manager"});
             parts.mObjects["param_tooltip"] = std::make_shared<FakeTooltips>(FakeTooltips{"message manager"});
             parts.mHasTextTooltipManager = true;
             return parts;
         }},
        {"color_selector",
         [&created](const XmlTools::Node*, UI::UIBuilder&) {
             ++created;
             UI::SharedComponentParts parts;
             // This row stores a plain colour instead of a tooltip object, so the tests also cover
             // a shared object of an unrelated type.
             parts.mObjects["color_selector"] = std::make_shared<juce::Colour>(juce::Colours::red);
             return parts;
         }},
    };
}

// Puts the fragments into a complete document with the shared section first, then the components,
// then the actions. That order matters to the tests: a shared element can name a parent that
// appears only further down. An empty fragment still leaves its section element in place.
std::string Gui(const std::string& shared, const std::string& components = std::string(),
                const std::string& actions = std::string())
{
    return "<rootnode><sharedcomponents>" + shared +
           "</sharedcomponents><components x=\"0\" y=\"0\" w=\"300\" h=\"200\">" + components +
           "</components><actions>" + actions + "</actions></rootnode>";
}

// Fixture that ties a root view to a builder which already knows the three fake rows. Tests that
// need the rows to be absent make their own TestBuilder instead.
struct Shared
{
    Shared() : mBuilder(&mRoot) { mBuilder.AddSharedComponentRows(FakeSharedRows(mCreated)); }
    // The destructor body runs before any member is destroyed, so the root drops its children
    // while the builder still exists.
    ~Shared() { mRoot.ClearSmartChildren(); }
    // The name picks the scratch directory, so tests pass different names to keep their gui.xml
    // files apart.
    bool Build(const std::string& xml, const std::string& name)
    {
        return mBuilder.BuildUI(WriteFile(ScratchDir(name) + "gui.xml", xml));
    }
    // Drops everything up to and including the first " : ", so that expectations do not depend on
    // the path of the scratch file. With "gui.xml : Nope" the separator is found at 7 and the text
    // from 10 on, "Nope", is returned. An error without the separator comes back whole.
    std::string Error() const
    {
        const std::string& error = mBuilder.GetLastError();
        const std::size_t colon = error.find(" : ");
        return colon == std::string::npos ? error : error.substr(colon + 3);
    }
    // Declared before the builder, which receives its address: members are built in this order and
    // destroyed in reverse, so the view is there for the builder's whole life.
    UI::ViewComp mRoot;
    TestBuilder mBuilder;
    // Initialised after the builder but before the constructor body, and it is the body that hands
    // out the reference, so the rows see a counter that is already zero.
    int mCreated = 0;
};

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned. An empty prefix matches any text.
bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.rfind(prefix, 0) == 0;
}
} // namespace

// ---- Shared components ---------------------------------------------------------------------------

TEST(SharedComponents, MessageManagerGoesOnTopOfTheRoot)
{
    Shared shared;
    // The base builder's hook accepts and ignores a shared element it does not know.
    ASSERT_TRUE(shared.Build(Gui("<messagemanager/><color_selector/><shared_thing/>",
                                 "<label title=\"A\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"),
                             "message_root"))
        << shared.mBuilder.GetLastError();
    UI::SmartComponent* manager = shared.mBuilder.GetMessageManager();
    ASSERT_NE(manager, nullptr);
    // The shared component must also be reachable by name, like one from the components section,
    // and both lookups must give the same object.
    EXPECT_EQ(shared.mBuilder.FindComponent("Message Manager"), manager);
    EXPECT_EQ(manager->getParentComponent(), &shared.mRoot);
    EXPECT_TRUE(manager->isVisible());
    EXPECT_EQ(shared.mBuilder.GetSharedObject<FakeTooltips>("text_tooltip")->mHost, "message manager");
    EXPECT_NE(shared.mBuilder.GetSharedObject<FakeTooltips>("param_tooltip"), nullptr);
    // The lookup checks the stored type as well as the key: the object exists, as the line above
    // shows, yet asking for it as an int gives null.
    EXPECT_EQ(shared.mBuilder.GetSharedObject<int>("param_tooltip"), nullptr) << "another type gives none";
    EXPECT_EQ(*shared.mBuilder.GetSharedObject<juce::Colour>("color_selector"), juce::Colours::red);
}

// The shared section comes before the components, so "Footer" does not exist yet when the
// messagemanager element is read. The build can succeed only if the parent is looked up after the
// components have been made.
TEST(SharedComponents, MessageManagerWithAParentWaitsForTheComponents)
{
    Shared shared;
    ASSERT_TRUE(shared.Build(Gui("<messagemanager parent=\"Footer\"/>",
                                 "<smartcomponent title=\"Footer\" x=\"0\" y=\"150\" w=\"300\" h=\"50\"/>"),
                             "message_parent"))
        << shared.mBuilder.GetLastError();
    UI::SmartComponent* manager = shared.mBuilder.GetMessageManager();
    ASSERT_NE(manager, nullptr);
    // This is an ASSERT because the next line dereferences the parent; a manager left without one
    // should end the test, not crash it.
    ASSERT_NE(manager->getParentComponent(), nullptr);
    EXPECT_EQ(manager->getParentComponent()->getName(), "Footer");
    EXPECT_EQ(manager->getParentComponent(), shared.mBuilder.FindComponent("Footer"));
    // Being the manager's parent is not enough: the footer must also find the manager when it is
    // asked for a child by that name.
    EXPECT_EQ(shared.mBuilder.FindComponent("Footer")->FindChild("Message Manager", false), manager);
}

// One failing shared section. The name becomes both the test's suffix and part of the scratch
// directory, so it must be unique and made of characters that GoogleTest accepts in test names.
struct SharedErrorCase
{
    const char* name;
    const char* shared;
    // Compared as a prefix of the message after the path, so a case need not spell out any text
    // that follows it.
    const char* error;
};

// Adds nothing of its own; TEST_P needs a fixture class that brings GetParam() for the case type.
class SharedComponentErrors : public testing::TestWithParam<SharedErrorCase>
{};

TEST_P(SharedComponentErrors, Message)
{
    Shared shared;
    EXPECT_FALSE(shared.Build(Gui(GetParam().shared), std::string("shared_") + GetParam().name));
    EXPECT_TRUE(StartsWith(shared.Error(), GetParam().error)) << shared.mBuilder.GetLastError();
}

// The tooltip cases depend on order. A messagemanager is refused once text tooltips exist, whether
// a text_tooltip or another messagemanager made them, while a text_tooltip after a messagemanager
// is accepted. In messageAfterBoth it is therefore the third element that fails. The too big
// index, 2147483648, is exactly one above the largest 32-bit signed value, so it tests the edge of
// the range.
INSTANTIATE_TEST_SUITE_P(
    Builder, SharedComponentErrors,
    testing::Values(SharedErrorCase{"tooltipThenMessage", "<text_tooltip/><messagemanager/>",
                                    "Can't have both \"text_tooltip\" and \"messagemanager\"."},
                    SharedErrorCase{"twoMessages", "<messagemanager/><messagemanager/>",
                                    "Can't have both \"text_tooltip\" and \"messagemanager\"."},
                    SharedErrorCase{"unknownParent", "<messagemanager parent=\"Nope\"/>",
                                    "Couldn't find component Nope (parent of messagemanager)"},
                    SharedErrorCase{"messageAfterBoth", "<messagemanager/><text_tooltip/><messagemanager/>",
                                    "Can't have both \"text_tooltip\" and \"messagemanager\"."},
                    SharedErrorCase{"memoryWithoutTitle", "<multi_sample_memory memory-index=\"1\"/>",
                                    "Attribute (title) required not defined"},
                    SharedErrorCase{"memoryWithoutIndex", "<multi_sample_memory title=\"M\"/>",
                                    "Attribute (memory-index) required not defined"},
                    SharedErrorCase{"memoryIndexTooBig",
                                    "<multi_sample_memory title=\"M\" memory-index=\"2147483648\"/>",
                                    "attribute memory-index too big: 2147483648 (max 2147483647)"}),
    [](const testing::TestParamInfo<SharedErrorCase>& info) { return std::string(info.param.name); });

// Uses a bare TestBuilder, without the fake rows. These elements then have to stop the build with
// a message naming the element, unlike an unknown element, which the hook lets pass.
TEST(SharedComponents, WithoutTheirFamiliesTheyAreNotAvailable)
{
    for (const char* element : {"text_tooltip", "messagemanager", "color_selector"})
    {
        UI::ViewComp root;
        TestBuilder builder(&root);
        EXPECT_FALSE(builder.BuildUI(WriteFile(ScratchDir(std::string("missing_") + element) + "gui.xml",
                                               Gui("<" + std::string(element) + "/>"))));
        // Searched for anywhere in the error because the text in front of it varies with the
        // scratch directory.
        EXPECT_NE(
            builder.GetLastError().find("Shared component " + std::string(element) + " is not available in this build"),
            std::string::npos)
            << builder.GetLastError();
    }
}

TEST(SharedComponents, TooltipAfterTheMessageManagerReplacesOnlyTheTextTooltips)
{
    Shared shared;
    ASSERT_TRUE(shared.Build(Gui("<messagemanager/><text_tooltip/>"), "tooltip_after"))
        << shared.mBuilder.GetLastError();
    // Objects are replaced key by key: the later element's "bubble" takes over the text tooltips,
    // while the parameter tooltips and the manager component from the first element stay.
    EXPECT_EQ(shared.mBuilder.GetSharedObject<FakeTooltips>("text_tooltip")->mHost, "bubble");
    EXPECT_EQ(shared.mBuilder.GetSharedObject<FakeTooltips>("param_tooltip")->mHost, "message manager");
    EXPECT_NE(shared.mBuilder.GetMessageManager(), nullptr);
}

TEST(SharedComponents, ASecondSectionReleasesTheFirstsObjects)
{
    Shared shared;
    ASSERT_TRUE(shared.Build(Gui("<messagemanager/>"), "release_first")) << shared.mBuilder.GetLastError();
    ASSERT_NE(shared.mBuilder.GetMessageManager(), nullptr);
    // A null node acts as a section without elements. The first section's objects are released and
    // nothing takes their place, so every lookup below has to come back empty.
    shared.mBuilder.BuildSharedComponentsNode(nullptr);
    EXPECT_EQ(shared.mBuilder.GetMessageManager(), nullptr);
    EXPECT_EQ(shared.mBuilder.FindComponent("Message Manager"), nullptr);
    // The view is checked apart from the builder's own lookups, since a component forgotten by the
    // builder could still be a child of the root.
    EXPECT_EQ(shared.mRoot.FindChild("Message Manager", false), nullptr);
    EXPECT_EQ(shared.mBuilder.GetSharedObject<FakeTooltips>("text_tooltip"), nullptr);
    // The build context must not keep a component that is still to be moved to a parent, because
    // the component it pointed to would be gone.
    EXPECT_EQ(shared.mBuilder.GetBuildContext().mComponentToReparent, nullptr);
}

// First and Second share index 2 on purpose, and Third writes its index as the sum 1+2, so it has
// to be found under 3.
TEST(SharedComponents, MultiSampleMemories)
{
    Shared shared;
    ASSERT_TRUE(shared.Build(Gui("<multi_sample_memory title=\"First\" memory-index=\"2\" param=\"4\"/>"
                                 "<multi_sample_memory title=\"Second\" memory-index=\"2\" max-duration=\"900\"/>"
                                 "<multi_sample_memory title=\"Third\" memory-index=\"1+2\" max-duration=\"120\"/>"),
                             "memories"))
        << shared.mBuilder.GetLastError();
    // A repeated index is no error and drops nothing: all three memories are kept, and only the
    // lookup decides between those that share an index.
    ASSERT_EQ(Inside<UI::UIBuilder>(shared.mBuilder).GetMultiSampleMemories().size(), 3u);
    XmlTools::Document document;
    // The parser is given this string's own writable buffer, so the string is not const and is
    // declared where it outlives every use of the nodes. The three elements only carry an index to
    // look up.
    std::string text = "<find memory-index=\"2\"/><find memory-index=\"3\"/><find memory-index=\"7\"/>";
    document.parse<0>(text.data());
    const XmlTools::Node* two = document.first_node();
    auto* first = dynamic_cast<UI::MultiSampleMemoryRecord*>(shared.mBuilder.FindMultiSampleMemory(two));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Inside(*first).GetSettings().mTitle, "First") << "the first memory of an index";
    // First has no max-duration attribute, so this is the default value. Third, which sets 120,
    // shows that the attribute overrides it.
    EXPECT_EQ(Inside(*first).GetSettings().mMaxDuration, 60000u);
    EXPECT_EQ(Inside(*first).GetSettings().mParameters.mId, 4u);
    auto* third =
        dynamic_cast<UI::MultiSampleMemoryRecord*>(shared.mBuilder.FindMultiSampleMemory(two->next_sibling()));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(Inside(*third).GetSettings().mMaxDuration, 120u);
    // The third element asks for index 7, which no memory has, and a miss gives null.
    EXPECT_EQ(shared.mBuilder.FindMultiSampleMemory(two->next_sibling()->next_sibling()), nullptr);
}

TEST(SharedComponents, AMemoryCreatorReplacesTheRecord)
{
    // A memory of a class only this test knows, so the cast at the end can succeed only for an
    // object that the creator made.
    struct Memory : UI::IMultiSampleMemory
    {
        explicit Memory(int index) : mIndex(index) {}
        std::int32_t GetMemoryIndex() const override { return mIndex; }
        int mIndex;
    };
    Shared shared;
    std::vector<std::string> titles;
    // Set before the build, because the memories are made while the XML is read. The creator gets
    // settings that are already parsed, and what it returns is stored.
    shared.mBuilder.SetMultiSampleMemoryCreator(
        [&](const XmlTools::Node*, const UI::MultiSampleMemorySettings& settings, UI::UIBuilder&) {
            titles.push_back(settings.mTitle);
            return std::make_unique<Memory>(settings.mMemoryIndex);
        });
    ASSERT_TRUE(shared.Build(Gui("<multi_sample_memory title=\"Only\" memory-index=\"5\"/>"), "memory_creator"));
    // Comparing the whole list also proves that the creator ran exactly once for the single
    // element.
    EXPECT_EQ(titles, std::vector<std::string>{"Only"});
    EXPECT_NE(dynamic_cast<Memory*>(Inside<UI::UIBuilder>(shared.mBuilder).GetMultiSampleMemories().at(0).get()),
              nullptr);
}

// ---- Tabbed groups --------------------------------------------------------------------------------

namespace
{
// The components shared by the group tests. "Label" is there to be refused as a control, "Page B2"
// lets one controller show two pages, and "Closed" serves as the page for the off state.
const char* const kPages = "<smartcomponent title=\"Button A\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
                           "<smartcomponent title=\"Button B\" x=\"10\" y=\"0\" w=\"10\" h=\"10\"/>"
                           "<label title=\"Label\" x=\"20\" y=\"0\" w=\"10\" h=\"10\"/>"
                           "<smartcomponent title=\"Page A\" x=\"0\" y=\"20\" w=\"100\" h=\"100\"/>"
                           "<smartcomponent title=\"Page B\" x=\"0\" y=\"20\" w=\"100\" h=\"100\"/>"
                           "<smartcomponent title=\"Page B2\" x=\"0\" y=\"20\" w=\"100\" h=\"100\"/>"
                           "<smartcomponent title=\"Closed\" x=\"0\" y=\"20\" w=\"100\" h=\"100\"/>";

// One group and the calls it should receive during the build. The list is compared whole and in
// order, so a missing, extra or misplaced call fails the case.
struct GroupCase
{
    const char* name;
    const char* group;
    std::uint32_t flags;
    std::vector<std::string> events;
};

class TabbedGroupSetup : public testing::TestWithParam<GroupCase>
{};
} // namespace

TEST_P(TabbedGroupSetup, ControllersAndDefault)
{
    UI::ViewComp root;
    TestBuilder builder(&root);
    builder.AddActionFactoryRows(TestTabbedGroupRows());
    // The flags are set before the build because the events depend on them: the case without a
    // default element expects its check only with the value 2.
    builder.SetFlags(GetParam().flags);
    ASSERT_TRUE(builder.BuildUI(
        WriteFile(ScratchDir(std::string("group_") + GetParam().name) + "gui.xml", Gui("", kPages, GetParam().group))))
        << builder.GetLastError();
    auto* group = dynamic_cast<TestTabbedGroup*>(builder.FindAction("Tabs"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->mEvents, GetParam().events);
    root.ClearSmartChildren();
}

// A default is given by idx or by component. idx="1" becomes "select 1", and naming "Page B2" also
// gives "select 1" because that page belongs to the second controller, counted from 0. With a
// single controller that has a component_off, the default becomes "on" or "off" depending on which
// page it names. A default with neither attribute gives "select -1", and set-active-on-show="0"
// means no call during the build.
INSTANTIATE_TEST_SUITE_P(
    Builder, TabbedGroupSetup,
    testing::Values(
        GroupCase{"index",
                  "<tabbed_group title=\"Tabs\"><controller control=\"Button A\" component=\"Page A\"/>"
                  "<controller control=\"Button B\" component=\"Page B\"/><default idx=\"1\"/></tabbed_group>",
                  0,
                  {"select 1"}},
        GroupCase{"indexNotOnShow",
                  "<tabbed_group title=\"Tabs\" set-active-on-show=\"0\"><controller control=\"Button A\" "
                  "component=\"Page A\"/><controller control=\"Button B\" component=\"Page B\"/><default "
                  "idx=\"1\"/></tabbed_group>",
                  0,
                  {}},
        GroupCase{"component",
                  "<tabbed_group title=\"Tabs\"><controller control=\"Button A\" component=\"Page A\"/>"
                  "<controller control=\"Button B\" component=\"Page B\" component=\"Page B2\"/><default "
                  "component=\"Page B2\"/></tabbed_group>",
                  0,
                  {"select 1"}},
        GroupCase{"oneControllerOff",
                  "<tabbed_group title=\"Tabs\"><controller control=\"Button A\" component=\"Page A\" "
                  "component_off=\"Closed\"/><default component=\"Closed\"/></tabbed_group>",
                  0,
                  {"off"}},
        GroupCase{"oneControllerOn",
                  "<tabbed_group title=\"Tabs\"><controller control=\"Button A\" component=\"Page A\" "
                  "component_off=\"Closed\"/><default component=\"Page A\"/></tabbed_group>",
                  0,
                  {"on"}},
        GroupCase{"neither",
                  "<tabbed_group title=\"Tabs\"><controller component=\"Page A\"/><default/></tabbed_group>",
                  0,
                  {"select -1"}},
        GroupCase{"noDefaultChecked",
                  "<tabbed_group title=\"Tabs\"><controller control=\"Button A\" component=\"Page A\"/>"
                  "</tabbed_group>",
                  2,
                  {"check"}},
        GroupCase{"controllersFromALoop",
                  "<tabbed_group title=\"Tabs\"><for src=\"%T%\" from=\"1\" to=\"2\"><controller "
                  "component=\"Page A\"/></for><default idx=\"2\"/></tabbed_group>",
                  0,
                  {"select 2"}}),
    [](const testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

TEST(TabbedGroups, ControllersAreReadInOrder)
{
    UI::ViewComp root;
    TestBuilder builder(&root);
    builder.AddActionFactoryRows(TestTabbedGroupRows());
    ASSERT_TRUE(builder.BuildUI(WriteFile(
        ScratchDir("group_order") + "gui.xml",
        Gui("", kPages,
            "<tabbed_group title=\"Tabs\"><controller control=\"Button A\" component=\"Page A\"/>"
            "<controller component=\"Page B\" component=\"Page B2\" component_off=\"Closed\"/></tabbed_group>"))))
        << builder.GetLastError();
    auto* group = dynamic_cast<TestTabbedGroup*>(builder.FindAction("Tabs"));
    ASSERT_EQ(group->mControllers.size(), 2u);
    EXPECT_EQ(group->mControllers[0].mControl, builder.FindComponent("Button A"));
    EXPECT_EQ(group->mControllers[0].mComponents, std::vector<UI::SmartComponent*>{builder.FindComponent("Page A")});
    EXPECT_EQ(group->mControllers[0].mOff, nullptr);
    // The second controller has no control attribute, which is allowed and leaves a null pointer.
    EXPECT_EQ(group->mControllers[1].mControl, nullptr);
    // A repeated component attribute adds one page each time, in the order written. The
    // parentheses around the vector keep the comma inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(group->mControllers[1].mComponents,
              (std::vector<UI::SmartComponent*>{builder.FindComponent("Page B"), builder.FindComponent("Page B2")}));
    EXPECT_EQ(group->mControllers[1].mOff, builder.FindComponent("Closed"));
    root.ClearSmartChildren();
}

TEST(TabbedGroups, Errors)
{
    // A control of the wrong kind and a missing page both stop the build. A missing page gives the
    // same message whether a controller or the default names it, and the message carries the
    // group's title.
    for (const auto& [group, error] : std::vector<std::pair<std::string, std::string>>{
             {"<controller control=\"Label\" component=\"Page A\"/>",
              "Controller (Label) on group Tabs should be a toggle button"},
             {"<controller control=\"Button A\" component=\"Nope\"/>", "Widget (Nope) not found on node Tabs"},
             {"<controller control=\"Button A\"/><default component=\"Nope\"/>",
              "Widget (Nope) not found on node Tabs"}})
    {
        UI::ViewComp root;
        TestBuilder builder(&root);
        builder.AddActionFactoryRows(TestTabbedGroupRows());
        EXPECT_FALSE(
            builder.BuildUI(WriteFile(ScratchDir("group_error") + "gui.xml",
                                      Gui("", kPages, "<tabbed_group title=\"Tabs\">" + group + "</tabbed_group>"))));
        // Including the separator in the search pins the message to the place right after the
        // path, so extra words in front of it would fail the test.
        EXPECT_NE(builder.GetLastError().find(" : " + error), std::string::npos) << builder.GetLastError();
        root.ClearSmartChildren();
    }
}

// ---- Accessibility layers and toolbar components -----------------------------------------------------

TEST(AccessibilityLayers, ReadInTheActionsAndMadeOnceEverythingExists)
{
    // Records each call with the size of a context map at that moment, which turns the order of
    // the build steps into text that can be compared.
    struct Layers : UI::IAccessibilityLayersBuilder
    {
        explicit Layers(std::vector<std::string>& events) : mEvents(events) {}
        void BuildFromXML(const XmlTools::Node*, const std::string& title, UI::BuildContext& context) override
        {
            mEvents.push_back("read " + title + " " + std::to_string(context.mNamedComponents.size()));
            mNames.push_back(title);
        }
        void CreateLayer(UI::BuildContext& context) override
        {
            mEvents.push_back("create " + std::to_string(context.mNamedActions.size()));
        }
        std::vector<std::string> GetLayerNames() const override { return mNames; }
        void ClearLayers() override { mNames.clear(); }
        // A reference to the test's own list, since the builder owns this object and the events
        // should not depend on its lifetime.
        std::vector<std::string>& mEvents;
        std::vector<std::string> mNames;
    };
    std::vector<std::string> events;
    UI::ViewComp root;
    {
        // The builder lives in an inner block, so it is gone before the root's children are
        // cleared after the block.
        TestBuilder builder(&root);
        builder.SetAccessibilityLayersBuilder(std::make_unique<Layers>(events));
        ASSERT_TRUE(
            builder.BuildUI(WriteFile(ScratchDir("layers") + "gui.xml",
                                      Gui("", "<label title=\"A\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>",
                                          "<accessibilitylayer title=\"Main\"/><test_action title=\"Counter\"/>"))))
            << builder.GetLastError();
        // The layer is written before the test action, yet the creation step already counts one
        // action. So CreateLayer runs after the whole actions section, while the layer's own XML
        // is read in place, when the named components already exist. The layer itself is not
        // counted among the actions.
        EXPECT_EQ(events, (std::vector<std::string>{"read Main 2", "create 1"}));
        EXPECT_EQ(builder.FindAction("Main"), nullptr) << "a layer is no action";
        EXPECT_EQ(Inside<UI::UIBuilder>(builder).GetActionTimes().count("accessibilitylayer"), 0u)
            << "layers are not timed";
    }
    root.ClearSmartChildren();
}

TEST(ToolbarComponents, FoundByNameOnce)
{
    UI::ViewComp root;
    TestBuilder builder(&root);
    ASSERT_TRUE(
        builder.BuildUI(WriteFile(ScratchDir("toolbar") + "gui.xml",
                                  Gui("", "<smartcomponent title=\"searchbar\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
                                          "<smartcomponent title=\"Tags List\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"))))
        << builder.GetLastError();
    const UI::ToolbarComponents& toolbar = builder.GetToolbarComponents();
    EXPECT_EQ(toolbar.mSearchBar, builder.FindComponent("searchbar"));
    EXPECT_EQ(toolbar.mTagsList, builder.FindComponent("Tags List"));
    // Names that the XML does not contain are simply left null; a missing toolbar component does
    // not fail the build.
    EXPECT_EQ(toolbar.mToolbarPreset, nullptr);
    EXPECT_EQ(toolbar.mAllSoundsButton, nullptr);
    EXPECT_EQ(toolbar.mPresetLibButton, nullptr);
    root.ClearSmartChildren();
}

TEST(ToolbarComponents, AComponentOfAnotherClassUnderTheNameIsNotCached)
{
    UI::ViewComp root;
    TestBuilder builder(&root);
    std::vector<UI::ToolbarClass> asked;
    // The check can veto a component that was found by name. This one records each question and
    // refuses only "Tags List".
    builder.SetToolbarClassCheck([&](UI::ToolbarClass kind, UI::SmartComponent& component) {
        asked.push_back(kind);
        return component.getName() != "Tags List";
    });
    ASSERT_TRUE(builder.BuildUI(
        WriteFile(ScratchDir("toolbar_class") + "gui.xml",
                  Gui("", "<smartcomponent title=\"searchbar\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
                          "<smartcomponent title=\"All Sounds Button\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
                          "<smartcomponent title=\"Tags List\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"))))
        << builder.GetLastError();
    const UI::ToolbarComponents& toolbar = builder.GetToolbarComponents();
    EXPECT_EQ(toolbar.mSearchBar, builder.FindComponent("searchbar"));
    EXPECT_EQ(toolbar.mAllSoundsButton, builder.FindComponent("All Sounds Button"));
    EXPECT_EQ(toolbar.mTagsList, nullptr) << "refused by its class";
    // One question for each toolbar name that is present, and none for the absent ones.
    EXPECT_EQ(asked, (std::vector<UI::ToolbarClass>{UI::ToolbarClass::kSearchBar, UI::ToolbarClass::kButton,
                                                    UI::ToolbarClass::kTagsList}));
    root.ClearSmartChildren();
}

namespace
{
// Joins a component and the background interface in one object. The interface is a second base, so
// the test reaches it from a SmartComponent pointer with a dynamic_cast.
struct Background : UI::SmartComponent, UI::IOpenGLBackground
{
    using SmartComponent::SmartComponent;
    // Empty because the tests compare only which object a view holds and draw nothing.
    void RenderBackground() override {}
};

struct BackgroundBuilder : TestBuilder
{
    using TestBuilder::TestBuilder;
    // Makes a Background for the one element name it knows and returns null for any other. The new
    // object leaves as a raw pointer, and nothing here deletes it.
    UI::SmartComponent* CreateSpecificComponent(const XmlTools::Node* node, const std::string& title,
                                                bool& buildChildren) override
    {
        buildChildren = true;
        return UI::NameOf(node) == "test_background" ? new Background(title) : nullptr;
    }
};
} // namespace

// "opengl-bg" names the background of the view that shows the build: the
// root view itself, or for another slot the view registered in its place.
TEST(OpenGLBackground, GoesToTheViewThatShowsTheBuild)
{
    // Slot 0 should use the root and slot 1 the registered host. Both views exist in both rounds,
    // so each round can also check that the other view got nothing.
    for (const unsigned slot : {0u, 1u})
    {
        UI::ViewComp root;
        UI::ViewComp host;
        BackgroundBuilder builder(&root, slot);
        // Registered before the build, since the background is handed over while the XML is being
        // built.
        if (slot != 0)
            builder.RegisterComponent(&host);
        const std::string xml = "<rootnode><components x=\"0\" y=\"0\" w=\"300\" h=\"200\" opengl-bg=\"Back\">"
                                "<test_background title=\"Back\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
                                "</components></rootnode>";
        ASSERT_TRUE(builder.BuildUI(WriteFile(ScratchDir("opengl_bg_" + std::to_string(slot)) + "gui.xml", xml)))
            << builder.GetLastError();
        auto* background = dynamic_cast<UI::IOpenGLBackground*>(builder.FindComponent("Back"));
        ASSERT_NE(background, nullptr);
        // The conditional picks one of the two views by reference, so no view is copied. The next
        // line swaps them to check the one that must stay without a background.
        EXPECT_EQ((slot == 0 ? root : host).GetOpenGLBackground(), background) << "slot " << slot;
        EXPECT_EQ((slot == 0 ? host : root).GetOpenGLBackground(), nullptr) << "slot " << slot;
        root.ClearSmartChildren();
    }
}
