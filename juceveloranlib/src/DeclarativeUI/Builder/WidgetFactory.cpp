/*
 * Turns an element name from a UI description into a component, by looking up the name's hash in a
 * constant table and in a map of registered family creators. CreateComponent takes the first
 * source that applies: slot placeholder, family creator, core creator from the table,
 * TryCreateSlider, then CreateSpecificComponent. AddWidgetFactoryRows fills the map and checks
 * names through FindWidgetRow, so families have to register before their elements are built. The
 * buildChildren flag travels by reference along most of this path and tells the caller whether to
 * build the node's children. New components leave as raw pointers.
 */
#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/BuilderLocation.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ElementHash.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/FactoryTables.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"

#include <algorithm>
#include <array>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
namespace
{
using WidgetRow = FactoryTables::WidgetRow;
using WidgetCreator = FactoryTables::WidgetCreator;

// The row of a class that only a family's registered creator makes.
constexpr WidgetCreator kFamilyCreatorOnly = nullptr;

// Creator for the table rows "label", "smartcomponent" and "tuto_title". The unnamed parameters
// exist because every creator in the table shares the WidgetCreator signature, through which
// CreateComponent passes builder, node, class name, element name, title and flag. Leaving the flag
// alone means that the caller's own value of buildChildren stands.
SmartComponent* CreatePlain(UIBuilder&, const XmlTools::Node*, const char*, const std::string&,
                            const std::string& title, bool&)
{
    // Only the title reaches the constructor. The node is not read here, so whatever its
    // attributes say has to be applied after this returns. Ownership of the new object passes out
    // with the raw pointer.
    return new SmartComponent(title);
}

// Differs from CreatePlain only in the class it makes. The table pairs it with mAvailable set to
// true, which lets CreateComponent call it without any family having registered. A family row for
// "smartcomponentover" would still win, because the family map is consulted before the core
// creators.
SmartComponent* CreateOver(UIBuilder&, const XmlTools::Node*, const char*, const std::string&, const std::string& title,
                           bool&)
{
    // Returned as a SmartComponent pointer, so callers reach the derived behaviour through the
    // base class. The same holds for the two mouse group creators below.
    return new SmartComponentOver(title);
}

// Creator for "smartcomponentmousegroup". Like the other core creators it does not touch
// buildChildren, so the children of a group are built whenever the caller's incoming flag says so.
SmartComponent* CreateMouseGroup(UIBuilder&, const XmlTools::Node*, const char*, const std::string&,
                                 const std::string& title, bool&)
{
    // The element name is not forwarded, so the new object knows its title but not which element
    // name led to it.
    return new SmartComponentMouseGroup(title);
}

// Creator for "dropcomponentmousegroup". It is a separate function because a table row holds a
// plain creator and no parameter for the class to make: a further core class needs its own
// function as well as its own row, with mAvailable set to true.
SmartComponent* CreateDropMouseGroup(UIBuilder&, const XmlTools::Node*, const char*, const std::string&,
                                     const std::string& title, bool&)
{
    // The class name string in the table row plays no part in this choice. Changing the string
    // alone would leave the class made here unchanged, so the two have to be edited together.
    return new DropComponentMouseGroup(title);
}

// The view of an additional instrument slot has no browser or MIDI toolbar of
// its own (and the legacy sibling's view no save pop-up): a plain component
// whose children are not built. Used only in those builds.
SmartComponent* CreateSlotPlaceholder(UIBuilder&, const XmlTools::Node*, const char*, const std::string&,
                                      const std::string& title, bool& buildChildren)
{
    // Overrides whatever the caller put in the flag. Without this line an incoming true would
    // survive, and the children described under the node would be built inside a component that
    // only fills the place of the real view.
    buildChildren = false;
    // The object is exactly a SmartComponent, whatever class name the row carries. For
    // "presetbrowser" the row says "PresetBrowser", yet a dynamic_cast of this result to that
    // class would give null, so code that looks for the real view in such a slot must cope with
    // its absence.
    return new SmartComponent(title);
}

// Its body matches CreateSlotPlaceholder, but its identity matters: CreateComponent compares the
// row's creator pointer with each of the two functions to decide which condition applies. This one
// is chosen when BuildsLegacySlot() is true, the other when GetSlotIndex() is not 0. Merging them
// would make "preset-save-popup" follow the rule of the browser and toolbar rows.
SmartComponent* CreateLegacyPlaceholder(UIBuilder&, const XmlTools::Node*, const char*, const std::string&,
                                        const std::string& title, bool& buildChildren)
{
    // Has to be set here, because CreateComponent returns a placeholder's result at once and does
    // not adjust the flag afterwards.
    buildChildren = false;
    return new SmartComponent(title);
}

} // namespace

