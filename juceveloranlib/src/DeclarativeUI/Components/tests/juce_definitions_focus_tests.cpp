/*
 * Exercises two things on live components: attributes reached by name, and the keyboard focus
 * search. The attribute tests look entries up in the shared definition table, then write through
 * SetAttribute and compare with the component's own state. The focus tests build a FocusWindow,
 * whose RingLayer hands out candidates and logs those the search reports back, while FocusItem
 * catches the final target in a static. The ring position, the log and that static keep their
 * values between calls, so the tests set them again where a search depends on them.
 */
#include "ComponentsTestSupport.h"
#include "juceveloranlib/src/graphics/VeloranImageManager.h"

#include <filesystem>

// The attributes a component reads and writes by name at run time, and the
// keyboard focus order through the accessibility layers.

using namespace ComponentsTest;
using JVL::AttributeValue;

namespace
{
struct DeclaredCase
{
    const char* mName;
    JVL::AttributeType mType;
    AttributeValue mDefault;
};

// A layer that visits its components in a ring, as the layers' order wraps.
class RingLayer : public UI::IAccessibilityLayer, public UI::IAccessibilityLayersManager
{
public:
    // Borrows the component and leaves a pointer to this layer in it, so the pointer has to be
    // cleared before the layer goes if the component lives longer.
    void Add(SmartComponent* component)
    {
        mOrder.push_back(component);
        component->mAccessibilityLayer = this;
        component->setWantsKeyboardFocus(true);
    }
    // Moves the ring position on every request, whether or not the caller accepts the candidate,
    // so repeated calls walk the whole ring.
    UI::SmartComponent* NextComponent(bool forward) override
    {
        ++mAsked;
        if (mOrder.empty())
            return nullptr;
        const int n = static_cast<int>(mOrder.size());
        // Adding n before the second remainder keeps the index in 0..n-1, because C++ gives a
        // negative remainder for a negative value. With five items, backwards from 0 gives -1 % 5
        // = -1, then 4; forwards from 4 gives 5 % 5 = 0.
        mCurrent = ((mCurrent + (forward ? 1 : -1)) % n + n) % n;
        return mOrder[static_cast<std::size_t>(mCurrent)];
    }
    // Logs the name first, even for a component outside the ring; in that case the position stays
    // where it was. The component must not be null.
    void SetCurrentComponent(SmartComponent* component) override
    {
        mVisited.push_back(component->GetName());
        for (std::size_t i = 0; i < mOrder.size(); ++i)
            if (mOrder[i] == component)
                mCurrent = static_cast<int>(i);
    }
    // The layer is its own manager. The cast is needed because this const method has to return a
    // non-const pointer.
    UI::IAccessibilityLayersManager* GetManager() const override { return const_cast<RingLayer*>(this); }
    // Keeps the direction asked for, so that a test can check it, and leaves the ring position
    // alone.
    SmartComponent* FirstComponent(bool forward) override
    {
        mFirstAskedForward = forward;
        return mOrder.empty() ? nullptr : (forward ? mOrder.front() : mOrder.back());
    }
    // Builds the key that FindShortcutComponent looks up. Bit 2 is JUCE's Ctrl flag and bit 1 its
    // Shift flag; Ctrl comes first and the letter is lowered, so 'K' with flags 3 gives
    // "Ctrl+Shift+k".
    std::string ShortcutToString(int keyCode, int flags) const override
    {
        std::string text;
        if ((flags & 2) != 0)
            text += "Ctrl+";
        if ((flags & 1) != 0)
            text += "Shift+";
        return text + static_cast<char>(std::tolower(keyCode));
    }
    SmartComponent* FindShortcutComponent(const std::string& shortcut) const override
    {
        const auto found = mShortcuts.find(shortcut);
        return found == mShortcuts.end() ? nullptr : found->second;
    }

    std::vector<SmartComponent*> mOrder;
    std::map<std::string, SmartComponent*> mShortcuts;
    std::vector<std::string> mVisited;
    int mCurrent = 0;
    // Counts the candidates requested, which lets a test prove that a search ends.
    int mAsked = 0;
    bool mFirstAskedForward = false;
};

// Records where the key handler sends the focus; the X server's focus is
// shared by the tests that run at the same time.
class FocusItem : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    void MoveKeyboardFocusTo(SmartComponent& target) override { sFocused = &target; }
    // One slot for all items. It outlives each window, so a test clears it before relying on it.
    static inline SmartComponent* sFocused = nullptr;
};

