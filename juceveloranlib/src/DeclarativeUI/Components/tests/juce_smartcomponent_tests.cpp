/*
 * Checks SmartComponent as a node in a tree and as a source of notifications. A parent keeps an
 * entry for each registered child with its relative and unscaled bounds, and places the child from
 * that entry when its own size changes. RecordingListener and SignalLog write what they receive as
 * strings, so a test can compare content and order in one list. Several tests destroy listeners or
 * components while a notification is running, or have one side outlive the other; the order of
 * declarations and resets there is part of what is tested.
 */
#include "ComponentsTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Components/UrlLauncher.h"
#include "juceveloranlib/src/DeclarativeUI/Components/tests/Inside.h"

// The component's children and layout, its listeners, visibility, mouse and
// key handling, rotation, opacity and text fitting.

using namespace ComponentsTest;
using Veloran::Inside;

namespace
{
// Makes a child that has no parent yet. Bounds and mode are set before it is added, because the
// parent's entry takes its first bounds from the child.
std::unique_ptr<SmartComponent> Child(const std::string& name, juce::Rectangle<int> bounds,
                                      std::int32_t mode = SmartComponent::kResizeModeResizing)
{
    auto child = std::make_unique<SmartComponent>(name);
    child->setBounds(bounds);
    child->mResizeMode = mode;
    return child;
}

// Counts the signal emissions of a component by name.
struct SignalLog
{
    // Connects a recorder to the named signal. The signature picks the cast: a signal without
    // argument is logged as its bare name, an int or string signal as name and value, such as
    // "MouseHover 1". A signature without a case fails the test. The name is copied into each
    // lambda because callers pass temporaries that are gone when the signal fires. The lambdas
    // also hold this, so the log has to stay where it is while connected.
    void Watch(SmartComponent& component, const std::string& name)
    {
        UI::SignalSlotEntry entry;
        ASSERT_TRUE(component.GetSignal(name, entry)) << name;
        const std::string key = name;
        switch (entry.mSignature)
        {
        case UI::e_void_void:
            mConnections.emplace_back(
                boost::any_cast<UI::SignalType<UI::e_void_void>*>(entry.mValue)->connect([this, key] {
                    mEvents.push_back(key);
                }));
            break;
        case UI::e_void_int:
            mConnections.emplace_back(
                boost::any_cast<UI::SignalType<UI::e_void_int>*>(entry.mValue)->connect([this, key](int v) {
                    mEvents.push_back(key + " " + std::to_string(v));
                }));
            break;
        case UI::e_void_string:
            mConnections.emplace_back(
                boost::any_cast<UI::SignalType<UI::e_void_string>*>(entry.mValue)
                    ->connect([this, key](const std::string& v) { mEvents.push_back(key + " " + v); }));
            break;
        default:
            FAIL() << "signature " << entry.mSignature;
        }
    }
    std::vector<std::string> mEvents;
    // Declared after mEvents and therefore destroyed before it, so no signal can write into a list
    // that is gone.
    std::vector<boost::signals2::scoped_connection> mConnections;
};

class AlphaCounter : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    // JUCE calls this from setAlpha when the stored 8-bit alpha changes, so the count tells real
    // changes from repeated ones.
    void alphaChanged() override { ++mAlphaChanges; }
    int mAlphaChanges = 0;
};
} // namespace

TEST(SmartComponentChildren, RegistryOwnsAndLaysOutTheChildren)
{
    Parented tree(200, 100);
    SmartComponent* resizing = tree.Add(Child("resizing", {20, 10, 50, 40}));
    SmartComponent* fixed = tree.Add(Child("fixed", {0, 0, 30, 30}, SmartComponent::kResizeModeFixed));
    EXPECT_EQ(tree.mParent->GetSmartChildCount(), 2u);
    EXPECT_EQ(tree.mParent->GetLastChildName(), "fixed");
    const SmartComponent::SmartChildEntry* entry = tree.mParent->FindEntry(resizing);
    ASSERT_NE(entry, nullptr);
    // The share is computed in float, as a product with the reciprocal, and then widened. The
    // expected value repeats these steps, since 0.1 in double would differ by more than
    // EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(entry->mRelativeBounds[0], static_cast<double>(20.0f * (1.0f / 200.0f)));
    EXPECT_DOUBLE_EQ(entry->mUnscaledBounds[2], 50.0);

    // The width doubles and the height triples, so each share is applied to its own side: x = 20 /
    // 200 * 400 = 40, y = 10 / 100 * 300 = 30, and the size 50 x 40 becomes 100 x 120.
    tree.mParent->setSize(400, 300);
    EXPECT_EQ(resizing->getBounds(), juce::Rectangle<int>(40, 30, 100, 120));
    EXPECT_EQ(fixed->getBounds(), juce::Rectangle<int>(0, 0, 30, 30)) << "a fixed child keeps its bounds";

    // An index past the end and an unknown name both give null.
    EXPECT_EQ(tree.mParent->GetSmartChild(5), nullptr);
    EXPECT_EQ(tree.mParent->TakeSmartChild("none"), nullptr);
    // Taking a child ends the registration and hands the ownership to the caller, here to the
    // unique_ptr. Leaving JUCE's own list of children is the separate call below.
    std::unique_ptr<SmartComponent> taken(tree.mParent->TakeSmartChild("fixed"));
    EXPECT_EQ(taken.get(), fixed);
    EXPECT_EQ(tree.mParent->GetSmartChildCount(), 1u);
    tree.mParent->removeChildComponent(taken.get());
    tree.mParent->DetachSmartChild(taken.get()) /* not registered: nothing */;
    // Deleting destroys the child too, and JUCE takes a destroyed component out of its parent, so
    // both counts end at 0.
    tree.mParent->DeleteSmartChild(resizing);
    EXPECT_EQ(tree.mParent->GetSmartChildCount(), 0u);
    EXPECT_EQ(tree.mParent->getNumChildComponents(), 0);
}

