/*
 * Builds a widget that shows a fixed text; its creator looks for a runtime folder, then keeps the
 * path or logs that it is missing.
 */
#include "juceveloranlib/src/widgets/tools/WebBrowser.h"

#include "basictools/Log.h"
#include "basictools/Resources.h"

#include <filesystem>
#include <system_error>

namespace Veloran::JuceVeloranLib
{
WebBrowser::WebBrowser(const std::string& name) : SmartComponent(name)
{
    mBackgroundColour = juce::Colour(0xFFFFFFFFu);
    SetText("Loading...");
    RegisterSignal("newurl", &mNewUrl);
    RegisterSignal("newurlfinished", &mNewUrlFinished);
}

std::unique_ptr<WebBrowser> WebBrowser::Create(const XmlTools::Node*, const std::string& name,
                                               DeclarativeUI::UIBuilderContext&)
{
    const std::string candidate = CSingleton<Resources>::GetInstance()->GetProgramDataFolder() + kRuntimeSubfolder;
    std::error_code error;
    // symlink_status does not follow links, so a dangling link at this path counts as found; the
    // error code keeps a failed lookup from throwing.
    const bool found = std::filesystem::exists(std::filesystem::symlink_status(candidate, error));
    auto browser = std::make_unique<WebBrowser>(name);
    if (found)
        browser->mRuntimeFolder = candidate;
    else
        VLOG("gui", kLogError, "[WebBrowser] unable to find webview2 folder in ProgramData folder: ", candidate);
    return browser;
}
} // namespace Veloran::JuceVeloranLib
