/*
 * Draws and edits a grid of notes in which a cell of mNotes holds the length of the note that
 * starts there, 0 meaning none, and parallel grids hold two values per cell. UpdateRole copies
 * parameter data into these arrays, and PaintBackground draws from them. mouseMove chooses mZone,
 * mouseDown picks the edited cell, mouseDrag mostly computes offsets for a preview, and mouseUp
 * applies them to the grid. SendToParameters then writes the arrays back as one gesture. Methods
 * that change the grid therefore take effect outside this object just when a write follows.
 */
#include "juceveloranlib/src/widgets/rolls/PianoRoll.h"

#include "basictools/CException.h"
#include "basictools/Log.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/Preset/IPresetManager.h"
#include "juceveloranlib/src/Preset/IUndoSystem.h"
#include "juceveloranlib/src/graphics/ZColour.h"
#include "juceveloranlib/src/widgets/rolls/PianoRollWithFloatParams.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/rolls/PianoRoll";

// Cuts towards zero, so -0.4 gives 0. Non-finite values become 0, because converting them to int
// is undefined.
int Trunc(float value)
{
    return std::isfinite(value) ? static_cast<int>(value) : 0;
}

// Takes about a sixth off red, green and blue, so 100 becomes 83; alpha is kept.
juce::Colour Darker(juce::Colour colour)
{
    const auto scale = [](juce::uint8 c) { return static_cast<juce::uint8>(static_cast<float>(c) * 0.8333333f); };
    return juce::Colour(scale(colour.getRed()), scale(colour.getGreen()), scale(colour.getBlue()), colour.getAlpha());
}
} // namespace

// A name's position is its role number: mParamIds is indexed by the same numbers and
// CheckParameters looks its message texts up here. Reordering the names would bind parameters to
// the wrong roles.
const std::vector<std::string>& PianoRoll::RoleNames()
{
    static const std::vector<std::string> names = {
        "IsRunning",      "PositionPointerCurrentStep", "PositionPointerInStep",
        "SequencerState", "SequencerParam1State",       "SequencerParam2State",
        "TrackLength",    "SequencerPolyrhythm",        "OnOff",
    };
    return names;
}

std::unique_ptr<UI::SmartComponent> PianoRoll::Create(const XmlTools::Node* node, const std::string& name,
                                                      UI::UIBuilderContext& context, IPresetManager* presets)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const std::string type = UI::GetAttributeOrDefault("param-type", node, style, "data", context.mStringConstants);
    // The float variant builds itself from the same node, so it is chosen before the counts are
    // read. Other values of param-type lead to the data variant.
    if (type == "float")
        return PianoRollWithFloatParams::Create(node, name, context, presets);
    const auto& numbers = context.mNumericConstants;
    int rows = 0;
    int steps = 0;
    bool edit = false;
    rows = UI::GetAttributeOrDefault<int>("rows-count", node, style, 4, numbers, 1024);
    steps = UI::GetAttributeOrDefault<int>("steps-count", node, style, 32, numbers, 4096);
    edit = UI::GetAttributeOrDefault<bool>("edit", node, style, false, numbers);
    // Zero is let through: the painting, hover and write paths have their own guards for an empty
    // grid.
    if (rows < 0 || steps < 0)
        throw CException(name + ": rows-count and steps-count cannot be negative", kSource, __LINE__);
    UI::ParamRoleSpecification roles{RoleNames().size(), RoleNames(), params.mTitles, params.mIds};
    auto roll = std::make_unique<PianoRoll>(name, context.mControllerGenerator, roles, rows, steps, edit, presets);
    // The attributes are read after the constructor has loaded the model, so that first read runs
    // with the default settings.
    roll->ReadAttributes(node, style, context);
    return roll;
}

PianoRoll::PianoRoll(const std::string& name, UI::IParameterControllerGenerator* generator,
                     const UI::ParamRoleSpecification& roles, int rows, int steps, bool edit, IPresetManager* presets)
    : PianoRoll(name, generator, roles, rows, steps, edit, presets, true)
{}

// With checked false the grids are not sized, the parameters are not checked, the whole-grid slots
// are not registered and the model is not read. A caller that passes false has to do its own
// set-up.
PianoRoll::PianoRoll(const std::string& name, UI::IParameterControllerGenerator* generator,
                     const UI::ParamRoleSpecification& roles, int rows, int steps, bool edit, IPresetManager* presets,
                     bool checked)
    : SmartComponent(name), IViewControlledWithParamList(generator, this, roles), mRows(rows), mSteps(steps),
      mEdit(edit), mPresets(presets)
{
    // A limit equal to the number of rows means no limit, see ColumnFull. max-steps-per-column may
    // lower it later.
    mMaxStepsPerColumn = rows;
    if (checked)
        CheckParameters();
    // Comes before the first read because it sizes the track length and position arrays;
    // ReadFloats fills no more than an array already holds.
    RegisterSignalsAndSlots(checked);
    if (checked)
    {
        // Opening the editor reads the model and writes nothing back.
        mLoading = true;
        for (const std::uint32_t id : mParamIds)
            if (id != kNoParam)
                UpdateViewFromModel(id);
        mLoading = false;
    }
}

// Closes a gesture that is still open, so that the touched parameters get their EndEdit. Without a
// preset manager there is no undo system and null is passed.
PianoRoll::~PianoRoll()
{
    IUndoSystem* undo = mPresets != nullptr ? mPresets->GetUndoSystem() : nullptr;
    mGesture.End(undo, [this](std::uint32_t id) { GetParameterController(id).EndEdit(); });
}

// Colours fall back to the value the member already has, while flags and numbers fall back to the
// constants given here.
void PianoRoll::ReadAttributes(const XmlTools::Node* node, const XmlTools::Node* style, UI::UIBuilderContext& context)
{
    const auto& numbers = context.mNumericConstants;
    const std::string name = GetName();
    const auto colour = [&](const char* attribute, juce::Colour fallback) {
        const XmlTools::Attribute* found = UI::FindAttribute(attribute, node, style);
        return found != nullptr ? ZColour::ColourFromAttribute(found, context) : fallback;
    };
    const auto flag = [&](const char* attribute, bool fallback) {
        return UI::GetAttributeOrDefault<bool>(attribute, node, style, fallback, numbers);
    };
    const auto number = [&](const char* attribute, float fallback) {
        return UI::GetAttributeOrDefault<float>(attribute, node, style, fallback, numbers);
    };
    mBgDark = colour("bg-dark", mBgDark);
    mBgLight = colour("bg-light", mBgLight);
    mInactive = colour("col-inactive-color", mInactive);
    mLines = colour("lines-color", mLines);
    mStepsColour = colour("steps-color", mStepsColour);
    mEditedNote = colour("edited-note-color", mEditedNote);
    mTrackLengthColour = colour("track-length-color", mTrackLengthColour);
    mPlaybackLine = colour("playback-line-color", mPlaybackLine);
    mStepEdit = flag("enable-step-edit", true);
    mShowParamInStep = flag("show-param-in-step", false);
    mShowSelectedStep = flag("show-selected-step", true);
    mParam1AsNote = flag("show-param1-as-note", false);
    mParam2AsVelocity = flag("show-param2-as-velocity", false);
    mParam1Default = number("param1-default-val", 0.0f);
    mParam2Default = number("param2-default-val", 0.0f);
    mParam1Sensitivity = number("param1-sensitivity", 0.004f);
    mParam2Sensitivity = number("param2-sensitivity", 0.004f);
    mColourKeyRows = flag("color-key-rows", false);
    mKeyRowsOffset = UI::GetAttributeOrDefault<int>("color-key-rows-offset", node, style, 0, numbers);
    mMultiSelect = flag("multi-select", false);
    mHalfSteps = flag("length-in-half-steps", false);
    mMaxStepsPerColumn = UI::GetAttributeOrDefault<int>("max-steps-per-column", node, style, mRows, numbers);
    mDeleteKey = flag("enable-del-key", false);
    // Select-all has no meaning with a single edited note, so it depends on multi-select being
    // read first.
    mSelectAll = mMultiSelect && flag("enable-select-all", false);
    mResizing = flag("enable-notes-resizing", true);
    // Keyboard focus is asked for just when one of the two key commands is on; otherwise the roll
    // leaves the keys to other components.
    setWantsKeyboardFocus(mDeleteKey || mSelectAll);
}

