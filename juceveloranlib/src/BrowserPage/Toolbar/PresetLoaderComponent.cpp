/*
 * Shows the name of a current preset and lets the user replace it through a packs menu. The
 * component keeps no selection of its own: the current preset is mSelectedPreset inside the
 * PresetPopupMenu it owns, which also drives the ticks in that menu. A press announces the opening
 * and shows the menu; the menu writes the pick into its selection, and SetCurrentPreset then
 * updates the text and emits the change signal. Hovering sends the name out through a second
 * signal.
 */
#include "juceveloranlib/src/BrowserPage/Toolbar/PresetLoaderComponent.h"

#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/Preset/InstrumentPartNames.h"

namespace Veloran::JuceVeloranLib
{
// The signals are registered by raw pointer while this object keeps ownership, so they have to
// live as long as the component can emit them.
PresetLoaderComponent::PresetLoaderComponent(const std::string& name, IPresetManager* manager, std::int32_t mode,
                                             bool displayMultiChild)
    : SmartComponent(name), mPresetManager(manager),
      mPopupMenu(std::make_unique<PresetPopupMenu>(manager, mode, displayMultiChild))
{
    mOpenPopupSignal = std::make_unique<StringSignal>();
    RegisterSignal("PresetLoader_OpenPopup", mOpenPopupSignal.get());
    mHoveredSignal = std::make_unique<StringSignal>();
    RegisterSignal("CurrentPresetNameHovered", mHoveredSignal.get());
    mClickOnMouseDown = true;
}

// Destroying the menu takes it off the preset manager's listeners, so the manager must still exist
// at this point.
PresetLoaderComponent::~PresetLoaderComponent()
{
    mOpenPopupSignal.reset();
    mHoveredSignal.reset();
    mPopupMenu.reset();
}

std::int32_t PresetLoaderComponent::ParseMode(const std::string& text)
{
    if (text == "single")
        return 0;
    if (text == "multi")
        return 1;
    return 2;
}

// Every attribute is optional, and so is the node itself: the mode falls back to 2, and multi
// children and the preset name are shown.
std::unique_ptr<DeclarativeUI::SmartComponent> PresetLoaderComponent::Create(const XmlTools::Node* node,
                                                                             const std::string& name,
                                                                             DeclarativeUI::UIBuilderContext& context)
{
    const XmlTools::Attribute* mode = node != nullptr ? XmlTools::FindAttribute(node, "mode") : nullptr;
    const XmlTools::Attribute* multiChild =
        node != nullptr ? XmlTools::FindAttribute(node, "display-multi-child") : nullptr;
    const XmlTools::Attribute* displayName =
        node != nullptr ? XmlTools::FindAttribute(node, "display-preset-name") : nullptr;
    const std::int32_t loaderMode = mode != nullptr ? ParseMode(DeclarativeUI::ValueOf(mode)) : 2;
    const bool displayMultiChild = multiChild == nullptr || XmlTools::GetBoolAttribute(multiChild, name);
    // If the generator is no UIBuilder the loader gets a null manager, with which
    // RequirePresetBrowser throws when the menu is built.
    auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(context.mControllerGenerator);
    auto loader = std::make_unique<PresetLoaderComponent>(
        name, builder != nullptr ? builder->GetPresetManager() : nullptr, loaderMode, displayMultiChild);
    if (displayName != nullptr)
        loader->mDisplayPresetName = XmlTools::GetBoolAttribute(displayName, name);
    return loader;
}

// Replaces the whole text, which also drops a modified marker added earlier. With notify false the
// preset changes without a signal.
void PresetLoaderComponent::SetCurrentPreset(const PresetDataId& preset, bool notify)
{
    mPopupMenu->mSelectedPreset = preset;
    if (mDisplayPresetName)
        SetText(preset.mName);
    repaint();
    if (notify)
        DeclarativeUI::EmitSignal(mComponentChangedSignal, getName().toStdString());
}

// Appends the manager's marker unless the text already ends with it: with the marker "*", "Lead"
// becomes "Lead*" and a second call leaves it so. The comparison looks at the last byte alone, so
// it fits a marker of one byte. The marker is not taken off here.
void PresetLoaderComponent::UpdateModifiedMarker()
{
    if (mDisplayPresetName)
    {
        const std::string marker = mPresetManager != nullptr ? mPresetManager->GetModifiedMarker() : std::string();
        const std::string text = GetText();
        if (text.empty())
            SetText(mPopupMenu->mSelectedPreset.mName + marker);
        else if (text.substr(text.size() - 1) != marker)
            SetText(text + marker);
    }
    repaint();
}

void PresetLoaderComponent::mouseEnter(const juce::MouseEvent& /*event*/)
{
    const PresetDataId& preset = mPopupMenu->mSelectedPreset;
    std::string text = preset.mName;
    // A preset of mode 1 is chosen together with one of its parts, so the part's label follows the
    // name.
    if (preset.mMode == 1)
        text +=
            " " +
            GetPartNaming(mPopupMenu->mSelectedChildIndex, static_cast<std::uint32_t>(preset.mInstrumentIndex)).second;
    DeclarativeUI::EmitSignal(mHoveredSignal, text);
}

void PresetLoaderComponent::mouseExit(const juce::MouseEvent& /*event*/)
{
    // The empty text tells listeners that the hover has ended.
    DeclarativeUI::EmitSignal(mHoveredSignal, std::string());
}

void PresetLoaderComponent::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled() || !IsEnabledWithAncestors())
        return;
    DeclarativeUI::EmitSignal(mOpenPopupSignal, getName().toStdString());
    // The base handler may lead to this component's deletion, so the pointer is checked before the
    // menu is touched.
    const juce::Component::SafePointer<PresetLoaderComponent> alive(this);
    SmartComponent::mouseDown(event);
    if (alive == nullptr)
        return;
    mPopupMenu->ShowPopupMenu(
        PresetPopupMenu::kPacksMenu, true,
        [alive](std::int32_t result) {
            // A dismissed menu answers 0 and leaves the current preset alone. The copy keeps
            // SetCurrentPreset from assigning the selection to itself through a reference.
            if (alive != nullptr && result >= 1)
                alive->SetCurrentPreset(PresetDataId(alive->mPopupMenu->mSelectedPreset), true);
        },
        this);
}

void PresetLoaderComponent::enablementChanged()
{
    // The base paints the "disable-color" overlay while disabled and none while enabled.
    SmartComponent::enablementChanged();
}
} // namespace Veloran::JuceVeloranLib
