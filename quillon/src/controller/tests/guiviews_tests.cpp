// Parameter-bound views over the product's real component: a drag is one
// gesture towards the host, undoable as one change, and the host's
// automation reaches the views on the message thread, at once when it comes
// there and handed over when it comes from another thread, never from the
// audio thread.

#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/DeclarativeUI/Views/MidiAssignable.h"
#include "juceveloranlib/src/Midi/MidiAssignmentChange.h"
#include "quillon/src/controller/tests/ComponentTestSupport.h"
#include "wrapperlib/src/GUI/RidedGuiParamController.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ReservedParamIdTable.h"
#include "wrapperlib/src/UndoSystem.h"
#include "wrapperlib/src/VST2/HostProcessData.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/tests/Inside.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

using Veloran::Inside;

namespace
{
namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;
using Veloran::WrapperLib::PluginMessageLoop;

// A knob: records each refresh with the value it shows and where it ran.
class KnobView : public UI::SmartComponent, public UI::IViewControlled
{
public:
    KnobView(UI::IParameterControllerGenerator* generator, std::uint32_t id)
        : KnobView(generator, std::vector<std::uint32_t>{id})
    {}
    KnobView(UI::IParameterControllerGenerator* generator, const std::vector<std::uint32_t>& ids)
        : SmartComponent("knob"), IViewControlled(generator, ids, this)
    {}
    void UpdateViewFromModel(std::uint32_t id) override
    {
        // The view's own MIDI parameter ("macro-param-id") is none of its values.
        const auto& params = GetParams();
        if (std::none_of(params.begin(), params.end(), [id](const auto& param) { return param->mParamId == id; }))
            return;
        // The message thread, or a thread that holds it still (as the test's
        // own calls do); never the audio thread.
        juce::MessageManager* manager = juce::MessageManager::getInstance();
        const bool onMessageThread =
            manager->isThisTheMessageThread() || manager->currentThreadHasLockedMessageManager();
        const std::lock_guard<std::mutex> lock(mMutex);
        mShown.push_back(GetParameterController(id).GetValue());
        mAllOnMessageThread = mAllOnMessageThread && onMessageThread;
    }
    std::size_t Count()
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mShown.size();
    }
    float Last()
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mShown.empty() ? -1.0f : mShown.back();
    }

    void SetGhostValue(std::uint32_t, float value) override
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mGhosts.push_back(value);
    }

    std::mutex mMutex;
    std::vector<float> mShown;
    std::vector<float> mGhosts;
    bool mAllOnMessageThread = true;
};

class GuiViewsTest : public Veloran::Quillon::Testing::ComponentTest
{
protected:
    void SetUp() override
    {
        ComponentTest::SetUp();
        if (HasFatalFailure())
            return;
        mCutoff = HostId("Cutoff");
        ASSERT_NE(mCutoff, 0xFFFFFFFFu);
        PluginMessageLoop::GetInstance().RunLocked([this] {
            mGenerator = std::make_unique<Veloran::WrapperLib::GuiParamControllerGenerator>(*mComponent);
            mView = std::make_unique<KnobView>(mGenerator.get(), mCutoff);
        });
    }
    void TearDown() override
    {
        PluginMessageLoop::GetInstance().RunLocked([this] { mView.reset(); });
        ComponentTest::TearDown();
    }
    // The id of a host-visible parameter, found by its title as a host finds it.
    std::uint32_t HostId(const std::string& title)
    {
        for (Steinberg::int32 i = 0; i < mComponent->getParameterCount(); ++i)
        {
            Steinberg::Vst::ParameterInfo info{};
            mComponent->getParameterInfo(i, info);
            std::string text;
            for (const Steinberg::char16* c = info.title; *c != 0; ++c)
                text.push_back(static_cast<char>(*c));
            if (text == title)
                return info.id;
        }
        return 0xFFFFFFFFu;
    }
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> calls;
        for (const std::string& call : mHandler.mCalls)
            if (call.rfind("restart", 0) != 0)
                calls.push_back(call);
        return calls;
    }

    std::uint32_t mCutoff = 0xFFFFFFFFu;
    std::unique_ptr<Veloran::WrapperLib::GuiParamControllerGenerator> mGenerator;
    std::unique_ptr<KnobView> mView;
};
} // namespace

