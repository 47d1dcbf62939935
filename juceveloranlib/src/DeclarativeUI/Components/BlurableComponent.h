#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// A page of a sliding tabbed group ("blurable-component"). While the group
// slides it, the page is frozen into a picture that OpenGL draws through a
// one-dimensional blur along the slide, heavier as the slide moves faster;
// its children are hidden and it takes no clicks until the slide ends.
// Without OpenGL no picture is taken and the children go on painting.
class BlurableComponent : public SmartComponent
{
public:
    enum BlurMode : int
    {
        kBlurNone = 0,
        kBlurHorizontal = 1,
        kBlurVertical = 2,
        kBlurBoth = 3,
    };
    // Of the page's size along the slide, per unit of slide change.
    static constexpr float kBlurPerSlide = 0.04f;

    explicit BlurableComponent(const std::string& name);
    ~BlurableComponent() override;

    static std::unique_ptr<SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                  UIBuilderContext& context);

    // Message thread, at each step of a slide: amount is the change of the
    // slide position (0..1) since the previous step.
    void SetBlur(float amount, bool horizontal);
    // Message thread, when the slide ends or another one interrupts it.
    void EndBlur();

    // OpenGL thread, before the frame's components are painted.
    void TakePendingSnapshots();
    void PrepareOpenGLFrame() override;
    bool HasOpenGLContent() const override;
    void RenderOpenGLChildren(const juce::Point<int>& origin) override;
    void RenderOpenGL() override;
    void OnOpenGLContextClosing() override;

protected:
    // The blurred picture only while a slide shows it; the children paint
    // themselves otherwise.
    void DrawOwnOpenGLImage(juce::Graphics& g) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void StartBlur();
    void DrawPass(const char* program, unsigned int texture, float width, float height, bool vertical, float size,
                  bool flip);
    void ReleaseTextures();

    std::atomic<int> mMode{kBlurNone};
    std::atomic<float> mBlurSize{0.0f};
    std::atomic<bool> mSnapshotPending{false};
    bool mTextureLoaded = false;
    bool mSavedInterceptsClicks = true;
    bool mSavedChildrenTakeClicks = true;
    juce::Image mSnapshot;
    juce::OpenGLTexture mTexture;
    std::unique_ptr<juce::OpenGLFrameBuffer> mIntermediate;
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
