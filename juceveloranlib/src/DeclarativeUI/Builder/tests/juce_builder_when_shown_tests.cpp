// Panels marked build="when-shown": what the build leaves waiting, and the
// four ways it comes (the panel shown, a lookup, the idle ticks after the
// first frame, a debugging tool), each giving the tree a whole build gives.

#include "BuilderTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"

using namespace BuilderTest;

namespace
{
// Two pages of one loop, the second hidden, a shown panel and a hidden popup,
// each marked; the pages' actions inside them, reading the loop's variable.
constexpr const char* kGui = R"xml(<rootnode>
  <constants><double name="CELL" value="40"/></constants>
  <components x="0" y="0" w="400" h="300">
    <for src="PAGE" from="1" to="2">
      <smartcomponent title="Page PAGE" build="when-shown" hide="PAGE-1" x="0" y="0" w="200" h="200">
        <label title="Page PAGE Title" x="10" y="10" w="CELL*2" h="20" text="Page PAGE"/>
        <smartcomponent title="Page PAGE Row" x="PXB" y="PYE" w="PW-20" h="CELL">
          <label title="Page PAGE Cell" x="PW-CELL" y="0" w="CELL" h="PH" text="PAGE"/>
        </smartcomponent>
        <actions>
          <test_action title="Ready PAGE"/>
          <connect src="Page PAGE Row" signal="MouseDownVoid" dest="Ready PAGE" slot="SetText('row PAGE')"/>
        </actions>
      </smartcomponent>
    </for>
    <smartcomponent title="Shown" build="when-shown" x="200" y="0" w="200" h="100">
      <label title="Shown Label" x="0" y="0" w="50" h="20" text="Shown"/>
    </smartcomponent>
    <smartcomponent title="Popup" build="when-shown" hide="1" x="50" y="50" w="100" h="100">
      <label title="Popup Label" x="0" y="0" w="50" h="20" text="Popup"/>
    </smartcomponent>
  </components>
</rootnode>)xml";

struct Built
{
    explicit Built(bool later)
    {
        mBuilder.SetBuildsContentWhenShown(later);
        mResult = mBuilder.BuildUI(WriteFile(ScratchDir("whenshown") + "gui.xml", kGui));
    }
    ~Built() { mRoot.ClearSmartChildren(); }
    UI::SmartComponent* Find(const char* name) const { return mRoot.FindChild(name, true); }
    UI::ViewComp mRoot;
    TestBuilder mBuilder{&mRoot};
    bool mResult = false;
};

// Names, bounds, texts and visibility of the whole tree.
std::string Shape(const juce::Component& component, int depth = 0)
{
    std::string out = std::string(static_cast<std::size_t>(depth) * 2, ' ') + component.getName().toStdString() + " " +
                      component.getBounds().toString().toStdString() + (component.isVisible() ? "" : " hidden");
    if (const auto* smart = dynamic_cast<const UI::SmartComponent*>(&component))
        out += " '" + smart->GetText() + "'";
    out += "\n";
    for (const juce::Component* child : component.getChildren())
        out += Shape(*child, depth + 1);
    return out;
}

// The press of a component's mouse down, as the toolkit sends it.
void Press(UI::SmartComponent& component)
{
    const juce::Point<float> at(1.0f, 1.0f);
    const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &component, &component, juce::Time::getCurrentTime(), at,
                                 juce::Time::getCurrentTime(), 1, false);
    component.mouseDown(event);
}

bool RunUntil(const std::function<bool()>& done)
{
    ComponentsTest::Pump(20000, done);
    return done();
}
} // namespace

TEST(BuildWhenShown, OnlyTheShownPanelsAreBuiltAndTheRestComesWhenShown)
{
    Built built(true);
    ASSERT_TRUE(built.mResult) << built.mBuilder.GetLastError();
    ASSERT_NE(built.Find("Page 2"), nullptr);
    // The page shown and the shown panel have their children; the hidden
    // page and the popup wait.
    EXPECT_NE(built.Find("Page 1 Cell"), nullptr);
    EXPECT_NE(built.Find("Shown Label"), nullptr);
    EXPECT_EQ(built.Find("Page 2")->getNumChildComponents(), 0);
    EXPECT_EQ(built.Find("Popup")->getNumChildComponents(), 0);
    EXPECT_TRUE(built.mBuilder.HasContentToBuild());
    EXPECT_NE(built.mBuilder.FindAction("Ready 1"), nullptr);
    EXPECT_EQ(built.mBuilder.GetBuildContext().mNamedActions.count("Ready 2"), 0u);

    // Shown, the page gets its children and actions before it shows.
    built.Find("Page 2")->setVisible(true);
    UI::SmartComponent* cell = built.Find("Page 2 Cell");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetText(), "2");
    auto* action = dynamic_cast<TestAction*>(built.mBuilder.FindAction("Ready 2"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->mLoaded, 1);
    // Its connection is made: the row's press reaches the page's action.
    Press(*built.Find("Page 2 Row"));
    EXPECT_EQ(action->mTexts, std::vector<std::string>{"row 2"});
    EXPECT_EQ(dynamic_cast<TestAction*>(built.mBuilder.FindAction("Ready 1"))->mLoaded, 1);
    EXPECT_TRUE(built.mBuilder.HasContentToBuild());
    built.Find("Popup")->setVisible(true);
    EXPECT_NE(built.Find("Popup Label"), nullptr);
    EXPECT_FALSE(built.mBuilder.HasContentToBuild());
    EXPECT_EQ(built.mBuilder.GetLastError(), "");
}

