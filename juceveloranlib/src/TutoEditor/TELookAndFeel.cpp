/*
 * Draws the tutorial editor's buttons by forwarding the arguments unchanged to the sound design
 * manager's static painter, so a change to that painter shows in both tools.
 */
#include "juceveloranlib/src/TutoEditor/TELookAndFeel.h"

#include "juceveloranlib/src/SoundDesignManager/Window/SDLookAndFeel.h"

namespace Veloran::JuceVeloranLib::TutoEditor
{
void TELookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                         bool isHighlighted, bool isDown)
{
    // The internal tools share one button drawing.
    SoundDesignManager::SDLookAndFeel::PaintButtonBackground(g, button, backgroundColour, isHighlighted, isDown);
}
} // namespace Veloran::JuceVeloranLib::TutoEditor
