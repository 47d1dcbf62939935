/*
 * Walks a component tree and lists the top-level components and dialogs that are open, the root
 * included.
 */
#include "juceveloranlib/src/windows/OpenPanels.h"

#include "juceveloranlib/src/windows/Dialog.h"
#include "juceveloranlib/src/windows/TopLevelComponent.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
void Collect(juce::Component& component, std::vector<juce::Component*>& found)
{
    // A component is added at most once, before its descendants. The search goes on below open and
    // closed panels alike, so nested ones are found too.
    if (const auto* top = dynamic_cast<const ZTopLevelComponent*>(&component); top != nullptr && top->IsOpen())
        found.push_back(&component);
    else if (const auto* dialog = dynamic_cast<const VeloranDialog*>(&component);
             dialog != nullptr && dialog->IsDialogOpen())
        found.push_back(&component);
    for (juce::Component* child : component.getChildren())
        Collect(*child, found);
}
} // namespace

std::vector<juce::Component*> FindOpenPanels(juce::Component& root)
{
    std::vector<juce::Component*> found;
    Collect(root, found);
    return found;
}
} // namespace Veloran::JuceVeloranLib
