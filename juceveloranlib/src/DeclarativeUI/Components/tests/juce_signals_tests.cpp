/*
 * Asks SmartComponent for signals and slots by name and checks what comes back and what it does.
 * GetSignal and GetSlot fill a SignalSlotEntry with a signature code and a boost::any, and the
 * code tells which type the value must be cast to: a pointer to a SignalType for a signal, a
 * callable SlotType for a slot. The tests start with the tables of names, then go on to names
 * offered by a bound view, connections between two components, the effects of the slots, effect
 * stacks and the two mouse groups. CallSlot does the lookup, the signature check and the cast for
 * the tests that run slots.
 */
#include "ComponentsTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/SignalConnector.h"

// The named signals and slots every component offers, created on demand,
// their signatures, and what the slots do.

using namespace ComponentsTest;

namespace
{
// One row of the name tables below. The signature has the same integer type as the entry's code,
// so that rows of different signatures fit one array.
struct SignatureCase
{
    const char* mName;
    std::int32_t mSignature;
};

// Counts how often the creation hooks run.
class CountingComponent : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    // Counts before it forwards, so that a request the base class refuses is counted as well.
    bool CreateSignal(const std::string& name) override
    {
        ++mSignalHooks;
        return SmartComponent::CreateSignal(name);
    }
    bool CreateSlot(const std::string& name) override
    {
        ++mSlotHooks;
        return SmartComponent::CreateSlot(name);
    }
    int mSignalHooks = 0;
    int mSlotHooks = 0;
};

// The parameter-bound view's side: one signal and one slot of its own.
class ViewNames : public UI::IRegisterSignalSlotListener
{
public:
    // Registers the signal by address: the component's entry then points into this view and is
    // good only while the view lives. False for another name tells the component that the view has
    // nothing to offer.
    bool CreateSignalFor(SmartComponent* component, const std::string& name) override
    {
        if (name != "ValueChanged")
            return false;
        component->RegisterSignal(name, &mValueChanged);
        return true;
    }
    bool CreateSlotFor(SmartComponent* component, const std::string& name) override
    {
        if (name != "SetValue")
            return false;
        // The explicit std::function fixes the argument to double, so the entry reports
        // e_void_double and a cast to that SlotType succeeds. The lambda holds this, so a call
        // writes into the view it came from.
        component->RegisterSlot(name, std::function<void(double)>([this](double v) { mValue = v; }));
        return true;
    }
    UI::SignalType<UI::e_void_double> mValueChanged;
    double mValue = 0.0;
};

// Looks up a slot, checks its signature and calls it. Code has to be given by the caller, since it
// selects the SlotType; a cast to another type would throw boost::bad_any_cast, so the signature
// is asserted before it. The function returns void because fatal assertions need that, and they
// leave only this helper: the calling test goes on after a failure.
template <UI::SignalSignature Code, class... Args>
void CallSlot(SmartComponent& component, const std::string& name, Args... args)
{
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(component.GetSlot(name, entry)) << name;
    ASSERT_EQ(entry.mSignature, Code) << name;
    boost::any_cast<UI::SlotType<Code>>(entry.mValue)(args...);
}
} // namespace

// Every name is requested twice. The first request has to create the signal, the second has to
// find it again with the same signature.
TEST(SmartComponentSignals, EveryNameWithItsSignature)
{
    const SignatureCase cases[] = {
        {"ComponentChanged", UI::e_void_string},
        {"MouseDown", UI::e_void_string},
        {"MouseDownVoid", UI::e_void_void},
        {"MouseUpVoid", UI::e_void_void},
        {"MouseDoubleClickVoid", UI::e_void_void},
        {"MouseHover", UI::e_void_int},
        {"IsVisible", UI::e_void_void},
        {"IsNotVisible", UI::e_void_void},
        {"SwitchToVisible", UI::e_void_void},
        {"SwitchToNotVisible", UI::e_void_void},
        {"HeightChanged", UI::e_void_int},
        {"WidthChanged", UI::e_void_int},
        {"ComponentDraggedY", UI::e_void_int},
        {"TextChanged", UI::e_void_string},
        {"TextChangedVoid", UI::e_void_void},
        {"VisibilityChanged", UI::e_void_int},
        {"EnablementChanged", UI::e_void_int},
        {"NewTooltipMessage", UI::e_void_string},
    };
    CountingComponent component("component");
    for (const SignatureCase& c : cases)
    {
        UI::SignalSlotEntry entry;
        ASSERT_TRUE(component.GetSignal(c.mName, entry)) << c.mName;
        EXPECT_EQ(entry.mSignature, c.mSignature) << c.mName;
        UI::SignalSlotEntry again;
        ASSERT_TRUE(component.GetSignal(c.mName, again));
        EXPECT_EQ(again.mSignature, entry.mSignature);
    }
    // The 18 rows make 36 requests but 18 hook calls; a row added to the table raises the number.
    // It is read before the unknown name below is requested, because that request may run the hook
    // as well.
    EXPECT_EQ(component.mSignalHooks, 18) << "a name asked for twice calls the hook once";
    UI::SignalSlotEntry entry;
    EXPECT_FALSE(component.GetSignal("NoSuchSignal", entry));
}