TEST(SmartComponentChildren, ResizeModes)
{
    struct Case
    {
        const char* mName;
        std::int32_t mMode;
        float mScale;
        float mDesktopScale;
        juce::Rectangle<int> mExpected;
    };
    // A child stored at (10, 20, 31, 41) in a 100 x 100 parent, which then becomes 200 x 100.
    const Case cases[] = {
        {"resizing", SmartComponent::kResizeModeResizing, 1.0f, 1.0f, {20, 20, 62, 41}},
        {"scale 1.5", SmartComponent::kResizeModeScale, 1.5f, 1.0f, {15, 30, 47, 62}},
        // Each bound becomes (d * value + 1) * 0.5: halved at desktop scale 1.
        {"desktop 1", SmartComponent::kResizeModeDesktopScale, 1.0f, 1.0f, {5, 10, 16, 21}},
        {"desktop 2", SmartComponent::kResizeModeDesktopScale, 1.0f, 2.0f, {10, 20, 31, 41}},
        {"fixed", SmartComponent::kResizeModeFixed, 1.0f, 1.0f, {10, 20, 31, 41}},
    };
    // Only the width changes, so resizing doubles x and width: 10 to 20 and 31 to 62. Scale
    // multiplies and rounds: 31 * 1.5 = 46.5 gives 47, 41 * 1.5 = 61.5 gives 62. Desktop scale
    // drops the fraction: (1 * 10 + 1) * 0.5 = 5.5 gives 5, and (2 * 31 + 1) * 0.5 = 31.5 gives
    // 31.
    for (const Case& c : cases)
    {
        UI::ViewContext view;
        view.mScale = c.mScale;
        view.mDesktopScale = c.mDesktopScale;
        Parented tree(100, 100);
        // ResizeDrawables is not called between this and adding the child, unlike in the tests
        // below that use a view. The expected numbers take the child's bounds as the unscaled
        // ones.
        tree.mParent->mViewContext = &view;
        SmartComponent* child = tree.Add(Child("child", {10, 20, 31, 41}, c.mMode));
        tree.mParent->setSize(200, 100);
        EXPECT_EQ(child->getBounds(), c.mExpected) << c.mName;
    }
}

// A host may build the editor long before it shows it, and give its view
// 1 x 1 pixels meanwhile (Ardour does while it loads a session): a panel
// laying itself out then stores the bounds it was given in a parent of no
// size, 1 x 1 or no scale. It keeps its share and is placed where it
// belongs once the parent has its size.
TEST(SmartComponentChildren, BoundsStoredInAParentNotLaidOutKeepTheirShare)
{
    struct Case
    {
        const char* mName;
        juce::Rectangle<int> mParentWhileStored;
        float mScaleWhileStored;
        std::int32_t mMode;
    };
    // Each row makes a share or an unscaled value impossible to compute or useless: a side of 0 or
    // a scale of 0 as divisor, or a parent of a single pixel.
    const Case cases[] = {
        {"no height", {0, 0, 200, 0}, 1.0f, SmartComponent::kResizeModeResizing},
        {"no width", {0, 0, 0, 100}, 1.0f, SmartComponent::kResizeModeResizing},
        {"no size", {0, 0, 0, 0}, 1.0f, SmartComponent::kResizeModeResizing},
        {"1 x 1", {0, 0, 1, 1}, 1.0f, SmartComponent::kResizeModeResizing},
        {"1 x 1, scaled", {0, 0, 1, 1}, 1.0f, SmartComponent::kResizeModeScale},
        {"no scale", {0, 0, 200, 100}, 0.0f, SmartComponent::kResizeModeScale},
    };
    for (const Case& c : cases)
    {
        UI::ViewContext view;
        Parented tree(200, 100);
        tree.mParent->mViewContext = &view;
        tree.mParent->ResizeDrawables();
        // Added while the parent has its real size, so a good share is on record: 0.1, 0.1, 0.25
        // and 0.4. This is what the later store must not overwrite.
        SmartComponent* child = tree.Add(Child("child", {20, 10, 50, 40}, c.mMode));
        view.mScale = c.mScaleWhileStored;
        // The child stores what the parent's layout gave it.
        tree.mParent->setBounds(c.mParentWhileStored);
        // At 1 x 1 the child has shrunk with its parent, and 20, 10, 50 and 40 could not be
        // recovered from such bounds. Storing them as they are would lose the layout for good.
        child->StoreBoundsInParent();
        // The scale is put back before the size, so that the layout started by setSize works with
        // 1.
        view.mScale = 1.0f;
        tree.mParent->setSize(200, 100);
        EXPECT_EQ(child->getBounds(), juce::Rectangle<int>(20, 10, 50, 40)) << c.mName;
    }
}

