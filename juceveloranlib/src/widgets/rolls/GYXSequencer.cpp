/*
 * Turns a row of sliders and buttons found by name into one editor, keeping mSteps and
 * mBackgrounds as parallel lists where index i stands for step i + 1. Parameter changes come in
 * through UpdateViewFromModel, which stores the length or the playing step; Refresh then derives
 * visibility, colours and the handle's place from that state. Mouse events arrive from the
 * children as listener calls: OnMouseDown picks the kind of drag, OnMouseDrag writes the values
 * and OnMouseUp closes what was opened. Until UpdateAfterChildrenLoading has filled both lists and
 * created the handle, there are no steps to draw or drag.
 */
#include "juceveloranlib/src/widgets/rolls/GYXSequencer.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/widgets/sliders/SoftBar.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Veloran::JuceVeloranLib::LumoraShared
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "lumora_shared/gui/GYXSequencer";
// Positions in mIds, so the ids must be handed over in this order. The value of a fifth id, at
// position 4, is not read here; its presence alone sets mFiveParameters.
constexpr std::size_t kLengthA = 0;
constexpr std::size_t kLengthB = 1;
constexpr std::size_t kSelector = 2;
constexpr std::size_t kPlaying = 3;

// Multiplies red, green and blue and drops the fraction, so 100 with the factor 0.8333333 gives
// 83. The factor must lie in 0 .. 1 for the result to fit a byte. Alpha is kept.
juce::Colour Scaled(juce::Colour c, float factor)
{
    const auto channel = [factor](std::uint8_t v) { return static_cast<std::uint8_t>(static_cast<float>(v) * factor); };
    return juce::Colour(channel(c.getRed()), channel(c.getGreen()), channel(c.getBlue()), c.getAlpha());
}

// Shrinks the distance of a channel to 255 by about 5 percent: 100 becomes 255 - 155 * 0.952381 =
// 107. White stays white, and no channel can pass 255.
juce::Colour Lightened(juce::Colour c)
{
    const auto channel = [](std::uint8_t v) {
        return static_cast<std::uint8_t>(255.0f - (255.0f - static_cast<float>(v)) * 0.952381f);
    };
    return juce::Colour(channel(c.getRed()), channel(c.getGreen()), channel(c.getBlue()), c.getAlpha());
}

// The finite check has to come first, because std::clamp hands a NaN straight through. NaN and
// infinity both become 0.
float Sane(float value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}
} // namespace

void GYXSequencer::SeqBar::PaintBackground(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    juce::Path path;
    // The grip is a strip over the top 4.5 percent of the height with a triangle below it that
    // points down to 6 percent.
    if (mHandle)
    {
        path.addRectangle(0.0f, 0.0f, w, 0.045f * h);
        path.addTriangle(0.0f, 0.045f * h, w, 0.045f * h, w / 2.0f, 0.06f * h);
    }
    // The line takes a fifth of the width but at least one pixel: at a width of 16 it is 3.2 wide
    // and starts at 6.4. Grip and line share one path and one fill, so a translucent colour does
    // not add up where they overlap.
    const float g2 = std::max(0.2f * w, 1.0f);
    path.addRectangle((w - g2) / 2.0f, 0.0f, g2, h);
    g.setColour(mBackgroundColour);
    g.fillPath(path);
}

void GYXSequencer::SeqBar::mouseEnter(const juce::MouseEvent& event)
{
    SmartComponent::mouseEnter(event);
    setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
}

GYXSequencer::GYXSequencer(const std::string& name, UI::IParameterControllerGenerator* generator,
                           const std::vector<std::uint32_t>& ids, unsigned maxSteps)
    : SmartComponent(name), IViewControlled(generator, ids, this), ISmartComponentListener(name + "_Listener"),
      mIds(ids), mMaxSteps(maxSteps), mFiveParameters(ids.size() == 5)
{
    // The four positions the sequencer reads must be there.
    if (ids.size() < 4)
        throw CException("Sequencer : " + name + " needs 4 or 5 parameters, it has " + std::to_string(ids.size()),
                         kSource, __LINE__);
    // The ids at positions 0, 1 and 3 need exactly maxSteps items, because their item indexes are
    // used as step indexes. The selector and the id at position 4 need only be discrete.
    for (std::size_t p = 0; p < ids.size(); ++p)
    {
        const std::int32_t items = CheckParamIsDiscrete(ids[p]);
        if (p != kSelector && p != 4 && static_cast<unsigned>(items) != maxSteps)
            throw CException("Sequencer : Incorrect range for step param, must be equal to nb max steps", kSource, 35);
    }
    RegisterSlot("Reset", std::function<void()>([this] { Reset(); }));
    RegisterSlot("DisableSeq", std::function<void(int)>([this](int value) { DisableSeq(value); }));
}

