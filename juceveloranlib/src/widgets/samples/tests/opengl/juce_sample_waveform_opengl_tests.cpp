// The sample file's waveform drawn by the editor's OpenGL pass from the
// cached columns, in a window under the X server. A program of its own: the
// toolkit's context set-up keeps blocks for the process.

#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/OpenGLContextHolder.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/samples/SampleWaveformViewer.h"
#include "juceveloranlib/src/widgets/samples/SamplesFactory.h"
#include "juceveloranlib/src/widgets/samples/tests/SamplesTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace ViewsTest;

// One viewer alone, without slots or markers, checked with a count of its computations: the count
// must stand still while frames are drawn.
TEST(SampleWaveformOpenGL, FramesDrawTheCachedWaveform)
{
    MemoryGenerator generator;
    UI::ViewComp root;
    MemoryBuilder builder{&root, generator};
    builder.AddWidgetFactoryRows(JVL::GetSamplesFactoryRows());
    // Set before BuildUI, because the colour attributes are read while the components are being
    // built.
    builder.GetBuildContext().mColourParser = JVL::ZColour::MakeColourParser();
    generator.mParams[1] = MakeParam("Sample path", 0.0f, 0.0f, 0, 1024);
    const std::string folder = GraphicsTest::ScratchFolder();
    std::ofstream(folder + "gl.xml", std::ios::binary)
        << R"(<rootnode><components x="0" y="0" w="400" h="100" bg-color="FF15181D">
        <samplewaveformviewer title="Wave" x="0" y="0" w="400" h="100" param="1" curve-color="FF40FF40"
        glow-color="FF40A0FF"/></components></rootnode>)";
    ASSERT_TRUE(builder.BuildUI(folder + "gl.xml")) << builder.GetLastError();
    auto& viewer = dynamic_cast<JVL::SampleWaveformViewer&>(*builder.FindComponent("Wave"));
    const std::string path = SamplesTest::WriteSine(folder + "gl.wav", 44100, 1);
    // The data holds the path before HostSets announces the change; the value itself carries
    // nothing.
    generator.mParams[1].mData.assign(path.begin(), path.end());
    generator.HostSets(1, 0.0f);
    // A factor of exactly 1 means the animation has ended, so no further step of it can disturb
    // the count taken below.
    const auto loaded = [&] { return viewer.HasSamples() && viewer.GetAnimationFactor() == 1.0f; };
    Pump(10000, loaded);
    ASSERT_TRUE(loaded());

    root.setBounds(10, 150, 400, 100);
    root.addToDesktop(0);
    root.setVisible(true);
    Pump(50, [&] { return root.getPeer() != nullptr && root.isShowing(); });
    UI::OpenGLContextHolder holder(root.GetViewContext(), root);
    holder.Attach(root);
    Pump(20000, [&] { return holder.IsRendering() || !holder.HasContext(); });
    // The skip returns from the test body, and the holder, declared last, is destroyed before the
    // builder and the root.
    if (!holder.IsRendering())
        GTEST_SKIP() << "no OpenGL context on this display";
    // Taken after loading and before the first counted frame. If it is 2 here it must still be 2
    // after three frames; a higher number means a frame computed the columns again.
    const int computed = viewer.GetDisplayComputations();
    for (int pass = 0; pass < 3; ++pass)
    {
        // Read before the repaint, so that even a very quick frame is seen as new.
        const int before = holder.GetFramesRendered();
        root.repaint();
        Pump(10000, [&] { return holder.GetFramesRendered() > before; });
        ASSERT_GT(holder.GetFramesRendered(), before) << pass;
    }
    EXPECT_TRUE(viewer.IsDrawnWithOpenGL());
    EXPECT_FALSE(viewer.HasOpenGLFailed());
    EXPECT_EQ(viewer.GetDisplayComputations(), computed) << "frames draw from the cache";
    const juce::Image shown = CaptureWindow(root);
    int green = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 400; ++x)
        {
            const juce::Colour c = shown.getPixelAt(x, y);
            // The curve colour (red 64, green 255) counts, the background (red 21, green 24)
            // doesn't.
            green += c.getGreen() > 150 && c.getRed() < 120 ? 1 : 0;
        }
    // The limit is less than one pixel for each of the 400 columns, so thin or blended parts of
    // the curve do no harm.
    EXPECT_GT(green, 300) << "the curve's colour shows";
    // Detached first, while the root still has its window and children.
    holder.Detach();
    root.removeFromDesktop();
    root.ClearSmartChildren();
}