TEST(BuildWhenShown, TheTreeIsTheWholeBuildsWhicheverWayItComes)
{
    Built whole(false);
    ASSERT_TRUE(whole.mResult) << whole.mBuilder.GetLastError();
    EXPECT_FALSE(whole.mBuilder.HasContentToBuild());
    const std::string expected = Shape(whole.mRoot);
    ASSERT_NE(expected.find("Page 2 Cell"), std::string::npos);

    {
        // A lookup after the build of a name still waiting builds everything.
        Built later(true);
        EXPECT_NE(later.mBuilder.FindComponent("Popup Label"), nullptr);
        EXPECT_FALSE(later.mBuilder.HasContentToBuild());
        EXPECT_EQ(Shape(later.mRoot), expected);
        // Each action was built once, its initialisation told once.
        for (const char* name : {"Ready 1", "Ready 2"})
        {
            auto* action = dynamic_cast<TestAction*>(later.mBuilder.FindAction(name));
            ASSERT_NE(action, nullptr) << name;
            EXPECT_EQ(action->mLoaded, 1) << name;
        }
        Press(*later.Find("Page 1 Row"));
        EXPECT_EQ(dynamic_cast<TestAction*>(later.mBuilder.FindAction("Ready 1"))->mTexts.size(), 1u);
        // A name that does not exist costs nothing more.
        EXPECT_EQ(later.mBuilder.FindComponent("Nothing"), nullptr);
    }
    {
        // Once the root has painted, the idle ticks build the rest, one panel each.
        Built later(true);
        const juce::Image frame = later.mRoot.createComponentSnapshot(later.mRoot.getLocalBounds());
        EXPECT_TRUE(later.mRoot.HasPainted());
        EXPECT_TRUE(RunUntil([&] { return !later.mBuilder.HasContentToBuild(); }));
        EXPECT_EQ(Shape(later.mRoot), expected);
    }
    {
        // A root never painted gets there too, later.
        Built later(true);
        EXPECT_FALSE(later.mRoot.HasPainted());
        EXPECT_TRUE(RunUntil([&] { return !later.mBuilder.HasContentToBuild(); }));
        EXPECT_EQ(Shape(later.mRoot), expected);
    }
    {
        // A tool that listens to every component gets every component.
        Built later(true);
        TestAction tool("Tool");
        later.mBuilder.SetDebugController(&tool);
        EXPECT_FALSE(later.mBuilder.HasContentToBuild());
        EXPECT_TRUE(later.Find("Popup Label")->HasListener(&tool));
        later.mBuilder.SetDebugController(nullptr);
    }
}

// The layers name every control: made with what exists while panels wait,
// and made again after each panel's content, the last time strictly.
TEST(BuildWhenShown, TheAccessibilityLayersAreMadeAgainWithEachPanelsContent)
{
    struct Layers : UI::IAccessibilityLayersBuilder
    {
        explicit Layers(std::vector<std::string>& events) : mEvents(events) {}
        void BuildFromXML(const XmlTools::Node*, const std::string& title, UI::BuildContext& context) override
        {
            mEvents.push_back("read " + title + " " + std::to_string(context.mNamedComponents.size()));
        }
        void CreateLayer(UI::BuildContext& context) override
        {
            mEvents.push_back(context.mContentWaits ? "create leaving out" : "create");
        }
        std::vector<std::string> GetLayerNames() const override { return {}; }
        void ClearLayers() override { mEvents.push_back("clear"); }
        std::vector<std::string>& mEvents;
    };
    std::string gui = kGui;
    gui.insert(gui.rfind("</rootnode>"), R"(<actions><accessibilitylayer title="Main"/></actions>)");
    // The popup's own layer comes with its content.
    const std::string popupLabel = R"(<label title="Popup Label")";
    gui.insert(gui.find(popupLabel), R"(<actions><accessibilitylayer title="Popup Layer"/></actions>)");
    std::vector<std::string> events;
    UI::ViewComp root;
    TestBuilder builder(&root);
    builder.SetAccessibilityLayersBuilder(std::make_unique<Layers>(events));
    builder.SetBuildsContentWhenShown(true);
    ASSERT_TRUE(builder.BuildUI(WriteFile(ScratchDir("whenshownlayers") + "gui.xml", gui))) << builder.GetLastError();
    const auto named = [&] { return std::to_string(builder.GetBuildContext().mNamedComponents.size()); };
    // The shown panels' content is built at the build's end, the layers made again once with it.
    EXPECT_EQ(events, (std::vector<std::string>{"read Main 5", "create leaving out", "clear", "read Main 9",
                                                "create leaving out"}));
    events.clear();
    root.FindChild("Page 2", false)->setVisible(true);
    EXPECT_EQ(events, (std::vector<std::string>{"clear", "read Main " + named(), "create leaving out"}));
    events.clear();
    root.FindChild("Popup", false)->setVisible(true);
    EXPECT_EQ(events, (std::vector<std::string>{"read Popup Layer " + named(), "clear", "read Main " + named(),
                                                "read Popup Layer " + named(), "create"}));
    root.ClearSmartChildren();
}

