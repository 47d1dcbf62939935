/*
 * Turns mouse, wheel and screen-reader input into normalised parameter values and brings values
 * back to the view. StartGesture opens the edit and sets the anchors, MouseDrag computes a new
 * value from them, ApplyValue quantises it, writes the controller and raises the signals, and
 * mouseUp closes the edit and may start a glide to the default. The wheel takes the same path as a
 * synthetic drag. With mReverse the view side is the parameter side mirrored: ViewValue converts
 * one way and ApplyValue the other.
 */
#include "juceveloranlib/src/widgets/sliders/ISlider.h"

#include "basictools/Log.h"
#include "basictools/NumberText.h"
#include "basictools/math/mapping/FormatFloat.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace
{
// A value from a host or a preset that is NaN or out of range counts as the nearest end.
float Sane(float value)
{
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

std::int32_t ItemIndex(std::int32_t count, float value)
{
    // Splits 0 to 1 into count equal bands: with 5 items, 0.5 scales to 2.5 and gives item 2. The
    // negated comparison also sends NaN to 0, and a count of 0 ends at 0 through std::max.
    const float scaled = static_cast<float>(count) * value;
    if (!(scaled >= 0.0f))
        return 0;
    if (scaled >= static_cast<float>(count - 1))
        return std::max(count - 1, 0);
    return static_cast<std::int32_t>(scaled);
}
} // namespace

const std::string ISlider::kValueScaledChanged = "ValueScaledChanged";
const std::string ISlider::kMouseWheelMove = "MouseWheelMove";

// ---- Timers ------------------------------------------------------------------------------------------

void ISliderTimerReset::timerCallback()
{
    stopTimer();
    const std::int32_t steps = static_cast<std::int32_t>(std::ceil(mDurationMs * 0.1));
    const float target = mSlider.DefaultViewValue(mSlider.MainParamId());
    const std::int32_t s = mStepsLeft;
    // Linear glide from mStartValue to the default: 100 ms make 10 steps, so the first tick leaves
    // 9/10 of the distance and the tick with s at 1 lands on the target. Zero steps jump there at
    // once.
    const float value =
        steps > 0 ? target + (mStartValue - target) * static_cast<float>(s - 1) / static_cast<float>(steps) : target;
    mSlider.ApplyNormalizedValue(value);
    if (s > 1)
    {
        startTimer(std::max(1, std::min(10, mDurationMs - 10 * s)));
        mStepsLeft = s - 1;
    }
}

void ISliderTimerHover::timerCallback()
{
    // At 0.16 a tick, a full fade in from 0 takes seven ticks: the sixth reaches 0.96, the seventh
    // overshoots to 1.12, which stops the timer and is clamped to 1.
    const float a = mSlider.mHoverAmount + (mUp ? 0.16f : -0.16f);
    if (a < 0.0f || a > 1.0f)
        stopTimer();
    mSlider.mHoverAmount = std::clamp(a, 0.0f, 1.0f);
    mSlider.repaint();
}

// ---- Construction ----------------------------------------------------------------------------------

ISlider::ISlider(const std::string& name, const ISliderAttribute& record,
                 DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids)
    : SmartComponent(name), IViewControlled(generator, ids, this), ISliderAttribute(record), mTimerReset(*this),
      mTimerHover(*this)
{
    mTooltipEnabled = true;
    mValueScaledChanged = std::make_unique<ValueScaledSignal>();
    mMouseWheelMoveSignal = std::make_unique<WheelSignal>();
    IParameterController* main = ControllerOf(kNoParam);
    // Without a mapping of its own the slider copies the parameter's. This must come before the
    // fine remainder is computed from mMapping and before the precision overrides at the end,
    // which the copy would overwrite.
    if (!mOwnMapping && main != nullptr)
        mMapping = main->GetParamMapping();
    if (main != nullptr)
    {
        mGuiOldValueNormalized = ViewValue(kNoParam);
        mFineRemainder = ParamMapping::GetFineRemainder(mMapping, mMapping.NormalizedToMapped(Sane(main->GetValue())));
        ISlider::UpdateViewFromModel(MainParamId());
    }
    RegisterSignal(kValueScaledChanged, mValueScaledChanged.get());
    RegisterSignal(kMouseWheelMove, mMouseWheelMoveSignal.get());
    RegisterSlot<void(int)>("SetParamIdxToPaint", [this](int index) { SetParamIdxToPaint(index); });
    RegisterSlot<void(int)>("DisableWheel", [this](int n) {
        mUseWheel = n < 1;
        mWheelAccumulator = 0.0f;
        if (mUseWheel)
            mDragParamId = kNoParam;
    });
    RegisterSlot<void(const std::string&)>("SetSliderTooltip",
                                           [this](const std::string& text) { mTooltipTemplate = text; });
    RegisterSlot<void(int)>("Reverse", [this](int n) { mReverse = n > 0; });
    if (mMappingPrecision != -1)
    {
        mMapping.SetPrecision(mMappingPrecision);
        mMapping.SetFineTunePrecision(mMappingFineTunePrecision != -1 ? mMappingFineTunePrecision : mMappingPrecision);
    }
    if (mAutomaticResetMs != -1)
        mTimerReset.mDurationMs = mAutomaticResetMs;
}

ISlider::~ISlider()
{
    mTimerReset.stopTimer();
    mTimerHover.stopTimer();
}

// ---- Parameters ----------------------------------------------------------------------------------------

IParameterController* ISlider::ControllerOf(std::uint32_t paramId) const
{
    // kNoParam matches the first entry, so it stands for the main parameter. The result is null
    // when nothing matches or the entry has no controller, so callers have to test it.
    for (const auto& param : mParams)
        if (paramId == kNoParam || param->mParamId == paramId)
            return param->mController.get();
    return nullptr;
}

std::uint32_t ISlider::MainParamId() const
{
    return mParams.empty() ? kNoParam : mParams.front()->mParamId;
}

float ISlider::ViewValue(std::uint32_t paramId) const
{
    const IParameterController* controller = ControllerOf(paramId);
    if (controller == nullptr)
        return 0.0f;
    const float v = Sane(controller->GetValue());
    return mReverse ? 1.0f - v : v;
}

float ISlider::DefaultViewValue(std::uint32_t paramId) const
{
    const IParameterController* controller = ControllerOf(paramId);
    if (controller == nullptr)
        return 0.0f;
    const float d = Sane(controller->GetDefaultValue());
    return mReverse ? 1.0f - d : d;
}

std::uint32_t ISlider::PaintedParamId() const
{
    if (mPaintedIndex >= 0 && static_cast<std::size_t>(mPaintedIndex) < mParams.size())
        return mParams[static_cast<std::size_t>(mPaintedIndex)]->mParamId;
    return kNoParam;
}

std::int32_t ISlider::ItemCount(std::uint32_t paramId) const
{
    const IParameterController* controller = ControllerOf(paramId);
    return controller != nullptr ? std::max(controller->GetParamNbDiscreteValues(), 0) : 0;
}

bool ISlider::IsLearning(std::uint32_t paramId) const
{
    // With kNoParam the loop answers on its first entry, so only the main parameter is asked, not
    // the whole list.
    for (const auto& param : mParams)
        if (paramId == kNoParam || param->mParamId == paramId)
            return param->mController != nullptr && param->mMidiAssignable.IsAnyModeOn();
    return false;
}

// ---- Values -----------------------------------------------------------------------------------------------

float ISlider::ApplyValue(float x, std::uint32_t paramId, const ParamMapping& mapping, bool fine)
{
    IParameterController* controller = ControllerOf(paramId);
    if (controller == nullptr)
        return x;
    // x is a view value; from here to the emits v is the parameter's own value, and the return
    // mirrors it back. Callers therefore get the quantised value that was written, not the one
    // they asked for.
    float v = mReverse ? 1.0f - x : x;
    const std::int32_t n = ItemCount(paramId);
    if (n > 0)
    {
        const std::int32_t i = ItemIndex(n, v);
        // Items sit at i / (n - 1): with 5 items, 0.7 falls in item 3 and is written as 0.75.
        // ItemIndex reads 0.75 back as 3, so repeated writes do not drift. A single item is
        // written as 0, which avoids a division by zero.
        v = n - 1 == 0 ? 0.0f : static_cast<float>(i) / static_cast<float>(n - 1);
        EmitDiscreteParameterValueChanged(i);
    }
    else if (mapping.GetPrecision() != -1)
    {
        // The precision is applied in mapped units, then the value goes back to 0 to 1. A coarse
        // edit adds mFineRemainder again, so a value tuned between two coarse steps keeps that
        // offset while it is dragged.
        const float p = mapping.NormalizedToMapped(v);
        float value = ShownValue(p, mapping.GetPrecision());
        if (fine)
            value = ShownValue(p, mapping.GetFineTunePrecision());
        else if (mFineRemainder != 0.0f)
            value += mFineRemainder;
        v = mapping.MappedToNormalized(value);
    }
    controller->SetValue(v, true);
    const std::uint32_t id = controller->mParamId;
    (*mValueScaledChanged)(static_cast<double>(id), static_cast<double>(mapping.NormalizedToMapped(v)));
    EmitParameterValueChanged(v);
    EmitParameterValueChangedWithParamId(static_cast<int>(id), v);
    return mReverse ? 1.0f - v : v;
}

float ISlider::ApplyNormalizedValue(float value)
{
    return ApplyNormalizedValueOfParam(value, MainParamId(), false, false);
}

float ISlider::ApplyNormalizedValueOfParam(float value, std::uint32_t paramId, bool useOwnMapping, bool fine)
{
    IParameterController* controller = ControllerOf(paramId);
    if (controller == nullptr)
        return value;
    // Only mapping attributes of the node make the slider's mapping the one applied.
    if (useOwnMapping && mOwnMapping)
        return ApplyValue(value, paramId, mMapping, fine);
    return ApplyValue(value, paramId, controller->GetParamMapping(), fine);
}

std::string ISlider::GetParamValueText(std::uint32_t paramId)
{
    const IParameterController* controller = ControllerOf(paramId);
    if (controller == nullptr)
        return std::string();
    const std::int32_t n = ItemCount(paramId);
    // The item number is counted on the view side, so mReverse flips it. Five items at 0.5 give
    // item 2, shown as 3 with an offset of 1.
    if (n > 0)
        return std::to_string(ItemIndex(n, ViewValue(paramId)) + mDiscreteValueOffset);
    const ParamMapping parameterMapping = controller->GetParamMapping();
    const float v = Sane(controller->GetValue());
    // Mapping and precision can be overridden separately, so the value and the decimals may come
    // from different mappings. The fine precision is used only while the value has a fine
    // remainder.
    const float p = mOwnMapping ? mMapping.NormalizedToMapped(v) : parameterMapping.NormalizedToMapped(v);
    const ParamMapping& m = mPrecisionGiven ? mMapping : parameterMapping;
    const int decimals =
        std::abs(ParamMapping::GetFineRemainder(m, p)) > 0.0f ? m.GetFineTunePrecision() : m.GetPrecision();
    return FormatFloat(p, decimals);
}

std::string ISlider::GetParamValueAsText(std::uint32_t paramId)
{
    if (ControllerOf(paramId) == nullptr || ItemCount(paramId) > 0)
        return IViewControlled::GetParamValueAsText(paramId);
    return GetParamValueText(paramId);
}

std::string ISlider::GetValueText(std::uint32_t paramId, bool useParamText, bool withUnit, int decimals)
{
    IParameterController* controller = ControllerOf(paramId);
    if (useParamText && paramId != kNoParam && controller != nullptr)
    {
        if (ItemCount(paramId) > 0)
            return controller->GetValueText();
        std::string text = GetParamValueText(paramId);
        const std::string unit = controller->GetUnitText();
        if (withUnit && !unit.empty())
            text += " " + unit;
        return text;
    }
    return FormatFixed(ViewValue(paramId), decimals);
}

void ISlider::MoveInParent(float v)
{
    juce::Component* parent = getParentComponent();
    if (parent == nullptr)
        return;
    juce::Rectangle<int> bounds = getBounds();
    if (!IsHorizontal() && mOrientation == 0)
    {
        // v comes from ViewValue already mirrored, and this choice undoes it, so the position
        // follows the parameter itself. A 20 pixel slider in a parent 200 high, at v 0.25 without
        // mReverse, lands at 180 * 0.75 = 135 from the top.
        const float u = mReverse ? v : 1.0f - v;
        const int top = static_cast<int>(static_cast<float>(parent->getHeight() - bounds.getHeight()) * u);
        if (top == bounds.getY())
            return;
        bounds.setY(top);
    }
    else
    {
        const float u = mReverse ? 1.0f - v : v;
        const int left = static_cast<int>(static_cast<float>(parent->getWidth() - bounds.getWidth()) * u);
        if (left == bounds.getX())
            return;
        bounds.setX(left);
    }
    setBounds(bounds);
    if (auto* smart = dynamic_cast<DeclarativeUI::SmartComponent*>(parent))
        smart->SetChildBounds(this, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
}

juce::Rectangle<float> ISlider::GetValueBounds(float v, float t)
{
    // The band of thickness t travels only over the length left beside it, so it stays inside at
    // both ends. At height 100, t 10 and v 0.25 a vertical slider puts its top at 90 * 0.75 =
    // 67.5. Another orientation gives an empty rectangle.
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    if (mOrientation == 1)
        return {(w - t) * v, 0.0f, t, h};
    if (mOrientation == 0)
        return {0.0f, (h - t) * (1.0f - v), w, t};
    return {};
}

void ISlider::SetParamIdxToPaint(std::int32_t index)
{
    mPaintedIndex = index;
    mPaintedValue = ViewValue(PaintedParamId());
    if (mMoveInParent)
        MoveInParent(mPaintedValue);
    repaint();
}

void ISlider::UpdateViewFromModel(std::uint32_t paramId)
{
    if (paramId != PaintedParamId())
        return;
    const float x = ViewValue(PaintedParamId());
    // Only a change moves, repaints or notifies, while the emit below runs on each call for the
    // painted parameter.
    if (x != mPaintedValue)
    {
        if (mMoveInParent)
            MoveInParent(x);
        mPaintedValue = x;
        repaint();
        NotifyAccessibleValueChanged(*this);
    }
    EmitParameterValueChanged(x);
}

std::unique_ptr<juce::AccessibilityHandler> ISlider::createAccessibilityHandler()
{
    return CreateSliderAccessibilityHandler(*this, *this);
}

void ISlider::SetAccessibleValue(float normalised)
{
    IParameterController* controller = ControllerOf(kNoParam);
    if (controller == nullptr || !isEnabled())
        return;
    // A value set by a screen reader is one edit of the user's, quantised like a drag's.
    mTimerReset.stopTimer();
    // A remainder left from an earlier drag could be added to the new value by ApplyValue, so it
    // is cleared first. The argument is the parameter's own value: it is mirrored below because
    // ApplyValue mirrors it again.
    mFineRemainder = 0.0f;
    controller->BeginEdit();
    ApplyNormalizedValueOfParam(mReverse ? 1.0f - normalised : normalised, MainParamId(), false, false);
    controller->EndEdit();
    UpdateViewFromModel(PaintedParamId());
}

void ISlider::SetGhostValue(std::uint32_t, float value)
{
    mGhostValue = value;
}

void ISlider::CollectParamNames(std::vector<DeclarativeUI::ParamTooltipInfo>& list)
{
    if (!mSliderTooltip)
    {
        list.clear();
        return;
    }
    if (ControllerOf(kNoParam) == nullptr)
    {
        list.clear();
        return;
    }
    IViewControlled::FillValueTooltip(list);
    if (!list.empty() && !mTooltipTemplate.empty())
    {
        const std::size_t at = mTooltipTemplate.find('@');
        if (at != std::string::npos)
        {
            std::string text = mTooltipTemplate;
            text.replace(at, 1, list.back().mText);
            list.back().mText = text;
        }
    }
}

void ISlider::OnControllerChanged(std::int32_t index, std::uint32_t)
{
    // The XML's own mapping was the old parameter's: the new one brings its own.
    if (index != mPaintedIndex)
        return;
    if (IParameterController* controller = ControllerOf(PaintedParamId()))
        mMapping = controller->GetParamMapping();
}

// ---- Gestures ------------------------------------------------------------------------------------------------

float ISlider::GetEffectiveSensitivity(const juce::MouseEvent& event, std::uint32_t paramId)
{
    // GetDragSensitivity may supply the value outright. A result of plus or minus kNoSensitivity
    // asks for the defaults below, and its sign is kept: a negative one returns -s.
    const float r = GetDragSensitivity(event, paramId);
    if (std::abs(r) != kNoSensitivity)
        return r;
    float s = 0.0f;
    const std::int32_t n = ItemCount(paramId);
    if (mFollowMouse)
    {
        const int length = IsHorizontal() ? getWidth() : getHeight();
        s = 1.0f / static_cast<float>(std::max(length, 1));
    }
    else if (mFineTune && (event.mods.isCtrlDown() || event.mods.isRightButtonDown()))
    {
        s = mFineSensitivity;
        if (n - 1 > 0)
            s = std::max(0.005f / static_cast<float>(n - 1), s);
    }
    else
    {
        s = mSensitivity;
        // Sensitivity is value per pixel. Above 25 intervals one item takes 15 pixels: 31 items
        // give (1/15)/30, about 0.0022, against an interval of 1/30. With 25 or fewer, the floor
        // of 0.02/(n-1) means an item needs at most 50 pixels.
        if (n - 1 > 0)
            s = n - 1 > 25 ? (1.0f / 15.0f) / static_cast<float>(n - 1)
                           : std::max(0.02f / static_cast<float>(n - 1), s);
    }
    return r < 0.0f ? -s : s;
}

float ISlider::GetPointerOffset(const juce::MouseEvent& event) const
{
    // Positive means right or up. Until the sensitivity changes, the offset runs from mAnchorLocal
    // in the component's coordinates; afterwards it runs from mAnchorScreen, which MouseDrag moves
    // along with the value.
    if (!mSensitivityChanged)
        return IsHorizontal() ? event.position.x - mAnchorLocal : mAnchorLocal - event.position.y;
    const juce::Point<float> screen = event.getScreenPosition().toFloat();
    return IsHorizontal() ? screen.x - mAnchorScreen : mAnchorScreen - screen.y;
}

void ISlider::StartGesture(const juce::MouseEvent& event, std::uint32_t paramId, float v)
{
    IParameterController* controller = ControllerOf(paramId);
    if (controller == nullptr)
        return;
    // A press that MIDI learn takes opens no gesture; its drag and release are ignored.
    mPressTaken = controller->HandleMidiLearnClick(event.mods.isRightButtonDown(), false);
    if (mPressTaken)
        return;
    // A press before the release of the last one (a click-and-drag selector
    // hands each move over as a press) keeps the open edit: the host hears
    // one begin per end.
    if (mOpenEditId != paramId)
    {
        if (mOpenEditId != kNoParam)
            if (IParameterController* open = ControllerOf(mOpenEditId))
                open->EndEdit();
        controller->BeginEdit();
        mOpenEditId = paramId;
    }
    const ParamMapping m = mOwnMapping ? mMapping : controller->GetParamMapping();
    mFineRemainder = ParamMapping::GetFineRemainder(m, m.NormalizedToMapped(Sane(controller->GetValue())));
    if (IsLearning(paramId))
        return;
    // The press becomes the anchor of the drag: value, sensitivity and pointer position are set
    // together, since MouseDrag computes from them as one set. A learning parameter returns above
    // with the edit open but no anchor.
    mGuiOldValueNormalized = v;
    mDragParamId = paramId;
    mAnchorSensitivity = GetEffectiveSensitivity(event, paramId);
    mAnchorScreen = AxisOf(event.getScreenPosition().toFloat());
    mSensitivityChanged = false;
    mAnchorLocal = AxisOf(event.position);
}

float ISlider::MouseDrag(const juce::MouseEvent& event, std::uint32_t paramId, float v, float s, bool apply,
                         bool restart)
{
    // A different parameter or a restart anchors at the current point, so the offset is 0 and the
    // value does not jump on this event.
    if (paramId != mDragParamId || restart)
    {
        mDragParamId = paramId;
        mGuiOldValueNormalized = v;
        mAnchorScreen = AxisOf(event.getScreenPosition().toFloat());
        mAnchorLocal = AxisOf(event.position);
        mAnchorSensitivity = s;
    }
    else if (s != mAnchorSensitivity)
    {
        mSensitivityChanged = true;
    }
    const float o = GetPointerOffset(event);
    // Normally each move is computed from the anchored value and the whole offset, so moves too
    // small to pass the quantising are not lost. Once the sensitivity has changed, the base is the
    // current value and the offset runs from the last change; applying the new sensitivity to the
    // whole path would make the value jump.
    const float base = mSensitivityChanged ? v : mGuiOldValueNormalized;
    ComputedValue computed = ComputeNewValue(base, o * s, paramId);
    float n = computed.mValue;
    if (mValueWrap && paramId == PaintedParamId())
    {
        // Wrapping carries on at the other end: 1.25 becomes 0.25, and -0.25, which std::fmod
        // leaves negative, becomes 0.75.
        n = std::fmod(n, 1.0f);
        if (n < 0.0f)
            n += 1.0f;
    }
    else
    {
        n = std::isnan(n) ? 0.0f : std::clamp(n, 0.0f, 1.0f);
    }
    // With unbounded movement the pointer can travel on past the end of the range. Pinning moves
    // the local anchor along below, so turning back changes the value at once instead of first
    // unwinding the extra distance.
    if (mUnboundedDrag && ((o < 0.0f && n == 0.0f) || (o > 0.0f && n == 1.0f)))
        computed.mPinned = true;
    float a = n;
    if (apply && n != v)
        a = ApplyNormalizedValueOfParam(n, paramId, true, s >= mFineSensitivity);
    if (computed.mPinned && (a != base || n == base))
    {
        mGuiOldValueNormalized = a;
        mAnchorLocal = AxisOf(event.position);
    }
    VLOG("gui_event", kLogNotice, "ISlider::MouseDrag mGuiOldValueNormalized=", mGuiOldValueNormalized,
         " - mParamFloatValue=", a, "\n[LOG] ## inSensitivity = ", s, "\n[LOG] ## mouseDiff = ", o * s,
         "\n[LOG] ## offset = ", o);
    // The screen anchor advances only when the value has moved, so small moves add up until they
    // reach the next step.
    if (a != base)
        mAnchorScreen = AxisOf(event.getScreenPosition().toFloat());
    return a;
}

// ---- Mouse ----------------------------------------------------------------------------------------------------

void ISlider::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    // A press ends a running glide: its next steps would overwrite the drag.
    mTimerReset.stopTimer();
    if (mUnboundedDrag && event.source.isMouse())
        event.source.enableUnboundedMouseMovement(true, false);
    mPressTaken = false;
    std::uint32_t id = MainParamId();
    // A true result means the hook has handled the press and no gesture starts; it may also change
    // id to choose which parameter is edited.
    if (!OnMouseAction(kMouseDownPhase, event, id))
    {
        mActiveParamId = id;
        StartGesture(event, id, ViewValue(id));
    }
    SmartComponent::mouseDown(event);
}

void ISlider::mouseDrag(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    // Dragged, also by the debug tool: the release places the pointer.
    mDragged = true;
    // The debug tool moves the slider it has picked: the value stays.
    if (IsDebugSelected() && event.mods.isShiftDown())
    {
        SmartComponent::mouseDrag(event);
        return;
    }
    if (!mDragSuppressed && !mPressTaken && !IsLearning(kNoParam))
    {
        std::uint32_t id = MainParamId();
        if (!OnMouseAction(mDragPhase, event, id))
        {
            mActiveParamId = id;
            const float s = GetEffectiveSensitivity(event, id);
            MouseDrag(event, id, ViewValue(id), s, true, false);
        }
    }
    SmartComponent::mouseDrag(event);
}

ISlider::PointerMover& ISlider::GetPointerMover()
{
    static PointerMover mover = [](juce::MouseInputSource& source, juce::Point<float> screen) {
        source.setScreenPosition(screen);
    };
    return mover;
}

void ISlider::PlacePointerAfterDrag(const juce::MouseEvent& event)
{
    juce::MouseInputSource source = event.source;
    const juce::Point<float> press = event.mouseDownPosition;
    switch (mDragReleasePos)
    {
    case kReleaseAtClick:
        GetPointerMover()(source, localPointToGlobal(press.roundToInt()).toFloat());
        break;
    case kReleaseAtMiddle:
        GetPointerMover()(source, localPointToGlobal(getLocalBounds().getCentre()).toFloat());
        break;
    case kReleaseAtValue:
    {
        // The band grows with the slider: at 1.5 times mReferenceHeight it is 12 pixels thick
        // instead of 8.
        const float scale =
            mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
        const auto t = static_cast<float>(static_cast<int>(scale * 8.0f));
        const juce::Rectangle<float> r = GetValueBounds(ViewValue(PaintedParamId()), t);
        if (juce::roundToInt(press.getDistanceFrom(event.position)) >= mReleaseDistance)
        {
            const juce::Point<int> at(static_cast<int>(r.getX() + r.getWidth() * 0.5f),
                                      static_cast<int>(r.getY() + r.getHeight() * 0.5f));
            GetPointerMover()(source, localPointToGlobal(at).toFloat());
        }
        else
        {
            GetPointerMover()(source, localPointToGlobal(press.roundToInt()).toFloat());
        }
        break;
    }
    default:
        break;
    }
}

void ISlider::mouseUp(const juce::MouseEvent& event)
{
    // Whoever ends the press's edit, the next press opens its own.
    mOpenEditId = kNoParam;
    if (mUnboundedDrag && event.source.isMouse())
    {
        event.source.enableUnboundedMouseMovement(false, false);
        if (isEnabled() && mDragged)
            PlacePointerAfterDrag(event);
    }
    // mouseExit does not start the fade out while dragging, so a release outside the slider starts
    // it here, before mDragged is cleared.
    if (mHoverAnimation && !isMouseOver(false) && mDragged)
        StartHover(false);
    mDragged = false;
    // The steps above run even when the slider was disabled during the drag, so unbounded movement
    // and mDragged are not left on.
    if (!isEnabled())
        return;
    std::uint32_t id = MainParamId();
    if (mPressTaken)
    {
        mPressTaken = false;
    }
    else if (!OnMouseAction(kMouseUpPhase, event, id))
    {
        if (IParameterController* controller = ControllerOf(id))
            controller->EndEdit();
        mTimerReset.stopTimer();
        const std::int32_t d = mTimerReset.mDurationMs;
        // This has to match the step count that the reset timer's callback works out and divides
        // by. At 100 ms both give 10; a duration of 0 or less starts no glide.
        mTimerReset.mStepsLeft = static_cast<std::int32_t>(std::ceil(d * 0.1));
        mTimerReset.mStartValue = ViewValue(MainParamId());
        if (d > 0)
            mTimerReset.startTimer(std::min(d, 10));
    }
    mWheelAccumulator = 0.0f;
    if (mUseWheel)
        mDragParamId = kNoParam;
    SmartComponent::mouseUp(event);
}

void ISlider::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (!isEnabled() || IsLearning(kNoParam))
        return;
    std::uint32_t id = MainParamId();
    if (!OnMouseAction(kDoubleClickPhase, event, id))
    {
        IParameterController* controller = ControllerOf(id);
        if (controller != nullptr && controller->IsResettable())
        {
            // Clearing the remainder lets ApplyValue settle on a coarse step when the mapping has
            // a precision. With Ctrl the current value is written again and so loses its fine
            // part; otherwise the default is written.
            mFineRemainder = 0.0f;
            float value = 0.0f;
            if (event.mods.isCtrlDown())
                value = ViewValue(MainParamId());
            else
                value = DefaultViewValue(id);
            mGuiOldValueNormalized = ApplyNormalizedValueOfParam(value, id, true, false);
        }
    }
    SmartComponent::mouseDoubleClick(event);
}

