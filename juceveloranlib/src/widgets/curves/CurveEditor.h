#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/curves/CurveSmallView.h"

#include <vector>

namespace Veloran::JuceVeloranLib
{
// The curve view the user draws into ("curve-editor"): freehand, or a line,
// exponential, sine, noise or square over a dragged range, or flattening;
// with undo and redo of whole curves. Each press to release is one gesture
// on the curve parameter. Slots "SetActive" (tool), "Undo", "Redo".
class CurveEditor : public CurveSmallView
{
public:
    enum Tool
    {
        kFreehand = 0,
        kLine = 1,
        kExponential = 2,
        kSine = 3,
        kNoise = 4,
        kSquare = 5,
        kFlatten = 6,
        kExponentialDrawn = 7,
    };
    // Each history keeps this many curves at most.
    static constexpr std::size_t kMaxHistory = 256;

    CurveEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                const std::vector<std::uint32_t>& ids, const std::vector<std::string>& roles, juce::Colour colour,
                float glowSize, float alphaValue);
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void SetTool(int tool) { mTool = tool; }
    void Undo();
    void Redo();
    // Curve space: x and y from -1 to 1, limited.
    juce::Point<float> ToCurve(juce::Point<float> pixel) const;
    // The index a curve-space x falls on.
    int IndexOf(float x) const;
    // The range tools over indices a .. b of values, amplitude y.
    static void DrawSine(std::vector<float>& values, int a, int b, float y);
    static void DrawSquare(std::vector<float>& values, int a, int b, float y);
    static void DrawExponential(std::vector<float>& values, int a, int b, float y, float curvature);

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(std::uint32_t id) override;
    void UpdateChildrenBounds() override;
    void PaintBackground(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void ApplyTool(juce::Point<float> at);
    void DrawLine(std::vector<float>& values, float x1, float y1, float x2, float y2) const;
    void BuildPaths();
    std::vector<float> ShownCurve();
    void PushUndoState();
    void Restore(const std::vector<float>& values);

    int mTool = kFreehand;
    float mCurvature = 1.0f;
    juce::Colour mPreviewColour{0xFFFF00FFu};
    float mGlowSize = 1.0f;
    float mAlphaValue = 1.0f;
    juce::Point<float> mLastPoint;
    juce::Point<float> mDownPoint;
    float mStartX = 0.0f;
    float mEndX = 0.0f;
    float mStartY = 0.0f;
    float mEndY = 0.0f;
    bool mPreviewActive = false;
    bool mDrawing = false;
    bool mHistoryMove = false;
    bool mPressed = false;
    std::vector<float> mPreview;
    // The curve being flattened: drawn while the drag lasts, sent at release.
    std::vector<float> mFlattened;
    juce::Path mPreviewPath;
    juce::Path mFillPath;
    std::vector<std::vector<float>> mUndoStack;
    std::vector<std::vector<float>> mRedoStack;
    std::int32_t mNoiseSeed = 0;
    bool mLoaded = false;
};
} // namespace Veloran::JuceVeloranLib