TEST_F(GuiViewsTest, ADragIsOneGestureTowardsTheHostAndIsUndoable)
{
    // A plain parameter's view next to the macro destination's.
    const std::uint32_t plainId = HostId("Growl Rate");
    ASSERT_NE(plainId, 0xFFFFFFFFu);
    std::unique_ptr<KnobView> plain;
    PluginMessageLoop::GetInstance().RunLocked([&] { plain = std::make_unique<KnobView>(mGenerator.get(), plainId); });
    struct Drag
    {
        float mBefore = -1.0f;
        std::size_t mShownBefore = 0;
        std::size_t mShownAfter = 0;
        std::vector<float> mShownInside;
    };
    auto drag = [&](KnobView& view, std::uint32_t parameter) {
        Drag result;
        PluginMessageLoop::GetInstance().RunLocked([&] {
            auto* controller =
                dynamic_cast<Veloran::WrapperLib::RidedGuiParamController*>(&view.GetParameterController(parameter));
            ASSERT_NE(controller, nullptr);
            result.mShownBefore = view.Count();
            result.mBefore = controller->GetValue();
            mHandler.mCalls.clear();
            mHandler.mValues.clear();
            view.BeginNotifiedParamsEdit();
            for (float value : {0.1f, 0.2f, 0.3f, 0.4f, 0.5f})
                view.SetNotifiedParamsValue(value, false);
            view.EndNotifiedParamsEdit();
            result.mShownAfter = view.Count();
            const std::lock_guard<std::mutex> lock(view.mMutex);
            result.mShownInside.assign(view.mShown.begin() + static_cast<std::ptrdiff_t>(result.mShownBefore),
                                       view.mShown.end());
        });
        const std::string text = std::to_string(parameter);
        EXPECT_EQ(Calls(),
                  (std::vector<std::string>{"begin " + text, "perform " + text, "perform " + text, "perform " + text,
                                            "perform " + text, "perform " + text, "end " + text}));
        EXPECT_EQ(mHandler.mValues.size(), 5u);
        if (!mHandler.mValues.empty())
        {
            EXPECT_DOUBLE_EQ(mHandler.mValues.back(), 0.5);
        }
        return result;
    };

    // A controller never hears the echo of its own edits.
    const Drag plainDrag = drag(*plain, plainId);
    EXPECT_EQ(plainDrag.mShownAfter, plainDrag.mShownBefore) << "the view that drags is told its own edits";

    // A macro destination's drag is rebased by the mapping, which writes the
    // dragged value back as its own: the view may show it again at once, and
    // nothing else.
    const std::string id = std::to_string(mCutoff);
    const Drag cutoffDrag = drag(*mView, mCutoff);
    const float before = cutoffDrag.mBefore;
    const std::vector<float> dragged{0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    for (const float shown : cutoffDrag.mShownInside)
        EXPECT_TRUE(std::any_of(dragged.begin(), dragged.end(), [&](float v) { return std::abs(v - shown) < 1e-6f; }))
            << "shown " << shown;
    if (!cutoffDrag.mShownInside.empty())
    {
        EXPECT_FLOAT_EQ(cutoffDrag.mShownInside.back(), 0.5f);
    }
    PluginMessageLoop::GetInstance().RunLocked([&] { plain.reset(); });

    // Undo takes the drag back, and the view follows.
    Veloran::WrapperLib::UndoSystem* undo = mComponent->GetUndoSystem();
    ASSERT_NE(undo, nullptr);
    PluginMessageLoop::GetInstance().RunLocked([&] {
        ASSERT_TRUE(undo->CanUndo());
        undo->Undo();
    });
    // A frame already under way may still show the drag's last value first.
    EXPECT_TRUE(WaitFor([&] { return mView->Count() >= 1 && std::abs(mView->Last() - before) < 1e-6f; }))
        << "the view shows " << mView->Last() << ", not " << before;

    // A click (one value with its own refresh) is a gesture of its own.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        mHandler.mCalls.clear();
        mView->BeginNotifiedParamsEdit();
        mView->SetNotifiedParamsValue(0.75f, true);
        mView->EndNotifiedParamsEdit();
    });
    EXPECT_EQ(Calls(), (std::vector<std::string>{"begin " + id, "perform " + id, "end " + id}));
    EXPECT_FLOAT_EQ(mView->Last(), 0.75f);
    EXPECT_TRUE(mView->mAllOnMessageThread);
}

