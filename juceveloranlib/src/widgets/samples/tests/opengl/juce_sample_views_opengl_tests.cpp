// The sample views drawn by the editor's OpenGL pass from their caches (the
// file's columns, the memory slot's outline, the markers), in a window
// under the X server. A program of its own: the
// toolkit's context set-up keeps blocks for the process.

#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/OpenGLContextHolder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/Inside.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/samples/LumoraSampleView.h"
#include "juceveloranlib/src/widgets/samples/MultiSampleMemory.h"
#include "juceveloranlib/src/widgets/samples/SampleMarker.h"
#include "juceveloranlib/src/widgets/samples/SampleMiniView.h"
#include "juceveloranlib/src/widgets/samples/SampleViewer.h"
#include "juceveloranlib/src/widgets/samples/SampleWaveformViewer.h"
#include "juceveloranlib/src/widgets/samples/SamplesFactory.h"
#include "juceveloranlib/src/widgets/samples/tests/Inside.h"
#include "juceveloranlib/src/widgets/samples/tests/SamplesTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace ViewsTest;
using Veloran::Inside;

namespace
{
// The drawing hooks, counted with the size each was given.
struct HookedMarker : JVL::SampleMarker
{
    using SampleMarker::SampleMarker;
    // Counts the frame and keeps the size handed over, so the test can compare it with the
    // component's own bounds.
    void DrawBeforeMarkers(int width, int height) override
    {
        ++mBefore;
        mSize = {width, height};
    }
    // Adds 1 only when this frame's first hook has already run, otherwise 100. After frame one the
    // counts are 1 and 1; a call out of order would find 0 > 0 false and jump to 100, so equal
    // counts show the pairing.
    void DrawAfterMarkers(int, int) override { mAfter += mBefore > mAfter ? 1 : 100; }
    int mBefore = 0;
    int mAfter = 0;
    std::pair<int, int> mSize;
};
struct HookedViewer : JVL::SampleViewer
{
    using SampleViewer::SampleViewer;
    void DrawBeforeWaveform() override { ++mBefore; }
    // The same order check as in the marker: a call with no earlier partner adds 100 and spoils
    // the equality tested below.
    void DrawAfterWaveform() override { mAfter += mBefore > mAfter ? 1 : 100; }
    int mBefore = 0;
    int mAfter = 0;
};
} // namespace

