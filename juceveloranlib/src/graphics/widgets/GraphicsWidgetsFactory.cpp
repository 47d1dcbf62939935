/*
 * Supplies two tables that tie a name to a function building a widget from its XML node.
 * Components are created from the builder context, while the action listener is given the
 * UIBuilder itself, hence the separate row types. Both tables are built on first use and returned
 * by reference.
 */
#include "juceveloranlib/src/graphics/widgets/GraphicsWidgetsFactory.h"

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/graphics/widgets/AutoScrollLabel.h"
#include "juceveloranlib/src/graphics/widgets/HighlightOverlay.h"
#include "juceveloranlib/src/graphics/widgets/MiniPresetManager.h"
#include "juceveloranlib/src/graphics/widgets/MsegPresetBrowser.h"
#include "juceveloranlib/src/graphics/widgets/ZoomRuler.h"

namespace Veloran::JuceVeloranLib
{
namespace
{
// Adapts Kind::Create to the four-argument signature of a row. The MIDI assignment manager is
// dropped here, so a widget that needs it has to bring its own creator.
template <class Kind>
WidgetFactoryRow::Creator CreatorOf()
{
    return [](const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
              DeclarativeUI::UIBuilderContext& context) -> std::unique_ptr<DeclarativeUI::SmartComponent> {
        return Kind::Create(node, name, context);
    };
}
} // namespace

const std::vector<WidgetFactoryRow>& GetGraphicsWidgetsFactoryRows()
{
    // Only the msegpresetbrowser row sets the third field; the others keep its default.
    static const std::vector<WidgetFactoryRow> rows = {
        {"autoscroll-label", CreatorOf<AutoScrollLabel>()},
        {"highlight_overlay", CreatorOf<HighlightOverlay>()},
        {"msegpresetbrowser", CreatorOf<MsegPresetBrowser>(), true},
        {"zoomruler", CreatorOf<ZoomRuler>()},
    };
    return rows;
}

const std::vector<DeclarativeUI::ActionFactoryRow>& GetGraphicsWidgetsActionRows()
{
    static const std::vector<DeclarativeUI::ActionFactoryRow> rows = {
        {"mini_preset_manager",
         [](const XmlTools::Node* node, const std::string& title,
            DeclarativeUI::UIBuilder& builder) -> std::unique_ptr<DeclarativeUI::ISmartComponentListener> {
             return MiniPresetManager::Create(node, title, builder);
         }},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
