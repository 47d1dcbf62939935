/*
 * Keeps two point indices, a loop start and a loop end, in step with parameters and with the
 * envelope's points, and shows them as a pair of draggable pins or as one marked point. Model
 * changes enter through UpdateViewFromModel, which corrects pairs that are out of order or out of
 * range and writes the corrected index back. User changes enter through a pin drag, a double click
 * or an added or removed point, and go out through WriteIndex. Pin positions are derived from the
 * point components, so PlacePin must follow a change of index, point position or pin size. Which
 * branch runs mostly depends on mLoopShown and on whether the status is 3, the one status in which
 * pins can be seen and dragged.
 */
#include "juceveloranlib/src/widgets/envelopes/LoopableMultipointEnvelopEditor.h"

#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/graphics/AttributeReading.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;
namespace Read = AttributeReading;

// ---- Pins --------------------------------------------------------------------------------------------

LoopableMultipointEnvelopEditor::LooperPin::LooperPin(const std::string& name, int pinIndex,
                                                      LoopableMultipointEnvelopEditor& editor)
    : SmartComponent(name), mPinIndex(pinIndex), mEditor(editor)
{
    setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
}

void LoopableMultipointEnvelopEditor::LooperPin::mouseDown(const juce::MouseEvent& event)
{
    // The base handler may end up deleting this pin, so members are touched only after the pointer
    // is checked again.
    const juce::Component::SafePointer<LooperPin> alive(this);
    SmartComponent::mouseDown(event);
    if (alive == nullptr)
        return;
    mPressX = getX();
    // The first pin pressed owns the gesture until its own release. A second pin pressed
    // meanwhile, as with multi-touch, neither opens another edit nor closes this one, so begin and
    // end stay paired.
    if (mEditor.mDraggedPin == -1)
    {
        mEditor.mDraggedPin = mPinIndex;
        mEditor.BeginPinEdit();
    }
}

void LoopableMultipointEnvelopEditor::LooperPin::mouseDrag(const juce::MouseEvent& event)
{
    const juce::Component::SafePointer<LooperPin> alive(this);
    SmartComponent::mouseDrag(event);
    if (alive == nullptr)
        return;
    // The whole distance since the press is added to where the pin stood at the press. The pin
    // jumps from point to point during the drag, so adding up steps from its current position
    // would drift.
    mEditor.DragPin(mPinIndex, mPressX + juce::roundToInt(event.position.x - event.mouseDownPosition.x));
}

void LoopableMultipointEnvelopEditor::LooperPin::mouseUp(const juce::MouseEvent& event)
{
    const juce::Component::SafePointer<LooperPin> alive(this);
    SmartComponent::mouseUp(event);
    if (alive == nullptr)
        return;
    if (mEditor.mDraggedPin == mPinIndex)
    {
        mEditor.mDraggedPin = -1;
        mEditor.EndPinEdit();
    }
}

// ---- Editor ------------------------------------------------------------------------------------------

LoopableMultipointEnvelopEditor::LoopableMultipointEnvelopEditor(const std::string& name,
                                                                 UI::IParameterControllerGenerator* generator,
                                                                 const std::vector<std::uint32_t>& ids,
                                                                 const std::vector<std::string>& titles,
                                                                 IPresetManager* presets)
    : BasicMultiPointEnvelopEditor(name, generator, ids, titles, presets)
{
    // The pins exist from here on but become children only in UpdateAfterChildrenLoading, where
    // they also get their size.
    mPins[0] = std::make_unique<LooperPin>(name + "StartPin", 0, *this);
    mPins[1] = std::make_unique<LooperPin>(name + "EndPin", 1, *this);
}

LoopableMultipointEnvelopEditor::~LoopableMultipointEnvelopEditor()
{
    for (auto& pin : mPins)
        removeChildComponent(pin.get());
}

std::unique_ptr<UI::SmartComponent> LoopableMultipointEnvelopEditor::Create(const XmlTools::Node* node,
                                                                            const std::string& name,
                                                                            UI::UIBuilderContext& context,
                                                                            IPresetManager* presets)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    auto editor = std::make_unique<LoopableMultipointEnvelopEditor>(name, context.mControllerGenerator, params.mIds,
                                                                    params.mTitles, presets);
    editor->GetEditorAttribute(node, context);
    return editor;
}