GYXSequencer::~GYXSequencer()
{
    // With mPressed cleared, EndTouched skips no step, so a drag cut short by the destruction
    // still gets its EndEdit on the steps it had touched.
    mPressed = nullptr;
    EndTouched();
}

std::unique_ptr<UI::SmartComponent> GYXSequencer::Create(const XmlTools::Node* node, const std::string& name,
                                                         UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    std::vector<std::uint32_t> ids = params.mIds;
    // A lone id is passed on as a list of one, which the constructor then refuses with its message
    // about the number of parameters.
    if (ids.empty() && params.mId != UI::ParametersAttributes::kNoParam)
        ids.push_back(params.mId);
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    // Each step is looked up by name: a count no GUI has would search for ever.
    const int maxSteps = UI::GetRequiredAttributeAs<int>("max-steps", node, style, context.mNumericConstants, name,
                                                         std::numeric_limits<int>::max());
    if (maxSteps < 1 || maxSteps > 4096)
        throw CException("Sequencer : " + name + " max-steps must be 1 .. 4096, not " + std::to_string(maxSteps),
                         kSource, __LINE__);
    auto sequencer =
        std::make_unique<GYXSequencer>(name, context.mControllerGenerator, ids, static_cast<unsigned>(maxSteps));
    if (const XmlTools::Attribute* colour = UI::FindAttribute("bar-color", node, style))
        sequencer->mHandleColour = ZColour::ColourFromAttribute(colour, context);
    if (const XmlTools::Attribute* handle = UI::FindAttribute("bar-handle", node, style))
        sequencer->mBarHandle = XmlTools::ParseBool(
            UI::SubstituteConstants(UI::ValueOf(handle), context.mStringConstants), name, "bar-handle");
    return sequencer;
}

// Collects the children by name, counting from 1, and throws at the first one that is absent or of
// the wrong type. The pointers are borrowed: the children stay owned by the component tree.
void GYXSequencer::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    mSteps.clear();
    mBackgrounds.clear();
    const std::string name = GetName();
    for (unsigned j = 1; j <= mMaxSteps; ++j)
    {
        const std::string stepName = name + "_Step" + std::to_string(j);
        auto* step = dynamic_cast<SoftBar*>(FindChild(stepName, true));
        if (step == nullptr)
            throw CException("Sequencer : component " + stepName + "is missing or is not a slider.", kSource, 209);
        step->mUnboundedDrag = false;
        // With its own drag suppressed, a slider leaves the dragging to OnMouseDrag, which can
        // then paint across neighbours. The popup and Shift gestures lift this for their duration
        // and OnMouseUp restores it.
        step->mDragSuppressed = true;
        step->AddListener(this);
        mSteps.push_back(step);
        auto* background = dynamic_cast<Button*>(FindChild(stepName + "_Bg", true));
        if (background == nullptr)
            throw CException("Sequencer : component " + stepName + "_Bg" + "is missing or is not a button.", kSource,
                             219);
        mBackgrounds.push_back(background);
    }
    mSnapshot.assign(mSteps.size(), 0.0f);
    // Needs at least one step, which the lower limit of max-steps in Create provides. The colour
    // is taken before Refresh runs, since Refresh overwrites the very fields it is read from.
    Button* first = mBackgrounds.front();
    mBaseColour = first->mUseStateBackgroundColours ? first->mBackgroundColourInactive : first->mBackgroundColour;
    mDimmedColour = Scaled(mBaseColour, 0.8333333f);
    mHandle = std::make_unique<SeqBar>(name + "_Bar");
    mHandle->mBackgroundColour = mHandleColour;
    mHandle->mHandle = true;
    addAndMakeVisible(*mHandle);
    mHandle->AddListener(this);
    // In front of the steps, the handle gets the mouse where it overlaps them; false leaves the
    // keyboard focus where it is.
    mHandle->toFront(false);
    // Asking for the selector is enough to start: that branch also reads the chosen length and
    // calls Refresh.
    UpdateViewFromModel(mIds[kSelector]);
}

void GYXSequencer::UpdateChildrenBounds()
{
    // The base lays out the children first, because Refresh places the handle by the bounds of the
    // last active step. A layout pass may come before the children are collected, hence the
    // guards.
    SmartComponent::UpdateChildrenBounds();
    if (mHandle != nullptr && !mSteps.empty() && !mBackgrounds.empty())
        Refresh();
}

