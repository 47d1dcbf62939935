#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/actions/ActionSupport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IUndoSystem;

// A family of parameter blocks with consecutive ids: block k starts at
// mFirst + k * mSize. Declared by a parameter name holding "BLOCK_IDX" once.
struct ParamBlock
{
    std::uint32_t mFirst = 0;
    std::int32_t mSize = 0;
    // Block-0 ids left out of copies and of swaps, ascending.
    std::vector<std::uint32_t> mCopyIgnore;
    std::vector<std::uint32_t> mSwapIgnore;
    // The declaring text, as written.
    std::string mText;
};

namespace ParamBlocks
{
// The macro a block family's name holds.
inline constexpr const char* kMacro = "BLOCK_IDX";
// Families whose blocks would bind more parameters are refused.
inline constexpr std::int64_t kMaxBoundParameters = 65536;

// Expands the text for two consecutive block names (first, second) and
// resolves both; throws the declaration errors, and for a name that names no
// parameter (its block would reach ids that do not exist).
ParamBlock ReadFamily(const std::string& title, const std::string& text, const std::string& first,
                      const std::string& second, UI::UIBuilder& builder);
// The "BLOCK_IDX" text of a block number given as "start-value" (one
// character, the code of '0' plus the number); throws outside printable text.
std::string DigitOf(const std::string& title, std::int64_t number);
} // namespace ParamBlocks

// Rebinds its target views to the block that a discrete parameter selects
// ("param_block_selector").
class ParamBlockSelector : public NonVisualAction, public UI::IViewControlled, public UI::Signals
{
public:
    struct Target
    {
        UI::IViewControlled* mView = nullptr;
        // The family of each binding entry, -1 for an entry without parameter.
        std::vector<int> mBlockOfEntry;
        // The view's component, kept to recognise it as it is deleted.
        UI::SmartComponent* mComponent = nullptr;
    };

    ParamBlockSelector(UI::UIBuilder& builder, const std::string& title, std::uint32_t selector,
                       std::vector<ParamBlock> blocks, bool firstItemNone);
    ~ParamBlockSelector() override;

    static std::unique_ptr<ParamBlockSelector> Create(const XmlTools::Node* node, const std::string& title,
                                                      UI::UIBuilder& builder);

    void UpdateViewFromModel(std::uint32_t id) override;
    void onAllGUILoaded() override;
    void OnComponentDeleted(UI::SmartComponent* component) override;

    void SelectBlock(std::int32_t block);
    void AddTarget(UI::IViewControlled& view, const std::string& title);
    void SetHighestBlock(std::int32_t highest) { mHighestBlock = highest; }


private:
    VELORAN_TESTS_LOOK_INSIDE;
    void AddComponentTargets(UI::SmartComponent& component, bool includeChildren,
                             const std::vector<std::string>& excluded);
    std::string NameOfParam(std::uint32_t id);

    UI::UIBuilder& mBuilder;
    std::uint32_t mSelector;
    std::vector<ParamBlock> mBlocks;
    std::int32_t mCurrentBlock = 0;
    std::int32_t mHighestBlock = -1;
    bool mFirstItemNone;
    std::vector<Target> mTargets;
    UI::SignalType<UI::e_void_int> mBlockUpdating;
    UI::SignalType<UI::e_void_void> mBlockUpdated;
};

// Resets, copies, cuts and swaps whole blocks ("param_block_modifier"). Each
// slot call is one undo transaction (unless one is already open), every write
// goes through the parameters' edit path.
class ParamBlockModifier : public NonVisualAction, public UI::IViewControlled, public UI::Signals, public UI::Slots
{
public:
    ParamBlockModifier(UI::UIBuilder& builder, const std::string& title, const std::vector<std::uint32_t>& ids,
                       std::vector<ParamBlock> blocks, std::int32_t highest, std::int32_t sizeLimit);
    ~ParamBlockModifier() override;

    static std::unique_ptr<ParamBlockModifier> Create(const XmlTools::Node* node, const std::string& title,
                                                      UI::UIBuilder& builder);

    void UpdateViewFromModel(std::uint32_t) override {}

    void ResetBlock(int block);
    void CopyPasteBlock(int source, int destination);
    void CutPasteBlock(int source, int destination);
    void SwapBlock(int left, int right);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    bool Usable(int block) const;
    // Both usable and distinct (a block never pastes onto itself).
    bool UsablePair(int source, int destination) const;
    std::int32_t Handled(const ParamBlock& family) const;
    // Both data parameters or both values: bytes never go into a value, nor a
    // value into bytes. Stepped and continuous values are of one kind.
    bool SameKind(std::uint32_t a, std::uint32_t b);
    void Reset(std::uint32_t id);
    void CopyOne(std::uint32_t from, std::uint32_t to);
    void Paste(int source, int destination, bool cut);
    void ReportSkipped(const char* what, int source, int destination);
    static bool Ignored(const std::vector<std::uint32_t>& list, std::uint32_t id);

    UI::UIBuilder& mBuilder;
    std::vector<ParamBlock> mBlocks;
    std::int32_t mHighest;
    std::int32_t mSizeLimit;
    std::vector<std::uint32_t> mLastSkipped;
    UI::SignalType<UI::e_void_void> mBeforePaste;
    UI::SignalType<UI::e_void_void> mAfterPaste;
    UI::SignalType<UI::e_void_void> mBeforeSwap;
    UI::SignalType<UI::e_void_void> mAfterSwap;
};

// One undo transaction around what a user action changes, when the editor
// has an undo history that is not already inside one.
class ActionTransaction
{
public:
    ActionTransaction(UI::UIBuilder& builder, const std::string& name);
    ~ActionTransaction();
    ActionTransaction(const ActionTransaction&) = delete;
    ActionTransaction& operator=(const ActionTransaction&) = delete;

private:
    IUndoSystem* mUndo = nullptr;
};
} // namespace Veloran::JuceVeloranLib
