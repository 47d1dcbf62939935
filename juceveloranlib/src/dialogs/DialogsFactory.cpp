/*
 * Gives the builder two tables: one pairs a name with a function that creates a widget, the other
 * pairs a name with a function that assembles a set of shared objects. A shared row fills a
 * SharedComponentParts with objects stored under string keys, a callback that registers components
 * for tooltips and, for the message manager, the component itself. Ownership lies in those parts,
 * while the callback holds just a weak reference.
 */
#include "juceveloranlib/src/dialogs/DialogsFactory.h"

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/dialogs/DynaList.h"
#include "juceveloranlib/src/dialogs/MessageManager.h"
#include "juceveloranlib/src/dialogs/SCList.h"
#include "juceveloranlib/src/dialogs/StatusBars.h"
#include "juceveloranlib/src/dialogs/Tooltip.h"

#include <memory>

namespace Veloran::JuceVeloranLib
{
namespace
{
using DeclarativeUI::SharedComponentParts;
using DeclarativeUI::SmartComponent;

// The builder hands every built component with a tooltip text to the text manager.
std::function<void(SmartComponent&)> RegistrarOf(const std::shared_ptr<TextTooltipManager>& manager)
{
    // A strong pointer here would let the stored callback keep the manager alive. With the weak
    // one, a call after the manager is gone does nothing.
    return [weak = std::weak_ptr<TextTooltipManager>(manager)](SmartComponent& component) {
        if (const auto alive = weak.lock())
            alive->AddComponent(&component);
    };
}
} // namespace

const std::vector<WidgetFactoryRow>& GetDialogsFactoryRows()
{
    using Create = std::unique_ptr<SmartComponent> (*)(const XmlTools::Node*, const std::string&,
                                                       DeclarativeUI::UIBuilderContext&);
    // Adapts a creator with three arguments to the Creator signature by dropping the
    // IMidiAssignmentManager pointer. The function must return exactly a unique_ptr to
    // SmartComponent, so DynaList::Create, which returns the derived type, needs its own lambda.
    auto row = [](Create create) -> WidgetFactoryRow::Creator {
        return [create](const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
                        DeclarativeUI::UIBuilderContext& context) { return create(node, name, context); };
    };
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<WidgetFactoryRow> rows = {
        {"sclist",
         [](const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
            DeclarativeUI::UIBuilderContext& context) -> std::unique_ptr<SmartComponent> {
             return SCList::Create(node, name, context);
         },
         true},
        {"dynalist",
         [](const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
            DeclarativeUI::UIBuilderContext& context) -> std::unique_ptr<SmartComponent> {
             return DynaList::Create(node, name, context);
         },
         true},
        {"statusbar", row(&CreateStatusBar)},
        {"progressbar", row(&CreateProgressBar)},
        {"circularstatusbar", row(&CreateCircularStatusBar)},
    };
    return rows;
}

std::vector<DeclarativeUI::SharedComponentRow> GetDialogsSharedComponentRows()
{
    return {
        {"text_tooltip",
         [](const XmlTools::Node*, DeclarativeUI::UIBuilder&) {
             SharedComponentParts parts;
             auto tooltips = std::make_shared<TextTooltips>();
             // The manager lives as long as the bubble that it points to.
             std::shared_ptr<TextTooltipManager> manager(tooltips, tooltips->mManager.get());
             // The aliasing pointer shares the bubble's reference count, so the weak reference
             // taken here expires together with the bubble.
             parts.mComponentTooltipRegistrar = RegistrarOf(manager);
             parts.mObjects[kTextTooltipsKey] = tooltips;
             parts.mObjects[kTextTooltipManagerKey] = manager;
             parts.mHasTextTooltipManager = true;
             return parts;
         }},
        {"messagemanager",
         [](const XmlTools::Node* node, DeclarativeUI::UIBuilder& builder) {
             SharedComponentParts parts;
             // Made first because both tooltip managers are constructed with its address.
             std::unique_ptr<MessageManager> manager =
                 MessageManager::Create(node, MessageManager::kComponentName, builder.GetBuildContext());
             auto params = std::make_shared<ParamTooltipManager>(manager.get());
             auto text = std::make_shared<TextTooltipManager>(manager.get());
             text->SetParameterHelp(params.get());
             // A borrowed pointer; the entry in mObjects is what keeps the object alive.
             parts.mParamTooltipManager = params.get();
             parts.mComponentTooltipRegistrar = RegistrarOf(text);
             parts.mObjects[kParamTooltipManagerKey] = params;
             parts.mObjects[kTextTooltipManagerKey] = text;
             parts.mHasTextTooltipManager = true;
             // Moved last, since manager.get() returns null afterwards. The move passes on
             // ownership but leaves the object at the same address.
             parts.mComponent = std::move(manager);
             return parts;
         }},
    };
}
} // namespace Veloran::JuceVeloranLib
