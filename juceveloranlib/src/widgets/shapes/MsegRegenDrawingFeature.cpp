/*
 * Adds random regeneration, grid drawing and band deletion to an envelope editor. Parameter
 * changes arrive in UpdateViewFromModel, which draws new targets, blends the points towards them
 * or switches the drawing tool. Mouse events either stretch the band or go through DrawAt, which
 * has BuildColumn prepare four points per column and then moves the middle two. Both mouse paths
 * find points through mCentres, which the listener notices keep in step with the editor's point
 * indexes. GetEditorAttribute must run before UpdateAfterChildrenLoading, which uses the colour
 * and parameter ids it reads.
 */
#include "juceveloranlib/src/widgets/shapes/MsegRegenDrawingFeature.h"

#include "basictools/CSingleton.h"
#include "basictools/math/mapping/CurveInterpolate.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"
#include "juceveloranlib/src/graphics/ZFont.h"
#include "juceveloranlib/src/widgets/shapes/MsegGrid.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr juce::juce_wchar kPencilGlyph = 0xE9FE;
constexpr juce::juce_wchar kBandGlyph = 0xE9F1;
constexpr int kCursorSize = 30;
constexpr int kColumnPoints = 4;
// 0.15 of full opacity.
constexpr juce::uint8 kBandAlpha = 38;
constexpr const char* kIconFont = "Veloran.ttf";

juce::Image GlyphImage(juce::juce_wchar glyph, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, kCursorSize, kCursorSize, true);
    juce::Graphics g(image);
    juce::Font font = CSingleton<ZFont>::GetInstance()->GetFont(kIconFont);
    // The height whose ascent fills the cursor.
    const float ascent = font.getAscent();
    // Ascent grows in proportion to height: a font of height 20 and ascent 15 becomes height 40
    // with ascent 30, its baseline on the image's bottom edge.
    if (ascent > 0.0f)
        font = font.withHeight(font.getHeight() * static_cast<float>(kCursorSize) / ascent);
    g.setFont(font);
    g.setColour(colour);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    g.drawSingleLineText(juce::String::charToString(glyph), -5, kCursorSize, juce::Justification::left);
    return image;
}

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}
} // namespace

// The generator starts from a fixed seed, so each new instance draws the same sequence of offsets.
template <class Editor>
MsegRegenDrawingFeature<Editor>::MsegRegenDrawingFeature(const std::string& name,
                                                         UI::IParameterControllerGenerator* generator,
                                                         const std::vector<std::uint32_t>& ids,
                                                         const std::vector<std::string>& titles,
                                                         IPresetManager* presets)
    : Editor(name, generator, ids, titles, presets), mRandom(5489u)
{}

template <class Editor>
MsegRegenDrawingFeature<Editor>::~MsegRegenDrawingFeature()
{
    // The editor outlives this part of the object: it must not call back into it.
    auto& listeners = this->mListeners;
    listeners.erase(std::remove(listeners.begin(), listeners.end(), this), listeners.end());
}

template <class Editor>
std::unique_ptr<UI::SmartComponent> MsegRegenDrawingFeature<Editor>::Create(const XmlTools::Node* node,
                                                                            const std::string& name,
                                                                            UI::UIBuilderContext& context,
                                                                            IPresetManager* presets)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    auto editor = std::make_unique<MsegRegenDrawingFeature>(name, context.mControllerGenerator, params.mIds,
                                                            params.mTitles, presets);
    editor->GetEditorAttribute(node, context);
    return editor;
}

template <class Editor>
void MsegRegenDrawingFeature<Editor>::GetEditorAttribute(const XmlTools::Node* node, UI::UIBuilderContext& context)
{
    Editor::GetEditorAttribute(node, context);
    // Ids are matched to their roles by name. A role that is absent leaves its parameter at kNone,
    // which Bound rejects.
    for (std::size_t i = 0; i < this->mIds.size(); ++i)
    {
        const std::string t = this->RoleNameAt(i);
        if (t == "Regen On")
            mRegenOnParam = this->mIds[i];
        else if (Contains(t, "Regen Amount"))
            mRegenAmountParam = this->mIds[i];
        else if (t == "Drawing Tool")
            mDrawingToolParam = this->mIds[i];
    }
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    if (const XmlTools::Attribute* colour = UI::FindAttribute("cursor-color", node, style))
        mCursorColour = AttributeReading::Colour(colour, context, this->getName().toStdString());
    auto& listeners = this->mListeners;
    // A second call must not register this object twice, or one added point would enter mCentres
    // twice.
    if (std::find(listeners.begin(), listeners.end(), this) == listeners.end())
        this->AddEnvelopeListener(this);
}

