// The panels' layouts and keys, the element button's in-place editing, the
// search bar's delayed announcement, the filter item's outline, and a
// picture of the family with a bank list.

#include "FilterPanelsTestSupport.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/FilterItem.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledBank.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartFilledComponent.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartSearchBar.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/tests/Inside.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/windows/AccessibilityLayersManager.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"
#include "juceveloranlib/src/zoomable/ZoomableFactory.h"

using namespace FilterPanelsTest;
using JVL::EditableButton;
using JVL::FilterItem;
using JVL::SimpleFilledComponent;
using JVL::SmartSearchBar;
using JVL::ZoomableComponent;
using Names = std::vector<std::string>;
using Veloran::Inside;

namespace
{
// Builds the XML of one panel at (10, 10). Its title, "Types Filter", is the name by which the
// tests find it after the build. The caller's attributes choose the layout: with "elem-by-row" the
// panel is a grid of that many columns, without it the elements flow one after another. The height
// of 100 is a starting value, since filling the panel with names changes it.
std::string Panel(const std::string& attributes, int width = 300)
{
    return "<simplefilledcomponent title=\"Types Filter\" x=\"10\" y=\"10\" w=\"" + std::to_string(width) +
           "\" h=\"100\" bg-color=\"FF202226\"" + kFont + " " + attributes + "/>";
}

// A one-column panel of rows 24 pixels apart, as the content of a zoomable 300 wide.
std::string Scroller(const std::string& zoomableAttributes, int height)
{
    // "attached_comp" must repeat the title of the nested panel, as it names the component that
    // the zoomable scrolls. The panel is 200 wide in a view of 300, so these tests only need to
    // scroll vertically.
    return R"(<zoomablecomponent title="Types Scroller" x="10" y="10" w="300" h=")" + std::to_string(height) +
           R"(" attached_comp="Types Filter" zooming="0" scroll-x-on-drag="0" )" + zoomableAttributes +
           R"(><simplefilledcomponent title="Types Filter" x="0" y="0" w="200" h="100" bg-color="FF202226")" + kFont +
           R"( item-h="20" elem-by-row="1" padding="4"/></zoomablecomponent>)";
}

// Gives distinct names, "Type 0" up to "Type count-1", so a test can choose a row count by number
// alone. A count of 0 gives an empty list.
Names Numbered(std::size_t count)
{
    Names names;
    for (std::size_t i = 0; i < count; ++i)
        names.push_back("Type " + std::to_string(i));
    return names;
}
} // namespace

// Checks the grid arithmetic on a panel 300 wide. Two paddings of 10 leave 280 for three columns,
// which is 93 each after rounding down. The 21 pixels that remain are split into two gaps of 10.5,
// so the last column ends at 207 + 93 = 300, exactly on the panel's right edge.
TEST_F(Editor, AGridOfThreeColumns)
{
    ASSERT_TRUE(Build(Panel(R"(item-h="20" elem-by-row="3" padding="10")"))) << Error();
    auto& panel = Find<SimpleFilledComponent>("Types Filter");
    panel.FillWithNames(Names{"A", "B", "C", "D", "E"}, false, true);
    EXPECT_EQ(panel.GetElement(0)->getWidth(), 93);
    // The horizontal gap is 10.5: the third column starts at (93 + 10.5) x 2.
    EXPECT_EQ(panel.GetElement(2)->getX(), 207);
    EXPECT_EQ(panel.GetElement(3)->getX(), 0);
    // The second row starts one item height and one padding down: 20 + 10. Five names in three
    // columns leave its last place empty, but it still counts as a row.
    EXPECT_EQ(panel.GetElement(3)->getY(), 30);
    EXPECT_EQ(Inside(panel).GetRowCount(), 2);
}

