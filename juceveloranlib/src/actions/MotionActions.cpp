#include "juceveloranlib/src/actions/MotionActions.h"

#include "juceveloranlib/src/actions/Animation.h"
#include "juceveloranlib/src/actions/ComponentFlasher.h"
#include "juceveloranlib/src/actions/MouseBoundsScroll.h"
#include "juceveloranlib/src/actions/MultipleStepComponentAnimator.h"

namespace Veloran::JuceVeloranLib
{
using DeclarativeUI::ActionFactoryRow;

const std::vector<ActionFactoryRow>& GetMotionActionRows()
{
    static const std::vector<ActionFactoryRow> rows{
        ActionFactoryRow::Of<ComponentFlasher>("component-flasher"),
        ActionFactoryRow::Of<Animation>("animation"),
        ActionFactoryRow::Of<MultipleStepComponentAnimator>("ms-component-animator"),
        ActionFactoryRow::Of<MouseBoundsScroll>("mouseboundsscroll"),
        ActionFactoryRow::Of<MultiEnvAutoZoom>("multienvautozoom"),
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
