// The containers gallery page: a panel kept in a texture and two pages that
// blur along their slide, built from GUI XML as the editor builds them.

#include "GalleryTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Components/BlurableComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Components/OpenGLRenderedSmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/Inside.h"
#include "juceveloranlib/src/actions/TabbedGroup.h"

using namespace BuilderTest;
using namespace GalleryTest;
using Veloran::Inside;

namespace
{
constexpr std::uint32_t kPage = 30000;

struct Page : GalleryPage
{
    Page()
    {
        // Two items, so 0.0 shows Page A and 1.0 shows Page B.
        mGenerator.mParams[kPage] = MakeParam("Slide page", 0.0f, 0.0f, 2);
        // The row ties the action's name in the XML to its class. It has to be added before Build,
        // which would otherwise not know the kind of action that the test looks up as "Pages
        // Slide".
        mBuilder.AddActionFactoryRows(
            {UI::ActionFactoryRow::Of<Veloran::JuceVeloranLib::SlidingTabbedGroupControlled>("sliding_tabbed_group")});
        Build("containers");
    }
};
} // namespace

TEST(GalleryContainers, TexturedPanelAndBlurringPagesSlide)
{
    Page page;
    ASSERT_TRUE(page.mResult) << page.mBuilder.GetLastError();
    // The cast gives null both when the name is missing and when the component is of another type,
    // so the assertion below covers the two.
    auto* panel = dynamic_cast<UI::OpenGLRenderedSmartComponent*>(page.mBuilder.FindComponent("Textured Panel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsOpenGLRendered());
    EXPECT_NE(panel->FindChild("Textured Swatch", false), nullptr) << "its children are built into it";
    auto* first = dynamic_cast<UI::BlurableComponent*>(page.mBuilder.FindComponent("Page A"));
    auto* second = dynamic_cast<UI::BlurableComponent*>(page.mBuilder.FindComponent("Page B"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    auto* slide =
        dynamic_cast<Veloran::JuceVeloranLib::SlidingTabbedGroupControlled*>(page.mBuilder.FindAction("Pages Slide"));
    ASSERT_NE(slide, nullptr);
    // The parameter starts at 0, so the first page is shown and the second hidden.
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_containers"));

    // The first change of page switches at once; the next slides, both pages
    // blurring on the way and ending sharp.
    page.mGenerator.HostSets(kPage, 1.0f);
    // No timer means that no slide is under way, so the second page has to be visible already.
    EXPECT_FALSE(slide->isTimerRunning());
    EXPECT_TRUE(second->isVisible());
    page.mGenerator.HostSets(kPage, 0.0f);
    ASSERT_TRUE(slide->isTimerRunning());
    // The callback is called by hand, so the test needs no running message loop. One step is
    // enough to put both pages into the horizontal blur.
    slide->timerCallback();
    EXPECT_EQ(Inside(*first).GetBlurMode(), UI::BlurableComponent::kBlurHorizontal);
    EXPECT_EQ(Inside(*second).GetBlurMode(), UI::BlurableComponent::kBlurHorizontal);
    // The loop ends when the action stops its own timer at the end of the slide, so the checks
    // below see the settled state.
    while (slide->isTimerRunning())
        slide->timerCallback();
    EXPECT_EQ(Inside(*first).GetBlurMode(), UI::BlurableComponent::kBlurNone);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    // The page that slid in has to come to rest exactly at the origin, not a step short of it.
    EXPECT_EQ(first->getPosition(), juce::Point<int>(0, 0));
}
