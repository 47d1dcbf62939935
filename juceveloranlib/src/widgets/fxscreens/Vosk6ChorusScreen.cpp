/*
 * Draws one wave at the left and a second one shifted by mRoom, with fainter copies spread to both
 * sides of the second. UpdateViewFromModel keeps the rate of the current mode and the depth; these
 * affect only the copies' opacity and offset in DrawCurveGL. The wave itself is rebuilt only after
 * ComputeMargins has set mShapeDue, so that has to run before ComputeCurve.
 */
#include "juceveloranlib/src/widgets/fxscreens/Vosk6ChorusScreen.h"

namespace Veloran::JuceVeloranLib::KrCommon
{
namespace UI = DeclarativeUI;

std::unique_ptr<UI::SmartComponent> Vosk6ChorusScreen::Create(const XmlTools::Node* node, const std::string& title,
                                                              UI::UIBuilderContext& context)
{
    auto screen = MakeScreen<Vosk6ChorusScreen>(node, title, context, 4, "Vosk6ChorusScreen");
    screen->RefreshFromModel();
    return screen;
}

void Vosk6ChorusScreen::UpdateViewFromModel(std::uint32_t id)
{
    bool changed = false;
    std::uint32_t rerun = kNone;
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        // Only the rate the current mode uses is taken; a change of the other one is ignored until
        // the mode switches.
        if ((IsAt(id, 0) && !mMode) || (IsAt(id, 1) && mMode))
        {
            mRate = ValueAt(mMode ? 1 : 0);
            SetDirty();
            changed = true;
        }
        if (IsAt(id, 2))
        {
            const bool mode = ItemAt(2) > 0;
            if (mode != mMode)
            {
                mMode = mode;
                // On a switch from item 0 to 1, mMode is already true when the second call arrives
                // with the synced rate's id, so that call passes the rate test above and loads the
                // value.
                rerun = IdAt(mMode ? 1 : 0);
            }
        }
        if (IsAt(id, 3))
            changed |= Store(mDepth, ValueAt(3));
    }
    // The rate shown follows the mode.
    if (rerun != kNone && rerun != id)
        UpdateViewFromModel(rerun);
    if (changed || rerun != kNone)
        AskRepaint();
}

void Vosk6ChorusScreen::ComputeMargins(float width, float height)
{
    mArea.mMarginX = 0.0f;
    mArea.mMarginY = 0.1f * height;
    mRoom = 0.3f * width;
    mShapeDue = true;
}

void Vosk6ChorusScreen::ComputeCurve()
{
    // The rate and depth move the copies: only a new size changes the wave.
    if (!mShapeDue)
        return;
    mShapeDue = false;
    SetChorusWaveCurve(mRoom, 3.0f * GetScaleFactor());
}

void Vosk6ChorusScreen::DrawBackgroundGL(FXCanvas& canvas)
{
    DrawMidline(canvas, 0.0f, mArea.mWidth);
}

void Vosk6ChorusScreen::DrawFill(FXCanvas& canvas)
{
    DrawWaveFill(canvas, 0.4f);
}

void Vosk6ChorusScreen::DrawCurveGL(FXCanvas& canvas)
{
    canvas.PushTranslation(0.0f);
    IFXScreen::DrawCurveGL(canvas);
    canvas.PushTranslation(mRoom);
    IFXScreen::DrawCurveGL(canvas);
    const int half = mCopies / 2;
    // The division by half makes the outermost copy land at 0.7 of mRoom at full depth, however
    // many copies there are. With 10 copies, half is 5 and each step is 0.14 of mRoom. At depth 0
    // they all lie on the second wave.
    const float spacing = mRoom * 0.7f * mDepth / static_cast<float>(half);
    for (const float side : {-1.0f, 1.0f})
        for (int j = 1; j <= half; ++j)
        {
            // Copies grow more opaque outwards: with 10 copies and a rate of 1, the innermost gets
            // 0.16 and the outermost 0.8. A rate of 0 makes them invisible.
            const float alpha = 1.6f / static_cast<float>(mCopies) * mRate * static_cast<float>(j);
            canvas.PushTranslation(side * spacing * static_cast<float>(j));
            canvas.TriangleStrip(mCurveStrip, Border().withAlpha(FXCurves::AlphaByte(alpha)));
            canvas.Pop();
        }
    // These undo the two translations pushed at the top; each copy has already popped its own.
    canvas.Pop();
    canvas.Pop();
}
} // namespace Veloran::JuceVeloranLib::KrCommon
