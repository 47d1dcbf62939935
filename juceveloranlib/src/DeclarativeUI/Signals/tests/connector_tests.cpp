/*
 * Connects the signals of one object to the slots of another by name, emits, and checks the call
 * texts that the slots append to a shared vector, the connection records kept with the signal
 * owner, and the log lines. A slot name alone connects directly and needs equal signatures; a name
 * with an argument list goes through an adapter that can mix signal arguments and constants. The
 * first suite covers which connections are accepted, refused, recorded and removed. The lifetime
 * suite destroys either side, also in the middle of an emission, and expects the remaining objects
 * to stay usable.
 */
#include "juceveloranlib/src/DeclarativeUI/Signals/tests/Inside.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/tests/SignalTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace SignalTest;
using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
// Two widgets and the calls of their slots.
struct Pair
{
    // Declared first because both widgets are built with it and their slots write to it; as
    // members die in reverse order, it also outlives them.
    std::vector<std::string> calls;
    Widget source{calls};
    Widget target{calls};

    bool Connect(int signalCode, const std::string& slotText)
    {
        // The connector is a temporary for this one call. What it connects lasts, because the
        // record stays with the signal owner, where the next connector finds it.
        return UI::SignalConnector(source, target).Connect(SignalName(signalCode), slotText);
    }
    bool Disconnect(int signalCode, const std::string& slotText)
    {
        return UI::SignalConnector(source, target).Disconnect(SignalName(signalCode), slotText);
    }
};

// Plain registries for slots that the test writes itself.
struct Owner : UI::Slots, UI::Signals
{};
} // namespace

TEST(SignalConnectorTest, EverySignalSignatureAgainstEverySlotSignature)
{
    ForEachSignature([](auto signal) {
        constexpr SignalSignature kSignal = decltype(signal)::value;
        for (int slot = 0; slot < UI::kSignalSignatureCount; ++slot)
        {
            if (!UI::IsSlotSignature(slot))
                continue;
            LogLines log;
            Pair pair;
            const bool connected = pair.Connect(kSignal, SlotName(slot));
            SCOPED_TRACE(SignalName(kSignal) + " -> " + SlotName(slot));
            // Signals and slots share one numbering, so equal codes mean equal signatures. Nothing
            // is converted for a slot text without a list: signal 1 with an int does not reach
            // slot 8 with a double.
            if (slot == kSignal)
            {
                EXPECT_TRUE(connected);
                EXPECT_THAT(log.All(), IsEmpty());
                EXPECT_EQ(UI::ConnectionsOf(pair.source).size(), 1u);
            }
            else
            {
                EXPECT_FALSE(connected);
                EXPECT_THAT(log.All(), ElementsAre("description error [SignalConnector::CheckConnection] The signal "
                                                   "type " +
                                                   std::string(UI::SignatureName(kSignal)) +
                                                   " is not compatible with the slot type " +
                                                   std::string(UI::SignatureName(slot))));
                EXPECT_THAT(UI::ConnectionsOf(pair.source), IsEmpty());
            }
        }
    });
}

TEST(SignalConnectorTest, DirectConnectionsPassTheSignalsArguments)
{
    Pair pair;
    // Each signal meets the slot of its own signature, so the texts appear in the order of the
    // emissions below. The fractions used are exact in binary and print without rounding.
    const int codes[] = {0, 1, 2, 3, 4, 6, 8, 9, 10};
    for (int code : codes)
        ASSERT_TRUE(pair.Connect(code, SlotName(code))) << code;
    UI::EmitSignal(pair.source.Signal<UI::e_void_void>());
    UI::EmitSignal(pair.source.Signal<UI::e_void_int>(), -3);
    UI::EmitSignal(pair.source.Signal<UI::e_void_int_int>(), 1, 2);
    UI::EmitSignal(pair.source.Signal<UI::e_void_int_float>(), 1, 0.5f);
    UI::EmitSignal(pair.source.Signal<UI::e_void_string>(), std::string("text"));
    UI::EmitSignal(pair.source.Signal<UI::e_void_string_int>(), std::string("a"), 9);
    UI::EmitSignal(pair.source.Signal<UI::e_void_double>(), 0.25);
    UI::EmitSignal(pair.source.Signal<UI::e_void_double_double>(), 1.5, -2.5);
    UI::EmitSignal(pair.source.Signal<UI::e_void_double_int>(), 3.5, 4);
    EXPECT_THAT(pair.calls, ElementsAre("Slot0()", "Slot1(-3)", "Slot2(1,2)", "Slot3(1,0.5)", "Slot4(\"text\")",
                                        "Slot6(\"a\",9)", "Slot8(0.25)", "Slot9(1.5,-2.5)", "Slot10(3.5,4)"));
}

