/*
 * Keeps the order in which keyboard focus moves, as a tree of layers, together with a table of
 * shortcuts. BuildFromXML gathers layer descriptions and shortcuts, and BuildLayers then turns the
 * descriptions into linked layers, so it has to run afterwards. From a layer, FindNext walks to
 * the neighbouring component through child and parent layers, and asks the manager for the
 * outermost component when there is no parent left. The walk depends on the current component and
 * current child indexes, which SetCurrentComponent sets and FindNext itself updates in part as it
 * moves.
 */
#include "juceveloranlib/src/windows/AccessibilityLayersManager.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace Veloran::JuceVeloranLib
{
using DeclarativeUI::SmartComponent;

namespace
{
// A walk over more steps than this has gone round a tree that cannot give a component.
constexpr int kMaxSteps = 100000;

// The cast to unsigned char is needed because std::tolower has undefined behaviour for negative
// values other than EOF, which a plain char can hold.
char Lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}
} // namespace

// ---- AccessibilityLayer --------------------------------------------------------------------------

AccessibilityLayer::AccessibilityLayer(AccessibilityLayersManager& manager, const LayerDescription& description)
    : ISmartComponentListener(description.mName), mManager(manager), mKeepFocus(description.mKeepFocus),
      mPosition(description.mPosition), mParentName(description.mParentName),
      mComponentNames(description.mComponentNames)
{}

// Undoes what AddComponent did to each component. The back pointer is cleared only while it still
// names this layer, since adding the component to another layer overwrites it.
AccessibilityLayer::~AccessibilityLayer()
{
    for (SmartComponent* component : mComponents)
    {
        component->RemoveListener(this);
        component->setWantsKeyboardFocus(false);
        if (component->mAccessibilityLayer == this)
            component->mAccessibilityLayer = nullptr;
    }
}

DeclarativeUI::IAccessibilityLayersManager* AccessibilityLayer::GetManager() const
{
    return &mManager;
}

// Accepts positions from 0 to the number of components, the latter meaning append. A null
// component or a position outside that range gives false, while a duplicate throws; in both cases
// nothing has been changed yet.
bool AccessibilityLayer::AddComponent(SmartComponent* component, int position)
{
    if (component == nullptr || position < 0 || position > static_cast<int>(mComponents.size()))
        return false;
    if (std::find(mComponents.begin(), mComponents.end(), component) != mComponents.end())
        VELORAN_THROW("[AccessibilityLayer] The component " + component->GetName() + " is already a child of " + mName);
    // Inserted at or before the current place, which moves one on: a layer
    // whose components never had the focus stays past its last one.
    if (position <= mCurrentComponent)
        ++mCurrentComponent;
    // With two components and the index at 2, appending at position 2 makes both the count and the
    // index 3, so the index still stands past the end.
    mComponents.insert(mComponents.begin() + position, component);
    component->mAccessibilityLayer = this;
    component->AddListener(this);
    component->setWantsKeyboardFocus(true);
    return true;
}

// Appends the named components in the order of mComponentNames. An empty lookup function counts as
// finding nothing. A missing component is skipped when it may come later and throws otherwise, and
// components added before the throw stay in the layer.
void AccessibilityLayer::ResolveComponents(const std::function<SmartComponent*(const std::string&)>& lookup,
                                           bool mayComeLater)
{
    for (const std::string& name : mComponentNames)
    {
        SmartComponent* component = lookup ? lookup(name) : nullptr;
        if (component == nullptr && mayComeLater)
            continue;
        if (component == nullptr)
            VELORAN_THROW("[AccessibilityLayer] The component " + name + ", child of the accessibility layer " + mName +
                          " has not been found.");
        AddComponent(component, static_cast<int>(mComponents.size()));
    }
}

// Records where the focus is, for the next FindNext. A component that is not in this layer leaves
// the component index alone, but the ancestors are still updated.
void AccessibilityLayer::SetCurrentComponent(SmartComponent* component)
{
    const auto found = std::find(mComponents.begin(), mComponents.end(), component);
    if (found != mComponents.end())
        mCurrentComponent = static_cast<int>(found - mComponents.begin());
    AccessibilityLayer* child = this;
    // Makes every linked ancestor's mCurrentChild point along the path down to this layer, so that
    // a walk starting in an ancestor knows which child layer was last in use.
    for (AccessibilityLayer* parent = mParent; parent != nullptr; child = parent, parent = parent->mParent)
    {
        const auto position = std::find(parent->mChildren.begin(), parent->mChildren.end(), child);
        if (position == parent->mChildren.end())
            break;
        parent->mCurrentChild = static_cast<int>(position - parent->mChildren.begin());
    }
}

