/*
 * Each window test builds a desktop window around a root component, adds drawing children, starts
 * the context holder, lets some passes run and then compares pixels, log lines or holder state.
 * GLWindow carries that sequence: children go in through Add, Start attaches the context and waits
 * for the verdict, Frames forces passes, and Read captures the result. Drawing happens on the
 * render thread while the expectations run on the message thread, so OpenGL state is collected
 * inside a blocking executeOnGLThread call and checked afterwards. The geometry and snapshot tests
 * need neither a window nor a context.
 */
#include "ComponentsTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Components/BlurableComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Components/GLDrawing.h"
#include "juceveloranlib/src/DeclarativeUI/Components/OpenGLContextHolder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/OpenGLRenderedSmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/Inside.h"

#include <atomic>
#include <cmath>

// OpenGL under Xvfb with Mesa: the context and its version handed to the
// message thread, the components' OpenGL images composited in the window, the
// content's shaders, a shader that fails, no context at all, and the
// geometry of the drawing functions.

using namespace ComponentsTest;
using namespace juce::gl;
using Veloran::Inside;

namespace
{
// The blue channel tells the band from the ground: 0x26 (38) for the ground against 0xDB (219) and
// 0xFF (255) for the band's two colours. Many pixel checks below therefore read only blue, and a
// pixel that differs from kGround shows that something was painted there.
const juce::Colour kGround(0xFF1E2126u);
const juce::Colour kInner(0xFF2A6FDBu);
const juce::Colour kOuter(0xFF9AE6FFu);

// A band between two arcs, drawn with OpenGL or, without it, in software.
class BandComponent : public SmartComponent
{
public:
    // With an empty program name the band uses the fixed pipeline and does not touch the shader
    // cache. A name makes each pass depend on that program loading.
    explicit BandComponent(std::string program = std::string()) : SmartComponent("band"), mProgram(std::move(program))
    {
        SetOpenGLRendered(true);
    }
    void RenderOpenGL() override
    {
        // A program that cannot be loaded ends the pass before anything is drawn or counted, so
        // mFrames counts only passes that drew the band.
        if (!mProgram.empty() && !mViewContext->mShaderCache.LoadProgram(mProgram))
        {
            ReportOpenGLFailure("shader program " + mProgram + " could not be used");
            return;
        }
        const auto w = static_cast<double>(getWidth());
        const auto h = static_cast<double>(getHeight());
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Passing the height as the bottom and 0 as the top makes y grow downwards, so Centre()
        // and the angles mean the same here as in the software painting.
        glOrtho(0.0, w, h, 0.0, -1.0, 1.0);
        UI::DrawArcBand(Centre(), 24.0f, 40.0f, 48, Start(), End(), kInner, kOuter);
        // Incremented during a pass on the render thread and read by the test on the message
        // thread, hence the atomic.
        mFrames.fetch_add(1);
    }
    void PaintWithoutOpenGL(juce::Graphics& g) override
    {
        juce::Path band;
        // JUCE measures arc angles clockwise from twelve o'clock, while Start() and End() count
        // from the positive x axis. Adding a quarter turn converts one to the other; without it
        // the software band would sit a quarter turn away from the OpenGL one.
        band.addCentredArc(Centre().x, Centre().y, 32.0f, 32.0f, 0.0f, Start() + juce::MathConstants<float>::halfPi,
                           End() + juce::MathConstants<float>::halfPi, true);
        g.setGradientFill(juce::ColourGradient(kInner, Centre().x, Centre().y + 24.0f, kOuter, Centre().x,
                                               Centre().y + 40.0f, false));
        // A 16 wide stroke centred on radius 32 covers radii 24 to 40, the same ring that
        // RenderOpenGL draws. Change both together.
        g.strokePath(band, juce::PathStrokeType(16.0f));
    }
    // The centre lies 10 below the middle because only the upper part of the ring is drawn. In a
    // 100 x 90 component it is (50, 55), so the top of the band runs from y = 15 to y = 31. The
    // pixel positions in the tests are worked out from this.
    juce::Point<float> Centre() const { return {getWidth() * 0.5f, getHeight() * 0.5f + 10.0f}; }
    // The band runs from 198 to 342 degrees. As y grows downwards, the sine is negative over that
    // range and the arc lies above the centre, with 270 degrees pointing straight up.
    static float Start() { return juce::MathConstants<float>::pi * 1.1f; }
    static float End() { return juce::MathConstants<float>::pi * 1.9f; }

    std::string mProgram;
    std::atomic<int> mFrames{0};
};

// A star filled through the stencil of the component's own image.
class StarComponent : public SmartComponent
{
public:
    StarComponent() : SmartComponent("star") { SetOpenGLRendered(true); }
    void RenderOpenGL() override
    {
        const float w = static_cast<float>(getWidth());
        const float h = static_cast<float>(getHeight());
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, w, h, 0.0, -1.0, 1.0);
        std::vector<float> star;
        // Ten corners alternate between an outer and an inner radius, stored as x, y pairs. At a
        // width of 60 the radii are 27 and 12, and the first corner is (30, 3), a tip pointing up,
        // because the angle starts at 0 and the cosine is subtracted.
        for (int i = 0; i < 10; ++i)
        {
            const float radius = (i % 2) == 0 ? w * 0.45f : w * 0.2f;
            const float angle = juce::MathConstants<float>::twoPi * static_cast<float>(i) / 10.0f;
            star.push_back(w * 0.5f + radius * std::sin(angle));
            star.push_back(h * 0.5f - radius * std::cos(angle));
        }
        // The callback paints a quad over the whole component, and the star's outline limits what
        // of it shows. The current colour holds until it is changed, so both top corners get the
        // first colour and both bottom corners the second, which gives a vertical gradient.
        UI::DrawGLVertexArray(star, [w, h] {
            glBegin(GL_QUADS);
            glColor4f(1.0f, 0.75f, 0.2f, 1.0f);
            glVertex2f(0.0f, 0.0f);
            glVertex2f(w, 0.0f);
            glColor4f(0.9f, 0.3f, 0.2f, 1.0f);
            glVertex2f(w, h);
            glVertex2f(0.0f, h);
            glEnd();
        });
        // The ring's radius of 0.46 of the width lies just outside the star's tips at 0.45, so it
        // encloses the star without cutting it.
        UI::DrawEllipseRing({w * 0.5f, h * 0.5f}, w * 0.46f, h * 0.46f, juce::Colour(0xFFE8E8E8u), 2.0f);
    }
};

// Takes a picture of another component before each OpenGL pass, as the blur
// views do with the toolkit's snapshot and the OpenGL content in it.
class Mirror : public SmartComponent
{
public:
    // The source is kept by reference and read before each pass, so it must live as long as the
    // mirror takes part in rendering. In the test both are children of the same root.
    explicit Mirror(SmartComponent& source) : SmartComponent("mirror"), mSource(source) {}
    void PrepareOpenGLFrame() override
    {
        SmartComponent::PrepareOpenGLFrame();
        // ARGB keeps an alpha channel in the picture, which lets the test tell an unpainted pixel
        // from a dark one.
        mPicture = mSource.CreateBufferedImage().convertedToFormat(juce::Image::ARGB);
        ++mPictures;
    }
    SmartComponent& mSource;
    juce::Image mPicture;
    int mPictures = 0;
};