// Binds parameters by searching for fixed text in their role names, so changing that text in a
// name unbinds the role. If several names match one role, the last wins.
void LoopableMultipointEnvelopEditor::ReadRoles()
{
    BasicMultiPointEnvelopEditor::ReadRoles();
    // Cleared first so that a second call with other ids leaves no binding from the earlier set.
    mLoopEndParam = kNone;
    mLoopStartParam = kNone;
    mDisplayParam = kNone;
    for (std::size_t i = 0; i < mIds.size(); ++i)
    {
        const std::string t = RoleNameAt(i);
        if (t.find("Sustain Point") != std::string::npos)
            mLoopEndParam = mIds[i];
        else if (t.find("Loop Start") != std::string::npos)
            mLoopStartParam = mIds[i];
        else if (t.find("Display Sust Point") != std::string::npos)
            mDisplayParam = mIds[i];
    }
}

// An attribute found neither on the node nor in its style leaves the member's default as it is.
void LoopableMultipointEnvelopEditor::GetEditorAttribute(const XmlTools::Node* node, UI::UIBuilderContext& context)
{
    BasicMultiPointEnvelopEditor::GetEditorAttribute(node, context);
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const std::string element(UI::NameOf(node));
    const std::string owner = getName().toStdString();
    const auto find = [&](const char* name) { return UI::FindAttribute(name, node, style); };
    if (const XmlTools::Attribute* pin = find("pin-color"))
        mPinColour = Read::Colour(pin, context, owner);
    if (const XmlTools::Attribute* loop = find("loop-color"))
        mLoopColour = Read::Colour(loop, context, owner);
    if (const XmlTools::Attribute* size = find("pin-size"))
        mPinSize = static_cast<float>(Read::Number(size, context, owner, 1.0));
    if (const XmlTools::Attribute* empty = find("support-empty-loop"))
        mSupportEmptyLoop = Read::FlagOrConstant(empty, element, context, owner);
    if (const XmlTools::Attribute* last = find("loop-on-last-point"))
        mLoopOnLastPoint = Read::FlagOrConstant(last, element, context, owner);
}

// Horizontal centre in pixels of the point's component, or -1 when there is no such point.
int LoopableMultipointEnvelopEditor::CentreOf(int i) const
{
    const DraggablePoint* point = GetPoint(i);
    return point != nullptr ? Centre(*point) : -1;
}

// Scales by max-points, not by the current count, so a stored index keeps its value when points
// come and go. With 16 points at most, index 3 is written as 3 / 15 = 0.2.
void LoopableMultipointEnvelopEditor::WriteIndex(std::uint32_t id, int index)
{
    // A removal can drive an index below the first point: never write a negative value.
    Write(id, mMaxPoints <= 1 ? 0.0f : static_cast<float>(std::max(index, 0)) / static_cast<float>(mMaxPoints - 1));
}

// Ignores an index outside 1 to MaxLoopEnd: with 5 points that is 1 to 3, or 1 to 4 with
// loop-on-last-point. Pass notify as false when the parameter already holds the index; a start
// that has to give way is written in either case.
void LoopableMultipointEnvelopEditor::SetLoopEnd(int i, bool notify)
{
    if (i < 1 || i > MaxLoopEnd())
        return;
    // Keeps the start below the end: with the start at 3, choosing end 2 moves the start to 1.
    if (mLoopStart >= i && mLoopStart > 0)
    {
        mLoopStart = i - 1;
        WriteIndex(mLoopStartParam, mLoopStart);
    }
    mLoopEnd = i;
    // Without the pins, the image on a single point is what marks the loop end, so it is cleared
    // everywhere before it is set.
    if (!mLoopShown)
    {
        for (auto& point : mPoints)
            point->SetDisplayImage(false);
        if (DraggablePoint* point = GetPoint(i))
            point->SetDisplayImage(true);
    }
    if (notify)
        WriteIndex(mLoopEndParam, mLoopEnd);
    repaint();
}

