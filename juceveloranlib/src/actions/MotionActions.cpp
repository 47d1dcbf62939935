#include "juceveloranlib/src/actions/MotionActions.h"

#include "juceveloranlib/src/actions/Animation.h"
#include "juceveloranlib/src/actions/ComponentFlasher.h"
#include "juceveloranlib/src/actions/KnobMover.h"
#include "juceveloranlib/src/actions/MouseActions.h"
#include "juceveloranlib/src/actions/MouseBoundsScroll.h"
#include "juceveloranlib/src/actions/MultipleStepComponentAnimator.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
using DeclarativeUI::ActionFactoryRow;
using Listener = std::unique_ptr<DeclarativeUI::ISmartComponentListener>;

template <class Action>
ActionFactoryRow Row(std::string_view element)
{
    return {element, [](const XmlTools::Node* node, const std::string& title, DeclarativeUI::UIBuilder& builder) {
                return Listener(Action::Create(node, title, builder));
            }};
}
} // namespace

const std::vector<ActionFactoryRow>& GetMotionActionRows()
{
    static const std::vector<ActionFactoryRow> rows{
        Row<ComponentFlasher>("component-flasher"),
        Row<Animation>("animation"),
        Row<MultipleStepComponentAnimator>("ms-component-animator"),
        Row<KnobMover>("knob-mover"),
        Row<MouseDispatcher>("mouse_dispatcher"),
        Row<ClickAndDragSelector>("click_and_drag_selector"),
        Row<MouseBoundsScroll>("mouseboundsscroll"),
        Row<MultiEnvAutoZoom>("multienvautozoom"),
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