// A disc rendered into a frame buffer of its own and drawn back as a
// texture over the whole component, with a shading frame along the edges and
// a glow along a square inside: the frame-buffer pass, the texture quad and
// the immediate-mode bands in the component's image.
class PassComponent : public SmartComponent
{
public:
    PassComponent() : SmartComponent("pass") { SetOpenGLRendered(true); }
    void RenderOpenGL() override
    {
        const auto w = static_cast<float>(getWidth());
        const auto h = static_cast<float>(getHeight());
        // The buffer is made in the first pass because creating it needs a current context, which
        // the constructor does not have. Later passes find it valid and reuse it.
        if (!mBuffer.isValid() && !mBuffer.initialise(*juce::OpenGLContext::getCurrentContext(), 32, 32))
        {
            ReportOpenGLFailure("no frame buffer for the pass");
            return;
        }
        // The buffer is cleared to red and gets a green disc of radius 10 in its middle. It is 32
        // pixels square whatever the component's size, so the later quad stretches it.
        const unsigned int texture =
            UI::RenderToFrameBuffer(&mBuffer, juce::Colour(0xFFC03030u),
                                    [] {
                                        UI::DrawFilledEllipse({16.0f, 16.0f}, 10.0f, 10.0f, juce::Colour(0xFF30C040u));
                                    },
                                    {});
        // Compared here, where the buffer belongs to the running context, and kept as an atomic
        // flag for the message thread to check.
        mTextureIsTheBuffers = texture == mBuffer.getTextureID();
        // The pass set viewport and scissor to the frame buffer.
        mViewContext->ReapplyViewport();
        // Both matrices are reset, so no transform left over from the buffer pass can move the
        // quad. The projection stays the selected matrix, and the glLoadIdentity calls further
        // down act on it.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // In the fixed pipeline's default texture mode the current colour multiplies the texture's
        // colours, so opaque white leaves them unchanged.
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        UI::DrawTextureQuad(texture, false, false, w, h);
        // glOrtho multiplies the selected matrix instead of replacing it, so each change of
        // coordinates has to start from the identity.
        glLoadIdentity();
        // Here y grows upwards for the shading frame; the glow below switches to y growing
        // downwards.
        glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
        UI::DrawInnerShadowFrame(w, h, 12.0f, 12.0f);
        glLoadIdentity();
        glOrtho(0.0, w, h, 0.0, -1.0, 1.0);
        // The outline repeats its first point to close the square. In an 80 x 80 component it runs
        // from 20 to 60 on both axes, and the glow fades from white to transparent white.
        UI::DrawPolylineEdgeGlow(
            {{20.0f, 20.0f}, {w - 20.0f, 20.0f}, {w - 20.0f, h - 20.0f}, {20.0f, h - 20.0f}, {20.0f, 20.0f}},
            juce::Colours::white, juce::Colours::white.withAlpha(0.0f));
        mFrames.fetch_add(1);
    }
    void OnOpenGLContextClosing() override
    {
        // The buffer's OpenGL objects belong to the context, so they are released here, before the
        // base class finishes its own closing work.
        mBuffer.release();
        SmartComponent::OnOpenGLContextClosing();
    }

    juce::OpenGLFrameBuffer mBuffer;
    std::atomic<bool> mTextureIsTheBuffers{false};
    std::atomic<int> mFrames{0};
};

// Lines of the log at a level that hold a text.
int CountAt(const ChannelLog& log, const std::string& level, const std::string& part)
{
    int count = 0;
    // The level must match exactly, while the text may stand anywhere in the message. An empty
    // text is found in every string, so CountAt(log, "error", "") counts all lines at the error
    // level.
    for (const logtest::LogLine& line : log.mLines)
        count += line.level == level && line.message.find(part) != std::string::npos ? 1 : 0;
    return count;
}

// A window that shows an editor root, with the holder of its OpenGL context.
struct GLWindow
{
    // The constructor makes the holder but attaches no context. Tests can therefore add children,
    // open a log or change the pixel format before Start.
    GLWindow(int width, int height)
    {
        mRoot = std::make_unique<SmartComponent>("root");
        mRoot->mViewContext = &mView;
        mRoot->mBackgroundColour = kGround;
        mRoot->setSize(width, height);
        mRoot->ResizeDrawables();
        mRoot->addToDesktop(0);
        mRoot->setVisible(true);
        mHolder = std::make_unique<UI::OpenGLContextHolder>(mView, *mRoot);
    }
    ~GLWindow()
    {
        // The holder goes first, while the root it was attached to still exists and is still on
        // the desktop.
        mHolder.reset();
        mRoot->removeFromDesktop();
    }
    // Puts a child into both the JUCE hierarchy and the smart child list and returns it with its
    // own type. Ownership passes to the root, so the returned pointer is only borrowed and dangles
    // once the root or DeleteSmartChild destroys the child.
    template <class Component>
    Component* Add(std::unique_ptr<Component> child, juce::Rectangle<int> bounds)
    {
        Component* raw = child.get();
        child->setBounds(bounds);
        mRoot->addAndMakeVisible(raw);
        mRoot->AddSmartChild(child.release());
        // The view context comes from the parent, so this has to follow the adding. Tests that
        // nest children by hand repeat the call for each nested child.
        raw->InheritViewContext();
        return raw;
    }
    // Attaches and waits until the context is accepted or given up.
    bool Start()
    {
        mHolder->Attach(*mRoot);
        // Waiting also ends when the holder has dropped its context, so a refusal is reported at
        // once instead of after the full limit. The return value then tells the two outcomes
        // apart.
        Pump(20000, [&] { return mHolder->IsRendering() || !Inside(*mHolder).HasContext(); });
        return mHolder->IsRendering();
    }
    // Repaints and waits for passes that render the OpenGL images.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // The counter is read before the repaint is requested, so a pass that finishes at once
            // is still noticed. A wait that runs out is not reported here; it shows up in the
            // caller's own expectations.
            const int before = mHolder->GetFramesRendered();
            mRoot->repaint();
            Pump(5000, [&] { return mHolder->GetFramesRendered() > before; });
        }
        Pump(50);
    }
    // What the window shows.
    juce::Image Read() const { return CaptureWindow(*mRoot); }

    // Members are destroyed in reverse order, so the view context outlives the root that points to
    // it and the holder that was built on both.
    UI::ViewContext mView;
    std::unique_ptr<SmartComponent> mRoot;
    std::unique_ptr<UI::OpenGLContextHolder> mHolder;
};

// A float uniform of a loaded program as the last pass left it (-1 when the
// program or the uniform is absent); an int one for samplers.
float ProgramUniform(GLWindow& window, const std::string& name, const std::string& uniform, bool sampler = false)
{
    // Stays -1 on both early returns below. The window must have a context, because GetContext()
    // is dereferenced without a check.
    float value = -1.0f;
    Inside(*window.mHolder)
        .GetContext()
        ->executeOnGLThread(
            [&](juce::OpenGLContext&) {
                using namespace juce::gl;
                // Programs belong to the context, so the lookup and the queries run on the render
                // thread. The closing true argument makes the call block until the lambda is done,
                // which keeps the captured locals valid.
                juce::OpenGLShaderProgram* program = window.mView.mShaderCache.GetProgram(name);
                if (program == nullptr)
                    return;
                const GLuint id = program->getProgramID();
                const GLint location = glGetUniformLocation(id, uniform.c_str());
                if (location < 0)
                    return;
                // A sampler uniform holds the number of a texture unit, so it is read as an
                // integer and widened to fit the common return type.
                if (sampler)
                {
                    GLint unit = -1;
                    glGetUniformiv(id, location, &unit);
                    value = static_cast<float>(unit);
                }
                else
                    glGetUniformfv(id, location, &value);
            },
            true);
    return value;
}