// A role past the end of the list gives kNoParam, so a caller can ask for an optional role without
// checking the size.
std::uint32_t PianoRoll::RoleId(int role) const
{
    return role >= 0 && static_cast<std::size_t>(role) < mParamIds.size() ? mParamIds[static_cast<std::size_t>(role)]
                                                                          : kNoParam;
}

// One float per cell, all zero, which means no notes. The counts are widened before they are
// multiplied, so the product cannot overflow an int.
void PianoRoll::InitGrid(std::vector<float>& grid)
{
    grid.assign(static_cast<std::size_t>(mRows) * static_cast<std::size_t>(mSteps), 0.0f);
}

void PianoRoll::CheckParameters()
{
    if (!Bound(kIsRunning) || !Bound(kCurrentStep) || !Bound(kInStep) || !Bound(kState))
        throw CException("Piano Roll : unable to find mandatory parameter(s) : IsRunning, "
                         "PositionPointerCurrentStep, PositionPointerInStep, SequencerState",
                         kSource, __LINE__);
    // One float of 4 bytes per cell: 4 rows of 32 steps need 512 bytes. A block of another size is
    // refused, as it would not line up with the grid.
    const std::int64_t gridBytes = static_cast<std::int64_t>(mRows) * mSteps * 4;
    // The order follows the role numbers from kState to kParam2State, which the index role -
    // kState relies on.
    std::vector<float>* grids[] = {&mNotes, &mParam1, &mParam2};
    for (int role = kState; role <= kParam2State; ++role)
    {
        if (!Bound(role))
            continue;
        if (GetParameterController(Id(role)).GetDataSize() != gridBytes)
            throw CException("Piano Roll : Parameter " + RoleNames()[static_cast<std::size_t>(role)] +
                                 " expected size is " + std::to_string(gridBytes),
                             kSource, __LINE__);
        // The grid of an unbound role stays empty. That is why the code that indexes mParam1 or
        // mParam2 asks Bound first.
        InitGrid(*grids[role - kState]);
    }
    if (Bound(kPolyrhythm))
    {
        if (!Bound(kTrackLength))
            throw CException("Piano Roll Polyrhythm : Parameter TrackLength mandatory", kSource, __LINE__);
        // With polyrhythm a row has its own length and position, so these three parameters must be
        // blocks of one float per row: 16 bytes for 4 rows.
        const std::int64_t rowBytes = static_cast<std::int64_t>(mRows) * 4;
        for (const int role : {kTrackLength, kCurrentStep, kInStep})
            if (GetParameterController(Id(role)).GetDataSize() != rowBytes)
                throw CException("Piano Roll : Parameter " + RoleNames()[static_cast<std::size_t>(role)] +
                                     " expected size is " + std::to_string(rowBytes),
                                 kSource, __LINE__);
    }
}

void PianoRoll::RegisterSignalsAndSlots(bool dataSlots)
{
    const auto rows = static_cast<std::size_t>(std::max(0, mRows));
    // Starting values for roles that are not bound: tracks over the full width, and -1 as a
    // current step that matches no column.
    mTrackLengths.assign(rows, static_cast<float>(mSteps));
    mCurrentSteps.assign(rows, -1.0f);
    mInSteps.assign(rows, 0.0f);
    RegisterSignal("CurrentEditedNoteOn", &mCurrentEditedNoteOn);
    RegisterSignal("CurrentEditedLength", &mCurrentEditedLength);
    RegisterSignal("CurrentEditedParam1", &mCurrentEditedParam1);
    RegisterSignal("CurrentEditedParam2", &mCurrentEditedParam2);
    RegisterSignal("CurrentEditedStepInfo", &mCurrentEditedStepInfo);
    RegisterSignal("CurrentStepChanged", &mCurrentStepChanged);
    // The slots that write whole grids belong to the rolls whose grids are data blocks.
    if (!dataSlots)
        return;
    RegisterSlot<void(int, float)>("CurrentEditedLengthChanged",
                                   [this](int, float value) { SetEditedNoteValue(kLength, value); });
    RegisterSlot<void(int, float)>("CurrentEditedParam1Changed",
                                   [this](int, float value) { SetEditedNoteValue(kParam1, value); });
    RegisterSlot<void(int, float)>("CurrentEditedParam2Changed", [this](int, float value) {
        // Changes the one target cell, which is where a note starts, and sends the grid as a
        // gesture of its own. Without a bound role or a valid cell there is just a repaint.
        const Cell target = SlotTarget();
        if (target.mRow < 0 || target.mStep < 0)
            return;
        if (Bound(kParam2State) && Inside(target.mRow, target.mStep))
        {
            mParam2[Index(target.mRow, target.mStep)] = value;
            BeginGesture();
            Write(Id(kParam2State), mParam2);
            EndGesture();
        }
        repaint();
    });
    // Gives the whole row one value, cells without a note included, so a note added by other means
    // than AddNote also finds it there.
    RegisterSlot<void(double, int)>("Param1TrackChanged", [this](double value, int row) {
        if (!Bound(kParam1State) || row < 0 || row >= mRows)
            return;
        for (int s = 0; s < mSteps; ++s)
            mParam1[Index(row, s)] = static_cast<float>(value);
        BeginGesture();
        Write(Id(kParam1State), mParam1);
        EndGesture();
    });
}

// ---- Parameters ----------------------------------------------------------------------------

void PianoRoll::ReadFloats(std::uint32_t id, std::vector<float>& into)
{
    const std::vector<std::uint8_t> data = GetParameterController(id).GetData();
    // Never more than the array holds; what the block lacks stays as it was.
    const std::size_t count = std::min(into.size(), data.size() / sizeof(float));
    if (count > 0)
        std::memcpy(into.data(), data.data(), count * sizeof(float));
}

void PianoRoll::UpdateViewFromModel(std::uint32_t id)
{
    int role = -1;
    // The first role with this id wins. kNoParam matches nothing, though unbound roles hold it.
    for (std::size_t i = 0; i < mParamIds.size(); ++i)
        if (mParamIds[i] == id && id != kNoParam)
        {
            role = static_cast<int>(i);
            break;
        }
    if (role >= 0)
        UpdateRole(role, id);
}

void PianoRoll::UpdateRole(int role, std::uint32_t id)
{
    UI::IParameterController& controller = GetParameterController(id);
    const auto differs = [](const std::vector<float>& values, float value) {
        return std::any_of(values.begin(), values.end(), [&](float v) { return v != value; });
    };
    switch (role)
    {
    case kIsRunning:
        mRunning = controller.GetValue() >= 0.5f;
        repaint();
        break;
    case kOnOff:
        mOn = controller.GetValue() >= 0.5f;
        repaint();
        break;
    case kCurrentStep:
    case kInStep:
    {
        std::vector<float>& values = role == kCurrentStep ? mCurrentSteps : mInSteps;
        if (controller.IsDataParameter())
        {
            // Reads into a copy to see whether something changed. Position updates come often
            // while playing, and an unchanged one ends here without a repaint.
            std::vector<float> read = values;
            ReadFloats(id, read);
            if (read == values)
                return;
            values = read;
        }
        else
        {
            float value = controller.GetValue();
            // A plain parameter gives the step as a fraction of the last index: 0.5 with 32 steps
            // is 15.5. The value then serves for the whole set of rows.
            if (role == kCurrentStep)
                value *= static_cast<float>(mSteps - 1);
            if (!differs(values, value))
                return;
            std::fill(values.begin(), values.end(), value);
        }
        // The signal carries one number, so the first row speaks for the roll, cut to a whole
        // step.
        if (role == kCurrentStep && !values.empty())
            mCurrentStepChanged(Trunc(values[0]));
        repaint();
        break;
    }
    // A new grid may have no note where the old one did, so the edited cell, the offsets and the
    // preview length are dropped with the old content.
    case kState:
        ReadFloats(id, mNotes);
        mEdited = {};
        mStepOffset = mLengthOffset = mRowOffset = 0;
        mInitialLength = mCurrentLength = 0.0f;
        repaint();
        break;
    case kParam1State:
        ReadFloats(id, mParam1);
        repaint();
        break;
    case kParam2State:
        ReadFloats(id, mParam2);
        repaint();
        break;
    case kTrackLength:
        if (controller.IsDataParameter())
            ReadFloats(id, mTrackLengths);
        else
        {
            // The item index starts at 0 and a track has at least one step, so index 15 means 16
            // steps.
            const auto length = static_cast<float>(controller.GetDiscreteValueIndex() + 1);
            if (!differs(mTrackLengths, length))
                return;
            std::fill(mTrackLengths.begin(), mTrackLengths.end(), length);
        }
        repaint();
        break;
    case kPolyrhythm:
        mPolyrhythm = controller.GetValue() >= 0.5f;
        // Without polyrhythm the rows share one length, and the longest wins: 8, 16 and 12 become
        // 16 each.
        if (!mPolyrhythm && !mTrackLengths.empty())
        {
            const float longest = *std::max_element(mTrackLengths.begin(), mTrackLengths.end());
            std::fill(mTrackLengths.begin(), mTrackLengths.end(), longest);
        }
        // The levelled lengths go back to the parameters when the user switches the mode, but not
        // during the first read, when other roles may not be loaded yet.
        if (!mLoading)
            SendToParameters();
        repaint();
        break;
    default:
        break;
    }
}