TEST(SmartComponentChildren, SetChildBoundsStoresRelativeAndUnscaled)
{
    UI::ViewContext view;
    view.mScale = 2.0f;
    Parented tree(200, 100);
    tree.mParent->mViewContext = &view;
    // Lets the parent take up the view's scale of 2 before a child is stored.
    tree.mParent->ResizeDrawables();
    SmartComponent* child = tree.Add(Child("child", {0, 0, 10, 10}));
    // In a 200 x 100 parent the shares are 50 / 200 = 0.25 for x and 50 / 100 = 0.5 for the
    // height. The unscaled values are divided by the scale instead: 50 / 2 = 25 and 100 / 2 = 50.
    child->setBounds(50, 25, 100, 50);
    child->StoreBoundsInParent();
    const SmartComponent::SmartChildEntry* entry = tree.mParent->FindEntry(child);
    EXPECT_DOUBLE_EQ(entry->mRelativeBounds[0], 0.25);
    EXPECT_DOUBLE_EQ(entry->mRelativeBounds[3], 0.5);
    EXPECT_DOUBLE_EQ(entry->mUnscaledBounds[0], 25.0);
    EXPECT_DOUBLE_EQ(entry->mUnscaledBounds[2], 50.0);

    // A parent of no size gives relative bounds of 0, not NaN.
    SmartComponent empty("empty");
    auto orphan = std::make_unique<SmartComponent>("orphan");
    orphan->setBounds(3, 4, 5, 6);
    empty.addAndMakeVisible(orphan.get());
    SmartComponent* raw = orphan.release();
    // addAndMakeVisible does not own the child in JUCE; registering it does, hence the release
    // just before. The raw pointer stays usable while the parent lives.
    empty.AddSmartChild(raw);
    EXPECT_EQ(empty.FindEntry(raw)->mRelativeBounds[2], 0.0);
    // The child was never stored under a parent with a size, so there is no earlier share to keep,
    // and 0 times 100 leaves it empty.
    empty.setSize(100, 100);
    EXPECT_EQ(raw->getBounds(), juce::Rectangle<int>(0, 0, 0, 0));
}

TEST(SmartComponentChildren, FindChildLogsOnlyTheOutermostFailure)
{
    Parented tree;
    SmartComponent* middle = tree.Add(Child("middle", {0, 0, 100, 100}));
    // Built by hand, since the tree's Add puts a child under the root and this one has to sit one
    // level deeper.
    auto grandchild = std::make_unique<SmartComponent>("grandchild");
    middle->addAndMakeVisible(grandchild.get());
    middle->AddSmartChild(grandchild.release());

    ChannelLog log("gui");
    // The grandchild exists but is not a direct child, so the search without recursion must miss
    // it and log the failure.
    EXPECT_EQ(tree.mParent->FindChild("grandchild", false), nullptr);
    EXPECT_EQ(log.Count("Child grandchild not found for component parent - recursive search : 0"), 1);
    EXPECT_NE(tree.mParent->FindChild("grandchild", true), nullptr);
    // The log is not cleared between the lookups, so the counts add up: the 1 is still the message
    // of the first search.
    EXPECT_EQ(log.Count("not found"), 1) << "a recursive hit logs nothing";
    EXPECT_EQ(tree.mParent->FindChild("nobody", true), nullptr);
    // The search also fails inside "middle", which has to keep quiet: one message per failed call,
    // not one per level.
    EXPECT_EQ(log.Count("not found"), 2) << "a failing recursive search logs one message in all";
    EXPECT_EQ(log.Count("Child nobody not found for component parent - recursive search : 1"), 1);
}