// Loads one sine file by two routes, as the viewer's own file and through a memory slot, then
// renders frames and checks the draw flags, the hook counts and the pixels of the window.
TEST(SampleViewsOpenGL, FramesDrawTheCachedWaveforms)
{
    // Declaration order matters: the builder holds pointers to the generator and the root, and
    // being declared last of the three it is destroyed first.
    MemoryGenerator generator;
    UI::ViewComp root;
    MemoryBuilder builder{&root, generator};
    // The rows and the memory creator have to be registered before BuildUI, which meets their tags
    // in the XML.
    builder.AddWidgetFactoryRows(JVL::GetSamplesFactoryRows());
    builder.SetMultiSampleMemoryCreator(JVL::MultiSampleMemory::MakeCreator());
    generator.mParams[1] = MakeParam("Sample path", 0.0f, 0.0f, 0, 1024);
    generator.mParams[2] = MakeParam("Slot path", 0.0f, 0.0f, 0, 1024);
    generator.mParams[3] = MakeParam("Start", 0.5f, 0.0f);
    const std::string folder = GraphicsTest::ScratchFolder();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before BuildUI opens it. The file's waveform and the markers share rows 0 to 99, the slot
    // has rows 100 to 199, and pixels can be counted for each half.
    std::ofstream(folder + "gl.xml", std::ios::binary)
        << R"(<rootnode><sharedcomponents><multi_sample_memory title="M" memory-index="1">
        <multiple_params param="2" title="sample-path-1"/></multi_sample_memory></sharedcomponents>
        <components x="0" y="0" w="400" h="200" bg-color="FF15181D">
        <samplewaveformviewer title="Wave" x="0" y="0" w="400" h="100" param="1" curve-color="FF40FF40"
        glow-color="FF40A0FF"/>
        <samplemarker title="Markers" x="0" y="0" w="400" h="100" sample-marker-color="FFFFFF00">
        <multiple_params param="3" title="Sample Start"/></samplemarker>
        <sampleviewer title="Slot" x="0" y="100" w="400" h="100" memory-index="1" listen-slot="0"
        curve-color="FFFF3030"/></components></rootnode>)";
    ASSERT_TRUE(builder.BuildUI(folder + "gl.xml")) << builder.GetLastError();
    // A cast to a reference throws std::bad_cast if the tag produced another type, so a wrong
    // factory row ends the test here.
    auto& viewer = dynamic_cast<JVL::SampleWaveformViewer&>(*builder.FindComponent("Wave"));
    auto* hookedMarker = new HookedMarker("Hooked markers", &builder, {3}, {"Sample Start"});
    auto* hookedViewer = new HookedViewer(
        "Hooked slot",
        dynamic_cast<JVL::MultiSampleMemory*>(Inside<UI::UIBuilder>(builder).GetMultiSampleMemories().at(0).get()), 0);
    // The list type is spelled out because the two pointers have different classes and no common
    // type would be deduced.
    for (UI::SmartComponent* hooked : std::initializer_list<UI::SmartComponent*>{hookedMarker, hookedViewer})
    {
        // 300 by 50 differs from the window and from the views in the XML, so the size check below
        // can't pass with another component's size.
        hooked->setBounds(0, 100, 300, 50);
        root.AddSmartChild(hooked);
        root.addAndMakeVisible(hooked);
        // These two don't come from the XML, so they take over the view context by hand, after
        // they have joined the root that supplies it.
        hooked->InheritViewContext();
    }
    const std::string path = SamplesTest::WriteSine(folder + "gl.wav", 44100, 1);
    // The path travels as the parameter's data, without a closing zero, while the value stays 0.
    // The data is filled in before HostSets announces the change.
    generator.mParams[1].mData.assign(path.begin(), path.end());
    generator.HostSets(1, 0.0f);
    generator.mParams[2].mData.assign(path.begin(), path.end());
    generator.HostSets(2, 0.0f);
    generator.HostSets(3, 0.5f);
    auto& slot = dynamic_cast<JVL::SampleViewer&>(*builder.FindComponent("Slot"));
    auto& markers = dynamic_cast<JVL::SampleMarker&>(*builder.FindComponent("Markers"));
    // The waveform must also have finished its animation, since one still growing could be
    // computed again during the frames counted later.
    const auto loaded = [&] {
        return Inside(viewer).HasSamples() && Inside(viewer).GetAnimationFactor() == 1.0f &&
               !slot.GetOutlines()[0].empty();
    };
    Pump(10000, loaded);
    // Pump's result isn't used, so the condition is asked again to tell success from a wait that
    // ran out.
    ASSERT_TRUE(loaded());

    // The same 400 by 200 as in the XML, so window pixels match the layout's coordinates.
    root.setBounds(10, 150, 400, 200);
    root.addToDesktop(0);
    root.setVisible(true);
    // The context is attached to a native window, so the peer has to exist first.
    Pump(50, [&] { return root.getPeer() != nullptr && root.isShowing(); });
    // Declared after the root, the holder is destroyed before it even when the skip below leaves
    // the test early.
    UI::OpenGLContextHolder holder(Inside<UI::ViewComp>(root).GetViewContext(), root);
    holder.Attach(root);
    // Waiting ends on the first sign of rendering or as soon as the holder has no context left, so
    // a display without OpenGL doesn't use up the whole time.
    Pump(20000, [&] { return holder.IsRendering() || !Inside(holder).HasContext(); });
    if (!holder.IsRendering())
        GTEST_SKIP() << "no OpenGL context on this display";
    // The answer is dropped on purpose: asking starts a new period, and the check after the frames
    // covers only those frames.
    Inside(viewer).ComputedSinceAsked();
    for (int pass = 0; pass < 3; ++pass)
    {
        // Read before the repaint, so a frame that finishes at once still counts as a new one.
        const int before = holder.GetFramesRendered();
        root.repaint();
        Pump(10000, [&] { return holder.GetFramesRendered() > before; });
        ASSERT_GT(holder.GetFramesRendered(), before) << pass;
    }
    for (UI::SmartComponent* view : std::initializer_list<UI::SmartComponent*>{&viewer, &markers, &slot})
    {
        // Pixels alone wouldn't tell which path drew them, so each view is asked whether OpenGL
        // did and whether it failed.
        EXPECT_TRUE(view->IsDrawnWithOpenGL()) << view->GetName();
        EXPECT_FALSE(view->HasOpenGLFailed()) << view->GetName();
    }
    EXPECT_FALSE(Inside(viewer).ComputedSinceAsked()) << "frames draw from the cache";
    // Needed beside the equality below, which would also hold at 0 and 0 if no hook ever ran.
    EXPECT_GT(hookedMarker->mBefore, 0) << "the hooks around the markers run in every frame";
    EXPECT_EQ(hookedMarker->mAfter, hookedMarker->mBefore) << "each after its frame's first";
    EXPECT_EQ(hookedMarker->mSize, std::make_pair(300, 50));
    EXPECT_GT(hookedViewer->mBefore, 0) << "and those around the outlines";
    EXPECT_EQ(hookedViewer->mAfter, hookedViewer->mBefore);
    const juce::Image shown = CaptureWindow(root);
    // Counts matching pixels over the full width, from row top up to but not including bottom.
    const auto count = [&](int top, int bottom, auto&& match) {
        int found = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 400; ++x)
                found += match(shown.getPixelAt(x, y)) ? 1 : 0;
        return found;
    };
    // The curve colour has red 64 and green 255 and matches; the yellow marker is out with red
    // 255, the background with green 24.
    EXPECT_GT(count(0, 100, [](juce::Colour c) { return c.getGreen() > 150 && c.getRed() < 120; }), 300)
        << "the file's curve";
    // A line one pixel wide over 100 rows gives exactly 100 pixels, so passing takes a wider
    // marker.
    EXPECT_GT(count(0, 100, [](juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() < 80; }),
              100)
        << "the start marker";
    // A band of 4 pixels over 400 columns is about 1600 pixels, which leaves room for blended
    // edges above the limit of 1000.
    EXPECT_GT(count(100, 200, [](juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 80; }), 1000)
        << "the slot's outline, a band of 4 pixels along the slow sine";
    // The holder lets go of the root before its window is removed. The children are cleared last,
    // while the builder and the generator they were made with still exist.
    holder.Detach();
    root.removeFromDesktop();
    root.ClearSmartChildren();
}

