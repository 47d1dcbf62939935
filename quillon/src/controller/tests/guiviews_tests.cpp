// Parameter-bound views over the product's real component: a drag is one
// gesture towards the host, undoable as one change, and the host's
// automation reaches the views on the message thread, a frame at a time,
// never from the audio thread.

#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "quillon/src/controller/tests/ComponentTestSupport.h"
#include "wrapperlib/src/GUI/RidedGuiParamController.h"
#include "wrapperlib/src/UndoSystem.h"
#include "wrapperlib/src/VST3/HostProcessData.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;
using Veloran::WrapperLib::PluginMessageLoop;

// A knob: records each refresh with the value it shows and where it ran.
class KnobView : public UI::SmartComponent, public UI::IViewControlled
{
public:
    KnobView(UI::IParameterControllerGenerator* generator, std::uint32_t id)
        : SmartComponent("knob"), IViewControlled(generator, std::vector<std::uint32_t>{id}, this)
    {}
    void UpdateViewFromModel(std::uint32_t id) override
    {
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

    std::mutex mMutex;
    std::vector<float> mShown;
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
        bool mPendingAfter = true;
    };
    auto drag = [&](KnobView& view, std::uint32_t parameter) {
        Drag result;
        PluginMessageLoop::GetInstance().RunLocked([&] {
            auto* controller =
                dynamic_cast<Veloran::WrapperLib::RidedGuiParamController*>(&view.GetParameterController(parameter));
            ASSERT_NE(controller, nullptr);
            // What the instance's start still had on its way to the view
            // (late on a busy machine) is shown first, as a frame would.
            controller->RefreshView();
            result.mShownBefore = view.Count();
            result.mBefore = controller->GetValue();
            mHandler.mCalls.clear();
            mHandler.mValues.clear();
            view.BeginNotifiedParamsEdit();
            for (float value : {0.1f, 0.2f, 0.3f, 0.4f, 0.5f})
                view.SetNotifiedParamsValue(value, false);
            view.EndNotifiedParamsEdit();
            result.mPendingAfter = controller->IsRefreshPending();
            result.mShownAfter = view.Count();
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
        EXPECT_EQ(result.mShownAfter, result.mShownBefore) << "nothing is shown inside the gesture";
        return result;
    };

    // A controller never hears the echo of its own edits.
    const Drag plainDrag = drag(*plain, plainId);
    EXPECT_FALSE(plainDrag.mPendingAfter) << "the view that drags is told its own edits";

    // A macro destination's drag is rebased by the mapping, which writes the
    // dragged value back as its own: the view may show it again, and nothing
    // else.
    const std::string id = std::to_string(mCutoff);
    const Drag cutoffDrag = drag(*mView, mCutoff);
    const float before = cutoffDrag.mBefore;
    if (cutoffDrag.mPendingAfter)
    {
        EXPECT_TRUE(WaitFor([&] { return mView->Count() > cutoffDrag.mShownBefore; }));
        EXPECT_FLOAT_EQ(mView->Last(), 0.5f);
    }
    PluginMessageLoop::GetInstance().RunLocked([&] { plain.reset(); });

    // Undo takes the drag back, and the view follows on a later frame.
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
        PluginMessageLoop::GetInstance().RunLocked([&] { pending = mComponent->IsValuesRereadPending(); });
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

TEST_F(GuiViewsTest, HostAutomationReachesTheViewOneFrameAtATime)
{
    // The host sends a dense ramp while the message thread is held: the
    // view shows the last value once, on the next frame.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        for (int i = 0; i <= 200; ++i)
            mComponent->setParamNormalized(mCutoff, i / 200.0);
        EXPECT_EQ(mView->Count(), 0u) << "nothing is painted inside the host's call";
    });
    ASSERT_TRUE(WaitFor([&] { return mView->Count() >= 1; }));
    PluginMessageLoop::GetInstance().RunLocked([] {});
    EXPECT_EQ(mView->Count(), 1u);
    EXPECT_FLOAT_EQ(mView->Last(), 1.0f);
    EXPECT_TRUE(mHandler.mCalls.empty() || Calls().empty()) << "the host's own edits are not sent back";

    // From a host thread that does not hold the message thread.
    std::thread host([&] { mComponent->setParamNormalized(mCutoff, 0.25); });
    host.join();
    ASSERT_TRUE(WaitFor([&] { return mView->Count() >= 2; }));
    EXPECT_FLOAT_EQ(mView->Last(), 0.25f);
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
    PluginMessageLoop::GetInstance().RunLocked([&] { mComponent->setParamNormalized(mCutoff, 0.9); });
    PluginMessageLoop::GetInstance().RunLocked([&] { mComponent->setParamNormalized(unison, 1.0); });
    ASSERT_TRUE(WaitFor([&] { return mView->Count() >= 1; }));
    PluginMessageLoop::GetInstance().RunLocked([] {});
    EXPECT_EQ(mView->Count(), 1u);
    EXPECT_FLOAT_EQ(mView->Last(), 1.0f);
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

TEST_F(GuiViewsTest, ADataParameterIsReadAsItsTextAndAValueParameterHasNone)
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
        EXPECT_EQ(mView->GetParameterController(mCutoff).GetDataAsText(), "");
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
    mComponent->SetEditObserver(&observer);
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

    mComponent->SetEditObserver(nullptr);
    gesture();
    EXPECT_EQ(observer.mNotices.size(), 3u) << "an observer taken away hears nothing more";
}