void PianoRoll::BeginGesture()
{
    IUndoSystem* undo = mPresets != nullptr ? mPresets->GetUndoSystem() : nullptr;
    mGesture.Begin(undo, GetName() + " : Editing Notes");
}

void PianoRoll::Write(std::uint32_t id, const std::vector<float>& values)
{
    UI::IParameterController& controller = GetParameterController(id);
    // BeginEdit goes out when mGesture.Touch says it is due; the matching EndEdit comes from the
    // callback in EndGesture. The grid is sent whole, so a change of one cell costs the full
    // block.
    if (mGesture.Touch(id))
        controller.BeginEdit();
    controller.SetData(reinterpret_cast<const std::uint8_t*>(values.data()),
                       static_cast<std::int32_t>(values.size() * sizeof(float)), false);
}

// The counterpart of Write for a parameter that holds one number; it uses the same gesture
// bookkeeping.
void PianoRoll::WriteValue(std::uint32_t id, double value)
{
    if (mGesture.Touch(id))
        GetParameterController(id).BeginEdit();
    SetParamValue(id, value, false);
}

void PianoRoll::EndGesture()
{
    IUndoSystem* undo = mPresets != nullptr ? mPresets->GetUndoSystem() : nullptr;
    mGesture.End(undo, [this](std::uint32_t id) { GetParameterController(id).EndEdit(); });
}

// Writes the bound grids and the track length inside one gesture, so an edit that changes several
// of them is ended as a unit. An empty roll has nothing to send.
void PianoRoll::SendToParameters()
{
    if (mRows * mSteps == 0)
        return;
    BeginGesture();
    Write(Id(kState), mNotes);
    if (Bound(kParam1State))
        Write(Id(kParam1State), mParam1);
    if (Bound(kParam2State))
        Write(Id(kParam2State), mParam2);
    if (Bound(kTrackLength))
    {
        if (GetParameterController(Id(kTrackLength)).IsDataParameter())
            Write(Id(kTrackLength), mTrackLengths);
        else
            WriteValue(Id(kTrackLength), mSteps == 1 ? 0.0 : (mTrackLengths[0] - 1.0) / (mSteps - 1));
    }
    EndGesture();
}

void PianoRoll::EmitEditedNoteSignals()
{
    if (mRows <= 0 || mSteps <= 0)
    {
        mCurrentEditedNoteOn(0);
        return;
    }
    // Reports the cell the preview points at, held inside the grid. During a move the note is
    // still stored at its old place, so the target may report no note until mouseUp.
    const int row = std::min(mRows - 1, std::max(0, mEdited.mRow + mRowOffset));
    const int step = std::min(mSteps - 1, std::max(0, mEdited.mStep + mStepOffset));
    mCurrentEditedStepInfo("[" + std::to_string(row) + "," + std::to_string(step) + "]");
    const float length = Length(row, step);
    if (length > 0.0f)
    {
        mCurrentEditedNoteOn(1);
        // The length is sent as a share of the row: 8 of 32 steps gives 0.25. Length and values go
        // out just for a cell that starts a note.
        mCurrentEditedLength(static_cast<double>(length) / mSteps);
        if (Bound(kParam1State))
            mCurrentEditedParam1(Param1(row, step));
        if (Bound(kParam2State))
            mCurrentEditedParam2(Param2(row, step));
    }
    else
        mCurrentEditedNoteOn(0);
}

// ---- Grid --------------------------------------------------------------------------------

float PianoRoll::Length(int row, int step) const
{
    const float value = At(mNotes, row, step);
    // A grid from a preset may hold anything: no note lasts past its row.
    if (!std::isfinite(value) || value <= 0.0f)
        return 0.0f;
    // With 32 steps, a stored 5 at step 30 counts as 2. Callers can thus loop over a note's steps
    // without checking the row's end.
    return std::min(value, static_cast<float>(mSteps - step));
}

float PianoRoll::TrackLength(int row) const
{
    return row >= 0 && row < static_cast<int>(mTrackLengths.size()) ? mTrackLengths[static_cast<std::size_t>(row)]
                                                                    : 0.0f;
}

float PianoRoll::CurrentStep(int row) const
{
    return row >= 0 && row < static_cast<int>(mCurrentSteps.size()) ? mCurrentSteps[static_cast<std::size_t>(row)]
                                                                    : -1.0f;
}

// Walks left from the step to the nearest start whose length reaches it. A note of length 3 at
// step 4 covers step 6, as 3 > 2, but not step 7. Returns -1 for an empty or invalid cell.
int PianoRoll::NoteStartAt(int row, int step) const
{
    if (!Inside(row, step))
        return -1;
    for (int i = step; i >= 0; --i)
    {
        const float value = Length(row, i);
        if (value != 0.0f && value > static_cast<float>(step - i))
            return i;
    }
    return -1;
}

// The same search with a fractional position: a length of 2.5 at step 4 covers 6.0 but not 6.5.
// The sign is tested apart, because Trunc turns -0.5 into the valid step 0.
int PianoRoll::NoteStartAtFloat(int row, float step) const
{
    const int whole = Trunc(step);
    if (!Inside(row, whole) || step < 0.0f)
        return -1;
    for (int i = whole; i >= 0; --i)
    {
        const float value = Length(row, i);
        if (value != 0.0f && value > step - static_cast<float>(i))
            return i;
    }
    return -1;
}

PianoRoll::Cell PianoRoll::CellAt(float x, float y) const
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    if (w <= 0.0f || h <= 0.0f)
        return {};
    x = juce::jlimit(0.0f, w, x);
    y = juce::jlimit(0.0f, h, y);
    // Points outside are clamped to the edge, and the far edge itself gives mRows or mSteps, one
    // past the last cell. Callers must check Inside or clamp before they index.
    return {Trunc(y / h * static_cast<float>(mRows)), Trunc(x / w * static_cast<float>(mSteps))};
}

PianoRoll::FloatCell PianoRoll::CellAtFloat(float x, float y) const
{
    const Cell cell = CellAt(x, y);
    FloatCell result{cell.mRow, static_cast<float>(cell.mStep)};
    const auto w = static_cast<float>(getWidth());
    // Rounds down to half steps: with 32 steps over 320 pixels, x = 67 is 6.7 steps, doubled and
    // cut to 13, so 6.5.
    if (mHalfSteps && w > 0.0f)
        result.mStep =
            static_cast<float>(Trunc(static_cast<float>(mSteps) * juce::jlimit(0.0f, w, x) / w * 2.0f)) * 0.5f;
    return result;
}

// Counts starts and not notes held over from earlier steps. An exceptRow of -1 matches no row.
int PianoRoll::NotesStartingAt(int step, int exceptRow) const
{
    int count = 0;
    for (int r = 0; r < mRows; ++r)
        if (r != exceptRow && Length(r, step) > 0.0f)
            ++count;
    return count;
}

bool PianoRoll::ColumnFull(int step, int exceptRow) const
{
    // A limit that is not below the number of rows switches the check off. With 4 rows and a limit
    // of 2, a column where two notes start is full.
    return mMaxStepsPerColumn < mRows && NotesStartingAt(step, exceptRow) >= mMaxStepsPerColumn;
}