void GYXSequencer::UpdateViewFromModel(std::uint32_t id)
{
    if (id == kNoParam)
        return;
    const auto itemOf = [this](std::size_t position) {
        return GetParameterController(mIds[position]).GetDiscreteValueIndex();
    };
    // The selector decides which length counts. A change of the other length is ignored below
    // without loss, since its value is read afresh when the selector moves to it. mLength is an
    // item index, so 0 means one active step.
    if (id == mIds[kSelector])
    {
        mUseLengthB = Sane(GetParameterController(id).GetValue()) >= 0.5f;
        mLength = itemOf(mUseLengthB ? kLengthB : kLengthA);
        Refresh();
    }
    else if ((id == mIds[kLengthA] && !mUseLengthB) || (id == mIds[kLengthB] && mUseLengthB))
    {
        mLength = itemOf(mUseLengthB ? kLengthB : kLengthA);
        Refresh();
    }
    else if (id == mIds[kPlaying])
        MarkPlayingStep(itemOf(kPlaying));
}

void GYXSequencer::Refresh()
{
    if (mSteps.empty() || mBackgrounds.empty())
        return;
    for (std::size_t i = 0; i < mSteps.size(); ++i)
    {
        // With mLength at 5 the first six steps are active. Disabling the sequencer makes the
        // whole row inactive without touching mLength.
        const bool active = static_cast<int>(i) <= mLength && !mDisabled;
        SoftBar* step = mSteps[i];
        Button* background = mBackgrounds[i];
        step->ShowIf(active ? 1 : 0);
        step->setEnabled(active);
        background->mBorder = active;
        const juce::Colour c = active ? mBaseColour : mDimmedColour;
        background->mBackgroundColourActive = c;
        background->mUseStateBackgroundColours = true;
        // The button's current colour is set along with the two state colours, so the change shows
        // at once and not at the next toggle.
        if (background->GetToggleState())
            background->mBackgroundColour = c;
        // Index modulo 8 from 4 to 7 picks steps 5 to 8, 13 to 16 and so on; inactive steps keep
        // the plain dimmed colour.
        const juce::Colour off = active && i % 8 >= 4 ? Lightened(c) : c;
        background->mBackgroundColourInactive = off;
        if (!background->GetToggleState())
            background->mBackgroundColour = off;
        background->repaint();
    }
    if (mHandle != nullptr)
    {
        if (mDisabled)
            mHandle->setVisible(false);
        else if (mSteps.size() >= 2)
        {
            const int a = static_cast<int>(16.0f * GetScaleFactor());
            // The length comes from the model, so it is held inside the list before it serves as
            // an index.
            const std::size_t last =
                static_cast<std::size_t>(std::clamp(mLength, 0, static_cast<int>(mSteps.size()) - 1));
            // A step's bounds are relative to its parent, which need not be the sequencer, so they
            // are converted first. The handle is then centred on that right edge: 16 pixels wide
            // at scale 1, 8 on either side.
            const int right = getLocalArea(mSteps[last]->getParentComponent(), mSteps[last]->getBounds()).getRight();
            mHandle->setBounds(right - a / 2, 0, a, getHeight());
            mHandle->setVisible(true);
        }
    }
    repaint();
}

// Moves the light from the old step to the new one. While disabled the position is still followed
// but left unlit, so DisableSeq(0) can light the step that is current by then.
void GYXSequencer::MarkPlayingStep(int step)
{
    if (mBackgrounds.empty() || mPlayingStep < 0 || mPlayingStep >= static_cast<int>(mBackgrounds.size()))
        return;
    if (step != mPlayingStep || mDisabled)
    {
        mBackgrounds[static_cast<std::size_t>(mPlayingStep)]->SetToggleState(false);
        // A step the list does not have lights nothing.
        if (step >= 0 && step < static_cast<int>(mBackgrounds.size()))
            mPlayingStep = step;
    }
    mBackgrounds[static_cast<std::size_t>(mPlayingStep)]->SetToggleState(!mDisabled);
}

void GYXSequencer::Reset()
{
    // Steps without a controller are left as they are. The values go straight to the sliders and
    // not through SetStep, so nothing is added to mTouched.
    for (SoftBar* step : mSteps)
        if (UI::IParameterController* controller = step->ControllerOf(kNoParam))
            step->ApplyNormalizedValue(Sane(controller->GetDefaultValue()));
}

void GYXSequencer::DisableSeq(int disabled)
{
    // Values above 0 disable, 0 and below enable. MarkPlayingStep gets its own stored step, which
    // just switches the light to fit the new state.
    mDisabled = disabled > 0;
    Refresh();
    MarkPlayingStep(mPlayingStep);
}

