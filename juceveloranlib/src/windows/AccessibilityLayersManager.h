#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/AccessibilityLayers.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class AccessibilityLayersManager;

// One declared layer, as the GUI XML gives it.
struct LayerDescription
{
    std::string mName;
    std::vector<std::string> mComponentNames;
    std::string mParentName;
    int mPosition = 0;
    bool mKeepFocus = false;
};

// A named group of focusable components in keyboard order, with child layers
// after them; Tab walks the tree of layers under "Main Layer".
class AccessibilityLayer : public DeclarativeUI::IAccessibilityLayer, public DeclarativeUI::ISmartComponentListener
{
public:
    AccessibilityLayer(AccessibilityLayersManager& manager, const LayerDescription& description);
    ~AccessibilityLayer() override;

    // ---- IAccessibilityLayer -------------------------------------------------------
    DeclarativeUI::SmartComponent* NextComponent(bool forward) override { return FindNext(forward); }
    void SetCurrentComponent(DeclarativeUI::SmartComponent* component) override;
    DeclarativeUI::IAccessibilityLayersManager* GetManager() const override;

    // ---- ISmartComponentListener -----------------------------------------------------
    void OnClick(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void OnFocusGained(DeclarativeUI::SmartComponent* component) override { SetCurrentComponent(component); }
    void OnComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    // Inserts a component at a position from 0 to the component count; false
    // for none or another position; throws for a component already here.
    bool AddComponent(DeclarativeUI::SmartComponent* component, int position);
    // A name not found is an error, unless the component may come later (then it is left out).
    void ResolveComponents(const std::function<DeclarativeUI::SmartComponent*(const std::string&)>& lookup,
                           bool mayComeLater = false);
    DeclarativeUI::SmartComponent* FindNext(bool forward);

    const std::string& GetName() const { return mName; }
    const std::vector<DeclarativeUI::SmartComponent*>& GetComponents() const { return mComponents; }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    friend class AccessibilityLayersManager;

    AccessibilityLayersManager& mManager;
    std::vector<DeclarativeUI::SmartComponent*> mComponents;
    std::vector<AccessibilityLayer*> mChildren;
    bool mKeepFocus = false;
    int mPosition = 0;
    std::string mParentName;
    std::vector<std::string> mComponentNames;
    AccessibilityLayer* mParent = nullptr;
    int mCurrentChild = 0;
    int mCurrentComponent = 0;
    bool mEnterAtComponent = false;
    bool mEnterAtChild = false;
};

// The accessibility layers of one editor build: the declarations of the
// "accessibilitylayer" elements, the layers made from them once every
// component exists, and the keyboard shortcuts that move the focus straight
// to a component. Message thread only.
class AccessibilityLayersManager : public DeclarativeUI::IAccessibilityLayersManager
{
public:
    using ComponentLookup = std::function<DeclarativeUI::SmartComponent*(const std::string&)>;

    struct ShortcutEntry
    {
        std::string mText;
        DeclarativeUI::SmartComponent* mComponent = nullptr;
        int mFlags = 0;
        char mKey = 0;
    };

    // Nested layer elements deeper than this end the build.
    static constexpr int kMaxDepth = 64;

    AccessibilityLayersManager();
    ~AccessibilityLayersManager() override;

    // Reads one "accessibilitylayer" element named name (its "title").
    void BuildFromXML(const XmlTools::Node* element, const std::string& name, DeclarativeUI::UIBuilderContext& context,
                      const ComponentLookup& lookup, const std::string& parentName = std::string(), int order = 0,
                      int depth = 0);
    // Makes and links the layers once every component is built.
    void BuildLayers(const ComponentLookup& lookup, bool componentsMayComeLater = false);

    DeclarativeUI::SmartComponent* GetFirstOrLast(bool forward) const;
    AccessibilityLayer* GetLayer(const std::string& name) const;
    const std::map<std::string, LayerDescription>& GetDescriptions() const { return mDescriptions; }

    static void ParseShortcut(ShortcutEntry& entry);
    static std::string ShortcutText(int flags, int keyCode);
    static std::string NormalizeShortcutKey(const std::string& text);

    // ---- IAccessibilityLayersManager -----------------------------------------------
    DeclarativeUI::SmartComponent* FirstComponent(bool forward) override { return GetFirstOrLast(forward); }
    std::string ShortcutToString(int keyCode, int modifierFlags) const override
    {
        return ShortcutText(modifierFlags, keyCode);
    }
    DeclarativeUI::SmartComponent* FindShortcutComponent(const std::string& shortcut) const override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::map<std::string, std::unique_ptr<AccessibilityLayer>> mLayers;
    std::map<std::string, LayerDescription> mDescriptions;
    AccessibilityLayer* mMainLayer = nullptr;
    std::string mMainLayerName = "Main Layer";
    std::unordered_map<std::string, ShortcutEntry> mShortcuts;
};
} // namespace Veloran::JuceVeloranLib