// Clears a cell for good: besides the length, the bound values go back to their defaults, so a
// later note there does not inherit them.
void PianoRoll::ClearCell(int row, int step)
{
    if (!Inside(row, step))
        return;
    mNotes[Index(row, step)] = 0.0f;
    if (Bound(kParam1State))
        mParam1[Index(row, step)] = mParam1Default;
    if (Bound(kParam2State))
        mParam2[Index(row, step)] = mParam2Default;
}

// Copies the two values but not the length, which the caller works out itself.
void PianoRoll::CopyValues(int row, int from, int to)
{
    if (!Inside(row, from) || !Inside(row, to))
        return;
    if (Bound(kParam1State))
        mParam1[Index(row, to)] = mParam1[Index(row, from)];
    if (Bound(kParam2State))
        mParam2[Index(row, to)] = mParam2[Index(row, from)];
}

// Cuts the note that covers the step so that it ends just before it: length 5 at step 2, cut at
// step 4, becomes 2. One that starts on the step is removed. The note starting at except is left
// alone.
void PianoRoll::ShortenBefore(int row, int step, int except)
{
    const int other = NoteStartAt(row, step);
    if (other < 0 || other == except)
        return;
    mNotes[Index(row, other)] = static_cast<float>(step - other);
    if (other == step)
        ClearCell(row, step);
}

void PianoRoll::FollowMove(int row, int to)
{
    // Must compare before mHovered changes. If the moved note was the slots' target, the target
    // moves with it, so later slot calls still reach the same note.
    if (mHovered == mCurrentEditedNote)
        mCurrentEditedNote = {row, to};
    mHovered = {row, to};
}

bool PianoRoll::AddNote(int row, int step)
{
    if (!Inside(row, step))
        return false;
    // A covered cell counts as success and stays as it is, so a click on a note does not split it.
    if (NoteStartAt(row, step) >= 0)
        return true;
    if (ColumnFull(step))
        return false;
    mNotes[Index(row, step)] = 1.0f;
    if (Bound(kParam1State))
        mParam1[Index(row, step)] = mParam1Default;
    if (Bound(kParam2State))
        mParam2[Index(row, step)] = mParam2Default;
    // Gives the preview frame its length, so the new note is outlined at once.
    mInitialLength = mCurrentLength = 1.0f;
    return true;
}

bool PianoRoll::DeleteNote(int row, int step, bool updateSelection)
{
    if (!Inside(row, step))
        return false;
    const int start = NoteStartAt(row, step);
    if (start >= 0)
    {
        // Where step editing is off, the note itself stays and just its values go back to the
        // defaults.
        if (mStepEdit)
            mNotes[Index(row, start)] = 0.0f;
        if (Bound(kParam1State))
            mParam1[Index(row, start)] = mParam1Default;
        if (Bound(kParam2State))
            mParam2[Index(row, start)] = mParam2Default;
    }
    // A caller that walks mSelection passes false, because erasing from the list would break its
    // loop.
    if (!updateSelection)
        return true;
    if (mMultiSelect && !mSelection.empty())
        mSelection.erase(std::remove(mSelection.begin(), mSelection.end(), Cell{row, start}), mSelection.end());
    else
        ClearEditing();
    return true;
}

void PianoRoll::ClearEditing()
{
    mEdited = {};
    mStepOffset = mLengthOffset = mRowOffset = 0;
    mInitialLength = mCurrentLength = 0.0f;
}

// Moves the left end while the right end stays in place. Returns false just for invalid arguments;
// a move that cannot be done gives true and leaves the grid as it was.
bool PianoRoll::MoveNoteStart(int row, int from, int to)
{
    if (!Inside(row, from) || !Inside(row, to) || from == to || NoteStartAt(row, from) < 0)
        return false;
    // The start may not enter a full column. The preview goes back to the length from before the
    // drag.
    if (ColumnFull(to))
    {
        mCurrentLength = mInitialLength;
        mStepOffset = mLengthOffset = 0;
        return true;
    }
    const float length = Length(row, from);
    if (from < to)
    {
        // To the right the note shrinks: length 5 moved from step 2 to 4 becomes 3. If nothing
        // would be left, the note is kept unchanged.
        const float shorter = length - static_cast<float>(to - from);
        if (shorter <= 0.0f)
            return true;
        mNotes[Index(row, to)] = shorter;
        // The values are copied before the loop, which resets the old start to the defaults.
        CopyValues(row, from, to);
        for (int s = from; s < to; ++s)
            ClearCell(row, s);
    }
    else
    {
        // To the left the note grows: length 2 moved from step 5 to 3 becomes 4. A note reaching
        // over the new start is cut, and notes that started in between are cleared by the loop.
        ShortenBefore(row, to, from);
        mNotes[Index(row, to)] = length + static_cast<float>(from - to);
        CopyValues(row, from, to);
        for (int s = to + 1; s <= from; ++s)
            ClearCell(row, s);
    }
    FollowMove(row, to);
    return true;
}

// The end is the last step covered, so start 4 and end 6 give length 3. Notes that start in the
// range are removed together with their values.
bool PianoRoll::ResizeNote(int row, int start, int end)
{
    if (!Inside(row, start) || !Inside(row, end) || end < start || NoteStartAt(row, start) < 0)
        return false;
    for (int s = start + 1; s <= end; ++s)
        ClearCell(row, s);
    mNotes[Index(row, start)] = static_cast<float>(end - start + 1);
    return true;
}

// The end may lie on a half step and is again inclusive: from step 4, an end of 5.5 gives length
// 2.5. Half a step is the shortest note, which puts the end at step - 0.5 and explains the lower
// limit.
bool PianoRoll::ResizeNoteHalfSteps(int row, int step, float end)
{
    if (!Inside(row, step) || !std::isfinite(end) || end >= static_cast<float>(mSteps) ||
        end < static_cast<float>(step) - 0.5f || NoteStartAt(row, step) < 0)
        return false;
    // Rounded up, so a step covered by half is cleared as well; the cap keeps the loop inside the
    // row.
    const int last = std::min(mSteps - 1, static_cast<int>(std::ceil(end)));
    for (int s = step + 1; s <= last; ++s)
        ClearCell(row, s);
    mNotes[Index(row, step)] = end - static_cast<float>(step) + 1.0f;
    return true;
}

// Moves or copies a note with its values. True does not mean that the note moved: a full column,
// an empty source or a note that would pass the row's end also returns true, with the grid
// unchanged.
bool PianoRoll::MoveNote(int row, int step, int newRow, int newStep, bool copy, float length)
{
    if (!Inside(row, step) || !Inside(newRow, newStep) || (row == newRow && step == newStep))
        return false;
    const bool sameStep = step == newStep;
    // In a move within the same column the note's own row is left out of the count, since it
    // already counts there.
    const int selfRow = sameStep ? row : -1;
    if (ColumnFull(newStep, selfRow))
    {
        mStepOffset = mLengthOffset = 0;
        return true;
    }
    const int start = NoteStartAt(row, step);
    if (start < 0)
        return true;
    // A length of 0 means the stored one. mouseUp passes recorded lengths for a group, since an
    // earlier move of the same group may have cut this note.
    const float l = length != 0.0f ? length : Length(row, start);
    // A partly covered step counts in full: 2.5 takes 3 steps. In a row of 32 such a note can
    // start at step 29 but not at 30.
    const int covered = static_cast<int>(std::ceil(l));
    if (newStep + covered - 1 >= mSteps)
        return true;
    // Read before the writes below, which may run over the source cells when the note moves by
    // less than its length.
    const float p1 = At(mParam1, row, start);
    const float p2 = At(mParam2, row, start);
    if (!copy)
        mNotes[Index(row, start)] = 0.0f;
    // The moved note itself does not count as the one in the way.
    ShortenBefore(newRow, newStep, newRow == row ? start : -1);
    mNotes[Index(newRow, newStep)] = l;
    for (int s = newStep; s < newStep + covered; ++s)
    {
        // The values are repeated over the covered steps, not just at the start, and notes that
        // began under the new place lose their length.
        if (Bound(kParam1State))
            mParam1[Index(newRow, s)] = p1;
        if (Bound(kParam2State))
            mParam2[Index(newRow, s)] = p2;
        if (s > newStep)
            mNotes[Index(newRow, s)] = 0.0f;
    }
    FollowMove(newRow, newStep);
    return true;
}

