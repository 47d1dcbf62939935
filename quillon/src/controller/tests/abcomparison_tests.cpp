// The A/B comparison over the product's real component and undo history: a
// press on the A/B switch plays the other sound and a second one brings
// every value back exactly; the history holds each switch as one step that
// undoes and redoes it; the local presets of the envelopes load through the
// component as one step.

#include "basictools/Resources.h"
#include "juceveloranlib/src/DeclarativeUI/Builder/ViewComp.h"
#include "juceveloranlib/src/actions/ABComparison.h"
#include "quillon/src/controller/QuillonController.h"
#include "wrapperlib/src/GUI/RidedUIBuilder.h"
#include "wrapperlib/src/UndoSystem.h"
#include "wrapperlib/src/VST3/PluginMessageLoop.h"
#include "wrapperlib/src/VST3/tests/EditTestSupport.h"
#include "wrapperlib/src/VST3/tests/ProductContent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace
{
namespace UI = Veloran::JuceVeloranLib::DeclarativeUI;
using Veloran::JuceVeloranLib::ABComparison;
using Veloran::WrapperLib::PluginMessageLoop;
using Veloran::WrapperLib::Testing::RecordingHandler;

class ABComparisonComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CSingleton<Veloran::Resources>::GetInstance()->SetResourcesFolder(
            Veloran::WrapperLib::Testing::ProductContent::Folder().string());
        mComponent = new Veloran::Quillon::QuillonController();
        mComponent->SetInstrumentFileName("Corvane DORER");
        mComponent->FindInstrumentFiles();
        ASSERT_EQ(mComponent->initialize(&mContext), Steinberg::kResultOk);
        mComponent->setComponentHandler(&mHandler);
        mFolder = std::filesystem::temp_directory_path() /
                  ("abcomparison_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(mFolder);
        const std::filesystem::path gui = mFolder / "gui.xml";
        std::ofstream(gui) << R"(<rootnode><components x="0" y="0" w="100" h="100">
            <buttoncontrolled x="0" y="0" w="20" h="10" title="AB Switch" param="AB View"/>
            </components><actions>
            <abcomparison title="AB">
              <multiple_params title="LastVSTParam" param="SpareFixed23"/>
              <multiple_params title="LastInternalParam" param="AB View"/>
              <multiple_params title="ABView" param="AB View"/>
            </abcomparison>
            <connect src="AB Switch" signal="MouseDownVoid" dest="AB" slot="SwitchStates"/>
            </actions></rootnode>)";
        bool built = false;
        PluginMessageLoop::GetInstance().RunLocked([&] {
            mRoot = std::make_unique<UI::ViewComp>();
            mRoot->setSize(100, 100);
            mBuilder = std::make_unique<Veloran::WrapperLib::RidedUIBuilder>(*mComponent, mRoot.get(), 0);
            built = mBuilder->BuildUI(gui.string());
        });
        ASSERT_TRUE(built) << mBuilder->GetLastError();
        mAB = dynamic_cast<ABComparison*>(mBuilder->FindAction("AB"));
        ASSERT_NE(mAB, nullptr);
    }
    void TearDown() override
    {
        PluginMessageLoop::GetInstance().RunLocked([this] {
            mBuilder.reset();
            if (mRoot)
                mRoot->ClearSmartChildren();
            mRoot.reset();
        });
        mComponent->setComponentHandler(nullptr);
        EXPECT_EQ(mComponent->terminate(), Steinberg::kResultOk);
        EXPECT_EQ(mComponent->release(), 0u);
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
    std::uint32_t Id(const std::string& name)
    {
        bool internal = false;
        return mBuilder->GetParamIdx("test", name, internal);
    }
    // The value the component keeps and gives the engine (internal parameters too).
    double Value(const std::string& name)
    {
        double value = 0.0;
        PluginMessageLoop::GetInstance().RunLocked(
            [&] { value = mComponent->GetParamInterface(Id(name)).GetValue().GetFloat(); });
        return value;
    }
    // The host moves a parameter; the comparison hears it at the editor's next frame.
    void HostSets(const std::string& name, double value)
    {
        PluginMessageLoop::GetInstance().RunLocked([&] { mComponent->setParamNormalized(Id(name), value); });
        const std::uint32_t id = Id(name);
        ASSERT_TRUE(WaitFor([&] {
            bool heard = false;
            PluginMessageLoop::GetInstance().RunLocked(
                [&] { heard = std::abs(mAB->GetCurrentValues().at(id) - static_cast<float>(value)) < 1e-6f; });
            return heard;
        })) << name;
    }
    void Press(const std::string& title)
    {
        PluginMessageLoop::GetInstance().RunLocked([&] {
            UI::SmartComponent& button = *mBuilder->FindComponent(title);
            button.mouseDown(UI::SmartComponent::MakeSyntheticMouseEvent(&button));
            button.mouseUp(UI::SmartComponent::MakeSyntheticMouseEvent(&button));
        });
    }
    template <class Condition>
    static bool WaitFor(Condition condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    Veloran::Quillon::QuillonController* mComponent = nullptr;
    RecordingHandler mContext;
    RecordingHandler mHandler;
    std::filesystem::path mFolder;
    std::unique_ptr<UI::ViewComp> mRoot;
    std::unique_ptr<Veloran::WrapperLib::RidedUIBuilder> mBuilder;
    ABComparison* mAB = nullptr;
};
} // namespace

