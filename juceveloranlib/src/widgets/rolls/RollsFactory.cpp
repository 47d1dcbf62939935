/*
 * Ties the tag names of the roll and sequencer widgets to the functions that build them. A caller
 * takes the table from GetRollsFactoryRows and runs a row's creator, which passes the node, name
 * and builder context to the widget's own Create. The piano and velocity rolls also get the preset
 * manager found through the context; the step sequencer does not.
 */
#include "juceveloranlib/src/widgets/rolls/RollsFactory.h"

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/widgets/rolls/GYXSequencer.h"
#include "juceveloranlib/src/widgets/rolls/PianoRoll.h"
#include "juceveloranlib/src/widgets/rolls/StepSequencer.h"
#include "juceveloranlib/src/widgets/rolls/VelocityRollWithFloatParams.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
using Made = std::unique_ptr<DeclarativeUI::SmartComponent>;

// A gesture on the grid is one step of the builder's preset manager's history.
IPresetManager* PresetsOf(DeclarativeUI::UIBuilderContext& context)
{
    // The cast gives null when the generator is absent or is not a UIBuilder. The rolls are then
    // created with a null preset manager.
    const auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    return builder != nullptr ? builder->GetPresetManager() : nullptr;
}

// The unnamed MIDI assignment argument is there only because the creators in the table share one
// signature.
Made MakePianoRoll(const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
                   DeclarativeUI::UIBuilderContext& context)
{
    return PianoRoll::Create(node, name, context, PresetsOf(context));
}

Made MakeStepSequencer(const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
                       DeclarativeUI::UIBuilderContext& context)
{
    return StepSequencer::Create(node, name, context);
}
Made MakeVelocityRoll(const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
                      DeclarativeUI::UIBuilderContext& context)
{
    return VelocityRollWithFloatParams::Create(node, name, context, PresetsOf(context));
}
} // namespace

const std::vector<WidgetFactoryRow>& GetRollsFactoryRows()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold on to it.
    static const std::vector<WidgetFactoryRow> rows = {
        {"pianoroll", MakePianoRoll},
        {"step-sequencer", MakeStepSequencer, true},
        // Its steps and their backgrounds are its children.
        {"gyx_seq", WidgetFactoryRow::CreatorOf<LumoraShared::GYXSequencer>(), true},
        {"velocityroll", MakeVelocityRoll, true},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