// Covers lookup and signatures alone: no slot is called here, so the names that open, close or
// disable leave the component as it was.
TEST(SmartComponentSignals, EverySlotWithItsSignature)
{
    const SignatureCase cases[] = {
        {"SetImage", UI::e_void_string},
        {"SetBackgroundImage", UI::e_void_string},
        {"SetBackgroundImageHover", UI::e_void_string},
        {"SetBackgroundAndHoverImages", UI::e_void_string},
        {"UpdateOnColorChanged", UI::e_void_void},
        {"SetText", UI::e_void_string},
        {"SetTextUpperCase", UI::e_void_string},
        {"SetTextColor", UI::e_void_string},
        {"SetTextDisableColor", UI::e_void_string},
        {"SetBackgroundColor", UI::e_void_string},
        {"SetBorderColor", UI::e_void_string},
        {"DisplayBorder", UI::e_void_int},
        {"SetForegroundColor", UI::e_void_string},
        {"OpenComponent", UI::e_void_string},
        {"CloseComponent", UI::e_void_string},
        {"OpenComponentVoid", UI::e_void_void},
        {"CloseComponentVoid", UI::e_void_void},
        {"OpenOrCloseVoid", UI::e_void_void},
        {"OpenOrClose", UI::e_void_int},
        {"CloseOrOpen", UI::e_void_int},
        {"SetHeight", UI::e_void_int},
        {"SetWidth", UI::e_void_int},
        {"SimulateMouseDown", UI::e_void_void},
        {"SimulateMouseHover", UI::e_void_int},
        {"SetEnabled", UI::e_void_int},
        {"SetDisabled", UI::e_void_int},
        {"SetEnabledVoid", UI::e_void_void},
        {"SetDisabledVoid", UI::e_void_void},
        {"SetAlpha", UI::e_void_int},
        {"SetInterceptMouseClick", UI::e_void_int},
        {"SetInterceptMouseClickAllowClickOnChildren", UI::e_void_int},
        {"SetNotInterceptMouseClickAllowClickOnChildren", UI::e_void_int},
        {"SetUnderlined", UI::e_void_int},
    };
    CountingComponent component("component");
    for (const SignatureCase& c : cases)
    {
        UI::SignalSlotEntry entry;
        ASSERT_TRUE(component.GetSlot(c.mName, entry)) << c.mName;
        EXPECT_EQ(entry.mSignature, c.mSignature) << c.mName;
        // This request must be answered from the slots already registered, or the hook count after
        // the loop would be 66 instead of 33.
        ASSERT_TRUE(component.GetSlot(c.mName, entry));
    }
    EXPECT_EQ(component.mSlotHooks, 33);
    UI::SignalSlotEntry entry;
    EXPECT_FALSE(component.GetSlot("NoSuchSlot", entry));
}

