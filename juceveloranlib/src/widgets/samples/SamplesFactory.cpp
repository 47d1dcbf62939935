#include "juceveloranlib/src/widgets/samples/SamplesFactory.h"

#include "juceveloranlib/src/widgets/samples/SampleMarker.h"
#include "juceveloranlib/src/widgets/samples/SampleViewer.h"
#include "juceveloranlib/src/widgets/samples/SampleWaveformViewer.h"
#include "juceveloranlib/src/widgets/samples/WaveformDisplay.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetSamplesFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows = {
        {"samplemarker", WidgetFactoryRow::CreatorOf<SampleMarker>()},
        {"samplewaveformviewer", WidgetFactoryRow::CreatorOf<SampleWaveformViewer>()},
        {"sampleviewer", WidgetFactoryRow::CreatorOf<SampleViewer>()},
        {"waveformdisplay", WidgetFactoryRow::CreatorOf<WaveformDisplay>()},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