// A macro dragged in its view moves the macro's destinations, which are no
// automation of the host's: they are not reported, and once the gesture is
// over the host is asked once to read the values again, from the message
// thread, and then reads what the mapping made them.
TEST_F(GuiViewsTest, AMacroDragHasTheHostReadItsDestinationsOnceItEnds)
{
    const auto& names = mComponent->GetInstrumentParamDescProxy();
    const auto id = [&](const char* name) {
        return names.GetParamIdFromNameInSlot(Veloran::WrapperLib::kInstrumentId, 0, name).value_or(0xFFFFFFFFu);
    };
    const std::uint32_t macro = id("Macro1");
    ASSERT_NE(macro, 0xFFFFFFFFu);
    std::vector<std::uint32_t> destinations;
    for (const char* name : {"Filter Cutoff", "Brightness", "Filter Resonance", "Filter Env Amount"})
    {
        destinations.push_back(id(name));
        ASSERT_NE(destinations.back(), 0xFFFFFFFFu) << name;
    }
    const std::string reread = "restart " + std::to_string(Steinberg::Vst::kParamValuesChanged);
    // Settled: what the instance's start asked of the host is behind it.
    const auto settled = [&] {
        bool pending = true;
        PluginMessageLoop::GetInstance().RunLocked([&] { pending = Inside(*mComponent).IsValuesRereadPending(); });
        return !pending;
    };
    ASSERT_TRUE(WaitFor(settled));
    PluginMessageLoop::GetInstance().RunLocked([] {});

    std::unique_ptr<KnobView> knob;
    PluginMessageLoop::GetInstance().RunLocked([&] { knob = std::make_unique<KnobView>(mGenerator.get(), macro); });
    std::vector<double> read(destinations.size(), -1.0);
    std::vector<float> plays(destinations.size(), -1.0f);
    float end = -1.0f;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        mHandler.mCalls.clear();
        mHandler.mOnRestart = [&] {
            for (std::size_t i = 0; i < destinations.size(); ++i)
                read[i] = mComponent->getParamNormalized(destinations[i]);
        };
        const float start = mComponent->GetParamValue(macro);
        end = start > 0.5f ? 0.0f : 1.0f;
        knob->BeginNotifiedParamsEdit();
        for (int step = 1; step <= 100; ++step)
            knob->SetNotifiedParamsValue(start + (end - start) * 0.01f * step, false);
        knob->EndNotifiedParamsEdit();
        for (std::size_t i = 0; i < destinations.size(); ++i)
            plays[i] = mComponent->GetParamValue(destinations[i]);
    });
    ASSERT_TRUE(WaitFor(settled));
    PluginMessageLoop::GetInstance().RunLocked([] {});
    EXPECT_EQ(std::count(mHandler.mCalls.begin(), mHandler.mCalls.end(), reread), 1);
    const std::string text = std::to_string(macro);
    std::vector<std::string> expected{"begin " + text};
    expected.insert(expected.end(), 100, "perform " + text);
    expected.push_back("end " + text);
    EXPECT_EQ(Calls(), expected) << "only the macro is the host's automation";
    // Where mapping.pref.xml takes them at either end of the macro's range.
    const std::vector<float> atEnd =
        end > 0.5f ? std::vector<float>{0.9f, 1.0f, 0.35f, 0.8f} : std::vector<float>{0.25f, 0.3f, 0.1f, 0.5f};
    for (std::size_t i = 0; i < destinations.size(); ++i)
    {
        EXPECT_NEAR(plays[i], atEnd[i], 1e-4f) << destinations[i];
        EXPECT_NEAR(read[i], plays[i], 1e-6) << "the host reads what plays: " << destinations[i];
    }
    EXPECT_EQ(mHandler.mOffMessageThread.load(), 0);
    PluginMessageLoop::GetInstance().RunLocked([&] { knob.reset(); });
}

