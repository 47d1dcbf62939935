/*
 * Supplies the table that maps each meter's tag name to the function creating its widget.
 */
#include "juceveloranlib/src/widgets/meters/MetersFactory.h"

#include "juceveloranlib/src/widgets/meters/ImageVuMeter.h"
#include "juceveloranlib/src/widgets/meters/Oscilloscope.h"
#include "juceveloranlib/src/widgets/meters/SoftVuMeter.h"
#include "juceveloranlib/src/widgets/meters/VuMeter.h"
#include "juceveloranlib/src/widgets/meters/VuMeterClip.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetMetersFactoryRows()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. Only the "softvumeter" row sets the third member; the other rows leave it at its
    // default. A new meter needs its row here.
    static const std::vector<WidgetFactoryRow> rows = {
        {"softvumeter", WidgetFactoryRow::CreatorOf<SoftVuMeter>(), false},
        {"imagevumeter", WidgetFactoryRow::CreatorOf<ImageVuMeter>()},
        {"vumeter", WidgetFactoryRow::CreatorOf<VuMeter>()},
        {"vumeterclip", WidgetFactoryRow::CreatorOf<VuMeterClip>()},
        {"vumeterpeak", WidgetFactoryRow::CreatorOf<VuMeterPeakDisplay>()},
        {"oscilloscope", WidgetFactoryRow::CreatorOf<Oscilloscope>()},
        {"opengl_oscilloscope", WidgetFactoryRow::CreatorOf<OpenGLOscilloscope>()},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
