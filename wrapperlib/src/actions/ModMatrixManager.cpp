/*
 * Maps a matrix of visible amounts, whose rows select a source and whose columns select a
 * destination, onto a dense table of engine amounts with one parameter per source and destination
 * pair. Create reads the layout from XML, and the constructor registers for the selectors and
 * cells. A parameter change goes through HandleChange to a selector handler or straight to
 * UpdateEngineAmount, which sums the cells that share a pair. A preset load instead rebuilds the
 * whole table. The cached selections must be current before any sum is made, since each sum scans
 * all rows and columns.
 */
#include "wrapperlib/src/actions/ModMatrixManager.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "wrapperlib/src/Params/IParamManager.h"

#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <utility>

namespace Veloran::WrapperLib
{
namespace
{
namespace DeclUI = JuceVeloranLib::DeclarativeUI;

constexpr const char* kLocation = "Veloran::WrapperLib::ModMatrixManager";

// The engine amount that no cell addresses.
constexpr float kNeutralAmount = 0.5f;

// The limit keeps later products and allocations, such as the selection lists sized by rows and
// columns, within bounds whatever the XML says.
std::uint32_t ReadCount(const XmlTools::Node* element, const char* name, const ActionCreation& creation)
{
    const std::uint32_t value =
        ActionFileParsingHelper::GetRequiredAttributeAs(name, element, creation.NumericConstants(), std::string());
    if (value > ModMatrixManager::kMaxCount)
        throw CException("[ModMatrixManager] attribute " + std::string(name) + " too big: " + std::to_string(value) +
                             " (max " + std::to_string(ModMatrixManager::kMaxCount) + ")",
                         kLocation, __LINE__);
    return value;
}

// The "param" of a child, resolved as written (text constants do not apply).
ParamId ResolveChildParam(const XmlTools::Node* child, const ActionCreation& creation)
{
    const std::string name = XmlTools::GetRequiredAttribute(child, "param");
    const ParamId id = creation.mResolveParamName ? creation.mResolveParamName(name) : kUnknownParamId;
    if (id == kUnknownParamId)
        throw CException("[ModMatrixManager] unknown param " + name, kLocation, __LINE__);
    return id;
}

// Only the first parameter is named in the XML; the others of the group are reached by adding an
// offset to its id, so each group must have consecutive ids.
ParamId FindFirstParam(const XmlTools::Node* element, const char* childName, const ActionCreation& creation)
{
    const XmlTools::Node* child = DeclUI::FindChildElement(element, childName);
    if (child == nullptr)
        throw CException("[ModMatrixManager] node " + std::string(childName) + " missing", kLocation, __LINE__);
    return ResolveChildParam(child, creation);
}

bool SameSelection(const std::optional<std::int32_t>& a, const std::optional<std::int32_t>& b)
{
    return a == b;
}
} // namespace

// Converts a normalized selector position to a zero-based choice, or to nothing for the first
// step. The range is cut into count + 1 steps: with count 4, position 0.5 gives 2.5, step 2,
// choice 1, while 0.1 gives 0.5 and no choice.
std::optional<std::int32_t> ModMatrixManager::SelectionFromPosition(std::uint32_t count, float position)
{
    const std::int64_t n = static_cast<std::int64_t>(count) + 1;
    const float scaled = static_cast<float>(n) * position;
    // Written as a negated comparison because each comparison with NaN is false, so NaN ends here
    // too.
    if (!(scaled >= 1.0f))
        return std::nullopt; // 0, negative or NaN
    std::int64_t k = n - 1;
    // The last step is the default, and the cast is made only below it. Position 1.0 with count 4
    // scales to 5 and stays at step 4, choice 3; an infinite value never reaches the integer
    // conversion, which would be undefined.
    if (scaled < static_cast<float>(n - 1))
        k = static_cast<std::int64_t>(std::trunc(scaled));
    // Reached with a count of 0, where the "nothing" step is the only one.
    if (k <= 0)
        return std::nullopt;
    return static_cast<std::int32_t>(k - 1);
}

std::unique_ptr<ModMatrixManager> ModMatrixManager::Create(const ActionCreation& creation)
{
    const XmlTools::Node* element = creation.mElement;
    if (element == nullptr)
        throw CException("[ModMatrixManager] no element", kLocation, __LINE__);

    const std::uint32_t rows = ReadCount(element, "nb-rows", creation);
    const std::uint32_t columns = ReadCount(element, "nb-cols", creation);
    const std::uint32_t engineSources = ReadCount(element, "engine-src", creation);
    const std::uint32_t engineDestinations = ReadCount(element, "engine-dest", creation);
    // Each factor is within the limit but the product may not be, so it is formed in 64 bits,
    // where it can't wrap before the comparison.
    if (static_cast<std::uint64_t>(engineSources) * engineDestinations > kMaxCount)
        throw CException("[ModMatrixManager] too many engine amounts: " + std::to_string(engineSources) + " x " +
                             std::to_string(engineDestinations) + " (max " + std::to_string(kMaxCount) + ")",
                         kLocation, __LINE__);

    const ParamId firstAmount = FindFirstParam(element, "first_amount", creation);
    const ParamId firstSource = FindFirstParam(element, "first_gui_src", creation);
    const ParamId firstDest = FindFirstParam(element, "first_gui_dest", creation);

    ActionParsingContext localContext;
    ActionParsingContext& context = creation.mContext != nullptr ? *creation.mContext : localContext;

    // Two views of the same cells: amountCells leads from a changed parameter to its position,
    // cellAmounts from a position to the parameter to be summed.
    AmountCells amountCells;
    CellAmounts cellAmounts;
    std::size_t nbRuns = 0;
    std::uint64_t nbAmounts = 0;
    // Running position; wide, so that hostile indexes can't wrap it.
    std::int64_t row = 0;
    std::int64_t column = 0;
    const auto readRun = [&](const XmlTools::Node* child) {
        ++nbRuns;
        const std::uint32_t count = ActionFileParsingHelper::GetRequiredAttributeAs(
            "nb_amounts", child, context.mNumericConstants, std::string());
        // The total over all runs is limited, and tested before the loop, so that many runs can't
        // fill the maps beyond the limit either.
        nbAmounts += count;
        if (nbAmounts > kMaxCount)
            throw CException("[ModMatrixManager] too many gui amounts: " + std::to_string(nbAmounts) + " (max " +
                                 std::to_string(kMaxCount) + ")",
                             kLocation, __LINE__);
        const ParamId first = ResolveChildParam(child, creation);
        // Ids are formed as first + i. Past the stride they would fall into the id range of
        // another slot and address unrelated parameters.
        if (GetParamIdIndex(first) + static_cast<std::uint64_t>(count) > kParamIdSlotStride)
            throw CException("[ModMatrixManager] gui_amounts run beyond the slot's parameters: " +
                                 XmlTools::GetRequiredAttribute(child, "param"),
                             kLocation, __LINE__);
        // A run without explicit indexes continues from the running position that the run before
        // it left.
        row = ActionFileParsingHelper::GetAttributeOrDefault("source_index", child, nullptr,
                                                             static_cast<std::int32_t>(row), context.mNumericConstants);
        column = ActionFileParsingHelper::GetAttributeOrDefault(
            "dest_index", child, nullptr, static_cast<std::int32_t>(column), context.mNumericConstants);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const ParamId id = first + i;
            // Positions outside the matrix are stored here as well; UpdateEngineAmount ignores
            // them by its own range check.
            amountCells.emplace(id, Cell{static_cast<std::int32_t>(row), static_cast<std::int32_t>(column)});
            // Cells outside the matrix never take part in a sum.
            if (row >= 0 && row < rows && column >= 0 && column < columns)
                cellAmounts.emplace(static_cast<std::uint64_t>(row) * columns + static_cast<std::uint64_t>(column), id);
            ++column;
            // A run may cover several rows: 6 amounts from row 0, column 0 in a matrix of 4
            // columns fill row 0 and the first two cells of row 1.
            if (column == static_cast<std::int64_t>(columns))
            {
                column = 0;
                ++row;
            }
        }
        ++row;
        // Keeps the position within 32 bits, so the casts that hand it to the next run as a
        // default lose nothing.
        if (row > std::numeric_limits<std::int32_t>::max() || column > std::numeric_limits<std::int32_t>::max())
            throw CException("[ModMatrixManager] gui_amounts position out of range", kLocation, __LINE__);
    };
    DeclUI::BuildArrayNodes(element, context, "gui_amounts", readRun, DeclUI::kPublishNumericConstants);
    if (nbRuns == 0)
        throw CException("[ModMatrixManager] must declare at least one gui_amounts node", kLocation, __LINE__);