// The lookup by name answers what a walk over the children in their order
// would: the first of children of one name, through removals and renames.
TEST(SmartComponentChildren, LookupByNameFollowsAddingRemovingAndRenaming)
{
    // The order of adding matters here: twin, other, twin, last. Of two children with one name,
    // the earlier is the one to be found.
    Parented tree;
    SmartComponent& parent = *tree.mParent;
    SmartComponent* first = tree.Add(Child("twin", {0, 0, 10, 10}));
    SmartComponent* other = tree.Add(Child("other", {0, 0, 10, 10}));
    SmartComponent* second = tree.Add(Child("twin", {0, 0, 10, 10}));
    SmartComponent* last = tree.Add(Child("last", {0, 0, 10, 10}));
    EXPECT_EQ(parent.FindChild("twin", false), first);

    // Renamed through its attribute: found under the new name only, and
    // before a later child of that name.
    other->SetAttribute("title", JVL::AttributeValue(std::string("twin")));
    EXPECT_EQ(parent.FindChild("other", false), nullptr);
    EXPECT_EQ(parent.FindEntry(other)->mName, "twin");
    // Taking by name follows the same rule and removes the first twin. The renamed child, second
    // in the order, is the next to be found.
    std::unique_ptr<SmartComponent> taken(parent.TakeSmartChild("twin"));
    EXPECT_EQ(taken.get(), first);
    EXPECT_EQ(parent.FindChild("twin", false), other);
    parent.DeleteSmartChild(other);
    EXPECT_EQ(parent.FindChild("twin", false), second);
    // Detaching ends the registration without destroying the child, so the test has to own it from
    // here on.
    parent.DetachSmartChild(second);
    EXPECT_EQ(parent.FindChild("twin", false), nullptr);
    std::unique_ptr<SmartComponent> detached(second);

    // The last child renamed is still the previous sibling of the next one.
    last->SetComponentName("renamed");
    EXPECT_EQ(parent.GetLastChildName(), "renamed");
    EXPECT_EQ(parent.FindChild(parent.GetLastChildName(), false), last);
    // A component that is not registered is renamed alone.
    taken->SetComponentName("last");
    EXPECT_EQ(parent.FindChild("last", false), nullptr);

    // Registering again appends: the child now comes after "renamed", and these two make the count
    // of 2.
    parent.AddSmartChild(detached.release());
    EXPECT_EQ(parent.FindChild("twin", false), second);
    EXPECT_EQ(parent.GetSmartChildCount(), 2u);
    // Clearing must empty the lookup by name as well, or it would still answer with children the
    // parent no longer has. The child added next reuses the name and must be found as the new one.
    parent.ClearSmartChildren();
    EXPECT_EQ(parent.FindChild("twin", false), nullptr);
    EXPECT_EQ(parent.FindChild("renamed", false), nullptr);
    SmartComponent* again = tree.Add(Child("twin", {0, 0, 10, 10}));
    EXPECT_EQ(parent.FindChild("twin", false), again);
}

TEST(SmartComponentListeners, BothSidesForgetEachOther)
{
    auto listener = std::make_unique<RecordingListener>();
    {
        SmartComponent component("button");
        component.AddListener(listener.get());
        // Adding the same listener again changes nothing on either side: one entry in the
        // component and one in the listener.
        component.AddListener(listener.get());
        EXPECT_EQ(Inside<UI::SmartComponent>(component).GetListenerCount(), 1u);
        EXPECT_EQ(listener->GetComponents().size(), 1u);
        component.RemoveListener(listener.get());
        EXPECT_EQ(Inside<UI::SmartComponent>(component).GetListenerCount(), 0u);
        EXPECT_TRUE(listener->GetComponents().empty());
        component.AddListener(listener.get());
    }
    // The component went first: the listener no longer refers to it.
    EXPECT_TRUE(listener->GetComponents().empty());
    EXPECT_EQ(listener->mEvents, (std::vector<std::string>{"deleted button"}));

    SmartComponent component("button");
    component.AddListener(listener.get());
    // The listener goes while the component lives and has to sign itself off. If the component
    // still held it, the mouseEnter below would call a destroyed object.
    listener.reset();
    EXPECT_EQ(Inside<UI::SmartComponent>(component).GetListenerCount(), 0u) << "the listener went first";
    component.mouseEnter(SmartComponent::MakeSyntheticMouseEvent(&component));

    // A listener whose answer to the deletion destroys the other ones: they
    // are not called any more (run under AddressSanitizer).
    struct Owner : RecordingListener
    {
        void OnComponentDeleted(SmartComponent* c) override
        {
            // Records first, then destroys listeners that the component's destructor may not have
            // reached yet. The component therefore has to check that a listener is still
            // registered before it calls it.
            RecordingListener::OnComponentDeleted(c);
            mOwned.clear();
        }
        std::vector<std::unique_ptr<RecordingListener>> mOwned;
    };
    {
        auto owner = std::make_unique<Owner>();
        auto doomed = std::make_unique<SmartComponent>("panel");
        // Listeners are kept in address order, so the owner's place among them is not fixed. Four
        // others make it likely that some come after it.
        for (int i = 0; i < 4; ++i)
        {
            owner->mOwned.push_back(std::make_unique<RecordingListener>());
            doomed->AddListener(owner->mOwned.back().get());
        }
        doomed->AddListener(owner.get());
        doomed.reset();
        EXPECT_EQ(owner->mEvents, (std::vector<std::string>{"deleted panel"}));
    }

    RecordingListener other;
    // Forgetting null, or a component that was never added, leaves the list empty.
    other.ForgetComponent(nullptr);
    other.ForgetComponent(&component);
    EXPECT_TRUE(other.GetComponents().empty());
}