// Returns the neighbour of the current component without making it current: mCurrentComponent is
// only read here, while mCurrentChild and the entry flags change during the walk. Example: a layer
// has components a and b and one child layer holding x. Forward from b, no component is left, so
// child 0 is entered and x is returned. Backward from x, the walk goes up, finds no earlier child
// layer and returns b.
SmartComponent* AccessibilityLayer::FindNext(bool forward)
{
    // A layer's place in the order is its components, then its child layers.
    // The walk is either at one of the layer's components (the layer it
    // starts from, when its current component is one of them) or in one of
    // its child layers (mCurrentChild: the layer it came up from, or the one
    // the current component lies in).
    AccessibilityLayer* layer = this;
    // True just after the walk climbed out of a child layer. The parent's own component index is
    // then ignored and the walk goes on from mCurrentChild.
    bool cameUp = false;
    // Steps down into a child layer and raises both of its entry flags, so the next round starts
    // at its edge rather than at the component it last had.
    const auto enter = [&](int index) {
        layer->mCurrentChild = index;
        AccessibilityLayer* child = layer->mChildren[static_cast<std::size_t>(index)];
        child->mEnterAtComponent = child->mEnterAtChild = true;
        layer = child;
        cameUp = false;
    };
    for (int step = 0; step < kMaxSteps; ++step)
    {
        const int count = static_cast<int>(layer->mComponents.size());
        const int children = static_cast<int>(layer->mChildren.size());
        if (!cameUp && (layer->mEnterAtComponent || layer->mEnterAtChild))
        {
            // Entered from outside: its first place forward, its last backward.
            const bool atComponents = layer->mEnterAtComponent && count > 0;
            const bool atChildren = layer->mEnterAtChild && children > 0;
            // The flags serve for one entry only. If they stayed set, a later walk starting inside
            // this layer would jump back to its edge.
            layer->mEnterAtComponent = layer->mEnterAtChild = false;
            // Child layers come after the components, so a backward entry takes the components
            // only when there are no child layers. An entered layer with neither falls through and
            // is left again towards its parent.
            if (atComponents && (forward || !atChildren))
                return forward ? layer->mComponents.front() : layer->mComponents.back();
            if (atChildren)
            {
                enter(forward ? 0 : children - 1);
                continue;
            }
        }
        // Removed components leave the index where it was; an index at the
        // count stands for the child layers and is never read as a component.
        const int current = std::min(layer->mCurrentComponent, count);
        const bool atComponent = !cameUp && current < count;
        cameUp = false;
        if (forward)
        {
            if (atComponent && current + 1 < count)
                return layer->mComponents[static_cast<std::size_t>(current + 1)];
            // After the last component comes the first child layer; otherwise it is the one after
            // mCurrentChild. Coming up from child 1 of 3 therefore enters child 2.
            const int next = atComponent ? 0 : layer->mCurrentChild + 1;
            if (next >= 0 && next < children)
            {
                enter(next);
                continue;
            }
        }
        else if (atComponent)
        {
            if (current > 0)
                return layer->mComponents[static_cast<std::size_t>(current - 1)];
        }
        else
        {
            const int previous = layer->mCurrentChild - 1;
            if (previous >= 0 && previous < children)
            {
                enter(previous);
                continue;
            }
            // Nothing precedes the first child layer except the layer's own components, so going
            // backward ends at the last of them.
            if (count > 0)
                return layer->mComponents.back();
        }
        // A keep-focus layer holds the walk only while one of its own components is showing.
        // Without this test a hidden layer would keep the focus among components nobody can see.
        const bool anyShowing = std::any_of(layer->mComponents.begin(), layer->mComponents.end(),
                                            [](const SmartComponent* c) { return c->isShowing(); });
        if (layer->mKeepFocus && anyShowing)
        {
            // Raising the flags makes the next round treat this layer as freshly entered, which
            // wraps the walk: forward past the end comes back to the first component.
            layer->mEnterAtComponent = layer->mEnterAtChild = true;
            continue;
        }
        if (layer->mParent != nullptr)
        {
            AccessibilityLayer* parent = layer->mParent;
            // The layer the walk started in was not reached through enter, so the parent's
            // mCurrentChild may name a sibling. It is set here so that the parent continues from
            // the layer just left.
            const auto left = std::find(parent->mChildren.begin(), parent->mChildren.end(), layer);
            if (left != parent->mChildren.end())
                parent->mCurrentChild = static_cast<int>(left - parent->mChildren.begin());
            layer = parent;
            // Without this, a parent whose current component is 0 of 3 would go forward to its
            // component 1 instead of to the next child layer.
            cameUp = true;
            continue;
        }
        // A layer without a parent ends the order, so the walk starts again at the main layer's
        // first component, or at its last when going backward.
        return mManager.GetFirstOrLast(forward);
    }
    return nullptr;
}

