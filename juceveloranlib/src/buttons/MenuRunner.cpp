/*
 * Routes pop-up menus through one replaceable function and drops the result when the component
 * that asked is gone. Both show functions set the options and share RunWhileAlive, which wraps
 * done in that check.
 */
#include "juceveloranlib/src/buttons/MenuRunner.h"

namespace Veloran::JuceVeloranLib
{
MenuRunner& GetMenuRunner()
{
    static MenuRunner runner = [](juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                                  std::function<void(int)> done) { menu.showMenuAsync(options, std::move(done)); };
    return runner;
}

namespace
{
void RunWhileAlive(juce::PopupMenu& menu, const juce::PopupMenu::Options& options, juce::Component& owner,
                   std::function<void(int)> done)
{
    const juce::Component::SafePointer<juce::Component> alive(&owner);
    // The result can come after this call has returned, so the callback holds a SafePointer: it
    // turns null once owner is deleted, and done, which may use owner, is skipped.
    GetMenuRunner()(menu, options, [alive, done = std::move(done)](int result) {
        if (alive != nullptr)
            done(result);
    });
}
} // namespace

void ShowMenuAt(juce::PopupMenu& menu, juce::PopupMenu::Options options, juce::Component& target,
                std::function<void(int)> done)
{
    RunWhileAlive(menu, options.withTargetComponent(&target), target, std::move(done));
}

void ShowMenuAtMouse(juce::PopupMenu& menu, juce::PopupMenu::Options options, juce::Component& owner,
                     std::function<void(int)> done)
{
    // The owner still gives the menu its scale; the pointer gives its place.
    RunWhileAlive(menu, options.withTargetComponent(&owner).withMousePosition(), owner, std::move(done));
}
} // namespace Veloran::JuceVeloranLib
