#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/actions/ActionSupport.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IUndoSystem;

// Two settings of the whole instrument, A and B ("abcomparison"): the
// current state follows the live values, the other one is held aside.
// "SwitchStates" applies the other state and keeps the current one in its
// place; "DuplicateState" copies the current state over the other. Both are
// undo steps. Only the AB view parameter says which of the two is A.
// Message thread.
class ABComparison : public UI::IViewControlled, public NonVisualAction, public UI::Signals, public UI::Slots
{
public:
    static constexpr const char* kLastVstParam = "LastVSTParam";
    static constexpr const char* kLastInternalParam = "LastInternalParam";
    static constexpr const char* kABView = "ABView";
    static constexpr std::uint32_t kFirstInternalId = 0x80000000u;

    // ids: the parameters of the states, then the AB view parameter.
    ABComparison(UI::UIBuilder& builder, const std::string& title, const std::vector<std::uint32_t>& ids);
    ~ABComparison() override;

    static std::unique_ptr<ABComparison> Create(const XmlTools::Node* node, const std::string& title,
                                                UI::UIBuilder& builder);

    void UpdateViewFromModel(std::uint32_t paramId) override;
    void onAllGUILoaded() override;

    void SwitchStates();
    void DuplicateState();


private:
    VELORAN_TESTS_LOOK_INSIDE;
    IUndoSystem* UndoSystem() const;
    std::vector<std::uint8_t> ReadData(std::uint32_t id);

    UI::UIBuilder& mBuilder;
    std::uint32_t mABViewParam = kNoParam;
    std::map<std::uint32_t, float> mCurrentValues;
    std::map<std::uint32_t, float> mOtherValues;
    // Each buffer holds the parameter's whole data, whatever its length.
    std::map<std::uint32_t, std::vector<std::uint8_t>> mCurrentData;
    std::map<std::uint32_t, std::vector<std::uint8_t>> mOtherData;
    bool mSwitching = false;
    // The undo history outlives the editor; its steps check this first.
    std::shared_ptr<bool> mAlive;
    UI::SignalType<UI::e_void_int> mStartSignal;
};
} // namespace Veloran::JuceVeloranLib