// Names the component does not know are offered to its register listener, for signals and slots
// alike.
TEST(SmartComponentSignals, UnknownNamesGoToTheBoundView)
{
    SmartComponent component("knob");
    ViewNames view;
    UI::SignalSlotEntry entry;
    // Without a view the name is unknown. The failure is not remembered, so the same request
    // succeeds once the view is registered.
    EXPECT_FALSE(component.GetSignal("ValueChanged", entry));
    component.SetRegisterListener(&view);
    ASSERT_TRUE(component.GetSignal("ValueChanged", entry));
    EXPECT_EQ(entry.mSignature, UI::e_void_double);
    ASSERT_TRUE(component.GetSlot("SetValue", entry));
    // The value in the entry is a copy of the callable, yet the call reaches the view through the
    // captured pointer. 0.25 is exact in binary, which allows the plain comparison.
    boost::any_cast<UI::SlotType<UI::e_void_double>>(entry.mValue)(0.25);
    EXPECT_EQ(view.mValue, 0.25);
    EXPECT_FALSE(component.GetSignal("Neither", entry)) << "known to neither: false from both hooks";
    EXPECT_FALSE(component.GetSlot("Neither", entry));
}

// The connector joins a signal of its first component to a slot of its second. MouseDown carries
// the name of its component, so SetText gives the target the text "source"; MouseDownVoid and
// OpenComponentVoid pair up without an argument.
TEST(SmartComponentSignals, ConnectionsFromOneComponentToAnother)
{
    SmartComponent source("source");
    SmartComponent target("target");
    target.setSize(10, 10);
    // Hidden first, so that being visible at the end shows that the slot ran.
    target.setVisible(false);
    UI::SignalConnector connector(source, target);
    // Asking twice for "MouseDown" connects both receivers to the same signal.
    ASSERT_TRUE(connector.Connect("MouseDown", "SetText"));
    ASSERT_TRUE(connector.Connect("MouseDownVoid", "OpenComponentVoid"));
    source.mouseDown(SmartComponent::MakeSyntheticMouseEvent(&source));
    EXPECT_EQ(target.GetText(), "source");
    EXPECT_TRUE(target.isVisible());
}

