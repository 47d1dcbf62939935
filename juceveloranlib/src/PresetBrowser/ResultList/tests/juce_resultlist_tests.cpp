// The result list and its header built from GUI XML by the real builder
// inside a zoomable component, driven by mouse and key events through the
// window's peer: style errors and fallbacks, the header's sort, title menu
// and header components, the list's selection, double clicks, keys, drags,
// text scrolling, a list of 100,000 rows asked only for the rows it shows,
// and one picture of the family.

#include "juceveloranlib/src/DeclarativeUI/Components/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/tests/Inside.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/tests/ResultListTestSupport.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/buttons/tests/MenuRecorder.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/tools/tests/FamilyTestSupport.h"
#include "juceveloranlib/src/zoomable/ZoomableComponent.h"
#include "juceveloranlib/src/zoomable/ZoomableFactory.h"

#include <array>
#include <functional>
#include <regex>

using namespace FamilyTest;
using namespace ResultListTest;
using GraphicsTest::MatchesGolden;
using GraphicsTest::Snapshot;
using Veloran::Inside;

namespace
{
// The builder creates elements from these tables: the test list and header, the zoomable parent
// and the buttons.
const std::vector<const std::vector<JVL::WidgetFactoryRow>*> kRows = {&GetTestRows(), &JVL::GetZoomableFactoryRows(),
                                                                      &JVL::GetButtonFactoryRows()};

const std::string kButtonLook =
    R"( font="fontawesome-webfont.ttf" fontsize="12" text-color="FFFFFFFF" bg-color="FF1E2127")";

// A header of 300 by 40 pixels with controls for its three columns; extra goes into the opening
// tag. Control names count from 1, so "Head Sort Button 0" belongs to no column and shows that it
// stays unbound. Only the third column has a header component.
std::string HeaderXml(const std::string& extra = "")
{
    return R"(<presetbrowserresultlistheader title="Head" x="0" y="0" w="300" h="40" bg-color="FF1E2127" text-color="FFFFFFFF")" +
           StyleAttributes() + extra +
           R"(>)"
           R"(<button title="Head Sort Button 0" x="0" y="20" w="10" h="20")" +
           kButtonLook +
           R"(/>)"
           R"(<button title="Head Sort Button 1" x="120" y="20" w="16" h="20")" +
           kButtonLook +
           R"(/>)"
           R"(<button title="Head Sort Button 2" x="200" y="20" w="16" h="20")" +
           kButtonLook +
           R"(/>)"
           R"(<button title="Head Sort Button 3" x="280" y="20" w="16" h="20")" +
           kButtonLook +
           R"(/>)"
           R"(<button title="Head Sel Button 1" x="100" y="20" w="16" h="20")" +
           kButtonLook +
           R"(/>)"
           R"(<button title="Head Sel Button 2" x="180" y="20" w="16" h="20")" +
           kButtonLook +
           R"(/>)"
           R"(<label title="Head Header Component 3" x="236" y="20" w="40" h="20" font="Inter-Regular.ttf" fontsize="12" text-color="FF808080"/>)"
           R"(</presetbrowserresultlistheader>)";
}

// A list inside a zoomable parent placed right below the 40-pixel header. At the default height of
// 200 and a row height of 20 the parent shows ten rows. extra goes into the list's own tag.
std::string ListXml(int rows, const std::string& extra = "", int height = 200)
{
    return R"(<zoomablecomponent title="Zoom" x="0" y="40" w="300" h=")" + std::to_string(height) +
           R"(" attached_comp="List" show-scrollbar="vertical">)"
           R"(<presetbrowserresultlist title="List" x="0" y="0" w="300" h=")" +
           std::to_string(height) + R"(" rows=")" + std::to_string(rows) +
           R"(" bg-color="FF14161A" text-color="FFE0E0E0")" + StyleAttributes() + extra + R"(/></zoomablecomponent>)";
}

// Records what the list and the header tell their listeners.
struct Recorder : JVL::ResultList::IListener, JVL::ResultListHeader::IListener
{
    // Events become short texts: "click 4 1" is row 4 with type 1, and "sort 1 0 1" is column 1,
    // title 0 and a true flag.
    void OnRowClicked(std::int32_t row, std::int32_t type) override
    {
        mEvents.push_back("click " + std::to_string(row) + " " + std::to_string(type));
    }
    void OnDeleteRows(const std::vector<std::int32_t>& rows) override
    {
        mEvents.push_back("delete " + std::to_string(rows.size()));
    }
    void OnSelectionChanged(const std::vector<std::int32_t>&) override { mEvents.push_back("selection"); }
    void OnRowHovered(std::int32_t row) override
    {
        // Off by default, because the pointer crosses rows on its way to a click and the hover
        // events would get into the expected lists.
        if (mHovers)
            mEvents.push_back("hover " + std::to_string(row));
    }
    void OnColumnTitleChanged(std::int64_t c, std::int64_t t, bool f) override
    {
        mEvents.push_back("title " + std::to_string(c) + " " + std::to_string(t) + " " + std::to_string(f));
    }
    void OnSortChanged(std::int64_t c, std::int64_t t, bool f) override
    {
        mEvents.push_back("sort " + std::to_string(c) + " " + std::to_string(t) + " " + std::to_string(f));
    }
    // Hands over the events and empties the list, so each expectation sees only what happened
    // since the last call.
    std::vector<std::string> Take() { return std::exchange(mEvents, {}); }
    std::vector<std::string> mEvents;
    bool mHovers = false;
};

