// The editor opened and closed as a host does it, 100 times: every component
// and action goes, no window stays on the desktop, no rebuild asked for
// before the close runs afterwards, and the image cache does not grow.

#include "BuilderTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"
#include "juceveloranlib/src/graphics/tests/Inside.h"

using namespace BuilderTest;
using ComponentsTest::Pump;
using Veloran::Inside;

namespace
{
// These counts rise in the constructors and fall in the destructors of the two counted classes, so
// zero means that no instance built from the GUI is left. They are globals because the tests read
// them after the builder and the root are gone. Nothing resets them, so an instance leaked by one
// test also fails the checks of the next.
int gAliveComponents = 0;
int gAliveActions = 0;
int gRebuilds = 0;

class CountedComponent : public UI::SmartComponent
{
public:
    explicit CountedComponent(const std::string& name) : SmartComponent(name) { ++gAliveComponents; }
    ~CountedComponent() override { --gAliveComponents; }
};

class CountedAction : public TestAction
{
public:
    explicit CountedAction(const std::string& title) : TestAction(title) { ++gAliveActions; }
    ~CountedAction() override { --gAliveActions; }
};

class CountingBuilder : public TestBuilder
{
public:
    using TestBuilder::TestBuilder;
    // Setting buildChildren for each node lets the cells and labels nested in the counted panel be
    // built as well. A null result leaves the node to the builder's own types, which is how the
    // labels come about.
    UI::SmartComponent* CreateSpecificComponent(const XmlTools::Node* node, const std::string& title,
                                                bool& buildChildren) override
    {
        buildChildren = true;
        return UI::NameOf(node) == "test_counted" ? new CountedComponent(title) : nullptr;
    }
    UI::ISmartComponentListener* CreateSpecificAction(const XmlTools::Node* node, const std::string& title) override
    {
        return UI::NameOf(node) == "test_action" ? new CountedAction(title) : nullptr;
    }
};

class EditorView : public UI::BaseView
{
public:
    EditorView(UI::ViewComp* root, UI::UIBuilder* builder, bool loaded) : BaseView("Editor View", root, builder, loaded)
    {}
    // Only counts the call and reports success, so the tree stays as it was and a late call shows
    // up in the counter.
    bool Rebuild() override
    {
        ++gRebuilds;
        return true;
    }
};

// The loop variable sets both title and place: Cell 1 lies at x = 0, Cell 2 at 30 and Cell 5 at
// 120. The actions tie components to each other, so closing the editor also has to undo
// connections and a tabbed group, not just free a plain tree.
constexpr const char* kEditor = R"(<rootnode>
  <resolutions>
    <resolution name="50%" w="160" h="120"/>
    <resolution name="100%" w="320" h="240"/>
  </resolutions>
  <components x="0" y="0" w="320" h="240" bg-color="FF202020">
    <test_counted title="Panel" x="0" y="0" w="PW" h="PH">
      <for src="%N%" from="1" to="10">
        <test_counted title="Cell %N%" x="(%N%-1)*30" y="10" w="28" h="28" bg-color="FF3060A0"/>
      </for>
      <label title="Status" x="0" y="50" w="200" h="20" text="idle"/>
      <label title="Button One" x="0" y="80" w="40" h="20" text="1"/>
      <label title="Button Two" x="50" y="80" w="40" h="20" text="2"/>
    </test_counted>
  </components>
  <actions>
    <test_action title="Counter"/>
    <connect src="Cell 1" signal="TextChanged" dest="Status" slot="SetText"/>
    <multi_connect signal="TextChanged" slot="SetText"><src name="Cell 2"/><dest name="Cell 3"/></multi_connect>
    <tabbed_group title="Pager">
      <controller control="Button One" component="Cell 4"/>
      <controller control="Button Two" component="Cell 5"/>
      <default idx="0"/>
    </tabbed_group>
  </actions>
</rootnode>)";
} // namespace

TEST(EditorLifetime, OpenedAndClosedAHundredTimes)
{
    const std::string gui = WriteFile(ScratchDir("lifetime") + "gui.xml", kEditor);
    // Taken before the first pass, so windows that were already on the desktop don't count against
    // this test.
    const int desktopBefore = juce::Desktop::getInstance().getNumComponents();
    auto* images = CSingleton<Veloran::JuceVeloranLib::VeloranImageManager>::GetInstance();
    std::size_t cachedAfterFirst = 0;
    for (int i = 0; i < 100; ++i)
    {
        auto root = std::make_unique<UI::ViewComp>();
        auto builder = std::make_unique<CountingBuilder>(root.get());
        builder->AddActionFactoryRows(TestTabbedGroupRows());
        ASSERT_TRUE(builder->BuildUI(gui)) << builder->GetLastError();
        // Even passes end at full size and odd ones at half size, so both sizes go through the
        // close.
        builder->SetResolution(i % 2 == 0 ? "100%" : "50%");
        auto view = std::make_unique<EditorView>(root.get(), builder.get(), true);
        view->SetHostView();
        view->addToDesktop(0);
        view->setVisible(true);
        // The text reaches Status through the GUI's connection. It holds the pass number, so a
        // value kept from an earlier pass could not satisfy the check.
        builder->FindComponent("Cell 1")->SetText("cell " + std::to_string(i));
        EXPECT_EQ(builder->FindComponent("Status")->GetText(), "cell " + std::to_string(i));
        // On passes 0, 10, 20 and so on up to 90 the debug window is left open, so the builder is
        // destroyed with it still there.
        if (i % 10 == 0)
            builder->OpenDebugWindow();
        Pump(2);
        // A rebuild asked for just before the host closes the editor never runs.
        view->RequestRebuild();

        // The host's order: the view, the builder, then the root with its tree.
        view->removeFromDesktop();
        view.reset();
        builder.reset();
        root.reset();
        EXPECT_EQ(gAliveComponents, 0) << i;
        EXPECT_EQ(gAliveActions, 0) << i;
        // The baseline comes after one full pass, so whatever a first build caches for good is
        // part of it and only growth from pass to pass fails.
        if (i == 0)
            cachedAfterFirst = Inside(*images).GetCachedImageCount();
    }
    // Waits past the rebuild delay, since a rebuild left over from the last pass could not have
    // run any earlier.
    Pump(UI::BaseView::kRebuildDelayMs + 200);
    EXPECT_EQ(gRebuilds, 0);
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), desktopBefore);
    EXPECT_EQ(Inside(*images).GetCachedImageCount(), cachedAfterFirst);
}

TEST(EditorLifetime, TheRootMayGoBeforeTheBuilder)
{
    const std::string gui = WriteFile(ScratchDir("lifetime_order") + "gui.xml", kEditor);
    auto root = std::make_unique<UI::ViewComp>();
    auto builder = std::make_unique<CountingBuilder>(root.get());
    builder->AddActionFactoryRows(TestTabbedGroupRows());
    ASSERT_TRUE(builder->BuildUI(gui)) << builder->GetLastError();
    builder->OpenDebugWindow();
    // The root goes while the debug window still watches its components. They must be deleted with
    // the root, and the builder must then close the window without them.
    root.reset();
    EXPECT_EQ(gAliveComponents, 0);
    builder->CloseDebugWindow();
    builder.reset();
    EXPECT_EQ(gAliveActions, 0);
    // Runs the messages still queued after everything is gone, so that one which reaches for a
    // deleted object shows up here.
    Pump(20);
}