TEST_F(GuiViewsTest, HostAutomationReachesTheViewAtOnceOnTheMessageThread)
{
    // On the message thread (or holding it), each of the host's values is
    // shown inside the host's call.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        for (const double value : {0.125, 0.375, 0.625, 1.0})
        {
            const std::size_t shown = mView->Count();
            mComponent->setParamNormalized(mCutoff, value);
            EXPECT_GT(mView->Count(), shown) << value;
            EXPECT_FLOAT_EQ(mView->Last(), static_cast<float>(value));
        }
    });
    EXPECT_TRUE(mHandler.mCalls.empty() || Calls().empty()) << "the host's own edits are not sent back";

    // From a host thread that does not hold the message thread: handed to it.
    std::thread host([&] { mComponent->setParamNormalized(mCutoff, 0.25); });
    host.join();
    ASSERT_TRUE(WaitFor([&] { return std::abs(mView->Last() - 0.25f) < 1e-6f; }));
    EXPECT_TRUE(mView->mAllOnMessageThread);
}

TEST_F(GuiViewsTest, TheAudioThreadNeverCallsTheView)
{
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 256, 48000.0};
    ASSERT_EQ(mComponent->setupProcessing(setup), Steinberg::kResultOk);
    ASSERT_EQ(mComponent->setActive(true), Steinberg::kResultOk);
    std::thread audio([&] {
        std::vector<float> left(256), right(256);
        float* channels[2] = {left.data(), right.data()};
        Steinberg::Vst::AudioBusBuffers output{};
        output.numChannels = 2;
        output.channelBuffers32 = channels;
        for (int block = 0; block < 50; ++block)
        {
            Veloran::WrapperLib::FixedParameterChanges changes(4);
            changes.AddNew(mCutoff, 0, block / 50.0);
            Steinberg::Vst::ProcessData data{};
            data.processMode = Steinberg::Vst::kRealtime;
            data.symbolicSampleSize = Steinberg::Vst::kSample32;
            data.numSamples = 256;
            data.numOutputs = 1;
            data.outputs = &output;
            data.inputParameterChanges = &changes;
            mComponent->process(data);
        }
    });
    audio.join();
    // Whatever the blocks made the component show arrives on the message thread.
    PluginMessageLoop::GetInstance().RunLocked([] {});
    EXPECT_TRUE(mView->mAllOnMessageThread);
    EXPECT_EQ(mComponent->setActive(false), Steinberg::kResultOk);
}

TEST_F(GuiViewsTest, RebindingFollowsTheNewParameterAndAnswersFromItsDescription)
{
    const std::uint32_t unison = HostId("Unison");
    ASSERT_NE(unison, 0xFFFFFFFFu);
    PluginMessageLoop::GetInstance().RunLocked([&] {
        UI::IParameterController& cutoff = mView->GetParameterController(mCutoff);
        EXPECT_EQ(cutoff.GetParamName(), "Filter Cutoff");
        EXPECT_EQ(cutoff.GetParamDisplayName(), "Cutoff");
        EXPECT_EQ(cutoff.GetUnitText(), "Hz");
        EXPECT_NE(cutoff.GetValueText().find("Hz"), std::string::npos) << cutoff.GetValueText();
        EXPECT_EQ(cutoff.GetParamNbDiscreteValues(), 0);
        mView->SetParamIdForIndex(0, unison);
        UI::IParameterController& rebound = mView->GetParameterController(unison);
        EXPECT_EQ(&rebound, &cutoff) << "the controller is rebound, not replaced";
        EXPECT_EQ(rebound.mParamId, unison);
        EXPECT_GT(rebound.GetParamNbDiscreteValues(), 1);
        EXPECT_EQ(mView->GetMidiAssignable(unison).GetParameterController(), &rebound);
    });
    // The host moves the old parameter, then the new one: only the new one is shown.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        const std::size_t shown = mView->Count();
        mComponent->setParamNormalized(mCutoff, 0.9);
        EXPECT_EQ(mView->Count(), shown);
        mComponent->setParamNormalized(unison, 1.0);
        EXPECT_EQ(mView->Count(), shown + 1);
        EXPECT_FLOAT_EQ(mView->Last(), 1.0f);
    });
}

