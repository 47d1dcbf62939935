// The user-preset views' base: items added and cleared (the clicked item
// outliving its own click), the selection shown, the dragging line kept
// inside the view, its attributes, and the shared pop-ups it finds.

#include "juceveloranlib/src/BrowserPage/SavePopup/tests/SavePopupTestSupport.h"
#include "juceveloranlib/src/UserPresets/ViewBase/UserPresetsViewBase.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/windows/InputPopups.h"
#include "juceveloranlib/src/windows/MessagePopup.h"
#include "juceveloranlib/src/windows/tests/gui/Inside.h"

using namespace SavePopupTest;
using JVL::UserPresetsViewBase;

namespace
{
// A view whose items' clicks rebuild it, as the tags list does.
class RebuildingView : public UserPresetsViewBase
{
public:
    using UserPresetsViewBase::StackItems;
    using UserPresetsViewBase::UserPresetsViewBase;
    // Refusing each drag source keeps drag and drop out of these tests; the dragging line is
    // driven by calling ShowDraggingLine directly.
    bool isInterestedInDragSource(const SourceDetails&) override { return false; }
    void itemDropped(const SourceDetails&) override {}
    void OnMouseDown(UI::SmartComponent*, const juce::MouseEvent&) override { ++mDowns; }
    // Clicking "Item 1" replaces the items from inside that item's own click callback, so the view
    // has to keep the clicked button alive until the callback has returned.
    void OnClick(UI::SmartComponent* component, const juce::MouseEvent&) override
    {
        ++mClicks;
        if (component != nullptr && component->GetName() == "Item 1")
            Fill(2);
    }
    // Clears first, so a second call replaces the rows instead of appending. Items take the view's
    // width at the time of the call: set the view's bounds before filling, or the items are zero
    // pixels wide.
    void Fill(int count)
    {
        ClearItems();
        for (int i = 0; i < count; ++i)
        {
            auto item = std::make_unique<JVL::Button>("Item " + std::to_string(i), false);
            item->setBounds(0, i * 30, getWidth(), 30);
            // A button without a background lets clicks through.
            item->mBackgroundColour = juce::Colour(0xFF303030u);
            // Clicked on the press: the view is rebuilt while the button is down.
            item->mClickOnMouseDown = true;
            // Ownership passes to the view here; the tests reach the button afterwards through
            // GetItem.
            AddItem(std::move(item));
        }
    }
    int mClicks = 0;
    int mDowns = 0;
};

// The progress pop-up's bar, without the dialogs' widgets.
class TestProgressBar : public UI::SmartComponent, public JVL::IPopupProgressBar
{
public:
    using SmartComponent::SmartComponent;
};

class UserPresetsView : public SavePopupFixture
{
protected:
    // Teaches the fixture's builder the "progressbar" element, so that pop-up XML containing one
    // can be built. It has to be registered before a test calls Build.
    void SetUp() override
    {
        SavePopupFixture::SetUp();
        mExtraRows.push_back({"progressbar",
                              [](const XmlTools::Node*, const std::string& name, JVL::IMidiAssignmentManager*,
                                 UI::UIBuilderContext&) -> std::unique_ptr<UI::SmartComponent> {
                                  return std::make_unique<TestProgressBar>(name);
                              }});
    }
    // Puts the view in the fixture's window, which a simulated click needs in order to hit an
    // item.
    void Place(RebuildingView& view)
    {
        view.setBounds(0, 0, 200, 200);
        mScreen.Show(view, 200, 200);
    }
};
} // namespace

// The signal is sent on each call, not just on a change. Fill(3) first clears an already empty
// view (1), then adds three items (0, 0, 0), and the final ClearItems sends the last 1.
TEST_F(UserPresetsView, AddingEmitsNotEmptyAndClearingEmitsEmpty)
{
    RebuildingView view("Tags View");
    const auto empty = RecordInts(view, "IsEmpty");
    EXPECT_EQ(view.mItemHeight, 85);
    view.Fill(3);
    EXPECT_EQ(view.GetItemCount(), 3u);
    // Writing mSelection alone changes nothing on screen; UpdateItemsState carries it over to the
    // buttons' toggle states.
    view.mSelection = {1};
    view.mAnchor = 1;
    view.UpdateItemsState();
    EXPECT_FALSE(view.GetItem(0)->GetToggleState());
    EXPECT_TRUE(view.GetItem(1)->GetToggleState());
    EXPECT_EQ(view.GetItem(-1), nullptr);
    EXPECT_EQ(view.GetItem(3), nullptr);
    EXPECT_EQ(view.IndexOfItem(view.GetItem(2)), 2);
    EXPECT_EQ(view.IndexOfItem(&view), -1);
    view.ClearItems();
    EXPECT_EQ(view.GetItemCount(), 0u);
    EXPECT_TRUE(view.mSelection.empty());
    EXPECT_EQ(view.mFocusedItem, -1);
    EXPECT_EQ(view.mAnchor, -1);
    EXPECT_EQ(*empty, (std::vector<int>{1, 0, 0, 0, 1}));
}

