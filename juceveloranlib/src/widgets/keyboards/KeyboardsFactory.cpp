/*
 * Pairs the element names of the keyboard widgets with functions that create them, in one table
 * that callers read by reference. A new widget here needs its header and a row.
 */
#include "juceveloranlib/src/widgets/keyboards/KeyboardsFactory.h"

#include "juceveloranlib/src/widgets/keyboards/EightPositionsKeyboard.h"
#include "juceveloranlib/src/widgets/keyboards/Keyboard.h"
#include "juceveloranlib/src/widgets/keyboards/KeyboardSelector.h"
#include "juceveloranlib/src/widgets/keyboards/RangeSelector.h"
#include "juceveloranlib/src/widgets/keyboards/SoftKeyboard.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetKeyboardsFactoryRows()
{
    // Built on the first call, under the language's thread-safe initialisation, and kept until the
    // program ends, so the returned reference stays valid between calls.
    static const std::vector<WidgetFactoryRow> rows = {
        {"soft-keyboard", WidgetFactoryRow::CreatorOf<SoftKeyboard>()},
        // The selector lies over the keyboard or curve built inside it.
        {"rangeselector", WidgetFactoryRow::CreatorOf<RangeSelector>(), true},
        {"keyboardselector", WidgetFactoryRow::CreatorOf<KeyboardSelector>()},
        {"keyboard", WidgetFactoryRow::CreatorOf<Keyboard>()},
        {"eight-positions-keyboard", WidgetFactoryRow::CreatorOf<EightPositionsKeyboard>()},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