TEST_F(GuiViewsTest, AViewsControllerIsBusyWhileTheComponentLoadsOrBuildsAView)
{
    PluginMessageLoop::GetInstance().RunLocked([&] {
        const UI::IParameterController& cutoff = mView->GetParameterController(mCutoff);
        EXPECT_FALSE(cutoff.IsControllerBusy());
        mComponent->SetGuiBuilding(true);
        EXPECT_TRUE(cutoff.IsControllerBusy()) << "a slot's view is being built";
        mComponent->SetGuiBuilding(false);
        mComponent->SetPresetLoadingFlag(true);
        EXPECT_TRUE(cutoff.IsControllerBusy()) << "a preset is being loaded";
        mComponent->SetPresetLoadingFlag(false);
        EXPECT_FALSE(cutoff.IsControllerBusy());
    });
}

TEST_F(GuiViewsTest, ADataParameterIsReadAsItsTextAndAValueParameterAsItsFloatsBytes)
{
    const auto notes =
        mComponent->GetInstrumentParamDescProxy().GetParamIdFromName(mComponent->GetSlotInstrumentId(0), "Patch Notes");
    ASSERT_TRUE(notes.has_value());
    PluginMessageLoop::GetInstance().RunLocked([&] {
        KnobView view(mGenerator.get(), *notes);
        UI::IParameterController& controller = view.GetParameterController(*notes);
        EXPECT_GT(controller.GetDataSize(), 0);
        EXPECT_EQ(controller.GetDataAsText(), "New patch");
        const std::string text = "Warm pad";
        controller.SetData(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::int32_t>(text.size()),
                           false);
        EXPECT_EQ(controller.GetDataAsText(), "Warm pad");
        // A value parameter's bytes are its float's own.
        UI::IParameterController& cutoff = mView->GetParameterController(mCutoff);
        for (const float value : {0.0f, 0.5f, 0.7f})
        {
            cutoff.SetValue(value, false);
            const std::vector<std::uint8_t> bytes = cutoff.GetData();
            ASSERT_EQ(bytes.size(), sizeof(float));
            float held = -1.0f;
            std::memcpy(&held, bytes.data(), sizeof held);
            EXPECT_EQ(held, mComponent->GetParamValue(mCutoff)) << value;
            EXPECT_EQ(cutoff.GetDataAsText(),
                      std::string(bytes.begin(), std::find(bytes.begin(), bytes.end(), std::uint8_t{0})));
        }
    });
}

// A view's repair of a data block it was given is stored as the parameter's
// value and nothing more: no host edit, no undo step, no modified preset.
TEST_F(GuiViewsTest, AViewsRepairOfADataBlockIsStoredWithoutAnyEdit)
{
    const auto notes =
        mComponent->GetInstrumentParamDescProxy().GetParamIdFromName(mComponent->GetSlotInstrumentId(0), "Patch Notes");
    ASSERT_TRUE(notes.has_value());
    Veloran::WrapperLib::UndoSystem* undo = mComponent->GetUndoSystem();
    ASSERT_NE(undo, nullptr);
    PluginMessageLoop::GetInstance().RunLocked([&] {
        KnobView view(mGenerator.get(), *notes);
        UI::IParameterController& controller = view.GetParameterController(*notes);
        const bool couldUndo = undo->CanUndo();
        const bool modified = mComponent->GetPresetManager()->IsModified();
        mHandler.mCalls.clear();
        const std::string text = "Mended";
        controller.StoreDataQuietly(reinterpret_cast<const std::uint8_t*>(text.data()),
                                    static_cast<std::int32_t>(text.size()));
        EXPECT_EQ(controller.GetDataAsText(), "Mended");
        EXPECT_TRUE(Calls().empty()) << testing::PrintToString(Calls());
        EXPECT_EQ(undo->CanUndo(), couldUndo);
        EXPECT_EQ(mComponent->GetPresetManager()->IsModified(), modified);
        // The same text as an edit of the view's is one.
        controller.SetData(reinterpret_cast<const std::uint8_t*>(text.data()) + 1,
                           static_cast<std::int32_t>(text.size()) - 1, false);
        EXPECT_EQ(controller.GetDataAsText(), "ended");
        EXPECT_TRUE(undo->CanUndo());
    });
}