void LoopableMultipointEnvelopEditor::SetLoopShown(bool on)
{
    mLoopShown = on;
    DraggablePoint* end = GetPoint(mLoopEnd);
    if (on)
    {
        if (mStatus == 3 && end != nullptr)
            end->SetDisplayImage(false);
        mPins[0]->setTopLeftPosition(CentreOf(mLoopStart), 0);
        mPins[1]->setTopLeftPosition(CentreOf(mLoopEnd) - mPins[1]->getWidth(), 0);
        // In other statuses the choice is only remembered in mLoopShown; SetStatus calls this
        // again when status 3 returns.
        if (mStatus == 3)
            for (auto& pin : mPins)
            {
                pin->toFront(false);
                pin->setVisible(true);
                pin->setEnabled(true);
                pin->setInterceptsMouseClicks(true, true);
            }
    }
    else
    {
        if (mStatus == 3 && end != nullptr)
            end->SetDisplayImage(true);
        for (auto& pin : mPins)
        {
            pin->toBack();
            pin->setVisible(false);
            pin->setEnabled(false);
            pin->setInterceptsMouseClicks(false, false);
        }
    }
    repaint();
}

// The start pin has its left edge on its point's centre and the end pin its right edge, so both
// lie inside the loop. For a centre at 120 and a pin 14 wide, the end pin goes to x 106.
void LoopableMultipointEnvelopEditor::PlacePin(int pin)
{
    LooperPin& p = *mPins[static_cast<std::size_t>(pin)];
    if (pin == 0)
        p.setTopLeftPosition(GetPoint(mLoopStart) != nullptr ? CentreOf(mLoopStart) : -1, 0);
    else
        p.setTopLeftPosition(GetPoint(mLoopEnd) != nullptr ? CentreOf(mLoopEnd) - p.getWidth() : -1 - p.getWidth(), 0);
    repaint();
}

void LoopableMultipointEnvelopEditor::DragPin(int pin, int x)
{
    if (pin != mDraggedPin || mCount == 0)
        return;
    int n = 0;
    int best = std::numeric_limits<int>::max();
    // The strict comparison gives a tie to the lower index: with centres at 0, 100 and 200, x 150
    // picks point 1.
    for (int i = 0; i < mCount; ++i)
        if (const int d = std::abs(CentreOf(i) - x); d < best)
        {
            best = d;
            n = i;
        }
    // Mouse moves that stay nearest to the same point write nothing.
    if (n == (pin == 0 ? mLoopStart : mLoopEnd))
        return;
    if (pin == 0)
    {
        mLoopStart = std::min(n, mSupportEmptyLoop ? mLoopEnd : mLoopEnd - 1);
        WriteIndex(mLoopStartParam, mLoopStart);
    }
    else
    {
        // The lower limit comes first and the upper one last, so the upper one wins if they
        // conflict. With 6 points, start 2 and both flags off, a drag to point 1 gives end 3 and a
        // drag to point 5 gives end 4.
        n = std::max(n, mSupportEmptyLoop ? mLoopStart : mLoopStart + 1);
        mLoopEnd = std::min(n, MaxLoopEnd());
        WriteIndex(mLoopEndParam, mLoopEnd);
    }
    PlacePin(pin);
    repaint();
}

void LoopableMultipointEnvelopEditor::UpdateViewFromModel(std::uint32_t b)
{
    // Roles without a parameter also hold kNone, so without this test kNone would match the first
    // unbound role.
    if (b == kNone)
        return;
    if (b == mLoopEndParam)
    {
        LoopEndChanged();
        return;
    }
    if (b == mDisplayParam)
    {
        SetLoopShown(ValueOf(b) > 0.0f);
        return;
    }
    if (b == mLoopStartParam)
    {
        const int s = StepOf(b);
        const int e = StepOf(mLoopEndParam);
        // The end is taken over even when the start turns out to be unchanged.
        mLoopEnd = e;
        if (s == mLoopStart)
            return;
        // Same upper limit as MaxLoopEnd, here applied to the end read from the model.
        const bool endInRange = mLoopOnLastPoint ? e <= mCount - 1 : e < mCount - 1;
        const bool ordered = mSupportEmptyLoop ? s <= e : s < e;
        if (ordered && endInRange)
            mLoopStart = s;
        else if (endInRange)
        {
            // The new start wins and pushes the end: start 2 arriving with end 1 makes the end 3,
            // or 2 if empty loops are supported.
            mLoopStart = s;
            mLoopEnd = mSupportEmptyLoop ? s : s + 1;
            WriteIndex(mLoopEndParam, mLoopEnd);
            PlacePin(1);
        }
        else
        {
            // With the end out of range, the start is put right before it, whatever value arrived:
            // for 5 points and end 4, the start becomes 3.
            mLoopStart = mSupportEmptyLoop ? e : e - 1;
            WriteIndex(mLoopStartParam, mLoopStart);
        }
        PlacePin(0);
        repaint();
        return;
    }
    BasicMultiPointEnvelopEditor::UpdateViewFromModel(b);
}

