/*
 * Lists the XML element names of the effect screens with the creator for each widget class. A new
 * screen needs its header above and a row here.
 */
#include "juceveloranlib/src/widgets/screens/ScreensFactory.h"

#include "juceveloranlib/src/widgets/screens/DistortionScreen.h"
#include "juceveloranlib/src/widgets/screens/ModuleManager.h"
#include "juceveloranlib/src/widgets/screens/ReverbScreen.h"
#include "juceveloranlib/src/widgets/screens/Stomps.h"
#include "juceveloranlib/src/widgets/screens/VoiceModulator.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetScreensFactoryRows()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The rows with a third value are the widgets that work on child widgets.
    static const std::vector<WidgetFactoryRow> rows = {
        {"distortion-screen", WidgetFactoryRow::CreatorOf<DistortionScreen>()},
        {"reverb-screen", WidgetFactoryRow::CreatorOf<ReverbScreen>()},
        // The panels and lamps are their children.
        {"stomps", WidgetFactoryRow::CreatorOf<Stomps>(), true},
        {"stomp-cable", WidgetFactoryRow::CreatorOf<StompCable>()},
        {"modulemanager", WidgetFactoryRow::CreatorOf<ModuleManager>(), true},
        {"voicemodulator", WidgetFactoryRow::CreatorOf<VoiceModulator>(), true},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
