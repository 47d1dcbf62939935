/*
 * Supplies two tables that pair a name with a function creating the matching object: one for
 * widgets, one for action listeners. Each table is built on the first call of its getter and then
 * shared, so callers get a reference that stays valid while the program runs. A new widget or
 * action of this group needs a row here.
 */
#include "juceveloranlib/src/widgetbases/WidgetBasesFactory.h"

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/DeclarativeUI/Components/BlurableComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Components/OpenGLRenderedSmartComponent.h"
#include "juceveloranlib/src/widgetbases/Flex.h"
#include "juceveloranlib/src/widgetbases/ParamChangedNotifier.h"
#include "juceveloranlib/src/widgetbases/ParameterTexts.h"
#include "juceveloranlib/src/widgetbases/Spinner.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
// Both flex rows share one Create function; the direction is captured by value, because the
// returned creator outlives this call. The MIDI manager argument is not used.
WidgetFactoryRow::Creator FlexCreator(bool horizontal)
{
    return [horizontal](const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
                        DeclarativeUI::UIBuilderContext& context) -> std::unique_ptr<DeclarativeUI::SmartComponent> {
        return DeclarativeUI::Flex::Create(node, name, context, horizontal);
    };
}
} // namespace

const std::vector<WidgetFactoryRow>& GetWidgetBasesFactoryRows()
{
    // Initialisation of a local static is thread-safe in C++, and the const table does not change
    // afterwards.
    static const std::vector<WidgetFactoryRow> rows = {
        {"flex-horizontal", FlexCreator(true), true},
        {"flex-vertical", FlexCreator(false), true},
        {"paramtext", WidgetFactoryRow::CreatorOf<ParamTextDisplay>()},
        {"cpumeter", WidgetFactoryRow::CreatorOf<CpuMeter>()},
        {"param-label", WidgetFactoryRow::CreatorOf<ParamLabel>()},
        {"spinner", WidgetFactoryRow::CreatorOf<Spinner>()},
        {"opengl-smartcomponent", WidgetFactoryRow::CreatorOf<DeclarativeUI::OpenGLRenderedSmartComponent>(), true},
        {"blurable-component", WidgetFactoryRow::CreatorOf<DeclarativeUI::BlurableComponent>(), true},
    };
    return rows;
}

const std::vector<DeclarativeUI::ActionFactoryRow>& GetWidgetBasesActionRows()
{
    // Action creators receive the builder itself instead of a context, so the context is taken
    // from it and the builder is passed along too.
    static const std::vector<DeclarativeUI::ActionFactoryRow> rows = {
        {"param_changed_notifier",
         [](const XmlTools::Node* node, const std::string& title,
            DeclarativeUI::UIBuilder& builder) -> std::unique_ptr<DeclarativeUI::ISmartComponentListener> {
             return ParamChangedNotifier::Create(node, title, builder.GetBuildContext(), &builder);
         }},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
