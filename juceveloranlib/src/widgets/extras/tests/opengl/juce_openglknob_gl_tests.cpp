// The OpenGL knob drawn by OpenGL under Xvfb with Mesa, in the editor's
// host view: the frame shows the knob the right way up and as its software
// painting does, and knobs destroyed while the context renders are never
// read again.

#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/tests/MemoryBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/OpenGLContextHolder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/Inside.h"
#include "juceveloranlib/src/graphics/tests/GraphicsTestSupport.h"
#include "juceveloranlib/src/widgets/extras/ExtrasFactory.h"
#include "juceveloranlib/src/widgets/extras/OpenGLSlider.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace ViewsTest;
using ComponentsTest::Pump;
using Veloran::Inside;

namespace
{
// The XML in this file spells this id out as text in its param attributes, so a change here has to
// be made there too.
constexpr std::uint32_t kLevel = 27001;

constexpr const char* kOneKnob =
    R"(<opengl_knob title="Knob" x="16" y="16" w="128" h="128" param="27001" disc_color="FF40A0FF"/>)";

struct GLKnobEditor
{
    // Everything the build looks up has to exist before BuildUI runs: the extras rows for the
    // opengl_knob tag, the parameter entry and the file on disk.
    explicit GLKnobEditor(const std::string& knobs = kOneKnob)
    {
        mBuilder.AddWidgetFactoryRows(JVL::GetExtrasFactoryRows());
        generator.mParams[kLevel] = MakeParam("Level", 0.25f, 0.5f);
        const std::string path = mFolder + "knob.xml";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before BuildUI opens the same path.
        std::ofstream(path, std::ios::binary)
            << R"(<rootnode><components x="0" y="0" w="160" h="160" bg-color="FF15181D">)" << knobs
            << "</components></rootnode>";
        mResult = mBuilder.BuildUI(path);
        mView = std::make_unique<UI::BaseView>("Base View", &mRoot, &mBuilder, true);
        mView->SetHostView();
        mView->addToDesktop(0);
        mView->setVisible(true);
    }
    // The order matters: the context is detached first, while the components it draws still exist,
    // then the view that points to mRoot goes. The children are cleared last but still before the
    // members are destroyed, so they go while the builder and generator are alive.
    ~GLKnobEditor()
    {
        mRoot.DetachOpenGL();
        mView->removeFromDesktop();
        mView.reset();
        mRoot.ClearSmartChildren();
    }
    bool Start()
    {
        mRoot.AttachOpenGL();
        UI::OpenGLContextHolder* holder = Inside<UI::ViewComp>(mRoot).GetOpenGLContextHolder();
        if (holder == nullptr)
            return false;
        // The second condition ends the wait early when the context is gone, so that a machine
        // without OpenGL fails at once and not after the full limit. Because either condition can
        // end it, the result is read again below.
        Pump(20000, [&] { return holder->IsRendering() || !Inside(*holder).HasContext(); });
        return holder->IsRendering();
    }
    // Repaints and waits for passes that render the OpenGL images.
    void Frames(int count)
    {
        UI::OpenGLContextHolder* holder = Inside<UI::ViewComp>(mRoot).GetOpenGLContextHolder();
        for (int i = 0; i < count; ++i)
        {
            // The count is read before the repaint, so a pass that finishes straight after the
            // request is still seen as new.
            const int before = holder->GetFramesRendered();
            mRoot.repaint();
            Pump(5000, [&] { return holder->GetFramesRendered() > before; });
        }
        Pump(50);
    }
    JVL::OpenGLSlider* Knob() { return dynamic_cast<JVL::OpenGLSlider*>(mBuilder.FindComponent("Knob")); }

    // The declaration order is needed: mBuilder takes the address of mRoot and is given generator,
    // and mResources is built from mFolder, so each must come after what it uses.
    MemoryGenerator generator;
    UI::ViewComp mRoot;
    MemoryBuilder mBuilder{&mRoot, generator};
    std::unique_ptr<UI::BaseView> mView;
    std::string mFolder = GraphicsTest::ScratchFolder();
    GraphicsTest::ScopedResourcesFolder mResources{mFolder};
    bool mResult = false;
};

// Largest difference over red, green and blue, with alpha ignored. FF40A0FF against FF44A0F9 gives
// max(4, 0, 6) = 6, which passes a limit of 8.
int Distance(juce::Colour a, juce::Colour b)
{
    return std::max({std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                     std::abs(a.getBlue() - b.getBlue())});
}
} // namespace