// Both views here read the same memory slot, so one file and one parameter feed the two halves of
// the window.
TEST(SampleViewsOpenGL, FramesDrawTheSlotViews)
{
    MemoryGenerator generator;
    UI::ViewComp root;
    MemoryBuilder builder{&root, generator};
    builder.AddWidgetFactoryRows(JVL::GetSamplesFactoryRows());
    builder.SetMultiSampleMemoryCreator(JVL::MultiSampleMemory::MakeCreator());
    generator.mParams[2] = MakeParam("Slot path", 0.0f, 0.0f, 0, 1024);
    generator.mParams[3] = MakeParam("Start", 0.5f, 0.0f);
    const std::string folder = GraphicsTest::ScratchFolder();
    // The mini view's foreground is fully transparent and its border blue (red 48), so the red
    // counted below can come only from its bg-color.
    std::ofstream(folder + "slots.xml", std::ios::binary)
        << R"(<rootnode><sharedcomponents><multi_sample_memory title="M" memory-index="1">
        <multiple_params param="2" title="sample-path-1"/></multi_sample_memory></sharedcomponents>
        <components x="0" y="0" w="400" h="200" bg-color="FF15181D">
        <sgsampleview title="View" x="0" y="0" w="400" h="100" memory-index="1" listen-slot="0" fg-color="FF40FF40"
        marker-color="FFFFFF00"><multiple_params param="3" title="start-pos"/></sgsampleview>
        <sampleminiview title="Mini" x="0" y="100" w="400" h="100" memory-index="1" listen-slot="0"
        bg-color="FFFF3030" border-color="FF3030FF" fg-color="00000000"/></components></rootnode>)";
    ASSERT_TRUE(builder.BuildUI(folder + "slots.xml")) << builder.GetLastError();
    auto& view = dynamic_cast<JVL::LumoraShared::LumoraSampleView&>(*builder.FindComponent("View"));
    auto& mini = dynamic_cast<JVL::LumoraShared::SampleMiniView&>(*builder.FindComponent("Mini"));
    const std::string path = SamplesTest::WriteSine(folder + "slot.wav", 44100, 1);
    generator.mParams[2].mData.assign(path.begin(), path.end());
    generator.HostSets(2, 0.0f);
    generator.HostSets(3, 0.5f);
    // Each view keeps outlines of its own, so both are waited for.
    const auto loaded = [&] { return !view.GetOutlines()[0].empty() && !Inside(mini).GetOutlines()[0].empty(); };
    Pump(10000, loaded);
    ASSERT_TRUE(loaded());

    root.setBounds(10, 150, 400, 200);
    root.addToDesktop(0);
    root.setVisible(true);
    Pump(50, [&] { return root.getPeer() != nullptr && root.isShowing(); });
    UI::OpenGLContextHolder holder(Inside<UI::ViewComp>(root).GetViewContext(), root);
    holder.Attach(root);
    // Ends on rendering or on a lost context, whichever comes first.
    Pump(20000, [&] { return holder.IsRendering() || !Inside(holder).HasContext(); });
    if (!holder.IsRendering())
        GTEST_SKIP() << "no OpenGL context on this display";
    // Each pass waits for its own new frame, so drawing that works only the first time is noticed,
    // and the pass number is reported.
    for (int pass = 0; pass < 3; ++pass)
    {
        const int before = holder.GetFramesRendered();
        root.repaint();
        Pump(10000, [&] { return holder.GetFramesRendered() > before; });
        ASSERT_GT(holder.GetFramesRendered(), before) << pass;
    }
    for (UI::SmartComponent* drawn : std::initializer_list<UI::SmartComponent*>{&view, &mini})
    {
        EXPECT_TRUE(drawn->IsDrawnWithOpenGL()) << drawn->GetName();
        EXPECT_FALSE(drawn->HasOpenGLFailed()) << drawn->GetName();
    }
    const juce::Image shown = CaptureWindow(root);
    const auto count = [&](int top, int bottom, auto&& match) {
        int found = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 400; ++x)
                found += match(shown.getPixelAt(x, y)) ? 1 : 0;
        return found;
    };
    // Of the roughly 1600 pixels in a 4-pixel band over 400 columns, 1000 must be clearly green.
    EXPECT_GT(count(0, 100, [](juce::Colour c) { return c.getGreen() > 150 && c.getRed() < 120; }), 1000)
        << "the waveform filled inside its outline, a band of 4 pixels along the slow sine";
    // 3 pixels over 100 rows make 300, and half of them are enough, which allows for blended edge
    // columns.
    EXPECT_GT(count(0, 100, [](juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() < 80; }),
              150)
        << "the start marker, 3 pixels over the height";
    // 2000 pixels over 400 columns means 5 per column on average.
    EXPECT_GT(count(100, 200, [](juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 80; }), 2000)
        << "the mini view's waveform right of its margin, from the centre line out";
    // Same order as in the first test: context, window, then children while the builder is alive.
    holder.Detach();
    root.removeFromDesktop();
    root.ClearSmartChildren();
}