// Compares addresses, so the handle, a foreign component or null gives -1.
int GYXSequencer::StepIndexOf(const juce::Component* component) const
{
    for (std::size_t i = 0; i < mSteps.size(); ++i)
        if (mSteps[i] == component)
            return static_cast<int>(i);
    return -1;
}

// Looks at x alone, so a drag keeps finding its step above or below the row. Hidden steps are
// passed over. The right edge is excluded: with steps at 0 .. 20 and 20 .. 40, x = 20 belongs to
// the second.
int GYXSequencer::StepUnder(juce::Point<int> at) const
{
    for (std::size_t i = 0; i < mSteps.size(); ++i)
    {
        const juce::Rectangle<int> r = getLocalArea(mSteps[i]->getParentComponent(), mSteps[i]->getBounds());
        if (mSteps[i]->isVisible() && at.x >= r.getX() && at.x < r.getRight())
            return static_cast<int>(i);
    }
    return -1;
}

bool GYXSequencer::IsPopupClick(const juce::MouseEvent& event) const
{
    return !mFiveParameters && (event.mods.isRightButtonDown() || event.mods.isCtrlDown());
}

// The index must be valid. The first write to a step in a drag opens its edit and notes it in
// mTouched, so later writes in the same drag do not open it again.
void GYXSequencer::SetStep(std::size_t index, float value)
{
    SoftBar* step = mSteps[index];
    // The pressed step opened its own gesture and closes it on release.
    if (step != mPressed && std::find(mTouched.begin(), mTouched.end(), step) == mTouched.end())
    {
        mTouched.push_back(step);
        if (UI::IParameterController* controller = step->ControllerOf(kNoParam))
            controller->BeginEdit();
    }
    // The slider turns the wanted value into one it accepts. The result is checked again before it
    // is applied, as it is what reaches the parameter.
    step->ApplyNormalizedValueOfParam(Sane(step->ComputeNewValue(Sane(value), 0.0f, kNoParam).mValue), kNoParam, true,
                                      false);
}

void GYXSequencer::EndTouched()
{
    std::vector<SoftBar*> touched;
    // The list is emptied before EndEdit is called, so a call that comes back in here finds
    // nothing to end twice.
    touched.swap(mTouched);
    for (SoftBar* step : touched)
        if (step != mPressed)
            if (UI::IParameterController* controller = step->ControllerOf(kNoParam))
                controller->EndEdit();
}

void GYXSequencer::OnMouseDown(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    if (mHandle != nullptr && component == mHandle.get())
    {
        mHandleDrag = true;
        const std::uint32_t id = mIds[mUseLengthB ? kLengthB : kLengthA];
        GetParameterController(id).BeginEdit();
        return;
    }
    const int index = StepIndexOf(component);
    if (index < 0)
        return;
    // Set before the early returns, because SetStep and EndTouched need to know the pressed step
    // in the Shift and popup gestures too.
    mPressed = mSteps[static_cast<std::size_t>(index)];
    if (event.mods.isShiftDown())
        return;
    if (IsPopupClick(event))
    {
        // The step's own relative drag edits it, without screen limits.
        mPressed->mDragSuppressed = false;
        event.source.enableUnboundedMouseMovement(true);
        return;
    }
    // A press alone changes nothing: the values follow the drag.
    const int target = StepUnder(event.getEventRelativeTo(this).getPosition());
    if (target >= 0)
        mLastPainted = mSteps[static_cast<std::size_t>(target)];
}