// The height comes from the number of rows, not from the height of 100 in the XML. Three names in
// two columns make two rows: (20 + 1) x 2 + 4 x 3 = 54. With "bottom-padding" on, the same rows
// are 22 higher. An empty panel is 1 pixel high, not 0.
TEST_F(Editor, ThePanelHeightFollowsItsRows)
{
    struct Case
    {
        std::string attributes;
        Names names;
        int height;
    };
    const std::vector<Case> cases = {
        {R"(item-h="20" elem-by-row="2" padding="4")", {"A", "B", "C"}, 54},
        {R"(item-h="20" elem-by-row="2" padding="4" bottom-padding="1")", {"A", "B", "C"}, 76},
        {R"(item-h="20" elem-by-row="2" padding="4")", {}, 1},
    };
    for (const Case& c : cases)
    {
        // A window for each case, so that the title finds the panel just built and no height is
        // carried over from the case before.
        EditorWindow editor;
        ASSERT_TRUE(editor.Build(Panel(c.attributes))) << editor.Error();
        auto& panel = editor.Find<SimpleFilledComponent>("Types Filter");
        panel.FillWithNames(c.names, false, true);
        EXPECT_EQ(panel.getHeight(), c.height) << c.attributes;
    }
}

// A page step moves by one element less than the page holds, so the last element of one page is
// the first of the next: 0123, then 3456, then 6789. A further step at the end changes nothing.
// Two steps back from the end therefore reach the start again.
TEST_F(Editor, PagesOfOneRow)
{
    ASSERT_TRUE(Build(Panel(R"(item-h="20" elem-by-row="4" max-rows="1" padding="2")"))) << Error();
    auto& panel = Find<SimpleFilledComponent>("Types Filter");
    const auto previous = RecordInts(panel, "DisablePrevious");
    const auto next = RecordInts(panel, "DisableNext");
    panel.FillWithNames(Names{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, false, true);
    // Joins the texts of the visible elements in index order. Elements off the page still exist
    // and are merely hidden, which is why visibility is tested rather than the element count.
    const auto shown = [&] {
        std::string texts;
        for (std::size_t i = 0; i < Inside(panel).GetElementCount(); ++i)
            if (panel.GetElement(i)->isVisible())
                texts += panel.GetElement(i)->GetText();
        return texts;
    };
    EXPECT_EQ(shown(), "0123");
    const std::vector<std::string> pages = {"3456", "6789", "6789"};
    for (const std::string& page : pages)
    {
        CallSlot<void()>(panel, "ScrollNext");
        EXPECT_EQ(shown(), page);
    }
    // Only the last value sent is checked, because the signal may be sent on other steps too. At
    // the last page it must be 1, and the same holds for "DisablePrevious" once the first page is
    // back.
    EXPECT_EQ(next->back(), 1);
    CallSlot<void()>(panel, "ScrollPrevious");
    CallSlot<void()>(panel, "ScrollPrevious");
    EXPECT_EQ(shown(), "0123");
    EXPECT_EQ(previous->back(), 1);
    // Showing all lifts the limit of one row, so the ten names are visible together although
    // "max-rows" is still 1 in the XML.
    CallSlot<void(int)>(panel, "ShowAll", 1);
    EXPECT_EQ(shown(), "0123456789");
}

// Without "elem-by-row" an element is as wide as its text needs, with a floor of twice its height.
// With item-h 20, the single letter "A" still gets at least 40 pixels, in a panel that is 200 wide
// here.
TEST_F(Editor, AFlowElementIsNeverNarrowerThanTwiceItsHeight)
{
    ASSERT_TRUE(Build(Panel(R"(item-h="20" padding="4")", 200))) << Error();
    auto& panel = Find<SimpleFilledComponent>("Types Filter");
    panel.FillWithNames(Names{"A", "A much longer name than fits", "B"}, false, true);
    EXPECT_GE(panel.GetElement(0)->getWidth(), 40);
    // The long one starts a row of its own and the next follows it.
    EXPECT_EQ(panel.GetElement(1)->getX(), 0);
    // The long name does not fit beside "A", so it moves down to a new row. It leaves no room for
    // "B" either, which goes to the row below.
    EXPECT_GT(panel.GetElement(1)->getY(), 0);
    EXPECT_GT(panel.GetElement(2)->getY(), panel.GetElement(1)->getY());
}

// A chip narrower than its panel still gets the panel's corner size and
// border thickness in pixels, in the flow and in the grid, and "element-resize"
// doubles the border.
TEST_F(Editor, AChipTakesThePanelsCornerAndBorderInPixels)
{
    // The cases are the flow, the grid and the resized element. The expected border is the XML's 3
    // pixels, or 6 where "element-resize" doubles it.
    const struct
    {
        const char* layout;
        float border;
    } cases[] = {{"", 3.0f}, {R"(elem-by-row="3")", 3.0f}, {R"(element-resize="1" element-bounds="0,0,60,16")", 6.0f}};
    for (const auto& c : cases)
    {
        EditorWindow editor;
        ASSERT_TRUE(editor.Build(Panel(std::string(R"(item-h="20" padding="4" rounded-corners-size="10" )") +
                                       R"(border-thickness="3" )" + c.layout)))
            << editor.Error();
        auto& panel = editor.Find<SimpleFilledComponent>("Types Filter");
        // The panel's own corner must be 10 pixels first, otherwise the comparison with the chips
        // below would show nothing.
        ASSERT_NEAR(panel.GetCornerSizePixels(), 10.0f, 0.01f);
        panel.FillWithNames(Names{"A", "Strings"}, false, true);
        for (std::size_t i = 0; i < 2; ++i)
        {
            const EditableButton& chip = *panel.GetElement(i);
            // The chip has to be clearly narrower than the panel. If their widths were close, a
            // corner or border scaled by the width would come out nearly the same and the test
            // could not tell it from a size kept in pixels.
            ASSERT_LT(chip.getWidth(), panel.getWidth() / 2) << c.layout;
            // Picks the two cases without "element-resize". The exact float comparison works
            // because both sides are the same literal. For the resized chip only the border is
            // checked.
            if (c.border == 3.0f)
                EXPECT_NEAR(chip.GetCornerSizePixels(), 10.0f, 0.01f) << c.layout << " " << i;
            EXPECT_NEAR(chip.GetBorderThicknessPixels(), c.border, 0.01f) << c.layout << " " << i;
        }
    }
}

// A chip that shows a secondary (icon) text is as much wider as that text
// plus 18, and the chips after it move along.
TEST_F(Editor, AFlowChipWidensForItsSecondaryText)
{
    ASSERT_TRUE(Build(Panel(R"(item-h="20" padding="4")"))) << Error();
    auto& panel = Find<SimpleFilledComponent>("Types Filter");
    panel.FillWithNames(Names{"Strings", "Keys"}, false, true);
    EditableButton& chip = *panel.GetElement(0);
    // Width and neighbour position are taken before the icon text is set, so the later checks
    // measure the change alone and do not depend on the font's width for "Strings".
    const int plain = chip.getWidth();
    const int next = panel.GetElement(1)->getX();
    // At the floor of 40 pixels, part of the added width could be swallowed by the minimum, and
    // the sum checked below would not hold.
    ASSERT_GT(plain, 40) << "wider than twice its height, so the text sets it";
    chip.SetIconText("12");
    panel.Reorganize();
    // The icon text is measured in the icon's own font and rounded up to whole pixels, as
    // component widths are integers.
    const int icon = static_cast<int>(std::ceil(chip.mIcon.mFont.getStringWidthFloat("12")));
    ASSERT_GT(icon, 0);
    EXPECT_EQ(chip.getWidth(), plain + icon + 18);
    EXPECT_EQ(panel.GetElement(1)->getX(), next + icon + 18);
}

// With no element focused yet, the first Right goes to element 0 rather than 1. Right on the last
// element stays at 2 and Left from there gives 1. Home and End jump to the ends.
TEST_F(Editor, TheArrowKeysMoveBetweenElementsWithoutWrapping)
{
    ASSERT_TRUE(Build(Panel(R"(item-h="24" elem-by-row="3" padding="4")"))) << Error();
    auto& panel = Find<SimpleFilledComponent>("Types Filter");
    panel.FillWithNames(Names{"Bass", "Lead", "Pad"}, false, true);
    panel.GrabPanelFocus();
    // Focus is waited for, as it may not arrive at once. The argument false asks whether the panel
    // itself has the focus, so a focused child does not count.
    ASSERT_TRUE(WaitFor([&] { return panel.hasKeyboardFocus(false); }));
    struct Step
    {
        int key;
        std::size_t focused;
    };
    const std::vector<Step> steps = {{juce::KeyPress::rightKey, 0}, {juce::KeyPress::rightKey, 1},
                                     {juce::KeyPress::rightKey, 2}, {juce::KeyPress::rightKey, 2},
                                     {juce::KeyPress::homeKey, 0},  {juce::KeyPress::endKey, 2},
                                     {juce::KeyPress::leftKey, 1}};
    for (const Step& step : steps)
    {
        // The key counts as handled even when the focus cannot move, as with the second Right on
        // element 2.
        EXPECT_TRUE(panel.keyPressed(juce::KeyPress(step.key)));
        EXPECT_EQ(Inside(panel).GetFocusedIndex(), step.focused);
        EXPECT_TRUE(WaitFor([&] { return panel.GetElement(step.focused)->hasKeyboardFocus(true); }));
    }
    // Tab from an element goes back to the panel.
    EXPECT_TRUE(panel.keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
    EXPECT_TRUE(WaitFor([&] { return panel.hasKeyboardFocus(false); }));
}

// The layer's component list is the Tab order. The buttons before and after the panel show that
// elements are inserted directly behind the panel and not appended at the end of the list.
TEST_F(Editor, InTabModeEachElementFollowsThePanelInItsAccessibilityLayer)
{
    ASSERT_TRUE(Build(Panel(R"(item-h="24" elem-by-row="3" padding="4")") +
                      R"(<button title="Before" x="0" y="200" w="40" h="20"/><button title="After" x="50" y="200" )"
                      R"(w="40" h="20"/>)"))
        << Error();
    auto& panel = Find<SimpleFilledComponent>("Types Filter");
    auto& before = Find<JVL::DeclarativeUI::SmartComponent>("Before");
    auto& after = Find<JVL::DeclarativeUI::SmartComponent>("After");
    JVL::AccessibilityLayersManager manager;
    JVL::LayerDescription description;
    description.mName = "Main Layer";
    // The layer refers to the manager, so it is declared after it and destroyed before it.
    JVL::AccessibilityLayer layer(manager, description);
    // The cast gives the three pointers one type, which the braced list needs in a range for.
    // Passing the current size as the index appends each component, so the starting order is
    // Before, the panel, After.
    for (JVL::DeclarativeUI::SmartComponent* component :
         {&before, static_cast<JVL::DeclarativeUI::SmartComponent*>(&panel), &after})
        ASSERT_TRUE(layer.AddComponent(component, static_cast<int>(layer.GetComponents().size())));

    struct Case
    {
        bool tabMode;
        Names names;
        std::vector<std::string> order;
    };
    // The cases run in order on one panel, and each starts from the layer the one before it left.
    // The third depends on the second having already put two elements in. The elements' names are
    // made from the panel's title and their index, so a refill with other texts keeps them.
    const std::vector<Case> cases = {
        // Arrow-key mode: the panel alone is in the Tab order.
        {false, {"Bass", "Lead"}, {"Before", "Types Filter", "After"}},
        {true,
         {"Bass", "Lead"},
         {"Before", "Types Filter", "Types Filter filters button 0", "Types Filter filters button 1", "After"}},
        // A refill puts no element in twice; a new one follows the others.
        {true,
         {"Pad", "Keys", "Bass"},
         {"Before", "Types Filter", "Types Filter filters button 0", "Types Filter filters button 1",
          "Types Filter filters button 2", "After"}},
    };
    for (const Case& c : cases)
    {
        // The mode is set before the fill, because the fill is what brings the elements into the
        // layer.
        panel.mArrowKeyNavigation = !c.tabMode;
        panel.FillWithNames(c.names, false, true);
        std::vector<std::string> order;
        for (const JVL::DeclarativeUI::SmartComponent* component : layer.GetComponents())
            order.push_back(component->GetName());
        EXPECT_EQ(order, c.order);
    }
    EXPECT_TRUE(panel.GetElement(0)->getWantsKeyboardFocus());
}

TEST_F(Editor, AHighlightedElementIsScrolledIntoTheZoomableView)
{
    // The builder must know the zoomable's tag before it meets it in the XML, so its factory rows
    // are added ahead of the build.
    builder.AddWidgetFactoryRows(JVL::GetZoomableFactoryRows());
    // Five rows of thirty show at once.
    ASSERT_TRUE(Build(Scroller("", 120))) << Error();
    auto& zoom = Find<ZoomableComponent>("Types Scroller");
    auto& panel = Find<SimpleFilledComponent>("Types Filter");
    EXPECT_EQ(panel.mZoomable.getComponent(), &zoom);
    panel.FillWithNames(Numbered(30), false, true);
    // Thirty rows take (20 + 1) x 30 + 4 x 31 = 754 pixels, far more than the 120 of the view, so
    // most rows need scrolling.
    ASSERT_EQ(panel.getHeight(), 754);
    const juce::Viewport& viewport = zoom.GetViewport();
    struct Step
    {
        std::int32_t index;
        bool scrolled;
    };
    // The order matters. Row 25 starts at 25 x 24 = 600 and pulls the view down. Row 2, at 48 to
    // 68, would fit in a view at the top, yet the view stops before reaching it, so its position
    // is still above 0. Row 0 starts at 0 and can only be held whole by a view at the very top.
    const std::vector<Step> steps = {{25, true}, {2, true}, {29, true}, {0, false}};
    for (const Step& step : steps)
    {
        panel.HighlightElement(step.index);
        const juce::Rectangle<int> element = panel.GetElement(static_cast<std::size_t>(step.index))->getBounds();
        // The scroll position is polled, since the view may reach the element only after a while.
        // The check asks for the whole element inside the view, not just a part of it.
        EXPECT_TRUE(WaitFor([&] { return viewport.getViewArea().contains(element); }))
            << step.index << ": " << viewport.getViewArea().toString() << " does not hold " << element.toString();
        EXPECT_EQ(viewport.getViewPositionY() > 0, step.scrolled) << step.index;
    }
}

TEST_F(Editor, AZoomableThatAdaptsFollowsThePanelWhileItShows)
{
    // As in the scrolling test, the factory rows come before the build. The "max-height" of 4000
    // is well above the tallest panel here, 754, so it never limits the result.
    builder.AddWidgetFactoryRows(JVL::GetZoomableFactoryRows());
    ASSERT_TRUE(Build(Scroller(R"(adapt-to-children-height="1" max-height="4000")", 100))) << Error();
    auto& zoom = Find<ZoomableComponent>("Types Scroller");
    auto& panel = Find<SimpleFilledComponent>("Types Filter");
    struct Step
    {
        std::size_t names;
        bool shown;
        int panelHeight;
    };
    // (item-h + 1) x rows + padding x (rows + 1).
    const std::vector<Step> steps = {{3, true, 79}, {30, true, 754}, {2, true, 54}, {5, false, 129}};
    // The steps share one zoomable, so it must shrink as well as grow: 79, 754, then 54. In the
    // last step it is hidden, the panel goes to 129 and the zoomable stays at 54.
    for (const Step& step : steps)
    {
        zoom.setVisible(step.shown);
        // Read after the visibility change and before the fill, so that it is the height a hidden
        // zoomable has to keep.
        const int before = zoom.getHeight();
        panel.FillWithNames(Numbered(step.names), false, true);
        EXPECT_EQ(panel.getHeight(), step.panelHeight) << step.names;
        // A hidden zoomable is left as it was.
        EXPECT_EQ(zoom.getHeight(), step.shown ? step.panelHeight : before) << step.names;
    }
}

// ---- Element buttons ---------------------------------------------------------------------------------------------

TEST(EditableButton, LongTextsAreShortenedForDisplayOnly)
{
    struct Case
    {
        int limit;
        std::string text;
        std::string shown;
    };
    // With a limit of 8, a longer text keeps four characters at each end around the dots. A text
    // of exactly the limit is left whole, and 0 means no limit. A limit of 2 leaves no room for a
    // beginning but still shows the last four, so the result can be longer than the limit.
    const std::vector<Case> cases = {
        {8, "Twenty characters!!!", "Twen...s!!!"},
        {8, "Exactly8", "Exactly8"},
        {0, "Twenty characters!!!", "Twenty characters!!!"},
        {2, "Abcdefghij", "...ghij"},
    };
    for (const Case& c : cases)
    {
        EditableButton button("b", false);
        button.SetNbCharBeforeEllipsize(c.limit);
        button.SetText(c.text);
        EXPECT_EQ(button.GetDisplayedText(), c.shown) << c.limit << " " << c.text;
        // The full text stays stored, so code that reads the button's text never gets the dots.
        EXPECT_EQ(button.GetText(), c.text);
    }
}

// A click opens a text editor inside the button. What is typed replaces the old text: the result
// is "Dorer", not "OldDorer". Return keeps it and Escape goes back to the last kept text. Neither
// click leaves the button toggled on.
TEST_F(Editor, AnEditableButtonTakesWhatIsTypedAndEscapeDropsIt)
{
    ASSERT_TRUE(
        Build(R"(<editablebutton title="Tag Name" x="10" y="10" w="160" h="28" editable="1" bg-color="FF303030")" +
              kFont + R"( text="Old"/>)"))
        << Error();
    auto& button = Find<EditableButton>("Tag Name");
    screen.Click(button, button.getLocalBounds().getCentre());
    // Stops the test here if no editor was made, since the next line uses the pointer.
    ASSERT_NE(button.GetTextEditor(), nullptr);
    // The keys go to whatever has the focus, so typing before the editor has it would lose
    // letters.
    ASSERT_TRUE(WaitFor([&] { return button.GetTextEditor()->EditorHasFocus(); }));
    screen.Type("Dorer");
    screen.Key(juce::KeyPress(juce::KeyPress::returnKey));
    // The editor tells its listeners of Return and Escape by a message.
    EXPECT_TRUE(WaitFor([&] { return !Inside(button).IsEditing(); }));
    EXPECT_EQ(button.GetText(), "Dorer");
    EXPECT_FALSE(button.GetToggleState());
    EXPECT_FALSE(Inside(button).IsEditing());
    screen.Click(button, button.getLocalBounds().getCentre());
    ASSERT_TRUE(WaitFor([&] { return button.GetTextEditor()->EditorHasFocus(); }));
    screen.Type("Other");
    screen.Key(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(WaitFor([&] { return !Inside(button).IsEditing(); }));
    // The text kept is the one from the first edit, not the "Old" of the XML, so Escape undoes
    // only the current edit.
    EXPECT_EQ(button.GetText(), "Dorer");
    EXPECT_FALSE(button.GetToggleState());
}

// An "editablebutton" keeps its border when toggled on: the active border is
// the plain one.
TEST_F(Editor, AnEditableButtonKeepsItsBorderWhenOn)
{
    // Without and with an active border colour of the toggle attributes.
    ASSERT_TRUE(Build(R"(<editablebutton title="Bordered" x="10" y="10" w="160" h="28" border-color="FFAA0000")" +
                      kFont + R"( text="Name"/>)" +
                      R"(<editablebutton title="Bordered Active" x="10" y="50" w="160" h="28" border-color="FFAA0000")"
                      R"( border-active-color="FF00FF00")" +
                      kFont + R"( text="Name"/>)"))
        << Error();
    for (const char* name : {"Bordered", "Bordered Active"})
    {
        auto& button = Find<EditableButton>(name);
        // The border is compared before, during and after the toggled state. The second button
        // names a green active colour in its XML, and that must not show in any of the three.
        EXPECT_EQ(button.mBorderColour, juce::Colour(0xFFAA0000u)) << name;
        button.SetToggleState(true);
        EXPECT_EQ(button.mBorderColour, juce::Colour(0xFFAA0000u)) << name;
        button.SetToggleState(false);
        EXPECT_EQ(button.mBorderColour, juce::Colour(0xFFAA0000u)) << name;
    }
}

// A "filteritem" without the "editable" attribute takes a click as a toggle and never creates an
// editor. The second build shows that the attribute accepts only 0 or 1 and that another word
// makes the whole build fail.
TEST_F(Editor, AButtonThatIsNotEditableOnlyToggles)
{
    ASSERT_TRUE(Build(R"(<filteritem title="Liked" x="10" y="10" w="100" h="28" bg-color="FF303030")" + kFont +
                      R"( text="Liked"/>)"))
        << Error();
    auto& item = Find<FilterItem>("Liked");
    screen.Click(item, item.getLocalBounds().getCentre());
    EXPECT_TRUE(item.GetToggleState());
    EXPECT_EQ(item.GetTextEditor(), nullptr);
    EXPECT_FALSE(Build(R"(<filteritem title="Broken Item" x="0" y="0" w="10" h="10" editable="yes"/>)"));
    // Looks for the message as a part of the error, so text around it does not matter.
    EXPECT_NE(
        Error().find("Invalid argument for attribute editable in node filteritem: required 0 or 1 instead of : yes"),
        std::string::npos)
        << Error();
}

TEST(FilterItem, ADisabledItemHasNoOutline)
{
    FilterItem item("item", false);
    item.setBounds(0, 0, 60, 20);
    for (const bool enabled : {true, false})
    {
        item.setEnabled(enabled);
        // A new, cleared image for each pass. The outline drawn while enabled would otherwise
        // still be there when the disabled item is checked.
        juce::Image image(juce::Image::ARGB, 60, 20, true);
        juce::Graphics g(image);
        // Asks for a radius of 30 on an item 20 high, which is cut to 10. The left edge then
        // touches x = 0 only around y = 10, the pixel read below, while (30, 0) lies on the
        // straight top edge.
        item.DrawOutline(g, 0, 0, 60, 20, 30, juce::Colours::white, juce::Colours::grey);
        EXPECT_EQ(image.getPixelAt(30, 0).getAlpha() > 0, enabled);
        // The radius stops at half the height: the side is a point at mid-height.
        EXPECT_EQ(image.getPixelAt(0, 10).getAlpha() > 0, enabled);
    }
}

// ---- Search bar ----------------------------------------------------------------------------------------------------

TEST_F(Editor, TheSearchBarAnnouncesOnceTypingStops)
{
    ASSERT_TRUE(
        Build(R"(<smartsearchbar title="Search" x="10" y="10" w="200" h="28" refresh-delay="150px")" + kFont + "/>"))
        << Error();
    auto& bar = Find<SmartSearchBar>("Search");
    // The unit in "150px" is accepted and dropped, leaving the number.
    EXPECT_EQ(bar.mRefreshDelay, 150);
    // The recorders are connected before any typing, so that they hold every signal of the bar
    // from the first letter on.
    const auto empty = RecordInts(bar, "IsEmpty");
    const auto texts = RecordTexts(bar, "SearchChangedString");
    screen.Click(bar, bar.getLocalBounds().getCentre());
    ASSERT_TRUE(WaitFor([&] { return bar.EditorHasFocus(); }));
    // Each key as a user types it: the editor reports a change once its message arrives.
    for (const std::string typed : {"b", "a", "/", "s", "s"})
    {
        // The length before the key tells when the letter has arrived. The slash is not taken into
        // the text, so the length stays the same and waiting for it to grow would run into the
        // timeout.
        const std::size_t before = bar.GetStoredText().size();
        screen.Type(typed);
        if (typed != "/")
        {
            ASSERT_TRUE(WaitFor([&] { return bar.GetStoredText().size() == before + 1; }));
        }
    }
    EXPECT_TRUE(WaitFor([&] { return !texts->empty(); }));
    // Four letters give a single announcement with the whole word, with no "b" or "ba" before it.
    EXPECT_EQ(*texts, (Names{"bass"}));
    // Unlike the text, the empty state is sent at once for each letter taken: four zeros for b, a,
    // s, s and none for the slash.
    EXPECT_EQ(*empty, (std::vector<int>{0, 0, 0, 0}));
    // Clearing reports the empty state immediately, so the next line needs no wait. The empty text
    // comes as a second announcement that has to be waited for.
    CallSlot<void()>(bar, "ClearSearchBar");
    EXPECT_EQ(empty->back(), 1);
    EXPECT_TRUE(WaitFor([&] { return texts->size() == 2; }));
    EXPECT_EQ(texts->back(), "");
}

// ---- Picture ------------------------------------------------------------------------------------------------------

TEST_F(Editor, PictureOfTheFilterPanels)
{
    // Places the family in one window of 320 by 280 without overlaps. The panels have no names in
    // the XML, so they are filled by code after the build.
    ASSERT_TRUE(Build(
        Panel(
            R"(item-h="24" elem-by-row="3" padding="6" item-bg-color="FF34373D" item-active-color="FF55C1FF" text-color-active="FF111111" rounded-corners-size="6")") +
            R"(<smartfilledbanklist title="Banks" x="10" y="96" w="300" h="30" item-h="24" padding="6" item-bg-color="FF34373D" item-active-color="FFE8A33D" text-color-active="FF111111" rounded-corners-size="12")" +
            kFont +
            R"(/><editablebutton title="Tag Name" x="10" y="150" w="160" h="28" bg-color="FF303030" text="Edit me")" +
            kFont +
            R"(/><filteritem title="Liked" x="200" y="150" w="100" h="28" bg-color="FF303030" rounded-corners-size="14" grad-outline-color="FFAAAAAA" text="Liked")" +
            kFont + R"(/><smartsearchbar title="Search" x="10" y="200" w="290" h="28" bg-color="FF111111")" + kFont +
            R"(/><activefilterscomponent title="Active Filters" x="10" y="240" w="300" h="30" item-h="24" padding="4" cross="1" last-element="1" last-element-name="Clear all" item-bg-color="FF34373D" title-text-color="FFE0E0E0" text-color-hover="FFB8C0CC" text-color-active="FF55C1FF")" +
            kFont + "/>",
        320, 280))
        << Error();
    auto& panel = Find<SimpleFilledComponent>("Types Filter");
    panel.FillWithNames(Names{"Bass", "Keys", "Lead", "Pad", "Piano"}, false, true);
    // One selected name in each of the two lists puts both the plain and the active item colours
    // into the picture.
    panel.SelectNames(Names{"Lead"}, false);
    auto& banks = Find<JVL::SmartFilledBankList>("Banks");
    banks.FillWithNames(Names{"Factory", "My Bank", "Warm Pads"}, false, true);
    banks.SelectNames(Names{"My Bank"}, false);
    Find<SmartSearchBar>("Search").SetText("bass");
    // The chips with a cross: each text moved 24 pixels towards the cross's
    // room, inside its chip.
    auto& chips = Find<SimpleFilledComponent>("Active Filters");
    chips.FillWithNames(Names{"Bass", "Warm Pads"}, false, true);
    for (std::size_t i = 0; i < 2; ++i)
    {
        const EditableButton& chip = *chips.GetElement(i);
        const juce::Rectangle<int> box = chip.GetTextBox();
        // Within the pixel that the share of the width rounds to.
        EXPECT_NEAR(box.getX(), -24, 1) << chip.GetText();
        // The box ends at the chip's right edge and starts 24 pixels left of the chip, so it is 24
        // wider than the chip itself.
        EXPECT_NEAR(box.getRight(), chip.getWidth(), 1) << chip.GetText();
    }
    // Lets pending messages be handled before the snapshot, so the picture shows the settled
    // state.
    Pump(20);
    // Compares the window with the stored picture "filter_panels". An intended change to the look
    // of one of these components needs that picture renewed as well.
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(root), "filter_panels"));
}
