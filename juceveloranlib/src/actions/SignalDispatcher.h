#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/actions/ActionSupport.h"

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The routing hub of the GUI XML ("signal_dispatcher"): one family of slots,
// chosen by "slot_transfered", forwarded to an ordered list of targets (by
// position, to all, with an index added, through and/or logic, renumbered,
// or with the arguments dropped). Every connection is made at creation.
class SignalDispatcher : public NonVisualAction, public UI::Slots, public UI::Signals
{
public:
    // Creations that would register more generated slots are refused.
    static constexpr int kMaxGeneratedSlots = 4096;
    static constexpr std::int32_t kNoOutput = INT_MIN;

    struct Target
    {
        UI::Slots* mReceiver = nullptr;
        std::string mTitle;
        std::string mSlot;
        // Null for a placeholder and for a target whose connection failed.
        std::shared_ptr<void> mSignal;
    };

    SignalDispatcher(const std::string& name, std::string family, int generatedSlots,
                     std::vector<std::string> arguments, bool hasArguments);
    ~SignalDispatcher() override;

    static std::unique_ptr<SignalDispatcher> Create(const XmlTools::Node* node, const std::string& title,
                                                    UI::UIBuilder& builder);

    void AddTarget(Target target) { mTargets.push_back(std::move(target)); }
    // Checks the family's needs, connects the targets and registers the family's slots.
    void BuildFamilySlots();


private:
    VELORAN_TESTS_LOOK_INSIDE;
    template <UI::SignalSignature Code>
    void ConnectTargets();
    template <UI::SignalSignature Code, class... Args>
    void Emit(Target& target, Args... args);
    template <UI::SignalSignature Code, class... Args>
    void EmitToTarget(int index, Args... args);
    template <UI::SignalSignature Code, class... Args>
    void EmitToAll(Args... args);
    template <UI::SignalSignature Code, class... Args>
    void EmitToFirst(Args... args);
    void RegisterLogicSlots(const std::string& prefix, bool isAnd, bool isVoid);
    void UpdateLogic(int input, std::int32_t value, bool isAnd, bool isVoid);
    // The table entry of index; false for a dropped index and (after the report) a bad one.
    bool Reindex(int index, int& number);
    void CheckNoArguments() const;
    void CheckAtMostOneTarget() const;

    std::string mFamily;
    int mGeneratedSlots = 0;
    bool mEnabled = true;
    std::vector<std::string> mArguments;
    bool mHasArguments = false;
    std::vector<Target> mTargets;
    std::vector<std::int32_t> mLogicStates;
    int mStoredInt = 0;
    std::string mStoredString;
    double mStoredFirst = 0.0;
    double mStoredSecond = 0.0;
    double mStoredDouble = 0.0;
    bool mValueStored = false;
};
} // namespace Veloran::JuceVeloranLib