    return std::make_unique<ModMatrixManager>(rows, columns, engineSources, engineDestinations, firstAmount,
                                              firstSource, firstDest, creation.mComponent, std::move(amountCells),
                                              std::move(cellAmounts));
}

// The selections start out empty and no engine amount is written here; the first selector change
// or preset notification fills them.
ModMatrixManager::ModMatrixManager(std::uint32_t rows, std::uint32_t columns, std::uint32_t engineSources,
                                   std::uint32_t engineDestinations, ParamId firstEngineAmount,
                                   ParamId firstSourceSelector, ParamId firstDestSelector,
                                   const ActionComponent& component, AmountCells amountCells, CellAmounts cellAmounts)
    : mComponent(component), mColumns(columns), mRows(rows), mEngineSources(engineSources),
      mEngineDestinations(engineDestinations), mFirstEngineAmount(firstEngineAmount),
      mFirstSourceSelector(firstSourceSelector), mFirstDestSelector(firstDestSelector), mRowSources(rows),
      mColumnDestinations(columns), mAmountCells(std::move(amountCells)), mCellAmounts(std::move(cellAmounts))
{
    if (IParamManager* manager = mComponent.mParamManager)
    {
        // A throw from here on destroys the base, which removes every
        // registration made so far; the preset manager comes last.
        for (std::uint32_t r = 0; r < mRows; ++r)
            manager->RegisterParamListener(mFirstSourceSelector + r, this);
        for (std::uint32_t c = 0; c < mColumns; ++c)
            manager->RegisterParamListener(mFirstDestSelector + c, this);
        for (const auto& entry : mAmountCells)
            manager->RegisterParamListener(entry.first, this);

        const std::uint64_t nbEngineAmounts = static_cast<std::uint64_t>(mEngineSources) * mEngineDestinations;
        for (std::uint64_t i = 0; i < nbEngineAmounts; ++i)
        {
            const ParamId id = mFirstEngineAmount + static_cast<ParamId>(i);
            // Engine amounts are derived from the selectors and cells and rebuilt after each
            // preset load, so a saved copy would be a second, competing source for them.
            if ((manager->GetParamDescriptor(id).mFlags & kParamFlagSavedInPreset) != 0)
                throw CException("[ModMatrixManager] engine amounts parameter must not be saved in preset. Use "
                                 "notsedmodified=1",
                                 kLocation, __LINE__);
        }

        if (mComponent.mHost != nullptr)
        {
            // The destructor doesn't run when a constructor throws, so registering before the
            // check above could leave the preset manager with a dangling listener.
            mPresetManager = mComponent.mHost->GetPresetManager();
            if (mPresetManager != nullptr)
                mPresetManager->AddListener(this);
        }
    }
    // Until this is set, IsIgnoringChanges drops notifications, including those that arrive during
    // the registrations above.
    mConstructed = true;
}