// A window that is also a drag container, the type that StartDrag is handed.
class DragWindow : public juce::Component, public juce::DragAndDropContainer
{};

struct ResultListFixture : testing::Test
{
    // Builds the XML, shows it in a window and connects the recorder. Either component may be
    // absent from the XML; its pointer is then null and gets no listener.
    void Build(const std::string& components, bool dragWindow = false)
    {
        built = std::make_unique<Built>(generator, kRows, components, 300, 260);
        ASSERT_TRUE(built->mOk) << built->mBuilder.GetLastError();
        list = built->Get<NumberedList>("List");
        header = built->Get<ThreeColumnHeader>("Head");
        if (dragWindow)
        {
            // The root moves into a window of the drag container kind, which takes the place of
            // the one that Show would have made.
            auto window = std::make_unique<DragWindow>();
            window->setBounds(10, 150, 300, 260);
            window->addAndMakeVisible(*built->mRoot);
            window->addToDesktop(0);
            window->setVisible(true);
            built->mWindow = std::move(window);
            // Mouse and key events go through the peer, so the test waits until there is one.
            Pump(2000, [this] { return built->mWindow->isShowing() && built->mWindow->getPeer() != nullptr; });
        }
        else
        {
            built->Show();
        }
        // Made last because it keeps a reference to the window, which the drag branch replaces.
        mouse = std::make_unique<TimedMouse>(*built->mWindow);
        if (list != nullptr)
            list->AddListener(&recorder);
        if (header != nullptr)
            header->AddListener(&recorder);
    }
    juce::Point<int> RowPoint(int row, int x = 40) const
    {
        // The middle of the row in the list's own coordinates: row 3 at 20 pixels gives y 70.
        // These count from the first row, so they hold in a scrolled list too.
        return {x, row * list->GetRowHeightPixels() + list->GetRowHeightPixels() / 2};
    }
    // A release on the row, well apart from the one before.
    void ClickRow(int row, int flags = 0, bool right = false)
    {
        // One second is well beyond the 400 milliseconds of a double click.
        mouse->Advance(1000);
        mouse->Click(*list, RowPoint(row), flags, right);
    }
    bool Key(int code, int flags = 0)
    {
        // The key press goes to the focused component, so the list takes the focus first. The
        // result tells whether the key was used.
        list->grabKeyboardFocus();
        return built->mWindow->getPeer()->handleKeyPress(juce::KeyPress(code, juce::ModifierKeys(flags), 0));
    }
    void Click(const std::string& name)
    {
        UI::SmartComponent* part = built->Find(name);
        ASSERT_NE(part, nullptr) << name;
        mouse->Advance(1000);
        mouse->Click(*part, part->getLocalBounds().getCentre());
    }

    MemoryGenerator generator;
    std::unique_ptr<Built> built;
    NumberedList* list = nullptr;
    ThreeColumnHeader* header = nullptr;
    // Declared after built so that it is destroyed first; it refers to the window that built owns.
    std::unique_ptr<TimedMouse> mouse;
    Recorder recorder;
};

std::string Without(const std::string& text, const std::string& attribute)
{
    // The leading space and the equals sign make the name match as a whole: removing "fontsize"
    // leaves "fontsize-title" in place.
    return std::regex_replace(text, std::regex(" " + attribute + "=\"[^\"]*\""), "");
}
} // namespace

TEST_F(ResultListFixture, MissingOrBadStyleAttributesNameTheElement)
{
    struct Case
    {
        std::string mXml;
        std::string mError;
    };
    std::vector<Case> cases;
    // Each required attribute, in reading order: the first missing one is reported.
    for (const char* attribute : {"title-color", "header-color", "bar-color", "font", "fontsize-title", "fontsize",
                                  "scrollbar-width", "row-height", "bg-hover-color", "bg-active-color",
                                  "text-hover-color", "text-active-color", "text-color-grey"})
        cases.push_back(
            {Without(ListXml(3), attribute), std::string("List: Attribute (") + attribute + ") required not defined"});
    // Two attributes are missing here, and the one read first is reported even though it was
    // removed last.
    cases.push_back({Without(Without(ListXml(3), "fontsize"), "title-color"),
                     "List: Attribute (title-color) required not defined"});
    // The header reads its style through the same function, so the error only differs in the
    // element's name.
    cases.push_back({Without(HeaderXml(), "bar-color"), "Head: Attribute (bar-color) required not defined"});
    // The value is an expression worth 10 to the power of 42, beyond the largest float of about
    // 3.4e38.
    cases.push_back({std::regex_replace(ListXml(3), std::regex("row-height=\"20\""),
                                        "row-height=\"1000000*1000000*1000000*1000000*1000000*1000000*1000000\""),
                     "List: attribute row-height too big"});
    cases.push_back({std::regex_replace(ListXml(3), std::regex("padding-x=\"0.02\""),
                                        "padding-x=\"1000000*1000000*1000000*1000000*1000000*1000000*1000000*10\""),
                     "List: attribute padding-x too big"});
    // The flag accepts 0 or 1 and nothing else, so a word is an error and not a silent false.
    cases.push_back(
        {HeaderXml(R"( display-title="yes")"),
         "Invalid argument for attribute display-title in node presetbrowserresultlistheader: required 0 or "
         "1 instead of : yes"});
    for (const Case& c : cases)
    {
        // Uses Built directly because the fixture's Build asserts that building succeeds.
        Built failed(generator, kRows, c.mXml, 300, 260);
        EXPECT_FALSE(failed.mOk) << c.mXml;
        EXPECT_NE(failed.mBuilder.GetLastError().find(c.mError), std::string::npos) << c.mError << "\n"
                                                                                    << failed.mBuilder.GetLastError();
    }
}