// The share of pixels whose channels differ by more than tolerance.
double DifferingShare(const juce::Image& a, const juce::Image& b, int tolerance)
{
    // The sizes are taken from the first image, so the second should be at least as large. An
    // empty first image gives 0 / 0, which is NaN and fails any less-than expectation.
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const juce::Colour p = a.getPixelAt(x, y);
            const juce::Colour q = b.getPixelAt(x, y);
            // The largest single channel difference decides, not the sum, and alpha is ignored.
            // With a tolerance of 24, a pixel that is 20 off in all three channels still counts as
            // equal.
            const int distance = std::max({std::abs(p.getRed() - q.getRed()), std::abs(p.getGreen() - q.getGreen()),
                                           std::abs(p.getBlue() - q.getBlue())});
            differing += distance > tolerance ? 1 : 0;
        }
    return static_cast<double>(differing) / (a.getWidth() * a.getHeight());
}

// The content's shaders, and the folder of the test's broken one.
struct ShaderFolders
{
    ShaderFolders()
    {
        Veloran::Resources& resources = *CSingleton<Veloran::Resources>::GetInstance();
        resources.AddNewResourcesPath(CONTENT_DIR "/");
        resources.AddNewResourcesPath(TEST_DATA_DIR "/");
    }
};
// Constructed with the other globals, before the tests run, so both folders are registered before
// a shader program is first looked up.
const ShaderFolders kShaderFolders;
} // namespace

TEST(OpenGLWindow, TheVersionIsReadOnTheRenderThreadAndHandedToTheMessageThread)
{
    GLWindow window(160, 100);
    // Opened before Start, because the version line is logged while the context is being accepted.
    ChannelLog log("gui");
    ASSERT_TRUE(window.Start()) << "no OpenGL context under Xvfb";
    const std::string version = Inside(*window.mHolder).GetVersionText();
    ASSERT_FALSE(version.empty());
    // Compares the first character only: a text that starts with "4.5" passes, one that starts
    // with "1.5" does not.
    EXPECT_GE(version[0], '2');
    EXPECT_EQ(log.Count(std::string("Found OpenGl version : ") + version[0]), 1);
    EXPECT_TRUE(window.mView.IsOpenGLActive());
    EXPECT_EQ(window.mView.mOpenGLContext, Inside(*window.mHolder).GetContext());
    EXPECT_EQ(window.mView.mRootComponent, window.mRoot.get());
    // Detaching must undo all that acceptance set up: the active flag, the context pointer in the
    // view and the cached image that redirected the root's painting.
    window.mHolder->Detach();
    EXPECT_FALSE(window.mView.IsOpenGLActive());
    EXPECT_EQ(window.mView.mOpenGLContext, nullptr);
    EXPECT_EQ(window.mRoot->getCachedComponentImage(), nullptr) << "the root paints in software again";
}

// Once the context is accepted the tree hears it, through the registered children.
TEST(OpenGLWindow, AnAcceptedContextReachesTheTreeAsAViewUpdate)
{
    struct Counting : SmartComponent
    {
        explicit Counting(const std::string& name) : SmartComponent(name) {}
        void PropagateViewUpdate() override
        {
            ++mUpdates;
            // The base call carries the update on to the children; without it the walk would stop
            // at this component.
            SmartComponent::PropagateViewUpdate();
        }
        int mUpdates = 0;
    };
    GLWindow window(120, 80);
    Counting* child = window.Add(std::make_unique<Counting>("child"), {0, 0, 40, 40});
    // Adding the child sends no view update, so the single one counted after Start comes from the
    // context being accepted.
    EXPECT_EQ(child->mUpdates, 0);
    ASSERT_TRUE(window.Start()) << "no OpenGL context under Xvfb";
    EXPECT_EQ(child->mUpdates, 1);
}

TEST(OpenGLWindow, ComponentsDrawnWithOpenGLAtTheirPlaces)
{
    GLWindow window(200, 110);
    BandComponent* band = window.Add(std::make_unique<BandComponent>(), {10, 10, 100, 90});
    window.Add(std::make_unique<StarComponent>(), {120, 25, 60, 60});
    // A software component over the band: the images are composited in the components' order.
    auto label = std::make_unique<SmartComponent>("label");
    label->mBackgroundColour = juce::Colour(0xC0101010u);
    // The drawables are resized only after Add has given the label its bounds.
    window.Add(std::move(label), {40, 36, 40, 14})->ResizeDrawables();
    // Adding OpenGL components is enough to set this flag; no context has been attached yet.
    EXPECT_TRUE(window.mView.mUsesOpenGL);
    ASSERT_TRUE(window.Start());
    window.Frames(3);
    EXPECT_GT(band->mFrames.load(), 0);
    EXPECT_TRUE(band->IsDrawnWithOpenGL());
    EXPECT_TRUE(band->GetOpenGLImage().isValid());
    const juce::Image shown = window.Read();
    EXPECT_TRUE(MatchesGolden(shown, "opengl_band"));
    // Where the label lies over the band it darkens the band's colour.
    EXPECT_LT(shown.getPixelAt(60, 38).getBlue(), 120);
    // Window point (60, 30) is (50, 20) in the band component, 35 above the centre at (50, 55) and
    // thus inside the ring of 24 to 40. It lies above the label, which starts at y = 36. Point
    // (60, 38) is 27 from the centre, also on the ring but under the label, whose alpha of about
    // 75 % leaves roughly a quarter of the band's blue.
    EXPECT_GT(shown.getPixelAt(60, 30).getBlue(), 200);
}

TEST(OpenGLWindow, PicturesTakenBeforeAPassHoldTheOpenGLContent)
{
    GLWindow window(200, 110);
    BandComponent* band = window.Add(std::make_unique<BandComponent>(), {10, 10, 100, 90});
    Mirror* mirror = window.Add(std::make_unique<Mirror>(*band), {120, 10, 10, 10});
    ASSERT_TRUE(window.Start());
    window.Frames(3);
    ASSERT_GT(mirror->mPictures, 1);
    ASSERT_TRUE(mirror->mPicture.isValid());
    // On the render thread, the band's picture is its OpenGL image; on the
    // message thread, its software form.
    const juce::Image onMessageThread = band->CreateBufferedImage().convertedToFormat(juce::Image::ARGB);
    // Point (50, 22) is 33 above the band's centre at (50, 55) and so on the ring, while (50, 50)
    // is only 5 from the centre, in the hole.
    const juce::Colour gl = mirror->mPicture.getPixelAt(50, 22);
    EXPECT_GT(gl.getAlpha(), 200);
    EXPECT_GT(gl.getBlue(), 200) << "the band's outer colour";
    EXPECT_EQ(mirror->mPicture.getPixelAt(50, 50).getAlpha(), 0) << "nothing inside the band";
    EXPECT_GT(onMessageThread.getPixelAt(50, 22).getAlpha(), 200);
}