ModMatrixManager::~ModMatrixManager()
{
    if (mPresetManager != nullptr)
        mPresetManager->RemoveListener(this);
}

// Sources run fastest in the table: with 8 engine sources, source 3 and destination 2 lie at
// offset 2 * 8 + 3 = 19. Both indexes are tested because an excess source would silently land in
// the next destination's block.
ParamId ModMatrixManager::GetEngineAmountParamId(std::uint32_t source, std::uint32_t destination) const
{
    if (source >= mEngineSources)
        throw CException("[ModMatrixManager] out of range src index.", kLocation, __LINE__);
    if (destination >= mEngineDestinations)
        throw CException("[ModMatrixManager] out of range dest index.", kLocation, __LINE__);
    return mFirstEngineAmount + destination * mEngineSources + source;
}

// Changes that belong to a preset or state load are skipped one by one, because
// CurrentPresetChangedNotification rebuilds everything in one go from the loaded values.
bool ModMatrixManager::IsIgnoringChanges(ChangeSource source) const
{
    return !mConstructed || mComponent.IsPresetOrStateChange(source);
}

void ModMatrixManager::ParamChangedNotification(ParamId id, const ParamValue& value, ChangeSource source)
{
    if (IsIgnoringChanges(source))
        return;
    // An exception ends here with a log line instead of travelling into the parameter manager that
    // made the call.
    try
    {
        HandleChange(id, value, source);
    }
    catch (const std::exception& error)
    {
        VLOG("parameters", kLogError, "[ModMatrixManager] error while handling ", id, ": ", error.what());
    }
}

