#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
namespace
{
// A walk over more candidates than this found nothing focusable: it has gone
// round the layers' whole order without meeting its start.
constexpr int kMaxCandidates = 100000;

bool CanTakeFocus(SmartComponent& candidate)
{
    if (!candidate.isShowing() || !candidate.isEnabled() || !candidate.getWantsKeyboardFocus())
        return false;
    // A component made inaccessible has no handler at all: it counts as ignored.
    if (!candidate.isAccessible())
        return false;
    if (juce::AccessibilityHandler* handler = candidate.getAccessibilityHandler())
    {
        if (handler->getRole() == juce::AccessibilityRole::ignored || handler->getCurrentState().isIgnored())
            return false;
    }
    return true;
}
} // namespace

SmartComponent* FindNextKeyboardFocusTarget(SmartComponent* from, bool forward)
{
    // The order wraps round: meeting the start again means that no component can take the focus.
    SmartComponent* const start = from;
    for (int candidates = 0; candidates < kMaxCandidates; ++candidates)
    {
        if (from == nullptr || from->mAccessibilityLayer == nullptr)
            return nullptr;
        SmartComponent* candidate = from->mAccessibilityLayer->NextComponent(forward);
        if (candidate == nullptr)
            return nullptr;
        if (CanTakeFocus(*candidate))
            return candidate;
        if (candidate->mAccessibilityLayer == nullptr || candidate == start)
            return nullptr;
        candidate->mAccessibilityLayer->SetCurrentComponent(candidate);
        from = candidate;
    }
    return nullptr;
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