TEST_F(ResultListFixture, StyleFallbacks)
{
    GraphicsTest::Context context;
    // A constant with this name lets the second case show that the icon text is resolved through
    // the string constants.
    context.mStringConstants["ICON"] = "\xef\x80\xa3";
    struct Case
    {
        std::string mXml;
        std::string mFontTitle;
        float mPadding;
        bool mDisplayTitle;
        std::string mIcon;
    };
    const std::string style = StyleAttributes();
    // The first case drops padding-x and names no title font, so the padding stays 0 and the title
    // font follows the plain one. The second gives each optional value on the element itself.
    const std::vector<Case> cases = {
        {"<h" + Without(style, "padding-x") + "/>", "Inter-Regular.ttf", 0.0f, true, ""},
        {"<h" + style + R"( font-title="DejaVuSans-Bold.ttf" display-title="0" non-clickable-icon="ICON"/>)",
         "DejaVuSans-Bold.ttf", 0.02f, false, "\xef\x80\xa3"},
        // A style never hides the title: only the element's own attribute does.
        {R"(<h predefined-style="shared"/>)", "Inter-Regular.ttf", 0.02f, true, ""},
    };
    // The shared style carries every value the third case needs, and a display-title of 0 that
    // must have no effect.
    DeclUITest::Xml styleXml("<predefined-style" + style + R"( display-title="0"/>)");
    // The nodes belong to styleXml, which therefore has to stay alive while the context is in use.
    context.mPredefinedStyles["shared"] = styleXml.Root;
    for (const Case& c : cases)
    {
        DeclUITest::Xml xml(c.mXml);
        const JVL::ResultListStyle read = JVL::ResultList::ReadListStyleAttributes(xml.Root, "h", context);
        EXPECT_EQ(read.mFontTitle, c.mFontTitle) << c.mXml;
        EXPECT_FLOAT_EQ(read.mPaddingX, c.mPadding) << c.mXml;
        EXPECT_EQ(read.mDisplayTitle, c.mDisplayTitle) << c.mXml;
        EXPECT_EQ(read.mNonClickableIcon, c.mIcon) << c.mXml;
        EXPECT_EQ(read.mTitleColour.getARGB(), 0xFFF0C040u) << c.mXml;
        EXPECT_FLOAT_EQ(read.mRowHeight, 20.0f) << c.mXml;
    }
}

TEST_F(ResultListFixture, TheHeaderBindsItsColumnControlsByName)
{
    Build(HeaderXml() + ListXml(10));
    const auto* sort0 = built->Get<JVL::Button>("Head Sort Button 0");
    const auto& columns = header->GetColumns();
    ASSERT_EQ(columns.size(), 3u);
    // Column 0 is bound to button 1 and column 2 to button 3, the step of one between index and
    // name.
    EXPECT_EQ(columns[0].mSortButton, built->Find("Head Sort Button 1"));
    EXPECT_EQ(columns[2].mSortButton, built->Find("Head Sort Button 3"));
    EXPECT_EQ(columns[1].mSelectionButton, built->Find("Head Sel Button 2"));
    EXPECT_EQ(columns[2].mHeaderComponent, built->Find("Head Header Component 3"));
    // No column uses button 0, so the header must not have registered its listener with it.
    EXPECT_EQ(Inside<const UI::SmartComponent>(*sort0).GetListenerCount(), 0u);
    // Column 0 is selected: its arrow in the header's text colour, the others grey.
    EXPECT_EQ(Inside<JVL::ResultListHeader>(*header).GetSelectedColumn(), 0);
    EXPECT_EQ(columns[0].mSortButton->mStateTextColours[0].getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(columns[1].mSortButton->mStateTextColours[0].getARGB(), 0xFF8890A0u);
    // A header component's column shows its arrow only while selected.
    EXPECT_FALSE(columns[2].mSortButton->isVisible());
    EXPECT_EQ(columns[2].mHeaderComponent->mTextColour.getARGB(), 0xFF8890A0u);
}

TEST_F(ResultListFixture, SortButtonsSelectFirstThenToggle)
{
    Build(HeaderXml() + ListXml(10));
    auto* sort2 = built->Get<JVL::Button>("Head Sort Button 2");
    // Column 1 was not selected, so this click selects it and keeps its order: the flag in the
    // event is still false and the arrow points down.
    Click("Head Sort Button 2");
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"sort 1 0 0"}));
    EXPECT_EQ(Inside<JVL::ResultListHeader>(*header).GetSelectedColumn(), 1);
    EXPECT_EQ(sort2->GetText(), JVL::ResultListHeader::kSortDownGlyph);
    // Now the column is selected, so the same click flips the flag and the arrow.
    Click("Head Sort Button 2");
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"sort 1 0 1"}));
    EXPECT_EQ(sort2->GetText(), JVL::ResultListHeader::kSortUpGlyph);
    EXPECT_EQ(sort2->mStateTextColours[0].getARGB(), 0xFFFFFFFFu);
    // The selection has moved on, so the arrow of the first column is grey.
    EXPECT_EQ(built->Get<JVL::Button>("Head Sort Button 1")->mStateTextColours[0].getARGB(), 0xFF8890A0u);
}

