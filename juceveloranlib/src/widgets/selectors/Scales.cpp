/*
 * Keeps twelve toggle buttons and one mask parameter in step, in both directions. Once the
 * children are loaded, the buttons are looked up by name and listened to; clicks and drags change
 * mFlags, and WriteMask packs the flags into a single parameter value. The way back is
 * UpdateViewFromModel, which rewrites the flags and is the one place here that sets a button's
 * toggle state. A drag across buttons shares one edit gesture, closed by EndSweep on the mouse
 * release.
 */
#include "juceveloranlib/src/widgets/selectors/Scales.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/buttons/Button.h"

#include <algorithm>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "Scales.cpp";
} // namespace

// The index is both the mask bit and the button slot, and the text completes the child's name, so
// order and spelling both matter.
const std::array<const char*, Scales::kNotes> Scales::kNoteNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                                    "F#", "G",  "G#", "A",  "A#", "B"};

// ids[0] is read before any check, so ids must not be empty; Create guarantees that.
Scales::Scales(const std::string& name, UI::IParameterControllerGenerator* generator,
               const std::vector<std::uint32_t>& ids)
    : SmartComponent(name), IViewControlled(generator, ids, this), ISmartComponentListener(name), mSweepEnd(*this),
      mMaskParam(ids[0])
{
    mFlags.fill(true);
    // Twelve bits give 4096 masks, so a parameter index can be used directly as the mask.
    if (GetParameterController(mMaskParam).GetParamNbDiscreteValues() != kMaskItems)
        throw CException("Scales : ScaleData parameter has not a valid size.", kSource, __LINE__);
    if (ids.size() > 1 && ids[1] != kNoParam)
    {
        mRootParam = ids[1];
        if (GetParameterController(mRootParam).GetParamNbDiscreteValues() != kNotes)
            throw CException("Scales : RootNote parameter has not a valid discrete values nb.", kSource, __LINE__);
    }
}

Scales::~Scales()
{
    // mSweepEnd is a member, so a button that outlives this object must not keep a pointer to it.
    // Slots emptied by ClearSmartChildren are skipped.
    for (Button* button : mButtons)
        if (button != nullptr)
        {
            button->RemoveListener(this);
            button->removeMouseListener(&mSweepEnd);
        }
}

std::unique_ptr<UI::SmartComponent> Scales::Create(const XmlTools::Node* node, const std::string& name,
                                                   UI::UIBuilderContext& context)
{
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    std::vector<std::uint32_t> ids = params.mIds;
    // A lone id is accepted as the mask when there is no list; the root note then stays unbound.
    if (ids.empty() && params.mId != UI::ParametersAttributes::kNoParam)
        ids.push_back(params.mId);
    if (ids.empty() || ids[0] == UI::ParametersAttributes::kNoParam)
        throw CException("Scales : " + name + " needs its ScaleData parameter.", kSource, __LINE__);
    return std::make_unique<Scales>(name, context.mControllerGenerator, ids);
}

void Scales::UpdateAfterChildrenLoading()
{
    for (int note = 0; note < kNotes; ++note)
    {
        const std::string childName = GetName() + "_" + kNoteNames[static_cast<std::size_t>(note)];
        auto* button = dynamic_cast<Button*>(FindChild(childName, false));
        // The cast also gives null for a child of another type, so that ends here too.
        if (button == nullptr)
            throw CException("Scales : component " + childName + " is not a button.", kSource, __LINE__);
        mButtons[static_cast<std::size_t>(note)] = button;
        button->AddListener(this);
        // A release beside the button never reaches its listeners; this watcher hears it.
        button->addMouseListener(&mSweepEnd, false);
        // All borders go off first; the root update below turns one back on. Without a root
        // parameter the buttons keep their own borders.
        if (mRootParam != kNoParam)
            button->mBorder = false;
    }
    UpdateViewFromModel(mMaskParam);
    if (mRootParam != kNoParam)
        UpdateViewFromModel(mRootParam);
}

void Scales::ClearSmartChildren()
{
    // Detach and forget the buttons before the base class clears the children, so that no slot is
    // left pointing at a removed button.
    for (Button*& button : mButtons)
    {
        if (button != nullptr)
        {
            button->RemoveListener(this);
            button->removeMouseListener(&mSweepEnd);
        }
        button = nullptr;
    }
    SmartComponent::ClearSmartChildren();
}