TEST(SignalConnectorTest, ASecondConnectionOfAPairIsRefused)
{
    struct Case
    {
        const char* first;
        const char* second;
    };
    // The argument list is not part of a connection's identity: "Slot1(5)" and "Slot1(6)" both
    // count as Sig1 to Slot1 of the same target, so the second is refused even though it would
    // pass another value.
    const Case cases[] = {{"Slot1", "Slot1"}, {"Slot1", "Slot1($1)"}, {"Slot1(5)", "Slot1"}, {"Slot1(5)", "Slot1(6)"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        LogLines log;
        Pair pair;
        ASSERT_TRUE(pair.Connect(1, c.first));
        EXPECT_FALSE(pair.Connect(1, c.second));
        EXPECT_THAT(log.All(), ElementsAre("internal error [SignalConnector::Connect] connection already exists Sig1"));
        // One call, not two or none: the refusal leaves the first connection in place and adds
        // nothing.
        UI::EmitSignal(pair.source.Signal<UI::e_void_int>(), 7);
        EXPECT_EQ(pair.calls.size(), 1u);
        EXPECT_EQ(UI::ConnectionsOf(pair.source).size(), 1u);
    }
}

TEST(SignalConnectorTest, DisconnectRemovesTheRecordAndAllowsAReconnection)
{
    LogLines log;
    Pair pair;
    ASSERT_TRUE(pair.Connect(1, "Slot1"));
    EXPECT_TRUE(pair.Disconnect(1, "Slot1"));
    EXPECT_THAT(UI::ConnectionsOf(pair.source), IsEmpty());
    UI::EmitSignal(pair.source.Signal<UI::e_void_int>(), 1);
    EXPECT_THAT(pair.calls, IsEmpty());
    // Works because the record is gone; one that is still live would make this a duplicate.
    EXPECT_TRUE(pair.Connect(1, "Slot1"));
    UI::EmitSignal(pair.source.Signal<UI::e_void_int>(), 2);
    EXPECT_THAT(pair.calls, ElementsAre("Slot1(2)"));

    // An adapted connection is removed by the slot text with or without its list.
    EXPECT_TRUE(pair.Connect(8, "Slot1(3)"));
    // Disconnect uses the list only to find where the name ends. "anything" is no valid int, yet
    // it is not reported.
    EXPECT_TRUE(pair.Disconnect(8, "Slot1(anything)"));
    EXPECT_TRUE(pair.Connect(8, "Slot1(4)"));
    EXPECT_TRUE(pair.Disconnect(8, "Slot1"));
    EXPECT_THAT(log.All(), IsEmpty());
}

TEST(SignalConnectorTest, DisconnectFailures)
{
    LogLines log;
    Pair pair;
    // Names that were not created yet are created by the lookups.
    EXPECT_FALSE(pair.Disconnect(1, "Slot1"));
    // The failed call above still created the signal, so asking for a disconnection is not free of
    // side effects.
    EXPECT_NE(pair.source.Signal<UI::e_void_int>(), nullptr);
    // Without an opening parenthesis the whole text is taken as the slot name. Connect treats the
    // same text differently and reports a missing parenthesis.
    EXPECT_FALSE(pair.Disconnect(1, "Slot1)"));
    EXPECT_FALSE(pair.Disconnect(12, "Slot1"));
    EXPECT_THAT(log.All(),
                ElementsAre("internal error [SignalConnector::Disconnect] connection does not exist Sig1",
                            "internal warning [Slots::GetSlot] this slot has not been created: Slot1)",
                            "description error [SignalConnector::LookUpSignalAndSlot] The slot Slot1) does not exist "
                            "in this component",
                            "internal warning [Signals::GetSignal] this signal has not been created: Sig12",
                            "description error [SignalConnector::LookUpSignalAndSlot] The signal Sig12 does not exist "
                            "in this component"));
}

TEST(SignalConnectorTest, SlotTextsThatAreNoArgumentList)
{
    struct Case
    {
        const char* slotText;
        std::vector<std::string> messages;
    };
    // A text is split only if it ends in a closing parenthesis. "Slot1(" and "Slot1(1) " do not,
    // so all of it becomes the name and the direct path reports it. "Slot1 (1)" does, and the part
    // before the parenthesis keeps its space, because names are not trimmed. A closing parenthesis
    // without an opening one is refused with no lookup logged.
    const Case cases[] = {
        {"Slot1)", {"description error  Bad slot name 'Slot1)' : Missing parenthesis."}},
        {"Slot1(",
         {"internal warning [Slots::GetSlot] this slot has not been created: Slot1(",
          "description error [SignalConnector::CheckConnection] The slot Slot1( does not exist in this component"}},
        {"Slot1(1) ",
         {"internal warning [Slots::GetSlot] this slot has not been created: Slot1(1) ",
          "description error [SignalConnector::CheckConnection] The slot Slot1(1)  does not exist in this component"}},
        {" Slot1",
         {"internal warning [Slots::GetSlot] this slot has not been created:  Slot1",
          "description error [SignalConnector::CheckConnection] The slot  Slot1 does not exist in this component"}},
        {"()",
         {"internal warning [Slots::GetSlot] this slot has not been created: ",
          "description error [SignalConnector::ConnectWithAdapter] The slot  does not exist in this component"}},
        {"Slot1 (1)",
         {"internal warning [Slots::GetSlot] this slot has not been created: Slot1 ",
          "description error [SignalConnector::ConnectWithAdapter] The slot Slot1  does not exist in this component"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.slotText);
        LogLines log;
        Pair pair;
        EXPECT_FALSE(pair.Connect(1, c.slotText));
        EXPECT_EQ(log.All(), c.messages);
    }
}

TEST(SignalConnectorTest, TheFirstParenthesisSplitsTheSlotText)
{
    Pair pair;
    // The list runs from the first opening to the last closing parenthesis, here 'a(b)' with its
    // quotes, so the inner parentheses reach the slot. The signal has no arguments; the constant
    // supplies the one that Slot4 needs.
    ASSERT_TRUE(pair.Connect(0, "Slot4('a(b)')"));
    UI::EmitSignal(pair.source.Signal<UI::e_void_void>());
    EXPECT_THAT(pair.calls, ElementsAre("Slot4(\"a(b)\")"));
}

TEST(SignalConnectorTest, AnUnknownSignalIsReportedBeforeTheSlotIsLookedUp)
{
    for (const char* slotText : {"Slot1", "Slot1(1)"})
    {
        LogLines log;
        Pair pair;
        EXPECT_FALSE(pair.Connect(13, slotText));
        // Two lines exactly, so the slot was not reported as well. The size is asserted because
        // the lines are then read by index.
        ASSERT_EQ(log.All().size(), 2u) << slotText;
        EXPECT_EQ(log.All()[0], "internal warning [Signals::GetSignal] this signal has not been created: Sig13");
        EXPECT_THAT(log.All()[1], testing::HasSubstr("The signal Sig13 does not exist in this component"));
    }
}

TEST(SignalConnectorTest, AnEndedRecordIsReplacedByTheNextConnection)
{
    Pair pair;
    ASSERT_TRUE(pair.Connect(1, "Slot1"));
    // Ends the connection without going through the connector, so the record stays but no longer
    // counts as connected.
    pair.source.Signal<UI::e_void_int>()->disconnect_all_slots();
    ASSERT_EQ(UI::ConnectionsOf(pair.source).size(), 1u);
    EXPECT_FALSE(UI::ConnectionsOf(pair.source).begin()->second.connected());
    // Only a live record is a duplicate. This matters because keys hold owner addresses: an object
    // created where a destroyed one stood would otherwise be blocked by the old record.
    EXPECT_TRUE(pair.Connect(1, "Slot1"));
    EXPECT_TRUE(UI::ConnectionsOf(pair.source).begin()->second.connected());
    UI::EmitSignal(pair.source.Signal<UI::e_void_int>(), 5);
    EXPECT_THAT(pair.calls, ElementsAre("Slot1(5)"));
}

TEST(SignalConnectorTest, RecordsAreKeyedByBothOwnersAndNamesAndCalledInConnectionOrder)
{
    std::vector<std::string> calls;
    Widget source(calls);
    Widget first(calls);
    Widget second(calls);
    // All three connections share the signal; the first two differ in the slot owner and the last
    // two in the slot name, so none is a duplicate.
    ASSERT_TRUE(UI::SignalConnector(source, second).Connect("Sig1", "Slot1"));
    ASSERT_TRUE(UI::SignalConnector(source, first).Connect("Sig1", "Slot1"));
    ASSERT_TRUE(UI::SignalConnector(source, first).Connect("Sig1", "Slot2($1, 10)"));
    ASSERT_EQ(UI::ConnectionsOf(source).size(), 3u);
    for (const auto& [key, connection] : UI::ConnectionsOf(source))
    {
        EXPECT_EQ(key.mSignalOwner, &source);
        EXPECT_EQ(key.mSignalName, "Sig1");
    }
    UI::EmitSignal(source.Signal<UI::e_void_int>(), 1);
    EXPECT_THAT(calls, ElementsAre("Slot1(1)", "Slot1(1)", "Slot2(1,10)"));

    // Keys order by signal owner, signal name, slot owner, slot name.
    const UI::ConnectionKey a{&source, "A", &first, "Z"};
    const UI::ConnectionKey b{&source, "B", &first, "A"};
    const UI::ConnectionKey c{&source, "B", &first, "B"};
    // The signal name decides before the slot name: a is smaller than b although its slot name Z
    // comes after A.
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b < c);
    EXPECT_FALSE(c < b);
    EXPECT_FALSE(a < a);
}

TEST(SignalConnectorTest, EmptySlotFunctionsAndNullSignalsAreRefused)
{
    LogLines log;
    Owner owner;
    // The signature matches, so the type check passes and the refusal comes from the missing
    // function itself. The null signal below is the same case on the other side.
    owner.RegisterSlot("Empty", UI::SlotType<UI::e_void_int>());
    owner.RegisterSignal("Null", static_cast<UI::SignalType<UI::e_void_int>*>(nullptr));
    std::vector<std::string> calls;
    owner.RegisterSlot("Set", Recorder<UI::e_void_int>(calls, "Set"));
    UI::SignalType<UI::e_void_int> signal;
    owner.RegisterSignal("Value", &signal);
    UI::SignalConnector connector(owner, owner);
    EXPECT_FALSE(connector.Connect("Value", "Empty"));
    // The adapter path has to make the same check and write the same line as the direct one.
    EXPECT_FALSE(connector.Connect("Value", "Empty($1)"));
    EXPECT_FALSE(connector.Connect("Null", "Set"));
    EXPECT_FALSE(connector.Connect("Null", "Set($1)"));
    const std::string emptySlot =
        "internal error [SignalConnector::Connect] any_cast<boost::signals2::slot<??? *> failed ";
    const std::string nullSignal =
        "internal error [SignalConnector::Connect] any_cast<boost::signals2::signal<??? *> failed ";
    EXPECT_THAT(log.All(), ElementsAre(emptySlot, emptySlot, nullSignal, nullSignal));
    EXPECT_THAT(UI::ConnectionsOf(owner), IsEmpty());
    // An object may connect its own signal to its own slot.
    EXPECT_TRUE(connector.Connect("Value", "Set"));
    UI::EmitSignal(&signal, 2);
    EXPECT_THAT(calls, ElementsAre("Set(2)"));
}

TEST(SignalConnectorTest, ACodeOutsideTheTableIsRefused)
{
    LogLines log;
    int visited = 0;
    // -1 and 11 lie just outside the table of codes 0 to 10. The visitor is not called for them,
    // since there is no signature to hand it, and the result is false.
    for (int code : {-1, 11, 1000})
        EXPECT_FALSE(UI::SignalConnector::CallWithSignature(code, [&](auto) { return ++visited > 0; }));
    EXPECT_EQ(visited, 0);
    EXPECT_TRUE(UI::SignalConnector::CallWithSignature(
        10, [&](auto code) { return decltype(code)::value == UI::e_void_double_int; }));
    ASSERT_EQ(log.All().size(), 3u);
    EXPECT_EQ(log.All()[0], "description error [SignalConnector::CallWithSignature] This signal type does not exist");
}

// ---- Lifetimes ----

TEST(SignalLifetimeTest, TheSignalOwnerGoesFirst)
{
    std::vector<std::string> calls;
    Widget target(calls);
    {
        // Destroyed at the end of this block, with one direct and one adapted connection to a
        // target that lives on.
        Widget source(calls);
        ASSERT_TRUE(UI::SignalConnector(source, target).Connect("Sig1", "Slot1"));
        ASSERT_TRUE(UI::SignalConnector(source, target).Connect("Sig4", "Slot1(7)"));
        UI::EmitSignal(source.Signal<UI::e_void_int>(), 1);
    }
    // The target's slots remain usable from another source.
    Widget other(calls);
    ASSERT_TRUE(UI::SignalConnector(other, target).Connect("Sig1", "Slot1"));
    UI::EmitSignal(other.Signal<UI::e_void_int>(), 2);
    EXPECT_THAT(calls, ElementsAre("Slot1(1)", "Slot1(2)"));
}

TEST(SignalLifetimeTest, TheSlotOwnerGoesFirst)
{
    std::vector<std::string> calls;
    Widget source(calls);
    auto target = std::make_unique<Widget>(calls);
    ASSERT_TRUE(UI::SignalConnector(source, *target).Connect("Sig1", "Slot1"));
    ASSERT_TRUE(UI::SignalConnector(source, *target).Connect("Sig1", "Slot2($1, $1)"));
    // Ends both connections, the direct and the adapted one, from the slot's side; the emission
    // below would otherwise call into a destroyed widget.
    target.reset();
    UI::EmitSignal(source.Signal<UI::e_void_int>(), 1);
    EXPECT_THAT(calls, IsEmpty());
    // The records of the gone owner count as ended.
    ASSERT_EQ(UI::ConnectionsOf(source).size(), 2u);
    for (const auto& [key, connection] : UI::ConnectionsOf(source))
        EXPECT_FALSE(connection.connected());

    Widget next(calls);
    ASSERT_TRUE(UI::SignalConnector(source, next).Connect("Sig1", "Slot1"));
    UI::EmitSignal(source.Signal<UI::e_void_int>(), 2);
    EXPECT_THAT(calls, ElementsAre("Slot1(2)"));
}

TEST(SignalLifetimeTest, ManyConnectionsToOneOwnerAllEndWithIt)
{
    std::vector<std::string> calls;
    auto target = std::make_unique<Widget>(calls);
    std::vector<std::unique_ptr<Widget>> sources;
    // Sources come and go while the target keeps receiving connections.
    for (int round = 0; round < 4; ++round)
    {
        for (int i = 0; i < 40; ++i)
        {
            sources.push_back(std::make_unique<Widget>(calls));
            ASSERT_TRUE(UI::SignalConnector(*sources.back(), *target).Connect("Sig1", "Slot1"));
        }
        // Drops the 20 oldest sources, so each round adds 40 and keeps 20 more: 4 rounds leave 80
        // live sources, the number of calls expected below.
        sources.erase(sources.begin(), sources.begin() + 20);
    }
    for (const auto& source : sources)
        UI::EmitSignal(source->Signal<UI::e_void_int>(), 1);
    EXPECT_EQ(calls.size(), 80u);
    target.reset();
    for (const auto& source : sources)
        UI::EmitSignal(source->Signal<UI::e_void_int>(), 2);
    // Still 80, because the second emission of each source finds its connection ended.
    EXPECT_EQ(calls.size(), 80u);
}

TEST(SignalLifetimeTest, ASlotOwnerEndingItsSlotsRefusesNewConnections)
{
    LogLines log;
    Pair pair;
    ASSERT_TRUE(pair.Connect(1, "Slot1"));
    // The widget itself stays alive here, which separates ending its slots from destroying it.
    pair.target.EndSlots();
    UI::EmitSignal(pair.source.Signal<UI::e_void_int>(), 1);
    // Another signal and slot are used, so the refusal cannot come from an existing record.
    EXPECT_FALSE(pair.Connect(0, "Slot0"));
    EXPECT_THAT(pair.calls, IsEmpty());
    EXPECT_THAT(log.All(),
                ElementsAre("internal error [SignalConnector::Connect] the slot owner is being destroyed Slot0"));
}

TEST(SignalLifetimeTest, TheRegistryEndsItsConnectionsEvenWhenTheSignalOutlivesIt)
{
    std::vector<std::string> calls;
    UI::SignalType<UI::e_void_int> external;
    Widget target(calls);
    {
        // Only the registry dies with this block; the signal it points to is owned by the test and
        // lives on. Its connections must end with the registry all the same, so the later emission
        // reaches no slot.
        Owner source;
        source.RegisterSignal("External", &external);
        ASSERT_TRUE(UI::SignalConnector(source, target).Connect("External", "Slot1"));
        external(1);
    }
    external(2);
    EXPECT_THAT(calls, ElementsAre("Slot1(1)"));
}

TEST(SignalLifetimeTest, SlotsDisconnectDuringAnEmission)
{
    std::vector<std::string> calls;
    Widget source(calls);
    Widget target(calls);
    Owner scripted;
    // First slot: disconnects itself and the target's later slot.
    scripted.RegisterSlot<void(int)>("First", [&](int value) {
        // Runs while the signal is being emitted, so the three connector calls below change the
        // very list that is being walked. A disconnected slot is skipped even though the emission
        // has already begun: Slot1 stands second in that list and never runs.
        calls.push_back(CallText("First", value));
        EXPECT_TRUE(UI::SignalConnector(source, scripted).Disconnect("Sig1", "First"));
        EXPECT_TRUE(UI::SignalConnector(source, target).Disconnect("Sig1", "Slot1"));
        EXPECT_TRUE(UI::SignalConnector(source, scripted).Connect("Sig1", "Late"));
    });
    // Registering this after First is enough, since First looks the name up when it runs and not
    // when it is registered.
    scripted.RegisterSlot<void(int)>("Late", [&](int value) { calls.push_back(CallText("Late", value)); });
    ASSERT_TRUE(UI::SignalConnector(source, scripted).Connect("Sig1", "First"));
    ASSERT_TRUE(UI::SignalConnector(source, target).Connect("Sig1", "Slot1"));
    ASSERT_TRUE(UI::SignalConnector(source, target).Connect("Sig1", "Slot2($1, 0)"));

    UI::EmitSignal(source.Signal<UI::e_void_int>(), 1);
    // A slot connected during the emission runs from the next one on.
    UI::EmitSignal(source.Signal<UI::e_void_int>(), 2);
    EXPECT_THAT(calls, ElementsAre("First(1)", "Slot2(1,0)", "Slot2(2,0)", "Late(2)"));
}

TEST(SignalLifetimeTest, ASlotDestroysALaterSlotsOwnerDuringAnEmission)
{
    std::vector<std::string> calls;
    Widget source(calls);
    auto doomed = std::make_unique<Widget>(calls);
    Owner killer;
    killer.RegisterSlot<void()>("Kill", [&]() {
        calls.push_back("Kill()");
        // The second emission comes here again with an empty pointer, where reset does nothing.
        doomed.reset();
    });
    ASSERT_TRUE(UI::SignalConnector(source, killer).Connect("Sig0", "Kill"));
    ASSERT_TRUE(UI::SignalConnector(source, *doomed).Connect("Sig0", "Slot0"));
    // Direct and adapted connections are both covered; neither may be called once Kill, connected
    // first, has destroyed their owner.
    ASSERT_TRUE(UI::SignalConnector(source, *doomed).Connect("Sig0", "Slot4('x')"));
    UI::EmitSignal(source.Signal<UI::e_void_void>());
    UI::EmitSignal(source.Signal<UI::e_void_void>());
    EXPECT_THAT(calls, ElementsAre("Kill()", "Kill()"));
}

TEST(SignalLifetimeTest, ASlotDestroysTheSignalOwnerDuringAnEmission)
{
    std::vector<std::string> calls;
    auto source = std::make_unique<Widget>(calls);
    Widget target(calls);
    Owner closer;
    closer.RegisterSlot<void(const std::string&)>("Close", [&](const std::string& text) {
        calls.push_back(CallText("Close", text));
        source.reset();
    });
    ASSERT_TRUE(UI::SignalConnector(*source, closer).Connect("Sig4", "Close"));
    // More ended connections than live ones after the call make the
    // library clean up the signal's list at the end of the emission.
    ASSERT_TRUE(UI::SignalConnector(*source, target).Connect("Sig4", "Slot4"));
    ASSERT_TRUE(UI::SignalConnector(*source, target).Connect("Sig4", "Slot0()"));
    ASSERT_TRUE(UI::SignalConnector(*source, target).Connect("Sig4", "Slot1(2)"));
    // The emission holds the signal's state, so that clean-up touches no
    // destroyed signal; the owner's connections ended with it.
    UI::EmitSignal(source->Signal<UI::e_void_string>(), std::string("bye"));
    EXPECT_EQ(source, nullptr);
    // The three connections to target come later in the list and have ended by then, so only Close
    // has run.
    EXPECT_THAT(calls, ElementsAre("Close(\"bye\")"));
}

TEST(SignalLifetimeTest, ASlotDestroysItsOwnObjectDuringAnEmission)
{
    std::vector<std::string> calls;
    Widget source(calls);
    auto self = std::make_unique<Owner>();
    self->RegisterSlot<void()>("Quit", [&]() {
        // Both captures refer to locals of the test, so the slot's body touches nothing inside the
        // object it destroys, and nothing follows the reset.
        calls.push_back("Quit()");
        self.reset();
    });
    // Belongs to the same object, so its connection ends together with that of Quit and it must
    // not run in the same emission.
    self->RegisterSlot<void()>("After", [&]() { calls.push_back("After()"); });
    ASSERT_TRUE(UI::SignalConnector(source, *self).Connect("Sig0", "Quit"));
    ASSERT_TRUE(UI::SignalConnector(source, *self).Connect("Sig0", "After"));
    UI::EmitSignal(source.Signal<UI::e_void_void>());
    EXPECT_THAT(calls, ElementsAre("Quit()"));
}

TEST(SignalLifetimeTest, ASignalNotCreatedYetEmitsNothing)
{
    // A null signal pointer is accepted and nothing is called, so an object may emit before its
    // signal has been created.
    UI::EmitSignal(static_cast<UI::SignalType<UI::e_void_int>*>(nullptr), 1);
    std::unique_ptr<UI::SignalType<UI::e_void_string>> member;
    // A smart pointer to the signal is accepted as well, empty or set, so the same statement works
    // before and after creation.
    UI::EmitSignal(member, "text");
    member = std::make_unique<UI::SignalType<UI::e_void_string>>();
    std::string received;
    member->connect([&](const std::string& text) { received = text; });
    UI::EmitSignal(member, "text");
    EXPECT_EQ(received, "text");
}