// The calls share one component and build on each other's state, so moving a step can change what
// a later one finds.
TEST(SmartComponentSlots, WhatTheSlotsDo)
{
    Parented tree(200, 100);
    SmartComponent& c = *tree.Add(std::make_unique<SmartComponent>("c"));
    c.setBounds(0, 0, 50, 20);
    SmartComponent* other = tree.Add(std::make_unique<SmartComponent>("other"));
    int textChanges = 0;
    UI::SignalSlotEntry changed;
    ASSERT_TRUE(c.GetSignal("TextChangedVoid", changed));
    // Declared after textChanges, so the connection is cut before the counter it refers to goes
    // out of scope.
    boost::signals2::scoped_connection counting =
        boost::any_cast<UI::SignalType<UI::e_void_void>*>(changed.mValue)->connect([&] { ++textChanges; });

    CallSlot<UI::e_void_string>(c, "SetText", std::string("abc"));
    CallSlot<UI::e_void_string>(c, "SetText", std::string("abc"));
    EXPECT_EQ(textChanges, 1) << "the current text again emits nothing";
    CallSlot<UI::e_void_string>(c, "SetTextUpperCase", std::string("Mixed Case"));
    EXPECT_EQ(c.GetText(), "MIXED CASE");

    // Colours are given as hexadecimal text with the alpha first: "FF102030" is opaque, "80FFFFFF"
    // below is half-transparent white.
    CallSlot<UI::e_void_string>(c, "SetBackgroundColor", std::string("FF102030"));
    EXPECT_EQ(c.mBackgroundColour.getARGB(), 0xFF102030u);
    CallSlot<UI::e_void_string>(c, "SetBorderColor", std::string("not hexadecimal"));
    EXPECT_EQ(c.mBorderColour.getAlpha(), 0) << "transparent on error, no message";
    CallSlot<UI::e_void_string>(c, "SetForegroundColor", std::string("80FFFFFF"));
    EXPECT_EQ(c.mForegroundColour.getARGB(), 0x80FFFFFFu);
    CallSlot<UI::e_void_string>(c, "SetTextColor", std::string("FF00FF00"));
    EXPECT_EQ(c.mEnabledTextColour.getARGB(), 0xFF00FF00u);
    // 3 turns the border on just as 1 would: the int is read as a flag, not as a width.
    CallSlot<UI::e_void_int>(c, "DisplayBorder", 3);
    EXPECT_TRUE(c.mBorder);

    CallSlot<UI::e_void_int>(c, "SetDisabled", 0);
    EXPECT_TRUE(c.isEnabled()) << "SetDisabled with 0 enables";
    CallSlot<UI::e_void_int>(c, "SetDisabled", 2);
    EXPECT_FALSE(c.isEnabled());
    CallSlot<UI::e_void_void>(c, "SetEnabledVoid");
    EXPECT_TRUE(c.isEnabled());

    // The starting visibility is read instead of assumed, since toggling twice has to lead back to
    // it.
    const bool visible = c.isVisible();
    CallSlot<UI::e_void_void>(c, "OpenOrCloseVoid");
    EXPECT_NE(c.isVisible(), visible);
    CallSlot<UI::e_void_void>(c, "OpenOrCloseVoid");
    EXPECT_EQ(c.isVisible(), visible) << "twice restores the visibility";
    // The two names read the same int in opposite senses: 1 hides through CloseOrOpen and shows
    // through OpenOrClose.
    CallSlot<UI::e_void_int>(c, "CloseOrOpen", 1);
    EXPECT_FALSE(c.isVisible());
    CallSlot<UI::e_void_int>(c, "OpenOrClose", 1);
    EXPECT_TRUE(c.isVisible());

    // The int is an alpha from 0 to 255, mapped to 0.0 to 1.0. Both ends are exact, so they can be
    // compared for equality; 1000 is held at 255.
    CallSlot<UI::e_void_int>(c, "SetAlpha", 255);
    EXPECT_EQ(c.getAlpha(), 1.0f);
    CallSlot<UI::e_void_int>(c, "SetAlpha", 0);
    EXPECT_EQ(c.getAlpha(), 0.0f);
    CallSlot<UI::e_void_int>(c, "SetAlpha", 1000);
    EXPECT_EQ(c.getAlpha(), 1.0f) << "clamped";

    CallSlot<UI::e_void_int>(c, "SetHeight", 33);
    CallSlot<UI::e_void_int>(c, "SetWidth", 44);
    EXPECT_EQ(c.getBounds(), juce::Rectangle<int>(0, 0, 44, 33));

    bool self = true;
    bool children = false;
    // A 0 here stops clicks on the component and on its children. The slot with Not in its name
    // reads its argument the other way round, so the same 0 turns both on again.
    CallSlot<UI::e_void_int>(c, "SetInterceptMouseClick", 0);
    c.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self || children);
    CallSlot<UI::e_void_int>(c, "SetNotInterceptMouseClickAllowClickOnChildren", 0);
    c.getInterceptsMouseClicks(self, children);
    EXPECT_TRUE(self && children);

    CallSlot<UI::e_void_int>(c, "SimulateMouseHover", 1);
    EXPECT_TRUE(c.IsHovered());
    CallSlot<UI::e_void_int>(c, "SimulateMouseHover", 0);
    EXPECT_FALSE(c.IsHovered());

    c.SetFont(InterFont(14.0f));
    CallSlot<UI::e_void_int>(c, "SetUnderlined", 1);
    EXPECT_TRUE(c.mFont.isUnderlined());

    // Texts of other slots reach only their component.
    EXPECT_EQ(other->GetText(), "");
}

