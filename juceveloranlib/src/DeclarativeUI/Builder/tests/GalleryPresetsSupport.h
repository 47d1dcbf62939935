#pragma once

// The demo's factory presets for a gallery page that needs a browser: copied
// into a folder of the test's own and listed by a browser controller that the
// page's preset manager owns.

#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserController.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserManagerLink.h"
#include "juceveloranlib/src/PresetBrowser/tests/Inside.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GalleryTest
{
// The controller (a browser controller, or a subclass such as the store's),
// listed once; link keeps the manager's side of it alive. prepare runs on
// the controller before it starts.
template <class Controller = Veloran::JuceVeloranLib::PresetBrowserController>
Controller* AttachDemoPresets(Veloran::JuceVeloranLib::IPresetManager& manager, const std::string& folder,
                              std::unique_ptr<Veloran::JuceVeloranLib::PresetManagerBrowserLink>& link,
                              const std::function<void(Controller&)>& prepare = {})
{
    namespace fs = std::filesystem;
    namespace JVL = Veloran::JuceVeloranLib;
    fs::copy(fs::path(CONTENT_DIR) / "Presets" / "Corvane DORER", fs::path(folder) / "Corvane DORER",
             fs::copy_options::recursive);
    const std::string root = fs::canonical(folder).generic_string();
    manager.SetPresetsRoot(root);
    link = std::make_unique<JVL::PresetManagerBrowserLink>(manager, root + "/db.db3");
    auto controller =
        std::make_unique<Controller>(root + "/db.db3", link.get(), std::vector<std::string>{"Corvane DORER"});
    Controller* listed = controller.get();
    JVL::PopulationOptions options;
    options.mPresetsRoot = root;
    options.mResourcesFolder = root;
    Veloran::Inside<JVL::PresetBrowserController>(*listed).SetPopulationOptions(options);
    if (prepare)
        prepare(*listed);
    manager.SetPresetBrowserController(std::move(controller));
    listed->Init(false);
    listed->UpdatePresetList(true, false);
    return listed;
}
} // namespace GalleryTest