// A window with five focusable components in one ring layer.
struct FocusWindow
{
    FocusWindow()
    {
        mRoot = std::make_unique<SmartComponent>("root");
        mRoot->setSize(300, 60);
        mRoot->addToDesktop(0);
        mRoot->setVisible(true);
        for (int i = 0; i < 5; ++i)
        {
            auto item = std::make_unique<FocusItem>("item" + std::to_string(i));
            // Items are 50 wide at steps of 60, so the last one spans 240 to 290 and stays inside
            // the 300 wide root.
            item->setBounds(i * 60, 0, 50, 50);
            mRoot->addAndMakeVisible(item.get());
            mItems.push_back(item.get());
            mLayer.Add(item.get());
            // Ownership passes to the root here; mItems and the layer keep plain pointers that are
            // valid only while the root lives.
            mRoot->AddSmartChild(item.release());
        }
    }
    // Members are destroyed in reverse order, so mLayer goes before mRoot and the items it owns.
    // Clearing the pointers first keeps the items from holding a dead layer while they are
    // destroyed.
    ~FocusWindow()
    {
        for (SmartComponent* item : mItems)
            item->mAccessibilityLayer = nullptr;
        mRoot->removeFromDesktop();
    }
    std::unique_ptr<SmartComponent> mRoot;
    std::vector<SmartComponent*> mItems;
    RingLayer mLayer;
};
} // namespace

TEST(DeclaredAttributes, TheTableAddsTheComponentEntriesToTheDrawable)
{
    // The hit test threshold is divided as float and then widened, because the same division in
    // double gives a slightly different number.
    const std::vector<DeclaredCase> cases = {
        {"title", JVL::kText, AttributeValue(std::string())},
        {"x", JVL::kInt, AttributeValue(0)},
        {"h", JVL::kInt, AttributeValue(0)},
        {"bg-image", JVL::kText, AttributeValue(std::string())},
        {"bg-image-margin-x", JVL::kDouble, AttributeValue(0.0)},
        {"fg-color", JVL::kColour, AttributeValue(JVL::UnsetColour())},
        {"hover-color", JVL::kColour, AttributeValue(JVL::UnsetColour())},
        {"disable-color", JVL::kColour, AttributeValue(juce::Colour(0xD4555555u))},
        {"tooltip-delay-ms", JVL::kInt, AttributeValue(350)},
        {"check-bounds", JVL::kBool, AttributeValue(true)},
        {"alpha-hit-test", JVL::kBool, AttributeValue(true)},
        {"alpha-hit-test-threshold", JVL::kDouble, AttributeValue(static_cast<double>(64.0f / 255.0f))},
        {"intercept-mouse", JVL::kBool, AttributeValue(true)},
        {"is-resizing", JVL::kBool, AttributeValue(true)},
        {"flex", JVL::kInt, AttributeValue(-1)},
        {"max-height", JVL::kInt, AttributeValue(-1)},
        {"force-scale-resize", JVL::kBool, AttributeValue(true)},
        // From the drawable's table.
        {"text", JVL::kText, AttributeValue(std::string())},
        {"bg-color", JVL::kColour, AttributeValue(juce::Colour(0x00FFFFFFu))},
    };
    SmartComponent component("component");
    const JVL::AttributeDefinitions& table = component.GetAttributeDefinitions();
    EXPECT_EQ(table.mKindName, "smartcomponent");
    // Compares addresses, since two separate tables with equal content would also pass a
    // comparison by value.
    EXPECT_EQ(&table, &SmartComponent("other").GetAttributeDefinitions()) << "one shared table";
    for (const DeclaredCase& c : cases)
    {
        const JVL::AttributeDefinition& definition = JVL::GetAttributeFromMap(table, c.mName);
        EXPECT_EQ(definition.mType, c.mType) << c.mName;
        EXPECT_TRUE(definition.mDefault == c.mDefault) << c.mName << " " << definition.mDefault.Describe();
    }
    EXPECT_EQ(JVL::GetAttributeFromMap(table, "title").mFlags, 2u);
    EXPECT_EQ(JVL::GetAttributeFromMap(table, "bg-image-hover").mFlags, 4u);
    // Asks the map itself, as count reports a missing name without a definition having to be
    // returned.
    for (const char* unreadable : {"offset-x", "rotate", "opengl-overlay-color", "popup-position", "bg-noise"})
        EXPECT_EQ(table.mDefinitions.count(unreadable), 0u) << unreadable;
}

