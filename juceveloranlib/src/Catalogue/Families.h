#pragma once

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
class UIBuilder;

// Gives the builder the factory rows of every widget family of this build.
void AddAllWidgetFamilies(UIBuilder& builder);
// Gives the builder the factory rows of every action family of this build.
void AddAllActionFamilies(UIBuilder& builder);
// Both of the above.
void AddAllFamilies(UIBuilder& builder);
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