// Takes a dying component out of the layer, and ignores one that is not in it. mCurrentComponent
// is not adjusted here; FindNext limits it to the remaining count.
void AccessibilityLayer::OnComponentDeleted(SmartComponent* component)
{
    const auto found = std::find(mComponents.begin(), mComponents.end(), component);
    if (found == mComponents.end())
        return;
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    // Sends a Tab press when the component or something inside it has the focus. This comes before
    // the erase, so the component still has its place in the order while the key is handled.
    if (focused != nullptr && (focused == component || component->isParentOf(focused)))
        component->keyPressed(juce::KeyPress(juce::KeyPress::tabKey));
    component->setWantsKeyboardFocus(false);
    if (component->mAccessibilityLayer == this)
        component->mAccessibilityLayer = nullptr;
    // Searched again rather than using the earlier iterator, because handling the key press can
    // run other code, and a change to the vector would invalidate it.
    mComponents.erase(std::find(mComponents.begin(), mComponents.end(), component));
}

// ---- AccessibilityLayersManager ---------------------------------------------------------------------

AccessibilityLayersManager::AccessibilityLayersManager() = default;

AccessibilityLayersManager::~AccessibilityLayersManager() = default;

// Reads one layer element and, by recursion, the layers nested in it. An empty parentName marks an
// element read at the top, and order is the place among sibling layers. The description is stored
// after the children are walked, so nested layers are in mDescriptions before the one that holds
// them. Nesting beyond kMaxDepth throws, which bounds the recursion.
void AccessibilityLayersManager::BuildFromXML(const XmlTools::Node* element, const std::string& name,
                                              DeclarativeUI::UIBuilderContext& context, const ComponentLookup& lookup,
                                              const std::string& parentName, int order, int depth)
{
    if (depth > kMaxDepth)
        VELORAN_THROW("[AccessibilityLayersManager] Layers nested deeper than " + std::to_string(kMaxDepth) +
                      " levels at " + name);
    LayerDescription description;
    description.mName = name;
    description.mParentName = parentName;
    description.mPosition = order;
    if (const XmlTools::Attribute* keep = element->first_attribute("keep-focus"))
        description.mKeepFocus = XmlTools::GetBoolAttribute(keep, name, context.mNumericConstants);
    int nested = 0;
    const auto text = [&](const XmlTools::Node* child, const char* attribute) {
        return DeclarativeUI::GetAttributeOrDefault(attribute, child, nullptr, "", context.mStringConstants);
    };
    DeclarativeUI::ForEachElement(element, [&](const XmlTools::Node* child) {
        const std::string_view childName = DeclarativeUI::NameOf(child);
        if (childName == "smartcomponent")
        {
            const std::string title =
                DeclarativeUI::GetRequiredAttribute("title", child, nullptr, context.mStringConstants);
            // The name is recorded before the lookup, so a component that does not exist yet can
            // still be found by ResolveComponents. Its texts and shortcut are only handled when it
            // exists now.
            description.mComponentNames.push_back(title);
            SmartComponent* component = lookup ? lookup(title) : nullptr;
            if (component == nullptr)
                return;
            std::string help = text(child, "help");
            const std::string shortcut = text(child, "shortcut");
            if (!shortcut.empty())
            {
                // For the shortcut Ctrl+S and the help text Save, the result reads "Shortcut:
                // Ctrl+S . Save".
                help = "Shortcut: " + shortcut + " . " + help;
                ShortcutEntry entry{shortcut, component, 0, 0};
                ParseShortcut(entry);
                // The duplicate test uses the normalized text, so Ctrl+S and Ctrl+s count as the
                // same shortcut and the second one throws.
                const std::string key = NormalizeShortcutKey(shortcut);
                if (mShortcuts.count(key) != 0)
                    VELORAN_THROW("[AccessibilityLayersManager] The shortcut " + shortcut + " is already used ");
                mShortcuts.emplace(key, entry);
            }
            component->SetAccessibilityTexts(text(child, "name"), text(child, "description"), help, false);
        }
        else if (childName == "accessibilitylayer")
        {
            const std::string title =
                DeclarativeUI::GetRequiredAttribute("title", child, nullptr, context.mStringConstants);
            // The counter grows only for layer elements, so sibling layers get 0, 1, 2 however
            // many components stand between them. BuildLayers sorts by this number.
            BuildFromXML(child, title, context, lookup, name, nested++, depth + 1);
        }
        else
            VELORAN_THROW("[AccessibilityLayersManager] Unknown node " + std::string(childName) + " ");
    });
    const auto stored = mDescriptions.find(name);
    if (stored == mDescriptions.end())
    {
        mDescriptions.emplace(name, std::move(description));
        return;
    }
    // A name may be met more than once, for instance nested in a parent and also described at the
    // top. The nested occurrence supplies only the place, parent and position, and leaves the
    // stored components as they are.
    if (!parentName.empty())
    {
        stored->second.mParentName = parentName;
        stored->second.mPosition = order;
    }
    else
    {
        // The top occurrence supplies the components and keeps the parent already stored.
        // Keep-focus holds if either occurrence asked for it.
        stored->second.mComponentNames = description.mComponentNames;
        stored->second.mKeepFocus = stored->second.mKeepFocus || description.mKeepFocus;
    }
}

