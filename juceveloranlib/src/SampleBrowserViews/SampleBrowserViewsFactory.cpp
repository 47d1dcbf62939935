/*
 * Builds the table that ties the XML names of the sample browser elements to the functions that
 * create them. Most rows take their creator from the class itself, while the two older list names
 * go through lambdas that call CreateOlder, so one class serves two element names.
 */
#include "juceveloranlib/src/SampleBrowserViews/SampleBrowserViewsFactory.h"

#include "juceveloranlib/src/SampleBrowserViews/NewSampleBankList.h"
#include "juceveloranlib/src/SampleBrowserViews/NewSampleBrowser.h"
#include "juceveloranlib/src/SampleBrowserViews/NewSampleList.h"
#include "juceveloranlib/src/SampleBrowserViews/SampleBrowser.h"
#include "juceveloranlib/src/SampleBrowserViews/SampleLoader.h"

namespace Veloran::JuceVeloranLib
{
// The table is a function-local static: it is built on the first call, and the returned reference
// stays valid for later callers.
const std::vector<WidgetFactoryRow>& GetSampleBrowserViewsFactoryRows()
{
    // The older elements are built by the newer classes: one browser, one
    // set of lists. The older browser opens over the editor in a panel of its own.
    static const std::vector<WidgetFactoryRow> rows = {
        {"newsamplebrowser", WidgetFactoryRow::CreatorOf<NewSampleBrowser>(), true},
        {"samplebrowser", WidgetFactoryRow::CreatorOf<SampleBrowser>(), true},
        {"newsamplebanklist", WidgetFactoryRow::CreatorOf<NewSampleBankList>()},
        {"samplebanklist",
         [](const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
            DeclarativeUI::UIBuilderContext& context) -> std::unique_ptr<DeclarativeUI::SmartComponent> {
             // The lambda has the common creator signature but leaves the MIDI manager unnamed,
             // since CreateOlder takes no such argument.
             return NewSampleBankList::CreateOlder(node, name, context);
         }},
        {"newsamplelist", WidgetFactoryRow::CreatorOf<NewSampleList>()},
        {"samplelist",
         [](const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
            DeclarativeUI::UIBuilderContext& context) -> std::unique_ptr<DeclarativeUI::SmartComponent> {
             // Create would give the "newsamplelist" behaviour here.
             return NewSampleList::CreateOlder(node, name, context);
         }},
        {"samplefolderexplorer", WidgetFactoryRow::CreatorOf<SampleFolderExplorer>()},
        {"sampleloader", WidgetFactoryRow::CreatorOf<SampleLoader>()},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