TEST_F(ResultListFixture, TheTitlesMenuPicksAnotherTitle)
{
    // Records the menus and lets the test answer them.
    ButtonsTest::MenuRecorder menus;
    Build(HeaderXml() + ListXml(10));
    // Column 0 has one title: no menu.
    Click("Head Sel Button 1");
    EXPECT_EQ(menus.mMenus.size(), 0u);
    Click("Head Sel Button 2");
    ASSERT_EQ(menus.mMenus.size(), 1u);
    // Item numbers are title indices plus one, and the tick marks the current title.
    EXPECT_EQ(menus.mLines, (std::vector<std::string>{"Type[1 ticked]", "Subtype[2]", "Designer[3]"}));
    // Item 3 is title index 2. The column was not selected before, so a sort event follows the
    // title event.
    menus.Choose(3);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"title 1 2 1", "sort 1 2 0"}));
    EXPECT_EQ(header->GetColumns()[1].mTitle, "Designer");
    EXPECT_EQ(Inside<JVL::ResultListHeader>(*header).GetSelectedColumn(), 1);
    // A dismissed menu changes nothing.
    Click("Head Sel Button 2");
    // Zero is what a menu reports when it closes without a choice.
    menus.Choose(0);
    EXPECT_TRUE(recorder.Take().empty());
    EXPECT_EQ(header->GetColumns()[1].mTitleIndex, 2);
}

TEST_F(ResultListFixture, HeaderComponentsSelectThenToggleAndFollowTheMouse)
{
    Build(HeaderXml() + ListXml(10));
    UI::SmartComponent* component = built->Find("Head Header Component 3");
    // The column was not selected: selecting it sends a title event and then a sort event with the
    // order unchanged.
    Click("Head Header Component 3");
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"title 2 0 1", "sort 2 0 0"}));
    EXPECT_TRUE(header->GetColumns()[2].mSortButton->isVisible());
    EXPECT_EQ(component->mTextColour.getARGB(), 0xFFFFFFFFu);
    // On the selected column the click only flips the order, so there is one event.
    Click("Head Header Component 3");
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"sort 2 0 1"}));
    // Selects the first column, which hides the third column's arrow again and turns its component
    // grey.
    Click("Head Sort Button 1");
    // Drops the events of the click above, which are not the subject here.
    recorder.Take();
    EXPECT_FALSE(header->GetColumns()[2].mSortButton->isVisible());
    // Hovered it takes the text colour, left it goes back to grey.
    mouse->Move(*component, {5, 5});
    EXPECT_EQ(component->mTextColour.getARGB(), 0xFFFFFFFFu);
    // Moving on to the list makes the pointer leave the component. Its column is not selected, so
    // grey returns.
    mouse->Move(*list, {5, 5});
    EXPECT_EQ(component->mTextColour.getARGB(), 0xFF8890A0u);
}

TEST_F(ResultListFixture, TheHeaderScalesWithItsWidth)
{
    Build(HeaderXml() + ListXml(10));
    // A copy, because GetColumns returns a reference to the live columns and the resize below
    // changes them.
    const std::vector<JVL::ResultListColumn> before = header->GetColumns();
    const float ratio = header->FontSizeRatio();
    // The 12 pixels of the style have become a fraction of the width, 0.04.
    EXPECT_FLOAT_EQ(ratio, 12.0f / 300.0f);
    header->setSize(600, 40);
    const auto& after = header->GetColumns();
    // padding 6 then 12 pixels; inner widths 288 and 576.
    EXPECT_EQ(before[0].mX, 6);
    EXPECT_EQ(after[0].mX, 12);
    // One pixel of tolerance covers the cut to whole pixels: the ratio 0.2 gives 57 of 288 but 115
    // of 576.
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_NEAR(after[i].mWidth, 2 * before[i].mWidth, 1) << i;
    // The resize must not divide by the width again; the text grows because the fraction is
    // applied to a wider header.
    EXPECT_FLOAT_EQ(header->FontSizeRatio(), ratio);
}

