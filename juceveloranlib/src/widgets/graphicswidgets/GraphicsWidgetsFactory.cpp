/*
 * Holds two tables that pair an element name with the code that creates its object: one for
 * widgets, one for actions that yield component listeners. Widget rows get their creator from the
 * class through CreatorOf, while action rows wrap a Create() call that also takes the builder. A
 * new widget or action of this group needs a row here under its element name.
 */
#include "juceveloranlib/src/widgets/graphicswidgets/GraphicsWidgetsFactory.h"

#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/widgets/graphicswidgets/AutoScrollLabel.h"
#include "juceveloranlib/src/widgets/graphicswidgets/HighlightOverlay.h"
#include "juceveloranlib/src/widgets/graphicswidgets/LocalPresetComboboxBrowser.h"
#include "juceveloranlib/src/widgets/graphicswidgets/LocalPresetManager.h"
#include "juceveloranlib/src/widgets/graphicswidgets/MiniPresetManager.h"
#include "juceveloranlib/src/widgets/graphicswidgets/MsegPresetBrowser.h"
#include "juceveloranlib/src/widgets/graphicswidgets/ZoomRuler.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetGraphicsWidgetsFactoryRows()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference. The same goes for the action table.
    static const std::vector<WidgetFactoryRow> rows = {
        {"autoscroll-label", WidgetFactoryRow::CreatorOf<AutoScrollLabel>()},
        {"highlight_overlay", WidgetFactoryRow::CreatorOf<HighlightOverlay>()},
        {"localpresetcombobrowser", WidgetFactoryRow::CreatorOf<LocalPresetComboboxBrowser>()},
        {"localpresetcombobrowser_controlled", WidgetFactoryRow::CreatorOf<LocalPresetComboboxBrowserControlled>()},
        {"msegpresetbrowser", WidgetFactoryRow::CreatorOf<MsegPresetBrowser>(), true},
        {"zoomruler", WidgetFactoryRow::CreatorOf<ZoomRuler>()},
    };
    return rows;
}

const std::vector<DeclarativeUI::ActionFactoryRow>& GetGraphicsWidgetsActionRows()
{
    static const std::vector<DeclarativeUI::ActionFactoryRow> rows = {
        {"mini_preset_manager",
         [](const XmlTools::Node* node, const std::string& title,
            DeclarativeUI::UIBuilder& builder) -> std::unique_ptr<DeclarativeUI::ISmartComponentListener> {
             // The declared return type makes the lambda hand over the result as an owning pointer
             // to the listener interface, the one type the action rows share.
             return MiniPresetManager::Create(node, title, builder);
         }},
        {"localpresetmanager",
         [](const XmlTools::Node* node, const std::string& title,
            DeclarativeUI::UIBuilder& builder) -> std::unique_ptr<DeclarativeUI::ISmartComponentListener> {
             return LocalPresetManager::Create(node, title, builder);
         }},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
