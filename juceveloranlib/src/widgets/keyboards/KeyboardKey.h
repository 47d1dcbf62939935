#pragma once

#include "juceveloranlib/src/buttons/ButtonControlled.h"

#include <cstdint>
#include <string>

namespace Veloran::JuceVeloranLib
{
// One key of an image keyboard: a toggle button bound to its note's
// parameter. It never toggles itself: it shows on while its parameter is
// above 0, and its keyboard writes the velocity.
class KeyboardKey : public ButtonControlled
{
public:
    // kind: the keyboard's class name in the key's messages.
    KeyboardKey(const std::string& name, std::uint32_t note, DeclarativeUI::IParameterControllerGenerator* generator,
                std::uint32_t paramId, const std::string& kind = "Keyboard");

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    // velocity / 127 in one gesture; 0 is the note off.
    void SetVelocity(std::uint32_t velocity);
    void AddImage(const char* entry, const std::string& path);
    std::string GetImagePath(const char* entry) const { return GetImageEntryPath(entry); }

    std::uint32_t GetNote() const { return mNote; }

private:
    std::uint32_t mNote;
    std::string mKind;
};
} // namespace Veloran::JuceVeloranLib