TEST_F(ResultListFixture, TheListIsAsHighAsItsRowsAndTheExtraRowDoesNothing)
{
    Build(ListXml(10));
    const int h = list->GetRowHeightPixels();
    EXPECT_EQ(h, 20);
    // Ten rows and one extra row make 220 pixels.
    EXPECT_EQ(list->getHeight(), 11 * h);
    // The middle of the extra row, y 210, lies inside the list but belongs to no row.
    ClickRow(10);
    EXPECT_TRUE(list->GetSelection().empty());
    recorder.mHovers = true;
    mouse->Move(*list, RowPoint(3));
    mouse->Move(*list, RowPoint(10));
    // Passing from row 3 to the extra row reports -1, the value for no row.
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"hover 3", "hover -1"}));
    list->SetCount(0);
    // With no rows left, the extra one still gives the list a height.
    EXPECT_EQ(list->getHeight(), h);
}

TEST_F(ResultListFixture, DoubleClicksAreTwoReleasesWithin400Milliseconds)
{
    Build(ListXml(10));
    struct Case
    {
        int mGap;
        bool mRightFirst;
        std::vector<std::string> mEvents;
    };
    const std::vector<Case> cases = {
        {399, false, {"selection", "click 4 1", "click 4 0"}},
        {400, false, {"selection", "click 4 1", "selection", "click 4 1"}},
        // A right-button release never starts a double click.
        {100, true, {"selection", "selection", "click 4 1"}},
    };
    for (const Case& c : cases)
    {
        int doubleClicked = 0;
        auto connection = Listen<void()>(*list, "ListDoubleClicked", [&] { ++doubleClicked; });
        // Keeps the first click of this case from pairing up with the last click of the case
        // before.
        mouse->Advance(1000);
        mouse->Click(*list, RowPoint(4), 0, c.mRightFirst);
        // A click sends all its events at one time, so this gap is exactly the time between the
        // two releases.
        mouse->Advance(c.mGap);
        mouse->Click(*list, RowPoint(4));
        EXPECT_EQ(recorder.Take(), c.mEvents) << c.mGap;
        EXPECT_EQ(doubleClicked, c.mEvents.back() == "click 4 0" ? 1 : 0) << c.mGap;
        // The slot refers to doubleClicked, which goes out of scope at the end of this pass.
        connection.disconnect();
    }
}

// The listeners hear in the order they were added, whatever their
// addresses; one added twice hears once, and one that an earlier listener
// removes hears nothing more of that event.
TEST_F(ResultListFixture, ListenersHearInTheOrderTheyWereAdded)
{
    Build(ListXml(10));
    // The recorder would receive the events as well; only the three named listeners are of
    // interest here.
    list->RemoveListener(&recorder);
    struct Named : JVL::ResultList::IListener
    {
        void OnRowClicked(std::int32_t, std::int32_t) override
        {
            log->push_back(name);
            // An optional action, run while the list is in the middle of telling its listeners.
            if (onClick)
                onClick();
        }
        void OnDeleteRows(const std::vector<std::int32_t>&) override {}
        void OnSelectionChanged(const std::vector<std::int32_t>&) override { log->push_back(name + " selection"); }
        std::vector<std::string>* log = nullptr;
        std::string name;
        std::function<void()> onClick;
    };
    std::vector<std::string> log;
    std::array<Named, 3> named;
    for (std::size_t i = 0; i < named.size(); ++i)
    {
        named[i].log = &log;
        named[i].name = std::to_string(i);
    }
    // Listener 1 is added twice and has to keep its first place, between 2 and 0.
    for (Named* listener : {&named[2], &named[1], &named[0], &named[1]})
        list->AddListener(listener);
    ClickRow(3);
    // All listeners hear of the selection before the first one hears of the click.
    EXPECT_EQ(log, (std::vector<std::string>{"2 selection", "1 selection", "0 selection", "2", "1", "0"}));

    log.clear();
    // Listener 2 comes first and removes listener 1 during the click event. Listener 1 has already
    // heard of the selection, so only its click is missing.
    named[2].onClick = [&] { list->RemoveListener(&named[1]); };
    ClickRow(5);
    EXPECT_EQ(log, (std::vector<std::string>{"2 selection", "1 selection", "0 selection", "2", "0"}));
    // The listeners are local to this test and the list outlives them, so they have to be taken
    // off.
    for (Named& listener : named)
        list->RemoveListener(&listener);
}

TEST_F(ResultListFixture, ShiftAndCtrlExtendTheSelection)
{
    Build(ListXml(10));
    struct Case
    {
        std::vector<std::pair<int, int>> mClicks;
        std::vector<std::int32_t> mSelection;
    };
    const int shift = juce::ModifierKeys::shiftModifier;
    const int ctrl = juce::ModifierKeys::ctrlModifier;
    // Shift selects from the row clicked last to the new one, in either direction, and drops the
    // rest: after 2 and Ctrl 5, Shift 7 gives 5 to 7 without 2. Ctrl on a selected row takes it
    // out, and a plain click replaces everything.
    const std::vector<Case> cases = {
        {{{2, 0}, {5, ctrl}, {7, shift}}, {5, 6, 7}},
        {{{2, 0}, {5, ctrl}, {3, shift}}, {3, 4, 5}},
        {{{2, 0}, {5, ctrl}, {2, ctrl}}, {5}},
        {{{8, 0}, {1, 0}}, {1}},
    };
    for (const Case& c : cases)
    {
        list->ClearSelection();
        for (const auto& [row, flags] : c.mClicks)
            ClickRow(row, flags);
        EXPECT_EQ(list->GetSelection(), c.mSelection);
    }
    // Clicks with Ctrl or Shift change the selection but activate nothing.
    recorder.Take();
    ClickRow(4, ctrl);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"selection"}));
}