// One row per element name, in the order of the vocabulary's documentation.
const std::array<WidgetRow, 241> FactoryTables::sWidgetRows{{
    {ElementHash("led"), "led", "Led", kFamilyCreatorOnly, false},
    {ElementHash("xypad"), "xypad", "XYPad", kFamilyCreatorOnly, false},
    {ElementHash("button"), "button", "Button", kFamilyCreatorOnly, false},
    {ElementHash("icon-button"), "icon-button", "Button", kFamilyCreatorOnly, false},
    {ElementHash("dialog"), "dialog", "VeloranDialog", kFamilyCreatorOnly, false},
    {ElementHash("glower"), "glower", "Glower", kFamilyCreatorOnly, false},
    {ElementHash("ribbon"), "ribbon", "Ribbon", kFamilyCreatorOnly, false},
    {ElementHash("scales"), "scales", "Scales", kFamilyCreatorOnly, false},
    {ElementHash("sclist"), "sclist", "SCList", kFamilyCreatorOnly, false},
    {ElementHash("stomps"), "stomps", "Stomps", kFamilyCreatorOnly, false},
    {ElementHash("spinner"), "spinner", "Spinner", kFamilyCreatorOnly, false},
    {ElementHash("textbox"), "textbox", "TextBoxControlled", kFamilyCreatorOnly, false},
    {ElementHash("data_message_textbox"), "data_message_textbox", "TextBoxControlled", kFamilyCreatorOnly, false},
    {ElementHash("vumeter"), "vumeter", "VuMeter", kFamilyCreatorOnly, false},
    {ElementHash("copyicon"), "copyicon", "CopyIcon", kFamilyCreatorOnly, false},
    {ElementHash("dynalist"), "dynalist", "DynaList", kFamilyCreatorOnly, false},
    {ElementHash("keyboard"), "keyboard", "Keyboard", kFamilyCreatorOnly, false},
    {ElementHash("shadower"), "shadower", "Shadower", kFamilyCreatorOnly, false},
    {ElementHash("spectrum"), "spectrum", "Spectrum", kFamilyCreatorOnly, false},
    {ElementHash("histogram"), "histogram", "Histogram", kFamilyCreatorOnly, false},
    {ElementHash("lfoscreen"), "lfoscreen", "LfoShapeScreen", kFamilyCreatorOnly, false},
    {ElementHash("liveclock"), "liveclock", "LiveClock", kFamilyCreatorOnly, false},
    {ElementHash("paramtext"), "paramtext", "ParamTextDisplay", kFamilyCreatorOnly, false},
    {ElementHash("pianoroll"), "pianoroll", "PianoRoll", kFamilyCreatorOnly, false},
    {ElementHash("timeruler"), "timeruler", "TimeRuler", kFamilyCreatorOnly, false},
    {ElementHash("zoomruler"), "zoomruler", "ZoomRuler", kFamilyCreatorOnly, false},
    {ElementHash("dispersion_panel"), "dispersion_panel", "DispersionPanel", kFamilyCreatorOnly, false},
    {ElementHash("feedbacktracer"), "feedbacktracer", "FeedbackTracer", kFamilyCreatorOnly, false},
    {ElementHash("filterscreen_comb"), "filterscreen_comb", "CombFilterScreen", kFamilyCreatorOnly, false},
    {ElementHash("filterscreen_multimode"), "filterscreen_multimode", "MultiModeBiquadScreen", kFamilyCreatorOnly,
     false},
    {ElementHash("filterscreen_tolk"), "filterscreen_tolk", "LumoraShared::TolkFilterScreen", kFamilyCreatorOnly,
     false},
    {ElementHash("filterscreen_skarn"), "filterscreen_skarn", "LumoraShared::SkarnFilterScreen", kFamilyCreatorOnly,
     false},
    {ElementHash("filterscreen_phaser"), "filterscreen_phaser", "LumoraShared::PhaserFilterScreen", kFamilyCreatorOnly,
     false},
    {ElementHash("filterscreen_brenn"), "filterscreen_brenn", "LumoraShared::BrennFilterScreen", kFamilyCreatorOnly,
     false},
    {ElementHash("filterscreen_q47"), "filterscreen_q47", "LumoraShared::Q47FilterScreen", kFamilyCreatorOnly, false},
    {ElementHash("filterscreen_formant"), "filterscreen_formant", "LumoraShared::FormantFilterScreen",
     kFamilyCreatorOnly, false},
    {ElementHash("filterscreen_lpg"), "filterscreen_lpg", "LumoraShared::LPGFilterScreen", kFamilyCreatorOnly, false},
    {ElementHash("filterscreen_dask8"), "filterscreen_dask8", "LumoraShared::Dask8FilterScreen", kFamilyCreatorOnly,
     false},
    {ElementHash("wtviewer"), "wtviewer", "WaveTableViewer", kFamilyCreatorOnly, false},
    {ElementHash("wt3dviewer"), "wt3dviewer", "WaveTable3DViewer", kFamilyCreatorOnly, false},
    {ElementHash("harmviewer"), "harmviewer", "HarmonicOscViewer", kFamilyCreatorOnly, false},
    {ElementHash("rangeselector"), "rangeselector", "RangeSelector", kFamilyCreatorOnly, false},
    {ElementHash("loopablemultisegment"), "loopablemultisegment", "LoopableMultipointEnvelopEditor", kFamilyCreatorOnly,
     false},
    {ElementHash("multisegment"), "multisegment", "BasicMultiPointEnvelopEditor", kFamilyCreatorOnly, false},
    {ElementHash("regen-drawing_multisegment"), "regen-drawing_multisegment", "MsegRegenDrawingFeature",
     kFamilyCreatorOnly, false},
    {ElementHash("regen-drawing_loopablemultisegment"), "regen-drawing_loopablemultisegment", "MsegRegenDrawingFeature",
     kFamilyCreatorOnly, false},
    {ElementHash("reverb-screen"), "reverb-screen", "ReverbScreen", kFamilyCreatorOnly, false},
    // The effect screens of the instrument collection's effect panels.
    {ElementHash("reverbscreen"), "reverbscreen", "KrCommon::ReverbScreen", kFamilyCreatorOnly, false},
    {ElementHash("stereopanscreen"), "stereopanscreen", "KrCommon::StereoPanScreen", kFamilyCreatorOnly, false},
    {ElementHash("bitcrusherscreen"), "bitcrusherscreen", "KrCommon::BitCrusherScreen", kFamilyCreatorOnly, false},
    {ElementHash("multidistscreen"), "multidistscreen", "KrCommon::MultiDistScreen", kFamilyCreatorOnly, false},
    {ElementHash("pitchshiftdelayscreen"), "pitchshiftdelayscreen", "KrCommon::PitchShiftDelayScreen",
     kFamilyCreatorOnly, false},
    {ElementHash("delayscreen"), "delayscreen", "KrCommon::DelayScreen", kFamilyCreatorOnly, false},
    {ElementHash("drivescreen"), "drivescreen", "KrCommon::DriveScreen", kFamilyCreatorOnly, false},
    {ElementHash("wavefolderscreen"), "wavefolderscreen", "KrCommon::WaveFolderScreen", kFamilyCreatorOnly, false},
    {ElementHash("compressorscreen"), "compressorscreen", "KrCommon::CompressorScreen", kFamilyCreatorOnly, false},
    {ElementHash("flangerscreen"), "flangerscreen", "KrCommon::FlangerScreen", kFamilyCreatorOnly, false},
    {ElementHash("vosk6chorusscreen"), "vosk6chorusscreen", "KrCommon::Vosk6ChorusScreen", kFamilyCreatorOnly, false},
    {ElementHash("unison-screen"), "unison-screen", "KrCommon::UnisonScreen", kFamilyCreatorOnly, false},
    {ElementHash("multibandcompscreen"), "multibandcompscreen", "KrCommon::MultiBandCompScreen", kFamilyCreatorOnly,
     false},
    {ElementHash("highlight_overlay"), "highlight_overlay", "HighlightOverlay", kFamilyCreatorOnly, false},
    {ElementHash("highlightcontainer"), "highlightcontainer", "HighlightContainer", kFamilyCreatorOnly, false},
    {ElementHash("highlightmenu"), "highlightmenu", "HighlightMenu", kFamilyCreatorOnly, false},
    {ElementHash("circularstatusbar"), "circularstatusbar", "CircularStatusBar", kFamilyCreatorOnly, false},
    {ElementHash("samplebrowser"), "samplebrowser", "SampleBrowser", kFamilyCreatorOnly, false},
    {ElementHash("newsamplebrowser"), "newsamplebrowser", "NewSampleBrowser", kFamilyCreatorOnly, false},
    {ElementHash("samplelist"), "samplelist", "SampleList", kFamilyCreatorOnly, false},
    {ElementHash("newsamplelist"), "newsamplelist", "NewSampleList", kFamilyCreatorOnly, false},
    {ElementHash("samplebanklist"), "samplebanklist", "SampleBankList", kFamilyCreatorOnly, false},
    {ElementHash("newsamplebanklist"), "newsamplebanklist", "NewSampleBankList", kFamilyCreatorOnly, false},
    {ElementHash("sampleloader"), "sampleloader", "SampleLoader", kFamilyCreatorOnly, false},
    {ElementHash("samplefolderexplorer"), "samplefolderexplorer", "SampleFolderExplorer", kFamilyCreatorOnly, false},
    {ElementHash("samplemarker"), "samplemarker", "SampleMarker", kFamilyCreatorOnly, false},
    {ElementHash("samplewaveformviewer"), "samplewaveformviewer", "SampleWaveformViewer", kFamilyCreatorOnly, false},
    {ElementHash("soft-keyboard"), "soft-keyboard", "SoftKeyboard", kFamilyCreatorOnly, false},
    {ElementHash("eight-positions-keyboard"), "eight-positions-keyboard", "EightPositionsKeyboard", kFamilyCreatorOnly,
     false},
    {ElementHash("opengl_oscilloscope"), "opengl_oscilloscope", "OpenGLOscilloscope", kFamilyCreatorOnly, false},
    {ElementHash("browsablevelocityeditor"), "browsablevelocityeditor", "BrowsableVelocityEditor", kFamilyCreatorOnly,
     false},
    {ElementHash("waveformdisplay"), "waveformdisplay", "WaveformDisplay", kFamilyCreatorOnly, false},
    {ElementHash("syncedtimeruler"), "syncedtimeruler", "SyncedTimeRuler", kFamilyCreatorOnly, false},
    {ElementHash("filedroptarget"), "filedroptarget", "FileDropTarget", kFamilyCreatorOnly, false},
    {ElementHash("file_navigator"), "file_navigator", "FileNavigator", kFamilyCreatorOnly, false},
    {ElementHash("joystick-path"), "joystick-path", "JoystickPath", kFamilyCreatorOnly, false},
    {ElementHash("graduation"), "graduation", "GraduationComponent", kFamilyCreatorOnly, false},
    {ElementHash("filteritem"), "filteritem", "FilterItem", kFamilyCreatorOnly, false},
    {ElementHash("cableinput"), "cableinput", "CableInput", kFamilyCreatorOnly, false},
    {ElementHash("cableoutput"), "cableoutput", "CableOutput", kFamilyCreatorOnly, false},
    {ElementHash("stackable_cableinput"), "stackable_cableinput", "StackableCableInput", kFamilyCreatorOnly, false},
    {ElementHash("stackable_cableoutput"), "stackable_cableoutput", "StackableCableOutput", kFamilyCreatorOnly, false},
    {ElementHash("cablemanager"), "cablemanager", "CableManager", kFamilyCreatorOnly, false},
    {ElementHash("voicemodulator"), "voicemodulator", "VoiceModulator", kFamilyCreatorOnly, false},
    {ElementHash("matrixhighlight"), "matrixhighlight", "MatrixHighlight", kFamilyCreatorOnly, false},
    {ElementHash("msegpresetbrowser"), "msegpresetbrowser", "MsegPresetBrowser", kFamilyCreatorOnly, false},
    {ElementHash("xyparameterpin"), "xyparameterpin", "XYParameterPin", kFamilyCreatorOnly, false},
    {ElementHash("zoomableheader"), "zoomableheader", "ZoomableHeader", kFamilyCreatorOnly, false},
    {ElementHash("zoomablecomponent"), "zoomablecomponent", "ZoomableComponent", kFamilyCreatorOnly, false},
    {ElementHash("autoscroll-label"), "autoscroll-label", "AutoScrollLabel", kFamilyCreatorOnly, false},
    {ElementHash("custom-shaped-component"), "custom-shaped-component", "CustomShapedComponent", kFamilyCreatorOnly,
     false},
    {ElementHash("undosystemdisplaylist"), "undosystemdisplaylist", "UndoSystemDisplayList", kFamilyCreatorOnly, false},
    {ElementHash("tuto_focus_component"), "tuto_focus_component", "TutoFocusComponent", kFamilyCreatorOnly, false},
    {ElementHash("streamfeedbacktracer"), "streamfeedbacktracer", "StreamFeedbackTracer", kFamilyCreatorOnly, false},
    {ElementHash("presetbrowserresultlistheader"), "presetbrowserresultlistheader", "PresetsResultListHeader",
     kFamilyCreatorOnly, false},
    {ElementHash("eq_spectrum"), "eq_spectrum", "EQSpectrum", kFamilyCreatorOnly, false},
    {ElementHash("vumeterpeak"), "vumeterpeak", "VuMeterPeakDisplay", kFamilyCreatorOnly, false},
    {ElementHash("vumeterclip"), "vumeterclip", "VuMeterClip", kFamilyCreatorOnly, false},
    {ElementHash("partialselector"), "partialselector", "PartialSelector", kFamilyCreatorOnly, false},
    {ElementHash("grainshapescreen"), "grainshapescreen", "GrainShapeScreen", kFamilyCreatorOnly, false},
    {ElementHash("shapescreen"), "shapescreen", "LumoraShared::ShapeScreen", kFamilyCreatorOnly, false},
    {ElementHash("circular-bands-view"), "circular-bands-view", "CircularBandsViewer", kFamilyCreatorOnly, false},
    {ElementHash("adsrenvelope"), "adsrenvelope", "ADSREnvelope", kFamilyCreatorOnly, false},
    {ElementHash("droppresetcomponent"), "droppresetcomponent", "DropPresetComponent", kFamilyCreatorOnly, false},
    {ElementHash("tremont-wavedrawer"), "tremont-wavedrawer", "TremontWaveDrawer", kFamilyCreatorOnly, false},
    {ElementHash("resizablecornercomponent"), "resizablecornercomponent", "ResizableCornerComponent",
     kFamilyCreatorOnly, false},
    {ElementHash("velocityroll"), "velocityroll", "VelocityRollWithFloatParams", kFamilyCreatorOnly, false},
    {ElementHash("editablebutton"), "editablebutton", "EditableButton", kFamilyCreatorOnly, false},
    {ElementHash("localpresetcombobrowser_controlled"), "localpresetcombobrowser_controlled",
     "LocalPresetComboboxBrowserControlled", kFamilyCreatorOnly, false},
    {ElementHash("midiassignmentresultlistheader"), "midiassignmentresultlistheader", "MidiAssignmentResultListHeader",
     kFamilyCreatorOnly, false},
    {ElementHash("sample-missing-popup"), "sample-missing-popup", "SampleMissingPopup", kFamilyCreatorOnly, false},
    {ElementHash("windowresizerbutton"), "windowresizerbutton", "WindowResizerButton", kFamilyCreatorOnly, false},
    {ElementHash("knob"), "knob", "Slider", kFamilyCreatorOnly, false},
    {ElementHash("fader"), "fader", "Slider", kFamilyCreatorOnly, false},
    {ElementHash("double_knob"), "double_knob", "DoubleSlider", kFamilyCreatorOnly, false},
    {ElementHash("double_fader"), "double_fader", "DoubleSlider", kFamilyCreatorOnly, false},
    {ElementHash("hoverable_knob"), "hoverable_knob", "HoverableSlider", kFamilyCreatorOnly, false},
    {ElementHash("combobox"), "combobox", "Combobox", kFamilyCreatorOnly, false},
    {ElementHash("combobox-custom"), "combobox-custom", "ComboboxCustom", kFamilyCreatorOnly, false},
    {ElementHash("joystick"), "joystick", "Joystick", kFamilyCreatorOnly, false},
    {ElementHash("modbutton"), "modbutton", "ModulableButton", kFamilyCreatorOnly, false},
    {ElementHash("confirmationbutton"), "confirmationbutton", "ConfirmationButton", kFamilyCreatorOnly, false},
    {ElementHash("circularbutton"), "circularbutton", "CircularButton", kFamilyCreatorOnly, false},
    {ElementHash("matrixline"), "matrixline", "MatrixLine", kFamilyCreatorOnly, false},
    {ElementHash("windowresizerbuttoncontrolled"), "windowresizerbuttoncontrolled", "WindowResizerButtonControlled",
     kFamilyCreatorOnly, false},
    {ElementHash("smartsearchbarpresetbrowser"), "smartsearchbarpresetbrowser", "SmartSearchBarPresetBrowser",
     kFamilyCreatorOnly, false},
    {ElementHash("tagslistcomponent"), "tagslistcomponent", "TagsListComponent", kFamilyCreatorOnly, false},
    {ElementHash("browsercombobox"), "browsercombobox", "BrowserCombobox", kFamilyCreatorOnly, false},
    {ElementHash("purchasablepacksfilter"), "purchasablepacksfilter", "PurchasablePacksFilter", kFamilyCreatorOnly,
     false},
    {ElementHash("simple_browser_toolbar_preset"), "simple_browser_toolbar_preset", "SimpleBrowserToolbarPreset",
     kFamilyCreatorOnly, false},
    {ElementHash("browser_toolbar_preset"), "browser_toolbar_preset", "BrowserToolbarPreset", kFamilyCreatorOnly,
     false},
    {ElementHash("copyblockcomp"), "copyblockcomp", "CopyBlockComponent", kFamilyCreatorOnly, false},
    {ElementHash("presetbrowserresultlist"), "presetbrowserresultlist", "PresetsResultList", kFamilyCreatorOnly, false},
    {ElementHash("pack-info-viewer"), "pack-info-viewer", "PackInfoViewer", kFamilyCreatorOnly, false},
    {ElementHash("presetloader"), "presetloader", "PresetLoaderComponent", kFamilyCreatorOnly, false},
    {ElementHash("midiassignmentresultlist"), "midiassignmentresultlist", "MidiAssignmentResultList",
     kFamilyCreatorOnly, false},
    {ElementHash("scalecornercomponent"), "scalecornercomponent", "ScaleCornerComponent", kFamilyCreatorOnly, false},
    {ElementHash("sampleviewer"), "sampleviewer", "SampleViewer", kFamilyCreatorOnly, false},
    {ElementHash("sampleminiview"), "sampleminiview", "SampleMiniView", kFamilyCreatorOnly, false},
    {ElementHash("sgsampleview"), "sgsampleview", "LumoraSampleView", kFamilyCreatorOnly, false},
    {ElementHash("sampleringview"), "sampleringview", "SampleRingView", kFamilyCreatorOnly, false},
    {ElementHash("keymapview"), "keymapview", "KeyMapView", kFamilyCreatorOnly, false},
    {ElementHash("keymapkbd"), "keymapkbd", "KeyMapKBD", kFamilyCreatorOnly, false},
    {ElementHash("gyx-samplemarker"), "gyx-samplemarker", "GYXSampleMarker", kFamilyCreatorOnly, false},
    {ElementHash("envelopemixer"), "envelopemixer", "EnvelopeMixer", kFamilyCreatorOnly, false},
    {ElementHash("flex-vertical"), "flex-vertical", "Flex", kFamilyCreatorOnly, false},
    {ElementHash("flex-horizontal"), "flex-horizontal", "Flex", kFamilyCreatorOnly, false},
    {ElementHash("basiccurveeditor"), "basiccurveeditor", "BasicCurveEditor", kFamilyCreatorOnly, false},
    {ElementHash("okcanceldialog"), "okcanceldialog", "OkCancelDialog", kFamilyCreatorOnly, false},
    {ElementHash("stomp-cable"), "stomp-cable", "StompCable", kFamilyCreatorOnly, false},
    {ElementHash("undosystemdisplay"), "undosystemdisplay", "UndoSystemDisplay", kFamilyCreatorOnly, false},
    {ElementHash("webbrowser"), "webbrowser", "WebBrowser", kFamilyCreatorOnly, false},
    {ElementHash("opengl-smartcomponent"), "opengl-smartcomponent", "OpenGLRenderedSmartComponent", kFamilyCreatorOnly,
     false},
    {ElementHash("blurable-component"), "blurable-component", "BlurableComponent", kFamilyCreatorOnly, false},
    {ElementHash("tuto-list"), "tuto-list", "TutoListComponent", kFamilyCreatorOnly, false},
    {ElementHash("tuto_text_display"), "tuto_text_display", "TutoTextDisplay", kFamilyCreatorOnly, false},
    {ElementHash("tuto_zones_selection"), "tuto_zones_selection", "TutoZoneSelection", kFamilyCreatorOnly, false},
    {ElementHash("mini_file_browser"), "mini_file_browser", "MiniFileBrowser", kFamilyCreatorOnly, false},
    {ElementHash("multibandeq"), "multibandeq", "MultiBandEQ", kFamilyCreatorOnly, false},
    {ElementHash("label"), "label", "SmartComponent", CreatePlain, true},
    {ElementHash("smartcomponent"), "smartcomponent", "SmartComponent", CreatePlain, true},
    {ElementHash("tuto_title"), "tuto_title", "SmartComponent", CreatePlain, true},
    {ElementHash("smartcomponentover"), "smartcomponentover", "SmartComponentOver", CreateOver, true},
    {ElementHash("smartcomponentmousegroup"), "smartcomponentmousegroup", "SmartComponentMouseGroup", CreateMouseGroup,
     true},
    {ElementHash("dropcomponentmousegroup"), "dropcomponentmousegroup", "DropComponentMouseGroup", CreateDropMouseGroup,
     true},
    {ElementHash("cpumeter"), "cpumeter", "CpuMeter", kFamilyCreatorOnly, false},
    {ElementHash("distortion-screen"), "distortion-screen", "DistortionScreen", kFamilyCreatorOnly, false},
    {ElementHash("vocalfilter"), "vocalfilter", "VocalFilterComponentXY", kFamilyCreatorOnly, false},
    {ElementHash("statusbar"), "statusbar", "StatusBar", kFamilyCreatorOnly, false},
    {ElementHash("progressbar"), "progressbar", "ProgressBar", kFamilyCreatorOnly, false},
    {ElementHash("oscilloscope"), "oscilloscope", "Oscilloscope", kFamilyCreatorOnly, false},
    {ElementHash("modulemanager"), "modulemanager", "ModuleManager", kFamilyCreatorOnly, false},
    {ElementHash("notecurveeditor"), "notecurveeditor", "NoteCurveEditor", kFamilyCreatorOnly, false},
    {ElementHash("imagevumeter"), "imagevumeter", "ImageVuMeter", kFamilyCreatorOnly, false},
    {ElementHash("softvumeter"), "softvumeter", "SoftVuMeter", kFamilyCreatorOnly, false},
    {ElementHash("keyboardselector"), "keyboardselector", "KeyboardSelector", kFamilyCreatorOnly, false},
    {ElementHash("step-sequencer"), "step-sequencer", "StepSequencer", kFamilyCreatorOnly, false},
    {ElementHash("gyx_seq"), "gyx_seq", "LumoraShared::GYXSequencer", kFamilyCreatorOnly, false},
    {ElementHash("modulation-curve"), "modulation-curve", "ModulationCurve", kFamilyCreatorOnly, false},
    {ElementHash("envelopeeditor"), "envelopeeditor", "EnvelopeEditor", kFamilyCreatorOnly, false},
    {ElementHash("effect-pedals"), "effect-pedals", "EffectPedals", kFamilyCreatorOnly, false},
    {ElementHash("curve-editor"), "curve-editor", "CurveEditor", kFamilyCreatorOnly, false},
    {ElementHash("curve-small-view"), "curve-small-view", "CurveSmallView", kFamilyCreatorOnly, false},
    {ElementHash("param-label"), "param-label", "ParamLabel", kFamilyCreatorOnly, false},
    {ElementHash("param-eq"), "param-eq", "ParamEQ", kFamilyCreatorOnly, false},
    {ElementHash("velocitycurveeditor"), "velocitycurveeditor", "VelocityCurveEditor", kFamilyCreatorOnly, false},
    {ElementHash("opengl_knob"), "opengl_knob", "OpenGLSlider", kFamilyCreatorOnly, false},
    {ElementHash("buttoncontrolled"), "buttoncontrolled", "ButtonControlled", kFamilyCreatorOnly, false},
    {ElementHash("icon-buttoncontrolled"), "icon-buttoncontrolled", "ButtonControlled", kFamilyCreatorOnly, false},
    {ElementHash("newplaylistbutton"), "newplaylistbutton", "NewPlaylistButton", kFamilyCreatorOnly, false},
    {ElementHash("smartsearchbar"), "smartsearchbar", "SmartSearchBar", kFamilyCreatorOnly, false},
    {ElementHash("storeresultlist"), "storeresultlist", "StoreResultList", kFamilyCreatorOnly, false},
    {ElementHash("storeresultlistheader"), "storeresultlistheader", "StoreResultListHeader", kFamilyCreatorOnly, false},
    {ElementHash("presetmultiloader"), "presetmultiloader", "PresetMultiLoaderComponent", kFamilyCreatorOnly, false},
    {ElementHash("localpresetcombobrowser"), "localpresetcombobrowser", "LocalPresetComboboxBrowser",
     kFamilyCreatorOnly, false},
    {ElementHash("simplefilledcomponent"), "simplefilledcomponent", "SimpleFilledComponent", kFamilyCreatorOnly, false},
    {ElementHash("smartfilledcomponent"), "smartfilledcomponent", "SmartFilledComponent", kFamilyCreatorOnly, false},
    {ElementHash("smartfilledicon"), "smartfilledicon", "SmartFilledIcon", kFamilyCreatorOnly, false},
    {ElementHash("smartfilledbanklist"), "smartfilledbanklist", "SmartFilledBankList", kFamilyCreatorOnly, false},
    {ElementHash("editablesmartfilledcomponent"), "editablesmartfilledcomponent", "EditableSmartFilledComponent",
     kFamilyCreatorOnly, false},
    {ElementHash("smartfilledwithimage"), "smartfilledwithimage", "SmartFilledWithImage", kFamilyCreatorOnly, false},
    {ElementHash("smartfilledbankimage"), "smartfilledbankimage", "SmartFilledBankImage", kFamilyCreatorOnly, false},
    {ElementHash("activefilterscomponent"), "activefilterscomponent", "ActiveFiltersComponent", kFamilyCreatorOnly,
     false},
    {ElementHash("smartfilledtypes"), "smartfilledtypes", "SmartFilledTypes", kFamilyCreatorOnly, false},
    {ElementHash("toplevel"), "toplevel", "ZTopLevelComponent", kFamilyCreatorOnly, false},
    {ElementHash("window"), "window", "ZWindow", kFamilyCreatorOnly, false},
    {ElementHash("aboutpanel"), "aboutpanel", "AboutPanel", kFamilyCreatorOnly, false},
    {ElementHash("message-popup"), "message-popup", "MessagePopup", kFamilyCreatorOnly, false},
    {ElementHash("text-input-popup"), "text-input-popup", "TextInputPopup", kFamilyCreatorOnly, false},
    {ElementHash("progressbar-popup"), "progressbar-popup", "ProgressBarPopup", kFamilyCreatorOnly, false},
    {ElementHash("combobox-popup"), "combobox-popup", "BrowserComboboxMessagePopup", kFamilyCreatorOnly, false},
    {ElementHash("preset-save-popup"), "preset-save-popup", "PresetSavePopup", CreateLegacyPlaceholder, false},
    {ElementHash("search-result-dialog"), "search-result-dialog", "SearchResultDialog", kFamilyCreatorOnly, false},
    {ElementHash("playlistcomponent"), "playlistcomponent", "PlaylistComponent", kFamilyCreatorOnly, false},
    {ElementHash("playlistsmenu"), "playlistsmenu", "PlaylistsMenu", kFamilyCreatorOnly, false},
    {ElementHash("liveplaylistcomponent"), "liveplaylistcomponent", "PlaylistLiveComponent", kFamilyCreatorOnly, false},
    {ElementHash("liveplaylistpanel"), "liveplaylistpanel", "PlaylistLivePanel", kFamilyCreatorOnly, false},
    {ElementHash("soundstore"), "soundstore", "SoundStore", kFamilyCreatorOnly, false},
    {ElementHash("logger_output"), "logger_output", "LoggerOutputView", kFamilyCreatorOnly, false},
    {ElementHash("presetbrowser"), "presetbrowser", "PresetBrowser", CreateSlotPlaceholder, false},
    {ElementHash("preset-viewer"), "preset-viewer", "PresetInfoViewer", CreateSlotPlaceholder, false},
    {ElementHash("toolbar_midiconfig"), "toolbar_midiconfig", "VeloranToolbarMidiConfig", CreateSlotPlaceholder, false},
    {ElementHash("wavetablebrowser"), "wavetablebrowser", "WavetableBrowser", kFamilyCreatorOnly, false},
    {ElementHash("wavetablelist"), "wavetablelist", "WavetableList", kFamilyCreatorOnly, false},
    {ElementHash("wavetablebanklist"), "wavetablebanklist", "WavetableBankList", kFamilyCreatorOnly, false},
    // The mapping views need the plug-in's mapping manager: the plug-in's builder gives their rows.
    {ElementHash("param-selector"), "param-selector", "ParamSelector", kFamilyCreatorOnly, false},
    {ElementHash("macro-content-panel"), "macro-content-panel", "MacroContentPanel", kFamilyCreatorOnly, false},
    // The instrument's own panels.
    {ElementHash("layer-parts-organizer"), "layer-parts-organizer", "LayerPartsOrganizer", kFamilyCreatorOnly, false},
    {ElementHash("layer-part-placeholder"), "layer-part-placeholder", "LayerPartPlaceholder", kFamilyCreatorOnly,
     false},
    {ElementHash("modulation-strip"), "modulation-strip", "ModulationStrip", kFamilyCreatorOnly, false},
    {ElementHash("mod-strip-view"), "mod-strip-view", "ModStripView", kFamilyCreatorOnly, false},
    {ElementHash("modknobbg"), "modknobbg", "ModKnobBg", kFamilyCreatorOnly, false},
    {ElementHash("quillon-bg"), "quillon-bg", "QuillonBg", kFamilyCreatorOnly, false},
    {ElementHash("quillon_event_listener"), "quillon_event_listener", "QuillonEventListener", kFamilyCreatorOnly,
     false},
}};