TEST(SmartComponentListeners, NotificationsSurviveListenersThatLeaveOrDestroyTheComponent)
{
    // A listener that removes the next one and one that deletes the component in OnClick.
    struct Remover : RecordingListener
    {
        void OnClick(SmartComponent* c, const juce::MouseEvent& e) override
        {
            RecordingListener::OnClick(c, e);
            // Runs while the component is still going through its listeners, so entries vanish
            // from the set being walked.
            for (ISmartComponentListener* other : mOthers)
                c->RemoveListener(other);
        }
        std::vector<ISmartComponentListener*> mOthers;
    };
    struct Closer : RecordingListener
    {
        void OnClick(SmartComponent* c, const juce::MouseEvent& e) override
        {
            RecordingListener::OnClick(c, e);
            // Destroys the component inside its own mouseUp. The event is recorded before this
            // because c dangles afterwards, and mouseUp itself must not touch the component once
            // the listener returns.
            mOwned.reset();
        }
        std::unique_ptr<SmartComponent> mOwned;
    };
    auto component = std::make_unique<SmartComponent>("popup");
    std::vector<std::unique_ptr<RecordingListener>> listeners;
    auto remover = std::make_unique<Remover>();
    for (int i = 0; i < 4; ++i)
    {
        listeners.push_back(std::make_unique<RecordingListener>("l" + std::to_string(i)));
        remover->mOthers.push_back(listeners.back().get());
    }
    component->AddListener(remover.get());
    for (auto& listener : listeners)
        component->AddListener(listener.get());
    component->mouseUp(SmartComponent::MakeSyntheticMouseEvent(component.get()));
    EXPECT_EQ(remover->mEvents.front(), "click popup");
    // The set is ordered by address: the listeners before the remover heard
    // the click, those after it were removed on the way and hear nothing.
    for (auto& listener : listeners)
    {
        // std::less orders any two pointers, while a plain < between unrelated objects is
        // unspecified. The pointers are compared as the interface type, the type the set holds.
        const bool before = std::less<UI::ISmartComponentListener*>()(listener.get(), remover.get());
        EXPECT_EQ(listener->mEvents.empty(), !before);
        EXPECT_FALSE(component->HasListener(listener.get()));
    }

    Closer closer;
    RecordingListener after;
    closer.mOwned = std::make_unique<SmartComponent>("popup");
    SmartComponent* raw = closer.mOwned.get();
    raw->AddListener(&closer);
    // A second listener gives the component someone left to notify after it was destroyed, if the
    // address order puts it behind the closer.
    raw->AddListener(&after);
    raw->mouseUp(SmartComponent::MakeSyntheticMouseEvent(raw));
    EXPECT_EQ(closer.mOwned, nullptr);
    // The destroyed component has signed off from this listener too, so no dangling pointer stays
    // in its list.
    EXPECT_TRUE(after.GetComponents().empty());
}

