// Views bound to parameters through in-memory controllers: binding, the
// current parameter, edits and gestures, the parameter signals and slots,
// role lists and the MIDI-learn state of each binding.

#include "ViewsTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "juceveloranlib/src/DeclarativeUI/Views/tests/Inside.h"

using namespace ViewsTest;
using Veloran::Inside;

namespace
{
// Parameters 7, 9 and 12 have a default (0.75) that differs from their value (0.25), so a reset
// shows in the recorded calls. 20 has five items, 21 a single one, and 30 holds four bytes of
// data. The generator is a member and so outlives the views that a test declares in its body.
struct BindingFixture : testing::Test
{
    MemoryGenerator generator;
    void SetUp() override
    {
        for (std::uint32_t id : {7u, 9u, 12u})
            generator.mParams[id] = MakeParam("p" + std::to_string(id), 0.25f, 0.75f);
        generator.mParams[20] = MakeParam("items", 0.0f, 0.0f, 5);
        generator.mParams[21] = MakeParam("single", 0.0f, 0.0f, 1);
        generator.mParams[30] = MakeParam("text", 0.0f, 0.0f, 0, 4);
    }
};

// One character per entry in list order, so "100" means that only the first of three is notified.
std::string Notified(UI::IViewControlled& view)
{
    std::string text;
    for (const auto& param : view.GetParams())
        text += param->mNotify ? "1" : "0";
    return text;
}
} // namespace

// One id list and the state expected right after construction; notified is in the form that
// Notified returns.
struct BindingCase
{
    std::vector<std::uint32_t> ids;
    std::size_t entries;
    const char* notified;
    bool hasController;
};

class BindingTable : public BindingFixture, public testing::WithParamInterface<BindingCase>
{};

TEST_P(BindingTable, EntriesNotifiedAndControllers)
{
    const BindingCase& c = GetParam();
    RecordingView view(&generator, c.ids);
    EXPECT_EQ(view.GetParamCount(), c.entries);
    EXPECT_EQ(Notified(view), c.notified);
    EXPECT_EQ(Inside<UI::IViewControlled>(view).HasController(), c.hasController);
    for (std::size_t i = 0; i < c.ids.size(); ++i)
    {
        EXPECT_EQ(view.GetParamIdFromIdx(static_cast<std::int32_t>(i)), c.ids[i]);
        // A vacant place keeps its entry in the list but has no controller, so indexes still match
        // the ids given.
        EXPECT_EQ(!!view.GetParams()[i]->mController, c.ids[i] != kNone);
    }
    EXPECT_EQ(view.GetRegisterListener(), &view);
}

// The third and fourth lists show the rule: the first entry with an id is the notified one, not
// the first place, hence "010" when the list starts with kNone. With vacant places alone, nothing
// is notified and there is no controller.
INSTANTIATE_TEST_SUITE_P(Views, BindingTable,
                         testing::Values(BindingCase{{}, 0, "", false}, BindingCase{{7}, 1, "1", true},
                                         BindingCase{{7, 9, 12}, 3, "100", true},
                                         BindingCase{{kNone, 7, 9}, 3, "010", true},
                                         BindingCase{{kNone, kNone}, 2, "00", false}));

TEST_F(BindingFixture, InitErrors)
{
    // Constructing with an empty list is accepted, even without a generator as for orphan below;
    // it is the explicit Init call that throws.
    RecordingView view(&generator, {});
    EXPECT_EQ(MessageOf([&] { view.Init({}); }), "Init failed, no param id defined for componentview");
    RecordingView orphan(nullptr, {}, "orphan");
    EXPECT_EQ(MessageOf([&] { orphan.Init({7}); }),
              "Init failed, ParameterController Generator is null for component orphan");
    // kNone is printed as an unsigned number, 4294967295.
    EXPECT_EQ(MessageOf([&] { view.GetParameterController(kNone); }),
              "An IViewControlled does not have its IParameterController param_id 4294967295");
    EXPECT_EQ(MessageOf([&] { view.GetMidiAssignable(7); }),
              "Calling GetMidiAssignable on IViewControlled \"view\" with no parameters.");
}