namespace
{
// What an edit observer set on the component hears.
class RecordingObserver final : public Veloran::WrapperLib::IEditObserver
{
public:
    void OnEditBegin(Veloran::WrapperLib::ParamId id, void* userData) override { Add("begin", id, userData); }
    void OnEditEnd(Veloran::WrapperLib::ParamId id, void* userData) override { Add("end", id, userData); }
    void OnValueEdited(Veloran::WrapperLib::ParamId id, void* userData) override { Add("value", id, userData); }
    void Add(const std::string& what, Veloran::WrapperLib::ParamId id, void* userData)
    {
        mNotices.push_back(what + " " + std::to_string(id));
        mUserData.push_back(userData);
    }
    std::vector<std::string> mNotices;
    std::vector<void*> mUserData;
};
} // namespace

TEST_F(GuiViewsTest, TheEditObserverHearsAViewsGesturesAndShownEditsWithTheViewAsItsData)
{
    const std::string id = std::to_string(mCutoff);
    RecordingObserver observer;
    Inside(*mComponent).SetEditObserver(&observer);
    const auto gesture = [&] {
        PluginMessageLoop::GetInstance().RunLocked([&] {
            mView->BeginNotifiedParamsEdit();
            mView->SetNotifiedParamsValue(0.2f, false);
            mView->SetNotifiedParamsValue(0.3f, true);
            mView->EndNotifiedParamsEdit();
        });
    };
    gesture();
    // A value the view keeps to itself is no notice; one it asked to show is.
    EXPECT_EQ(observer.mNotices, (std::vector<std::string>{"begin " + id, "value " + id, "end " + id}));
    for (void* data : observer.mUserData)
        EXPECT_EQ(data, static_cast<UI::SmartComponent*>(mView.get()));
    EXPECT_EQ(Calls().front(), "begin " + id) << "the host's gesture comes first";

    Inside(*mComponent).SetEditObserver(nullptr);
    gesture();
    EXPECT_EQ(observer.mNotices.size(), 3u) << "an observer taken away hears nothing more";
}

namespace
{
// The MIDI assignment record the component publishes, cut to its first
// size bytes.
Veloran::WrapperLib::ParamValue AssignmentNotice(std::int32_t id, std::int32_t controller, std::int32_t channel,
                                                 std::size_t size)
{
    Veloran::JuceVeloranLib::MidiAssignmentChange change;
    change.mParamId = id;
    change.mController = controller;
    change.mChannel = channel;
    const auto bytes = change.Encode();
    return Veloran::WrapperLib::ParamValue(bytes.data(), std::min(size, bytes.size()));
}
} // namespace