// Takes over a changed loop end parameter. The start is read again first because both modes check
// the end against it.
void LoopableMultipointEnvelopEditor::LoopEndChanged()
{
    mLoopStart = StepOf(mLoopStartParam);
    const int e = StepOf(mLoopEndParam);
    const int c = mCount - 1;
    if (!mLoopShown)
    {
        // A last point that may not be the end is replaced by the one before it and written back.
        // Otherwise the parameter already holds the value, so it is not written again.
        if (!mLoopOnLastPoint && e == c)
            SetLoopEnd(e - 1, true);
        else
            SetLoopEnd(e, false);
        return;
    }
    if (e == mLoopEnd)
        return;
    bool checkEnd = true;
    if (mLoopStart >= e)
    {
        // A start at 0 cannot move further down, so the end yields instead: start 0 with end 0
        // becomes end 1.
        if (mLoopStart < 1 && !mSupportEmptyLoop)
        {
            mLoopEnd = mLoopStart + 1;
            WriteIndex(mLoopEndParam, mLoopEnd);
            checkEnd = false;
        }
        else if (!(mLoopStart < 0 && mSupportEmptyLoop))
        {
            // Here the new end wins and the start yields: start 3 with end 2 gives start 1, or
            // start 2 if empty loops are supported.
            mLoopEnd = e;
            mLoopStart = mSupportEmptyLoop ? e : e - 1;
            WriteIndex(mLoopStartParam, mLoopStart);
            PlacePin(0);
            repaint();
            checkEnd = false;
        }
    }
    if (checkEnd)
    {
        // With 5 points c is 4, so an end of 4 becomes 3 unless loop-on-last-point is set.
        if (mLoopOnLastPoint ? e > c : e >= c)
        {
            mLoopEnd = mLoopOnLastPoint ? c : c - 1;
            WriteIndex(mLoopEndParam, mLoopEnd);
            VLOG("gui", 3, "[MSEG] Pt " + std::to_string(mLoopEnd));
        }
        else
            mLoopEnd = e;
    }
    PlacePin(1);
    repaint();
}

// A point inserted at or before a loop index pushes that index up by one, so the loop stays on the
// same points: for a loop from 1 to 3, a new point 2 makes it 1 to 4. The indices stay put when
// the base adds nothing (-1) or notify is false, as in SetNbPoints.
int LoopableMultipointEnvelopEditor::AddPoint(int px, int py, float tensionBefore, float tensionAfter, bool notify)
{
    const int r = BasicMultiPointEnvelopEditor::AddPoint(px, py, tensionBefore, tensionAfter, notify);
    // With mZeroLastY the last level is put back to 0 after a user's insertion, both on screen and
    // in its parameter.
    if (!mWithoutLevel && mZeroLastY && isShowing() && notify && mCount > 0)
    {
        mY[static_cast<std::size_t>(Last())] = 0.0f;
        Write(YParam(Last()), 0.0f);
        UpdatePoint(Last());
    }
    // Fully transparent white counts as no colour set; a point with any other colour keeps it.
    if (r >= 0 && !mPoints.empty() && mPoints.back()->GetPointColour() == juce::Colour(0x00FFFFFFu))
        mPoints.back()->SetPointColour(mActiveColour);
    SetEditable(mStatus == 3);
    if (r >= 0 && notify)
    {
        if (mLoopEnd >= r)
        {
            WriteIndex(mLoopEndParam, mLoopEnd + 1);
            if (mLoopShown)
            {
                ++mLoopEnd;
                PlacePin(1);
            }
            else
                SetLoopEnd(mLoopEnd + 1, false);
        }
        if (mLoopStart >= r)
        {
            ++mLoopStart;
            WriteIndex(mLoopStartParam, mLoopStart);
            PlacePin(0);
        }
    }
    return r;
}

