/*
 * Fills an about box with build values and closes it when its content is clicked. Once the
 * children are loaded, the panel writes a value into each suffix child that is still empty, then
 * looks up its two content children and listens to them. OnClick compares the clicked component
 * with those two stored pointers, which may be null. StopListening undoes the registration, both
 * before a new lookup and on destruction.
 */
#include "juceveloranlib/src/windows/AboutPanel.h"

#include "basictools/ProductInfo.h"

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
// Each suffix here needs its own branch in BuildValue, which returns an empty text for one it does
// not know.
constexpr const char* kSuffixes[] = {"_Version", "_Name", "_BuildArch", "_BuildTime"};
// When this unit was compiled: the build that the box describes.
constexpr const char* kBuildDateTime = __DATE__ "-" __TIME__;
} // namespace

AboutPanel::AboutPanel(const std::string& name) : ZTopLevelComponent(name, kFlags) {}

AboutPanel::~AboutPanel()
{
    StopListening();
}

std::unique_ptr<AboutPanel> AboutPanel::Create(const XmlTools::Node*, const std::string& name, UI::UIBuilderContext&)
{
    return std::make_unique<AboutPanel>(name);
}

std::string AboutPanel::BuildValue(const std::string& suffix)
{
    if (suffix == "_Version")
        return ProductInfo::kVersion;
    if (suffix == "_Name")
        return ProductInfo::kName;
    if (suffix == "_BuildArch")
        return std::string("(") + ProductInfo::kArchitecture + ")";
    if (suffix == "_BuildTime")
        return std::string(kBuildDateTime) + "_" + std::to_string(ProductInfo::kBuildNumber);
    return {};
}

void AboutPanel::StopListening()
{
    for (UI::SmartComponent* content : {mContent, mScrollableContent})
        if (content != nullptr)
            content->RemoveListener(this);
    mContent = nullptr;
    mScrollableContent = nullptr;
}

void AboutPanel::UpdateAfterChildrenLoading()
{
    ZTopLevelComponent::UpdateAfterChildrenLoading();
    for (const char* suffix : kSuffixes)
        if (UI::SmartComponent* child = FindChild(GetName() + suffix, true);
            child != nullptr && child->GetText().empty())
            child->SetText(BuildValue(suffix));
    // Drops the earlier registrations first, so that a repeated load does not leave the panel
    // listening to children it no longer points to.
    StopListening();
    mContent = FindChild("AboutPanel_Content", false);
    mScrollableContent = FindChild("AboutPanel_ScrollableContent", true);
    for (UI::SmartComponent* content : {mContent, mScrollableContent})
        if (content != nullptr)
            content->AddListener(this);
}

void AboutPanel::OnClick(UI::SmartComponent* component, const juce::MouseEvent& event)
{
    if (component != nullptr && (component == mContent || component == mScrollableContent))
    {
        // Returns after hiding, so the base class does not handle the same click again.
        Hide();
        return;
    }
    ZTopLevelComponent::OnClick(component, event);
}
} // namespace Veloran::JuceVeloranLib