TEST_F(ResultListFixture, RowsWithoutAFirstCellOrLockedAreNotSelected)
{
    Build(ListXml(10));
    // Row 3 has no text in its first cell and row 6 is not clickable. Both refuse the click
    // completely, without any event.
    list->mEmptyFirstCell = {3};
    list->mLocked = {6};
    ClickRow(3);
    ClickRow(6);
    EXPECT_TRUE(list->GetSelection().empty());
    EXPECT_TRUE(recorder.Take().empty());
    // This lock works differently: the click is still reported, but the selection does not change.
    list->mSelectionLocked = true;
    ClickRow(2);
    EXPECT_TRUE(list->GetSelection().empty());
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"click 2 1"}));
}

TEST_F(ResultListFixture, ArrowKeysWrapAndDeleteAsksTheListeners)
{
    Build(ListXml(10));
    struct Case
    {
        std::vector<std::int32_t> mBefore;
        int mKey;
        std::int32_t mAfter;
    };
    // The arrows wrap at both ends of the ten rows, start at row 0 when nothing is selected, and
    // go on from the last selected row: down from 2 and 5 gives 6.
    const std::vector<Case> cases = {
        {{9}, juce::KeyPress::downKey, 0}, {{0}, juce::KeyPress::upKey, 9},      {{}, juce::KeyPress::upKey, 0},
        {{}, juce::KeyPress::downKey, 0},  {{2, 5}, juce::KeyPress::downKey, 6},
    };
    for (const Case& c : cases)
    {
        // With false the change is made without an event, so the recorder sees only what the key
        // causes.
        list->SetSelection(c.mBefore, false);
        EXPECT_TRUE(Key(c.mKey));
        EXPECT_EQ(list->GetSelection(), std::vector<std::int32_t>{c.mAfter});
        EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"selection", "click " + std::to_string(c.mAfter) + " 1"}));
    }
    // The list itself removes nothing; it passes the selected rows to its listeners, here two of
    // them.
    list->SetSelection({1, 2}, false);
    EXPECT_TRUE(Key(juce::KeyPress::deleteKey));
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"delete 2"}));
    // With the Delete key off the key goes on to the parents.
    list->mDeleteKey = false;
    // Called directly to see the return value: false lets the key travel on.
    EXPECT_FALSE(list->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_TRUE(recorder.Take().empty());
}

TEST_F(ResultListFixture, TheArrowKeysScrollTheZoomableParent)
{
    Build(ListXml(100));
    ASSERT_NE(list->GetViewport(), nullptr);
    list->SetSelection({0}, false);
    // Up from the first row wraps to the last, far outside the ten rows in view, so the viewport
    // has to follow.
    EXPECT_TRUE(Key(juce::KeyPress::upKey));
    EXPECT_EQ(list->GetSelection(), std::vector<std::int32_t>{99});
    juce::Viewport& viewport = list->GetViewport()->GetViewport();
    // The viewport moves towards the row; each key moves it on.
    Pump(2000, [&] {
        // Down and up again lead from row 99 to 0 and back, so the selection ends where it was
        // while the view gets another push.
        Key(juce::KeyPress::downKey);
        Key(juce::KeyPress::upKey);
        return viewport.getViewArea().contains(juce::Point<int>(0, list->RowTop(99)));
    });
    EXPECT_TRUE(viewport.getViewArea().contains(juce::Point<int>(0, list->RowTop(99))));
    // Ten rows are in view, so a view that contains the top of row 99 starts around row 90.
    EXPECT_GT(list->FirstVisibleRow(), 80);
}