void LoopableMultipointEnvelopEditor::RemovePoint(int i, bool notify)
{
    // The base can refuse a removal, which shows only in an unchanged count; the loop indices must
    // then stay as they are.
    const int before = mCount;
    BasicMultiPointEnvelopEditor::RemovePoint(i, notify);
    if (i <= 0 || !notify || mCount == before)
        return;
    // The start moves before the end is examined, so the adjacency test below sees its new value.
    // For a loop from 2 to 3, removing point 1 gives start 1, then end 2.
    if (mLoopStart >= i)
    {
        mLoopStart = std::max(mLoopStart - 1, 0);
        WriteIndex(mLoopStartParam, mLoopStart);
        PlacePin(0);
    }
    if (mLoopEnd >= i)
    {
        // When the end is directly after the start it keeps its index, which now names the next
        // point: for a loop from 1 to 2 in 5 points, removing point 2 leaves 1 to 2.
        if (mLoopEnd != mLoopStart + 1)
        {
            WriteIndex(mLoopEndParam, mLoopEnd - 1);
            if (mLoopShown)
            {
                --mLoopEnd;
                PlacePin(1);
            }
            else
                SetLoopEnd(mLoopEnd - 1, false);
        }
        else if (mLoopEnd == mCount - 1 || mLoopEnd > mCount - 1)
        {
            // No later point is left to take over, so the shown loop moves down: from 1 to 2 in 4
            // points, removing point 2 gives 0 to 1.
            if (mLoopShown)
            {
                mLoopEnd = mLoopStart;
                mLoopStart = std::max(mLoopStart - 1, 0);
                PlacePin(0);
                PlacePin(1);
                WriteIndex(mLoopEndParam, mLoopEnd);
            }
            WriteIndex(mLoopStartParam, mLoopStart);
        }
    }
}

// Follows a point count that comes from the model, so points are added and removed with notify
// false and the loop indices are not shifted.
void LoopableMultipointEnvelopEditor::SetNbPoints(int n)
{
    n = std::clamp(n, mMinPoints, mMaxPoints);
    if (n == mCount || mX.empty())
        return;
    if (n > mCount)
    {
        while (mCount < n)
        {
            const DraggablePoint& last = *mPoints.back();
            // Appended after the last point: its x comes from the model next.
            // This class's own AddPoint: the new point takes the active colour and the status's editability.
            const int r = AddPoint(Centre(last) + 1, last.getY() + last.getHeight() / 2, 0.5f, 0.5f, false);
            // Without this exit, a refused point would keep the count below n and the loop would
            // never end.
            if (r < 0)
                break;
            mX[static_cast<std::size_t>(Last())] = std::clamp(GetPointX(Last()), 0.0f, 1.0f);
            UpdatePoint(Last());
        }
        return;
    }
    // Once per point to remove: a listener that keeps a point ends the loop.
    for (int remaining = mCount - n; remaining > 0; --remaining)
    {
        const auto last = static_cast<std::size_t>(Last());
        const float keptX = mX[last];
        const float keptY = mY[last];
        // The point before the last is removed, after the last has taken over its level and,
        // unless x is relative, its x. A, B, C, D becomes A, B and D standing where C was, so the
        // last component survives. The index last - 1 is valid while min-points is at least 1,
        // because the count is above n here.
        mY[last] = mY[last - 1];
        if (!mXRelative)
            mX[last] = mX[last - 1];
        else
            mX[last] = mUsingRates ? 1.0f : 0.0f;
        const int before = mCount;
        RemovePoint(Last() - 1, false);
        if (mCount == before)
        {
            // Refused: the last point keeps its place.
            mX[last] = keptX;
            mY[last] = keptY;
            break;
        }
    }
}

void LoopableMultipointEnvelopEditor::NotifyPointMoved(int i)
{
    if (i > Last())
        return;
    IMultiPointEnvelopeEditor::NotifyPointMoved(i);
    if (i == mLoopStart)
    {
        PlacePin(0);
        repaint();
    }
    if (i == mLoopEnd)
    {
        PlacePin(1);
        repaint();
    }
}

