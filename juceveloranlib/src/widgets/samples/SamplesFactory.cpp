/*
 * Lists the sample widgets as a table that pairs each name with a creator for its class, so that a
 * caller can build a widget from its name. The table is constant and shared by all callers; rows
 * for the instrument's own components carry an extra flag.
 */
#include "juceveloranlib/src/widgets/samples/SamplesFactory.h"

#include "juceveloranlib/src/widgets/samples/GYXSampleMarker.h"
#include "juceveloranlib/src/widgets/samples/KeyMapKBD.h"
#include "juceveloranlib/src/widgets/samples/KeyMapView.h"
#include "juceveloranlib/src/widgets/samples/LumoraSampleView.h"
#include "juceveloranlib/src/widgets/samples/SampleMarker.h"
#include "juceveloranlib/src/widgets/samples/SampleMiniView.h"
#include "juceveloranlib/src/widgets/samples/SampleRingView.h"
#include "juceveloranlib/src/widgets/samples/SampleViewer.h"
#include "juceveloranlib/src/widgets/samples/SampleWaveformViewer.h"
#include "juceveloranlib/src/widgets/samples/WaveformDisplay.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetSamplesFactoryRows()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost nothing. C++ makes this first initialisation happen once even if
    // several threads call together. A new widget needs its header above and a row here.
    static const std::vector<WidgetFactoryRow> rows = {
        {"samplemarker", WidgetFactoryRow::CreatorOf<SampleMarker>()},
        {"samplewaveformviewer", WidgetFactoryRow::CreatorOf<SampleWaveformViewer>()},
        {"sampleviewer", WidgetFactoryRow::CreatorOf<SampleViewer>()},
        {"waveformdisplay", WidgetFactoryRow::CreatorOf<WaveformDisplay>()},
        // The instrument builds the components written inside its views.
        {"sampleminiview", WidgetFactoryRow::CreatorOf<LumoraShared::SampleMiniView>(), true},
        {"sgsampleview", WidgetFactoryRow::CreatorOf<LumoraShared::LumoraSampleView>(), true},
        {"sampleringview", WidgetFactoryRow::CreatorOf<LumoraShared::SampleRingView>(), true},
        {"keymapview", WidgetFactoryRow::CreatorOf<LumoraShared::KeyMapView>(), true},
        {"keymapkbd", WidgetFactoryRow::CreatorOf<LumoraShared::KeyMapKBD>(), true},
        {"gyx-samplemarker", WidgetFactoryRow::CreatorOf<LumoraShared::GYXSampleMarker>(), true},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