TEST_F(UserPresetsView, AnItemWhoseClickRebuildsTheViewOutlivesItsClick)
{
    RebuildingView view("Tags View");
    Place(view);
    view.Fill(3);
    JVL::Button* clicked = view.GetItem(1);
    Pump(20);
    // Checks that the point really lies on the item: if another component covered it, the click
    // would go elsewhere and the test would prove nothing about the item.
    const juce::Point<int> inWindow = mScreen.mWindow->getLocalPoint(clicked, juce::Point<int>(10, 10));
    juce::Component* hit = mScreen.mWindow->getComponentAt(inWindow);
    ASSERT_EQ(hit, clicked);
    mScreen.Click(*clicked, {10, 10});
    // Parked: alive through its own click, and hidden.
    EXPECT_FALSE(clicked->isVisible());
    // One press and one click: the items created during the callback must not receive the same
    // click again.
    EXPECT_EQ(view.mDowns, 1);
    EXPECT_EQ(view.mClicks, 1);
    ASSERT_EQ(view.GetItemCount(), 2u);
    // The next clear, with the button up, deletes the parked item.
    view.Fill(1);
    // The pointer in clicked must not be used from here on, because this refill deletes the button
    // behind it.
    EXPECT_EQ(view.GetItemCount(), 1u);
    EXPECT_EQ(view.getNumChildComponents(), 2) << "the dragging line and one item";
}

// Two visible items of 40 pixels give 80. The hidden item 1 takes no room, so item 2 starts at 40,
// and its doubled font scale leaves the row height unchanged.
TEST_F(UserPresetsView, TheVisibleItemsAreStackedAtTheItemHeight)
{
    RebuildingView view("Tags View");
    view.setBounds(0, 0, 200, 300);
    view.mItemHeight = 40;
    view.Fill(3);
    view.GetItem(1)->setVisible(false);
    EXPECT_EQ(view.StackItems([](std::int32_t index) { return index == 2 ? 2.0f : 1.0f; }), 80);
    EXPECT_EQ(view.GetItem(0)->getBounds(), juce::Rectangle<int>(0, 0, 200, 40));
    EXPECT_EQ(view.GetItem(2)->getBounds(), juce::Rectangle<int>(0, 40, 200, 40));
}

// The items read the scale through the view's context rather than keeping a copy: changing it from
// 2.0 to 1.5 shows at once, without refilling the view.
TEST_F(UserPresetsView, AddedItemsFollowTheViewsGuiScale)
{
    UI::ViewContext context;
    context.mScale = 2.0f;
    RebuildingView view("Tags View");
    view.mViewContext = &context;
    view.setBounds(0, 0, 200, 200);
    view.Fill(2);
    EXPECT_FLOAT_EQ(view.GetItem(1)->GetScaleFactor(), 2.0f);
    context.mScale = 1.5f;
    EXPECT_FLOAT_EQ(view.GetItem(0)->GetScaleFactor(), 1.5f);
}