TEST_F(ResultListFixture, DragsStartAtSevenPixelsAndCarryTheRows)
{
    // The drag container window is needed here, since the list's drag is handed one.
    Build(ListXml(200), true);
    list->mDragEnabled = true;
    Mouse drags(*built->mWindow);
    // Six pixels are still a click that wobbled; the drag begins at seven.
    drags.Drag(*list, RowPoint(3), RowPoint(3) + juce::Point<int>(6, 0));
    EXPECT_EQ(list->mDrags, 0);
    list->SetSelection({1}, false);
    drags.Drag(*list, RowPoint(3), RowPoint(3) + juce::Point<int>(7, 0));
    EXPECT_EQ(list->mDrags, 1);
    // The pressed row is not part of the selection, so it travels alone and the selected row 1
    // stays behind.
    EXPECT_EQ(Inside<JVL::ResultList>(*list).GetDraggedRows(), std::vector<std::int32_t>{3});
    // The list still shows what was selected before the press.
    EXPECT_EQ(list->GetSelection(), std::vector<std::int32_t>{1});
    EXPECT_EQ(list->mDragImage.getHeight(), list->GetRowHeightPixels());
    // The offset leads from the pointer back to the row's corner as seen at the press: x 40, and
    // 10 pixels down a row of 20.
    EXPECT_EQ(list->mDragOffset, juce::Point<int>(-40, 10 - 20));
    // 129 rows are too many to drag.
    std::vector<std::int32_t> many(129);
    // Rows 0 to 128, one more than the limit of 128, and they include the pressed row 3, so the
    // whole selection would travel.
    std::iota(many.begin(), many.end(), 0);
    list->SetSelection(many, false);
    drags.Drag(*list, RowPoint(3), RowPoint(3) + juce::Point<int>(20, 0));
    EXPECT_EQ(list->mDrags, 1);
    // Without the last row there are 128, the largest number that can be dragged.
    many.pop_back();
    list->SetSelection(many, false);
    drags.Drag(*list, RowPoint(3), RowPoint(3) + juce::Point<int>(20, 0));
    EXPECT_EQ(list->mDrags, 2);
    EXPECT_EQ(Inside<JVL::ResultList>(*list).GetDraggedRows().size(), 128u);
}

TEST_F(ResultListFixture, TooLongTextsPauseScrollToTheirEndPauseAndJumpBack)
{
    Build(ListXml(5));
    list->mTextScroll = true;
    list->mLongTypes = true;
    // Hovering a row with a cell text that is too long starts the scroll timer.
    mouse->Move(*list, RowPoint(2));
    ASSERT_TRUE(list->isTimerRunning(JVL::ResultList::kScrollTimer));
    // The ticks are stepped here, not by the clock.
    list->stopTimer(JVL::ResultList::kScrollTimer);
    const int overflow = list->ScrollOverflow();
    // The overflow is negative: it is the offset at which the end of the text comes into view.
    ASSERT_LT(overflow, -1);
    // The text moves one pixel in 20 milliseconds, so 100 pixels of overflow take 2000.
    const float duration = static_cast<float>(-overflow) * 20.0f;
    int last = 0;
    bool reachedEnd = false;
    bool wrapped = false;
    // Each tick stands for 30 milliseconds, so 400 ticks cover 12 seconds. The limit ends the loop
    // if the phase never wraps.
    for (int tick = 0; tick < 400 && !wrapped; ++tick)
    {
        // Read before the tick, because the offset set by the tick belongs to the phase before it
        // moves on.
        const float phase = list->ScrollPhase();
        list->timerCallback(JVL::ResultList::kScrollTimer);
        const int offset = Inside<JVL::ResultList>(*list).GetScrollOffsets().at(1);
        // Up to 500 milliseconds the text rests at its start, then it moves left and never back,
        // and after that it rests at its end.
        if (phase <= 500.0f)
            EXPECT_EQ(offset, 0) << phase;
        else if (phase < 500.0f + duration)
            EXPECT_LE(offset, last) << phase;
        else
            EXPECT_EQ(offset, overflow) << phase;
        reachedEnd = reachedEnd || offset == overflow;
        wrapped = list->ScrollPhase() == 0.0f;
        if (wrapped)
        {
            // The wrap may come only after both pauses of 500 milliseconds and the movement
            // between them.
            EXPECT_GT(phase + 30.0f, 1000.0f + duration);
        }
        last = offset;
    }
    EXPECT_TRUE(reachedEnd);
    EXPECT_TRUE(wrapped);
    // The first column fits: it never moves.
    EXPECT_EQ(Inside<JVL::ResultList>(*list).GetScrollOffsets().at(0), 0);
    // Another row stops the scroll and puts the text back.
    mouse->Move(*list, RowPoint(3));
    EXPECT_EQ(list->ScrollRow(), 3);
}

TEST_F(ResultListFixture, AHundredThousandRowsAreAskedOnlyForTheShownOnes)
{
    Build(ListXml(100000));
    const int h = list->GetRowHeightPixels();
    // All rows and the extra one count towards the height, 2,000,020 pixels, though few of them
    // are drawn.
    EXPECT_EQ(list->getHeight(), 100001 * h);
    // Building and showing the window may already have asked for rows; only the snapshot counts.
    list->mAsked.clear();
    Snapshot(*built->mRoot);
    ASSERT_FALSE(list->mAsked.empty());
    // 200 pixels show 10 rows; one row of margin on each side.
    EXPECT_LE(*list->mAsked.rbegin(), 12);
    EXPECT_LE(list->mAsked.size(), 13u);
    // Row 50000 moves to the top of the view, so rows 50000 to 50009 are shown, with a little
    // margin on either side.
    list->GetViewport()->GetViewport().setViewPosition(0, 50000 * h);
    list->mAsked.clear();
    Snapshot(*built->mRoot);
    ASSERT_FALSE(list->mAsked.empty());
    EXPECT_GE(*list->mAsked.begin(), 49999);
    EXPECT_LE(*list->mAsked.rbegin(), 50011);
    // A click far down the list hits the row under the pointer.
    ClickRow(50003);
    EXPECT_EQ(list->GetSelection(), std::vector<std::int32_t>{50003});
}

