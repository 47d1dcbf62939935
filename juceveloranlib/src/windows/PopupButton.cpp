/*
 * Keeps one program-wide table of factory functions and makes the pop-ups' widgets through it,
 * falling back to a plain smart component where an entry is null.
 */
#include "juceveloranlib/src/windows/PopupButton.h"

#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
PopupWidgetMakers& Makers()
{
    static PopupWidgetMakers makers;
    return makers;
}
} // namespace

void SetPopupWidgetMakers(const PopupWidgetMakers& makers)
{
    // Replaces the whole table, so an entry left null in makers brings back the plain component
    // for later calls.
    Makers() = makers;
}

std::unique_ptr<DeclarativeUI::SmartComponent> MakePopupButton(const std::string& name, bool toggle)
{
    if (Makers().mButton != nullptr)
        return Makers().mButton(name, toggle);
    return std::make_unique<DeclarativeUI::SmartComponent>(name);
}

std::unique_ptr<DeclarativeUI::SmartComponent> MakeEditingTextBox(const std::string& name)
{
    if (Makers().mEditingTextBox != nullptr)
        return Makers().mEditingTextBox(name);
    return std::make_unique<DeclarativeUI::SmartComponent>(name);
}
} // namespace Veloran::JuceVeloranLib