// A view learnt through a MIDI parameter of its own ("macro-param-id"): a
// press while learning picks that parameter, its assignment is shown on the
// view's marks, and when the learnt controller moves it the view's notified
// parameters take its value; a move from anywhere else moves it alone.
TEST_F(GuiViewsTest, AViewsOwnMidiParameterIsLearntForItAndMovesItsNotifiedParameters)
{
    using Veloran::WrapperLib::ParamValue;
    const auto& names = mComponent->GetInstrumentParamDescProxy();
    const auto id = [&](const char* name) {
        return names.GetParamIdFromNameInSlot(Veloran::WrapperLib::kInstrumentId, 0, name).value_or(0xFFFFFFFFu);
    };
    const std::uint32_t own = id("Vibrato Rate");
    const std::uint32_t delay = id("Vibrato Delay");
    const std::uint32_t tracking = id("Filter Key Tracking");
    const std::uint32_t growl = id("Growl Rate");
    for (const std::uint32_t param : {own, delay, tracking, growl})
        ASSERT_NE(param, 0xFFFFFFFFu);
    PluginMessageLoop::GetInstance().RunLocked([&] {
        KnobView view(mGenerator.get(), std::vector<std::uint32_t>{delay, tracking, growl});
        view.SetParamNotified(1, 1);
        view.SetMacroController(mGenerator->CreateController(own, &view, &view));
        view.InitMidiAssignables(mComponent->GetMidiAssignmentManager(), &view);
        UI::IParameterController& tracked = *view.GetParams()[1]->mController;

        mComponent->SetMidiLearnMode(true);
        EXPECT_TRUE(tracked.HandleMidiLearnClick(false, false));
        EXPECT_EQ(mComponent->GetSelectedParamForMidiLearn(), static_cast<std::int32_t>(own))
            << "the view is learnt through its own parameter";
        mComponent->SetMidiLearnMode(false);

        const Veloran::WrapperLib::ParamId notices =
            mComponent
                ->GetReservedInternalParamInterface(Veloran::WrapperLib::kReservedInternalParamIdMidiAssignmentChanged,
                                                    0)
                .GetId();
        Veloran::JuceVeloranLib::MidiAssignable& marks = view.GetMidiAssignable(delay);
        ASSERT_TRUE(marks.mIsAssignable);
        mComponent->performEdit(Veloran::WrapperLib::kChangeSourceInternal, notices,
                                AssignmentNotice(static_cast<std::int32_t>(own), 74, 3, 24));
        EXPECT_EQ(marks.mControllerNumber, 74) << "the own parameter's assignment is the view's";
        EXPECT_EQ(marks.mChannel, 3);
        // A notice shorter than its format but holding the fields is read all the same.
        mComponent->performEdit(Veloran::WrapperLib::kChangeSourceInternal, notices,
                                AssignmentNotice(static_cast<std::int32_t>(delay), 20, 1, 16));
        EXPECT_EQ(marks.mControllerNumber, 20);
        EXPECT_EQ(marks.mChannel, 1);
        // One without the channel is not read at all.
        mComponent->performEdit(Veloran::WrapperLib::kChangeSourceInternal, notices,
                                AssignmentNotice(static_cast<std::int32_t>(delay), 30, 2, 8));
        EXPECT_EQ(marks.mControllerNumber, 20);
        EXPECT_EQ(marks.mChannel, 1);

        for (const std::uint32_t param : {delay, tracking, growl})
            mComponent->performEdit(Veloran::WrapperLib::kChangeSourceInternal, param, ParamValue(0.1f));
        mComponent->performEdit(Veloran::WrapperLib::kEditOriginMidiLearn, own, ParamValue(0.8f));
        EXPECT_NEAR(mComponent->GetParamValue(own), 0.8f, 1e-6f);
        EXPECT_NEAR(mComponent->GetParamValue(delay), 0.8f, 1e-6f);
        EXPECT_NEAR(mComponent->GetParamValue(tracking), 0.8f, 1e-6f);
        EXPECT_NEAR(mComponent->GetParamValue(growl), 0.1f, 1e-6f) << "not notified";
        mComponent->performEdit(Veloran::WrapperLib::kChangeSourceInternal, own, ParamValue(0.3f));
        EXPECT_NEAR(mComponent->GetParamValue(delay), 0.8f, 1e-6f) << "no learnt controller moved it";
    });
}

