#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <juce_opengl/juce_opengl.h>

#include <memory>
#include <mutex>
#include <string>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// A container whose software painting (background, drawables, children) is
// kept in a texture and drawn on the OpenGL pass as one quad: only the areas
// repainted since the last pass are painted again ("opengl-smartcomponent").
// Without an OpenGL context it paints as any component does.
class OpenGLRenderedSmartComponent : public SmartComponent
{
public:
    // The toolkit's cached image of the component: the areas to paint again
    // and the frame buffer that holds the painting. Areas arrive from repaint
    // requests on the message thread; the OpenGL pass, which holds the message
    // manager's lock, takes them.
    class CachedTexture : public juce::CachedComponentImage
    {
    public:
        explicit CachedTexture(OpenGLRenderedSmartComponent& owner) : mOwner(owner) {}
        ~CachedTexture() override;

        // The painting on the toolkit's pass: the OpenGL image where OpenGL
        // draws the owner, its software painting elsewhere.
        void paint(juce::Graphics& g) override;
        bool invalidateAll() override;
        bool invalidate(const juce::Rectangle<int>& area) override;
        void releaseResources() override;

        // The frame buffer's texture, brought up to date; -1 without a
        // current context or when no frame buffer can be made (the areas
        // stay for the next pass).
        int RenderToTexture(float scale);
        bool EnsureFrameBuffer(float scale, juce::OpenGLContext& context);

    private:
        VELORAN_TESTS_LOOK_INSIDE;
        OpenGLRenderedSmartComponent& mOwner;
        mutable std::mutex mDirtyMutex;
        juce::RectangleList<int> mDirty;
        std::unique_ptr<juce::OpenGLFrameBuffer> mFrameBuffer;
    };

    explicit OpenGLRenderedSmartComponent(const std::string& name);
    ~OpenGLRenderedSmartComponent() override;

    static std::unique_ptr<SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                  UIBuilderContext& context);

    void OnOpenGLContextCreated() override;
    void OnOpenGLContextClosing() override;
    void UpdateChildrenBounds() override;
    void RenderOpenGL() override;

    // Installs the texture as the component's cached image (null removes it).
    void SetCachedTexture(std::unique_ptr<CachedTexture> texture);
    // True while the texture's painting runs: the component paints its
    // software form then.
    bool IsPaintingIntoTexture() const { return mPaintingIntoTexture; }

protected:
    // Extra OpenGL content under and over the texture, in component pixels.
    virtual void RenderOpenGLBeforeTexture() {}
    virtual void RenderOpenGLAfterTexture() {}
    // Its image is drawn by the cached texture, never by its own painting.
    void DrawOwnOpenGLImage(juce::Graphics&) override {}

private:
    VELORAN_TESTS_LOOK_INSIDE;
    friend class CachedTexture;
    CachedTexture* mTexture = nullptr;
    bool mPaintingIntoTexture = false;
};

// The root of an instrument slot's view: it makes sure that its subtree
// learns of the OpenGL context before its first render, also when it was
// attached to a context that already ran.
class BaseViewOpenGLAdapter : public SmartComponent
{
public:
    explicit BaseViewOpenGLAdapter(const std::string& name);

    void OnOpenGLContextCreated() override;
    void RenderOpenGLChildren(const juce::Point<int>& origin) override;
    // It takes part in the OpenGL walk but draws nothing itself: no image of
    // its own, and only its children's OpenGL content counts.
    bool HasOpenGLContent() const override;
    void RegisterOpenGLUse() override {}

protected:
    void DrawOwnOpenGLImage(juce::Graphics&) override {}

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // The context-created notice reached the adapter.
    bool mContextCreated = false;
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
