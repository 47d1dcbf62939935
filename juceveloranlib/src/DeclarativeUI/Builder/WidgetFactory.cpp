#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/BuilderLocation.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ElementHash.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"

#include <algorithm>
#include <array>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
namespace
{
using WidgetCreator = SmartComponent* (*)(UIBuilder& builder, const XmlTools::Node* node, const char* className,
                                          const std::string& name, const std::string& title, bool& buildChildren);

struct WidgetRow
{
    std::uint64_t mHash;
    const char* mName;
    const char* mClassName;
    WidgetCreator mCreator;
    bool mAvailable;
};

[[noreturn]] void ThrowNotAvailable(const std::string& name, const char* className, const std::string& title)
{
    VELORAN_BUILDER_THROW("ThrowNotAvailable", "Element " + name + " (" + className + ", title = " + title +
                                                   ") is not available in this build");
}

SmartComponent* CreateNotAvailable(UIBuilder&, const XmlTools::Node*, const char* className, const std::string& name,
                                   const std::string& title, bool&)
{
    ThrowNotAvailable(name, className, title);
}

SmartComponent* CreatePlain(UIBuilder&, const XmlTools::Node*, const char*, const std::string&,
                            const std::string& title, bool&)
{
    return new SmartComponent(title);
}

SmartComponent* CreateOver(UIBuilder&, const XmlTools::Node*, const char*, const std::string&, const std::string& title,
                           bool&)
{
    return new SmartComponentOver(title);
}

SmartComponent* CreateMouseGroup(UIBuilder&, const XmlTools::Node*, const char*, const std::string&,
                                 const std::string& title, bool&)
{
    return new SmartComponentMouseGroup(title);
}

SmartComponent* CreateDropMouseGroup(UIBuilder&, const XmlTools::Node*, const char*, const std::string&,
                                     const std::string& title, bool&)
{
    return new DropComponentMouseGroup(title);
}

// The view of an additional instrument slot has no browser or MIDI toolbar of its own.
SmartComponent* CreateSlotPlaceholder(UIBuilder& builder, const XmlTools::Node*, const char* className,
                                      const std::string& name, const std::string& title, bool& buildChildren)
{
    if (builder.GetSlotIndex() == 0)
        ThrowNotAvailable(name, className, title);
    buildChildren = false;
    return new SmartComponent(title);
}

SmartComponent* CreateLegacyPlaceholder(UIBuilder& builder, const XmlTools::Node*, const char* className,
                                        const std::string& name, const std::string& title, bool& buildChildren)
{
    if (!builder.BuildsLegacySlot())
        ThrowNotAvailable(name, className, title);
    buildChildren = false;
    return new SmartComponent(title);
}

// One row per element name, in the order of the vocabulary's documentation.
constexpr std::array<WidgetRow, 241> kWidgetRows{{
    {ElementHash("led"), "led", "Led", CreateNotAvailable, false},
    {ElementHash("xypad"), "xypad", "XYPad", CreateNotAvailable, false},
    {ElementHash("button"), "button", "Button", CreateNotAvailable, false},
    {ElementHash("icon-button"), "icon-button", "Button", CreateNotAvailable, false},
    {ElementHash("dialog"), "dialog", "VeloranDialog", CreateNotAvailable, false},
    {ElementHash("glower"), "glower", "Glower", CreateNotAvailable, false},
    {ElementHash("ribbon"), "ribbon", "Ribbon", CreateNotAvailable, false},
    {ElementHash("scales"), "scales", "Scales", CreateNotAvailable, false},
    {ElementHash("sclist"), "sclist", "SCList", CreateNotAvailable, false},
    {ElementHash("stomps"), "stomps", "Stomps", CreateNotAvailable, false},
    {ElementHash("spinner"), "spinner", "Spinner", CreateNotAvailable, false},
    {ElementHash("textbox"), "textbox", "TextBoxControlled", CreateNotAvailable, false},
    {ElementHash("data_message_textbox"), "data_message_textbox", "TextBoxControlled", CreateNotAvailable, false},
    {ElementHash("vumeter"), "vumeter", "VuMeter", CreateNotAvailable, false},
    {ElementHash("copyicon"), "copyicon", "CopyIcon", CreateNotAvailable, false},
    {ElementHash("dynalist"), "dynalist", "DynaList", CreateNotAvailable, false},
    {ElementHash("keyboard"), "keyboard", "Keyboard", CreateNotAvailable, false},
    {ElementHash("shadower"), "shadower", "Shadower", CreateNotAvailable, false},
    {ElementHash("spectrum"), "spectrum", "Spectrum", CreateNotAvailable, false},
    {ElementHash("histogram"), "histogram", "Histogram", CreateNotAvailable, false},
    {ElementHash("lfoscreen"), "lfoscreen", "LfoShapeScreen", CreateNotAvailable, false},
    {ElementHash("liveclock"), "liveclock", "LiveClock", CreateNotAvailable, false},
    {ElementHash("paramtext"), "paramtext", "ParamTextDisplay", CreateNotAvailable, false},
    {ElementHash("pianoroll"), "pianoroll", "PianoRoll", CreateNotAvailable, false},
    {ElementHash("timeruler"), "timeruler", "TimeRuler", CreateNotAvailable, false},
    {ElementHash("zoomruler"), "zoomruler", "ZoomRuler", CreateNotAvailable, false},
    {ElementHash("dispersion_panel"), "dispersion_panel", "DispersionPanel", CreateNotAvailable, false},
    {ElementHash("feedbacktracer"), "feedbacktracer", "FeedbackTracer", CreateNotAvailable, false},
    {ElementHash("filterscreen_comb"), "filterscreen_comb", "CombFilterScreen", CreateNotAvailable, false},
    {ElementHash("filterscreen_multimode"), "filterscreen_multimode", "MultiModeBiquadScreen", CreateNotAvailable,
     false},
    {ElementHash("filterscreen_tolk"), "filterscreen_tolk", "LumoraShared::TolkFilterScreen", CreateNotAvailable,
     false},
    {ElementHash("filterscreen_skarn"), "filterscreen_skarn", "LumoraShared::SkarnFilterScreen", CreateNotAvailable,
     false},
    {ElementHash("filterscreen_phaser"), "filterscreen_phaser", "LumoraShared::PhaserFilterScreen", CreateNotAvailable,
     false},
    {ElementHash("filterscreen_brenn"), "filterscreen_brenn", "LumoraShared::BrennFilterScreen", CreateNotAvailable,
     false},
    {ElementHash("filterscreen_q47"), "filterscreen_q47", "LumoraShared::Q47FilterScreen", CreateNotAvailable, false},
    {ElementHash("filterscreen_formant"), "filterscreen_formant", "LumoraShared::FormantFilterScreen",
     CreateNotAvailable, false},
    {ElementHash("filterscreen_lpg"), "filterscreen_lpg", "LumoraShared::LPGFilterScreen", CreateNotAvailable, false},
    {ElementHash("filterscreen_dask8"), "filterscreen_dask8", "LumoraShared::Dask8FilterScreen", CreateNotAvailable,
     false},
    {ElementHash("wtviewer"), "wtviewer", "WaveTableViewer", CreateNotAvailable, false},
    {ElementHash("wt3dviewer"), "wt3dviewer", "WaveTable3DViewer", CreateNotAvailable, false},
    {ElementHash("harmviewer"), "harmviewer", "HarmonicOscViewer", CreateNotAvailable, false},
    {ElementHash("rangeselector"), "rangeselector", "RangeSelector", CreateNotAvailable, false},
    {ElementHash("loopablemultisegment"), "loopablemultisegment", "LoopableMultipointEnvelopEditor", CreateNotAvailable,
     false},
    {ElementHash("multisegment"), "multisegment", "BasicMultiPointEnvelopEditor", CreateNotAvailable, false},
    {ElementHash("regen-drawing_multisegment"), "regen-drawing_multisegment", "MsegRegenDrawingFeature",
     CreateNotAvailable, false},
    {ElementHash("regen-drawing_loopablemultisegment"), "regen-drawing_loopablemultisegment", "MsegRegenDrawingFeature",
     CreateNotAvailable, false},
    {ElementHash("reverb-screen"), "reverb-screen", "ReverbScreen", CreateNotAvailable, false},
    // The effect screens of the instrument collection's effect panels.
    {ElementHash("reverbscreen"), "reverbscreen", "KrCommon::ReverbScreen", CreateNotAvailable, false},
    {ElementHash("stereopanscreen"), "stereopanscreen", "KrCommon::StereoPanScreen", CreateNotAvailable, false},
    {ElementHash("bitcrusherscreen"), "bitcrusherscreen", "KrCommon::BitCrusherScreen", CreateNotAvailable, false},
    {ElementHash("multidistscreen"), "multidistscreen", "KrCommon::MultiDistScreen", CreateNotAvailable, false},
    {ElementHash("pitchshiftdelayscreen"), "pitchshiftdelayscreen", "KrCommon::PitchShiftDelayScreen",
     CreateNotAvailable, false},
    {ElementHash("delayscreen"), "delayscreen", "KrCommon::DelayScreen", CreateNotAvailable, false},
    {ElementHash("drivescreen"), "drivescreen", "KrCommon::DriveScreen", CreateNotAvailable, false},
    {ElementHash("wavefolderscreen"), "wavefolderscreen", "KrCommon::WaveFolderScreen", CreateNotAvailable, false},
    {ElementHash("compressorscreen"), "compressorscreen", "KrCommon::CompressorScreen", CreateNotAvailable, false},
    {ElementHash("flangerscreen"), "flangerscreen", "KrCommon::FlangerScreen", CreateNotAvailable, false},
    {ElementHash("vosk6chorusscreen"), "vosk6chorusscreen", "KrCommon::Vosk6ChorusScreen", CreateNotAvailable, false},
    {ElementHash("unison-screen"), "unison-screen", "KrCommon::UnisonScreen", CreateNotAvailable, false},
    {ElementHash("multibandcompscreen"), "multibandcompscreen", "KrCommon::MultiBandCompScreen", CreateNotAvailable,
     false},
    {ElementHash("highlight_overlay"), "highlight_overlay", "HighlightOverlay", CreateNotAvailable, false},
    {ElementHash("highlightcontainer"), "highlightcontainer", "HighlightContainer", CreateNotAvailable, false},
    {ElementHash("highlightmenu"), "highlightmenu", "HighlightMenu", CreateNotAvailable, false},
    {ElementHash("circularstatusbar"), "circularstatusbar", "CircularStatusBar", CreateNotAvailable, false},
    {ElementHash("samplebrowser"), "samplebrowser", "SampleBrowser", CreateNotAvailable, false},
    {ElementHash("newsamplebrowser"), "newsamplebrowser", "NewSampleBrowser", CreateNotAvailable, false},
    {ElementHash("samplelist"), "samplelist", "SampleList", CreateNotAvailable, false},
    {ElementHash("newsamplelist"), "newsamplelist", "NewSampleList", CreateNotAvailable, false},
    {ElementHash("samplebanklist"), "samplebanklist", "SampleBankList", CreateNotAvailable, false},
    {ElementHash("newsamplebanklist"), "newsamplebanklist", "NewSampleBankList", CreateNotAvailable, false},
    {ElementHash("sampleloader"), "sampleloader", "SampleLoader", CreateNotAvailable, false},
    {ElementHash("samplefolderexplorer"), "samplefolderexplorer", "SampleFolderExplorer", CreateNotAvailable, false},
    {ElementHash("samplemarker"), "samplemarker", "SampleMarker", CreateNotAvailable, false},
    {ElementHash("samplewaveformviewer"), "samplewaveformviewer", "SampleWaveformViewer", CreateNotAvailable, false},
    {ElementHash("soft-keyboard"), "soft-keyboard", "SoftKeyboard", CreateNotAvailable, false},
    {ElementHash("eight-positions-keyboard"), "eight-positions-keyboard", "EightPositionsKeyboard", CreateNotAvailable,
     false},
    {ElementHash("opengl_oscilloscope"), "opengl_oscilloscope", "OpenGLOscilloscope", CreateNotAvailable, false},
    {ElementHash("browsablevelocityeditor"), "browsablevelocityeditor", "BrowsableVelocityEditor", CreateNotAvailable,
     false},
    {ElementHash("waveformdisplay"), "waveformdisplay", "WaveformDisplay", CreateNotAvailable, false},
    {ElementHash("syncedtimeruler"), "syncedtimeruler", "SyncedTimeRuler", CreateNotAvailable, false},
    {ElementHash("filedroptarget"), "filedroptarget", "FileDropTarget", CreateNotAvailable, false},
    {ElementHash("file_navigator"), "file_navigator", "FileNavigator", CreateNotAvailable, false},
    {ElementHash("joystick-path"), "joystick-path", "JoystickPath", CreateNotAvailable, false},
    {ElementHash("graduation"), "graduation", "GraduationComponent", CreateNotAvailable, false},
    {ElementHash("filteritem"), "filteritem", "FilterItem", CreateNotAvailable, false},
    {ElementHash("cableinput"), "cableinput", "CableInput", CreateNotAvailable, false},
    {ElementHash("cableoutput"), "cableoutput", "CableOutput", CreateNotAvailable, false},
    {ElementHash("stackable_cableinput"), "stackable_cableinput", "StackableCableInput", CreateNotAvailable, false},
    {ElementHash("stackable_cableoutput"), "stackable_cableoutput", "StackableCableOutput", CreateNotAvailable, false},
    {ElementHash("cablemanager"), "cablemanager", "CableManager", CreateNotAvailable, false},
    {ElementHash("voicemodulator"), "voicemodulator", "VoiceModulator", CreateNotAvailable, false},
    {ElementHash("matrixhighlight"), "matrixhighlight", "MatrixHighlight", CreateNotAvailable, false},
    {ElementHash("msegpresetbrowser"), "msegpresetbrowser", "MsegPresetBrowser", CreateNotAvailable, false},
    {ElementHash("xyparameterpin"), "xyparameterpin", "XYParameterPin", CreateNotAvailable, false},
    {ElementHash("zoomableheader"), "zoomableheader", "ZoomableHeader", CreateNotAvailable, false},
    {ElementHash("zoomablecomponent"), "zoomablecomponent", "ZoomableComponent", CreateNotAvailable, false},
    {ElementHash("autoscroll-label"), "autoscroll-label", "AutoScrollLabel", CreateNotAvailable, false},
    {ElementHash("custom-shaped-component"), "custom-shaped-component", "CustomShapedComponent", CreateNotAvailable,
     false},
    {ElementHash("undosystemdisplaylist"), "undosystemdisplaylist", "UndoSystemDisplayList", CreateNotAvailable, false},
    {ElementHash("tuto_focus_component"), "tuto_focus_component", "TutoFocusComponent", CreateNotAvailable, false},
    {ElementHash("streamfeedbacktracer"), "streamfeedbacktracer", "StreamFeedbackTracer", CreateNotAvailable, false},
    {ElementHash("presetbrowserresultlistheader"), "presetbrowserresultlistheader", "PresetsResultListHeader",
     CreateNotAvailable, false},
    {ElementHash("eq_spectrum"), "eq_spectrum", "EQSpectrum", CreateNotAvailable, false},
    {ElementHash("vumeterpeak"), "vumeterpeak", "VuMeterPeakDisplay", CreateNotAvailable, false},
    {ElementHash("vumeterclip"), "vumeterclip", "VuMeterClip", CreateNotAvailable, false},
    {ElementHash("partialselector"), "partialselector", "PartialSelector", CreateNotAvailable, false},
    {ElementHash("grainshapescreen"), "grainshapescreen", "GrainShapeScreen", CreateNotAvailable, false},
    {ElementHash("shapescreen"), "shapescreen", "LumoraShared::ShapeScreen", CreateNotAvailable, false},
    {ElementHash("circular-bands-view"), "circular-bands-view", "CircularBandsViewer", CreateNotAvailable, false},
    {ElementHash("adsrenvelope"), "adsrenvelope", "ADSREnvelope", CreateNotAvailable, false},
    {ElementHash("droppresetcomponent"), "droppresetcomponent", "DropPresetComponent", CreateNotAvailable, false},
    {ElementHash("tremont-wavedrawer"), "tremont-wavedrawer", "TremontWaveDrawer", CreateNotAvailable, false},
    {ElementHash("resizablecornercomponent"), "resizablecornercomponent", "ResizableCornerComponent",
     CreateNotAvailable, false},
    {ElementHash("velocityroll"), "velocityroll", "VelocityRollWithFloatParams", CreateNotAvailable, false},
    {ElementHash("editablebutton"), "editablebutton", "EditableButton", CreateNotAvailable, false},
    {ElementHash("localpresetcombobrowser_controlled"), "localpresetcombobrowser_controlled",
     "LocalPresetComboboxBrowserControlled", CreateNotAvailable, false},
    {ElementHash("midiassignmentresultlistheader"), "midiassignmentresultlistheader", "MidiAssignmentResultListHeader",
     CreateNotAvailable, false},
    {ElementHash("sample-missing-popup"), "sample-missing-popup", "SampleMissingPopup", CreateNotAvailable, false},
    {ElementHash("windowresizerbutton"), "windowresizerbutton", "WindowResizerButton", CreateNotAvailable, false},
    {ElementHash("knob"), "knob", "Slider", CreateNotAvailable, false},
    {ElementHash("fader"), "fader", "Slider", CreateNotAvailable, false},
    {ElementHash("double_knob"), "double_knob", "DoubleSlider", CreateNotAvailable, false},
    {ElementHash("double_fader"), "double_fader", "DoubleSlider", CreateNotAvailable, false},
    {ElementHash("hoverable_knob"), "hoverable_knob", "HoverableSlider", CreateNotAvailable, false},
    {ElementHash("combobox"), "combobox", "Combobox", CreateNotAvailable, false},
    {ElementHash("combobox-custom"), "combobox-custom", "ComboboxCustom", CreateNotAvailable, false},
    {ElementHash("joystick"), "joystick", "Joystick", CreateNotAvailable, false},
    {ElementHash("modbutton"), "modbutton", "ModulableButton", CreateNotAvailable, false},
    {ElementHash("confirmationbutton"), "confirmationbutton", "ConfirmationButton", CreateNotAvailable, false},
    {ElementHash("circularbutton"), "circularbutton", "CircularButton", CreateNotAvailable, false},
    {ElementHash("matrixline"), "matrixline", "MatrixLine", CreateNotAvailable, false},
    {ElementHash("windowresizerbuttoncontrolled"), "windowresizerbuttoncontrolled", "WindowResizerButtonControlled",
     CreateNotAvailable, false},
    {ElementHash("smartsearchbarpresetbrowser"), "smartsearchbarpresetbrowser", "SmartSearchBarPresetBrowser",
     CreateNotAvailable, false},
    {ElementHash("tagslistcomponent"), "tagslistcomponent", "TagsListComponent", CreateNotAvailable, false},
    {ElementHash("browsercombobox"), "browsercombobox", "BrowserCombobox", CreateNotAvailable, false},
    {ElementHash("purchasablepacksfilter"), "purchasablepacksfilter", "PurchasablePacksFilter", CreateNotAvailable,
     false},
    {ElementHash("simple_browser_toolbar_preset"), "simple_browser_toolbar_preset", "SimpleBrowserToolbarPreset",
     CreateNotAvailable, false},
    {ElementHash("browser_toolbar_preset"), "browser_toolbar_preset", "BrowserToolbarPreset", CreateNotAvailable,
     false},
    {ElementHash("copyblockcomp"), "copyblockcomp", "CopyBlockComponent", CreateNotAvailable, false},
    {ElementHash("presetbrowserresultlist"), "presetbrowserresultlist", "PresetsResultList", CreateNotAvailable, false},
    {ElementHash("pack-info-viewer"), "pack-info-viewer", "PackInfoViewer", CreateNotAvailable, false},
    {ElementHash("presetloader"), "presetloader", "PresetLoaderComponent", CreateNotAvailable, false},
    {ElementHash("midiassignmentresultlist"), "midiassignmentresultlist", "MidiAssignmentResultList",
     CreateNotAvailable, false},
    {ElementHash("scalecornercomponent"), "scalecornercomponent", "ScaleCornerComponent", CreateNotAvailable, false},
    {ElementHash("sampleviewer"), "sampleviewer", "SampleViewer", CreateNotAvailable, false},
    {ElementHash("sampleminiview"), "sampleminiview", "SampleMiniView", CreateNotAvailable, false},
    {ElementHash("sgsampleview"), "sgsampleview", "LumoraSampleView", CreateNotAvailable, false},
    {ElementHash("sampleringview"), "sampleringview", "SampleRingView", CreateNotAvailable, false},
    {ElementHash("keymapview"), "keymapview", "KeyMapView", CreateNotAvailable, false},
    {ElementHash("keymapkbd"), "keymapkbd", "KeyMapKBD", CreateNotAvailable, false},
    {ElementHash("gyx-samplemarker"), "gyx-samplemarker", "GYXSampleMarker", CreateNotAvailable, false},
    {ElementHash("envelopemixer"), "envelopemixer", "EnvelopeMixer", CreateNotAvailable, false},
    {ElementHash("flex-vertical"), "flex-vertical", "Flex", CreateNotAvailable, false},
    {ElementHash("flex-horizontal"), "flex-horizontal", "Flex", CreateNotAvailable, false},
    {ElementHash("basiccurveeditor"), "basiccurveeditor", "BasicCurveEditor", CreateNotAvailable, false},
    {ElementHash("okcanceldialog"), "okcanceldialog", "OkCancelDialog", CreateNotAvailable, false},
    {ElementHash("stomp-cable"), "stomp-cable", "StompCable", CreateNotAvailable, false},
    {ElementHash("undosystemdisplay"), "undosystemdisplay", "UndoSystemDisplay", CreateNotAvailable, false},
    {ElementHash("webbrowser"), "webbrowser", "WebBrowser", CreateNotAvailable, false},
    {ElementHash("opengl-smartcomponent"), "opengl-smartcomponent", "OpenGLRenderedSmartComponent", CreateNotAvailable,
     false},
    {ElementHash("blurable-component"), "blurable-component", "BlurableComponent", CreateNotAvailable, false},
    {ElementHash("tuto-list"), "tuto-list", "TutoListComponent", CreateNotAvailable, false},
    {ElementHash("tuto_text_display"), "tuto_text_display", "TutoTextDisplay", CreateNotAvailable, false},
    {ElementHash("tuto_zones_selection"), "tuto_zones_selection", "TutoZoneSelection", CreateNotAvailable, false},
    {ElementHash("mini_file_browser"), "mini_file_browser", "MiniFileBrowser", CreateNotAvailable, false},
    {ElementHash("multibandeq"), "multibandeq", "MultiBandEQ", CreateNotAvailable, false},
    {ElementHash("label"), "label", "SmartComponent", CreatePlain, true},
    {ElementHash("smartcomponent"), "smartcomponent", "SmartComponent", CreatePlain, true},
    {ElementHash("tuto_title"), "tuto_title", "SmartComponent", CreatePlain, true},
    {ElementHash("smartcomponentover"), "smartcomponentover", "SmartComponentOver", CreateOver, true},
    {ElementHash("smartcomponentmousegroup"), "smartcomponentmousegroup", "SmartComponentMouseGroup", CreateMouseGroup,
     true},
    {ElementHash("dropcomponentmousegroup"), "dropcomponentmousegroup", "DropComponentMouseGroup", CreateDropMouseGroup,
     true},
    {ElementHash("cpumeter"), "cpumeter", "CpuMeter", CreateNotAvailable, false},
    {ElementHash("distortion-screen"), "distortion-screen", "DistortionScreen", CreateNotAvailable, false},
    {ElementHash("vocalfilter"), "vocalfilter", "VocalFilterComponentXY", CreateNotAvailable, false},
    {ElementHash("statusbar"), "statusbar", "StatusBar", CreateNotAvailable, false},
    {ElementHash("progressbar"), "progressbar", "ProgressBar", CreateNotAvailable, false},
    {ElementHash("oscilloscope"), "oscilloscope", "Oscilloscope", CreateNotAvailable, false},
    {ElementHash("modulemanager"), "modulemanager", "ModuleManager", CreateNotAvailable, false},
    {ElementHash("notecurveeditor"), "notecurveeditor", "NoteCurveEditor", CreateNotAvailable, false},
    {ElementHash("imagevumeter"), "imagevumeter", "ImageVuMeter", CreateNotAvailable, false},
    {ElementHash("softvumeter"), "softvumeter", "SoftVuMeter", CreateNotAvailable, false},
    {ElementHash("keyboardselector"), "keyboardselector", "KeyboardSelector", CreateNotAvailable, false},
    {ElementHash("step-sequencer"), "step-sequencer", "StepSequencer", CreateNotAvailable, false},
    {ElementHash("gyx_seq"), "gyx_seq", "LumoraShared::GYXSequencer", CreateNotAvailable, false},
    {ElementHash("modulation-curve"), "modulation-curve", "ModulationCurve", CreateNotAvailable, false},
    {ElementHash("envelopeeditor"), "envelopeeditor", "EnvelopeEditor", CreateNotAvailable, false},
    {ElementHash("effect-pedals"), "effect-pedals", "EffectPedals", CreateNotAvailable, false},
    {ElementHash("curve-editor"), "curve-editor", "CurveEditor", CreateNotAvailable, false},
    {ElementHash("curve-small-view"), "curve-small-view", "CurveSmallView", CreateNotAvailable, false},
    {ElementHash("param-label"), "param-label", "ParamLabel", CreateNotAvailable, false},
    {ElementHash("param-eq"), "param-eq", "ParamEQ", CreateNotAvailable, false},
    {ElementHash("velocitycurveeditor"), "velocitycurveeditor", "VelocityCurveEditor", CreateNotAvailable, false},
    {ElementHash("opengl_knob"), "opengl_knob", "OpenGLSlider", CreateNotAvailable, false},
    {ElementHash("buttoncontrolled"), "buttoncontrolled", "ButtonControlled", CreateNotAvailable, false},
    {ElementHash("icon-buttoncontrolled"), "icon-buttoncontrolled", "ButtonControlled", CreateNotAvailable, false},
    {ElementHash("newplaylistbutton"), "newplaylistbutton", "NewPlaylistButton", CreateNotAvailable, false},
    {ElementHash("smartsearchbar"), "smartsearchbar", "SmartSearchBar", CreateNotAvailable, false},
    {ElementHash("storeresultlist"), "storeresultlist", "StoreResultList", CreateNotAvailable, false},
    {ElementHash("storeresultlistheader"), "storeresultlistheader", "StoreResultListHeader", CreateNotAvailable, false},
    {ElementHash("presetmultiloader"), "presetmultiloader", "PresetMultiLoaderComponent", CreateNotAvailable, false},
    {ElementHash("localpresetcombobrowser"), "localpresetcombobrowser", "LocalPresetComboboxBrowser",
     CreateNotAvailable, false},
    {ElementHash("simplefilledcomponent"), "simplefilledcomponent", "SimpleFilledComponent", CreateNotAvailable, false},
    {ElementHash("smartfilledcomponent"), "smartfilledcomponent", "SmartFilledComponent", CreateNotAvailable, false},
    {ElementHash("smartfilledicon"), "smartfilledicon", "SmartFilledIcon", CreateNotAvailable, false},
    {ElementHash("smartfilledbanklist"), "smartfilledbanklist", "SmartFilledBankList", CreateNotAvailable, false},
    {ElementHash("editablesmartfilledcomponent"), "editablesmartfilledcomponent", "EditableSmartFilledComponent",
     CreateNotAvailable, false},
    {ElementHash("smartfilledwithimage"), "smartfilledwithimage", "SmartFilledWithImage", CreateNotAvailable, false},
    {ElementHash("smartfilledbankimage"), "smartfilledbankimage", "SmartFilledBankImage", CreateNotAvailable, false},
    {ElementHash("activefilterscomponent"), "activefilterscomponent", "ActiveFiltersComponent", CreateNotAvailable,
     false},
    {ElementHash("smartfilledtypes"), "smartfilledtypes", "SmartFilledTypes", CreateNotAvailable, false},
    {ElementHash("toplevel"), "toplevel", "ZTopLevelComponent", CreateNotAvailable, false},
    {ElementHash("window"), "window", "ZWindow", CreateNotAvailable, false},
    {ElementHash("aboutpanel"), "aboutpanel", "AboutPanel", CreateNotAvailable, false},
    {ElementHash("message-popup"), "message-popup", "MessagePopup", CreateNotAvailable, false},
    {ElementHash("text-input-popup"), "text-input-popup", "TextInputPopup", CreateNotAvailable, false},
    {ElementHash("progressbar-popup"), "progressbar-popup", "ProgressBarPopup", CreateNotAvailable, false},
    {ElementHash("combobox-popup"), "combobox-popup", "BrowserComboboxMessagePopup", CreateNotAvailable, false},
    {ElementHash("preset-save-popup"), "preset-save-popup", "PresetSavePopup", CreateLegacyPlaceholder, false},
    {ElementHash("search-result-dialog"), "search-result-dialog", "SearchResultDialog", CreateNotAvailable, false},
    {ElementHash("playlistcomponent"), "playlistcomponent", "PlaylistComponent", CreateNotAvailable, false},
    {ElementHash("playlistsmenu"), "playlistsmenu", "PlaylistsMenu", CreateNotAvailable, false},
    {ElementHash("liveplaylistcomponent"), "liveplaylistcomponent", "PlaylistLiveComponent", CreateNotAvailable, false},
    {ElementHash("liveplaylistpanel"), "liveplaylistpanel", "PlaylistLivePanel", CreateNotAvailable, false},
    {ElementHash("soundstore"), "soundstore", "SoundStore", CreateNotAvailable, false},
    {ElementHash("logger_output"), "logger_output", "LoggerOutputView", CreateNotAvailable, false},
    {ElementHash("presetbrowser"), "presetbrowser", "PresetBrowser", CreateSlotPlaceholder, false},
    {ElementHash("preset-viewer"), "preset-viewer", "PresetInfoViewer", CreateSlotPlaceholder, false},
    {ElementHash("toolbar_midiconfig"), "toolbar_midiconfig", "VeloranToolbarMidiConfig", CreateSlotPlaceholder, false},
    {ElementHash("wavetablebrowser"), "wavetablebrowser", "WavetableBrowser", CreateNotAvailable, false},
    {ElementHash("wavetablelist"), "wavetablelist", "WavetableList", CreateNotAvailable, false},
    {ElementHash("wavetablebanklist"), "wavetablebanklist", "WavetableBankList", CreateNotAvailable, false},
    // The mapping views need the plug-in's mapping manager: the plug-in's builder gives their rows.
    {ElementHash("param-selector"), "param-selector", "ParamSelector", CreateNotAvailable, false},
    {ElementHash("macro-content-panel"), "macro-content-panel", "MacroContentPanel", CreateNotAvailable, false},
    // The instrument's own panels.
    {ElementHash("layer-parts-organizer"), "layer-parts-organizer", "LayerPartsOrganizer", CreateNotAvailable, false},
    {ElementHash("layer-part-placeholder"), "layer-part-placeholder", "LayerPartPlaceholder", CreateNotAvailable,
     false},
    {ElementHash("modulation-strip"), "modulation-strip", "ModulationStrip", CreateNotAvailable, false},
    {ElementHash("mod-strip-view"), "mod-strip-view", "ModStripView", CreateNotAvailable, false},
    {ElementHash("modknobbg"), "modknobbg", "ModKnobBg", CreateNotAvailable, false},
    {ElementHash("quillon-bg"), "quillon-bg", "QuillonBg", CreateNotAvailable, false},
    {ElementHash("quillon_event_listener"), "quillon_event_listener", "QuillonEventListener", CreateNotAvailable,
     false},
}};

// Row indices ordered by hash, for the lookup.
const std::vector<std::size_t>& RowsByHash()
{
    static const std::vector<std::size_t> order = [] {
        std::vector<std::size_t> indices(kWidgetRows.size());
        for (std::size_t i = 0; i < indices.size(); ++i)
            indices[i] = i;
        std::stable_sort(indices.begin(), indices.end(),
                         [](std::size_t a, std::size_t b) { return kWidgetRows[a].mHash < kWidgetRows[b].mHash; });
        return indices;
    }();
    return order;
}

const WidgetRow* FindRow(std::uint64_t hash)
{
    const auto& order = RowsByHash();
    const auto found = std::lower_bound(order.begin(), order.end(), hash, [](std::size_t index, std::uint64_t h) {
        return kWidgetRows[index].mHash < h;
    });
    if (found == order.end() || kWidgetRows[*found].mHash != hash)
        return nullptr;
    return &kWidgetRows[*found];
}
} // namespace