TEST_F(BindingFixture, TheLearnStateOfNoIdIsTheMainParametersEvenBesideAnUnboundEntry)
{
    // The addresses are compared to show that each entry has a learn state of its own. kNone and
    // an id that is not bound both fall back to the first entry, and the vacant second place does
    // not disturb the lookup of 9.
    RecordingView view(&generator, {7, kNone, 9});
    const auto& entries = view.GetParams();
    EXPECT_EQ(&view.GetMidiAssignable(kNone), &entries[0]->mMidiAssignable);
    EXPECT_EQ(&view.GetMidiAssignable(9), &entries[2]->mMidiAssignable);
    EXPECT_EQ(&view.GetMidiAssignable(12), &entries[0]->mMidiAssignable) << "an id not bound here";
    // The const reference checks that const access reaches the same object.
    const RecordingView& shown = view;
    EXPECT_EQ(&shown.GetMidiAssignable(9), &entries[2]->mMidiAssignable);
}

TEST_F(BindingFixture, CurrentParameterAnswersForEveryId)
{
    RecordingView view(&generator, {7, 9});
    view.SwitchParam(1);
    EXPECT_EQ(view.GetCurrentIndex(), 1);
    // Drops the calls recorded so far, so that the comparison sees the edit alone.
    generator.mCalls.clear();
    // The edit names 7 but lands on 9: after SwitchParam(1) the current parameter is used whatever
    // bound id is passed.
    view.SetParamValue(7, 0.5, false);
    EXPECT_EQ(generator.mCalls, std::vector<std::string>{"value 9 0.5"});
    EXPECT_EQ(view.GetParamName(7), "p9");

    view.mUpdates.clear();
    // A negative index makes the first parameter current but, unlike a valid one, leaves no entry
    // notified.
    view.SwitchParam(-3);
    EXPECT_EQ(view.GetCurrentIndex(), 0);
    EXPECT_EQ(Notified(view), "00") << "a negative index notifies nothing";
    // The index past the list selects the last parameter.
    view.SwitchParam(8);
    EXPECT_EQ(view.GetCurrentIndex(), 1);
    EXPECT_EQ(view.GetParamName(kNone), "p9");
}

TEST_F(BindingFixture, LookupsThatFailAreLoggedAndAnsweredWithNone)
{
    ChannelLog log;
    RecordingView view(&generator, {kNone, 7, 9});
    EXPECT_EQ(view.GetParamIdFromIdx(0), kNone);
    EXPECT_EQ(log.mLines.size(), 0u) << "a vacant place is not a failure";
    EXPECT_EQ(view.GetParamIdFromIdx(5), kNone);
    EXPECT_EQ(view.GetParamIdxFromId(44), -1);
    // Two lines for three failed-looking lookups: index 5 and id 44 are logged, the vacant index 0
    // is not. The size in the messages is 3 because it counts the vacant place.
    ASSERT_EQ(log.mLines.size(), 2u);
    EXPECT_EQ(log.Count("Cannot find index 5 on the parameter controller list (size:3)"), 1);
    EXPECT_EQ(log.Count("Cannot find param id 44 on the parameter controller list (size:3)"), 1);
    EXPECT_EQ(log.Count("[ Veloran::JuceVeloranLib::DeclarativeUI::IViewControlled::GetParamIdxFromId ]"), 1);
}

