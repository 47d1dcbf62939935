// Accessibility layers declared in GUI XML over a built editor: Tab and
// Shift+Tab through the window walk the layers in their declared order,
// shortcuts move the focus, and the accessibility handlers carry the texts a
// screen reader reads.

#include "WindowsTestSupport.h"
#include "juceveloranlib/src/windows/AccessibilityLayersManager.h"
#include "juceveloranlib/src/windows/TopLevelComponent.h"
#include "juceveloranlib/src/windows/tests/gui/Inside.h"

using namespace WindowsTest;
using JVL::AccessibilityLayersManager;
using Veloran::Inside;

namespace
{
// The layers name these components by title. The a row lies above the b row on screen, while
// kLayers declares B before A, so a walk that followed positions would visit them in a different
// order from the one the tests expect. Only Top is a top-level component, and close-on-escape lets
// the last test close it with a key.
const std::string kComponents = R"(<smartcomponent title="Panel" x="0" y="0" w="400" h="300">
  <label title="a1" x="10" y="10" w="50" h="20"/>
  <label title="a2" x="70" y="10" w="50" h="20"/>
  <label title="b1" x="10" y="40" w="50" h="20"/>
  <label title="b2" x="70" y="40" w="50" h="20"/>
  <label title="p1" x="10" y="70" w="50" h="20"/>
  <label title="p2" x="70" y="70" w="50" h="20"/>
  <label title="q1" x="10" y="100" w="50" h="20"/>
  <toplevel title="Top" x="0" y="0" w="100" h="80" close-on-escape="1">
    <label title="t1" x="10" y="10" w="50" h="20"/>
  </toplevel>
</smartcomponent>)";

// B comes first and A carries keep-focus, which turns A into a closed ring for Tab. The layer
// "Panel" stands beside the main layer and not inside it, so p1 belongs to no built layer. The
// shortcuts are spelled with small letters here, while the tests press capital key codes.
const std::string kLayers = R"(<layers>
  <accessibilitylayer title="Main Layer">
    <accessibilitylayer title="B">
      <smartcomponent title="b1" name="Bee one" description="The first of B" help="Opens it" shortcut="Ctrl+Shift+a"/>
      <smartcomponent title="b2" shortcut="Alt+q"/>
    </accessibilitylayer>
    <accessibilitylayer title="A" keep-focus="1">
      <smartcomponent title="a1"/>
      <smartcomponent title="a2"/>
    </accessibilitylayer>
  </accessibilitylayer>
  <accessibilitylayer title="Panel">
    <smartcomponent title="p1"/>
  </accessibilitylayer>
</layers>)";

struct Layers
{
    // Construction does not throw on a bad declaration: the message ends up in mError, so a test
    // can either require it to be empty or search it. Tests that expect good layers must check
    // mError before they use the manager, because a throw leaves the layers partly built.
    explicit Layers(const std::string& layers = kLayers)
    {
        // GoogleTest's ASSERT macros cannot be used in a constructor, so the result is kept for
        // the test to look at.
        mBuilt = mEditor.Build(kComponents);
        mXml = std::make_unique<DeclUITest::Xml>(layers);
        // Components are looked up by title at the time of the call, so the GUI has to be built
        // before this runs. Both passes below use the same lookup.
        const auto lookup = [this](const std::string& name) { return mEditor.mBuilder->FindComponent(name); };
        try
        {
            // The first pass hands over each top-level layer element with its title. A nested
            // layer may name one that is described further down, as Main Layer does with A in the
            // test of a layer inside itself.
            UI::ForEachElement(mXml->Root, [&](const XmlTools::Node* layer) {
                mManager.BuildFromXML(layer, UI::GetRequiredAttribute("title", layer, nullptr, {}),
                                      mEditor.mBuilder->GetBuildContext(), lookup);
            });
            // This runs once, after all descriptions have been read. Moving it into the loop above
            // would build the main layer before the later elements are known.
            mManager.BuildLayers(lookup);
        }
        catch (const std::exception& error)
        {
            mError = error.what();
        }
    }
    // The cast gives null both when nothing has the focus and when the focused component is not a
    // SmartComponent. FocusedName reports "none" for either.
    UI::SmartComponent* Focused() { return dynamic_cast<UI::SmartComponent*>(mEditor.Focused()); }
    std::string FocusedName() { return Focused() != nullptr ? Focused()->GetName() : std::string("none"); }
    // The names the focus visits with that many Tab presses.
    std::vector<std::string> Walk(int presses, bool backward = false)
    {
        // The component that had the focus at the start is not in the result. From b1 with
        // kLayers, two presses give b2 and a1.
        std::vector<std::string> names;
        for (int i = 0; i < presses; ++i)
        {
            mEditor.Key(juce::KeyPress(juce::KeyPress::tabKey,
                                       backward ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys(), 0));
            // The name is read after each single press, so a wrong step shows up at its own index
            // and not only in the final focus.
            names.push_back(FocusedName());
        }
        return names;
    }

