/*
 * Hands the factory rows of the library's widgets and actions to a UIBuilder. AddAllFamilies runs
 * the widget half and then the action half, and either half can be called alone for a builder that
 * needs just that kind.
 */
#include "juceveloranlib/src/DeclarativeUI/Families/Families.h"

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/actions/ActionFactory.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/widgetbases/WidgetBasesFactory.h"
#include "juceveloranlib/src/widgets/SliderFactory.h"
#include "juceveloranlib/src/windows/WindowFactory.h"

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// One line per family, in any order: rows of one family never name another's elements.
void AddAllWidgetFamilies(UIBuilder& builder)
{
    builder.AddWidgetFactoryRows(GetSliderFactoryRows());
    builder.AddWidgetFactoryRows(GetWindowFactoryRows());
    builder.AddWidgetFactoryRows(GetButtonFactoryRows());
    builder.AddWidgetFactoryRows(GetWidgetBasesFactoryRows());
}

void AddAllActionFamilies(UIBuilder& builder)
{
    // The widget bases supply rows of both kinds: their widgets are added above, their actions
    // here.
    builder.AddActionFactoryRows(GetActionFactoryRows());
    builder.AddActionFactoryRows(GetWidgetBasesActionRows());
}

void AddAllFamilies(UIBuilder& builder)
{
    AddAllWidgetFamilies(builder);
    AddAllActionFamilies(builder);
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