TEST(OpenGLWindow, FrameBufferPassTextureQuadShadowFrameAndEdgeGlow)
{
    GLWindow window(100, 100);
    PassComponent* pass = window.Add(std::make_unique<PassComponent>(), {10, 10, 80, 80});
    ASSERT_TRUE(window.Start());
    window.Frames(3);
    ASSERT_GT(pass->mFrames.load(), 0);
    ASSERT_TRUE(pass->IsDrawnWithOpenGL());
    EXPECT_TRUE(pass->mTextureIsTheBuffers.load()) << "the pass gives the frame buffer's texture";
    const juce::Image shown = window.Read();
    // Turns component coordinates into window coordinates, since the component sits at (10, 10).
    const auto at = [&](int x, int y) { return shown.getPixelAt(10 + x, 10 + y); };
    // The texture stretched 32 -> 80: the disc in the middle, the cleared colour around it.
    EXPECT_GT(at(40, 40).getGreen(), 150);
    // Component point (40, 40) is the disc's centre. The disc's radius of 10 becomes 25 after
    // stretching, so (14, 14), about 37 away, shows the cleared red and is also just clear of the
    // 12 wide shading frame.
    EXPECT_LT(at(40, 40).getRed(), 100);
    EXPECT_GT(at(14, 14).getRed(), 150);
    EXPECT_LT(at(14, 14).getGreen(), 100);
    // The shading frame darkens the edges, most at the border.
    EXPECT_LT(at(2, 40).getRed() + 40, at(14, 14).getRed());
    // One point near the left edge and one near the bottom edge are each compared with the
    // unshaded red at (14, 14). The margin of 40 keeps rounding from passing as shading.
    EXPECT_LT(at(40, 77).getRed() + 40, at(14, 14).getRed());
    // The glow lies outside the square: lighter than the disc above its top edge.
    EXPECT_GT(at(40, 19).getRed(), at(40, 40).getRed() + 40);
    // The square's top edge is at y = 20. The points at 19 and 24 are both within 25 of the
    // centre, so they lie on the disc and any difference between them comes from the glow.
    EXPECT_EQ(at(40, 24).getRed(), at(40, 40).getRed()) << "nothing inside the square";
}

TEST(OpenGLWindow, RotatedComponentsAndTheOverlayOverOpenGLContent)
{
    GLWindow window(120, 110);
    BandComponent* band = window.Add(std::make_unique<BandComponent>(), {10, 10, 90, 90});
    // In a 90 x 90 component the middle of the band's top is 32 above its centre at (45, 55),
    // which is (45, 23). A clockwise quarter turn about the component's middle (45, 45) moves it
    // to (67, 45), the point checked below.
    band->SetRotation(90.0f);
    ASSERT_TRUE(window.Start());
    window.Frames(3);
    // The band's image turns with the component: its top now lies on the right.
    const auto blueAt = [](const juce::Image& image, int x, int y) {
        return image.getPixelAt(10 + x, 10 + y).getBlue();
    };
    juce::Image shown = window.Read();
    EXPECT_GT(blueAt(shown, 67, 45), 180) << "the top of the band, turned to the right";
    EXPECT_EQ(blueAt(shown, 16, 40), kGround.getBlue()) << "where the left end was";

    band->SetRotation(0.0f);
    window.Frames(2);
    shown = window.Read();
    // Point (16, 40) is about 33 from the centre, near the band's left end. It must be ground
    // while turned and blue once the rotation is back to 0; this value is also the reference for
    // the overlay.
    const int plain = blueAt(shown, 16, 40);
    EXPECT_GT(plain, 180);

    // The overlay of a component covers the OpenGL content of its children.
    window.mRoot->mOpenGLOverlayColour = juce::Colour(0x80000000u);
    window.Frames(2);
    shown = window.Read();
    // Black at alpha 0x80 leaves about half of the blue, so 60 % of the plain value is a limit
    // with some room.
    EXPECT_LT(blueAt(shown, 16, 40), plain * 6 / 10);
    // No child covers (2, 2), so this checks that the overlay also darkens the root's own
    // background.
    EXPECT_LT(shown.getPixelAt(2, 2).getBlue(), kGround.getBlue()) << "over the whole component";
}

TEST(OpenGLWindow, TheContentShadersBuildOnceAndSwitchingToTheCurrentOneCostsNothing)
{
    GLWindow window(40, 40);
    ASSERT_TRUE(window.Start());
    // Filled on the render thread and checked on the test's thread after the blocking call. The -1
    // values would remain visible if a query had not run.
    struct Result
    {
        std::vector<std::string> mFailed;
        int mBuilt = 0;
        bool mSameProgramAfterRepeat = false;
        GLint mInUse = -1;
        GLint mAfterDefault = -1;
        bool mSecond = false;
    } result;
    const std::vector<std::string> programs = {"common/Texture",    "common/BlurX",      "common/BlurY",
                                               "common/ConvoBlurX", "common/ConvoBlurY", "common/FeedbackTracer"};
    Inside(*window.mHolder)
        .GetContext()
        ->executeOnGLThread(
            [&](juce::OpenGLContext&) {
                UI::GLShaderCache& cache = window.mView.mShaderCache;
                for (const std::string& name : programs)
                    if (!cache.LoadProgram(name))
                        result.mFailed.push_back(name);
                // A second loop, after all programs have been loaded, shows that loading one does
                // not push another out of the cache.
                for (const std::string& name : programs)
                    result.mBuilt += cache.GetProgram(name) != nullptr ? 1 : 0;
                // A program built again would be a new object with a new OpenGL name.
                const juce::OpenGLShaderProgram* blur = cache.GetProgram("common/BlurX");
                const GLuint blurId = blur != nullptr ? blur->getProgramID() : 0;
                // FeedbackTracer was loaded last, so the first call really switches to BlurX and
                // the second asks for the program already in use.
                result.mSecond = cache.LoadProgram("common/BlurX") && cache.LoadProgram("common/BlurX");
                result.mSameProgramAfterRepeat =
                    blur != nullptr && cache.GetProgram("common/BlurX") == blur && blur->getProgramID() == blurId;
                // OpenGL reports 0 when no program is in use, so a value above 0 means BlurX is
                // bound, and 0 after the next load means the fixed pipeline is back.
                glGetIntegerv(GL_CURRENT_PROGRAM, &result.mInUse);
                cache.LoadProgram(UI::GLShaderCache::kDefaultProgram);
                glGetIntegerv(GL_CURRENT_PROGRAM, &result.mAfterDefault);
            },
            true);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(result.mFailed.empty()) << result.mFailed.front();
    EXPECT_EQ(result.mBuilt, 6);
    EXPECT_TRUE(result.mSecond);
    EXPECT_TRUE(result.mSameProgramAfterRepeat);
    EXPECT_GT(result.mInUse, 0);
    EXPECT_EQ(result.mAfterDefault, 0) << "the fixed pipeline, without reading a file";
}

TEST(OpenGLWindow, AShaderThatFailsIsLoggedAndTheComponentPaintsInSoftware)
{
    GLWindow window(200, 110);
    BandComponent* band = window.Add(std::make_unique<BandComponent>("broken"), {10, 10, 100, 90});
    ChannelLog log("gui");
    ASSERT_TRUE(window.Start());
    window.Frames(2);
    // The failure is found during a pass, and the component may learn of it a little later. The
    // wait covers that gap, and the frames after it let the software form reach the window.
    Pump(200, [&] { return band->HasOpenGLFailed(); });
    window.Frames(2);
    EXPECT_TRUE(band->HasOpenGLFailed());
    EXPECT_FALSE(band->IsDrawnWithOpenGL());
    // Several passes have run by now, so a count of one also shows that the failing program does
    // not log again on each frame.
    EXPECT_EQ(log.Count("[GLShaderCache] Shader program broken failed to build: fragment shader: "), 1)
        << "one clear line with the compiler's message";
    EXPECT_EQ(log.Count("[OpenGL] band is painted without OpenGL: shader program broken could not be used"), 1);
    // The window shows the component's software form, as a snapshot paints it.
    const juce::Image shown = window.Read();
    const juce::Image software = Snapshot(*window.mRoot);
    // At 200 x 110 the window has 22000 pixels, so fewer than 440 may differ by more than 40 in a
    // channel.
    EXPECT_LT(DifferingShare(shown, software, 40), 0.02);
    EXPECT_NE(shown.getPixelAt(60, 30), kGround) << "the band is there";
}

