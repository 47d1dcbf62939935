/*
 * Shows the velocities of a roll's notes as child sliders, one per step and voice, and lets
 * selected sliders move together. Create derives the parameter layout from the step and voice
 * counts; once the children exist, UpdateAfterChildrenLoading finds them by name and listens to
 * them. A parameter change then reaches UpdateViewFromModel, which turns the id into a role and
 * has PlaceVelocitySlider redo the slider concerned. Mouse events come back through the listener
 * methods: a click sets mSelection, and ForwardToSelection replays presses, drags and releases on
 * the other selected sliders.
 */
#include "juceveloranlib/src/widgets/rolls/VelocityRollWithFloatParams.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/widgets/sliders/ISlider.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/rolls/VelocityRollWithFloatParams";
} // namespace

// The step and voice counts fix the layout, and the layout fixes the names that the element's
// titles and ids are paired with, so the sizes are read first.
std::unique_ptr<UI::SmartComponent> VelocityRollWithFloatParams::Create(const XmlTools::Node* node,
                                                                        const std::string& name,
                                                                        UI::UIBuilderContext& context,
                                                                        IPresetManager* presets)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const Sizes sizes = ReadSizes(node, name, context, false);
    const Layout layout = MakeLayout(sizes.mSteps, sizes.mVoices);
    const std::vector<std::string> names = ParameterNames(layout);
    UI::ParamRoleSpecification roles{names.size(), names, params.mTitles, params.mIds};
    auto roll = std::make_unique<VelocityRollWithFloatParams>(name, context.mControllerGenerator, roles, layout,
                                                              sizes.mEdit, presets);
    roll->ReadAttributes(node, style, context);
    // Assigned after ReadAttributes, so the voice count stands whatever the attributes set.
    roll->mMaxStepsPerColumn = sizes.mVoices;
    return roll;
}

VelocityRollWithFloatParams::VelocityRollWithFloatParams(const std::string& name,
                                                         UI::IParameterControllerGenerator* generator,
                                                         const UI::ParamRoleSpecification& roles, const Layout& layout,
                                                         bool edit, IPresetManager* presets)
    : PianoRollWithFloatParams(name, generator, roles, kRows, layout, edit, presets,
                               "Velocity Roll : unable to find mandatory parameter : IsRunning, "
                               "PositionPointerCurrentStep, PositionPointerInStep, Pitch_Sx, Length_Sx, and "
                               "Velocity_Sx"),
      ISmartComponentListener(name)
{
    // The grid is the roll's own: the notes' parameters do not fill it.
    InitGrid(mNotes);
    // Sized from mNotes, so these two follow InitGrid.
    mParam1.assign(mNotes.size(), 1.0f);
    mParam2.assign(mNotes.size(), 0.8f);
}

VelocityRollWithFloatParams::~VelocityRollWithFloatParams()
{
    for (ISlider* slider : mSliders)
        if (slider != nullptr)
            slider->RemoveListener(this);
}

void VelocityRollWithFloatParams::UpdateAfterChildrenLoading()
{
    PianoRollWithFloatParams::UpdateAfterChildrenLoading();
    const std::string name = getName().toStdString();
    // Filled apart from mSliders and moved in once complete: when a child is missing, the throw
    // leaves mSliders as it was and no listener has been added.
    std::vector<ISlider*> sliders(static_cast<std::size_t>(mLayout.mSteps * mLayout.mVoices), nullptr);
    for (int s = 0; s < mLayout.mSteps; ++s)
        for (int v = 0; v < mLayout.mVoices; ++v)
        {
            auto* slider = dynamic_cast<ISlider*>(
                FindChild(name + "_Slider_S" + std::to_string(s) + "_I" + std::to_string(v), true));
            if (slider == nullptr)
                throw CException("Missing sliders", kSource, __LINE__);
            // PlaceVelocitySlider and OnClick read an index back as step = index / voices and
            // voice = index % voices, so Slot has to number the sliders in that same order.
            sliders[Slot(s, v)] = slider;
        }
    mSliders = std::move(sliders);
    for (ISlider* slider : mSliders)
        slider->AddListener(this);
    for (int k = 0; k < static_cast<int>(mSliders.size()); ++k)
        PlaceVelocitySlider(k);
}