TEST_F(BindingFixture, EditsTextsAndDiscreteSteps)
{
    RecordingView view(&generator, {20, 21, 30, 7});
    // Item 2 of 5 becomes 2 / (5 - 1) = 0.5. The single-item parameter has no step to divide by,
    // and item 3 of it becomes 0, as the two recorded calls below confirm.
    view.SetParamDiscreteValue(20, 2, false);
    view.SetParamDiscreteValue(21, 3, false);
    // Written straight into the instrument, so no call is recorded and no view is told.
    generator.mParams[7].mValue = 0.5f;
    EXPECT_EQ(view.GetParamValueAsText(7), "0.500000");
    {
        // The text is read back as a number: never with the host's comma.
        ComponentsTest::CommaLocale comma;
        EXPECT_EQ(view.GetParamValueAsText(7), "0.500000");
        std::vector<UI::ParamTooltipInfo> infos;
        // Parameter 20 is still the current one, so the tooltip shows its 0.5 from the discrete
        // edit above.
        view.FillValueTooltip(infos);
        ASSERT_EQ(infos.size(), 1u);
        EXPECT_EQ(infos[0].mValue, "0.500000") << "the current parameter, item 2 of 5";
    }
    // Text is fitted to the parameter's four bytes: a longer one is cut without a terminating
    // zero, a shorter one is filled up with zeros.
    view.SetParamText(30, "abcdef", false);
    EXPECT_EQ(generator.mParams[30].mData, (std::vector<std::uint8_t>{'a', 'b', 'c', 'd'}));
    view.SetParamText(30, "x", false);
    EXPECT_EQ(generator.mParams[30].mData, (std::vector<std::uint8_t>{'x', 0, 0, 0}));
    EXPECT_EQ(generator.mCalls[0], "value 20 0.5");
    EXPECT_EQ(generator.mCalls[1], "value 21 0");
    EXPECT_EQ(view.CheckParamIsDiscrete(20), 5);
    EXPECT_EQ(MessageOf([&] { view.CheckParamIsDiscrete(7); }),
              "IViewControlled - The parameter p7(attached to view) should be discrete but isn't, maybe you forgot to "
              "assign an item list for this parameter.");
    EXPECT_EQ(MessageOf([&] { view.CheckDiscreteValueCount(20, 4); }),
              "IViewControlled - The parameter items(attached to view) have 5 discrete values but this not match to "
              "the component nb values (4)");
    generator.mCalls.clear();
    // Each parameter gets its own default, in list order, whether notified or not.
    view.ResetAllParams(false);
    EXPECT_EQ(generator.mCalls, (std::vector<std::string>{"value 20 0", "value 21 0", "value 30 0", "value 7 0.75"}));
}

TEST_F(BindingFixture, GestureOnTheNotifiedParameters)
{
    RecordingView view(&generator, {7, 9});
    // Only 7 is notified after construction, so 9 sees nothing of the gesture. One begin and one
    // end enclose the three values.
    view.BeginNotifiedParamsEdit();
    for (float value : {0.1f, 0.2f, 0.3f})
        view.SetNotifiedParamsValue(value, false);
    view.EndNotifiedParamsEdit();
    EXPECT_EQ(generator.mCalls,
              (std::vector<std::string>{"begin 7", "value 7 0.1", "value 7 0.2", "value 7 0.3", "end 7"}));
}

TEST_F(BindingFixture, ChangesFromElsewhereReachTheView)
{
    RecordingView view(&generator, {7, 9});
    RecordingView other(&generator, {9});
    // With notify false the editing view stays silent, yet the other view bound to 9 hears the
    // change through its own controller.
    other.SetParamValue(9, 0.5, false);
    EXPECT_EQ(view.mUpdates, std::vector<std::uint32_t>{9});
    EXPECT_TRUE(other.mUpdates.empty()) << "the view that edits is not told its own edit";
    // With notify true the editor is told as well, and view hears 9 a second time, hence the 9, 9,
    // 7 at the end.
    other.SetParamValue(9, 0.6, true);
    EXPECT_EQ(other.mUpdates, std::vector<std::uint32_t>{9});
    generator.HostSets(7, 1.0f);
    EXPECT_EQ(view.mUpdates, (std::vector<std::uint32_t>{9, 9, 7}));
}

TEST_F(BindingFixture, SetParametersKeepsTheFirstOneCurrent)
{
    RecordingView view(&generator, {7, 9});
    // The current parameter is followed by id: 7 moves from place 0 to place 2, and the current
    // index and the notified flag go with it. The old controllers are rebound to none before they
    // are dropped.
    view.SetParameters({12, 9, 7});
    EXPECT_EQ(generator.mCalls, (std::vector<std::string>{"rebind 7 none", "rebind 9 none"}));
    EXPECT_EQ(view.GetCurrentIndex(), 2);
    EXPECT_EQ(Notified(view), "001");
    view.SetParameters({12});
    EXPECT_EQ(view.GetCurrentIndex(), 0) << "the first one is gone: the new first one";
}