TEST(OpenGLWindow, WithoutAContextTheEditorPaintsInSoftware)
{
    GLWindow window(120, 80);
    window.Add(std::make_unique<BandComponent>(), {10, 0, 100, 80});
    // Has to come before Start, because the pixel format matters when the context is attached.
    Inside(*window.mHolder).SetImpossiblePixelFormat();
    ChannelLog log("gui");
    EXPECT_FALSE(window.Start());
    EXPECT_FALSE(Inside(*window.mHolder).HasContext());
    EXPECT_EQ(window.mRoot->getCachedComponentImage(), nullptr);
    EXPECT_EQ(CountAt(log, "warning", "glGetString returned nullptr"), 1);
    EXPECT_EQ(CountAt(log, "error", ""), 0);
    // The band's centre is at (50, 50) in its 100 x 80 component, and window point (60, 18) is 32
    // above it, in the middle of the 16 wide stroke.
    EXPECT_NE(Snapshot(*window.mRoot).getPixelAt(60, 18), kGround) << "the band in software";
}

// A version text that is missing reads as a context that cannot be used; a
// version 1 context is dropped without a failure once its version is logged.
TEST(OpenGLWindow, AContextWithoutAUsableVersionIsDroppedAndTheEditorPaintsInSoftware)
{
    struct Case
    {
        const char* mVersion;
        int mFailureLines;
        int mVersionLines;
    };
    for (const Case& c : {Case{"", 1, 0}, Case{"1.5 Mesa 22.3.6", 0, 1}})
    {
        SCOPED_TRACE(std::string("version \"") + c.mVersion + "\"");
        GLWindow window(120, 80);
        window.Add(std::make_unique<BandComponent>(), {10, 0, 100, 80});
        // A real context is accepted first, then TakeVersion hands the holder the text of the case
        // as if the driver had reported it.
        ASSERT_TRUE(window.Start()) << "no OpenGL context under Xvfb";
        // Opened after Start, so the line for the real version is not among those counted.
        ChannelLog log("gui");
        Inside(*window.mHolder).TakeVersion(c.mVersion);
        EXPECT_FALSE(window.mHolder->HasContext());
        EXPECT_FALSE(window.mHolder->IsRendering());
        EXPECT_FALSE(window.mView.IsOpenGLActive());
        EXPECT_EQ(window.mView.mOpenGLContext, nullptr);
        // The empty text gives one warning and no version line; the version 1 text gives the
        // version line and no warning. Both cases end with the context gone and the root painted
        // in software.
        EXPECT_EQ(CountAt(log, "warning", "glGetString returned nullptr"), c.mFailureLines);
        EXPECT_EQ(CountAt(log, "notice", "Found OpenGl version : 1"), c.mVersionLines);
        EXPECT_EQ(CountAt(log, "error", ""), 0);
        EXPECT_EQ(window.mRoot->getCachedComponentImage(), nullptr) << "the root paints in software again";
        EXPECT_NE(Snapshot(*window.mRoot).getPixelAt(60, 18), kGround) << "the band in software";
    }
}

TEST(OpenGLWindow, ComponentsDestroyedWhileTheContextRenders)
{
    GLWindow window(160, 100);
    ASSERT_TRUE(window.Start());
    for (int round = 0; round < 5; ++round)
    {
        BandComponent* band = window.Add(std::make_unique<BandComponent>(), {10, 5, 100, 90});
        window.Frames(2);
        ASSERT_TRUE(band->GetOpenGLImage().isValid());
        // Destroyed on the message thread: its image goes to the render thread
        // to be released, and no frame reads the component afterwards.
        window.mRoot->removeChildComponent(band);
        // This destroys the component, so band must not be used after it. The frames that follow
        // give the renderer a chance to run without the component, and each round repeats that on
        // the same context.
        window.mRoot->DeleteSmartChild(band);
        window.Frames(2);
    }
    EXPECT_TRUE(window.mHolder->IsRendering());
    EXPECT_EQ(window.mRoot->GetSmartChildCount(), 0u);
}

TEST(OpenGLWindow, ViewportStack)
{
    GLWindow window(64, 64);
    ASSERT_TRUE(window.Start());
    struct Boxes
    {
        GLint mScissor[4][4]{};
        GLint mViewport[4]{};
        juce::Rectangle<int> mClip;
    } boxes;
    Inside(*window.mHolder)
        .GetContext()
        ->executeOnGLThread(
            [&](juce::OpenGLContext&) {
                UI::ViewContext& view = window.mView;
                // A scale of 1 makes logical and pixel coordinates equal, so the rectangles below
                // can be compared directly with what OpenGL reports.
                view.mRenderScale = 1.0f;
                view.BeginRenderTarget({0, 0, 64, 64});
                view.PushViewport({0, 0, 40, 40});
                glGetIntegerv(GL_SCISSOR_BOX, boxes.mScissor[0]);
                // This rectangle starts at 50, outside the pushed 40 x 40 area, so the clip
                // becomes their empty intersection instead of the new rectangle.
                view.PushViewport({50, 50, 10, 10});
                glGetIntegerv(GL_SCISSOR_BOX, boxes.mScissor[1]);
                boxes.mClip = Inside(view).GetClipTop();
                // Popping must restore the previous scissor in OpenGL itself, not only on the
                // stack, so the box is read back after each step.
                view.PopViewport();
                glGetIntegerv(GL_SCISSOR_BOX, boxes.mScissor[2]);
                view.PopViewport();
                glGetIntegerv(GL_SCISSOR_BOX, boxes.mScissor[3]);
                glGetIntegerv(GL_VIEWPORT, boxes.mViewport);
            },
            true);
    EXPECT_EQ(std::vector<GLint>(boxes.mScissor[0], boxes.mScissor[0] + 4), (std::vector<GLint>{0, 0, 40, 40}));
    EXPECT_TRUE(boxes.mClip.isEmpty()) << "a rectangle outside the scissor leaves an empty one";
    EXPECT_EQ(std::vector<GLint>(boxes.mScissor[1], boxes.mScissor[1] + 4), (std::vector<GLint>{0, 0, 0, 0}));
    EXPECT_EQ(std::vector<GLint>(boxes.mScissor[2], boxes.mScissor[2] + 4), (std::vector<GLint>{0, 0, 40, 40}));
    EXPECT_EQ(std::vector<GLint>(boxes.mScissor[3], boxes.mScissor[3] + 4), (std::vector<GLint>{0, 0, 64, 64}))
        << "the last pop restores the whole target";
    EXPECT_EQ(std::vector<GLint>(boxes.mViewport, boxes.mViewport + 4), (std::vector<GLint>{0, 0, 64, 64}));
}