bool PianoRoll::SetTrackLength(int row, int length)
{
    // A length of 0 is allowed, as is the full number of steps.
    if (row < 0 || row >= mRows || length > mSteps || length < 0)
        return false;
    // Just with polyrhythm does a row keep its own length; otherwise the array is filled, so that
    // its entries stay equal.
    if (mPolyrhythm)
        mTrackLengths[static_cast<std::size_t>(row)] = static_cast<float>(length);
    else
        std::fill(mTrackLengths.begin(), mTrackLengths.end(), static_cast<float>(length));
    VLOG("gui", 0, "[PianoRoll Row " + std::to_string(row) + "]: Moving Track Length to " + std::to_string(length));
    return true;
}

void PianoRoll::SelectRect(int firstStep, int firstRow, int width, int height)
{
    // Makes the difference between current and initial length 0, so the frames in PaintBackground
    // show the selected notes at their own lengths.
    mInitialLength = mCurrentLength;
    mSelection.clear();
    // Steps form the outer loop, so the notes of one row are listed from left to right. mouseUp
    // relies on that when it reverses the order for a move to the right.
    for (int s = firstStep; s < firstStep + width; ++s)
        for (int r = firstRow; r < firstRow + height; ++r)
        {
            const int start = NoteStartAt(r, s);
            if (start < 0)
                continue;
            const Cell cell{r, start};
            // A long note is met once for each selected step it covers, so it is looked up before
            // it is added. A note that starts left of the rectangle and reaches into it is
            // selected too.
            if (std::find(mSelection.begin(), mSelection.end(), cell) == mSelection.end())
                mSelection.push_back(cell);
        }
    repaint();
}

bool PianoRoll::AdjustParam1(int row, int step, float delta)
{
    if (!Inside(row, step) || !Bound(kParam1State))
        return false;
    // A negative capture means a new drag: the value at its start is kept until mouseUp sets -1
    // again. The delta covers the whole drag, so adding it to the current value would count it
    // many times. From 0.5, a delta of 0.2 gives 0.7 however many events arrive.
    if (mCapturedParam1 < 0.0f)
        mCapturedParam1 = mParam1[Index(row, step)];
    const float value = juce::jlimit(0.0f, 1.0f, mCapturedParam1 + delta);
    // The value goes to the whole steps the note covers. Length is capped at the row's end, so the
    // loop stays in the grid.
    const int covered = Trunc(Length(row, step));
    for (int s = step; s < step + covered; ++s)
        mParam1[Index(row, s)] = value;
    repaint();
    return true;
}

bool PianoRoll::AdjustParam2(int row, int step, float delta)
{
    if (!Inside(row, step) || !Bound(kParam2State))
        return false;
    // Has its own captured value, apart from that of the first parameter; the two are reset
    // together in mouseUp.
    if (mCapturedParam2 < 0.0f)
        mCapturedParam2 = mParam2[Index(row, step)];
    const float value = juce::jlimit(0.0f, 1.0f, mCapturedParam2 + delta);
    const int covered = Trunc(Length(row, step));
    for (int s = step; s < step + covered; ++s)
        mParam2[Index(row, s)] = value;
    repaint();
    return true;
}

// The note remembered by mouseUp takes precedence, so moving the pointer over other cells does not
// redirect a control that is editing it. Without one, the hovered cell is used.
PianoRoll::Cell PianoRoll::SlotTarget() const
{
    return mCurrentEditedNote.mRow >= 0 || mCurrentEditedNote.mStep >= 0 ? mCurrentEditedNote : mHovered;
}

void PianoRoll::SetEditedNoteValue(ValueKind kind, float value)
{
    const Cell target = SlotTarget();
    if (target.mRow < 0 || target.mStep < 0 || !Inside(target.mRow, target.mStep) || !std::isfinite(value))
        return;
    const std::size_t cell = Index(target.mRow, target.mStep);
    switch (kind)
    {
    case kLength:
    {
        // Never past the row's end.
        const float length =
            juce::jlimit(0.0f, static_cast<float>(mSteps - target.mStep), value * static_cast<float>(mSteps));
        mInitialLength = mCurrentLength = length;
        mNotes[cell] = length;
        BeginGesture();
        Write(Id(kState), mNotes);
        EndGesture();
        break;
    }
    case kParam1:
    case kParam2:
    {
        const int role = kind == kParam1 ? kParam1State : kParam2State;
        if (!Bound(role))
            break;
        // The grid is picked just after the role is known to be bound, as an unbound one has no
        // cells to write to.
        std::vector<float>& grid = kind == kParam1 ? mParam1 : mParam2;
        grid[cell] = value;
        BeginGesture();
        Write(Id(role), grid);
        EndGesture();
        break;
    }
    }
    repaint();
}

// Sets mHovered and mZone, on which the next press and drag depend. Tests run from the most
// specific to the least, and the first hit ends the search.
void PianoRoll::UpdateHover(float x, float y, const juce::ModifierKeys& mods)
{
    if (mRows <= 0)
        return;
    const float stepW = StepWidth();
    const float rowH = RowHeight();
    const Cell cell = CellAt(x, y);
    int start = NoteStartAt(cell.mRow, cell.mStep);
    if (mHalfSteps)
    {
        const FloatCell f = CellAtFloat(x, y);
        start = NoteStartAtFloat(f.mRow, f.mStep);
    }
    mHovered = start >= 0 ? Cell{cell.mRow, start} : cell;
    if (Bound(kTrackLength))
    {
        const float t = TrackLength(cell.mRow);
        // The end of a track can be grabbed a third of a step to either side, ahead of a note
        // beneath it: with steps of 30 pixels and a length of 16, between 470 and 490.
        if (t * stepW - stepW / 3.0f < x && x < (t + 1.0f / 3.0f) * stepW)
        {
            mZone = kTrackEnd;
            return;
        }
    }
    if (start < 0)
    {
        if (mZone != kRubberBand)
            mZone = kNoZone;
        return;
    }
    const bool shift = mods.isShiftDown();
    // With the notes fixed, a drag on one can just change values: Shift picks the second if it is
    // bound, otherwise the first is used if it is bound.
    if (!mStepEdit)
    {
        mZone = shift && Bound(kParam2State) ? kParam2Drag : Bound(kParam1State) ? kParam1Drag : kNoZone;
        return;
    }
    const float length = Length(cell.mRow, start);
    // The last step covered, which may be a half: start 4 with length 2.5 gives 5.5 and a right
    // end at 6.5 steps. Length 3 gives step 6 and an end at 7.
    const float last = static_cast<float>(start) + length - 1.0f;
    const float left = static_cast<float>(cell.mStep) * stepW;
    float edge = stepW / 3.0f;
    const bool onLast =
        mHalfSteps ? std::abs(static_cast<float>(cell.mStep) - last) <= 0.5f : cell.mStep == Trunc(last);
    const float rightEnd = mHalfSteps ? stepW * last + stepW : static_cast<float>(Trunc(last) + 1) * stepW;
    // A note of half a step is narrower than two strips of a third, so its strips are halved to
    // leave the two edges apart.
    if (mHalfSteps && length < 1.0f)
        edge = stepW / 6.0f;
    if (mResizing)
    {
        if (cell.mStep == start && left < x && x < left + edge)
            mZone = kLeftEdge;
        else if (onLast && rightEnd - edge < x && x < rightEnd)
            mZone = kRightEdge;
        return;
    }
    const float top = static_cast<float>(cell.mRow) * rowH;
    // The top quarter of a row is for changing values and the rest for moving: in a row 20 pixels
    // high, the upper 5.
    if (top <= y && y < top + rowH / 4.0f && mParamIds.size() > 4)
    {
        if (shift && Bound(kParam2State) && mParamIds.size() > 5)
            mZone = kParam2Drag;
        else if (Bound(kParam1State))
            mZone = kParam1Drag;
        else if (!Bound(kParam2State))
            mZone = kBody;
    }
    else
        mZone = kBody;
}

// Octaves count from -2: 0 is C-2, 60 is C3 and 127 is G8. Numbers outside 0 .. 127 are clamped.
std::string PianoRoll::NoteName(int note)
{
    static const char* const kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    note = juce::jlimit(0, 127, note);
    return std::string(kNames[note % 12]) + std::to_string(note / 12 - 2);
}

// ---- Painting --------------------------------------------------------------------------