TEST(SmartComponentSlots, EffectSlotsFollowTheEffectList)
{
    Context context;
    // Builds an element from the attribute text and gives the component the effect stack created
    // from it, in place of the one it had. The parsed element lives only until the lambda returns.
    const auto effects = [&](SmartComponent& component, const std::string& attributes) {
        Xml xml("<panel " + attributes + "/>");
        component.SetFXStack(JVL::ComponentFXStack::Create(component, xml.Root, nullptr, context));
    };
    SmartComponent one("one");
    one.setSize(40, 40);
    effects(one, R"(fx1="drop-shadow" fx1-drop-shadow-radius="4")");
    UI::SignalSlotEntry entry;
    EXPECT_FALSE(one.GetSlot("ActivateComponentFX_2", entry)) << "n = 2 with one effect is no slot name";
    EXPECT_FALSE(one.GetSlot("ActivateComponentFX_0", entry));

    SmartComponent three("three");
    three.setSize(40, 40);
    effects(three, R"(fx1="drop-shadow" fx2="inner-shadow" fx3="drop-shadow")");
    // The number in the name counts from 1, so ActivateComponentFX_2 switches mEffects[1] and
    // leaves mEffects[0] on.
    CallSlot<UI::e_void_int>(three, "ActivateComponentFX_2", 0);
    EXPECT_TRUE(three.GetFXStack()->mEffects[0]->mOn);
    EXPECT_FALSE(three.GetFXStack()->mEffects[1]->mOn);
    CallSlot<UI::e_void_int>(three, "ActivateComponentFX_2", 1);
    EXPECT_TRUE(three.GetFXStack()->mEffects[1]->mOn);
    // Requested while there are three effects, so that the slot is registered and can still be
    // looked up after the list has shrunk. A first request at that point would be refused, as in
    // the case with one effect above.
    UI::SignalSlotEntry third;
    ASSERT_TRUE(three.GetSlot("ActivateComponentFX_3", third));

    // The list shrinks: the slot changes nothing but the repaint.
    effects(three, R"(fx1="drop-shadow")");
    // 0 would switch an effect off, so the remaining one still being on shows that the number 3 is
    // not redirected to it.
    CallSlot<UI::e_void_int>(three, "ActivateComponentFX_3", 0);
    EXPECT_TRUE(three.GetFXStack()->mEffects[0]->mOn);
}

// The hover group and the drop group add signals of their own to the component's. Both write into
// one list, which is cleared between the two halves.
TEST(SmartComponentGroups, HoverAndDragGroups)
{
    UI::SmartComponentMouseGroup group("group");
    group.setSize(50, 50);
    std::vector<std::string> events;
    UI::SignalSlotEntry entry;
    std::vector<boost::signals2::scoped_connection> connections;
    ASSERT_TRUE(group.GetSignal("MouseEnterVoid", entry));
    connections.emplace_back(
        boost::any_cast<UI::SignalType<UI::e_void_void>*>(entry.mValue)->connect([&] { events.push_back("enter"); }));
    ASSERT_TRUE(group.GetSignal("MouseIsOverGroup", entry));
    connections.emplace_back(boost::any_cast<UI::SignalType<UI::e_void_int>*>(entry.mValue)->connect([&](int v) {
        events.push_back("over " + std::to_string(v));
    }));
    ASSERT_TRUE(group.GetSignal("MouseHover", entry)) << "the component's own names after the group's";

    // The signals are connected before this call, so that the state reported ahead of the first
    // enter, "over 0", is recorded too.
    group.InitAfterAllGUILoaded(&group);
    const juce::MouseEvent e = SmartComponent::MakeSyntheticMouseEvent(&group);
    group.OnGroupEnter(e);
    group.OnGroupExit(e);
    // The second OnGroupEnter comes after this and must add nothing: "enter" appears once in the
    // list.
    CallSlot<UI::e_void_int>(group, "DisableMouseEvents", 1);
    group.OnGroupEnter(e);
    EXPECT_EQ(events, (std::vector<std::string>{"over 0", "enter", "over 1", "over 0"}));

    UI::DropComponentMouseGroup drop("drop");
    events.clear();
    ASSERT_TRUE(drop.GetSignal("ItemDragIsOverGroup", entry));
    connections.emplace_back(boost::any_cast<UI::SignalType<UI::e_void_int>*>(entry.mValue)->connect([&](int v) {
        events.push_back("drag " + std::to_string(v));
    }));
    juce::Component source;
    // The two details differ only in their local position, which decides whether itemDragExit
    // counts as leaving. Four calls therefore give two events: the repeated enter and the exit at
    // (5, 5) are dropped.
    const juce::DragAndDropTarget::SourceDetails inside(juce::var(), &source, {5, 5});
    const juce::DragAndDropTarget::SourceDetails origin(juce::var(), &source, {0, 0});
    drop.itemDragEnter(inside);
    drop.itemDragEnter(inside);
    drop.itemDragExit(inside);
    drop.itemDragExit(origin);
    EXPECT_EQ(events, (std::vector<std::string>{"drag 1", "drag 0"}))
        << "entered once; left only with the local position (0, 0)";
    EXPECT_FALSE(drop.GetSlot("DisableMouseEvents", entry)) << "the drag group has signals only";
}