// Looks up a row by binary search over a sorted list of indices, which leaves the table itself in
// its documented order. With rows hashed 50, 20 and 20, the index list is 1, 2, 0. Asking for 20
// gives row 1, the earlier of the two equal rows. Asking for 30 stops at the row with 50 and gives
// null, and asking for 60 runs to the end and also gives null. A null result means no row, and
// callers have to test for it.
const WidgetRow* FactoryTables::FindWidgetRow(std::uint64_t hash)
{
    // Row indices ordered by hash, for the lookup.
    static const std::vector<std::size_t> order = [] {
        // Sized from the table, so adding rows needs no change here. The list is built on the
        // first call only and kept for the rest of the run, which is valid because the table is
        // const and its rows keep their positions.
        std::vector<std::size_t> indices(sWidgetRows.size());
        // Starts from table order, 0, 1, 2 and so on. The stable sort then keeps that order among
        // equal hashes, so this starting order decides which of two colliding rows comes first.
        for (std::size_t i = 0; i < indices.size(); ++i)
            indices[i] = i;
        // Sorts the indices by the hash they point at, not by their own value. The stable variant
        // matters for equal hashes: with an unstable sort, the row found for a shared hash could
        // be any of the colliding ones instead of the first in the table.
        std::stable_sort(indices.begin(), indices.end(),
                         [](std::size_t a, std::size_t b) { return sWidgetRows[a].mHash < sWidgetRows[b].mHash; });
        // The finished list initialises the static above. The language guarantees that this
        // happens once even when several threads make the first call together, and later calls
        // only read it.
        return indices;
    }();
    // Finds the first position whose row has a hash not smaller than the one asked for. This needs
    // the list sorted by the same key, so this comparison and the one in the sort have to change
    // together.
    const auto found = std::lower_bound(order.begin(), order.end(), hash, [](std::size_t index, std::uint64_t h) {
        // The two parameters differ in kind: the left one is an index from the list, the right one
        // is the hash being searched. std::lower_bound passes them in this order, whereas the
        // sort's comparison receives two indices.
        return sWidgetRows[index].mHash < h;
    });
    // The end test has to come first, since dereferencing the end iterator is undefined. The
    // second test is needed because lower_bound also stops at the next larger hash when the exact
    // one is absent.
    if (found == order.end() || sWidgetRows[*found].mHash != hash)
        return nullptr;
    // Points into the static table, so the result stays valid for the whole run and must not be
    // deleted. Callers may compare its mCreator or read its class name without copying the row.
    return &sWidgetRows[*found];
}