template <class Editor>
float MsegRegenDrawingFeature<Editor>::Value(std::uint32_t id)
{
    if (!Bound(id))
        return 0.0f;
    const float v = this->GetParameterController(id).GetValue();
    return std::isfinite(v) ? v : 0.0f;
}

template <class Editor>
juce::Point<int> MsegRegenDrawingFeature<Editor>::GetPointCentre(int i) const
{
    const DraggablePoint* point = this->GetPoint(i);
    if (point == nullptr || i >= this->GetCount())
        return {-1, -1};
    return point->GetCentre();
}

template <class Editor>
juce::Point<int> MsegRegenDrawingFeature<Editor>::KeptCentre(int i) const
{
    if (i < 0 || i >= static_cast<int>(mCentres.size()))
        return {-1, -1};
    return mCentres[static_cast<std::size_t>(i)];
}

template <class Editor>
void MsegRegenDrawingFeature<Editor>::RebuildCentres()
{
    mCentres.clear();
    for (int i = 0; i < this->GetCount(); ++i)
        mCentres.push_back(GetPointCentre(i));
}

// An index equal to the list's size appends. A larger one is ignored, and a wrong length left by
// that makes the next PointMoved rebuild the list.
template <class Editor>
void MsegRegenDrawingFeature<Editor>::PointAdded(int index)
{
    if (index < 0 || index > static_cast<int>(mCentres.size()))
        return;
    mCentres.insert(mCentres.begin() + index, GetPointCentre(index));
}

template <class Editor>
bool MsegRegenDrawingFeature<Editor>::CanRemovePoint(int index)
{
    // Asked just before the removal: the feature never keeps a point.
    if (index >= 0 && index < static_cast<int>(mCentres.size()))
        mCentres.erase(mCentres.begin() + index);
    return true;
}

template <class Editor>
void MsegRegenDrawingFeature<Editor>::PointMoved(DraggablePoint& point, int index)
{
    // Points built or dropped without a notice (a rebuild of the children, a
    // removal another listener refused) show as a list of the wrong length.
    if (static_cast<int>(mCentres.size()) != this->GetCount())
        RebuildCentres();
    else if (index >= 0 && index < static_cast<int>(mCentres.size()))
        mCentres[static_cast<std::size_t>(index)] = point.GetCentre();
}

template <class Editor>
void MsegRegenDrawingFeature<Editor>::UpdateAfterChildrenLoading()
{
    // The editor's own loading comes first, so that the centres are read from its finished points.
    // The cursors must be built before ShowToolCursor picks one.
    Editor::UpdateAfterChildrenLoading();
    RebuildCentres();
    BuildCursors();
    // The tool the editor opens with draws at once; regeneration waits for Regen On to switch on.
    if (Bound(mDrawingToolParam))
        mDrawingTool = this->GetParameterController(mDrawingToolParam).GetDiscreteValueIndex();
    ShowToolCursor();
}

template <class Editor>
void MsegRegenDrawingFeature<Editor>::BuildCursors()
{
    mPencilImage = GlyphImage(kPencilGlyph, mCursorColour);
    mPencilCursor = juce::MouseCursor(mPencilImage, 0, kCursorSize - 1);
    mBandCursor = juce::MouseCursor(GlyphImage(kBandGlyph, mCursorColour), 0, kCursorSize - 1);
}

template <class Editor>
void MsegRegenDrawingFeature<Editor>::ShowToolCursor()
{
    this->setMouseCursor(mDrawingTool != 0 ? mPencilCursor : juce::MouseCursor(juce::MouseCursor::CrosshairCursor));
}

template <class Editor>
void MsegRegenDrawingFeature<Editor>::Regenerate()
{
    const int n = this->GetCount();
    mBase.assign(static_cast<std::size_t>(n), 0.0f);
    mTarget.assign(static_cast<std::size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i)
    {
        const auto k = static_cast<std::size_t>(i);
        mBase[k] = this->GetY(i);
        // Targets are left unclamped: level 0.8 with offset 0.6 aims at 1.4. ApplyAmount clamps
        // the blend, so that point is at 0.95 for an amount of 0.25 and stays at 1 from about 0.33
        // on.
        mTarget[k] = this->GetY(i) + MsegGrid::RandomOffset(static_cast<std::uint32_t>(mRandom()));
    }
    if (this->IsLinkActive() && n > 0)
        mTarget[static_cast<std::size_t>(n - 1)] = mBase[0];
}