TEST(OpenGLGeometry, Table)
{
    UI::Polyline arc;
    // Four steps give five points, both ends included: half a turn at radius 2 runs from (2, 0) to
    // (-2, 0).
    UI::AppendArcPoints(arc, {0.0f, 0.0f}, 2.0f, 4, 0.0f, juce::MathConstants<float>::pi);
    ASSERT_EQ(arc.size(), 5u);
    EXPECT_NEAR(arc.front().x, 2.0f, 1e-5f);
    EXPECT_NEAR(arc.back().x, -2.0f, 1e-5f);
    EXPECT_NEAR(arc.back().y, 0.0f, 1e-5f);
    // Points are appended to what the polyline already holds, so the size stays at the earlier 5
    // when nothing is added.
    UI::AppendArcPoints(arc, {0.0f, 0.0f}, 2.0f, 4, 1.0f, 1.0f);
    EXPECT_EQ(arc.size(), 5u) << "start >= end appends nothing";

    UI::Polyline curve;
    UI::FlattenCubicBeziers({{juce::Point<float>(0, 0), {1, 2}, {3, 2}, {4, 0}}}, curve);
    // One curve becomes 20 steps plus its starting point, and the two ends match the control
    // points exactly.
    ASSERT_EQ(curve.size(), 21u);
    EXPECT_EQ(curve.back(), juce::Point<float>(4.0f, 0.0f));
    EXPECT_EQ(curve.front(), juce::Point<float>(0.0f, 0.0f));

    std::vector<float> strip;
    UI::BuildThickPolyline({{0.0f, 0.0f}, {10.0f, 0.0f}}, strip, 2.0f);
    // Each point yields two vertices, half the width to either side: for (0, 0) and a width of 2
    // these are (0, 1) and (0, -1).
    EXPECT_EQ(strip, (std::vector<float>{0, 1, 0, -1, 10, 1, 10, -1}));
    UI::BuildThickPolyline({{0.0f, 0.0f}}, strip, 2.0f);
    // One point has no direction to widen along. The strip still held the previous result, so this
    // also shows that the output is replaced, not appended to.
    EXPECT_TRUE(strip.empty());
    // A closed square: a quad per side and the first side again, which closes
    // the strip; the corners are mitred.
    UI::BuildThickPolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, strip, 2.0f);
    // Four sides and the repeated first one make 5 quads of 4 vertices with 2 floats each, 40
    // floats in all. At the corner (0, 0) the mitre gives (1, 1) inside and (-1, -1) outside.
    ASSERT_EQ(strip.size(), 5u * 4u * 2u);
    EXPECT_NEAR(strip[0], 1.0f, 1e-5f);
    EXPECT_NEAR(strip[1], 1.0f, 1e-5f);
    EXPECT_NEAR(strip[2], -1.0f, 1e-5f);
    EXPECT_NEAR(strip[3], -1.0f, 1e-5f);
    // Repeated points give no NaN.
    UI::BuildThickPolyline({{0, 0}, {0, 0}, {5, 5}}, strip, 2.0f);
    // Two equal points form a segment of length zero, and dividing by that length would put NaN
    // into the strip.
    for (const float v : strip)
        EXPECT_FALSE(std::isnan(v));

    EXPECT_EQ(UI::EllipseSegmentCount(100.0f, 60.0f), 30);
    EXPECT_EQ(UI::EllipseSegmentCount(10.0f, 10.0f), 20);
    EXPECT_EQ(UI::EllipseSegmentCount(1.0e9f, 1.0e9f), 4096) << "bounded";

    std::vector<float> floats;
    UI::PointsToFloatArray({{1, 2}, {3, 4}}, floats);
    EXPECT_EQ(floats, (std::vector<float>{1, 2, 3, 4}));

    juce::Path path;
    path.addRectangle(0.0f, 0.0f, 4.0f, 2.0f);
    path.startNewSubPath(10.0f, 10.0f);
    path.lineTo(12.0f, 10.0f);
    std::vector<UI::Polyline> polylines;
    UI::FlattenPathToPolylines(path, polylines);
    ASSERT_EQ(polylines.size(), 2u);
    EXPECT_EQ(polylines[0].size(), 5u) << "a closed sub-path ends with its end point";
    EXPECT_EQ(polylines[1].size(), 1u);
    UI::FlattenPathToPolylines(juce::Path(), polylines);
    // An empty path leaves the two earlier polylines in place; the function does not clear its
    // output.
    EXPECT_EQ(polylines.size(), 2u);

    bool drawn = false;
    // Without a buffer the drawing callback is not run, and the result is the largest unsigned
    // value instead of a texture name.
    EXPECT_EQ(UI::RenderToFrameBuffer(nullptr, juce::Colours::black, [&] { drawn = true; }, {}),
              static_cast<unsigned int>(-1));
    EXPECT_FALSE(drawn);
}

TEST(OpenGLSnapshot, MadeWhenAskedForGrowsWhileOpenGLIsUsedAndGoesWithout)
{
    UI::ViewContext view;
    SmartComponent root("root");
    root.setSize(100, 50);
    view.mRootComponent = &root;
    EXPECT_FALSE(view.GetSnapshotImage().isValid()) << "none without OpenGL";
    EXPECT_EQ(view.GetSnapshotPixels(), nullptr);
    view.mUsesOpenGL = true;
    view.mRenderScale = 2.0f;
    // Updating only adjusts an image that already exists. GetSnapshotImage is what creates one, so
    // the check below uses GetHeldSnapshotImage, which looks without creating.
    view.UpdateSnapshotImage();
    EXPECT_FALSE(Inside(view).GetHeldSnapshotImage().isValid()) << "a resize alone makes no image";
    // The image is in physical pixels: 100 x 50 at a scale of 2 gives 200 x 100.
    EXPECT_EQ(view.GetSnapshotImage().getWidth(), 200);
    EXPECT_EQ(view.GetSnapshotImage().getHeight(), 100);
    EXPECT_NE(view.GetSnapshotPixels(), nullptr);
    root.setSize(50, 20);
    view.UpdateSnapshotImage();
    // The smaller editor needs only 100 x 40 pixels, which fit into the existing image.
    EXPECT_EQ(view.GetSnapshotImage().getWidth(), 200) << "never reallocated for a smaller editor";
    root.setSize(150, 60);
    view.UpdateSnapshotImage();
    // Now 150 x 60 at a scale of 2 no longer fits, so the update itself grows the image to 300 x
    // 120 without another request for it.
    EXPECT_EQ(Inside(view).GetHeldSnapshotImage().getWidth(), 300) << "an image asked for follows the editor";
    EXPECT_EQ(Inside(view).GetHeldSnapshotImage().getHeight(), 120);
    view.mUsesOpenGL = false;
    view.UpdateSnapshotImage();
    // Turning OpenGL off and updating drops the held image, and asking again does not create a new
    // one.
    EXPECT_FALSE(Inside(view).GetHeldSnapshotImage().isValid());
    EXPECT_FALSE(view.GetSnapshotImage().isValid());
    EXPECT_EQ(view.GetSnapshotPixels(), nullptr);
}

// ---- Components painted through a texture, and blurred pages ---------------------------------------