// A value the parameter does not take (a hardware control that has not
// caught it yet) is shown on the view as a ghost, and a change of the
// parameter's MIDI assignment clears the ghost.
TEST_F(GuiViewsTest, AShownOnlyValueIsTheViewsGhostAndAnAssignmentChangeClearsIt)
{
    using Veloran::WrapperLib::ParamValue;
    PluginMessageLoop::GetInstance().RunLocked([&] {
        KnobView view(mGenerator.get(), mCutoff);
        view.InitMidiAssignables(mComponent->GetMidiAssignmentManager(), &view);
        const float before = mComponent->GetParamValue(mCutoff);
        mComponent->performEdit(Veloran::WrapperLib::kChangeSourceShowOnly, mCutoff, ParamValue(0.7f));
        ASSERT_EQ(view.mGhosts.size(), 1u);
        EXPECT_FLOAT_EQ(view.mGhosts.back(), 0.7f);
        EXPECT_FLOAT_EQ(mComponent->GetParamValue(mCutoff), before) << "the parameter keeps its value";

        const Veloran::WrapperLib::ParamId notices =
            mComponent
                ->GetReservedInternalParamInterface(Veloran::WrapperLib::kReservedInternalParamIdMidiAssignmentChanged,
                                                    0)
                .GetId();
        mComponent->performEdit(Veloran::WrapperLib::kChangeSourceInternal, notices,
                                AssignmentNotice(static_cast<std::int32_t>(mCutoff), 21, 0, 24));
        ASSERT_EQ(view.mGhosts.size(), 2u);
        EXPECT_FLOAT_EQ(view.mGhosts.back(), -1.0f);
    });
}

// In map-assign mode a host parameter that drives no more than one mapping is
// marked as a possible destination, and a press on it makes it the edited
// macro's destination and the current target; a macro, which drives four, is
// none. A view learnt through a parameter of its own leaves the press alone.
TEST_F(GuiViewsTest, MapAssignModeMarksAndTakesTheParametersAMacroMayDrive)
{
    const auto& names = mComponent->GetInstrumentParamDescProxy();
    const auto id = [&](const char* name) {
        return names.GetParamIdFromNameInSlot(Veloran::WrapperLib::kInstrumentId, 0, name).value_or(0xFFFFFFFFu);
    };
    const std::uint32_t macro = id("Macro1");
    const std::uint32_t chorus = id("Chorus Depth");
    const std::uint32_t own = id("Vibrato Rate");
    for (const std::uint32_t param : {macro, chorus, own})
        ASSERT_NE(param, 0xFFFFFFFFu);
    Veloran::WrapperLib::ParamMappingMgr* mapping = mComponent->GetParamMappingMgr();
    ASSERT_NE(mapping, nullptr);
    PluginMessageLoop::GetInstance().RunLocked([&] {
        const auto entry3 = [&] {
            std::int32_t found = -1;
            return mapping->FindMappingTarget(static_cast<std::int32_t>(macro), found, 3) ? found : -1;
        };
        ASSERT_TRUE(mapping->SetMapping(static_cast<std::int32_t>(macro), -1, 3));
        KnobView knob(mGenerator.get(), chorus);
        KnobView macroKnob(mGenerator.get(), macro);
        KnobView learnt(mGenerator.get(), chorus);
        learnt.SetMacroController(mGenerator->CreateController(own, &learnt, &learnt));
        for (KnobView* view : {&knob, &macroKnob, &learnt})
            view->InitMidiAssignables(mComponent->GetMidiAssignmentManager(), view);
        Veloran::JuceVeloranLib::MidiAssignable& marks = knob.GetMidiAssignable(chorus);
        EXPECT_TRUE(marks.mCanBeMapDestination);
        EXPECT_FALSE(macroKnob.GetMidiAssignable(macro).mCanBeMapDestination);

        mapping->SetMapAssignMode(true);
        EXPECT_TRUE(marks.mMapAssignOn);
        EXPECT_TRUE(marks.mMapAssignOnUnmapped);
        EXPECT_FALSE(learnt.GetParams()[0]->mController->HandleMidiLearnClick(false, false));
        EXPECT_EQ(entry3(), -1);
        EXPECT_TRUE(knob.GetParams()[0]->mController->HandleMidiLearnClick(false, false))
            << "the press is the mapping's, not the knob's";
        EXPECT_EQ(entry3(), static_cast<std::int32_t>(chorus));
        EXPECT_TRUE(marks.mIsMapAssignTarget);
        mapping->SetMapAssignMode(false);
        EXPECT_FALSE(marks.mMapAssignOn);
    });
}
