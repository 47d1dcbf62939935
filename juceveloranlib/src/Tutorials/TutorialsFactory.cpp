/*
 * Supplies the tables that tie the tutorial element names to the classes created for them, one for
 * widgets and one for actions. Each table is built on the first call and lives until the program
 * ends, so callers may keep the returned reference.
 */
#include "juceveloranlib/src/Tutorials/TutorialsFactory.h"

#include "juceveloranlib/src/Tutorials/TutoFocusComponent.h"
#include "juceveloranlib/src/Tutorials/TutoListComponent.h"
#include "juceveloranlib/src/Tutorials/TutoTextDisplay.h"
#include "juceveloranlib/src/Tutorials/TutoZoneSelection.h"
#include "juceveloranlib/src/Tutorials/TutorialAction.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetTutorialsFactoryRows()
{
    // The names must match the GUI description exactly; note the hyphen in "tuto-list" where the
    // others use underscores.
    static const std::vector<WidgetFactoryRow> rows{
        {"tuto_focus_component", WidgetFactoryRow::CreatorOf<TutoFocusComponent>()},
        {"tuto-list", WidgetFactoryRow::CreatorOf<TutoListComponent>(), false},
        {"tuto_text_display", WidgetFactoryRow::CreatorOf<TutoTextDisplay>(), false},
        {"tuto_zones_selection", WidgetFactoryRow::CreatorOf<TutoZoneSelection>(), false},
    };
    return rows;
}

const std::vector<DeclarativeUI::ActionFactoryRow>& GetTutorialsActionRows()
{
    static const std::vector<DeclarativeUI::ActionFactoryRow> rows{
        DeclarativeUI::ActionFactoryRow::Of<TutorialAction>("tuto_action"),
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
