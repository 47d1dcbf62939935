#pragma once

#include "juceveloranlib/src/DeclarativeUI/Components/tests/ComponentsTestSupport.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ViewsTest
{
using namespace ComponentsTest;
namespace JVL = Veloran::JuceVeloranLib;
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// One parameter of the in-memory instrument.
struct MemoryParam
{
    std::string mName;
    float mValue = 0.0f;
    float mDefault = 0.0f;
    std::int32_t mItems = 0;
    std::int32_t mDataSize = 0;
    std::vector<std::uint8_t> mData;
    std::vector<std::string> mItemTexts;
    bool mLearnable = true;
    bool mMapAssignable = false;
    // Its data names one of the engine's sample streams.
    bool mStream = false;
    // The description's byte flag.
    std::uint8_t mDescriptorFlag = 0;
    // The description's resetable flag.
    bool mResettable = true;
    Veloran::ParamMapping mMapping;
};

inline MemoryParam MakeParam(std::string name, float value, float defaultValue, std::int32_t items = 0,
                             std::int32_t dataSize = 0)
{
    MemoryParam param;
    param.mName = std::move(name);
    param.mValue = value;
    param.mDefault = defaultValue;
    param.mItems = items;
    param.mDataSize = dataSize;
    return param;
}

class MemoryGenerator;

// A controller over the in-memory instrument: edits change the value and
// tell every other controller of the parameter, as the plug-in's do.
class MemoryController : public UI::IParameterController
{
public:
    MemoryController(MemoryGenerator& generator, std::uint32_t id, UI::IViewControlled* view);
    ~MemoryController() override;

    float GetValue() const override { return Param().mValue; }
    std::int32_t GetParamNbDiscreteValues() const override { return Param().mItems; }
    float GetDefaultValue() const override { return Param().mDefault; }
    std::string GetParamName() const override { return Param().mName; }
    std::string GetValueText() const override;
    std::string GetDescription() const override { return Param().mName + " description"; }
    std::int32_t GetDataSize() const override { return Param().mDataSize; }
    std::vector<std::uint8_t> GetData() const override { return Param().mData; }
    std::vector<std::string> GetItemTexts() const override { return Param().mItemTexts; }
    bool IsMidiLearnable() const override { return Param().mLearnable; }
    bool IsMapAssignable() const override { return Param().mMapAssignable; }
    bool IsStreamData() const override { return Param().mStream; }
    std::uint8_t GetDescriptorFlag() const override { return Param().mDescriptorFlag; }
    bool IsResettable() const override { return Param().mResettable; }
    Veloran::ParamMapping GetParamMapping() const override { return Param().mMapping; }
    bool IsLoadingPreset() const override;
    bool IsControllerBusy() const override;
    bool SetAssignmentSelection(bool unselect, bool flag) override;
    // While the binding's learn or assign mode is on, a press selects the
    // parameter and is taken.
    bool HandleMidiLearnClick(bool rightButton, bool toggleLearn) override;
    void BeginEdit() override;
    void EndEdit() override;
    void SetValue(float value, bool notify) override;
    void SetData(const std::uint8_t* bytes, std::int32_t length, bool notify) override;
    void StoreDataQuietly(const std::uint8_t* bytes, std::int32_t length) override;

    // A change from elsewhere (the host): the view hears it.
    void Changed();
    MemoryParam& Param() const;

    MemoryGenerator& mGenerator;
    UI::IViewControlled* mView;
};

class MemoryGenerator : public UI::IParameterControllerGenerator
{
public:
    std::unique_ptr<UI::IParameterController> CreateController(std::uint32_t id, UI::SmartComponent*,
                                                               UI::IViewControlled* view) override;
    void RebindController(UI::IParameterController* controller, std::uint32_t id) override;

    // The host moves a parameter.
    void HostSets(std::uint32_t id, float value);
    // Every live controller of the parameter but one hears a change.
    void NotifyLive(std::uint32_t id, const MemoryController* except);

    std::map<std::uint32_t, MemoryParam> mParams;
    std::vector<MemoryController*> mLive;
    // True while the instrument applies a preset.
    bool mLoadingPreset = false;
    // True while the component is busy (a preset, a state, a view built).
    bool mBusy = false;
    // "begin 7", "value 7 0.5", "data 7 4", "store 7 4", "end 7", "select 7", "unselect 7", "rebind 7 9".
    std::vector<std::string> mCalls;
};

// A component bound to parameters that records what its controllers tell it.
class RecordingView : public UI::SmartComponent, public UI::IViewControlled
{
public:
    RecordingView(MemoryGenerator* generator, const std::vector<std::uint32_t>& ids, const std::string& name = "view")
        : SmartComponent(name), IViewControlled(generator, ids, this)
    {}
    void UpdateViewFromModel(std::uint32_t id) override
    {
        mUpdates.push_back(id);
        for (const auto& param : mParams)
            if (param->mParamId == id && param->mController)
                EmitParameterValueChanged(param->mController->GetDefaultValue());
    }
    std::vector<std::uint32_t> mUpdates;
};
} // namespace ViewsTest