// Chooses the sustain point while the pins are hidden. SetLoopEnd turns down the first point, and
// the last one unless loop-on-last-point is set.
void LoopableMultipointEnvelopEditor::PointDoubleClicked(DraggablePoint&, int i, const juce::MouseEvent&)
{
    if (mLoopShown)
        return;
    BeginUserEdit();
    SetLoopEnd(i, true);
    EndUserEdit();
    repaint();
}

void LoopableMultipointEnvelopEditor::SetStatus(int status)
{
    BasicMultiPointEnvelopEditor::SetStatus(status);
    if (mPins[0] == nullptr)
        return;
    if (status == 3)
    {
        SetLoopShown(mLoopShown);
        SendLastPointPosition();
        return;
    }
    // Hides the pins without touching mLoopShown, so that going back to status 3 restores them.
    for (auto& pin : mPins)
    {
        pin->setEnabled(false);
        pin->setVisible(false);
        pin->setInterceptsMouseClicks(false, false);
    }
}

void LoopableMultipointEnvelopEditor::UpdateAfterChildrenLoading()
{
    BasicMultiPointEnvelopEditor::UpdateAfterChildrenLoading();
    for (auto& point : mPoints)
        if (point->GetPointColour() == juce::Colour(0x00FFFFFFu))
            point->SetPointColour(mActiveColour);
    // The pin's side is a fraction of the editor's height: 200 pixels at 0.07 give 14.
    const int side = static_cast<int>(static_cast<float>(getHeight()) * mPinSize);
    for (auto& pin : mPins)
    {
        pin->setSize(side, side);
        addAndMakeVisible(*pin);
    }
    // The display mode goes first, because LoopEndChanged takes a different path with and without
    // the pins.
    UpdateViewFromModel(mDisplayParam);
    UpdateViewFromModel(mLoopEndParam);
    UpdateViewFromModel(mLoopStartParam);
    // With no display parameter the call above returned at once, and the pins just made visible
    // would stay so; this applies the current mode to them.
    if (mDisplayParam == kNone)
        SetLoopShown(mLoopShown);
}

void LoopableMultipointEnvelopEditor::UpdateChildrenBounds()
{
    BasicMultiPointEnvelopEditor::UpdateChildrenBounds();
    const int side = static_cast<int>(static_cast<float>(getHeight()) * mPinSize);
    // Sizes come before positions, since the end pin is placed by its width.
    for (auto& pin : mPins)
        if (pin != nullptr)
            pin->setSize(side, side);
    if (mPins[0] != nullptr)
    {
        PlacePin(0);
        PlacePin(1);
    }
    repaint();
}

// Draws the loop from the bounds of the two pins, so it is right only after they have been placed.
// The end pin is taken to be as wide as the start pin.
void LoopableMultipointEnvelopEditor::PaintDebugFrame(juce::Graphics& g)
{
    BasicMultiPointEnvelopEditor::PaintDebugFrame(g);
    if (!mLoopShown || !mPins[0]->isVisible() || !mPins[1]->isVisible())
        return;
    const LooperPin& s = *mPins[0];
    const LooperPin& e = *mPins[1];
    const float sx = static_cast<float>(s.getX());
    const float sw = static_cast<float>(s.getWidth());
    const float sh = static_cast<float>(s.getHeight());
    const float h = static_cast<float>(s.getHeight() / 2);
    const float ex = static_cast<float>(e.getX());
    // The right edge of the end pin is the loop's end. With points centred at 40 and 120 and pins
    // 14 wide, sx is 40, ex 106 and rx 120, so the tinted area is 80 wide.
    const float rx = ex + sw;
    const float height = static_cast<float>(getHeight());
    g.setColour(mLoopColour);
    g.fillRect(sx, h, rx - sx, height);
    g.setColour(mPinColour);
    g.drawLine(sx, 0.0f, sx, height, 1.77f);
    g.drawLine(rx, 0.0f, rx, height, 1.77f);
    juce::Path flags;
    // The two flags point towards each other, each with its upright side on its own loop line.
    flags.addTriangle(sx, 0.0f, sx + sw, h, sx, sh);
    flags.addTriangle(rx, 0.0f, rx, sh, ex, h);
    g.fillPath(flags);
}
} // namespace Veloran::JuceVeloranLib