namespace
{
// Vertical stripes, two pixels wide, over a top and a bottom colour.
class StripesComponent : public SmartComponent
{
public:
    StripesComponent() : SmartComponent("stripes") {}
    void PaintBackground(juce::Graphics& g) override
    {
        g.setColour(juce::Colour(0xFFD04020u));
        g.fillRect(0, 0, getWidth(), getHeight() / 2);
        g.setColour(juce::Colour(0xFF2040D0u));
        // The bottom half takes the remainder, so an odd height leaves no unpainted row: a height
        // of 101 splits into 50 and 51.
        g.fillRect(0, getHeight() / 2, getWidth(), getHeight() - getHeight() / 2);
        g.setColour(juce::Colours::white);
        // Stripes of two pixels every four put a sharp edge after every second pixel, which gives
        // a high row contrast that a blur along the row must lower.
        for (int x = 0; x < getWidth(); x += 4)
            g.fillRect(x, 0, 2, getHeight());
    }
};

// How much neighbouring pixels of a row differ, summed over the row.
int RowContrast(const juce::Image& image, int y, int from, int to)
{
    // Flat areas add nothing and each sharp edge adds its full jump. From white to the upper red
    // that is 47 + 191 + 223 = 461, so the 79 edges between x = 20 and 180 give about 36000 for a
    // sharp row.
    int sum = 0;
    for (int x = from; x + 1 < to; ++x)
    {
        const juce::Colour a = image.getPixelAt(x, y);
        const juce::Colour b = image.getPixelAt(x + 1, y);
        sum += std::abs(a.getRed() - b.getRed()) + std::abs(a.getGreen() - b.getGreen()) +
               std::abs(a.getBlue() - b.getBlue());
    }
    return sum;
}

struct ContextCount : SmartComponent
{
    ContextCount() : SmartComponent("counter") {}
    void OnOpenGLContextCreated() override
    {
        // Counted before the base call, so the tests can tell one notification from several.
        ++mCreated;
        SmartComponent::OnOpenGLContextCreated();
    }
    int mCreated = 0;
};
} // namespace

TEST(OpenGLRenderedComponent, ItsSoftwarePaintingComesThroughTheTextureAndOnlyChangesArePaintedAgain)
{
    GLWindow window(200, 120);
    auto panel = std::make_unique<UI::OpenGLRenderedSmartComponent>("panel");
    panel->mBackgroundColour = kInner;
    UI::OpenGLRenderedSmartComponent* raw = window.Add(std::move(panel), {10, 10, 180, 100});
    raw->ResizeDrawables();
    auto tile = std::make_unique<SmartComponent>("tile");
    tile->mBackgroundColour = juce::Colour(0xFFE03030u);
    tile->setBounds(20, 20, 40, 30);
    SmartComponent* tileRaw = tile.get();
    // Add only serves children of the root, so the tile is attached to the panel by hand in the
    // same order.
    raw->addAndMakeVisible(tileRaw);
    raw->AddSmartChild(tile.release());
    tileRaw->InheritViewContext();
    tileRaw->ResizeDrawables();
    EXPECT_TRUE(window.mView.mUsesOpenGL);
    EXPECT_EQ(Inside(*raw).GetCachedTexture(), nullptr) << "no texture before a context";
    // Painted before a context exists, this is the software reference for the picture that later
    // comes through the texture.
    const juce::Image software = Snapshot(*window.mRoot).convertedToFormat(juce::Image::ARGB);

    ASSERT_TRUE(window.Start());
    window.Frames(3);
    UI::OpenGLRenderedSmartComponent::CachedTexture* texture = Inside(*raw).GetCachedTexture();
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(Inside(*texture).GetFrameBuffer(), nullptr);
    EXPECT_TRUE(raw->IsDrawnWithOpenGL());
    const juce::Image shown = window.Read();
    EXPECT_LT(DifferingShare(shown, software, 24), 0.01) << "the same picture as in software";
    // The tile covers 30 to 70 across and 30 to 60 down in the window, and (50, 45) is its middle.
    // In an upside-down texture the tile would lie between 60 and 90, and this point would show
    // the panel's colour.
    EXPECT_EQ(shown.getPixelAt(50, 45).getRed(), 0xE0) << "the tile, right side up";
    EXPECT_TRUE(Inside(*texture).GetDirtyAreas().isEmpty());

    // A change of the tile: only its area is painted again, and the window shows it.
    tileRaw->mBackgroundColour = juce::Colour(0xFF30E030u);
    tileRaw->repaint();
    // The dirty area is in the panel's coordinates and is read before Frames, because the next
    // pass paints it and empties the list.
    EXPECT_EQ(Inside(*texture).GetDirtyAreas().getBounds(), juce::Rectangle<int>(20, 20, 40, 30));
    window.Frames(2);
    EXPECT_TRUE(Inside(*texture).GetDirtyAreas().isEmpty()) << "the pass painted the area";
    EXPECT_GT(window.Read().getPixelAt(50, 45).getGreen(), 0xC0);
    EXPECT_EQ(window.Read().getPixelAt(150, 80), shown.getPixelAt(150, 80)) << "the rest kept";

    // A layout repaints everything; an empty component has nothing to paint.
    raw->UpdateChildrenBounds();
    EXPECT_EQ(Inside(*texture).GetDirtyAreas().getBounds(), raw->getLocalBounds());
    // With a width of 0 even invalidateAll must record no area. The size is restored afterwards so
    // the detach runs on a normal component.
    raw->setSize(0, 100);
    texture->invalidateAll();
    EXPECT_TRUE(Inside(*texture).GetDirtyAreas().isEmpty());
    raw->setSize(180, 100);

    window.mHolder->Detach();
    EXPECT_EQ(Inside(*raw).GetCachedTexture(), nullptr) << "the texture goes with the context";
    EXPECT_EQ(raw->getCachedComponentImage(), nullptr);
}

TEST(OpenGLRenderedComponent, AViewAdapterAddedToARunningContextTellsItsSubtreeOnce)
{
    GLWindow window(120, 80);
    ASSERT_TRUE(window.Start());
    // Makes sure a pass has run before the adapter joins, so the adapter has missed the context's
    // creation.
    window.Frames(1);
    auto adapter = std::make_unique<UI::BaseViewOpenGLAdapter>("Slot 0 View Comp");
    auto counter = std::make_unique<ContextCount>();
    ContextCount* counterRaw = counter.get();
    counter->setBounds(0, 0, 10, 10);
    adapter->addAndMakeVisible(counterRaw);
    adapter->AddSmartChild(counter.release());
    UI::BaseViewOpenGLAdapter* raw = window.Add(std::move(adapter), {0, 0, 120, 80});
    // Add passed the view context to the adapter only; its child was attached earlier and needs
    // its own call.
    counterRaw->InheritViewContext();
    EXPECT_FALSE(Inside(*raw).KnowsOpenGLContext());
    window.Frames(3);
    EXPECT_TRUE(Inside(*raw).KnowsOpenGLContext());
    // Three frames were requested, yet the child hears of the context once, so the adapter must
    // remember that it has passed the news on.
    EXPECT_EQ(counterRaw->mCreated, 1);
}

// The adapter is walked as an OpenGL component, but only its children draw:
// it makes no image of its own and does not by itself turn the view's OpenGL
// use on.
TEST(OpenGLRenderedComponent, AViewAdapterIsRenderedWithOpenGLButOnlyItsChildrenDraw)
{
    GLWindow window(120, 80);
    auto adapter = std::make_unique<UI::BaseViewOpenGLAdapter>("Slot 1 View Comp");
    EXPECT_TRUE(adapter->IsOpenGLRendered());
    auto plain = std::make_unique<ContextCount>();
    ContextCount* plainRaw = plain.get();
    plain->setBounds(0, 0, 10, 10);
    adapter->addAndMakeVisible(plainRaw);
    adapter->AddSmartChild(plain.release());
    UI::BaseViewOpenGLAdapter* raw = window.Add(std::move(adapter), {0, 0, 120, 80});
    plainRaw->InheritViewContext();
    // The adapter and a plain child are in the tree, but neither draws with OpenGL. The flag turns
    // true only after the star below inherits the view context.
    EXPECT_FALSE(window.mView.mUsesOpenGL);
    EXPECT_FALSE(raw->HasOpenGLContent());

    auto star = std::make_unique<StarComponent>();
    StarComponent* starRaw = star.get();
    star->setBounds(20, 10, 60, 60);
    raw->addAndMakeVisible(starRaw);
    raw->AddSmartChild(star.release());
    starRaw->InheritViewContext();
    EXPECT_TRUE(window.mView.mUsesOpenGL);
    EXPECT_TRUE(raw->HasOpenGLContent());
    ASSERT_TRUE(window.Start());
    window.Frames(3);
    EXPECT_TRUE(Inside(*raw).KnowsOpenGLContext());
    EXPECT_EQ(plainRaw->mCreated, 1);
    EXPECT_TRUE(starRaw->GetOpenGLImage().isValid()) << "the child still renders";
    EXPECT_FALSE(raw->GetOpenGLImage().isValid()) << "the adapter has no image of its own";
    const juce::Image shown = window.Read();
    // The star covers (20, 10) to (80, 70), so (5, 75) lies outside it but within the adapter,
    // while (50, 40) is the star's centre.
    EXPECT_EQ(shown.getPixelAt(5, 75), kGround) << "nothing of the adapter covers the root";
    EXPECT_NE(shown.getPixelAt(50, 40), kGround) << "the star shows";
}