// Blends from the stored mBase rather than the current levels, so moving the amount to and fro
// does not accumulate. Points beyond the length of mBase have no target and keep their levels.
template <class Editor>
void MsegRegenDrawingFeature<Editor>::ApplyAmount(float d)
{
    const int n = std::min(this->GetCount(), static_cast<int>(mBase.size()));
    if (n <= 0)
        return;
    // A change of the amount is one undo step of the envelope's points.
    this->mUserEditName = " : Regenerating Envelope";
    this->BeginUserEdit();
    for (int i = 0; i < n; ++i)
    {
        const auto k = static_cast<std::size_t>(i);
        float level = std::clamp(mBase[k] + (mTarget[k] - mBase[k]) * d, 0.0f, 1.0f);
        // The last point takes point 0's level instead of its own blend, so the linked ends stay
        // equal.
        if (i == n - 1 && this->IsLinkActive())
            level = this->GetY(0);
        this->mY[k] = level;
        this->SendPoint(i);
    }
    for (int i = 0; i < this->GetCount(); ++i)
        this->UpdatePoint(i);
    this->UpdatePath();
    this->EndUserEdit();
}

template <class Editor>
void MsegRegenDrawingFeature<Editor>::UpdateViewFromModel(std::uint32_t id)
{
    if (id == kNone)
        return;
    if (id == mRegenOnParam && Bound(id))
    {
        if (!this->isVisible())
            return;
        const bool on = Value(id) > 0.5f;
        // Only the change from off to on draws targets; a repeated notice keeps them. No point
        // moves yet: that waits for an amount that differs from mLastAmount.
        if (on && !mRegenOn)
            Regenerate();
        mRegenOn = on;
        return;
    }
    if (id == mRegenAmountParam && Bound(id))
    {
        // While regeneration is off or the editor hidden, amounts are dropped and mLastAmount
        // keeps its value.
        if (!mRegenOn || !this->isVisible())
            return;
        const float d = Value(id);
        if (d != mLastAmount)
            ApplyAmount(d);
        mLastAmount = d;
        return;
    }
    if (id == mDrawingToolParam && Bound(id))
    {
        mDrawingTool = this->GetParameterController(id).GetDiscreteValueIndex();
        ShowToolCursor();
        return;
    }
    Editor::UpdateViewFromModel(id);
}

template <class Editor>
void MsegRegenDrawingFeature<Editor>::PaintDebugFrame(juce::Graphics& g)
{
    Editor::PaintDebugFrame(g);
    if (mBand.getWidth() < 1)
        return;
    g.setColour(mCursorColour.withAlpha(kBandAlpha));
    g.fillRect(mBand);
}

template <class Editor>
void MsegRegenDrawingFeature<Editor>::mouseDown(const juce::MouseEvent& event)
{
    mPressX = juce::roundToInt(event.position.x);
    // Zero width marks a press without a band; mouseUp reads it to choose between the editor's own
    // handling and deletion.
    mBand = {mPressX, 0, 0, this->getHeight()};
    if (event.mods.isRightButtonDown())
    {
        this->setMouseCursor(mBandCursor);
        return;
    }
    // If the editor's handler leads to this component being deleted, the SafePointer turns null
    // and no member may be touched afterwards.
    const juce::Component::SafePointer<juce::Component> alive(this);
    Editor::mouseDown(event);
    if (alive == nullptr || mDrawingTool == 0)
        return;
    // The whole drawing drag is one undo step.
    this->BeginUserEdit();
    DrawAt(event);
}

template <class Editor>
void MsegRegenDrawingFeature<Editor>::mouseDrag(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
    {
        const int x = event.getPosition().x;
        mBand.setX(std::min(mPressX, x));
        mBand.setWidth(juce::roundToInt(std::abs(event.position.x - static_cast<float>(mPressX))));
        this->repaint();
        return;
    }
    if (mDrawingTool != 0)
        DrawAt(event);
    else
        Editor::mouseDrag(event);
}

template <class Editor>
void MsegRegenDrawingFeature<Editor>::mouseUp(const juce::MouseEvent& event)
{
    const juce::Component::SafePointer<juce::Component> alive(this);
    if (mBand.getWidth() <= 0)
    {
        Editor::mouseUp(event);
        if (alive == nullptr)
            return;
        this->EndUserEdit();
    }
    else
    {
        std::vector<int> inside;
        for (int i = 0; i < this->GetCount(); ++i)
        {
            const int x = KeptCentre(i).x;
            if (x >= mBand.getX() && x <= mBand.getRight())
                inside.push_back(i);
        }
        std::sort(inside.begin(), inside.end());
        this->mUserEditName = " : Removing Points";
        this->BeginUserEdit();
        // Highest index first, because a removal shifts the later indexes down: for {2, 3, 5} the
        // order 5, 3, 2 keeps the remaining numbers right. Point 0 is spared.
        for (auto it = inside.rbegin(); it != inside.rend(); ++it)
            if (*it != 0)
                this->RemovePoint(*it, true);
        this->EndUserEdit();
        mBand = {};
        this->repaint();
    }
    // Forgetting the column makes the next press rebuild it even if it is the same one, as the
    // points may have changed in between.
    mDrawnColumn = -1;
    ShowToolCursor();
}