    // Members are destroyed in reverse order of declaration: the manager goes first, then the XML
    // tree, and the editor with its components last. Declaring the editor below the manager would
    // leave the manager pointing at components that are already gone.
    Editor mEditor;
    bool mBuilt = false;
    std::unique_ptr<DeclUITest::Xml> mXml;
    AccessibilityLayersManager mManager;
    std::string mError;
};
} // namespace

TEST(Accessibility, TabWalksTheLayersInDeclaredOrder)
{
    Layers layers;
    ASSERT_TRUE(layers.mBuilt) << layers.mEditor.mBuilder->GetLastError();
    ASSERT_TRUE(layers.mError.empty()) << layers.mError;
    // This has to be a fatal assertion, because the next lines dereference the main layer.
    ASSERT_NE(Inside(layers.mManager).GetMainLayer(), nullptr);
    // B then A, as declared; a top-level layer other than the main one is never made.
    ASSERT_EQ(Inside(*Inside(layers.mManager).GetMainLayer()).GetChildren().size(), 2u);
    EXPECT_EQ(Inside(*Inside(layers.mManager).GetMainLayer()).GetChildren()[0]->GetName(), "B");
    EXPECT_EQ(layers.mManager.GetLayer("Panel"), nullptr);
    // A component gets its layer pointer only from a layer that is really built. The layer "Panel"
    // is described but not reached from the main layer, so p1 stays without one.
    EXPECT_EQ(layers.mEditor.Find("p1")->mAccessibilityLayer, nullptr);
    // The first and last components are taken over the whole tree: b1 opens B, and a2 closes A.
    // The keep-focus attribute on A does not change these two answers.
    EXPECT_EQ(layers.mManager.GetFirstOrLast(true), layers.mEditor.Find("b1"));
    EXPECT_EQ(layers.mManager.GetFirstOrLast(false), layers.mEditor.Find("a2"));

    layers.mEditor.Focus(*layers.mEditor.Find("b1"));
    // A keeps the focus: from its last component Tab goes back to its first.
    EXPECT_EQ(layers.Walk(5), (std::vector<std::string>{"b2", "a1", "a2", "a1", "a2"}));
    // The five presses before ended on a2. Shift+Tab goes to a1, and from there keep-focus wraps
    // backwards to a2 instead of leaving for b2.
    EXPECT_EQ(layers.Walk(2, true), (std::vector<std::string>{"a1", "a2"}));
}

