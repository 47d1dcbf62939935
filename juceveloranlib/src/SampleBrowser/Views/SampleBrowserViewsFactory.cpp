/*
 * Maps the element names of the sample browser's widgets to the functions that build them. A
 * builder looks up a name in the rows and calls the creator with the XML node, the name, the MIDI
 * assignment manager and the builder context.
 */
#include "juceveloranlib/src/SampleBrowser/Views/SampleBrowserViewsFactory.h"

#include "juceveloranlib/src/SampleBrowser/Views/NewSampleBankList.h"
#include "juceveloranlib/src/SampleBrowser/Views/NewSampleBrowser.h"
#include "juceveloranlib/src/SampleBrowser/Views/NewSampleList.h"
#include "juceveloranlib/src/SampleBrowser/Views/SampleBrowser.h"
#include "juceveloranlib/src/SampleBrowser/Views/SampleLoader.h"

namespace Veloran::JuceVeloranLib
{
// The function-local static is built on the first call, also when several threads arrive at once,
// and the returned reference stays valid until the program's statics are destroyed.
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
             // CreateOlder takes no MIDI assignment manager, so the lambda fits it to the creator
             // signature and drops that argument.
             return NewSampleBankList::CreateOlder(node, name, context);
         }},
        {"newsamplelist", WidgetFactoryRow::CreatorOf<NewSampleList>()},
        {"samplelist",
         [](const XmlTools::Node* node, const std::string& name, IMidiAssignmentManager*,
            DeclarativeUI::UIBuilderContext& context) -> std::unique_ptr<DeclarativeUI::SmartComponent> {
             return NewSampleList::CreateOlder(node, name, context);
         }},
        {"samplefolderexplorer", WidgetFactoryRow::CreatorOf<SampleFolderExplorer>()},
        {"sampleloader", WidgetFactoryRow::CreatorOf<SampleLoader>()},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
