#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"
#include "wrapperlib/src/actions/ParamAction.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Veloran::WrapperLib
{
// Translates the user's modulation matrix (rows with a source selector,
// columns with a destination selector, one amount per cell) into the engine's
// full grid of amounts, one per (engine source, engine destination): each
// engine amount is the sum of the mapped amounts of the cells that address
// it, rescaled from -1..1 to 0..1; amounts no cell addresses stay at 0.5.
// Element "modmatrixmanager".
class ModMatrixManager : public IParamAction, public JuceVeloranLib::IPresetManager::IListener
{
public:
    struct Cell
    {
        std::int32_t mRow = 0;
        std::int32_t mColumn = 0;
    };
    // User amount parameter -> its cell; ordered so that rebuilding writes
    // in a stable order.
    using AmountCells = std::map<ParamId, Cell>;
    // Cell index (row * columns + column) -> user amount parameter; cells
    // inside the matrix only.
    using CellAmounts = std::unordered_map<std::uint64_t, ParamId>;

    // Largest row, column, engine amount and cell counts accepted: the
    // parameters of each run are consecutive identifiers of one slot.
    static constexpr std::uint32_t kMaxCount = kParamIdSlotStride;

    // Throws Veloran::CException on a fault.
    static std::unique_ptr<ModMatrixManager> Create(const ActionCreation& creation);

    // With a valid component: registers on the source selectors, the
    // destination selectors and the user amounts, checks that no engine
    // amount is saved in presets, then listens to the preset manager. A
    // refused action leaves no registration behind.
    ModMatrixManager(std::uint32_t rows, std::uint32_t columns, std::uint32_t engineSources,
                     std::uint32_t engineDestinations, ParamId firstEngineAmount, ParamId firstSourceSelector,
                     ParamId firstDestSelector, const ActionComponent& component, AmountCells amountCells,
                     CellAmounts cellAmounts);
    ~ModMatrixManager() override;

    void ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source) override;

    // IPresetManager::IListener
    void PresetManagerChangedNotification() override {}
    // Resets every engine amount to 0.5, reads the selections from the
    // selectors and rebuilds the engine amounts from the user amounts.
    void CurrentPresetChangedNotification() override;

    // Throws "[ModMatrixManager] out of range src index." or "... dest index.".
    ParamId GetEngineAmountParamId(std::uint32_t source, std::uint32_t destination) const;
    void OnSourceSelectorChanged(std::uint32_t row, float position);
    void OnDestSelectorChanged(std::uint32_t column, float position);
    void UpdateEngineAmount(std::int32_t row, std::int32_t column);

    // The selection a selector position gives among count choices: none for
    // position 0 (or count 0), else choice k - 1 of k = trunc((count + 1) * x).
    static std::optional<std::int32_t> SelectionFromPosition(std::uint32_t count, float position);

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void HandleChange(ParamId id, const ParamValue& value, ChangeSource source);
    bool IsIgnoringChanges(ChangeSource source) const;
    void WriteEngineAmount(std::int32_t source, std::int32_t destination, float value);
    float ReadSelectorPosition(ParamId id) const;

    ActionComponent mComponent;
    std::uint32_t mColumns;
    std::uint32_t mRows;
    std::uint32_t mEngineSources;
    std::uint32_t mEngineDestinations;
    ParamId mFirstEngineAmount;
    ParamId mFirstSourceSelector;
    ParamId mFirstDestSelector;
    std::vector<std::optional<std::int32_t>> mRowSources;
    std::vector<std::optional<std::int32_t>> mColumnDestinations;
    AmountCells mAmountCells;
    CellAmounts mCellAmounts;
    bool mConstructed = false;
    // The manager this action listens to, removed from in the destructor.
    JuceVeloranLib::IPresetManager* mPresetManager = nullptr;
};
} // namespace Veloran::WrapperLib