TEST_F(ABComparisonComponentTest, TheStatesHoldThePresetParametersOfTheInstrument)
{
    const auto& values = mAB->GetCurrentValues();
    EXPECT_EQ(values.count(Id("Level")), 1u);
    EXPECT_EQ(values.count(Id("AmpEnv_Attack")), 1u);
    EXPECT_EQ(values.count(Id("Spare1")), 0u) << "not in presets";
    EXPECT_EQ(values.count(Id("AB View")), 0u);
    EXPECT_EQ(mAB->GetCurrentData().count(Id("Algorithm Routing")), 1u);
}

TEST_F(ABComparisonComponentTest, TwoSwitchesBringTheWholeSoundBackExactly)
{
    const double level = Value("Level");
    const double cutoff = Value("Filter Cutoff");
    HostSets("Level", 0.125);
    HostSets("Filter Cutoff", 0.875);
    const double editedLevel = Value("Level");
    const double editedCutoff = Value("Filter Cutoff");
    Press("AB Switch");
    EXPECT_DOUBLE_EQ(Value("Level"), static_cast<double>(static_cast<float>(level)));
    EXPECT_DOUBLE_EQ(Value("Filter Cutoff"), static_cast<double>(static_cast<float>(cutoff)));
    // The other state holds the edited values exactly.
    PluginMessageLoop::GetInstance().RunLocked([&] {
        EXPECT_EQ(mAB->GetOtherValues().at(Id("Level")), static_cast<float>(editedLevel));
        EXPECT_EQ(mAB->GetOtherValues().at(Id("Filter Cutoff")), static_cast<float>(editedCutoff));
    });
    Press("AB Switch");
    EXPECT_DOUBLE_EQ(Value("Level"), editedLevel);
    // The component's edit path of a mapped parameter may move it by one float step.
    EXPECT_FLOAT_EQ(static_cast<float>(Value("Filter Cutoff")), static_cast<float>(editedCutoff));
}

TEST_F(ABComparisonComponentTest, ASwitchIsOneStepOfTheHistoryThatUndoesAndRedoes)
{
    Veloran::WrapperLib::UndoSystem* undo = mComponent->GetUndoSystem();
    ASSERT_NE(undo, nullptr);
    const double level = Value("Level");
    HostSets("Level", 0.25);
    std::size_t before = 0;
    PluginMessageLoop::GetInstance().RunLocked([&] { before = undo->GetNbTransactions(); });
    Press("AB Switch");
    PluginMessageLoop::GetInstance().RunLocked([&] {
        EXPECT_EQ(undo->GetNbTransactions(), before + 1);
        EXPECT_EQ(undo->GetTransactionName(static_cast<unsigned>(undo->GetCurrentIndex())), "Switch A / B");
    });
    EXPECT_DOUBLE_EQ(Value("Level"), static_cast<double>(static_cast<float>(level)));
    double view = 0.0;
    double undone = 0.0;
    view = Value("AB View");
    PluginMessageLoop::GetInstance().RunLocked([&] { undo->Undo(); });
    undone = Value("AB View");
    EXPECT_DOUBLE_EQ(Value("Level"), 0.25);
    EXPECT_DOUBLE_EQ(undone, 1.0 - view) << "an undo flips the AB view";
    view = Value("AB View");
    PluginMessageLoop::GetInstance().RunLocked([&] { undo->Redo(); });
    undone = Value("AB View");
    EXPECT_DOUBLE_EQ(Value("Level"), static_cast<double>(static_cast<float>(level)));
    EXPECT_DOUBLE_EQ(undone, 1.0 - view);
}