void ModMatrixManager::HandleChange(ParamId id, const ParamValue& value, ChangeSource /*source*/)
{
    const float x = value.GetFloat();
    // The first comparison must come before the subtraction, which would wrap for an id below the
    // group. Selectors are tested before cells, so an id that were in both would act as a
    // selector.
    if (id >= mFirstSourceSelector && id - mFirstSourceSelector < mRows)
    {
        OnSourceSelectorChanged(id - mFirstSourceSelector, x);
        return;
    }
    if (id >= mFirstDestSelector && id - mFirstDestSelector < mColumns)
    {
        OnDestSelectorChanged(id - mFirstDestSelector, x);
        return;
    }
    const auto cell = mAmountCells.find(id);
    if (cell != mAmountCells.end())
        UpdateEngineAmount(cell->second.mRow, cell->second.mColumn);
}

// Changing a row's source affects two sets of engine amounts: those of the source it leaves and
// those of the source it now selects. Both are updated for each column that has a destination.
void ModMatrixManager::OnSourceSelectorChanged(std::uint32_t row, float position)
{
    if (row >= mRows)
        return;
    const std::optional<std::int32_t> old = mRowSources[row];
    mRowSources[row] = SelectionFromPosition(mEngineSources, position);
    // Counted after the new selection is stored, so it tells how many rows still use the old
    // source. It includes this row when the position moved without changing the choice.
    std::uint32_t same = 0;
    for (const auto& selection : mRowSources)
    {
        if (SameSelection(selection, old))
            ++same;
    }
    for (std::uint32_t k = 0; k < mColumns; ++k)
    {
        // A column without a destination addresses no engine amount, so there is nothing to
        // correct for it.
        if (!mColumnDestinations[k])
            continue;
        if (old)
        {
            // With rows 0 and 1 both on source 1, moving row 0 to source 2 leaves row 1 there:
            // source 1 must be summed again from row 1 alone, not reset.
            if (same > 0)
            {
                for (std::uint32_t j = 0; j < mRows; ++j)
                {
                    if (SameSelection(mRowSources[j], old))
                        UpdateEngineAmount(static_cast<std::int32_t>(j), static_cast<std::int32_t>(k));
                }
            }
            else
            {
                // No row feeds the old source any more. UpdateEngineAmount works only from a
                // selecting row, so it couldn't clear this pair, and its last amount would stay in
                // force.
                WriteEngineAmount(*old, *mColumnDestinations[k], kNeutralAmount);
            }
        }
        if (mRowSources[row])
            UpdateEngineAmount(static_cast<std::int32_t>(row), static_cast<std::int32_t>(k));
    }
}

// The mirror image of OnSourceSelectorChanged, with the roles of rows and columns exchanged; a
// change to one usually has to be made in the other.
void ModMatrixManager::OnDestSelectorChanged(std::uint32_t column, float position)
{
    if (column >= mColumns)
        return;
    const std::optional<std::int32_t> old = mColumnDestinations[column];
    mColumnDestinations[column] = SelectionFromPosition(mEngineDestinations, position);
    // Also taken after the store, so 0 means that the last column has left the old destination.
    std::uint32_t same = 0;
    for (const auto& selection : mColumnDestinations)
    {
        if (SameSelection(selection, old))
            ++same;
    }
    for (std::uint32_t k = 0; k < mRows; ++k)
    {
        if (!mRowSources[k])
            continue;
        if (old)
        {
            if (same > 0)
            {
                for (std::uint32_t j = 0; j < mColumns; ++j)
                {
                    if (SameSelection(mColumnDestinations[j], old))
                        UpdateEngineAmount(static_cast<std::int32_t>(k), static_cast<std::int32_t>(j));
                }
            }
            else
            {
                // As with sources, a pair that lost its last cell has to be set to neutral
                // explicitly.
                WriteEngineAmount(*mRowSources[k], *old, kNeutralAmount);
            }
        }
        if (mColumnDestinations[column])
            UpdateEngineAmount(static_cast<std::int32_t>(k), static_cast<std::int32_t>(column));
    }
}