std::string PianoRoll::Param1Text(int row, int step, bool& draw)
{
    const float value = Param1(row, step);
    draw = true;
    if (mParam1AsNote)
        return NoteName(static_cast<int>(std::round(static_cast<float>(GetMaxNoteValue()) * value)));
    const double shown = GetParameterController(Id(kParam1State)).GetParamMapping().NormalizedToMapped(value);
    const long rounded = std::isfinite(shown) ? std::lround(shown) : 0;
    // PaintBackground skips a note whose mapped value rounds to 0, not just its text. Note names
    // do not come this way, so a note shown by name is drawn at 0 too.
    if (rounded == 0)
        draw = false;
    return std::to_string(rounded);
}

void PianoRoll::DrawNote(juce::Graphics& g, float x, float y, float length, float stepW, float rowH,
                         const std::string& text, float param2, juce::Justification justification)
{
    // The note ends 5 percent of a step early, so neighbours stay apart: length 2 with steps of 20
    // pixels is 39 wide.
    const float w = (length - 0.05f) * stepW;
    g.setColour(mParam2AsVelocity ? GetNoteColour(param2) : mStepsColour);
    g.fillRect(x, y + 0.025f * rowH, w, 0.95f * rowH);
    if (mShowParamInStep && Bound(kParam1State))
    {
        g.setColour(mTextColour);
        g.setFont(GetScaledFont());
        g.drawText(text,
                   juce::Rectangle<int>(static_cast<int>(x + 0.1f * stepW), static_cast<int>(y + 0.025f * rowH),
                                        static_cast<int>(0.8f * w), static_cast<int>(0.95f * rowH)),
                   justification, true);
    }
    g.setColour(mStepsColour);
}

// The value replaces the alpha of the step colour: 0 is invisible, 0.5 gives 128, and 1 or more is
// opaque.
juce::Colour PianoRoll::GetNoteColour(float v) const
{
    const juce::uint8 alpha = v <= 0.0f ? 0 : v >= 1.0f ? 255 : static_cast<juce::uint8>(std::lround(v * 255.0f));
    return mStepsColour.withAlpha(alpha);
}

// Paints from back to front: blocks, grid lines, notes, the edit frame, track ends with playback
// lines, the off shade, the rubber band and the selection. The order matters, as the translucent
// shades must lie over the notes.
void PianoRoll::PaintBackground(juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    const float stepW = StepWidth();
    const float rowH = RowHeight();
    // Below four steps there would be no block and the width would be divided by zero.
    if (mSteps > 3)
    {
        const int blocks = mSteps / 4;
        const float a = w / static_cast<float>(blocks);
        for (int r = 0; r < mRows; ++r)
        {
            // Rows count down from the top, so row 0 without an offset is pitch 11 and row 1 is
            // 10, a black key. The second modulo keeps a negative offset in range: row 0 with -1
            // gives pitch 0.
            const int pitch = 11 - ((((r + mKeyRowsOffset) % 12) + 12) % 12);
            const bool black = mColourKeyRows && (pitch == 1 || pitch == 3 || pitch == 6 || pitch == 8 || pitch == 10);
            for (int b = 0; b < blocks; ++b)
            {
                const juce::Colour colour = b % 2 == 0 ? mBgDark : mBgLight;
                g.setColour(black ? Darker(colour) : colour);
                g.fillRect(static_cast<float>(b) * a, static_cast<float>(r) * rowH, a, rowH);
            }
        }
    }
    g.setColour(mLines);
    if (height > 0)
        for (int i = 0; i < mSteps; ++i)
            g.fillRect(static_cast<int>(std::round(static_cast<float>(i) * stepW)), 0, 1, height);
    if (width > 0)
        for (int i = 0; i < mRows; ++i)
            g.fillRect(0, static_cast<int>(std::round(static_cast<float>(i) * rowH)), width, 1);

    g.setColour(mStepsColour);
    for (int r = 0; r < mRows; ++r)
        for (int s = 0; s < mSteps; ++s)
        {
            const float length = Length(r, s);
            if (length <= 0.0f)
                continue;
            const float x = static_cast<float>(s) * stepW;
            const float y = static_cast<float>(r) * rowH;
            if (mShowParamInStep && Bound(kParam1State))
            {
                bool draw = true;
                const std::string text = Param1Text(r, s, draw);
                if (!draw)
                    continue;
                DrawNote(g, x, y, length, stepW, rowH, text, Bound(kParam2State) ? Param2(r, s) : 1.0f,
                         mParam1AsNote ? juce::Justification::topLeft : juce::Justification::centred);
            }
            else
                DrawNote(g, x, y, length, stepW, rowH, {}, 1.0f, juce::Justification::centred);
        }

    // Shows where a drag would put the note, as the grid itself changes in mouseUp. For a group,
    // the change in length of the edited note is added to that of each selected one.
    if (mStepEdit && mCurrentLength > 0.0f)
    {
        g.setColour(mEditedNote);
        if (mMultiSelect && !mSelection.empty())
        {
            for (const Cell& c : mSelection)
                g.drawRect(static_cast<float>(c.mStep + mStepOffset) * stepW,
                           static_cast<float>(c.mRow + mRowOffset) * rowH + 0.025f * rowH,
                           (mCurrentLength - mInitialLength + Length(c.mRow, c.mStep) - 0.05f) * stepW, 0.95f * rowH,
                           1.0f);
        }
        else
        {
            const int s = std::min(mSteps - 1, std::max(0, mEdited.mStep + mStepOffset));
            const int r = std::min(mRows - 1, std::max(0, mEdited.mRow + mRowOffset));
            g.drawRect(static_cast<float>(s) * stepW, static_cast<float>(r) * rowH + 0.025f * rowH,
                       (mCurrentLength - 0.05f) * stepW, 0.95f * rowH, 1.0f);
        }
    }

    for (int r = 0; r < mRows; ++r)
    {
        const int top = static_cast<int>(static_cast<float>(r) * rowH);
        const int bottom = static_cast<int>(static_cast<float>(r + 1) * rowH);
        int x = Trunc(stepW * TrackLength(r));
        // A track of full length would put its line just outside the component, so it moves back
        // by one pixel; the shade to its right is then empty.
        if (x == width)
            --x;
        if (top < bottom)
        {
            g.setColour(mTrackLengthColour);
            g.fillRect(x, top, 1, bottom - top);
        }
        g.setColour(mInactive);
        // Darkens what lies behind the track's end: with 32 steps over 320 pixels and a length of
        // 16, the line is at 160 and the shade takes the 159 pixels after it.
        g.fillRect(x + 1, top, width - x - 1, bottom - top);
        if (mRunning && top < bottom)
        {
            // Adds the way travelled inside the step to the step's own position, row by row, so
            // rows with different positions show separate lines.
            const int at =
                Trunc(stepW * CurrentStep(r) + 0.5f) +
                Trunc(stepW * (r < static_cast<int>(mInSteps.size()) ? mInSteps[static_cast<std::size_t>(r)] : 0.0f));
            g.setColour(mPlaybackLine);
            g.fillRect(at, top, 1, bottom - top);
        }
    }
    if (!mOn)
    {
        g.setColour(mInactive);
        g.fillRect(0, 0, width, height);
    }
    if (mZone == kRubberBand && mSteps > 0 && mRows > 0)
    {
        g.setColour(juce::Colours::white);
        g.drawRect(static_cast<float>(mBandStep) * w / static_cast<float>(mSteps),
                   static_cast<float>(mBandRow) * h / static_cast<float>(mRows), static_cast<float>(mBandWidth) * stepW,
                   static_cast<float>(mBandHeight) * rowH, 2.0f);
    }
    if (mMultiSelect)
    {
        // These frames mark the stored places of the selected notes, without offsets, so during a
        // move both the old and the new place are outlined.
        g.setColour(mEditedNote);
        for (const Cell& c : mSelection)
            g.drawRect(static_cast<float>(c.mStep) * stepW, static_cast<float>(c.mRow) * rowH + 0.025f * rowH,
                       (Length(c.mRow, c.mStep) - 0.05f) * stepW, 0.95f * rowH, 1.0f);
    }
}

// ---- Mouse and keys --------------------------------------------------------------------------