void VelocityRollWithFloatParams::PlaceVelocitySlider(int index)
{
    // Also covers calls made before the children are loaded, when mSliders is empty.
    if (index < 0 || index >= static_cast<int>(mSliders.size()))
        return;
    ISlider* slider = mSliders[static_cast<std::size_t>(index)];
    const int s = index / mLayout.mVoices;
    const int v = index % mLayout.mVoices;
    // A pitch above 127 has no row here, and a step whose state is 0 shows no note; either way the
    // slider is hidden and its colour and width stay as they were.
    if (PitchOf(s, v) > kRows - 1 || Value(StepStateId(s)) == 0.0f)
    {
        slider->setVisible(false);
        return;
    }
    slider->setVisible(true);
    slider->SetAttribute("fader-color", AttributeValue(GetNoteColour(Value(VelocityId(s, v)))));
    const std::uint32_t lengthId = LengthId(s, v);
    // An unbound length counts as index 0. The width is half a column per length unit, cut to
    // whole pixels: with 16 steps over 320 pixels, index 0 gives 10 and index 3 gives 4 * 0.5 *
    // 320 / 16 = 40.
    const int length = lengthId != kNoParam ? std::max(0, GetParameterController(lengthId).GetDiscreteValueIndex()) : 0;
    const int width = static_cast<int>(static_cast<double>(length + 1) * 0.5 * getWidth() / mLayout.mSteps);
    slider->setSize(width, slider->getHeight());
}

void VelocityRollWithFloatParams::UpdateChildrenBounds()
{
    PianoRollWithFloatParams::UpdateChildrenBounds();
    // The widths are a share of getWidth(), so they are worked out again for the new size, after
    // the base class has done its own bounds.
    for (int k = 0; k < static_cast<int>(mSliders.size()); ++k)
        PlaceVelocitySlider(k);
}

void VelocityRollWithFloatParams::UpdateViewFromModel(std::uint32_t id)
{
    // Dropped before the search, where it could match the entry of an unbound role.
    if (id == kNoParam)
        return;
    const auto found = std::find(mParamIds.begin(), mParamIds.end(), id);
    if (found == mParamIds.end())
        return;
    const auto i = static_cast<std::size_t>(found - mParamIds.begin());
    // The position in mParamIds tells the role. The first three positions serve as role numbers
    // themselves; the single positions are tested before the open-ended ranges, which could
    // otherwise claim them.
    if (i <= 2)
        UpdateRole(static_cast<int>(i), id);
    else if (i == mLayout.mOnOff)
        UpdateRole(kOnOff, id);
    else if (i == mLayout.mTrackLength)
        UpdateRole(kTrackLength, id);
    else if (i >= mLayout.mStepStateBase)
        PlaceVelocitySlider(static_cast<int>(i - mLayout.mStepStateBase) * mLayout.mVoices);
    else
    {
        // The highest base is tried first, since a velocity position is also past the other two.
        // If the bases were 3, 19 and 35, position 20 would belong to the lengths and place slider
        // 20 - 19 = 1.
        const std::size_t base = i >= mLayout.mVelocityBase ? mLayout.mVelocityBase
                                 : i >= mLayout.mLengthBase ? mLayout.mLengthBase
                                                            : mLayout.mPitchBase;
        PlaceVelocitySlider(static_cast<int>(i - base));
    }
    repaint();
}

void VelocityRollWithFloatParams::SendToParameters()
{
    // Only the track length: the notes' parameters belong to the piano roll.
    if (!Bound(kTrackLength))
        return;
    BeginGesture();
    // A data parameter takes the whole array of lengths. Otherwise the first length, 1 to mSteps,
    // is scaled to 0 to 1: with 16 steps, length 9 gives 8 / 15 = 0.533. A single step would
    // divide by zero, so it sends 0.
    if (GetParameterController(Id(kTrackLength)).IsDataParameter())
        Write(Id(kTrackLength), mTrackLengths);
    else
        WriteIfChanged(Id(kTrackLength),
                       mSteps == 1 ? 0.0f : (mTrackLengths[0] - 1.0f) / static_cast<float>(mSteps - 1));
    EndGesture();
}

void VelocityRollWithFloatParams::SelectSlider(int step, int voice)
{
    // GetSlider does not check its indices, so this test also guards the later lookups made from
    // mSelection, which is filled here alone.
    if (step < 0 || step >= mLayout.mSteps || voice < 0 || voice >= mLayout.mVoices || mSliders.empty())
        return;
    ISlider* slider = GetSlider(step, voice);
    slider->SetAttribute("fader-border-color", AttributeValue(mEditedNote));
    slider->SetAttribute("fader-border-thickness", AttributeValue(2.0f));
    slider->toFront(false);
    slider->repaint();
    mSelection.emplace_back(step, voice);
}

void VelocityRollWithFloatParams::ClearSliderSelection()
{
    for (const auto& [step, voice] : mSelection)
    {
        ISlider* slider = GetSlider(step, voice);
        slider->SetAttribute("fader-border-thickness", AttributeValue(0.0f));
        slider->repaint();
    }
    mSelection.clear();
}

