/*
 * Finds the skins on disk and recalls the chosen one, and holds the builder's helpers for slot
 * values, mode markers, the about panel and the debug window. InitSkins fills the context's skin
 * list and sets the "__SKIN__" constant only when the stored skin is among those found. Opening
 * the debug window makes its controller a listener on the named components, and closing detaches
 * it before the window is destroyed.
 */
#include "basictools/Log.h"
#include "basictools/Resources.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/BuilderLocation.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/UIBuilder.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unordered_set>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// The result includes the dot: "Skins/Dark.XML" gives ".xml". A dot counts only after the last
// slash, so "a.b/file" gives an empty string.
std::string GetLowerCaseExtension(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    std::string extension = path.substr(dot);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 can be.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// Reads from this builder's own slot. Without a preset manager it returns false and leaves the
// value untouched.
bool UIBuilder::GetSlotStringValue(const std::string& key, std::string& value) const
{
    return mPresetManager != nullptr &&
           mPresetManager->GetSlotStringValue(key, value, static_cast<std::int32_t>(GetSlotIndex()));
}

// Unlike the getter, this writes to the slot the caller names. Without a preset manager the value
// is dropped.
void UIBuilder::SetSlotStringValue(const std::string& key, const std::string& value, bool save, unsigned slotIndex)
{
    if (mPresetManager != nullptr)
        mPresetManager->SetSlotStringValue(key, value, save, static_cast<std::int32_t>(slotIndex));
}

bool UIBuilder::IsSoundDesignMode() const
{
    return mPresetManager != nullptr && mPresetManager->IsSoundDesignMode();
}

// Rebuilds the skin list from nothing, so it can run again. Each early return leaves the current
// skin empty and "__SKIN__" undefined.
void UIBuilder::InitSkins()
{
    BuildContext& context = mBuildContext;
    context.mCurrentSkin.clear();
    context.mSkins.clear();
    context.mStringConstants.erase("__SKIN__");
    std::string found;
    Resources* resources = CSingleton<Resources>::GetInstance();
    if (resources->FindFile(GetSkinsFolder(), found, false))
    {
        // The search gives the folder that contains the skins folder, so the latter's name is
        // appended after exactly one slash.
        std::string folder = found;
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        folder += GetSkinsFolder();
        VLOG("gui", 1, "Found skin folder: " + folder);
        // With an error code, a folder that cannot be opened gives an empty loop instead of an
        // exception.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        {
            std::error_code typeError;
            if (!entry.is_regular_file(typeError) || GetLowerCaseExtension(entry.path().filename().string()) != ".xml")
                continue;
            std::string name = entry.path().stem().string();
            std::replace(name.begin(), name.end(), '\\', '/');
            // The file name without its extension serves as both names until the file supplies a
            // "display-name". A file that does not parse is still listed: "Dark.xml" then shows as
            // "Dark".
            SkinEntry skin{name, name};
            std::unique_ptr<XmlTools::Document> document;
            std::string text;
            if (XmlTools::ParseFile(entry.path().string(), document, text))
                if (const XmlTools::Node* root = document->first_node("rootnode"))
                    if (const XmlTools::Node* description = root->first_node("skin"))
                        if (const XmlTools::Attribute* display = description->first_attribute("display-name"))
                            skin.mDisplayName = ValueOf(display);
            context.mSkins.push_back(std::move(skin));
        }
    }
    // Directory iteration has no defined order; sorting keeps the list the same from run to run.
    std::sort(context.mSkins.begin(), context.mSkins.end(),
              [](const SkinEntry& a, const SkinEntry& b) { return a.mName < b.mName; });
    if (!GetSlotStringValue("__SKIN__", context.mCurrentSkin))
    {
        context.mCurrentSkin.clear();
        return;
    }
    // The stored value is compared with the file-based name, not with the display name.
    const bool known = std::any_of(context.mSkins.begin(), context.mSkins.end(),
                                   [&](const SkinEntry& skin) { return skin.mName == context.mCurrentSkin; });
    if (!known)
    {
        VLOG("gui", 4, VELORAN_BUILDER_ERROR_PREFIX("UIBuilder::InitSkins"),
             "[Skins] Value recalled from pref is not a valid skin (" + context.mCurrentSkin + ")");
        context.mCurrentSkin.clear();
        return;
    }
    context.mStringConstants["__SKIN__"] = context.mCurrentSkin;
}