void ISlider::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (!isEnabled() || wheel.isInertial)
        return;
    if (!mUseWheel || (event.mods == juce::ModifierKeys(juce::ModifierKeys::shiftModifier) && !IsHorizontal()))
    {
        if (juce::Component* parent = getParentComponent())
            parent->mouseWheelMove(event.getEventRelativeTo(parent), wheel);
        return;
    }
    const float d = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
    (*mMouseWheelMoveSignal)(d > 0.0f ? 1 : 0);
    std::uint32_t id = MainParamId();
    if (OnMouseWheel(event, wheel, id))
        return;
    const std::int32_t n = ItemCount(MainParamId());
    if (mDiscreteWheel && n > 0)
    {
        // One wheel event moves one item: with 5 items the step is 0.25. Sums beyond 0 or 1 need
        // no clamping here because ItemIndex holds them at the first or last item.
        const float v = ViewValue(MainParamId());
        const float step = n - 1 > 0 ? 1.0f / static_cast<float>(n - 1) : 0.0f;
        ApplyNormalizedValue(std::signbit(d) ? v - step : v + step);
        return;
    }
    // The wheel is turned into a drag. Setting mSensitivityChanged makes MouseDrag measure from
    // mAnchorScreen and the current value. With the accumulator at 0, d at 0.1 gives a = -2: a
    // point 2 pixels up or, on a horizontal slider, 2 to the right, and so a positive offset.
    mSensitivityChanged = true;
    const float a = mWheelAccumulator - d * 20.0f;
    // The displacement follows the slider's axis: upwards on a vertical
    // slider, to the right on a horizontal one.
    const juce::Point<float> previous =
        IsHorizontal() ? juce::Point<float>(-mWheelAccumulator, 0.0f) : juce::Point<float>(0.0f, mWheelAccumulator);
    const juce::Point<float> at = IsHorizontal() ? juce::Point<float>(-a, 0.0f)
                                                 : juce::Point<float>(0.0f, static_cast<float>(juce::roundToInt(a)));
    const juce::MouseEvent synthetic(event.source, at, event.mods, event.pressure, event.orientation, event.rotation,
                                     event.tiltX, event.tiltY, this, this, event.eventTime, {0.0f, 0.0f},
                                     event.mouseDownTime, event.getNumberOfClicks(), true);
    // Setting mDragParamId here keeps MouseDrag from placing its own anchor at the new point,
    // which would make this step's offset 0.
    if (mDragParamId != id)
    {
        // The first step after an anchor measures from where the previous step ended,
        // so that it moves the value too.
        mDragParamId = id;
        mGuiOldValueNormalized = ViewValue(id);
        mAnchorScreen = AxisOf(localPointToGlobal(previous));
        mAnchorSensitivity = GetEffectiveSensitivity(synthetic, id);
    }
    mAnchorLocal = 0.0f;
    mDragPhase = kWheelDragPhase;
    mouseDrag(synthetic);
    mDragPhase = kDragPhase;
    // mouseDrag has set mDragged, but no release follows a wheel step; left set, it would keep
    // mouseExit from starting the fade out.
    mDragged = false;
    mWheelAccumulator = a;
}