TEST(DeclaredAttributes, GetSetAndCopy)
{
    SmartComponent parent("parent");
    parent.setSize(200, 200);
    auto owned = std::make_unique<SmartComponent>("c");
    SmartComponent& c = *owned;
    c.setBounds(5, 6, 30, 40);
    parent.addAndMakeVisible(&c);
    parent.AddSmartChild(owned.release());

    c.SetAttribute("x", AttributeValue(12));
    EXPECT_EQ(c.getBounds(), juce::Rectangle<int>(12, 6, 30, 40)) << "setting x keeps the size";
    c.SetAttribute("w", AttributeValue(50));
    EXPECT_EQ(c.getWidth(), 50);
    // The fraction is cut off, not rounded: 12.7 is stored as 12, where rounding would give 13.
    c.SetAttribute("max-width", AttributeValue(12.7));
    EXPECT_EQ(c.mFlexProperties.mMaxWidth, 12);
    EXPECT_THROW(c.SetAttribute("max-width", AttributeValue("wide")), std::invalid_argument);

    c.mResizeMode = SmartComponent::kResizeModeScale;
    c.SetAttribute("using-scale", AttributeValue(false));
    EXPECT_EQ(c.mResizeMode, SmartComponent::kResizeModeScale) << "false leaves the mode";
    // Unlike "using-scale", this attribute acts on false as well: it switches the mode to fixed.
    c.SetAttribute("is-resizing", AttributeValue(false));
    EXPECT_EQ(c.mResizeMode, SmartComponent::kResizeModeFixed);
    EXPECT_FALSE(c.GetAttribute("is-resizing").ToBool());

    // Only the parent's flag changes, so "disable" has to report the effective state and not just
    // the component's own setting.
    parent.setEnabled(false);
    EXPECT_TRUE(c.GetAttribute("disable").ToBool()) << "disabled through its parent";
    parent.setEnabled(true);
    c.SetAttribute("hide", AttributeValue(true));
    EXPECT_FALSE(c.isVisible());
    c.SetAttribute("hover-color", AttributeValue(juce::Colour(0x80FFFFFFu)));
    EXPECT_EQ(c.GetAttribute("hover-color").ToColour().getARGB(), 0x80FFFFFFu);
    c.SetAttribute("title", AttributeValue("renamed"));
    // Both the SmartComponent name and the JUCE component name have to follow the title.
    EXPECT_EQ(c.GetName(), "renamed");
    EXPECT_EQ(c.getName(), "renamed");

    // Copying takes everything but the title; the image as a path.
    logtest::TempDir folder;
    juce::Image image(juce::Image::ARGB, 4, 4, true);
    {
        // The inner scope closes the stream, so the picture is completely written before it is
        // loaded.
        juce::FileOutputStream stream{juce::File(juce::String(folder / "knob.png"))};
        juce::PNGImageFormat().writeImageToStream(image, stream);
    }
    CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(folder.Path() + "/");
    SmartComponent source("source");
    source.setBounds(1, 2, 3, 4);
    source.mTooltipText = "tip";
    source.mFlexProperties.mFlex = 3;
    ASSERT_TRUE(source.SetDrawableImage("bg-image", "knob.png", true));
    SmartComponent copy("copy");
    copy.CopyAttributesFrom(source);
    EXPECT_EQ(copy.GetName(), "copy");
    EXPECT_EQ(copy.getBounds(), juce::Rectangle<int>(1, 2, 3, 4));
    EXPECT_EQ(copy.mTooltipText, "tip");
    EXPECT_EQ(copy.mFlexProperties.mFlex, 3);
    EXPECT_EQ(copy.GetBackgroundImagePath(), folder / "knob.png");
    // The folder setting and the image manager are shared by the whole process. Both are reset so
    // that later tests neither look in the temporary folder nor meet images loaded from it.
    CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(ContentDir());
    CSingleton<JVL::VeloranImageManager>::DestroyInstance();
}

