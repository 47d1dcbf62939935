/*
 * Lists the envelope editors that a UI tag can name, each tag paired with a function that builds
 * its editor. One function template serves all the rows: it forwards to the static Create of the
 * chosen editor class and adds the preset manager found through the building context.
 */
#include "juceveloranlib/src/widgets/envelopes/EnvelopeFactory.h"

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/widgets/envelopes/ADSREnvelope.h"
#include "juceveloranlib/src/widgets/envelopes/BasicMultiPointEnvelopEditor.h"
#include "juceveloranlib/src/widgets/envelopes/LoopableMultipointEnvelopEditor.h"
#include "juceveloranlib/src/widgets/envelopes/NoteCurveEditor.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
using Made = std::unique_ptr<DeclarativeUI::SmartComponent>;

// The editors record their undo steps in the builder's preset manager's history.
IPresetManager* PresetsOf(DeclarativeUI::UIBuilderContext& context)
{
    // A null generator, or one that is not a UIBuilder, makes the cast give null, and the editor
    // is then created with a null preset manager.
    const auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    return builder != nullptr ? builder->GetPresetManager() : nullptr;
}

template <class Editor>
Made MakeEditor(const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
                DeclarativeUI::UIBuilderContext& context)
{
    return Editor::Create(node, name, context, PresetsOf(context));
}
} // namespace

const std::vector<WidgetFactoryRow>& GetEnvelopeFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows = {
        {"multisegment", MakeEditor<BasicMultiPointEnvelopEditor>},
        {"loopablemultisegment", MakeEditor<LoopableMultipointEnvelopEditor>},
        {"adsrenvelope", MakeEditor<ADSREnvelope>},
        {"notecurveeditor", MakeEditor<NoteCurveEditor>},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