// P has components of its own before its child layers: the order is q1, then
// P's p1 and p2, then B's b1 and b2 and A's a1, then a2; whether P's
// components had the focus before or not.
TEST(Accessibility, ALayerWithComponentsAndChildLayersIsWalkedComponentsFirst)
{
    // No layer here has keep-focus, so the walk is one ring of seven components: q1, p1, p2, b1,
    // b2, a1, a2. P mixes components with child layers, while Q and R on either side show how it
    // is entered and left.
    const std::string xml = R"(<layers>
      <accessibilitylayer title="Main Layer">
        <accessibilitylayer title="Q"><smartcomponent title="q1"/></accessibilitylayer>
        <accessibilitylayer title="P">
          <smartcomponent title="p1"/>
          <smartcomponent title="p2"/>
          <accessibilitylayer title="B"><smartcomponent title="b1"/><smartcomponent title="b2"/></accessibilitylayer>
          <accessibilitylayer title="A"><smartcomponent title="a1"/></accessibilitylayer>
        </accessibilitylayer>
        <accessibilitylayer title="R"><smartcomponent title="a2"/></accessibilitylayer>
      </accessibilitylayer>
    </layers>)";
    // The length of mVisited also sets how many times the key is pressed, so adding a name to a
    // case lengthens its walk. The start component is listed only if the walk comes round to it.
    struct Case
    {
        const char* mStart;
        bool mBackward;
        std::vector<std::string> mVisited;
    };
    // The first case presses eight times over seven components. It goes from a1 to a2, wraps to
    // q1, passes through P back to a1, and ends on a2 for the second time.
    const Case cases[] = {
        // From the last child layer, out of P: its components come before.
        {"a1", false, {"a2", "q1", "p1", "p2", "b1", "b2", "a1", "a2"}},
        // From the first child layer back into P's own components, last first.
        {"b1", true, {"p2", "p1", "q1"}},
        {"a1", true, {"b2", "b1", "p2", "p1", "q1"}},
        {"b2", false, {"a1", "a2"}},
        {"q1", false, {"p1", "p2", "b1", "b2", "a1", "a2", "q1"}},
        // Into P from behind: its last child layer first.
        {"a2", true, {"a1", "b2", "b1", "p2", "p1", "q1"}},
        {"p2", true, {"p1", "q1"}},
        {"p1", false, {"p2", "b1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mBackward ? "Shift+Tab" : "Tab") + " from " + c.mStart);
        // Every case gets a new editor and manager, so no position remembered from an earlier walk
        // can influence the next one.
        Layers layers(xml);
        ASSERT_TRUE(layers.mError.empty()) << layers.mError;
        layers.mEditor.Focus(*layers.mEditor.Find(c.mStart));
        // If the focus did not arrive on the start component, the walk below would fail for a
        // misleading reason, so the case stops here.
        ASSERT_EQ(layers.FocusedName(), c.mStart);
        EXPECT_EQ(layers.Walk(static_cast<int>(c.mVisited.size()), c.mBackward), c.mVisited);
    }
    // A walk that turns back retraces its steps, through P and its children.
    Layers layers(xml);
    ASSERT_TRUE(layers.mError.empty()) << layers.mError;
    layers.mEditor.Focus(*layers.mEditor.Find("p1"));
    EXPECT_EQ(layers.Walk(3), (std::vector<std::string>{"p2", "b1", "b2"}));
    // This starts on b2, where the three presses before ended. It crosses from B back into P's own
    // components at p2 and leaves P for Q at the end. The five presses that follow start from q1.
    EXPECT_EQ(layers.Walk(4, true), (std::vector<std::string>{"b1", "p2", "p1", "q1"}));
    EXPECT_EQ(layers.Walk(5), (std::vector<std::string>{"p1", "p2", "b1", "b2", "a1"}));
}

TEST(Accessibility, WithoutKeepFocusTheEndOfTheTreeWrapsToTheFirstComponent)
{
    std::string xml = kLayers;
    // The 15 characters are the leading space, the ten letters and hyphen of keep-focus, the
    // equals sign and the quoted 1. If the attribute in kLayers were spelled differently, find
    // would return npos and replace would throw std::out_of_range.
    xml.replace(xml.find(R"( keep-focus="1")"), 15, "");
    Layers layers(xml);
    ASSERT_TRUE(layers.mError.empty()) << layers.mError;
    layers.mEditor.Focus(*layers.mEditor.Find("a1"));
    // From a1 the walk reaches a2, the end of the tree, and then wraps to b1 in the other layer.
    // With keep-focus it would have gone back to a1.
    EXPECT_EQ(layers.Walk(3), (std::vector<std::string>{"a2", "b1", "b2"}));
    // The focus is on b2 now. One step back is b1, the first component of the tree, and the next
    // wraps to the last one, a2.
    EXPECT_EQ(layers.Walk(2, true), (std::vector<std::string>{"b1", "a2"}));
}

TEST(Accessibility, ShortcutsMoveTheFocusAndNameTheComponentForScreenReaders)
{
    Layers layers;
    ASSERT_TRUE(layers.mError.empty()) << layers.mError;
    layers.mEditor.Focus(*layers.mEditor.Find("a1"));
    // The layer declares Ctrl+Shift+a with a small letter and the key code here is a capital A, so
    // the match must not depend on the letter's case. The focus jumps from layer A into layer B.
    layers.mEditor.Key(juce::KeyPress('A', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ(layers.FocusedName(), "b1");
    layers.mEditor.Key(juce::KeyPress('Q', juce::ModifierKeys::altModifier, 0));
    EXPECT_EQ(layers.FocusedName(), "b2");
    // With three modifier bits set, the names come out as Ctrl, Shift, Alt, and the key follows as
    // a small letter. This is the same spelling that the XML uses for shortcuts.
    EXPECT_EQ(AccessibilityLayersManager::ShortcutText(1 | 2 | 4, 'A'), "Ctrl+Shift+Alt+a");

    // What a screen reader gets: the handlers in the root's tree, with their texts.
    juce::AccessibilityHandler* b1 = layers.mEditor.Find("b1")->getAccessibilityHandler();
    ASSERT_NE(b1, nullptr);
    EXPECT_EQ(b1->getTitle(), "Bee one");
    EXPECT_EQ(b1->getDescription(), "The first of B");
    // The shortcut is put in front of the declared help text, "Opens it", so a screen reader
    // announces the key as well. The name and description are passed on unchanged.
    EXPECT_EQ(b1->getHelp(), "Shortcut: Ctrl+Shift+a . Opens it");
    EXPECT_FALSE(b1->isIgnored());
    std::vector<juce::String> titles;
    // The lambda has to be held in a std::function so that it can call itself by name. It goes
    // through the handlers depth first and skips those without a title.
    std::function<void(juce::AccessibilityHandler&)> walk = [&](juce::AccessibilityHandler& handler) {
        if (handler.getTitle().isNotEmpty())
            titles.push_back(handler.getTitle());
        for (juce::AccessibilityHandler* child : handler.getChildren())
            walk(*child);
    };
    ASSERT_NE(layers.mEditor.mRoot.getAccessibilityHandler(), nullptr);
    walk(*layers.mEditor.mRoot.getAccessibilityHandler());
    // The handler must be reachable from the root, not merely exist, since a screen reader finds
    // it through the tree. The position among the other titles is left open.
    EXPECT_NE(std::find(titles.begin(), titles.end(), juce::String("Bee one")), titles.end());
}

TEST(Accessibility, DeclarationErrors)
{
    struct Case
    {
        std::string layers;
        std::string message;
    };
    // The first case spells one shortcut as Ctrl+Q and then as Ctrl+q, which must count as the
    // same. The component zz does not exist in kComponents, and the last case lists a1 twice in
    // one layer. Some messages are given only up to a trailing space, because the check searches
    // for a part of the text.
    const std::vector<Case> cases = {
        {R"(<layers><accessibilitylayer title="Main Layer"><smartcomponent title="a1" shortcut="Ctrl+Q"/><smartcomponent title="a2" shortcut="Ctrl+q"/></accessibilitylayer></layers>)",
         "[AccessibilityLayersManager] The shortcut Ctrl+q is already used "},
        {R"(<layers><accessibilitylayer title="Main Layer"><button title="a1"/></accessibilitylayer></layers>)",
         "[AccessibilityLayersManager] Unknown node button "},
        {R"(<layers><accessibilitylayer title="Main Layer"><smartcomponent title="zz"/></accessibilitylayer></layers>)",
         "[AccessibilityLayer] The component zz, child of the accessibility layer Main Layer has not been found."},
        {R"(<layers><accessibilitylayer title="Main Layer"><smartcomponent/></accessibilitylayer></layers>)",
         "Attribute (title) required not defined"},
        {R"(<layers><accessibilitylayer title="Main Layer"><smartcomponent title="a1"/><smartcomponent title="a1"/></accessibilitylayer></layers>)",
         "[AccessibilityLayer] The component a1 is already a child of Main Layer"},
    };
    for (const Case& c : cases)
    {
        Layers layers(c.layers);
        EXPECT_NE(layers.mError.find(c.message), std::string::npos) << layers.mError << "\n" << c.layers;
    }
}

TEST(Accessibility, ALayerInsideItselfIsLeftOutAndNestingIsBounded)
{
    // Main holds A, and A (described at the top) holds Main: the loop is cut.
    Layers layers(R"(<layers>
      <accessibilitylayer title="Main Layer"><smartcomponent title="b1"/><accessibilitylayer title="A"/></accessibilitylayer>
      <accessibilitylayer title="A"><smartcomponent title="a1"/><accessibilitylayer title="Main Layer"/></accessibilitylayer>
    </layers>)");
    // A loop between layers is not a declaration error: the layers are built, and the inner
    // mention of Main Layer is dropped.
    ASSERT_TRUE(layers.mError.empty()) << layers.mError;
    layers.mEditor.Focus(*layers.mEditor.Find("b1"));
    const std::vector<std::string> walk = layers.Walk(4);
    EXPECT_EQ(walk.size(), 4u);
    // The text opens L0 to L99 inside one another and then closes them all. These layers need no
    // components, because the depth alone has to be refused.
    std::string deep = "<layers>";
    for (int i = 0; i < 100; ++i)
        deep += "<accessibilitylayer title=\"L" + std::to_string(i) + "\">";
    for (int i = 0; i < 100; ++i)
        deep += "</accessibilitylayer>";
    Layers nested(deep + "</layers>");
    // Only the wording of the error is checked, not the number in it, so the limit can change as
    // long as 100 levels exceed it.
    EXPECT_NE(nested.mError.find("nested deeper than"), std::string::npos) << nested.mError;
}

TEST(Accessibility, AddComponentPositions)
{
    Layers layers;
    JVL::AccessibilityLayer* a = layers.mManager.GetLayer("A");
    ASSERT_NE(a, nullptr);
    UI::SmartComponent* p1 = layers.mEditor.Find("p1");
    // A holds a1 and a2, so the valid positions are 0 to 2 and position 3 is refused. The refusal
    // must leave p1 unattached, because the same component is added successfully below.
    EXPECT_FALSE(a->AddComponent(p1, 3));
    EXPECT_FALSE(a->AddComponent(nullptr, 0));
    // A position equal to the number of components appends, which is why p1 is then the last one.
    EXPECT_TRUE(a->AddComponent(p1, 2));
    EXPECT_EQ(a->GetComponents().back(), p1);
    // Tab can only land on a component that wants the keyboard focus, so adding it to a layer must
    // also switch that on.
    EXPECT_TRUE(p1->getWantsKeyboardFocus());
}

// Components inserted at or before the focused one move it on: Tab goes on
// from the component that has the focus, never from the one inserted.
TEST(Accessibility, ComponentsInsertedBeforeTheFocusedOneLeaveTheWalkWhereItWas)
{
    // At position 0 the layer becomes p1, a1, a2 and the focused a2 moves from index 1 to 2. Tab
    // then wraps to p1, while Shift+Tab goes to a1. An index left at 1 would point at a1 instead.
    // A keeps the focus, so three presses over three components lead back to a2 in each list.
    struct Case
    {
        int mPosition;
        std::vector<std::string> mForward;
        std::vector<std::string> mBackward;
    };
    // A holds a1 and a2, with the focus on a2; p1 goes in at each place.
    const Case cases[] = {
        {0, {"p1", "a1", "a2"}, {"a1", "p1", "a2"}},
        {1, {"a1", "p1", "a2"}, {"p1", "a1", "a2"}},
        {2, {"p1", "a1", "a2"}, {"a1", "p1", "a2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mPosition);
        Layers layers;
        ASSERT_TRUE(layers.mError.empty()) << layers.mError;
        layers.mEditor.Focus(*layers.mEditor.Find("a2"));
        ASSERT_TRUE(layers.mManager.GetLayer("A")->AddComponent(layers.mEditor.Find("p1"), c.mPosition));
        EXPECT_EQ(layers.Walk(3), c.mForward);
        // The focus is set explicitly again, so that the backward half starts from a2 even when
        // the forward half failed.
        layers.mEditor.Focus(*layers.mEditor.Find("a2"));
        EXPECT_EQ(layers.Walk(3, true), c.mBackward);
    }
}

TEST(Accessibility, DeletingTheFocusedComponentMovesTheFocusOn)
{
    Layers layers;
    UI::SmartComponent* panel = layers.mEditor.Find("Panel");
    UI::SmartComponent* b2 = layers.mEditor.Find("b2");
    layers.mEditor.Focus(*layers.mEditor.Find("b1"));
    // b2 is reached with a Tab press and not with Focus, so the component deleted below is the one
    // the walk itself arrived at.
    layers.Walk(1);
    ASSERT_EQ(layers.FocusedName(), "b2");
    // The build context finds components by name, so the entry is taken out before the component
    // is deleted. Otherwise the name would still lead to an object that no longer exists.
    layers.mEditor.mBuilder->GetBuildContext().mNamedComponents.erase("b2");
    panel->DeleteSmartChild(b2);
    // b2 was the last component of B, so the focus goes on to the first of A, as Tab would have
    // done. The deleted component must also leave its layer, where only b1 remains.
    EXPECT_EQ(layers.FocusedName(), "a1");
    EXPECT_EQ(layers.mManager.GetLayer("B")->GetComponents().size(), 1u);
}

TEST(Accessibility, AClosedTopLevelHandsTheFocusToTheFirstComponent)
{
    Layers layers(
        R"(<layers><accessibilitylayer title="Main Layer"><smartcomponent title="a1"/><smartcomponent title="Top"/></accessibilitylayer></layers>)");
    ASSERT_TRUE(layers.mError.empty()) << layers.mError;
    auto* top = layers.mEditor.Find<JVL::ZTopLevelComponent>("Top");
    // Nothing has the focus before Top opens, so the focus found on a1 at the end can only come
    // from the closing.
    juce::Component::unfocusAllComponents();
    top->Show();
    layers.mEditor.Key(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(top->isVisible());
    EXPECT_EQ(layers.FocusedName(), "a1");
}