// Only whether the file can be opened counts, not what it contains. Mode "test" looks for
// "testmode.txt".
bool UIBuilder::IsModeMarkerPresent(const std::string& mode) const
{
    std::string folder = CSingleton<Resources>::GetInstance()->GetProgramDataFolder();
    if (folder.empty() && !GetKnownFolderPath(KnownFolder::ProgramData, folder))
        return false;
    std::ifstream marker(folder + "/" + "Veloran" + "/" + mode + "mode.txt");
    return marker.good();
}

void UIBuilder::OpenAboutBox()
{
    // A component of this name that is not an IAboutPanel is treated like a missing one and
    // logged.
    SmartComponent* panel = FindComponent("AboutPanel");
    if (panel != nullptr && dynamic_cast<IAboutPanel*>(panel) != nullptr)
    {
        panel->Show();
        return;
    }
    VLOG("gui", 4, VELORAN_BUILDER_ERROR_PREFIX("UIBuilder::OpenAboutBox"), "No component called AboutPanel");
}

// Does nothing while a debug window is open, or when the registered creator returns null.
void UIBuilder::OpenDebugWindow()
{
    if (mDebugWindow != nullptr)
        return;
    std::unique_ptr<IDebugController> controller =
        mDebugControllerCreator ? mDebugControllerCreator() : std::make_unique<BasicDebugController>();
    if (controller == nullptr)
        return;
    mDebugWindow = std::make_unique<DebugWindow>(std::move(controller), [this] { CloseDebugWindow(); });
    mDebugWindow->setBounds(100, 100, 500, 500);
    mDebugWindow->setVisible(true);
    SetDebugController(&mDebugWindow->GetController());
}

void UIBuilder::CloseDebugWindow()
{
    if (mDebugWindow == nullptr)
        return;
    // Detaching needs the controller alive, since it goes through the controller's own record of
    // components. The window still owns it here.
    SetDebugController(nullptr);
    // The window may be closing from its own button: it goes once the call returns.
    std::unique_ptr<DebugWindow> window = std::move(mDebugWindow);
    // The lambda does nothing but carry the window, which is destroyed together with it after the
    // message loop has run it. A shared_ptr is used because the callback must be copyable.
    juce::MessageManager::callAsync([closing = std::shared_ptr<DebugWindow>(window.release())] {});
}

namespace
{
// Takes a listener off every component it listens to (its own record, which
// stays right whatever was destroyed since).
void DetachEverywhere(ISmartComponentListener* listener, bool clearDebugFlags)
{
    if (listener == nullptr)
        return;
    // A copy, because RemoveListener may change the listener's own set during the loop.
    const std::unordered_set<SmartComponent*> components = listener->GetComponents();
    for (SmartComponent* component : components)
    {
        component->RemoveListener(listener);
        if (clearDebugFlags)
            component->mDebugFlags &= ~SmartComponent::kDebugListenerFlag;
    }
}
} // namespace

// Detaches the previous controller, then puts the new one on each named component and flags it.
// Null only detaches, and passing the current controller again changes nothing.
void UIBuilder::SetDebugController(ISmartComponentListener* controller)
{
    if (controller == mDebugController)
        return;
    DetachEverywhere(mDebugController, true);
    mDebugController = controller;
    if (controller == nullptr)
        return;
    // The tool reaches every component: none waits for its panel to show.
    BuildAllWaitingContent();
    // Not every listener is an IDebugController, so the host view is passed on only to one that is
    // and does not have it yet.
    if (auto* debug = dynamic_cast<IDebugController*>(controller);
        debug != nullptr && debug->GetHostView() != GetHostView())
        debug->SetHostView(GetHostView());
    for (auto& [name, component] : mBuildContext.mNamedComponents)
        if (component != nullptr)
        {
            component->AddListener(controller);
            component->mDebugFlags |= SmartComponent::kDebugListenerFlag;
        }
}

// Works like SetDebugController but leaves the debug flags alone, as they mark the other listener,
// which may be on the same components.
void UIBuilder::SetTutorialEditorListener(ISmartComponentListener* listener)
{
    if (listener == mTutorialEditorListener)
        return;
    DetachEverywhere(mTutorialEditorListener, false);
    mTutorialEditorListener = listener;
    if (listener == nullptr)
        return;
    BuildAllWaitingContent();
    for (auto& [name, component] : mBuildContext.mNamedComponents)
        if (component != nullptr)
            component->AddListener(listener);
}
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