// Works in three passes: create the layers, resolve their components and link them to parents,
// then sort the children. Linking needs all layers to exist, because a parent may come later in
// the walk than its child.
void AccessibilityLayersManager::BuildLayers(const ComponentLookup& lookup, bool componentsMayComeLater)
{
    for (const auto& [name, description] : mDescriptions)
    {
        // A description that no other layer contains gets no layer, unless it is the main one.
        if (description.mParentName.empty() && name != mMainLayerName)
            continue;
        auto layer = std::make_unique<AccessibilityLayer>(*this, description);
        // Names are unique within mDescriptions, so a clash means that a layer with this name
        // existed before the call.
        if (mLayers.count(name) != 0)
            VELORAN_THROW("[AccessibilityLayersManager] The name " + name + " is already taken by an other layer ");
        mLayers.emplace(name, std::move(layer));
    }
    std::map<AccessibilityLayer*, std::vector<AccessibilityLayer*>> collected;
    for (auto& [name, layer] : mLayers)
    {
        layer->ResolveComponents(lookup, componentsMayComeLater);
        if (!layer->mParentName.empty())
        {
            // Null when the named parent got no layer. The layer is then kept without a link, and
            // a walk that leaves it goes to the main layer.
            AccessibilityLayer* parent = GetLayer(layer->mParentName);
            // A parent link that would close a loop (a layer inside itself) is left out.
            bool loop = parent == layer.get();
            // If A names B as parent and B names A, the one handled first is linked. For the
            // second, the climb from its parent arrives back at the layer itself, and that link is
            // refused.
            for (AccessibilityLayer* up = parent; up != nullptr && !loop; up = up->mParent)
                loop = up == layer.get();
            if (loop)
                VLOG("gui", kLogError, "[AccessibilityLayersManager] The layer " + name + " cannot be inside itself");
            else if (parent != nullptr)
            {
                layer->mParent = parent;
                collected[parent].push_back(layer.get());
            }
        }
        else if (name == mMainLayerName)
            mMainLayer = layer.get();
    }
    for (auto& [parent, children] : collected)
    {
        // Restores the order of the XML: children collected with positions 2, 0, 1 become 0, 1, 2.
        // The sort is stable, so equal positions keep the order in which they were collected.
        std::stable_sort(
            children.begin(), children.end(),
            [](const AccessibilityLayer* a, const AccessibilityLayer* b) { return a->mPosition < b->mPosition; });
        parent->mChildren.insert(parent->mChildren.end(), children.begin(), children.end());
    }
}