void PianoRoll::mouseMove(const juce::MouseEvent& event)
{
    SmartComponent::mouseMove(event);
    // Kept so that the signals below go out when the pointer reaches another cell or note, not on
    // each pixel of movement.
    const Cell before = mHovered;
    UpdateHover(event.position.x, event.position.y, event.mods);
    using Cursor = juce::MouseCursor;
    Cursor::StandardCursorType cursor = Cursor::NormalCursor;
    switch (mZone)
    {
    case kLeftEdge:
        cursor = mResizing ? Cursor::LeftEdgeResizeCursor : Cursor::NormalCursor;
        break;
    case kRightEdge:
        cursor = mResizing ? Cursor::RightEdgeResizeCursor : Cursor::NormalCursor;
        break;
    case kBody:
        cursor = Cursor::UpDownLeftRightResizeCursor;
        break;
    case kTrackEnd:
        cursor = Cursor::LeftRightResizeCursor;
        break;
    case kParam1Drag:
    case kParam2Drag:
        cursor = Cursor::UpDownResizeCursor;
        break;
    default:
        break;
    }
    setMouseCursor(cursor);
    if (mZone != kNoZone && mHovered != before)
        EmitEditedNoteSignals();
}

// Keeps the zone that mouseMove found and sets the cell and length from which the drag is
// measured.
void PianoRoll::mouseDown(const juce::MouseEvent& event)
{
    ClearEditing();
    mScreenAtDown = getScreenPosition();
    SmartComponent::mouseDown(event);
    const Cell cell = CellAt(event.position.x, event.position.y);
    // A press on a selected note keeps the selection, so the group can be dragged. A press
    // elsewhere just drops it and returns with no edited cell.
    if (!mSelection.empty())
    {
        const bool covered = std::any_of(mSelection.begin(), mSelection.end(), [&](const Cell& c) {
            return c.mRow == cell.mRow && c.mStep <= cell.mStep &&
                   static_cast<float>(cell.mStep) < static_cast<float>(c.mStep) + Length(c.mRow, c.mStep);
        });
        if (!covered)
        {
            mSelection.clear();
            repaint();
            return;
        }
    }
    int start = -1;
    if (mHalfSteps)
    {
        const FloatCell f = CellAtFloat(event.position.x, event.position.y);
        start = NoteStartAtFloat(f.mRow, f.mStep);
    }
    else
        start = NoteStartAt(cell.mRow, cell.mStep);
    // On a note its start is edited, wherever it was hit; on a free cell the cell itself, with
    // length 0, for which no frame is drawn.
    mEdited = {cell.mRow, start >= 0 ? start : cell.mStep};
    mInitialLength = mCurrentLength = Length(mEdited.mRow, mEdited.mStep);
    repaint();
}

// Turns the pointer into offsets and a preview length, with the limits that keep the result in the
// grid. Track lengths, value drags and deletion with the right button change the arrays at once.
void PianoRoll::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    const juce::Point<int> moved = getScreenPosition() - mScreenAtDown;
    const juce::Point<float> corrected = event.position - moved.toFloat();
    const Cell cell = CellAt(corrected.x, corrected.y);
    const FloatCell fractional = CellAtFloat(event.position.x, event.position.y);
    if (event.mods.isLeftButtonDown())
    {
        // Dragging on another note releases the one the slots were tied to, so that they follow
        // the hovered cell instead.
        if (mHovered != mCurrentEditedNote)
            mCurrentEditedNote = {};
        const float l0 = mInitialLength;
        const bool selection = mMultiSelect && !mSelection.empty();
        switch (mZone)
        {
        case kLeftEdge:
        {
            if (!mResizing)
                break;
            int d = cell.mStep - mEdited.mStep;
            if (selection)
            {
                // The shared offset is narrowed until it fits the notes in turn: with an offset of
                // 3, a note of length 2 allows 1; with -4, a note at step 2 allows -2.
                for (const Cell& c : mSelection)
                {
                    const float l = Length(c.mRow, c.mStep);
                    if (l - static_cast<float>(d) < 1.0f)
                        d = Trunc(l - 1.0f);
                    else if (c.mStep + d < 0)
                        d = -c.mStep;
                }
                mStepOffset = d;
                mCurrentLength = l0 - static_cast<float>(d);
            }
            else
            {
                const float r = l0 - static_cast<float>(d);
                if (!mHalfSteps)
                {
                    // At least one step remains: length 3 dragged by 5 is held at an offset of 2
                    // and a length of 1.
                    if (r < 1.0f)
                        d = Trunc(l0) - 1;
                    mStepOffset = d;
                    mCurrentLength = std::max(l0 - static_cast<float>(d), 1.0f);
                }
                else
                {
                    // The start moves by whole steps, so a fractional length can shrink to 0.5 and
                    // a whole one to 1: from 2.5 the largest offset is 2, from 3 it is 2 as well.
                    if (r < 0.5f)
                        d = static_cast<int>(std::ceil(l0)) - 1;
                    mStepOffset = d;
                    mCurrentLength = std::max(l0 - static_cast<float>(d), l0 != std::floor(l0) ? 0.5f : 1.0f);
                }
            }
            repaint();
            break;
        }
        case kRightEdge:
        {
            if (!mResizing)
                break;
            // The end stops on the row's last step whatever the note's length.
            float hi = static_cast<float>(mSteps - mEdited.mStep) - l0;
            float lo = 1.0f - l0;
            if (selection)
                for (const Cell& c : mSelection)
                {
                    // A group can grow by no more than its note with the least room, and shrink by
                    // no more than its shortest note allows.
                    hi = std::min(hi, static_cast<float>(mSteps - c.mStep) - Length(c.mRow, c.mStep));
                    lo = std::max(lo, 1.0f - Length(c.mRow, c.mStep));
                }
            if (!mHalfSteps)
            {
                // The change that makes the pointed step the last one: start 4, length 3 and
                // pointer on step 8 give 2, so length 5. The upper bound is raised to the lower
                // one where needed, as jlimit expects them in order.
                int c = cell.mStep - Trunc(l0) - mEdited.mStep + 1;
                c = juce::jlimit(static_cast<int>(std::ceil(lo)), std::max(static_cast<int>(std::ceil(lo)), Trunc(hi)),
                                 c);
                mLengthOffset = c;
                mCurrentLength = l0 + static_cast<float>(c);
            }
            else
            {
                lo -= 0.5f;
                // The half step under the pointer becomes the last one covered: start 4, length 2
                // and pointer at 6.5 give 1, so the note ends at 7.
                float c = fractional.mStep - (static_cast<float>(mEdited.mStep) + l0 - 0.5f);
                c = juce::jlimit(lo, std::max(lo, hi), c);
                mLengthOffset = Trunc(c);
                mCurrentLength = l0 + c;
            }
            repaint();
            break;
        }
        case kBody:
        {
            // Offsets are measured from the pressed cell and not from the note's start, so a note
            // grabbed in its middle does not jump.
            const Cell down =
                CellAt(static_cast<float>(event.getMouseDownX()), static_cast<float>(event.getMouseDownY()));
            mStepOffset = cell.mStep - down.mStep;
            mRowOffset = cell.mRow - down.mRow;
            if (!selection)
                mStepOffset = juce::jlimit(-mEdited.mStep,
                                           std::max(-mEdited.mStep, Trunc(static_cast<float>(mSteps) -
                                                                          (static_cast<float>(mEdited.mStep) + l0))),
                                           mStepOffset);
            else
            {
                int sLo = -mEdited.mStep;
                int sHi = Trunc(static_cast<float>(mSteps) - (static_cast<float>(mEdited.mStep) + l0));
                int rLo = -mEdited.mRow;
                int rHi = mRows - mEdited.mRow - 1;
                for (const Cell& c : mSelection)
                {
                    // The tightest limits of the group apply, so its notes keep their distances:
                    // with starts at 2 and 10, it can go 2 steps to the left.
                    sLo = std::max(sLo, -c.mStep);
                    sHi = std::min(sHi, Trunc(static_cast<float>(mSteps) -
                                              (static_cast<float>(c.mStep) + Length(c.mRow, c.mStep))));
                    rLo = std::max(rLo, -c.mRow);
                    rHi = std::min(rHi, mRows - c.mRow - 1);
                }
                mStepOffset = juce::jlimit(sLo, std::max(sLo, sHi), mStepOffset);
                mRowOffset = juce::jlimit(rLo, std::max(rLo, rHi), mRowOffset);
            }
            repaint();
            break;
        }
        case kTrackEnd:
        {
            const int width = getWidth();
            if (width <= 0 || mSteps <= 0)
                break;
            // Half a step is added so that cutting the result gives the nearest line: with steps
            // of 10 pixels, positions from 155 up to 165 give 16.
            const float x = juce::jlimit(0.0f, static_cast<float>(width),
                                         event.position.x + static_cast<float>(width / mSteps) * 0.5f);
            if (SetTrackLength(mEdited.mRow, Trunc(x / static_cast<float>(width) * static_cast<float>(mSteps))))
                repaint();
            break;
        }
        case kParam1Drag:
            // Screen y grows downwards, so the sign is turned and dragging up raises the value:
            // 100 pixels at 0.004 add 0.4.
            AdjustParam1(mEdited.mRow, mEdited.mStep,
                         -static_cast<float>(event.getDistanceFromDragStartY()) * mParam1Sensitivity);
            if (!mStepEdit)
                repaint();
            break;
        case kParam2Drag:
            AdjustParam2(mEdited.mRow, mEdited.mStep,
                         -static_cast<float>(event.getDistanceFromDragStartY()) * mParam2Sensitivity);
            break;
        default:
        {
            // Without multi-select, or while the pointer is still in the cell where it started,
            // this stays a click, and mouseUp may add a note.
            if (!mMultiSelect || cell == mHovered)
            {
                mZone = kNoZone;
                break;
            }
            mZone = kRubberBand;
            const Cell a = mHovered;
            // CellAt can answer one past the last cell at the far edge, so the corner is clamped.
            // Both corners belong to the band: steps 2 and 5 make a width of 4.
            const Cell b{std::min(mRows - 1, cell.mRow), std::min(mSteps - 1, cell.mStep)};
            mBandStep = std::min(a.mStep, b.mStep);
            mBandRow = std::min(a.mRow, b.mRow);
            mBandWidth = std::abs(a.mStep - b.mStep) + 1;
            mBandHeight = std::abs(a.mRow - b.mRow) + 1;
            SelectRect(mBandStep, mBandRow, mBandWidth, mBandHeight);
            repaint();
            break;
        }
        }
        EmitEditedNoteSignals();
    }
    else if (event.mods.isRightButtonDown())
    {
        // Dragging with the right button held deletes the notes it passes over.
        if (DeleteNote(cell.mRow, cell.mStep, true))
            repaint();
    }
}