void VelocityRollWithFloatParams::SetEditedNote(int step, int voice)
{
    // The pair -1, -1 means no note. Any other pair adds to the selection without clearing it
    // first.
    if (step == -1 && voice == -1)
        ClearSliderSelection();
    else
        SelectSlider(step, voice);
}

int VelocityRollWithFloatParams::IndexOf(const UI::SmartComponent* component) const
{
    const auto found = std::find(mSliders.begin(), mSliders.end(), component);
    return found == mSliders.end() ? -1 : static_cast<int>(found - mSliders.begin());
}

void VelocityRollWithFloatParams::OnClick(UI::SmartComponent* component, const juce::MouseEvent&)
{
    const int k = IndexOf(component);
    if (k < 0 || mForwarding)
        return;
    const std::pair<int, int> note(k / mLayout.mVoices, k % mLayout.mVoices);
    // A click on a selected slider keeps the group, so several sliders can still be dragged
    // together afterwards.
    if (std::find(mSelection.begin(), mSelection.end(), note) != mSelection.end())
        return;
    // The listeners hear of the change before the sliders do. Whatever they did to the selection
    // meanwhile, the clear and select that follow leave just the clicked note in it.
    mCurentNoteChanged(-1, -1);
    mCurentNoteChanged(note.first, note.second);
    ClearSliderSelection();
    SelectSlider(note.first, note.second);
}

void VelocityRollWithFloatParams::ForwardToSelection(UI::SmartComponent* source, const juce::MouseEvent& event,
                                                     Forward kind)
{
    // The forwarded events can come back here through the listener methods; the flag stops that
    // recursion. OnClick obeys it too, so a click caused by a forwarded release cannot alter
    // mSelection under the loop.
    if (mForwarding || IndexOf(source) < 0)
        return;
    mForwarding = true;
    if (kind == Forward::kDown)
        mKnobCentres.clear();
    // Movement since the press, in whole pixels: from (12, 40) to (12.4, 30.2) it is (0, -10),
    // which takes a centre at (50, 60) to (50, 50).
    const juce::Point<float> offset(static_cast<float>(juce::roundToInt(event.position.x - event.mouseDownPosition.x)),
                                    static_cast<float>(juce::roundToInt(event.position.y - event.mouseDownPosition.y)));
    std::size_t c = 0;
    for (const auto& [step, voice] : mSelection)
    {
        ISlider* slider = GetSlider(step, voice);
        // The source already handles the real event. It takes no entry in mKnobCentres, so c
        // counts the other sliders alone.
        if (slider == source)
            continue;
        if (kind == Forward::kDown)
        {
            // The press is put where the slider shows its own value, not under the pointer, so
            // sliders with different values each start from their own. A reversed slider showing
            // 0.3 is looked up at 0.7.
            float v = slider->ViewValue(slider->PaintedParamId());
            if (slider->mReverse)
                v = 1.0f - v;
            mKnobCentres.push_back(slider->GetValueBounds(v, 2.0f).getCentre());
        }
        // No centre was recorded for this slider, as when a drag arrives without a forwarded
        // press.
        if (c >= mKnobCentres.size())
            break;
        const juce::Point<float> centre = mKnobCentres[c++];
        const juce::Point<float> at = kind == Forward::kDown ? centre : centre + offset;
        const juce::MouseEvent forwarded(event.source, at, event.mods, event.pressure, event.orientation,
                                         event.rotation, event.tiltX, event.tiltY, slider, slider, event.eventTime,
                                         centre, event.mouseDownTime, event.getNumberOfClicks(),
                                         kind != Forward::kDown);
        // A handler may delete this roll. In that case the method returns at once, without
        // touching mForwarding or any other member.
        const juce::Component::SafePointer<juce::Component> alive(this);
        if (kind == Forward::kDown)
            slider->mouseDown(forwarded);
        else if (kind == Forward::kDrag)
            slider->mouseDrag(forwarded);
        else
            slider->mouseUp(forwarded);
        if (alive == nullptr)
            return;
    }
    mForwarding = false;
}

void VelocityRollWithFloatParams::OnMouseDown(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    if (dynamic_cast<ISlider*>(component) != nullptr)
        ForwardToSelection(component, event, Forward::kDown);
}

void VelocityRollWithFloatParams::OnMouseDrag(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    ForwardToSelection(component, event, Forward::kDrag);
}

void VelocityRollWithFloatParams::OnMouseUp(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    ForwardToSelection(component, event, Forward::kUp);
}
} // namespace Veloran::JuceVeloranLib
