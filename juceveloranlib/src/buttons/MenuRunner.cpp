#include "juceveloranlib/src/buttons/MenuRunner.h"

namespace Veloran::JuceVeloranLib
{
MenuRunner& GetMenuRunner()
{
    static MenuRunner runner = [](juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                                  std::function<void(int)> done) { menu.showMenuAsync(options, std::move(done)); };
    return runner;
}

void ShowMenuAt(juce::PopupMenu& menu, juce::PopupMenu::Options options, juce::Component& target,
                std::function<void(int)> done)
{
    const juce::Component::SafePointer<juce::Component> alive(&target);
    GetMenuRunner()(menu, options.withTargetComponent(&target), [alive, done = std::move(done)](int result) {
        if (alive != nullptr)
            done(result);
    });
}
} // namespace Veloran::JuceVeloranLib