TEST(OpenGLKnobGL, TheFrameShowsTheKnobUprightAsItsSoftwarePainting)
{
    GLKnobEditor editor;
    ASSERT_TRUE(editor.mResult) << editor.mBuilder.GetLastError();
    JVL::OpenGLSlider* knob = editor.Knob();
    ASSERT_NE(knob, nullptr);
    // Taken before Start, while no context is attached, so this picture can only come from the
    // software painting.
    const juce::Image software = knob->createComponentSnapshot(knob->getLocalBounds());
    ASSERT_TRUE(editor.Start()) << "no OpenGL context under Xvfb";
    editor.Frames(3);
    // Without these two checks a knob that fell back to software painting would match the software
    // picture and the test would pass without testing OpenGL.
    ASSERT_TRUE(knob->IsDrawnWithOpenGL());
    ASSERT_FALSE(knob->HasOpenGLFailed());
    const juce::Image shown = ComponentsTest::CaptureWindow(*editor.mView);
    // The capture covers the whole view, so the probes are shifted by the knob's origin there. The
    // snapshot begins at the knob itself and needs no shift.
    const juce::Point<int> at = editor.mView->getLocalPoint(knob, juce::Point<int>());
    // Centre (64, 68.5); the ring between 25 and 47 pixels out.
    struct Probe
    {
        const char* where;
        juce::Point<int> point;
        juce::uint32 colour;
    };
    // The gap and the track are probed at mirrored heights, so a frame drawn upside down swaps
    // their colours and fails. The third point is 44 left and 9.5 below the centre, about 45
    // pixels out and so still inside the ring.
    const Probe probes[] = {
        {"the gap at the bottom", {64, 68 + 36}, JVL::OpenGLKnobGeometry::kGap},
        {"the track at the top", {64, 68 - 36}, JVL::OpenGLKnobGeometry::kTrack},
        {"the value arc on the left", {64 - 44, 68 + 10}, 0xFF40A0FFu},
    };
    for (const Probe& probe : probes)
    {
        EXPECT_LE(Distance(shown.getPixelAt(at.x + probe.point.x, at.y + probe.point.y), juce::Colour(probe.colour)), 8)
            << probe.where;
        EXPECT_LE(Distance(software.getPixelAt(probe.point.x, probe.point.y), juce::Colour(probe.colour)), 8)
            << probe.where << " (software)";
    }
}

TEST(OpenGLKnobGL, KnobsDestroyedWhileTheContextRenders)
{
    std::string knobs;
    for (int i = 0; i < 5; ++i)
        knobs += "<opengl_knob title=\"Knob " + std::to_string(i) + "\" x=\"" + std::to_string(30 * i) +
                 "\" y=\"10\" w=\"30\" h=\"30\" param=\"27001\" disc_color=\"FF40A0FF\"/>";
    GLKnobEditor editor(knobs);
    ASSERT_TRUE(editor.mResult) << editor.mBuilder.GetLastError();
    ASSERT_TRUE(editor.Start());
    for (int round = 0; round < 5; ++round)
    {
        auto* knob = dynamic_cast<JVL::OpenGLSlider*>(editor.mBuilder.FindComponent("Knob " + std::to_string(round)));
        ASSERT_NE(knob, nullptr);
        // All the knobs share this parameter, so each round gives the ones still alive a new value
        // to draw just before one is deleted.
        editor.generator.HostSets(kLevel, 0.2f * static_cast<float>(round));
        editor.Frames(2);
        // The knob must own a rendered image by now, or deleting it would not exercise the release
        // of one in use.
        ASSERT_TRUE(knob->GetOpenGLImage().isValid()) << round;
        // Destroyed on the message thread while frames keep coming.
        editor.mRoot.DeleteSmartChild(knob);
        // The knob pointer dangles from here on. These frames make the renderer run again without
        // it, which is where a stale reference would show.
        editor.Frames(2);
    }
    EXPECT_TRUE(Inside<UI::ViewComp>(editor.mRoot).GetOpenGLContextHolder()->IsRendering());
    EXPECT_EQ(editor.mRoot.GetSmartChildCount(), 0u);
}