TEST(FocusTraversal, SkipsWhatCannotTakeTheFocus)
{
    FocusWindow window;
    std::vector<SmartComponent*>& items = window.mItems;
    items[1]->setVisible(false);
    items[2]->setWantsKeyboardFocus(false);
    // A candidate in a disabled parent is skipped even when it is enabled itself.
    auto holder = std::make_unique<SmartComponent>("holder");
    holder->setBounds(0, 0, 10, 10);
    window.mRoot->addAndMakeVisible(holder.get());
    // Only the JUCE parent changes here; no AddSmartChild call goes with the move.
    items[3]->getParentComponent()->removeChildComponent(items[3]);
    holder->addAndMakeVisible(items[3]);
    holder->setEnabled(false);
    window.mRoot->AddSmartChild(holder.release());

    window.mLayer.mCurrent = 0;
    SmartComponent* next = UI::FindNextKeyboardFocusTarget(items[0], true);
    EXPECT_EQ(next, items[4]);
    // Item 4 is missing from the log because the accepted target is returned without being
    // reported to the layer.
    EXPECT_EQ(window.mLayer.mVisited, (std::vector<std::string>{"item1", "item2", "item3"}))
        << "each skipped candidate becomes the current position";

    // Backwards from item 4 wraps round to item 0.
    window.mLayer.mVisited.clear();
    window.mLayer.mCurrent = 4;
    EXPECT_EQ(UI::FindNextKeyboardFocusTarget(items[4], false), items[0]);
    EXPECT_EQ(window.mLayer.mVisited, (std::vector<std::string>{"item3", "item2", "item1"}));

    // An accessibility-ignored candidate is skipped too.
    items[4]->setAccessible(false);
    window.mLayer.mCurrent = 0;
    // Items 1 to 4 are all rejected now, so the ring comes back to the starting item, which is a
    // valid answer while it can take the focus.
    EXPECT_EQ(UI::FindNextKeyboardFocusTarget(items[0], true), items[0]) << "round to itself";

    // Nothing can take the focus: the search stops instead of cycling.
    items[0]->setEnabled(false);
    window.mLayer.mCurrent = 0;
    window.mLayer.mAsked = 0;
    EXPECT_EQ(UI::FindNextKeyboardFocusTarget(items[0], true), nullptr);
    // Five items make one lap of five requests; the limit leaves room for one more.
    EXPECT_LE(window.mLayer.mAsked, 6);
    EXPECT_EQ(UI::FindNextKeyboardFocusTarget(nullptr, true), nullptr);
}

TEST(FocusTraversal, TabShiftTabAndShortcutsInTheKeyHandler)
{
    FocusWindow window;
    std::vector<SmartComponent*>& items = window.mItems;
    FocusItem::sFocused = nullptr;
    window.mLayer.mCurrent = 0;
    EXPECT_TRUE(items[0]->keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
    EXPECT_EQ(FocusItem::sFocused, items[1]);
    // The recording override does not tell the layer about the move, so the position is stated by
    // hand. Backwards from index 1 then gives index 0.
    window.mLayer.SetCurrentComponent(items[1]);
    EXPECT_TRUE(items[1]->keyPressed(juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ(FocusItem::sFocused, items[0]) << "Shift+Tab walks backwards";

    // When the search finds nothing, the manager's first component, always forward.
    for (SmartComponent* item : items)
        item->setWantsKeyboardFocus(false);
    window.mLayer.mCurrent = 0;
    FocusItem::sFocused = nullptr;
    // Item 0 is the front of the ring; a fallback that followed Shift+Tab backwards would have
    // returned item 4. The fallback target is taken although it does not want the focus either.
    EXPECT_TRUE(items[2]->keyPressed(juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE(window.mLayer.mFirstAskedForward);
    EXPECT_EQ(FocusItem::sFocused, items[0]);

    // A declared shortcut moves the focus straight to its component.
    window.mLayer.mShortcuts["Ctrl+k"] = items[2];
    FocusItem::sFocused = nullptr;
    EXPECT_TRUE(items[4]->keyPressed(juce::KeyPress('k', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ(FocusItem::sFocused, items[2]);
    // "Ctrl+j" is not in the map, so the key is reported as unused and JUCE can offer it
    // elsewhere.
    EXPECT_FALSE(items[4]->keyPressed(juce::KeyPress('j', juce::ModifierKeys::ctrlModifier, 0)));

    // Without a layer, Tab is not the component's key.
    SmartComponent lonely("lonely");
    EXPECT_FALSE(lonely.keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
}