AccessibilityLayer* AccessibilityLayersManager::GetLayer(const std::string& name) const
{
    const auto found = mLayers.find(name);
    return found != mLayers.end() ? found->second.get() : nullptr;
}

SmartComponent* AccessibilityLayersManager::GetFirstOrLast(bool forward) const
{
    // Down the layers; a layer without components gives way to its neighbour
    // (its panel's controls may not be made yet).
    const std::function<SmartComponent*(const AccessibilityLayer*, int)> edge = [&](const AccessibilityLayer* layer,
                                                                                    int depth) -> SmartComponent* {
        // The main layer is null if none was built, and the search then gives null.
        if (layer == nullptr || depth > kMaxDepth)
            return nullptr;
        if (!layer->mComponents.empty())
            return forward ? layer->mComponents.front() : layer->mComponents.back();
        const auto& children = layer->mChildren;
        // Backward tries the children from the end: with three of them, i = 0 looks at index 2. An
        // empty branch returns null and the next sibling is tried.
        for (std::size_t i = 0; i < children.size(); ++i)
            if (SmartComponent* found = edge(children[forward ? i : children.size() - 1 - i], depth + 1))
                return found;
        return nullptr;
    };
    return edge(mMainLayer, 0);
}

// Splits the text at each plus sign and fills in the flags and the key. Ctrl+Shift+S gives 2 + 1 =
// 3 and the key s. Modifier names are case-sensitive, and the key must be a single character.
void AccessibilityLayersManager::ParseShortcut(ShortcutEntry& entry)
{
    int flags = 0;
    char key = 0;
    std::size_t start = 0;
    // The test includes the end of the text, so a trailing plus yields an empty token and is
    // reported as invalid instead of being ignored.
    while (start <= entry.mText.size())
    {
        const std::size_t plus = entry.mText.find('+', start);
        const std::string token =
            entry.mText.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        if (token == "Ctrl" || token == "Cmd" || token == "Command")
            flags += 2;
        else if (token == "Shift")
            flags += 1;
        else if (token == "Alt")
            flags += 4;
        else if (token.size() == 1)
            key = Lower(token[0]);
        else
        {
            VLOG("common", kLogError, token + " : invalid token while parsing " + entry.mText + " as a shorcut string");
            // On an invalid token the key read so far is stored, but the entry's flags keep the
            // value they came in with.
            entry.mKey = key;
            return;
        }
        if (plus == std::string::npos)
            break;
        start = plus + 1;
    }
    entry.mFlags = flags;
    entry.mKey = key;
}

// Builds the text form of a key press: flags 3 with the code of S give Ctrl+Shift+s. The modifiers
// come in a fixed order, which matters because shortcuts are looked up by exact text. A code of
// zero or below is logged and gives an empty string.
std::string AccessibilityLayersManager::ShortcutText(int flags, int keyCode)
{
    if (keyCode <= 0)
    {
        VLOG("common", kLogError, std::to_string(keyCode) + " : Invalid key code, cannot create a shortcut string");
        return std::string();
    }
    std::string text;
    if ((flags & 2) != 0)
        text += "Ctrl+";
    if ((flags & 1) != 0)
        text += "Shift+";
    if ((flags & 4) != 0)
        text += "Alt+";
    text += Lower(static_cast<char>(keyCode));
    return text;
}

// Lowers only the last character, so Ctrl+S becomes Ctrl+s while the modifiers keep their spelling
// and order. Empty text returns early because back() needs at least one character.
std::string AccessibilityLayersManager::NormalizeShortcutKey(const std::string& text)
{
    if (text.empty())
        return text;
    std::string normalized = text;
    normalized.back() = Lower(normalized.back());
    return normalized;
}

// Matches the text exactly and does not normalize it, so the key has to arrive in lower case, as
// ShortcutText writes it. An unknown shortcut gives null.
SmartComponent* AccessibilityLayersManager::FindShortcutComponent(const std::string& shortcut) const
{
    const auto found = mShortcuts.find(shortcut);
    return found != mShortcuts.end() ? found->second.mComponent : nullptr;
}
} // namespace Veloran::JuceVeloranLib