std::vector<FactoryRow> WidgetFactoryRows()
{
    std::vector<FactoryRow> rows;
    for (const WidgetRow& row : kWidgetRows)
        rows.push_back({row.mHash, row.mName, row.mClassName, row.mAvailable});
    return rows;
}

void UIBuilder::AddWidgetFactoryRows(const std::vector<WidgetFactoryRow>& rows)
{
    for (const WidgetFactoryRow& row : rows)
    {
        const WidgetRow* tableRow = FindRow(ElementHash(row.mElement));
        const bool known = tableRow != nullptr ? row.mElement == tableRow->mName : IsSliderElementName(row.mElement);
        if (!known || !row.mCreate)
            VELORAN_BUILDER_THROW("UIBuilder::AddWidgetFactoryRows",
                                  "Widget factory row for an unknown element: " + std::string(row.mElement));
        mWidgetFamilyRows.insert_or_assign(std::string(row.mElement), row);
    }
}

SmartComponent* UIBuilder::CreateComponent(const XmlTools::Node* node, const std::string& name,
                                           const std::string& title, bool& buildChildren)
{
    // A slot's placeholders stand in for the families' widgets.
    if (const WidgetRow* row = name.empty() ? nullptr : FindRow(ElementHash(name));
        row != nullptr && row->mName == name &&
        ((row->mCreator == CreateSlotPlaceholder && GetSlotIndex() != 0) ||
         (row->mCreator == CreateLegacyPlaceholder && BuildsLegacySlot())))
        return row->mCreator(*this, node, row->mClassName, name, title, buildChildren);
    // Slider names go through the overridable TryCreateSlider below.
    if (const auto family = IsSliderElementName(name) ? mWidgetFamilyRows.end() : mWidgetFamilyRows.find(name);
        family != mWidgetFamilyRows.end())
    {
        std::unique_ptr<SmartComponent> component =
            family->second.mCreate(node, title, GetMidiAssignmentManager(), mBuildContext);
        if (component == nullptr)
            VELORAN_BUILDER_THROW("UIBuilder::CreateComponent",
                                  "Element " + name + " (title = " + title + ") was not created");
        buildChildren =
            family->second.mBuildsChildren && !(name == "browser_toolbar_preset" && BuildsSecondSiblingSlot());
        NoteCreatedComponent(name, component.get());
        return component.release();
    }
    if (!name.empty())
        if (const WidgetRow* row = FindRow(ElementHash(name)))
            return row->mCreator(*this, node, row->mClassName, name, title, buildChildren);
    SmartComponent* slider = nullptr;
    if (TryCreateSlider(slider, node, name, title))
    {
        buildChildren = false;
        return slider;
    }
    return CreateSpecificComponent(node, title, buildChildren);
}

void UIBuilder::NoteCreatedComponent(const std::string& name, SmartComponent* component)
{
    if (name == "sample-missing-popup")
        mSampleMissingPopup = component;
    else if (name == "tuto_zones_selection")
        mTutoZoneSelection = component;
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
