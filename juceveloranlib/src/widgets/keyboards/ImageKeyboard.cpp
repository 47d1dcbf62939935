/*
 * Turns mouse presses on picture keys into notes held in mHeld, each under the note of the key
 * first pressed, so that a release finds it whatever note a drag has reached.
 */
#include "juceveloranlib/src/widgets/keyboards/ImageKeyboard.h"

#include <utility>

namespace Veloran::JuceVeloranLib
{
ImageKeyboard::ImageKeyboard(const std::string& name, std::string kind,
                             std::function<KeyboardKey*(std::uint32_t)> keyOf)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mHeld(std::move(kind), std::move(keyOf))
{}

void ImageKeyboard::OnVisibilityChanged(bool showing)
{
    SmartComponent::OnVisibilityChanged(showing);
    if (!showing)
        ReleaseHeldKeys();
}

void ImageKeyboard::NoteOnMouse(std::uint32_t note, std::uint32_t velocity, std::uint32_t parent)
{
    mHeld.NoteOn(note, velocity, parent);
}

void ImageKeyboard::NoteOffMouse(std::uint32_t parent)
{
    mHeld.NoteOff(parent, !GlidesByPlace());
}

void ImageKeyboard::ReleaseHeldKeys()
{
    mHeld.ReleaseAll();
}

void ImageKeyboard::PressKey(const juce::Component& key, std::uint32_t note, const juce::MouseEvent& event)
{
    int position = event.y;
    int extent = key.getHeight();
    const auto velocity = static_cast<std::uint32_t>(ComputeVelocity(true, IsWhiteNote(note), position, extent));
    NoteOnMouse(note, velocity, note);
    // The press point is stored in the keyboard's coordinates, because a drag goes on to compare
    // it with places on other keys.
    if (MouseHeldNotes::Sounding* held = GlidesByPlace() ? mHeld.Find(note) : nullptr)
    {
        held->mX = key.getX() + event.x;
        held->mY = key.getY() + event.y;
    }
}

void ImageKeyboard::ReleaseKey(std::uint32_t note)
{
    // On a keyboard that glides by place the note off leaves the entry in mHeld, so it is dropped
    // here once the mouse is up.
    NoteOffMouse(note);
    if (GlidesByPlace())
        mHeld.Forget(note);
}
} // namespace Veloran::JuceVeloranLib
