#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace Veloran::JuceVeloranLib::KrCommon
{
// A vertex with its own colour, of the shaded strips and fans.
struct FXVertex
{
    float mX = 0.0f;
    float mY = 0.0f;
    juce::Colour mColour;
};

// What the effect screens draw with, in coordinates of their own bounds with
// the origin at the bottom left and y upwards: through OpenGL on the OpenGL
// thread, or into a juce::Graphics when there is no OpenGL. The screens
// describe their pictures once for both.
class FXCanvas
{
public:
    virtual ~FXCanvas() = default;
    virtual void Rect(float x0, float y0, float x1, float y1, juce::Colour colour) = 0;
    // Pairs of vertices; each quad joins a pair with the next one.
    virtual void QuadStrip(const std::vector<FXVertex>& vertices) = 0;
    // The first vertex is the centre.
    virtual void TriangleFan(const std::vector<FXVertex>& vertices) = 0;
    // Interleaved x, y vertices of a thick line.
    virtual void TriangleStrip(const std::vector<float>& vertices, juce::Colour colour) = 0;
    virtual void Ellipse(juce::Point<float> centre, float radiusX, float radiusY, juce::Colour colour) = 0;
    // What painter draws, only inside the polygon (interleaved x, y; even-odd rule).
    virtual void FillInside(const std::vector<float>& polygon, const std::function<void()>& painter) = 0;
    // Moves what follows to the right until the matching Pop.
    virtual void PushTranslation(float dx) = 0;
    virtual void Pop() = 0;
};

// Draws with the fixed-function pipeline of the current OpenGL context.
class GLFXCanvas : public FXCanvas
{
public:
    void Rect(float x0, float y0, float x1, float y1, juce::Colour colour) override;
    void QuadStrip(const std::vector<FXVertex>& vertices) override;
    void TriangleFan(const std::vector<FXVertex>& vertices) override;
    void TriangleStrip(const std::vector<float>& vertices, juce::Colour colour) override;
    void Ellipse(juce::Point<float> centre, float radiusX, float radiusY, juce::Colour colour) override;
    void FillInside(const std::vector<float>& polygon, const std::function<void()>& painter) override;
    void PushTranslation(float dx) override;
    void Pop() override;
};

// Draws into a juce::Graphics of the given height (y is turned downwards).
class GraphicsFXCanvas : public FXCanvas
{
public:
    GraphicsFXCanvas(juce::Graphics& g, float height) : mGraphics(g), mHeight(height) {}

    void Rect(float x0, float y0, float x1, float y1, juce::Colour colour) override;
    void QuadStrip(const std::vector<FXVertex>& vertices) override;
    void TriangleFan(const std::vector<FXVertex>& vertices) override;
    void TriangleStrip(const std::vector<float>& vertices, juce::Colour colour) override;
    void Ellipse(juce::Point<float> centre, float radiusX, float radiusY, juce::Colour colour) override;
    void FillInside(const std::vector<float>& polygon, const std::function<void()>& painter) override;
    void PushTranslation(float dx) override;
    void Pop() override;

private:
    juce::Point<float> At(float x, float y) const { return {x + Offset(), mHeight - y}; }
    float Offset() const { return mOffsets.empty() ? 0.0f : mOffsets.back(); }

    juce::Graphics& mGraphics;
    float mHeight;
    std::vector<float> mOffsets;
};
} // namespace Veloran::JuceVeloranLib::KrCommon