// Registers family creators for element names that the vocabulary already knows; it cannot
// introduce new names. CreateComponent prefers these rows over the core creators of the table, so
// a family may also replace a core element such as "label". The slot placeholders still come
// before them.
void UIBuilder::AddWidgetFactoryRows(const std::vector<WidgetFactoryRow>& rows)
{
    // Rows are checked and stored one at a time. If the second of three rows is refused, the first
    // one is already in the map and the third is not reached, so a caller that catches the error
    // cannot assume that nothing was registered.
    for (const WidgetFactoryRow& row : rows)
    {
        // A name is accepted if its hash has a table row or if it is a slider name. The second
        // test lets slider names through that have no row of their own. CreateComponent does not
        // use the family map for slider names, so registering one has no effect on the lookup
        // there.
        const bool known =
            FactoryTables::FindWidgetRow(ElementHash(row.mElement)) != nullptr || IsSliderElementName(row.mElement);
        // Also refuses a known name whose mCreate is empty, because CreateComponent calls mCreate
        // without testing it first. Both cases give the same message, so when the element named in
        // it does exist in the table, look for an empty creator in the row.
        if (!known || !row.mCreate)
            VELORAN_BUILDER_THROW("UIBuilder::AddWidgetFactoryRows",
                                  "Widget factory row for an unknown element: " + std::string(row.mElement));
        // The last registration wins: a second row for the same element replaces the first without
        // an error, so the order in which families register matters. The key is the hash, as in
        // the table, which lets CreateComponent search both with the one value it computes.
        mWidgetFamilyRows.insert_or_assign(ElementHash(row.mElement), row);
    }
}