TEST(SmartComponentVisibility, ListenersMayRefuseAndTheSignalsStillReport)
{
    SmartComponent component("panel");
    component.setSize(10, 10);
    component.setVisible(true);
    RecordingListener first("first");
    RecordingListener second("second");
    // One refusal is enough to keep the component as it is, though the other listener agrees.
    second.mAllowVisibility = false;
    component.AddListener(&first);
    component.AddListener(&second);
    SignalLog signals;
    for (const char* name : {"VisibilityChanged", "IsVisible", "IsNotVisible", "SwitchToVisible", "SwitchToNotVisible"})
        signals.Watch(component, name);

    component.setVisible(false);
    EXPECT_TRUE(component.isVisible()) << "refused";
    // The request is kept apart from the actual state: the component remembers that it was asked
    // to hide while isVisible stays true.
    EXPECT_FALSE(component.mRequestedVisible);
    // Both listeners are asked, whichever of them refuses, and neither gets a "visibility" event,
    // because nothing changed. The signals below report the request, not the outcome.
    EXPECT_EQ(first.mEvents, (std::vector<std::string>{"allow 0 panel"}));
    EXPECT_EQ(second.mEvents, (std::vector<std::string>{"allow 0 panel"}));
    EXPECT_EQ(signals.mEvents, (std::vector<std::string>{"VisibilityChanged 0", "IsNotVisible", "SwitchToNotVisible"}));

    signals.mEvents.clear();
    component.setVisible(true);
    EXPECT_EQ(signals.mEvents, (std::vector<std::string>{"VisibilityChanged 1", "IsVisible"}))
        << "no switch for a component that was visible";

    second.mAllowVisibility = true;
    first.mEvents.clear();
    // With everyone agreeing, the listener hears twice: the question before the change and the
    // notice of it.
    component.setVisible(false);
    EXPECT_FALSE(component.isVisible());
    EXPECT_EQ(first.mEvents, (std::vector<std::string>{"allow 0 panel", "visibility 0 panel"}));
}

TEST(SmartComponentEvents, MouseNotificationsInOrder)
{
    SmartComponent component("button");
    component.setSize(20, 20);
    RecordingListener listener;
    component.AddListener(&listener);
    SignalLog signals;
    for (const char* name : {"MouseDown", "MouseDownVoid", "MouseUpVoid", "MouseHover", "ComponentDraggedY"})
        signals.Watch(component, name);
    // One event object serves all the calls, so the position at the drag equals that at the press.
    // This is why ComponentDraggedY reports 0.
    const juce::MouseEvent e = SmartComponent::MakeSyntheticMouseEvent(&component);
    component.mouseEnter(e);
    component.mouseDown(e);
    component.mouseDrag(e);
    component.mouseUp(e);
    component.mouseExit(e);
    // The click is sent from mouseUp, ahead of "up". The signals have no click of their own.
    EXPECT_EQ(listener.mEvents, (std::vector<std::string>{"enter button", "down button", "drag button", "click button",
                                                          "up button", "exit button"}));
    EXPECT_EQ(signals.mEvents, (std::vector<std::string>{"MouseHover 1", "MouseDown button", "MouseDownVoid",
                                                         "ComponentDraggedY 0", "MouseUpVoid", "MouseHover 0"}));

    listener.mEvents.clear();
    // This moves the click to the press, ahead of "down", and the release then sends only "up".
    // There is still one click for a press and a release.
    component.mClickOnMouseDown = true;
    component.mouseDown(e);
    component.mouseUp(e);
    EXPECT_EQ(listener.mEvents, (std::vector<std::string>{"click button", "down button", "up button"}));

    // Disabled: the signals, enter and exit still; clicks and drags do not reach the listeners.
    listener.mEvents.clear();
    signals.mEvents.clear();
    component.setEnabled(false);
    component.mouseEnter(e);
    component.mouseDown(e);
    component.mouseDrag(e);
    component.mouseUp(e);
    // Down and up are withheld from the listener as well, while each signal is emitted as for an
    // enabled component.
    EXPECT_EQ(listener.mEvents, (std::vector<std::string>{"enter button"}));
    EXPECT_EQ(signals.mEvents, (std::vector<std::string>{"MouseHover 1", "MouseDown button", "MouseDownVoid",
                                                         "ComponentDraggedY 0", "MouseUpVoid"}));
}

