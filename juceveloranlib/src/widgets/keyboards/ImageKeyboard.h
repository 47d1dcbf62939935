#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/widgets/keyboards/IKeyboard.h"
#include "juceveloranlib/src/widgets/keyboards/KeyboardKey.h"
#include "juceveloranlib/src/widgets/keyboards/MouseHeldNotes.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Veloran::JuceVeloranLib
{
// What the keyboards made of pictures do alike with the mouse: a press on a
// key sounds its note with the velocity of the press's height, a release
// ends it, and hiding the keyboard ends every note it holds.
class ImageKeyboard : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::ISmartComponentListener,
                      public IKeyboard
{
public:
    void OnVisibilityChanged(bool showing) override;

    void NoteOnMouse(std::uint32_t note, std::uint32_t velocity, std::uint32_t parent);
    void NoteOffMouse(std::uint32_t parent);

protected:
    // kind names the keyboard in the log; keyOf gives the key that sounds a note.
    ImageKeyboard(const std::string& name, std::string kind, std::function<KeyboardKey*(std::uint32_t)> keyOf);

    // A keyboard that glides by place keeps a note under its press's key
    // until the mouse is up, with where the mouse last moved it, for the
    // drag's next key; the other one is done with it at its note off.
    virtual bool GlidesByPlace() const = 0;

    void ReleaseHeldKeys();
    void PressKey(const juce::Component& key, std::uint32_t note, const juce::MouseEvent& event);
    void ReleaseKey(std::uint32_t note);

    MouseHeldNotes mHeld;
};
} // namespace Veloran::JuceVeloranLib