TEST_F(BindingFixture, RefreshFromModelInIdOrder)
{
    // Updates come sorted by id, not in list order. The vacant place is skipped, and 12, bound
    // twice, is reported twice.
    RecordingView view(&generator, {12, kNone, 7, 12});
    view.RefreshFromModel();
    EXPECT_EQ(view.mUpdates, (std::vector<std::uint32_t>{7, 12, 12}));
}

TEST_F(BindingFixture, SlotsOfTheView)
{
    RecordingView source(&generator, {}, "source");
    RecordingView view(&generator, {7, 9});
    UI::Slots& slots = view;
    UI::SignalSlotEntry entry;
    for (const char* name : {"SwitchParam", "ResetParam", "SetParamValue", "Parameter_NotifyAll",
                             "Parameter_NotifyFirst", "Parameter_NotifyIdx", "SetParamIdForIndex",
                             "UnselectControllerForAssignment", "SelectControllerForAssignment"})
        EXPECT_TRUE(slots.GetSlot(name, entry)) << name;
    EXPECT_FALSE(slots.GetSlot("NoSuchSlot", entry));

    // any_cast needs the exact std::function type, which is built here from the argument types:
    // 0.5 asks for a double slot, 1 for an int one. A failed ASSERT leaves only the lambda, not
    // the test.
    const auto call = [&](const std::string& slot, auto... args) {
        ASSERT_TRUE(slots.GetSlot(slot, entry));
        using F = std::function<void(decltype(args)...)>;
        boost::any_cast<F>(entry.mValue)(args...);
    };
    // Separate helper because the auto parameters above deduce values and can never name the const
    // std::string& signature of this slot.
    const auto callText = [&](const std::string& slot, const std::string& text) {
        ASSERT_TRUE(slots.GetSlot(slot, entry));
        boost::any_cast<std::function<void(const std::string&)>>(entry.mValue)(text);
    };
    call("Parameter_NotifyAll");
    EXPECT_EQ(Notified(view), "11");
    call("Parameter_NotifyFirst");
    EXPECT_EQ(Notified(view), "10");
    call("Parameter_NotifyIdx", 1, 1);
    EXPECT_EQ(Notified(view), "11");
    generator.mCalls.clear();
    // The slot writes to every notified parameter, here both after Parameter_NotifyIdx, whereas
    // the SetParamValue method edits the current one.
    call("SetParamValue", 0.5);
    EXPECT_EQ(generator.mCalls, (std::vector<std::string>{"value 7 0.5", "value 9 0.5"}));
    generator.mCalls.clear();
    callText("ResetParam", "ignored");
    EXPECT_EQ(generator.mCalls, (std::vector<std::string>{"value 7 0.75", "value 9 0.75"}))
        << "every notified parameter takes the first one's default";
    generator.mCalls.clear();
    call("SelectControllerForAssignment");
    call("UnselectControllerForAssignment");
    EXPECT_EQ(generator.mCalls, (std::vector<std::string>{"select 7", "select 9", "unselect 7", "unselect 9"}));
    view.mUpdates.clear();
    // Index 5 is outside the two entries, so no binding changes, but the view is updated with the
    // new id all the same.
    call("SetParamIdForIndex", 5, 12);
    EXPECT_EQ(view.GetParamIdFromIdx(0), 7u);
    EXPECT_EQ(view.mUpdates, std::vector<std::uint32_t>{12}) << "outside the list the view is still told";
    call("SetParamIdForIndex", 1, 12);
    EXPECT_EQ(view.GetParamIdFromIdx(1), 12u);
    EXPECT_EQ(view.GetParamName(12), "p12");
    // -1 empties the place: as an unsigned 32-bit number it equals kNone. The entry stays, and
    // SwitchParam can still select it.
    call("SetParamIdForIndex", 1, -1);
    EXPECT_FALSE(view.GetParams()[1]->mController);
    call("SwitchParam", 1);
    EXPECT_EQ(view.GetCurrentIndex(), 1);
}

