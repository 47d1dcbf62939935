/*
 * Sets up a key that reacts on mouse down and writes its note's velocity as a parameter value. The
 * mouse handlers pass the event on without touching the parameter; a value is written here when
 * SetVelocity is called.
 */
#include "juceveloranlib/src/widgets/keyboards/KeyboardKey.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/widgets/keyboards/IKeyboard.h"

namespace Veloran::JuceVeloranLib
{
KeyboardKey::KeyboardKey(const std::string& name, std::uint32_t note,
                         DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId,
                         const std::string& kind)
    : ButtonControlled(name, true, generator, paramId), mNote(note), mKind(kind)
{
    mHoverColour = juce::Colour(0x00FFFFFFu);
    mTriggerOnMouseDown = true;
    mClickOnMouseDown = true;
    // Checked while the key is being built, so a wrongly declared parameter stops the construction
    // instead of giving keys that answer on part of their height.
    if (GetParameterController(paramId).GetParamNbDiscreteValues() > 0)
        throw CException("Do not use a discrete parameter for " + kind +
                             " keys - it makes the top part of the keys inactive due to a velocity < 0.5",
                         // Located at the constructor of the key's own class.
                         "Veloran::JuceVeloranLib::" + kind + "Key::" + kind + "Key", __LINE__);
    // A key keeps its picture's proportions: it scales with the GUI, not with its keyboard.
    mResizeMode = kResizeModeScale;
}

void KeyboardKey::mouseDown(const juce::MouseEvent& event)
{
    // Calls SmartComponent directly and so bypasses ButtonControlled's handling of the press,
    // which keeps the key from toggling itself.
    SmartComponent::mouseDown(event);
}

void KeyboardKey::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
}

void KeyboardKey::SetVelocity(std::uint32_t velocity)
{
    const float value = KeyValueOfVelocity(static_cast<std::int32_t>(velocity));
    const std::uint32_t id = GetParamIdFromIdx(0);
    VLOG("gui_event", kLogNotice, mKind, " key clicked, param:", GetParamName(id), " velocity:", value);
    DeclarativeUI::IParameterController& controller = GetParameterController(id);
    // BeginEdit and EndEdit must enclose the write, so that it counts as one complete gesture.
    controller.BeginEdit();
    SetParamValue(id, value, true);
    controller.EndEdit();
}

void KeyboardKey::AddImage(const char* entry, const std::string& path)
{
    SetDrawableImagePath(entry, path);
}
} // namespace Veloran::JuceVeloranLib