TEST(SmartComponentEvents, KeysAndTheReturnClick)
{
    SmartComponent component("button");
    RecordingListener listener;
    component.AddListener(&listener);
    // Return is played as a press and a release. Hover is switched on for the release and off
    // again afterwards, as the check after this shows.
    EXPECT_TRUE(component.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(listener.mEvents, (std::vector<std::string>{"down button", "click button", "up hovered button"}))
        << "one click, hovered during the mouse up";
    EXPECT_FALSE(component.IsHovered());

    // With the flag off the key is reported as not handled, which lets JUCE offer it elsewhere.
    component.mReturnKeyClicks = false;
    EXPECT_FALSE(component.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    listener.mEvents.clear();
    // The result is the listener's answer: the key is delivered, as the list below shows, but it
    // counts as handled only if the listener says so.
    EXPECT_FALSE(component.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    listener.mAnswer = true;
    EXPECT_TRUE(component.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_TRUE(component.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(listener.mEvents, (std::vector<std::string>{"up-arrow button", "down-arrow button", "escape button"}));
    // Other keys are not handled, even with a listener that would answer true.
    EXPECT_FALSE(component.keyPressed(juce::KeyPress('a')));

    SmartComponent lonely("lonely");
    EXPECT_FALSE(lonely.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey))) << "no listener: not handled";

    // The accessibility press is the Return key.
    listener.mEvents.clear();
    // Switched on again first, because the accessibility press takes the same path as the key and
    // would do nothing without it.
    component.mReturnKeyClicks = true;
    std::unique_ptr<juce::AccessibilityHandler> handler = component.createAccessibilityHandler();
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::unspecified);
    ASSERT_TRUE(handler->getActions().invoke(juce::AccessibilityActionType::press));
    // Three events, as for the Return key: down, click and up.
    EXPECT_EQ(listener.mEvents.size(), 3u);
}

TEST(SmartComponentEvents, UrlsOpenOnlyWithoutAShell)
{
    std::vector<std::string> opened;
    // Records the address instead of opening a browser. The lambda refers to the local list, so
    // the override is removed with an empty function before the test ends.
    Veloran::TestAccess<UI::UrlLauncherOverride>::SetUrlLauncher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    SmartComponent component("link");
    component.SetUrl("https://example.org/a?b=c");
    component.mouseDown(SmartComponent::MakeSyntheticMouseEvent(&component));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a?b=c"}));
    // Setting an address also changes the cursor, so that the component looks like a link.
    EXPECT_EQ(component.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::PointingHandCursor));
    Veloran::TestAccess<UI::UrlLauncherOverride>::SetUrlLauncher({});

    struct Case
    {
        const char* mUrl;
        bool mLaunchable;
    };
    const Case cases[] = {
        {"https://example.org", true},
        {"HTTP://example.org/x", true},
        {"mailto:someone@example.org", true},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"https://example.org/\"$(touch /tmp/x)\"", true},
        {"https://example.org/\nsecond line", false},
        {"", false},
    };
    // These rows ask only the predicate and launch nothing. The scheme decides, whatever its case;
    // other schemes, bare paths and empty text are refused. A line break rules out even an
    // accepted scheme, while quotes and shell characters do not.
    for (const Case& c : cases)
        EXPECT_EQ(UI::IsLaunchableUrl(c.mUrl), c.mLaunchable) << c.mUrl;
}

TEST(SmartComponentLook, RotationOpacityAndHover)
{
    SmartComponent component("knob");
    component.setSize(40, 20);
    component.SetRotation(0.0f);
    EXPECT_FALSE(component.isTransformed()) << "0 degrees installs no transform";
    component.SetRotation(90.0f);
    EXPECT_TRUE(component.isTransformed());
    // The component turns about its centre (20, 10). The corner lies at (-20, -10) from there, a
    // quarter turn in y-down coordinates makes that (10, -20), and adding the centre gives (30,
    // -10).
    const juce::Point<float> corner = juce::Point<float>(0.0f, 0.0f).transformedBy(component.getTransform());
    EXPECT_NEAR(corner.x, 30.0f, 1e-4f);
    EXPECT_NEAR(corner.y, -10.0f, 1e-4f);
    component.SetRotation(0.0f);
    EXPECT_TRUE(component.getTransform().isIdentity());
    // Away from the parent's origin the component still turns about its own
    // centre, also after it moved.
    component.setTopLeftPosition(100, 50);
    component.SetRotation(90.0f);
    // The centre of the component's area as its parent sees it.
    const auto centre = [&] {
        // JUCE applies a component's transform in the parent's coordinates, after the position, so
        // the position is added before transforming. A centre that maps to itself shows that the
        // pivot is right.
        return (juce::Point<float>(20.0f, 10.0f) + component.getPosition().toFloat())
            .transformedBy(component.getTransform());
    };
    EXPECT_NEAR(centre().x, 120.0f, 1e-3f);
    EXPECT_NEAR(centre().y, 60.0f, 1e-3f);
    // Moving has to renew the transform. With the pivot left at (120, 60), the new centre (30, 20)
    // would be swung to (160, -30).
    component.setTopLeftPosition(10, 10);
    EXPECT_NEAR(centre().x, 30.0f, 1e-3f);
    EXPECT_NEAR(centre().y, 20.0f, 1e-3f);
    component.SetRotation(0.0f);
    component.setTopLeftPosition(0, 0);

    AlphaCounter faded("faded");
    auto child = std::make_unique<AlphaCounter>("child");
    AlphaCounter* rawChild = child.get();
    faded.addAndMakeVisible(rawChild);
    faded.AddSmartChild(child.release());
    // True passes the opacity on to the registered children, so both counters go up.
    faded.SetOpacity(0.5f, true);
    EXPECT_EQ(faded.mAlphaChanges, 1);
    EXPECT_EQ(rawChild->mAlphaChanges, 1);
    // 0.5 and 0.5005 both round to 128 of 255, so nothing changes. Read back, that is about 0.502,
    // hence the tolerance of 0.003.
    faded.SetOpacity(0.5005f, false);
    EXPECT_EQ(faded.mAlphaChanges, 1) << "the same 8-bit alpha calls nothing";
    EXPECT_NEAR(faded.getAlpha(), 0.5f, 0.003f);

    EXPECT_FALSE(component.IsHovered());
    // Forces the hover without a mouse event; IsHovered reports it like a real one.
    component.mForcedHover = true;
    EXPECT_TRUE(component.IsHovered());
    component.SetHoverColour(juce::Colour(0x00FFFFFFu));
    component.SetHoverColour(juce::Colour(0x40FFFFFFu));
    EXPECT_EQ(component.GetHoverColour().getARGB(), 0x40FFFFFFu);
}