TEST(BlurablePage, ASlideFreezesThePageIntoABlurredPictureAndItsEndBringsTheChildrenBack)
{
    GLWindow window(200, 120);
    UI::BlurableComponent* page = window.Add(std::make_unique<UI::BlurableComponent>("page"), {10, 10, 180, 100});
    auto stripes = std::make_unique<StripesComponent>();
    StripesComponent* stripesRaw = stripes.get();
    stripes->setBounds(0, 0, 180, 100);
    page->addAndMakeVisible(stripesRaw);
    page->AddSmartChild(stripes.release());
    stripesRaw->InheritViewContext();
    auto hidden = std::make_unique<SmartComponent>("hidden");
    SmartComponent* hiddenRaw = hidden.get();
    // addChildComponent leaves the child invisible. It serves to check that ending the blur
    // restores the earlier visibility and does not simply show every child.
    page->addChildComponent(hiddenRaw);
    page->AddSmartChild(hidden.release());
    ASSERT_TRUE(window.Start());
    window.Frames(2);
    const juce::Image sharp = window.Read();
    const int sharpContrast = RowContrast(sharp, 30, 20, 180);
    ASSERT_GT(sharpContrast, 10000) << "stripes";
    EXPECT_EQ(Inside(*page).GetBlurMode(), UI::BlurableComponent::kBlurNone);

    bool clicksBefore = false;
    bool childClicksBefore = false;
    // The page's click settings are noted before the blur switches them off, since EndBlur has to
    // bring back exactly these.
    page->getInterceptsMouseClicks(clicksBefore, childClicksBefore);
    page->SetBlur(0.5f, true);
    EXPECT_EQ(Inside(*page).GetBlurMode(), UI::BlurableComponent::kBlurHorizontal);
    // The blur size is the amount times 0.04 of the page's width: 0.5 x 0.04 x 180 = 3.6.
    EXPECT_FLOAT_EQ(Inside(*page).GetBlurSize(), 0.5f * 0.04f * 180.0f);
    EXPECT_TRUE(Inside(*page).IsSnapshotPending());
    // Both start as true, so the false values checked below must come from the page.
    bool clicks = true;
    bool childClicks = true;
    page->getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks);
    EXPECT_FALSE(childClicks);
    // The picture is taken during a pass, not in SetBlur, so the snapshot stays pending and the
    // children stay visible until frames have run.
    window.Frames(3);
    EXPECT_FALSE(Inside(*page).IsSnapshotPending());
    EXPECT_TRUE(Inside(*page).GetSnapshot().isValid());
    EXPECT_FALSE(stripesRaw->isVisible()) << "the picture stands for the children";
    const juce::Image blurred = window.Read();
    EXPECT_LT(RowContrast(blurred, 30, 20, 180), sharpContrast / 2) << "smeared along the slide";
    // Right side up: the top half keeps its red, the bottom its blue.
    EXPECT_GT(blurred.getPixelAt(100, 20).getRed(), blurred.getPixelAt(100, 20).getBlue());
    // Window rows 20 and 100 are rows 10 and 90 of the 100 high page, one in each half. A flipped
    // picture would swap red and blue.
    EXPECT_GT(blurred.getPixelAt(100, 100).getBlue(), blurred.getPixelAt(100, 100).getRed());
    struct Uniform
    {
        const char* mProgram;
        const char* mName;
        float mValue;
        bool mSampler;
    };
    // The pass's extent, radius (blur size + 1) and gain; the picture on unit 0.
    const Uniform horizontal[] = {{"common/BlurX", "width", 180.0f, false},
                                  {"common/BlurX", "blurSize", 0.5f * 0.04f * 180.0f + 1.0f, false},
                                  {"common/BlurX", "bloom", 1.0f, false},
                                  {"common/BlurX", "texture0", 0.0f, true}};
    // The uniforms still hold what the last pass set, so they show the values the blur used: a
    // radius of 3.6 + 1 = 4.6 across the 180 wide page.
    for (const Uniform& u : horizontal)
        EXPECT_FLOAT_EQ(ProgramUniform(window, u.mProgram, u.mName, u.mSampler), u.mValue)
            << u.mProgram << " " << u.mName;

    page->EndBlur();
    EXPECT_EQ(Inside(*page).GetBlurMode(), UI::BlurableComponent::kBlurNone);
    // Visibility and clicks come back within EndBlur itself, so they are checked before another
    // frame runs.
    EXPECT_TRUE(stripesRaw->isVisible());
    EXPECT_FALSE(hiddenRaw->isVisible()) << "a child hidden before stays hidden";
    page->getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_EQ(clicks, clicksBefore) << "the page takes clicks as before";
    EXPECT_EQ(childClicks, childClicksBefore);
    window.Frames(2);
    // The sharp children are drawn again, so nearly all of the first contrast must return; the
    // limit of 90 % leaves room for small differences.
    EXPECT_GT(RowContrast(window.Read(), 30, 20, 180), sharpContrast * 9 / 10);

    // Both directions, through an intermediate pass.
    Inside(*page).SetBothBlur(8.0f);
    window.Frames(3);
    const juce::Image both = window.Read();
    EXPECT_LT(RowContrast(both, 30, 20, 180), sharpContrast * 3 / 4);
    // The picture now goes through two passes, so the colours of both halves are checked again in
    // case one of the passes turns it over.
    EXPECT_GT(both.getPixelAt(100, 20).getRed(), both.getPixelAt(100, 20).getBlue());
    EXPECT_GT(both.getPixelAt(100, 100).getBlue(), both.getPixelAt(100, 100).getRed());
    // The first pass across at half the size, the second down.
    const Uniform twoPasses[] = {
        {"common/BlurX", "width", 180.0f, false},  {"common/BlurX", "blurSize", 8.0f * 0.5f + 1.0f, false},
        {"common/BlurX", "bloom", 1.0f, false},    {"common/BlurY", "height", 100.0f, false},
        {"common/BlurY", "blurSize", 9.0f, false}, {"common/BlurY", "bloom", 1.0f, false},
        {"common/BlurY", "texture0", 0.0f, true}};
    // With a blur of 8 the pass across uses 8 x 0.5 + 1 = 5 and the pass down 8 + 1 = 9. Each
    // reads its picture from the page's extent in its own direction, 180 wide and 100 high.
    for (const Uniform& u : twoPasses)
        EXPECT_FLOAT_EQ(ProgramUniform(window, u.mProgram, u.mName, u.mSampler), u.mValue)
            << u.mProgram << " " << u.mName;
    page->EndBlur();
}
