// The gallery page of the envelope zoom and the bounds scroll, built as the
// editor builds it with every family: a button zooms the time ruler to the
// farther envelope's end, and a point dragged past the ruler's visible edge
// scrolls it, both with the mouse, and the page's picture.

#include "MousePageSupport.h"
#include "juceveloranlib/src/actions/MouseBoundsScroll.h"
#include "juceveloranlib/src/widgets/envelopes/ADSREnvelope.h"
#include "juceveloranlib/src/widgets/tools/tests/FamilyTestSupport.h"
#include "juceveloranlib/src/widgets/visualisers/TimeRuler.h"

using namespace BuilderTest;
using namespace GalleryTest;

namespace
{
struct ZoomPage : MousePage
{
    ZoomPage() : MousePage({0, 0, 640, 280})
    {
        // The amp envelope is short, the filter's reaches farther.
        const float amp[4] = {0.1f, 0.15f, 0.6f, 0.1f};
        const float filter[4] = {0.2f, 0.3f, 0.4f, 0.35f};
        const char* roles[4] = {"attack", "decay", "sustain", "release"};
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            mGenerator.mParams[44001 + i] = MakeParam(std::string("Amp ") + roles[i], amp[i], 0.0f);
            mGenerator.mParams[44011 + i] = MakeParam(std::string("Filter ") + roles[i], filter[i], 0.0f);
        }
        UI::AddAllActionFamilies(mBuilder);
        Build("zoom");
    }
    JVL::TimeRuler& Ruler() { return Find<JVL::TimeRuler>("Envelope ruler"); }
};
} // namespace

// The ruler shows the farther envelope's end, with a margin of a twentieth.
TEST(GalleryZoom, FitZoomsTheRulerToTheFartherEnvelope)
{
    ZoomPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    auto& amp = page.Find<JVL::ADSREnvelope>("Amp shape");
    auto& filter = page.Find<JVL::ADSREnvelope>("Filter shape");
    ASSERT_LT(amp.GetAutoZoomExtent(), filter.GetAutoZoomExtent());
    EXPECT_EQ(page.Ruler().getWidth(), 608);
    page.Click(page.Find<UI::SmartComponent>("Fit"));
    const double zoom = 1.0 / (static_cast<double>(filter.GetAutoZoomExtent()) * 1.05);
    EXPECT_NEAR(page.Ruler().getWidth(), 608.0 * zoom, 1.0);
    EXPECT_EQ(page.Ruler().getX(), 0);
}

// Once zoomed and scrolled on by a drag of the ruler, the amp attack
// dragged past the visible left edge scrolls the ruler back; the release of
// the button ends the scrolling.
TEST(GalleryZoom, APointDraggedPastTheEdgeScrollsTheRuler)
{
    ZoomPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    page.Click(page.Find<UI::SmartComponent>("Fit"));
    ASSERT_GT(page.Ruler().getWidth(), 608);
    page.mMouse->Drag(page.Ruler(), {400, 12}, {200, 12});
    const int scrolled = page.Ruler().getX();
    ASSERT_LT(scrolled, 0) << "the ruler's own drag scrolls it";
    auto& amp = page.Find<JVL::ADSREnvelope>("Amp shape");
    auto& attack = amp.GetPoint(2);
    const juce::Point<int> centre = attack.getLocalBounds().getCentre();
    const juce::Point<int> past = attack.getLocalPoint(&amp, juce::Point<int>(-30, centre.y));
    page.mMouse->Send(attack, centre, {});
    page.mMouse->Send(attack, centre, FamilyTest::Mouse::Left());
    page.mMouse->Send(attack, past, FamilyTest::Mouse::Left());
    EXPECT_GT(page.Ruler().getX(), scrolled) << "scrolled back to keep the point in view";
    auto& scroll = dynamic_cast<JVL::MouseBoundsScroll&>(*page.mBuilder.FindAction("Amp scroll"));
    EXPECT_TRUE(scroll.isTimerRunning());
    page.mMouse->Send(attack, past, {});
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_FALSE(scroll.isTimerRunning());
}

TEST(GalleryZoom, Picture)
{
    ZoomPage page;
    ASSERT_TRUE(page.ShowPage()) << page.mBuilder.GetLastError();
    page.Click(page.Find<UI::SmartComponent>("Fit"));
    page.mMouse->Drag(page.Ruler(), {400, 12}, {300, 12});
    juce::Desktop::setMousePosition({1, 1});
    EXPECT_TRUE(GraphicsTest::MatchesGolden(GraphicsTest::Snapshot(page.mRoot), "gallery_zoom"));
    page.mBuilder.SetResolution("50%");
    EXPECT_FLOAT_EQ(page.mBuilder.GetBuildContext().mScaleFactor, 0.5f);
}
