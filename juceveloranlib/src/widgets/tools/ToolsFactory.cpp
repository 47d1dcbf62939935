/*
 * Maps three GUI XML element names to the creators of their widgets; the table is built on the
 * first call, and later calls return the same vector.
 */
#include "juceveloranlib/src/widgets/tools/ToolsFactory.h"

#include "juceveloranlib/src/widgets/tools/FileNavigator.h"
#include "juceveloranlib/src/widgets/tools/LoggerOutputView.h"
#include "juceveloranlib/src/widgets/tools/WebBrowser.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetToolsFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows = {
        {"file_navigator", WidgetFactoryRow::CreatorOf<FileNavigator>(), true},
        {"webbrowser", WidgetFactoryRow::CreatorOf<WebBrowser>()},
        {"logger_output", WidgetFactoryRow::CreatorOf<LoggerOutputView>()},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