// Names are matched by their hash only: two names of one hash make the same view.
SmartComponent* UIBuilder::CreateComponent(const XmlTools::Node* node, const std::string& name,
                                           const std::string& title, bool& buildChildren)
{
    // An empty name matches no table or family row and goes straight on to TryCreateSlider and
    // CreateSpecificComponent. Without this test the hash of the empty text would be looked up
    // like any other name.
    if (!name.empty())
    {
        // Computed once and used for the table, the family map, the toolbar exception and
        // NoteCreatedComponent. All of them have to use the same hash function, or a registered
        // element would not be found.
        const std::uint64_t hash = ElementHash(name);
        // Null is not an error at this point, only a sign that the table has no such element. The
        // placeholder and core branches each test for it, and a name without a match goes on to
        // the slider and specific steps. For "presetbrowser" in slot 0 the row exists, but neither
        // its placeholder nor the core branch applies, so without a family row it also goes on to
        // those steps.
        const WidgetRow* row = FactoryTables::FindWidgetRow(hash);
        // A slot's placeholders stand in for the families' widgets.
        if (row != nullptr && ((row->mCreator == CreateSlotPlaceholder && GetSlotIndex() != 0) ||
                               (row->mCreator == CreateLegacyPlaceholder && BuildsLegacySlot())))
            return row->mCreator(*this, node, row->mClassName, name, title, buildChildren);
        // Slider names go through the overridable TryCreateSlider below.
        if (const auto family = IsSliderElementName(name) ? mWidgetFamilyRows.end() : mWidgetFamilyRows.find(hash);
            family != mWidgetFamilyRows.end())
        {
            // Held in a unique_ptr so that the component is destroyed if anything throws before it
            // is handed over. The creator receives the title but not the element name, so one
            // creator registered for several names has to tell them apart through the node. If it
            // returns null, the search ends there: the core and slider steps are not tried, and
            // buildChildren keeps the value it came in with.
            std::unique_ptr<SmartComponent> component =
                family->second.mCreate(node, title, GetMidiAssignmentManager(), mBuildContext);
            // No view: the caller's "Node not existing" error names the node.
            if (component == nullptr)
                return nullptr;
            // The family's own setting decides, with one exception for the preset toolbar. If
            // mBuildsChildren is true for "browser_toolbar_preset" and BuildsSecondSiblingSlot()
            // is true, the result is true && !(true && true), which is false. For any other
            // element the hash comparison is false, so the bracket has no effect and
            // mBuildsChildren is taken as it is. The incoming value of the flag is overwritten in
            // both cases.
            buildChildren = family->second.mBuildsChildren &&
                            !(hash == ElementHash("browser_toolbar_preset") && BuildsSecondSiblingSlot());
            // Has to run before release(), after which get() would give null. Only components made
            // by a family creator are noted; placeholders, core components, sliders and specific
            // components return without passing here.
            NoteCreatedComponent(hash, component.get());
            // Gives up the unique_ptr's hold, so from here on the caller is responsible for the
            // component. Returning get() instead would hand out a pointer to an object destroyed
            // at the end of this block.
            return component.release();
        }
        // The core's own classes; a row whose family this build lacks is no match.
        if (row != nullptr && row->mAvailable)
            return row->mCreator(*this, node, row->mClassName, name, title, buildChildren);
    }
    // Filled in by TryCreateSlider through its first argument, while the return value says whether
    // that call dealt with the element. Starting from null keeps the pointer defined whatever the
    // call does with it.
    SmartComponent* slider = nullptr;
    // Reached by slider names, by empty names and by names that had neither a family creator nor
    // an available core row. Since the call is overridable, a derived builder can claim any of
    // these here, before CreateSpecificComponent sees them. The pointer is returned as it stands
    // once the call reports true, so an override has to set it.
    if (TryCreateSlider(slider, node, name, title))
    {
        // Set for every slider whatever the caller asked for, so elements nested under a slider's
        // node are not built as child components by the caller.
        buildChildren = false;
        return slider;
    }
    // Last resort for elements that nothing above has claimed. It receives the node and title but
    // not the name, so an implementation that needs the element name has to get it from the node.
    // Its result goes back unchanged, including null.
    return CreateSpecificComponent(node, title, buildChildren);
}

// Remembers two particular views as they are made, so that the builder can reach them later
// without searching the component tree. Other hashes pass through with no effect. If a description
// contains the same element twice, the later component replaces the earlier one in the member.
void UIBuilder::NoteCreatedComponent(std::uint64_t hash, SmartComponent* component)
{
    // Compares hashes, like the rest of the lookup, so the name texts here have to match the
    // table's spelling exactly, including hyphens and underscores. A renamed element would still
    // be built, but its member would no longer be set.
    if (hash == ElementHash("sample-missing-popup"))
        mSampleMissingPopup = component;
    else if (hash == ElementHash("tuto_zones_selection"))
        mTutoZoneSelection = component;
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