TEST_F(BindingFixture, SignalsReachConnectedSlots)
{
    RecordingView view(&generator, {7});
    RecordingView target(&generator, {9}, "target");
    UI::SignalConnector connector(view, target);
    ASSERT_TRUE(connector.Connect("ParameterValueChanged", "SetParamValue"));
    // The notify flag makes RecordingView::UpdateViewFromModel run, which emits the parameter's
    // default. So 0.75 crosses the connection to parameter 9, not the 0.5 that was set.
    view.SetParamValue(7, 0.5, true);
    EXPECT_FLOAT_EQ(generator.mParams[9].mValue, 0.75f) << "the view emits from its refresh";
    RecordingView unowned(&generator, {7});
    UI::IViewControlled& noComponent = unowned;
    // Signals are created by name on the view interface alone; a name it does not know answers
    // false instead of throwing.
    EXPECT_TRUE(noComponent.CreateSignal("DiscreteParameterValueChanged"));
    EXPECT_FALSE(noComponent.CreateSignal("SomethingElse"));
}

TEST_F(BindingFixture, RoleLists)
{
    struct RoleView : UI::SmartComponent, UI::IViewControlledWithParamList
    {
        RoleView(MemoryGenerator* g, const UI::ParamRoleSpecification& roles)
            : SmartComponent("roles"), IViewControlledWithParamList(g, this, roles)
        {}
        void UpdateViewFromModel(std::uint32_t) override {}
    };
    // Ids are matched to roles by name, not by position: size gets 12, x gets 7, and y, which is
    // not given, stays kNone in the middle.
    UI::ParamRoleSpecification roles{3, {"x", "y", "size"}, {"size", "x"}, {12, 7}};
    RoleView view(&generator, roles);
    EXPECT_EQ(view.mParamIds, (std::vector<std::uint32_t>{7, kNone, 12}));
    EXPECT_EQ(view.GetParamIdFromIdx(2), 12u);
    EXPECT_EQ(MessageOf([&] { view.CheckRequiredParameter("y", 1); }), "y: Missing required parameter .");
    // A later change of a place must also reach mParamIds, the list kept per role.
    view.OnParamIdForIndexChanged(1, 9);
    EXPECT_EQ(view.mParamIds[1], 9u);

    roles.mGivenNames = {"z"};
    EXPECT_EQ(MessageOf([&] { RoleView bad(&generator, roles); }), "roles : unsupported parameter z");
    // The given name "z" is still unsupported, yet the message is now about the count: two against
    // three role names is checked first.
    roles.mCount = 2;
    EXPECT_EQ(MessageOf([&] { RoleView bad(&generator, roles); }), "roles : param count and param name incompatible");
}

TEST_F(BindingFixture, WidgetWithSignalsOfItsOwnStillGetsTheViewsOnes)
{
    // Overrides the component's hook and the view's one at once.
    struct Widget : RecordingView
    {
        using RecordingView::RecordingView;
        // Both bases declare this hook, so one function overrides the two. It passes unknown names
        // only to SmartComponent, and the view's own ParameterValueChanged must still be found.
        bool CreateSignal(const std::string& name) override
        {
            ++mAsked;
            if (name == "Own")
            {
                RegisterSignal(name, &mOwn);
                return true;
            }
            return SmartComponent::CreateSignal(name);
        }
        int mAsked = 0;
        UI::SignalType<UI::e_void_void> mOwn;
    };
    Widget widget(&generator, {7});
    UI::SignalSlotEntry entry;
    UI::Signals& signals = widget;
    EXPECT_TRUE(signals.GetSignal("Own", entry));
    EXPECT_TRUE(signals.GetSignal("ParameterValueChanged", entry));
    EXPECT_FALSE(signals.GetSignal("Unknown", entry));
    // One question per lookup: the hook runs once for each of the three names, including the
    // unknown one.
    EXPECT_EQ(widget.mAsked, 3);
}
