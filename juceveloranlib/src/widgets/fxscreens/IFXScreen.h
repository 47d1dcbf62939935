#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgets/filterScreen/ScreenDrag.h"
#include "juceveloranlib/src/widgets/fxscreens/FXCanvas.h"
#include "juceveloranlib/src/widgets/fxscreens/FXCurves.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::KrCommon
{
// The base of the effect screens: bound to an ordered list of parameters
// whose positions each screen gives a meaning, it recomputes its curve when
// a drawn value or its size changed, draws it as a thick line over a fill
// masked by the area under it, and turns drags into edits of one parameter
// per axis (750 pixels for the whole range, after 15 pixels of play).
//
// Drawn with OpenGL, or in software without it. The message thread writes
// the values and sizes and the OpenGL thread computes and draws the curve:
// both hold mLock while they touch that state.
class IFXScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr std::uint32_t kNone = IParameterController::kNoParam;
    static constexpr int kDragThreshold = 15;
    static constexpr float kDragRange = 750.0f;

    IFXScreen(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
              const std::vector<std::uint32_t>& ids);
    ~IFXScreen() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void RenderOpenGL() override;
    void PaintWithoutOpenGL(juce::Graphics& g) override;
    // The colours draw the picture, not a background.
    void PaintBackground(juce::Graphics&) override {}
    void UpdateChildrenBounds() override;

    // ---- What each screen gives ----
    virtual void ComputeMargins(float width, float height);
    virtual void ComputeCurve() = 0;
    virtual void DrawFill(FXCanvas& canvas) = 0;
    virtual void DrawBackgroundGL(FXCanvas&) {}
    virtual void DrawCurveGL(FXCanvas& canvas);
    virtual void DrawForegroundGL(FXCanvas& canvas) { DrawCurveGL(canvas); }
    virtual std::uint32_t GetHorizontalDragParamId() { return kNone; }
    virtual std::uint32_t GetVerticalDragParamId() { return kNone; }
    // Where the fill is drawn, moved right by this much.
    virtual float GetFillOffset() const { return 0.0f; }

    // The whole picture: background, the masked fill, foreground. The
    // curve is recomputed first when it is due.
    void DrawInto(FXCanvas& canvas);

protected:
    // A screen of type T on the node's parameters, which must be count of them.
    template <typename T>
    static std::unique_ptr<T> MakeScreen(const XmlTools::Node* node, const std::string& title,
                                         DeclarativeUI::UIBuilderContext& context, std::size_t count,
                                         const char* className);

    // The parameter at a position of the list, or kNone.
    std::uint32_t IdAt(std::size_t position) const { return position < mIds.size() ? mIds[position] : kNone; }
    bool IsAt(std::uint32_t id, std::size_t position) const { return id != kNone && IdAt(position) == id; }
    // The normalised value of the parameter at a position, finite and in 0..1.
    float ValueAt(std::size_t position);
    // The item index of the parameter at a position (0 when it is none).
    int ItemAt(std::size_t position);
    // Stores a value that the curve depends on; true when it changed.
    bool Store(float& stored, float value);
    // Stores a value that only the drawing reads; true when it changed.
    static bool Replace(float& stored, float value);
    void SetDirty() { mDirty = true; }
    // Shows the changes: a new OpenGL frame and a software repaint.
    void AskRepaint();
    // The curve as a thick line, and its fill outline: the points and the closing ones.
    void SetCurve(FXCurves::Points points, float thickness, const FXCurves::Points& closing);
    void ClearCurve();
    // One sine period over the width less room, closed down to the midline.
    void SetChorusWaveCurve(float room, float thickness);
    juce::Colour Fg() const { return mForegroundColour; }
    juce::Colour Bg() const { return mBackgroundColour; }
    juce::Colour Border() const { return mBorderColour; }
    // The midline bar from x1 to x2 in the background colour.
    void DrawMidline(FXCanvas& canvas, float x1, float x2);
    // The area between the wave and the midline, most opaque at the extremes.
    void DrawWaveFill(FXCanvas& canvas, float alpha);

    // The "line-thickness" and "pretty-alpha-amount" attributes of the node or its style.
    void ReadLineThickness(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context);
    void ReadFillAlpha(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context);

    std::vector<std::uint32_t> mIds;
    FXCurves::Area mArea;
    float mLineThickness = 3.0f;
    float mFillAlpha = 0.3f;
    FXCurves::Points mPoints;
    std::vector<float> mCurveStrip;
    std::vector<float> mFillPolygon;
    std::recursive_mutex mLock;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void ComputeIfDirty();
    void EndGestures();

    bool mDirty = false;
    std::atomic<int> mComputeCount{0};
    ScreenDrag mDrag;
    std::vector<std::uint32_t> mEditing;
};

// A screen whose drags edit the parameters at fixed positions (-1: that axis does not drag).
template <int HorizontalPosition, int VerticalPosition>
class FixedDragFXScreen : public IFXScreen
{
public:
    using IFXScreen::IFXScreen;

    std::uint32_t GetHorizontalDragParamId() override { return DragIdAt(HorizontalPosition); }
    std::uint32_t GetVerticalDragParamId() override { return DragIdAt(VerticalPosition); }

private:
    std::uint32_t DragIdAt(int position) const
    {
        return position < 0 ? kNone : IdAt(static_cast<std::size_t>(position));
    }
};

// The screens are built with these: the node's parameter list, and that it
// holds at least (or, exactly) count parameters.
std::vector<std::uint32_t> FXScreenParameterIds(const XmlTools::Node* node, const std::string& title,
                                                DeclarativeUI::UIBuilderContext& context);
// A "0"/"1" attribute of the node or its style (constants substituted), and a float one.
bool FXScreenFlag(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context, const char* name,
                  bool fallback);
float FXScreenFloat(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context, const char* name,
                    float fallback);
void CheckFXScreenParameterCount(const std::vector<std::uint32_t>& ids, std::size_t count, const char* className,
                                 const XmlTools::Node* node, const std::string& title);

template <typename T>
std::unique_ptr<T> IFXScreen::MakeScreen(const XmlTools::Node* node, const std::string& title,
                                         DeclarativeUI::UIBuilderContext& context, std::size_t count,
                                         const char* className)
{
    const std::vector<std::uint32_t> ids = FXScreenParameterIds(node, title, context);
    CheckFXScreenParameterCount(ids, count, className, node, title);
    return std::make_unique<T>(title, context.mControllerGenerator, ids);
}
} // namespace Veloran::JuceVeloranLib::KrCommon