// The waiting content reads templates of the file and of an included one:
// kept until it is built, and let go of in order when the builder goes first.
TEST(BuildWhenShown, IncludedTemplatesServeTheContentAndGoWithTheBuilder)
{
    const std::string folder = ScratchDir("whenshownfiles");
    WriteFile(folder + "library.xml", R"xml(<rootnode><templates><template id="cell">
      <attribute name="n" type="string" default="0"/>
      <label title="Cell ${n}" x="0" y="0" w="CELL" h="5" text="${n}"/></template></templates></rootnode>)xml");
    const std::string gui = WriteFile(folder + "gui.xml", R"xml(<rootnode>
      <constants><double name="CELL" value="30"/></constants>
      <templates><template-xml-file filename="library.xml"/>
        <template id="own"><label title="Own" x="0" y="10" w="5" h="5"/></template></templates>
      <components x="0" y="0" w="200" h="200">
        <smartcomponent title="Later" build="when-shown" hide="1" x="0" y="0" w="100" h="100">
          <template:cell n="1"/><template:cell n="2"/><template:own/>
        </smartcomponent>
      </components></rootnode>)xml");
    for (const bool shown : {true, false})
    {
        SCOPED_TRACE(shown ? "shown" : "never shown");
        UI::ViewComp root;
        {
            TestBuilder builder(&root);
            builder.GetBuildContext().mResourcesFolder = folder;
            builder.SetBuildsContentWhenShown(true);
            ASSERT_TRUE(builder.BuildUI(gui)) << builder.GetLastError();
            EXPECT_TRUE(builder.HasContentToBuild());
            if (shown)
            {
                root.FindChild("Later", false)->setVisible(true);
                UI::SmartComponent* cell = root.FindChild("Cell 2", true);
                ASSERT_NE(cell, nullptr) << builder.GetLastError();
                EXPECT_EQ(cell->GetText(), "2");
                EXPECT_EQ(cell->getWidth(), 30);
                EXPECT_NE(root.FindChild("Own", true), nullptr);
                EXPECT_FALSE(builder.HasContentToBuild());
            }
        }
        EXPECT_EQ(root.FindChild("Cell 1", true) != nullptr, shown);
        root.ClearSmartChildren();
    }
}

TEST(BuildWhenShown, AnErrorInsideAWaitingPanelIsReportedWhenItIsBuilt)
{
    std::string gui = kGui;
    const std::string label = R"(<label title="Popup Label")";
    gui.replace(gui.find(label), label.size(), R"(<no-such-element title="Wrong" x="0" y="0" w="1" h="1"/>)" + label);
    UI::ViewComp root;
    TestBuilder builder(&root);
    builder.SetBuildsContentWhenShown(true);
    ASSERT_TRUE(builder.BuildUI(WriteFile(ScratchDir("whenshownerror") + "gui.xml", gui)));
    EXPECT_EQ(builder.GetLastError(), "");
    builder.BuildAllWaitingContent();
    EXPECT_NE(builder.GetLastError().find("no-such-element"), std::string::npos) << builder.GetLastError();
    // What the other panels hold was built all the same.
    EXPECT_NE(root.FindChild("Page 2 Cell", true), nullptr);
    EXPECT_FALSE(builder.HasContentToBuild());
    root.ClearSmartChildren();

    // Without waiting, the build itself fails on it.
    UI::ViewComp whole;
    TestBuilder wholeBuilder(&whole);
    EXPECT_FALSE(wholeBuilder.BuildUI(WriteFile(ScratchDir("whenshownerror") + "gui.xml", gui)));
    EXPECT_NE(wholeBuilder.GetLastError().find("no-such-element"), std::string::npos);
    whole.ClearSmartChildren();
}