TEST(SmartComponentLook, TextSignalsColoursAndFitting)
{
    Parented tree(300, 100);
    SmartComponent* label = tree.Add(Child("label", {10, 10, 50, 20}));
    label->SetFont(InterFont(16.0f));
    SignalLog signals;
    signals.Watch(*label, "TextChanged");
    signals.Watch(*label, "TextChangedVoid");
    label->SetText("abc");
    label->SetText("abc");
    EXPECT_EQ(signals.mEvents, (std::vector<std::string>{"TextChanged abc", "TextChangedVoid"}));

    // Fitting the width follows the upper-cased text with a space on each side.
    label->mTextCase = JVL::ZDrawable::kTextCaseUpper;
    label->SetFitWidthToText(true);
    EXPECT_FALSE(label->IsFitHeightToText());
    label->SetText("wide");
    const int expected =
        static_cast<int>(std::ceil(label->GetScaledFont().getStringWidthFloat(juce::String(" WIDE "))));
    // The width is rounded up to whole pixels, so the last glyph is not cut off.
    EXPECT_EQ(label->getWidth(), expected);
    // Without this the next layout of the parent would return the label to its old width of 50.
    EXPECT_DOUBLE_EQ(tree.mParent->FindEntry(label)->mUnscaledBounds[2], expected) << "stored in the parent";

    // The text colour follows the enablement.
    label->SetTextColour(juce::Colour(0xFF112233u));
    EXPECT_EQ(label->mTextColour.getARGB(), 0xFF112233u);
    EXPECT_EQ(label->mTextDisableColour.getARGB(), 0xFF112233u) << "an unset disabled colour takes it too";
    // Set directly, this leaves the current colour alone; the change of enablement below is what
    // selects it.
    label->mTextDisableColour = juce::Colour(0xFF445566u);
    // JUCE counts a component as disabled when its parent is, and tells the children, so the label
    // follows without being disabled itself.
    tree.mParent->setEnabled(false);
    EXPECT_EQ(label->mTextColour.getARGB(), 0xFF445566u) << "disabled through its parent";
    tree.mParent->setEnabled(true);
    EXPECT_EQ(label->mTextColour.getARGB(), 0xFF112233u);
}

TEST(SmartComponentLook, GeometryTexts)
{
    Parented tree(300, 100);
    SmartComponent* child = tree.Add(Child("child", {1, 2, 30, 40}));
    // The position printed is the one passed in, not the child's own (1, 2); the sizes come from
    // the components. The parent part is left out for a component without a parent.
    EXPECT_EQ(child->DescribeGeometry(5, 6), "Component child (x:5,y:6)(w:30,h:40) Parent parent (w:300,h:100)");
    EXPECT_EQ(tree.mParent->DescribeGeometry(0, 0), "Component parent (x:0,y:0)(w:300,h:100)");
    // These setters change the bounds but not the parent's entry. When the parent doubles to 600 x
    // 200, the child is therefore placed from the stored (1, 2, 30, 40), and the 7 x 8 is gone.
    child->SetWidth(7);
    child->SetHeight(8);
    EXPECT_EQ(child->getBounds(), juce::Rectangle<int>(1, 2, 7, 8));
    tree.mParent->SetSize(600, 200);
    EXPECT_EQ(tree.mParent->getBounds(), juce::Rectangle<int>(0, 0, 600, 200));
    EXPECT_EQ(child->getBounds(), juce::Rectangle<int>(2, 4, 60, 80)) << "laid out again from the stored bounds";

    child->SetAccessibilityTexts("Volume", "The output level", "Drag up", true);
    EXPECT_EQ(child->getTitle(), "Volume");
    EXPECT_EQ(child->getDescription(), "The output level");
    EXPECT_EQ(child->getHelpText(), "Drag up");
}