void ISlider::StartHover(bool up)
{
    mTimerHover.stopTimer();
    mTimerHover.mUp = up;
    mTimerHover.startTimer(20);
}

void ISlider::mouseEnter(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    mWheelAccumulator = 0.0f;
    if (mUseWheel)
        mDragParamId = kNoParam;
    if (mHoverAnimation)
        StartHover(true);
    SmartComponent::mouseEnter(event);
}

void ISlider::mouseExit(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    if (mHoverAnimation && !mDragged)
        StartHover(false);
    SmartComponent::mouseExit(event);
}

void ISlider::mouseMove(const juce::MouseEvent& event)
{
    SmartComponent::mouseMove(event);
    std::uint32_t id = mActiveParamId;
    // The hook's result is ignored; only the id it may change matters, and when that is kNoParam
    // the first parameter becomes active.
    OnMouseAction(kMouseMovePhase, event, id);
    mActiveParamId = id;
    if (mActiveParamId == kNoParam)
        mActiveParamId = GetParamIdFromIdx(0);
}

void ISlider::UpdateAfterChildrenLoading()
{
    // The height after loading is the reference from which PlacePointerAfterDrag derives its
    // scale.
    mReferenceHeight = getHeight();
}

void ISlider::PaintBackground(juce::Graphics&)
{
    // The plain slider has no body: its look comes from its features and drawables; views replace this.
}
} // namespace Veloran::JuceVeloranLib