void Scales::ShowRootBorder(bool on)
{
    if (Button* button = mButtons[static_cast<std::size_t>(mRootNote)])
    {
        button->mBorder = on;
        button->repaint();
    }
}

void Scales::UpdateViewFromModel(std::uint32_t paramId)
{
    if (paramId == mMaskParam)
    {
        const std::int32_t mask = GetParameterController(mMaskParam).GetDiscreteValueIndex();
        for (int note = 0; note < kNotes; ++note)
        {
            // C is in every scale, whatever bit 0 says.
            const bool on = note == 0 || (mask & (1 << note)) != 0;
            mFlags[static_cast<std::size_t>(note)] = on;
            if (Button* button = mButtons[static_cast<std::size_t>(note)])
                button->SetToggleState(on);
        }
    }
    else if (paramId == mRootParam && mRootParam != kNoParam)
    {
        // The old border must go while mRootNote still names the old button.
        ShowRootBorder(false);
        mRootNote = std::clamp(GetParameterController(mRootParam).GetDiscreteValueIndex(), 0, kNotes - 1);
        ShowRootBorder(true);
    }
    repaint();
}

int Scales::NoteOf(const UI::SmartComponent* component) const
{
    const auto found = std::find(mButtons.begin(), mButtons.end(), component);
    // A null component would match an empty slot, so it is ruled out explicitly.
    return found == mButtons.end() || component == nullptr ? -1 : static_cast<int>(found - mButtons.begin());
}

void Scales::OnClick(UI::SmartComponent* component, const juce::MouseEvent&)
{
    const int note = NoteOf(component);
    if (note < 0)
        return;
    mFlags[static_cast<std::size_t>(note)] = mButtons[static_cast<std::size_t>(note)]->GetToggleState();
    WriteMask();
}

void Scales::OnMouseDrag(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    const int from = NoteOf(component);
    if (from < 0)
        return;
    const juce::Point<int> at = event.getEventRelativeTo(this).getPosition();
    // The drag is reported for the pressed button, so the one under the mouse is looked up by
    // position. The hit may be a child inside a button, hence the climb through the parents.
    juce::Component* under = getComponentAt(at);
    while (under != nullptr && under != this && NoteOf(dynamic_cast<UI::SmartComponent*>(under)) < 0)
        under = under->getParentComponent();
    const int note = NoteOf(dynamic_cast<UI::SmartComponent*>(under));
    if (note < 0 || note == from)
        return;
    // The pressed button's state is spread to each button the mouse crosses; one that already has
    // it causes no write.
    const bool state = mButtons[static_cast<std::size_t>(from)]->GetToggleState();
    if (mButtons[static_cast<std::size_t>(note)]->GetToggleState() == state)
        return;
    mFlags[static_cast<std::size_t>(note)] = state;
    // The gesture opens at the first real change, and mSweeping is set before WriteMask so that it
    // does not open a second one.
    if (!mSweeping)
        GetParameterController(mMaskParam).BeginEdit();
    mSweeping = true;
    WriteMask();
}

void Scales::EndSweep()
{
    // Releases after a plain click arrive here too; without this test they would end a gesture
    // that was never begun.
    if (!mSweeping)
        return;
    mSweeping = false;
    GetParameterController(mMaskParam).EndEdit();
}

void Scales::WriteMask()
{
    int mask = 0;
    for (int note = 0; note < kNotes; ++note)
        if (mFlags[static_cast<std::size_t>(note)])
            mask |= 1 << note;
    // A click is one gesture; a sweep is one from its first change to the release.
    IParameterController& controller = GetParameterController(mMaskParam);
    if (!mSweeping)
        controller.BeginEdit();
    // The mask is scaled to 0..1: C, E and G set bits 0, 4 and 7, giving 145, written as 145 /
    // 4095.
    SetParamValue(mMaskParam, static_cast<double>(mask) / (kMaskItems - 1), true);
    if (!mSweeping)
        controller.EndEdit();
}
} // namespace Veloran::JuceVeloranLib
