/*
 * Draws a flanger as one sine curve shown twice, the second copy shifted right as the offset
 * rises, over a fill whose opacity follows the feedback. A size change sets the margins and marks
 * the shape due; a model change stores the two values and asks for a repaint.
 */
#include "juceveloranlib/src/widgets/fxscreens/FlangerScreen.h"

namespace Veloran::JuceVeloranLib::KrCommon
{
namespace UI = DeclarativeUI;

std::unique_ptr<UI::SmartComponent> FlangerScreen::Create(const XmlTools::Node* node, const std::string& title,
                                                          UI::UIBuilderContext& context)
{
    auto screen = MakeScreen<FlangerScreen>(node, title, context, 4, "FlangerScreen");
    screen->ReadLineThickness(node, context);
    screen->RefreshFromModel();
    return screen;
}

void FlangerScreen::UpdateViewFromModel(std::uint32_t id)
{
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        if (IsAt(id, 0))
            changed |= Store(mOffset, ValueAt(0));
        if (IsAt(id, 2))
            changed |= Store(mFeedback, ValueAt(2));
    }
    if (changed)
        AskRepaint();
}

void FlangerScreen::ComputeMargins(float width, float height)
{
    mArea.mMarginX = 0.0f;
    mArea.mMarginY = 0.1f * height;
    mRoom = 0.3f * width;
    mGap = 0.05f * width;
    mShapeDue = true;
}

void FlangerScreen::ComputeCurve()
{
    // Offset and feedback move or tint the copies without reshaping them, so a recompute they
    // trigger ends here.
    if (!mShapeDue)
        return;
    mShapeDue = false;
    SetChorusWaveCurve(mRoom, GetScaleFactor() * mLineThickness);
}

float FlangerScreen::GetFillOffset() const
{
    // Equals the second copy's total shift in DrawCurveGL: width 100 and offset 0.2 give 25 * 1.2
    // / 2 + 5 = 20 here, 10 + 10 there.
    return (mRoom - mGap) * (mOffset + 1.0f) * 0.5f + mGap;
}

void FlangerScreen::DrawBackgroundGL(FXCanvas& canvas)
{
    DrawMidline(canvas, 0.0f, mArea.mWidth);
}

void FlangerScreen::DrawFill(FXCanvas& canvas)
{
    DrawWaveFill(canvas, 0.3f * mFeedback + 0.1f);
}

void FlangerScreen::DrawCurveGL(FXCanvas& canvas)
{
    // The two copies move apart as the offset rises.
    canvas.PushTranslation((mRoom - mGap) * (1.0f - mOffset) * 0.5f);
    IFXScreen::DrawCurveGL(canvas);
    canvas.PushTranslation((mRoom - mGap) * mOffset + mGap);
    IFXScreen::DrawCurveGL(canvas);
    canvas.Pop();
    canvas.Pop();
}
} // namespace Veloran::JuceVeloranLib::KrCommon