void GYXSequencer::OnMouseDrag(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    const juce::MouseEvent here = event.getEventRelativeTo(this);
    if (mHandle != nullptr && component == mHandle.get())
    {
        // The length ends at the step whose right edge is nearest.
        int nearest = 0;
        int distance = std::numeric_limits<int>::max();
        for (std::size_t i = 0; i < mSteps.size(); ++i)
        {
            const int right = getLocalArea(mSteps[i]->getParentComponent(), mSteps[i]->getBounds()).getRight();
            // The strict comparison gives a tie to the left step. With right edges at 20, 40 and
            // 60, x = 47 is 27, 7 and 13 away and picks index 1.
            if (std::abs(right - here.x) < distance)
            {
                distance = std::abs(right - here.x);
                nearest = static_cast<int>(i);
            }
        }
        // Written just when the step changes, as an index over the number of steps: index 7 of 16
        // gives 0.4375.
        if (nearest != mLength)
            SetParamValue(mIds[mUseLengthB ? kLengthB : kLengthA],
                          static_cast<double>(nearest) / static_cast<double>(mMaxSteps), true);
        return;
    }
    const int index = StepIndexOf(component);
    if (index < 0)
        return;
    SoftBar* s = mSteps[static_cast<std::size_t>(index)];
    if (IsPopupClick(event))
        return;
    // Gives the value as the bar shows it: a reversed slider is flipped, and one without a
    // controller counts as 0.
    const auto valueOf = [](SoftBar* step) {
        UI::IParameterController* controller = step->ControllerOf(kNoParam);
        const float v = controller != nullptr ? Sane(controller->GetValue()) : 0.0f;
        return step->mReverse ? 1.0f - v : v;
    };
    if (event.mods.isShiftDown())
    {
        // The first Shift move records the row and lets the sliders' own drags work again. From
        // then on the pressed step moves itself and the others follow by its distance from the
        // record.
        if (!mGroupDrag)
        {
            for (std::size_t i = 0; i < mSteps.size(); ++i)
            {
                mSnapshot[i] = valueOf(mSteps[i]);
                mSteps[i]->mDragSuppressed = false;
            }
            mGroupDrag = true;
        }
        // The distance is measured from the snapshot and not from the last move. A step at 0.9
        // moved by +0.2 stops at 1.0, yet returns to 0.9 when the drag comes back.
        const float delta = valueOf(s) - mSnapshot[static_cast<std::size_t>(index)];
        for (std::size_t k = 0; k < mSteps.size(); ++k)
            if (static_cast<int>(k) != index)
                SetStep(k, mSnapshot[k] + delta);
        return;
    }
    // Shift was let go in mid-drag: the sliders are suppressed again and the same drag goes on as
    // painting.
    if (mGroupDrag)
    {
        mGroupDrag = false;
        for (SoftBar* step : mSteps)
            step->mDragSuppressed = true;
    }
    if (mFiveParameters && (event.mods.isRightButtonDown() || event.mods.isCtrlDown()))
        return;
    // StepUnder ignores y, so half the height is just a filler. Where no visible step lies under
    // the pointer, the last painted one goes on taking the values.
    const int target = StepUnder({here.x, getHeight() / 2});
    if (target >= 0)
        mLastPainted = mSteps[static_cast<std::size_t>(target)];
    if (mLastPainted == nullptr)
        return;
    // The dragged step keeps the mouse while others are painted: its hover goes now.
    if (s != mLastPainted && !mPaintStartLeft)
    {
        mPaintStartLeft = true;
        s->mouseExit(event.getEventRelativeTo(s));
    }
    const std::size_t t = static_cast<std::size_t>(StepIndexOf(mLastPainted));
    const juce::MouseEvent inTarget = event.getEventRelativeTo(mLastPainted);
    const float h = static_cast<float>(mLastPainted->getHeight());
    // The height above the bottom becomes the value: at y = 25 of 100 it is 0.75. Positions
    // outside the bar are clamped in SetStep.
    SetStep(t, h > 0.0f ? (h - static_cast<float>(inTarget.y)) / h : 0.0f);
}

void GYXSequencer::OnMouseUp(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    mGroupDrag = false;
    mPaintStartLeft = false;
    if (mHandleDrag && mHandle != nullptr && component == mHandle.get())
    {
        mHandleDrag = false;
        GetParameterController(mIds[mUseLengthB ? kLengthB : kLengthA]).EndEdit();
        return;
    }
    const int index = StepIndexOf(component);
    if (index >= 0 && IsPopupClick(event))
    {
        // The pointer comes back on the value the relative drag left.
        event.source.enableUnboundedMouseMovement(false);
        SoftBar* step = mSteps[static_cast<std::size_t>(index)];
        UI::IParameterController* controller = step->ControllerOf(kNoParam);
        const float v = controller != nullptr ? Sane(controller->GetValue()) : 0.0f;
        const int reference = step->mReferenceHeight > 0 ? step->mReferenceHeight : step->getHeight();
        // The marker is 8 pixels thick at the reference height and grows with the slider: 150 over
        // a reference of 100 gives 12.
        const float thickness =
            reference > 0 ? std::trunc(8.0f * static_cast<float>(step->getHeight()) / static_cast<float>(reference))
                          : 8.0f;
        const juce::Rectangle<float> marker = step->GetValueBounds(step->mReverse ? 1.0f - v : v, thickness);
        if (step->isShowing())
            juce::Desktop::setMousePosition(step->localPointToGlobal(marker.getCentre()).roundToInt());
    }
    for (SoftBar* step : mSteps)
        step->mDragSuppressed = true;
    // Runs while mPressed is still set, since the pressed step's own edit must be left to the
    // slider.
    EndTouched();
    mPressed = nullptr;
    mLastPainted = nullptr;
}
} // namespace Veloran::JuceVeloranLib::LumoraShared
