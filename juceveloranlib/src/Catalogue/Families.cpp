#include "juceveloranlib/src/Catalogue/Families.h"

#include "juceveloranlib/src/BrowserPage/BrowserPageFactory.h"
#include "juceveloranlib/src/BrowserPage/MultiLoader/MultiLoaderFactory.h"
#include "juceveloranlib/src/BrowserPage/SavePopup/SavePopupFactory.h"
#include "juceveloranlib/src/BrowserPage/TagsListComponent.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/BrowserToolbarPreset.h"
#include "juceveloranlib/src/BrowserPage/Toolbar/ToolbarFactory.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/MidiViews/MidiViewsFactory.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/FilterPanelFactory.h"
#include "juceveloranlib/src/PresetBrowser/FilterPanels/SmartSearchBarPresetBrowser.h"
#include "juceveloranlib/src/PresetBrowser/PresetList/PresetListFactory.h"
#include "juceveloranlib/src/Quillon/QuillonPanelsFactory.h"
#include "juceveloranlib/src/SampleBrowserViews/SampleBrowserViewsFactory.h"
#include "juceveloranlib/src/SliderActions/SliderActionsFactory.h"
#include "juceveloranlib/src/SoundStore/Views/SoundStoreViewsFactory.h"
#include "juceveloranlib/src/Tutorials/TutorialsFactory.h"
#include "juceveloranlib/src/UserPresets/Views/PlaylistViewsFactory.h"
#include "juceveloranlib/src/actions/ActionFactory.h"
#include "juceveloranlib/src/actions/LayoutActionRows.h"
#include "juceveloranlib/src/buttons/Button.h"
#include "juceveloranlib/src/buttons/ButtonFactory.h"
#include "juceveloranlib/src/buttons/TextBox.h"
#include "juceveloranlib/src/dialogs/DialogsFactory.h"
#include "juceveloranlib/src/dialogs/DynaList.h"
#include "juceveloranlib/src/widgetbases/WidgetBasesFactory.h"
#include "juceveloranlib/src/widgets/CableManager/CablesFactory.h"
#include "juceveloranlib/src/widgets/SliderFactory.h"
#include "juceveloranlib/src/widgets/curves/CurvesFactory.h"
#include "juceveloranlib/src/widgets/envelopes/EnvelopeFactory.h"
#include "juceveloranlib/src/widgets/eq/EqFactory.h"
#include "juceveloranlib/src/widgets/extras/ExtrasFactory.h"
#include "juceveloranlib/src/widgets/extras/Shadower.h"
#include "juceveloranlib/src/widgets/filterScreen/ScreenFactory.h"
#include "juceveloranlib/src/widgets/fxscreens/FXScreenFactory.h"
#include "juceveloranlib/src/widgets/graphicswidgets/GraphicsWidgetsFactory.h"
#include "juceveloranlib/src/widgets/highlight/HighlightFactory.h"
#include "juceveloranlib/src/widgets/indicators/IndicatorsFactory.h"
#include "juceveloranlib/src/widgets/joystick/JoystickFactory.h"
#include "juceveloranlib/src/widgets/keyboards/KeyboardsFactory.h"
#include "juceveloranlib/src/widgets/meters/MetersFactory.h"
#include "juceveloranlib/src/widgets/misc/MiscFactory.h"
#include "juceveloranlib/src/widgets/organ/OrganFactory.h"
#include "juceveloranlib/src/widgets/ormandv1/LegacyEditorsFactory.h"
#include "juceveloranlib/src/widgets/oscillators/OscillatorsFactory.h"
#include "juceveloranlib/src/widgets/pedals/PedalsFactory.h"
#include "juceveloranlib/src/widgets/rolls/RollsFactory.h"
#include "juceveloranlib/src/widgets/samples/MultiSampleMemory.h"
#include "juceveloranlib/src/widgets/samples/SamplesFactory.h"
#include "juceveloranlib/src/widgets/screens/ScreensFactory.h"
#include "juceveloranlib/src/widgets/selectors/SelectorsFactory.h"
#include "juceveloranlib/src/widgets/shapes/ShapesFactory.h"
#include "juceveloranlib/src/widgets/spectrum/SpectrumFactory.h"
#include "juceveloranlib/src/widgets/tools/ToolsFactory.h"
#include "juceveloranlib/src/widgets/tracers/TracersFactory.h"
#include "juceveloranlib/src/widgets/undo/UndoViewsFactory.h"
#include "juceveloranlib/src/widgets/visualisers/VisualisersFactory.h"
#include "juceveloranlib/src/widgets/window/WindowWidgetsFactory.h"
#include "juceveloranlib/src/widgets/wtbrowser/WTBrowserFactory.h"
#include "juceveloranlib/src/windows/PopupButton.h"
#include "juceveloranlib/src/windows/WindowFactory.h"
#include "juceveloranlib/src/zoomable/ZoomableFactory.h"

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// One line per family, in any order: rows of one family never name another's elements.
void AddAllWidgetFamilies(UIBuilder& builder)
{
    builder.AddWidgetFactoryRows(GetSliderFactoryRows());
    builder.AddWidgetFactoryRows(GetWindowFactoryRows());
    // A template list copies these kinds as themselves.
    DynaList::AddCloneMaker(&Button::CloneOf);
    DynaList::AddCloneMaker(&Shadower::CloneOf);
    // The panels' own buttons and path boxes are the editor's widgets.
    PopupWidgetMakers makers;
    makers.mButton = [](const std::string& name, bool toggle) -> std::unique_ptr<SmartComponent> {
        return std::make_unique<Button>(name, toggle);
    };
    makers.mEditingTextBox = [](const std::string& name) -> std::unique_ptr<SmartComponent> {
        auto box = std::make_unique<TextBox>(name, TextBox::TextBoxAttributes());
        box->SetEditing(true);
        return box;
    };
    SetPopupWidgetMakers(makers);
    builder.SetToolbarClassCheck([](ToolbarClass kind, SmartComponent& component) {
        switch (kind)
        {
        case ToolbarClass::kToolbarPreset:
            return dynamic_cast<BrowserToolbarPreset*>(&component) != nullptr;
        case ToolbarClass::kSearchBar:
            return dynamic_cast<SmartSearchBarPresetBrowser*>(&component) != nullptr;
        case ToolbarClass::kButton:
            return dynamic_cast<Button*>(&component) != nullptr;
        case ToolbarClass::kTagsList:
            return dynamic_cast<TagsListComponent*>(&component) != nullptr;
        }
        return false;
    });
    builder.AddWidgetFactoryRows(GetButtonFactoryRows());
    builder.AddWidgetFactoryRows(GetWidgetBasesFactoryRows());
    builder.AddWidgetFactoryRows(GetGraphicsWidgetsFactoryRows());
    builder.AddWidgetFactoryRows(GetDialogsFactoryRows());
    builder.AddWidgetFactoryRows(GetToolsFactoryRows());
    builder.AddWidgetFactoryRows(GetZoomableFactoryRows());
    builder.AddWidgetFactoryRows(GetLegacyEditorsFactoryRows());
    builder.AddWidgetFactoryRows(GetFilterPanelFactoryRows());
    builder.AddSharedComponentRows(GetDialogsSharedComponentRows());
    builder.AddWidgetFactoryRows(GetScreenFactoryRows());
    builder.AddWidgetFactoryRows(GetJoystickFactoryRows());
    builder.AddWidgetFactoryRows(GetCablesFactoryRows());
    builder.AddWidgetFactoryRows(GetMidiViewsFactoryRows());
    builder.AddWidgetFactoryRows(GetPresetListFactoryRows());
    builder.AddWidgetFactoryRows(GetSavePopupFactoryRows());
    builder.AddWidgetFactoryRows(GetToolbarFactoryRows());
    builder.AddWidgetFactoryRows(GetMultiLoaderFactoryRows());
    builder.AddWidgetFactoryRows(GetEnvelopeFactoryRows());
    builder.AddWidgetFactoryRows(GetIndicatorsFactoryRows());
    builder.AddWidgetFactoryRows(GetOrganFactoryRows());
    builder.AddWidgetFactoryRows(GetMiscFactoryRows());
    builder.AddWidgetFactoryRows(GetExtrasFactoryRows());
    builder.AddSharedComponentRows(GetExtrasSharedComponentRows());
    builder.AddWidgetFactoryRows(GetKeyboardsFactoryRows());
    builder.AddWidgetFactoryRows(GetMetersFactoryRows());
    builder.AddWidgetFactoryRows(GetTracersFactoryRows());
    builder.AddWidgetFactoryRows(GetPlaylistViewsFactoryRows());
    builder.AddWidgetFactoryRows(GetSoundStoreViewsFactoryRows());
    builder.AddWidgetFactoryRows(GetSampleBrowserViewsFactoryRows());
    builder.AddWidgetFactoryRows(GetSamplesFactoryRows());
    builder.SetMultiSampleMemoryCreator(MultiSampleMemory::MakeCreator());
    builder.AddWidgetFactoryRows(GetVisualisersFactoryRows());
    builder.AddWidgetFactoryRows(GetRollsFactoryRows());
    builder.AddWidgetFactoryRows(GetUndoViewsFactoryRows());
    builder.AddWidgetFactoryRows(GetCurvesFactoryRows());
    builder.AddWidgetFactoryRows(GetBrowserPageFactoryRows());
    builder.AddWidgetFactoryRows(GetPedalsFactoryRows());
    builder.AddWidgetFactoryRows(GetShapesFactoryRows());
    builder.AddWidgetFactoryRows(GetEqFactoryRows());
    builder.AddWidgetFactoryRows(GetSpectrumFactoryRows());
    builder.AddWidgetFactoryRows(GetScreensFactoryRows());
    builder.AddWidgetFactoryRows(GetSelectorsFactoryRows());
    builder.AddWidgetFactoryRows(GetHighlightFactoryRows());
    builder.AddWidgetFactoryRows(GetWindowWidgetsFactoryRows());
    builder.AddWidgetFactoryRows(Quillon::GetQuillonPanelsFactoryRows());
    builder.AddWidgetFactoryRows(GetFXScreenFactoryRows());
    builder.AddWidgetFactoryRows(GetOscillatorsFactoryRows());
    builder.AddWidgetFactoryRows(GetTutorialsFactoryRows());
    builder.AddWidgetFactoryRows(GetWTBrowserFactoryRows());
}

void AddAllActionFamilies(UIBuilder& builder)
{
    builder.AddActionFactoryRows(GetActionFactoryRows());
    builder.AddActionFactoryRows(GetSliderActionRows());
    builder.AddActionFactoryRows(GetLayoutActionFactoryRows());
    builder.AddActionFactoryRows(GetWidgetBasesActionRows());
    builder.AddActionFactoryRows(GetGraphicsWidgetsActionRows());
    builder.AddActionFactoryRows(GetTutorialsActionRows());
}

void AddAllFamilies(UIBuilder& builder)
{
    AddAllWidgetFamilies(builder);
    AddAllActionFamilies(builder);
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