// Recomputes the engine amount that the given cell contributes to, not just the cell's share. The
// position merely picks the pair; calling it for another cell of the same pair gives the same
// result.
void ModMatrixManager::UpdateEngineAmount(std::int32_t row, std::int32_t column)
{
    IParamManager* manager = mComponent.mParamManager;
    if (manager == nullptr || row < 0 || column < 0 || static_cast<std::uint32_t>(row) >= mRows ||
        static_cast<std::uint32_t>(column) >= mColumns)
        return;
    const std::optional<std::int32_t> source = mRowSources[row];
    const std::optional<std::int32_t> destination = mColumnDestinations[column];
    // A cell counts only while both its row and its column have a selection.
    if (!source || !destination)
        return;

    double sum = 0.0;
    // Several rows may select one source and several columns one destination, so the full matrix
    // is searched for cells of this pair.
    for (std::uint32_t i = 0; i < mRows; ++i)
    {
        if (mRowSources[i] != source)
            continue;
        for (std::uint32_t j = 0; j < mColumns; ++j)
        {
            if (mColumnDestinations[j] != destination)
                continue;
            const auto cell = mCellAmounts.find(static_cast<std::uint64_t>(i) * mColumns + j);
            // The XML needn't declare each position; an undeclared one adds nothing.
            if (cell == mCellAmounts.end())
                continue;
            const float normalized = manager->GetParamInterface(cell->second).GetValue().GetFloat();
            // Parameters hold normalized values, so each is mapped to its own range before adding;
            // summing the normalized values would add up their offsets as well.
            sum += manager->GetParamDescriptor(cell->second).mMapping.NormalizedToMapped(normalized);
        }
    }
    // Brings a sum in -1 to 1 back to 0 to 1: cells of 0.5 and 0.25 give 0.75 and an engine value
    // of 0.875. A sum of 1.5 would give 1.25 and is cut to 1.
    double engine = (sum + 1.0) * 0.5;
    // NaN is replaced explicitly, so the clamp below works on a real number and no NaN is written
    // to the parameter.
    if (std::isnan(engine))
        engine = 0.0;
    engine = std::min(1.0, std::max(0.0, engine));
    WriteEngineAmount(*source, *destination, static_cast<float>(engine));
}

// The constructor listens to selectors and cells, not to engine amounts, so as long as the id
// groups don't overlap this edit causes no further update here.
void ModMatrixManager::WriteEngineAmount(std::int32_t source, std::int32_t destination, float value)
{
    if (mComponent.mParamManager == nullptr)
        return;
    const ParamId id =
        GetEngineAmountParamId(static_cast<std::uint32_t>(source), static_cast<std::uint32_t>(destination));
    mComponent.mParamManager->performEdit(kChangeSourceInternal, id, ParamValue(value));
}

// Uses the parameter manager without a test; the caller has to make sure there is one.
float ModMatrixManager::ReadSelectorPosition(ParamId id) const
{
    // A selector holding data counts as 0 (GetFloat logs it).
    return mComponent.mParamManager->GetParamInterface(id).GetValue().GetFloat();
}

void ModMatrixManager::CurrentPresetChangedNotification()
{
    if (!mConstructed || mComponent.mParamManager == nullptr)
        return;
    try
    {
        // The entire table goes to neutral first, because the loop over the cells below reaches
        // only pairs that are selected now. Pairs used by the preset before would otherwise keep
        // their amounts.
        for (std::uint32_t s = 0; s < mEngineSources; ++s)
        {
            for (std::uint32_t d = 0; d < mEngineDestinations; ++d)
                WriteEngineAmount(static_cast<std::int32_t>(s), static_cast<std::int32_t>(d), kNeutralAmount);
        }
        // If reading a selector throws further down, the selections not yet read are then empty
        // instead of left over from the previous preset.
        for (auto& selection : mRowSources)
            selection.reset();
        for (auto& selection : mColumnDestinations)
            selection.reset();
        // All selectors are read before the first sum; a sum made in between would miss rows or
        // columns whose selection isn't in place yet.
        for (std::uint32_t r = 0; r < mRows; ++r)
            mRowSources[r] = SelectionFromPosition(mEngineSources, ReadSelectorPosition(mFirstSourceSelector + r));
        for (std::uint32_t c = 0; c < mColumns; ++c)
            mColumnDestinations[c] =
                SelectionFromPosition(mEngineDestinations, ReadSelectorPosition(mFirstDestSelector + c));
        // Cells that share a pair each trigger the same full sum, so repeated writes cost time but
        // don't add up twice.
        for (const auto& entry : mAmountCells)
            UpdateEngineAmount(entry.second.mRow, entry.second.mColumn);
    }
    catch (const std::exception& error)
    {
        VLOG("parameters", kLogError, "[ModMatrixManager] error while rebuilding the engine amounts: ", error.what());
    }
}

std::unique_ptr<IParamAction> CreateModMatrixManager(const ActionCreation& creation)
{
    return ModMatrixManager::Create(creation);
}
} // namespace Veloran::WrapperLib
