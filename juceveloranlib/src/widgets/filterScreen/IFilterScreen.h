#pragma once

#include "basictools/TestAccess.h"
#include "basictools/math/mapping/ParamMapping.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/widgets/filterScreen/ScreenDrag.h"
#include "juceveloranlib/src/widgets/filterScreen/ScreenParams.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The response of a filter in dB over 20 Hz .. 20 kHz (log axis), drawn with
// OpenGL, or in software without it. Subclasses give the response and handle
// the parameters the base does not know. A horizontal drag edits the cutoff
// controller, a vertical one the resonance controller.
//
// The message thread changes the values and sizes; the OpenGL thread builds
// and draws the curve. Both hold mLock while they touch that state.
class IFilterScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr std::uint32_t kNone = IParameterController::kNoParam;
    // Normalized units per pixel of a drag.
    static constexpr float kDragSensitivity = 0.0013333333f;
    static constexpr int kDragThreshold = 15;

    IFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roles);
    ~IFilterScreen() override;

    static void InitMapping(IFilterScreen& screen, const XmlTools::Node* node,
                            DeclarativeUI::UIBuilderContext& context);

    // dB for each frequency (Hz); out has the size of frequencies, zero-filled.
    virtual void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out) = 0;
    // A parameter that is none of the base's four; sets dirty when the curve must be rebuilt.
    virtual void OnParameterChanged(std::uint32_t id, bool& dirty) = 0;
    virtual std::uint32_t GetCutoffParam() { return mCutoffControllerId; }
    virtual std::uint32_t GetResonanceParam() { return mResonanceControllerId; }

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void RenderOpenGL() override;
    void OnOpenGLContextClosing() override;
    void PaintWithoutOpenGL(juce::Graphics& g) override;
    // The colours draw the curve and its lines, not a background.
    void PaintBackground(juce::Graphics&) override {}
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::uint32_t id) override;

    // The frequency of a normalized position of the axis: three decades from 20 Hz.
    static float FrequencyAt(float position);


protected:
    // A screen of type T on the node's parameters, mapped, showing the engine's values from the start.
    template <typename T>
    static std::unique_ptr<DeclarativeUI::SmartComponent> CreateScreen(const XmlTools::Node* node,
                                                                       const std::string& name,
                                                                       DeclarativeUI::UIBuilderContext& context)
    {
        const DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(node, name, context);
        auto screen = std::make_unique<T>(name, context.mControllerGenerator, params.mIds, params.mTitles);
        InitMapping(*screen, node, context);
        screen->RefreshFromModel();
        return screen;
    }

    // Stores the item index of a discrete parameter (0 without a controller); sets dirty when it changed.
    void StoreItemIndex(std::uint32_t id, int& stored, bool& dirty);
    // The controller bound to id (the first one for kNone), or null.
    IParameterController* FindController(std::uint32_t id) { return FindScreenController(*this, id); }
    float NormalizedValueOf(std::uint32_t id) { return ScreenNormalizedValueOf(*this, id); }
    ParamMapping MappingOf(std::uint32_t controllerId, std::uint32_t id);
    void SetGeometryDirty() { mGeometryDirty = true; }

    std::uint32_t mCutoffId = kNone;
    std::uint32_t mCutoffControllerId = kNone;
    std::uint32_t mResonanceId = kNone;
    std::uint32_t mResonanceControllerId = kNone;
    float mCutoffValue = 1.0f;
    float mResonanceValue = 1.0f;
    ParamMapping mCutoffMapping;
    ParamMapping mResonanceMapping;
    ParamMapping mDbAxis{-80.0f, 60.0f, 1, 1.0f};
    std::recursive_mutex mLock;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void BuildGeometry();
    void EditBy(std::uint32_t id, int delta);

    std::vector<float> mSampleFrequencies;
    std::vector<juce::Point<float>> mPoints;
    std::vector<float> mStrokeVertices;
    std::vector<float> mFillPolygon;
    // The glow: the curve at pixel resolution, then that blurred vertically.
    std::unique_ptr<juce::OpenGLFrameBuffer> mCurveBuffer;
    std::unique_ptr<juce::OpenGLFrameBuffer> mBlurBuffer;
    void ReleaseGlowBuffers();
    // Draws the texture over the screen through the named blur program with
    // its uniforms, or plainly when the program does not build.
    // One blur of the glow with the content's Gaussian program along x
    // ("width" = w2) or y ("height" = h).
    void DrawBlurPass(const char* program, bool alongX, unsigned int texture, float w2, float h);
    bool mGeometryDirty = false;
    bool mFrameBuffersInvalid = false;
    ScreenDrag mDrag;
    // Parameters whose edit gesture the current drag opened.
    std::vector<std::uint32_t> mEditing;
    void EndGestures();
    bool mDrawShadows = true;
    bool mDrawGlow = true;
    float mLineThickness = 4.0f;
    float mFillAlpha = 0.4f;
    std::atomic<int> mBuildCount{0};
};
} // namespace Veloran::JuceVeloranLib
