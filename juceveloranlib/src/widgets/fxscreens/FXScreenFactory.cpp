/*
 * Finds the effect screen that belongs to an XML element and creates it. One table pairs element
 * names with Create functions; the list of names and the widget factory rows are both derived from
 * it, so a new entry there reaches all of them. The rows do not hold a screen's own creator but go
 * through CreateFXScreen, which looks the element up again from the node.
 */
#include "juceveloranlib/src/widgets/fxscreens/FXScreenFactory.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/widgets/fxscreens/BitCrusherScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/CompressorScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/DelayScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/DriveScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/FlangerScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/MultiBandCompScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/MultiDistScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/PitchShiftDelayScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/ReverbScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/StereoPanScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/UnisonScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/Vosk6ChorusScreen.h"
#include "juceveloranlib/src/widgets/fxscreens/WaveFolderScreen.h"

#include <utility>

namespace Veloran::JuceVeloranLib::KrCommon
{
namespace UI = DeclarativeUI;

namespace
{
using Creator = std::unique_ptr<UI::SmartComponent> (*)(const XmlTools::Node*, const std::string&,
                                                        UI::UIBuilderContext&);

const std::vector<std::pair<std::string, Creator>>& Creators()
{
    // Built on the first call, so other static initialisers can use it whatever order they run in.
    // The returned reference stays valid because nothing changes the vector afterwards.
    static const std::vector<std::pair<std::string, Creator>> creators = {
        {"reverbscreen", &ReverbScreen::Create},
        {"stereopanscreen", &StereoPanScreen::Create},
        {"bitcrusherscreen", &BitCrusherScreen::Create},
        {"multidistscreen", &MultiDistScreen::Create},
        {"pitchshiftdelayscreen", &PitchShiftDelayScreen::Create},
        {"delayscreen", &DelayScreen::Create},
        {"drivescreen", &DriveScreen::Create},
        {"wavefolderscreen", &WaveFolderScreen::Create},
        {"compressorscreen", &CompressorScreen::Create},
        {"flangerscreen", &FlangerScreen::Create},
        {"vosk6chorusscreen", &Vosk6ChorusScreen::Create},
        {"unison-screen", &UnisonScreen::Create},
        {"multibandcompscreen", &MultiBandCompScreen::Create},
    };
    return creators;
}
} // namespace

const std::vector<std::string>& FXScreenElementNames()
{
    // Copies the names once, in table order; the factory rows keep that same order.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const auto& [name, creator] : Creators())
            all.push_back(name);
        return all;
    }();
    return names;
}

std::unique_ptr<UI::SmartComponent> CreateFXScreen(const XmlTools::Node* node, const std::string& title,
                                                   UI::UIBuilderContext& context)
{
    const std::string_view element = UI::NameOf(node);
    // A linear search for an exact, case-sensitive match, which is enough for a table this short.
    for (const auto& [name, creator] : Creators())
        if (element == name)
            return creator(node, title, context);
    // An element that is not in the table is reported as null, so callers have to test the result.
    return nullptr;
}
} // namespace Veloran::JuceVeloranLib::KrCommon

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetFXScreenFactoryRows()
{
    static const std::vector<WidgetFactoryRow> rows = [] {
        std::vector<WidgetFactoryRow> all;
        // The lambda captures nothing, not even name, so it holds no reference into the list and
        // behaves alike in every row. Which screen it makes depends on the node it is given, and
        // the MIDI assignment manager is not used.
        for (const std::string& name : KrCommon::FXScreenElementNames())
            all.push_back({name,
                           [](const XmlTools::Node* node, const std::string& title, IMidiAssignmentManager*,
                              DeclarativeUI::UIBuilderContext& context) {
                               return KrCommon::CreateFXScreen(node, title, context);
                           },
                           false});
        return all;
    }();
    return rows;
}
} // namespace Veloran::JuceVeloranLib