void PianoRoll::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    // Taken before the grid changes, since resizing or moving one note of a group may cut or clear
    // another.
    std::vector<float> lengths;
    if (mMultiSelect)
        for (const Cell& c : mSelection)
            lengths.push_back(Length(c.mRow, c.mStep));
    const bool selection = mMultiSelect && !mSelection.empty();
    switch (mZone)
    {
    case kLeftEdge:
        if (!mResizing)
            break;
        if (selection)
            for (Cell& c : mSelection)
            {
                MoveNoteStart(c.mRow, c.mStep, c.mStep + mStepOffset);
                c.mStep += mStepOffset;
            }
        else
            MoveNoteStart(mEdited.mRow, mEdited.mStep, mEdited.mStep + mStepOffset);
        break;
    case kRightEdge:
        if (!mResizing)
            break;
        if (!selection)
        {
            if (mHalfSteps)
                ResizeNoteHalfSteps(mEdited.mRow, mEdited.mStep,
                                    static_cast<float>(mEdited.mStep) + mCurrentLength - 1.0f);
            else
                ResizeNote(mEdited.mRow, mEdited.mStep, mEdited.mStep + Trunc(mCurrentLength) - 1);
        }
        else
        {
            // The edited note gives the change in length, which is added to the recorded length of
            // each selected note.
            const float c = mCurrentLength - mInitialLength;
            for (std::size_t i = 0; i < mSelection.size(); ++i)
            {
                const Cell& n = mSelection[i];
                if (mHalfSteps)
                    ResizeNoteHalfSteps(n.mRow, n.mStep, static_cast<float>(n.mStep) + c + lengths[i] - 1.0f);
                else
                    ResizeNote(n.mRow, n.mStep, Trunc(c + lengths[i]) + n.mStep - 1);
            }
        }
        break;
    case kBody:
    {
        // Alt is read on release, so a move can still become a copy while dragging.
        const bool copy = event.mods.isAltDown();
        if (!selection)
            MoveNote(mEdited.mRow, mEdited.mStep, std::min(mRows - 1, mEdited.mRow + mRowOffset),
                     mEdited.mStep + mStepOffset, copy, 0.0f);
        else
        {
            // Local copies, because MoveNote sets mStepOffset to 0 when it meets a full column,
            // which would alter the way of the notes still to come.
            const int dr = mRowOffset;
            const int ds = mStepOffset;
            // Moving later notes first keeps a group moved along its row from overwriting itself.
            std::vector<std::size_t> order(mSelection.size());
            for (std::size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            if (ds > 0 || (ds == 0 && dr > 0))
                std::reverse(order.begin(), order.end());
            for (const std::size_t i : order)
            {
                Cell& c = mSelection[i];
                MoveNote(c.mRow, c.mStep, std::min(mRows - 1, c.mRow + dr), c.mStep + ds, copy, lengths[i]);
                c = {std::min(mRows - 1, c.mRow + dr), c.mStep + ds};
            }
        }
        break;
    }
    case kRubberBand:
        repaint();
        break;
    default:
        break;
    }
    // In JUCE the modifiers of a mouse-up still hold the button that was released, so this tells
    // which one it was.
    if (event.mods.isLeftButtonDown())
    {
        if (mStepEdit && mZone == kNoZone)
            AddNote(mEdited.mRow, mEdited.mStep);
        if (mEdit)
        {
            // Looked up after the edit, so the slots are tied to the note that now covers the
            // cell, or to none.
            const int start = NoteStartAt(mEdited.mRow, mEdited.mStep);
            mCurrentEditedNote = start >= 0 ? Cell{mEdited.mRow, start} : Cell{};
        }
    }
    else if (event.mods.isRightButtonDown() && mStepEdit)
        DeleteNote(mEdited.mRow, mEdited.mStep, true);
    if (!mShowSelectedStep)
        ClearEditing();
    if (mMultiSelect && !mSelection.empty())
    {
        // The offsets are used up, so a further press starts from 0. The first selected note now
        // stands for the group in the signals.
        mStepOffset = mLengthOffset = mRowOffset = 0;
        mEdited = mSelection.front();
        mInitialLength = mCurrentLength = Length(mEdited.mRow, mEdited.mStep);
    }
    // Ends the value drag: the negative marks make the next one capture fresh starting values.
    mCapturedParam1 = mCapturedParam2 = -1.0f;
    mHovered = {};
    if (mZone == kRubberBand)
        mZone = kNoZone;
    // The one place where a mouse edit reaches the parameters, after the arrays are final. Signals
    // follow, so they report the stored result.
    SendToParameters();
    EmitEditedNoteSignals();
    repaint();
}

bool PianoRoll::keyPressed(const juce::KeyPress& key)
{
    if (mDeleteKey && (key.isKeyCode(juce::KeyPress::deleteKey) || key.isKeyCode(juce::KeyPress::backspaceKey)))
    {
        if (!mSelection.empty())
        {
            // The list stays whole while it is walked and is emptied afterwards; what is left of
            // the edit state goes with it.
            for (const Cell& c : mSelection)
                DeleteNote(c.mRow, c.mStep, false);
            mSelection.clear();
            ClearEditing();
        }
        else
        {
            // With nothing to delete the key is reported as unused, so another component may take
            // it.
            if (mEdited.mRow < 0 && mEdited.mStep < 0)
                return false;
            DeleteNote(mEdited.mRow, mEdited.mStep, true);
        }
        SendToParameters();
        repaint();
        return true;
    }
    // isCommandDown means Cmd on macOS and Ctrl elsewhere. Both letter cases are tested because
    // the key code may come as either.
    if (mSelectAll && key.getModifiers().isCommandDown() && (key.getKeyCode() == 'A' || key.getKeyCode() == 'a'))
        SelectRect(0, 0, mSteps, mRows);
    return false;
}

void PianoRoll::Show()
{
    SmartComponent::Show();
    // Sends the state of the edited cell again, so that controls tied to the signals are up to
    // date when the roll appears.
    EmitEditedNoteSignals();
}
} // namespace Veloran::JuceVeloranLib