// Gives the column four neighbouring points, or leaves mColumnPoints at another length, which
// tells DrawAt not to draw. The edge levels g and h are read off the old curve before any point is
// added or removed. The outer points then pin those levels at the edges, so that DrawAt can move
// the inner two without bending the curve outside the column.
template <class Editor>
void MsegRegenDrawingFeature<Editor>::BuildColumn(int column, int left, int right)
{
    // Set before the points are secured, so a column that cannot get four is not tried again on
    // each drag event within it.
    mDrawnColumn = column;
    mColumnPoints.clear();
    const int height = this->getHeight();
    const int n = this->GetCount();
    float g = static_cast<float>(height);
    float h = static_cast<float>(height);
    int before = -1;
    for (int i = 0; i < n; ++i)
    {
        const juce::Point<int> a = KeptCentre(i);
        if (a.x >= left && a.x <= right)
            mColumnPoints.push_back(i);
        if (i + 1 >= n)
            continue;
        const juce::Point<int> b = KeptCentre(i + 1);
        // Maps a tension of 0 .. 1 onto -max .. max: 0.5 gives 0 and 0.75 gives half the maximum.
        const float k = 2.0f * this->GetMaxTension() * this->GetTension(i) - this->GetMaxTension();
        const auto at = [&](int x) {
            return CurveInterpolate(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x),
                                    static_cast<float>(b.y), static_cast<float>(x), k);
        };
        // The strict comparison here, as in the test for right, makes a.x less than b.x, so the
        // interpolated segment has some width.
        if (a.x < left && left <= b.x)
        {
            g = at(left);
            before = i;
        }
        if (a.x <= right && right < b.x)
            h = at(right);
    }
    // The column's points are contiguous (the points are in x order): the additions join them.
    const int first = mColumnPoints.empty() ? before + 1 : mColumnPoints.front();
    // If point 2 is the last one left of an empty column, first is 3 and the additions are
    // numbered 3 to 6; with points {3, 4} inside they are 5 and 6.
    while (static_cast<int>(mColumnPoints.size()) < kColumnPoints)
    {
        const int added = this->AddPoint(left + 1, 0, 0.5f, 0.5f, true);
        // At max-points the column holds fewer points and is not drawn.
        if (added < 0)
            break;
        mColumnPoints.push_back(first + static_cast<int>(mColumnPoints.size()));
    }
    while (static_cast<int>(mColumnPoints.size()) > kColumnPoints)
    {
        const int count = this->GetCount();
        // Removes the last but one, so the column's last point, possibly the envelope's end,
        // survives. From 3 .. 8 point 7 goes, the old 8 becomes 7, and the shortened list 3 .. 7
        // is right again.
        this->RemovePoint(mColumnPoints.back() - 1, true);
        // At min-points (or a refused removal) the column keeps its points and is not drawn.
        if (this->GetCount() == count)
            break;
        mColumnPoints.pop_back();
    }
    if (static_cast<int>(mColumnPoints.size()) != kColumnPoints)
        return;
    // The first column starts at level 0 whatever g holds, and in the last column the fourth point
    // is left where it is.
    const bool lastColumn = column == this->GetGridX() - 1;
    this->MovePoint(left, column == 0 ? height : juce::roundToInt(g), mColumnPoints[0], true, false);
    if (!lastColumn)
        this->MovePoint(right, juce::roundToInt(h), mColumnPoints[3], true, false);
}

template <class Editor>
void MsegRegenDrawingFeature<Editor>::DrawAt(const juce::MouseEvent& event)
{
    MsegGrid::Column column;
    if (!MsegGrid::ColumnAt(event.getPosition().x, this->getWidth(), this->GetGridX(), column))
        return;
    if (column.mIndex != mDrawnColumn)
        BuildColumn(column.mIndex, column.mLeft, column.mRight);
    if (static_cast<int>(mColumnPoints.size()) != kColumnPoints)
        return;
    const auto [left, right] = MsegGrid::ToolLevels(mDrawingTool, event.getPosition().y, this->getHeight());
    // With tool 2, edges 33 and 66, height 200 and the mouse at y = 50, the inner points are sent
    // to (33, 200) and (66, 50). The first shares its x with the column's outer left point, which
    // gives a vertical step there.
    this->MovePoint(column.mLeft, left, mColumnPoints[1], true, false);
    this->MovePoint(column.mRight, right, mColumnPoints[2], true, false);
}

// The member bodies live in this source file, so each editor type needs its instantiation here,
// matching the extern template in the header; another type without one would fail to link.
template class MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>;
template class MsegRegenDrawingFeature<LoopableMultipointEnvelopEditor>;
} // namespace Veloran::JuceVeloranLib
