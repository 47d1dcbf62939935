/*
 * Keeps one static table that pairs action names with the classes built for them, which the
 * builder reads through a const reference. The names are matched as text, so renaming one changes
 * what existing layouts must write.
 */
#include "juceveloranlib/src/actions/LayoutActionRows.h"

#include "juceveloranlib/src/actions/AnimatedLayout.h"
#include "juceveloranlib/src/actions/Layout.h"
#include "juceveloranlib/src/actions/Positionner.h"
#include "juceveloranlib/src/actions/TabbedGroup.h"

namespace Veloran::JuceVeloranLib
{
using DeclarativeUI::ActionFactoryRow;

const std::vector<ActionFactoryRow>& GetLayoutActionFactoryRows()
{
    // Built once, on the first call; the returned reference stays valid afterwards.
    static const std::vector<ActionFactoryRow> rows{
        ActionFactoryRow::Of<TabbedGroup>("tabbed_group"),
        ActionFactoryRow::Of<ResizableTabbedGroup>("resizable_tabbed_group"),
        ActionFactoryRow::Of<SlidingTabbedGroupControlled>("sliding_tabbed_group"),
        ActionFactoryRow::Of<Layout>("layout"),
        ActionFactoryRow::Of<AnimatedLayout>("animated-layout"),
        ActionFactoryRow::Of<ComponentAnimator>("component-animator"),
        ActionFactoryRow::Of<Positionner>("positionner"),
        ActionFactoryRow::Of<RelativePositionner>("relative-positionner"),
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