TEST_F(ResultListFixture, Picture)
{
    Build(HeaderXml() + ListXml(40, R"( non-clickable-icon="&#xf023;")"));
    // A title makes the header use its upper half, so the column titles are squeezed into the
    // lower 20 pixels.
    header->SetTitleTexts("Presets", "40 results");
    // The locked row is there to show the icon for rows that cannot be clicked.
    list->mLocked = {4};
    // The picture holds many states at once: rows 1 and 3 selected, the second column sorted, and
    // row 6 hovered.
    ClickRow(1);
    ClickRow(3, juce::ModifierKeys::ctrlModifier);
    Click("Head Sort Button 2");
    mouse->mMouse.Warp(*list, RowPoint(6));
    mouse->Move(*list, RowPoint(6));
    built->mRoot->mBackgroundColour = juce::Colour(0xFF101216u);
    EXPECT_TRUE(MatchesGolden(Snapshot(*built->mRoot), "resultlist"));
}

TEST_F(ResultListFixture, AControlRemovedBeforeTheHeaderIsForgotten)
{
    Build(HeaderXml() + ListXml(10));
    // The deletion reaches the header through its controls listener, which clears the pointer in
    // the column.
    header->DeleteSmartChild(built->Find("Head Sort Button 2"));
    EXPECT_EQ(header->GetColumns()[1].mSortButton, nullptr);
    // Walks through the controls of all columns, so it would touch the deleted button if the
    // pointer were still there.
    header->SelectColumn(1);
    EXPECT_EQ(Inside<JVL::ResultListHeader>(*header).GetSelectedColumn(), 1);
}

TEST_F(ResultListFixture, ColourSlotsAndTheSearchBarsWayIn)
{
    Build(HeaderXml() + ListXml(10));
    struct Case
    {
        UI::SmartComponent* mOwner;
        const char* mSlot;
        // A function and not a value, because the colour has to be read after the slot has run.
        std::function<juce::uint32()> mRead;
    };
    const std::vector<Case> cases = {
        {list, "SetTextHoverColor", [this] { return Inside<JVL::ResultList>(*list).GetTextHoverColour().getARGB(); }},
        {list, "SetTextActiveColor", [this] { return Inside<JVL::ResultList>(*list).GetTextActiveColour().getARGB(); }},
        {list, "SetBgActiveColor",
         [this] { return Inside<JVL::ResultList>(*list).GetBackgroundActiveColour().getARGB(); }},
        {header, "SetTitleColor", [this] { return Inside<JVL::ResultListHeader>(*header).GetTitleColour().getARGB(); }},
        {header, "SetTextActiveColor",
         [this] { return Inside<JVL::ResultListHeader>(*header).GetTextActiveColour().getARGB(); }},
    };
    for (const Case& c : cases)
    {
        // The text is alpha, red, green and blue in hex, and the slot must exist under exactly
        // this name.
        EXPECT_TRUE(CallSlot<void(const std::string&)>(*c.mOwner, c.mSlot, std::string("FF102030"))) << c.mSlot;
        EXPECT_EQ(c.mRead(), 0xFF102030u) << c.mSlot;
    }
    // The search bar moves into the list: the first row is selected, clicked and focused.
    list->SelectFirstRowAndFocus();
    EXPECT_EQ(list->GetSelection(), std::vector<std::int32_t>{0});
    // The row is reported as clicked, without a selection event.
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"click 0 1"}));
    EXPECT_TRUE(list->hasKeyboardFocus(false));
    // A highlighted row is drawn as a hovered one; a selection clears the highlight.
    list->SetHighlightedRow(5);
    EXPECT_EQ(list->GetHighlightedRow(), 5);
    list->SetSelection({2}, false);
    // Minus one stands for no highlighted row.
    EXPECT_EQ(list->GetHighlightedRow(), -1);
    EXPECT_TRUE(recorder.Take().empty());
}

TEST_F(ResultListFixture, TheWheelScrollsTheListThroughItsZoomableParent)
{
    Build(ListXml(100000));
    Mouse wheel(*built->mWindow);
    juce::Viewport& viewport = list->GetViewport()->GetViewport();
    // Each notch over the shown rows moves the view on; the rows shown follow it.
    Pump(5000, [&] {
        wheel.Wheel(*list->GetViewport(), {50, 50}, -1.0f);
        return list->FirstVisibleRow() >= 40;
    });
    ASSERT_GE(list->FirstVisibleRow(), 40);
    const int top = viewport.getViewPositionY();
    ASSERT_GT(top, 0);
    list->mAsked.clear();
    Snapshot(*built->mRoot);
    ASSERT_FALSE(list->mAsked.empty());
    // One row above the first visible one may be asked for as margin.
    EXPECT_GE(*list->mAsked.begin(), top / list->GetRowHeightPixels() - 1);
    EXPECT_LE(list->mAsked.size(), 13u);
    // A click lands on the row under the pointer in the scrolled list.
    const std::int32_t under = (top + 5) / list->GetRowHeightPixels();
    mouse->Advance(1000);
    mouse->Click(*list, {40, top + 5});
    EXPECT_EQ(list->GetSelection(), std::vector<std::int32_t>{under});
}