TEST_F(UserPresetsView, SeparatorsAreDrawnOverTheVisibleItems)
{
    const juce::Colour red(0xFFFF0000u);
    struct Case
    {
        const char* mName;
        float mScale;
        bool mSeparators;
        // Rows of the 30-pixel items (item 1 hidden) that show the separator.
        std::vector<int> mRedRows;
    };
    const std::vector<Case> cases = {
        {"scale 1", 1.0f, true, {29, 89}},
        {"scale 2.7: two rows", 2.7f, true, {28, 29, 88, 89}},
        {"scale 0.5: still one row", 0.5f, true, {29, 89}},
        {"no separators", 2.0f, false, {}},
    };
    for (const Case& c : cases)
    {
        UI::ViewContext context;
        context.mScale = c.mScale;
        RebuildingView view("Playlist View");
        view.mViewContext = &context;
        view.setBounds(0, 0, 200, 120);
        view.mSeparatorColour = red;
        view.mSeparators = c.mSeparators;
        view.Fill(3);
        view.GetItem(1)->setVisible(false);
        const juce::Image picture = view.createComponentSnapshot(view.getLocalBounds(), true, 1.0f);
        std::vector<int> redRows;
        // A row counts when both its first and last pixels are red, so a separator that stops
        // short of either edge fails the test.
        for (int y = 0; y < picture.getHeight(); ++y)
            if (picture.getPixelAt(0, y) == red && picture.getPixelAt(199, y) == red)
                redRows.push_back(y);
        EXPECT_EQ(redRows, c.mRedRows) << c.mName;
    }
}

// The line is 3 pixels high and centred on y, so 50 gives a top of 49. At 0 the top would be -1
// and is held at 0; at 500 it is held at 97, the last place where the line fits in 100 pixels.
TEST_F(UserPresetsView, TheDraggingLineStaysInsideTheView)
{
    RebuildingView view("Tags View");
    view.setBounds(0, 0, 200, 100);
    for (const auto& [y, top] : std::vector<std::pair<int, int>>{{0, 0}, {50, 49}, {500, 97}})
    {
        view.ShowDraggingLine(y);
        EXPECT_TRUE(view.GetDraggingLine().isVisible());
        EXPECT_EQ(view.GetDraggingLine().getBounds(), juce::Rectangle<int>(0, top, 200, 3)) << y;
    }
}

TEST_F(UserPresetsView, ItReadsItsAttributesAndFindsTheSharedPopups)
{
    ASSERT_TRUE(Build(TextInputPopupXml() + ProgressBarPopupXml())) << Error();
    RebuildingView view("Tags View");
    const std::string xml = "<tags title=\"Tags View\" item-h=\"40.7\" item-active-color=\"FF112233\" "
                            "separator-color=\"FF445566\" minimum-height-component=\"TextInputPopup\"/>";
    rapidxml::xml_document<> document;
    // rapidxml parses in place: it writes into the buffer and its nodes point there, so the text
    // must be modifiable and must outlive the document.
    std::string text = xml;
    document.parse<0>(text.data());
    view.ReadUserPresetsViewAttributes(document.first_node(), mBuilder->GetBuildContext());
    // The fraction is cut off, not rounded: 40.7 becomes 40.
    EXPECT_EQ(view.mItemHeight, 40);
    EXPECT_EQ(view.mItemActiveColour, juce::Colour(0xFF112233u));
    EXPECT_EQ(view.mSeparatorColour, juce::Colour(0xFF445566u));
    view.InitAfterAllGUILoaded(&mRootView);
    EXPECT_EQ(view.GetMinimumHeightComponent(), &Find<JVL::TextInputPopup>("TextInputPopup"));
    EXPECT_NE(view.mProgressBarPopup, nullptr);
    view.ShowMessagePopup("Tags", "Saved.");
    auto& message = Find<JVL::MessagePopup>("MessagePopup");
    EXPECT_TRUE(Veloran::Inside<JVL::ZTopLevelComponent>(message).IsOpen());
    EXPECT_EQ(message.GetTitleComponent()->GetText(), "Tags");
    EXPECT_EQ(message.GetMessageComponent()->GetText(), "Saved.");
}

// Each case builds one of the two pop-ups and leaves out the other, so the lookup must stop with
// the missing one's name. The messages are compared whole, including the full stop that just the
// second one has.
TEST_F(UserPresetsView, AMissingSharedPopupIsNamed)
{
    struct Case
    {
        std::string mXml;
        std::string mError;
    };
    const std::vector<Case> cases = {
        {ProgressBarPopupXml(), "Mandatory component TextInputPopup not found"},
        {TextInputPopupXml(), "Mandatory component ProgressBarPopup not found."},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Build(c.mXml)) << Error();
        RebuildingView view("Tags View");
        try
        {
            view.InitAfterAllGUILoaded(&mRootView);
            ADD_FAILURE() << "no error";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_EQ(std::string(error.what()), c.mError);
        }
        mScreen.Close();
        // Empties the root for the next case; otherwise the second case could still find the first
        // one's ProgressBarPopup and no error would come.
        mRootView.ClearSmartChildren();
    }
}
