#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <memory>
#include <string>

namespace Veloran::JuceVeloranLib
{
// "webbrowser": keeps the place of an embedded web view. It loads no web
// engine: it only checks for the runtime folder, shows "Loading..." and
// declares the two navigation signals, which it never emits. Message thread.
class WebBrowser : public DeclarativeUI::SmartComponent
{
public:
    static constexpr const char* kRuntimeSubfolder = "/Veloran/Shared/x64/webview2";

    explicit WebBrowser(const std::string& name);

    static std::unique_ptr<WebBrowser> Create(const XmlTools::Node* node, const std::string& name,
                                              DeclarativeUI::UIBuilderContext& context);

    void UpdateChildrenBounds() override { SmartComponent::UpdateChildrenBounds(); }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::string mRuntimeFolder;
    boost::signals2::signal<void(const std::string&)> mNewUrl;
    boost::signals2::signal<void(const std::string&)> mNewUrlFinished;
};
} // namespace Veloran::JuceVeloranLib
