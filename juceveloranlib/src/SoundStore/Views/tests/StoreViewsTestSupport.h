/*
 * Supplies what the store view tests share: a preset manager that hands a test's own store
 * controller to the GUI builder, and the XML text of a pack page with the constants it reads. A
 * fixture sets mStore before it makes a builder over the manager. The tests then join these XML
 * pieces into one root node, write it to a scratch file and build widgets from it, so the titles
 * written here are the names by which the tests look the widgets up.
 */
#pragma once
// What the store views' tests share: the preset manager whose browser
// controller is the test's store, and the pack page's GUI XML.
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/SoundStore/SoundStoreController.h"

#include <string>

namespace StoreViewsTest
{
namespace JVLib = Veloran::JuceVeloranLib;

// The editor's preset manager, whose browser controller is the fixture's store.
class StorePresetManager : public JVLib::IPresetManager
{
public:
    JVLib::IPresetBrowserLoader* GetPresetBrowserController() const override { return mStore; }
    bool IsInstrumentExcludedPrimary(std::int32_t id) const override { return id == 172; }
    bool IsInstrumentExcludedSecondary(std::int32_t id) const override { return id == 155; }
    // Not owned: the fixture points it at its controller in SetUp, and until then the getter above
    // returns null.
    JVLib::SoundStoreController* mStore = nullptr;
};

// The GUI constants the pack page's element reads.
inline std::string StoreConstantsXml(const std::string& leaveOut = std::string())
{
    struct Constant
    {
        const char* mKind;
        const char* mName;
        const char* mValue;
    };
    static const Constant constants[] = {
        {"string", "STORE_FONT", "Inter-Regular.ttf"},
        {"string", "STORE_BOLD_FONT", "Inter-Bold.ttf"},
        {"color", "STORE_TEXT_COLOR", "FFB0B4BA"},
        {"color", "STORE_BRIGHT_TEXT_COLOR", "FFFFFFFF"},
    };
    std::string xml = "<constants>";
    // The constant named by leaveOut is skipped while the others are still written, so a test can
    // take them out one at a time.
    for (const Constant& constant : constants)
        if (leaveOut != constant.mName)
            xml += std::string("<") + constant.mKind + " name=\"" + constant.mName + "\" value=\"" + constant.mValue +
                   "\"/>";
    return xml + "</constants>";
}

inline const std::string kFont = R"( font="Inter-Regular.ttf" fontsize="14" text-color="FFE0E0E0")";

inline std::string PageXml(int x = 0, int y = 0)
{
    // Inside the lambda y is the label's place within the page and hides the page's own y.
    const auto label = [](const std::string& name, int y, int w = 360) {
        return "<label title=\"" + name + "\" x=\"10\" y=\"" + std::to_string(y) + "\" w=\"" + std::to_string(w) +
               "\" h=\"22\"" + kFont + " text-justify=\"l\"/>";
    };
    return "<pack-info-viewer title=\"Pack Info Viewer\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" w=\"380\" h=\"230\" bg-color=\"FF1E232A\">" + label("Pack Info Name", 10) +
           label("Pack Info Baseline", 34) + label("Pack Info Description", 58) +
           label("Pack Info Description Short", 82) + label("Pack Info Instruments", 106) +
           label("Pack Info Price", 130, 60) + label("Pack Info Count", 154) +
           "<button title=\"Pack Action Button\" x=\"10\" y=\"182\" w=\"120\" h=\"30\" bg-color=\"FF3A3D44\"" + kFont +
           "/><smartcomponent title=\"Pack Action Busy\" x=\"140\" y=\"182\" w=\"30\" h=\"30\"/>"
           "<progressbar title=\"Pack Status Bar\" x=\"180\" y=\"186\" w=\"190\" h=\"22\" bg-color=\"FF262A31\""
           " fg-color=\"FF55C1FF\"" +
           kFont + "/></pack-info-viewer>";
}

} // namespace StoreViewsTest
