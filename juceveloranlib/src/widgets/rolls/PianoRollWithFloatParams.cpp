/*
 * Maps the piano roll's grids onto many single parameters: a pitch, a length and a velocity for
 * each voice of each step, and one state per step. MakeLayout and ParameterNames fix the same
 * order twice, once as indices and once as names, and id lookup and updates rely on the two
 * agreeing. A parameter change rebuilds the whole step it belongs to, while a finished edit
 * rewrites all steps through SendToParameters, which skips unchanged values. Voice numbers aren't
 * tied to a note: each write hands them out again from the lowest pitch up.
 */
#include "juceveloranlib/src/widgets/rolls/PianoRollWithFloatParams.h"

#include "basictools/CException.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderUtils.h"
#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"

#include <algorithm>
#include <cmath>

namespace Veloran::JuceVeloranLib
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kSource = "juceveloranlib/src/widgets/rolls/PianoRollWithFloatParams";
} // namespace

// Gives each group its first index in the parameter list. With 16 steps and 6 voices there are 96
// slots per group: pitches start at 3, lengths at 99, velocities at 195, step states at 291, then
// TrackLength is 307 and OnOff 308.
PianoRollWithFloatParams::Layout PianoRollWithFloatParams::MakeLayout(int steps, int voices)
{
    Layout layout;
    layout.mSteps = steps;
    layout.mVoices = voices;
    const auto slots = static_cast<std::size_t>(steps) * static_cast<std::size_t>(voices);
    // Indices 0 to 2 belong to the playback parameters and equal kIsRunning, kCurrentStep and
    // kInStep.
    layout.mPitchBase = 3;
    layout.mLengthBase = layout.mPitchBase + slots;
    layout.mVelocityBase = layout.mLengthBase + slots;
    layout.mStepStateBase = layout.mVelocityBase + slots;
    layout.mTrackLength = layout.mStepStateBase + static_cast<std::size_t>(steps);
    layout.mOnOff = layout.mTrackLength + 1;
    return layout;
}

// The order must match MakeLayout exactly, since positions in this list are what the layout's
// indices refer to.
std::vector<std::string> PianoRollWithFloatParams::ParameterNames(const Layout& layout)
{
    std::vector<std::string> names = {"IsRunning", "PositionPointerCurrentStep", "PositionPointerInStep"};
    // The voice runs fastest, so a slot sits at base + step * voices + voice. With 6 voices,
    // Pitch_S2_I1 lands at 3 + 2 * 6 + 1 = 16.
    for (const char* group : {"Pitch", "Length", "Velocity"})
        for (int s = 0; s < layout.mSteps; ++s)
            for (int v = 0; v < layout.mVoices; ++v)
                names.push_back(std::string(group) + "_S" + std::to_string(s) + "_I" + std::to_string(v));
    for (int s = 0; s < layout.mSteps; ++s)
        names.push_back("StepState_S" + std::to_string(s));
    names.push_back("TrackLength");
    names.push_back("OnOff");
    return names;
}

// Without withRows, mRows keeps the default that Sizes gives it, and the check below still applies
// to it.
PianoRollWithFloatParams::Sizes PianoRollWithFloatParams::ReadSizes(const XmlTools::Node* node, const std::string& name,
                                                                    UI::UIBuilderContext& context, bool withRows)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const auto& numbers = context.mNumericConstants;
    Sizes sizes;
    if (withRows)
        sizes.mRows = UI::GetAttributeOrDefault<int>("rows-count", node, style, 128, numbers, 1024);
    sizes.mSteps = UI::GetAttributeOrDefault<int>("steps-count", node, style, 64, numbers, 1024);
    sizes.mVoices = UI::GetAttributeOrDefault<int>("max-steps-per-column", node, style, 6, numbers, 128);
    sizes.mEdit = UI::GetAttributeOrDefault<bool>("edit", node, style, false, numbers);
    // Later code divides by the row and voice counts, and a grid without steps would have no
    // cells, so anything below 1 stops here.
    if (sizes.mRows < 1 || sizes.mSteps < 1 || sizes.mVoices < 1)
        throw CException(name + ": rows-count, steps-count and max-steps-per-column must be at least 1", kSource,
                         __LINE__);
    return sizes;
}

// The sizes are read before construction because they decide how many parameters exist and what
// they are called. The other attributes are applied to the finished widget.
std::unique_ptr<UI::SmartComponent> PianoRollWithFloatParams::Create(const XmlTools::Node* node,
                                                                     const std::string& name,
                                                                     UI::UIBuilderContext& context,
                                                                     IPresetManager* presets)
{
    const XmlTools::Node* style = UI::GetPredefinedStyle(node, context);
    const UI::ParametersAttributes params = UI::GetParametersAttributes(node, name, context);
    const Sizes sizes = ReadSizes(node, name, context, true);
    const int rows = sizes.mRows;
    const int steps = sizes.mSteps;
    const int voices = sizes.mVoices;
    const bool edit = sizes.mEdit;
    const Layout layout = MakeLayout(steps, voices);
    const std::vector<std::string> names = ParameterNames(layout);
    UI::ParamRoleSpecification roles{names.size(), names, params.mTitles, params.mIds};
    auto roll = std::make_unique<PianoRollWithFloatParams>(name, context.mControllerGenerator, roles, rows, layout,
                                                           edit, presets);
    roll->ReadAttributes(node, style, context);
    // The voices are the column's polyphony whatever the attribute pass read.
    roll->mMaxStepsPerColumn = voices;
    return roll;
}

// Delegates with this class's own message, which leaves the other constructor open to callers that
// need a different text.
PianoRollWithFloatParams::PianoRollWithFloatParams(const std::string& name,
                                                   UI::IParameterControllerGenerator* generator,
                                                   const UI::ParamRoleSpecification& roles, int rows,
                                                   const Layout& layout, bool edit, IPresetManager* presets)
    : PianoRollWithFloatParams(name, generator, roles, rows, layout, edit, presets,
                               "Piano Roll : unable to find mandatory parameter : IsRunning, "
                               "PositionPointerCurrentStep, PositionPointerInStep, Pitch_S_x_Ix, Length_S_x_Ix, "
                               "and Velocity_S_x_Ix")
{}

PianoRollWithFloatParams::PianoRollWithFloatParams(const std::string& name,
                                                   UI::IParameterControllerGenerator* generator,
                                                   const UI::ParamRoleSpecification& roles, int rows,
                                                   const Layout& layout, bool edit, IPresetManager* presets,
                                                   const std::string& missingText)
    : PianoRoll(name, generator, roles, rows, layout.mSteps, edit, presets, false), mLayout(layout)
{
    mMaxStepsPerColumn = layout.mVoices;
    for (std::size_t i = 0; i < 9; ++i)
        if (ParamAt(i) == kNoParam)
            throw CException(missingText, kSource, __LINE__);
    // The two value grids take their size from mNotes, so this has to come first; one Index then
    // fits all three.
    InitGrid(mNotes);
    mParam1.assign(mNotes.size(), 1.0f);
    mParam2.assign(mNotes.size(), 0.8f);
    RegisterSignal("CurentNoteChanged", &mCurentNoteChanged);
    RegisterSlot<void(int, int)>("SetEditedNote", [this](int step, int voice) { SetEditedNote(step, voice); });
    mLoading = true;
    // The note roles are left out because the notes come in through ReloadStep below, one step at
    // a time.
    for (int role : {kIsRunning, kCurrentStep, kInStep, kTrackLength, kOnOff})
        if (Bound(role))
            UpdateRole(role, Id(role));
    mLoading = false;
    for (int s = 0; s < mSteps; ++s)
        ReloadStep(s);
}

std::uint32_t PianoRollWithFloatParams::RoleId(int role) const
{
    switch (role)
    {
    case kIsRunning:
    case kCurrentStep:
    case kInStep:
        return ParamAt(static_cast<std::size_t>(role));
    // The grids are the widget's own: they stand for the note groups.
    case kState:
    case kParam1State:
    case kParam2State:
        // Returning the first pitch makes Bound say yes for the three grid roles. It isn't a
        // parameter that holds a grid, so UpdateViewFromModel never passes it to UpdateRole and
        // reloads the step instead.
        return ParamAt(mLayout.mPitchBase);
    case kTrackLength:
        return ParamAt(mLayout.mTrackLength);
    case kOnOff:
        return ParamAt(mLayout.mOnOff);
    default:
        // Roles without a parameter here, such as kPolyrhythm, count as not bound.
        return kNoParam;
    }
}

// An unbound id, a NaN or an infinity reads as 0, so callers can compare and store the result
// directly.
float PianoRollWithFloatParams::Value(std::uint32_t id)
{
    if (id == kNoParam)
        return 0.0f;
    const float value = GetParameterController(id).GetValue();
    return std::isfinite(value) ? value : 0.0f;
}

// Returns mRows for a voice without a note. That is one past the highest pitch, so callers test
// for pitch > mRows - 1 before turning it into a row.
int PianoRollWithFloatParams::PitchOf(int step, int voice)
{
    const std::uint32_t id = PitchId(step, voice);
    if (id == kNoParam)
        return mRows;
    UI::IParameterController& controller = GetParameterController(id);
    const float value = controller.GetValue();
    // 1.0 and anything that is not a number mark an empty voice.
    if (!std::isfinite(value) || value >= 1.0f || value < 0.0f)
        return mRows;
    // A stepped parameter gives its index directly; a continuous one is scaled by the rows, so 0.5
    // with 128 rows is pitch 64.
    return controller.GetParamNbDiscreteValues() > 0 ? controller.GetDiscreteValueIndex()
                                                     : static_cast<int>(value * static_cast<float>(mRows));
}

// Counts in half steps from 0: a length of 0.5 gives 0, 1 gives 1, 1.5 gives 2 and 64 gives 127.
// Longer notes are held at 127.
int PianoRollWithFloatParams::LengthIndex(float length)
{
    return juce::jlimit(0, 127, static_cast<int>(2.0f * length - 1.0f));
}

float PianoRollWithFloatParams::LengthOf(int index) const
{
    // The index a write gives back the length written: index 2L - 1, whole steps rounded up.
    const float length = static_cast<float>(index + 1) * 0.5f;
    // Index 2 is 1.5 steps, kept with half steps on and shown as 2 with them off.
    return mHalfSteps ? length : std::ceil(length);
}

// Clears and refills the whole column, because a changed pitch doesn't tell which row the voice
// was in before; updating just the new cell would leave the old note behind.
void PianoRollWithFloatParams::ReloadStep(int step)
{
    if (step < 0 || step >= mSteps)
        return;
    for (int r = 0; r < mRows; ++r)
    {
        mNotes[Index(r, step)] = 0.0f;
        mParam1[Index(r, step)] = 1.0f;
        mParam2[Index(r, step)] = 0.0f;
    }
    // The step state overrules the voices: at 0.5 or below the step stays empty whatever their
    // pitches say.
    if (Value(StepStateId(step)) <= 0.5f)
        return;
    for (int v = 0; v < mLayout.mVoices; ++v)
    {
        const int pitch = PitchOf(step, v);
        if (pitch > mRows - 1)
            continue;
        const std::uint32_t lengthId = LengthId(step, v);
        const int index = lengthId != kNoParam ? GetParameterController(lengthId).GetDiscreteValueIndex() : 0;
        // Rows count down from the highest pitch, so pitch 0 is the last row. With 128 rows, pitch
        // 60 is in row 67.
        const int row = mRows - 1 - pitch;
        // A note can't run past the grid: at step 62 of 64 it is cut to 2 steps. Two voices with
        // the same pitch share this cell, and the later one wins.
        mNotes[Index(row, step)] = std::min(LengthOf(std::max(0, index)), static_cast<float>(mSteps - step));
        mParam1[Index(row, step)] = static_cast<float>(pitch) / static_cast<float>(mRows);
        mParam2[Index(row, step)] = Value(VelocityId(step, v));
    }
}

// Finds the id's place in the parameter list and works out from the layout what changed. Unknown
// ids are ignored.
void PianoRollWithFloatParams::UpdateViewFromModel(std::uint32_t id)
{
    if (id == kNoParam)
        return;
    const auto found = std::find(mParamIds.begin(), mParamIds.end(), id);
    if (found == mParamIds.end())
        return;
    const auto i = static_cast<std::size_t>(found - mParamIds.begin());
    // Playback parameters don't touch the notes, so they return before the checks on the edited
    // note and the selection.
    if (i <= 2)
    {
        UpdateRole(static_cast<int>(i), id);
        return;
    }
    // OnOff and TrackLength lie above mStepStateBase, so they must be ruled out before the >= test
    // further down, which would take them for steps.
    if (i == mLayout.mOnOff)
        UpdateRole(kOnOff, id);
    else if (i == mLayout.mTrackLength)
        UpdateRole(kTrackLength, id);
    else if (i >= mLayout.mStepStateBase)
        ReloadStep(static_cast<int>(i - mLayout.mStepStateBase));
    else
    {
        const std::size_t base = i >= mLayout.mVelocityBase ? mLayout.mVelocityBase
                                 : i >= mLayout.mLengthBase ? mLayout.mLengthBase
                                                            : mLayout.mPitchBase;
        // Dividing by the voices drops the voice and leaves the step. In the layout with 16 steps
        // and 6 voices, index 112 is 13 into the lengths, and 13 / 6 gives step 2.
        ReloadStep(static_cast<int>((i - base) / static_cast<std::size_t>(mLayout.mVoices)));
    }
    // The reload may have removed the note being edited. Forgetting it here keeps later edits from
    // working on an empty cell.
    if (mEdited.mRow >= 0 && mEdited.mStep >= 0 && NoteValue(mEdited.mRow, mEdited.mStep) <= 0.0f)
    {
        mCurrentNote = {-1, -1};
        mCurrentEditedNote = {};
        ClearEditing();
    }
    if (std::any_of(mSelection.begin(), mSelection.end(),
                    [&](const Cell& c) { return NoteValue(c.mRow, c.mStep) <= 0.0f; }))
        mSelection.clear();
    repaint();
}

// The comparison is exact on purpose: a full rewrite then only touches parameters whose value
// differs. A stored NaN never compares equal, so it is replaced.
void PianoRollWithFloatParams::WriteIfChanged(std::uint32_t id, float value)
{
    if (id == kNoParam || GetParameterController(id).GetValue() == value)
        return;
    WriteValue(id, value);
}

// Writes every step within one gesture. Notes at pitches 48 and 60 become voices 0 and 1; once 48
// is deleted, the next write moves 60 to voice 0.
void PianoRollWithFloatParams::SendToParameters()
{
    BeginGesture();
    const auto rows = static_cast<float>(mRows);
    for (int s = 0; s < mSteps; ++s)
    {
        int voice = 0;
        // Runs from the lowest pitch up and stops when the voices are used up; starts beyond that
        // are not written.
        for (int r = mRows - 1; r >= 0 && voice < mLayout.mVoices; --r)
        {
            const float length = Length(r, s);
            if (length <= 0.0f)
                continue;
            // Dividing by the rows and not by rows - 1 keeps the top pitch below 1.0, the mark for
            // an empty voice: with 128 rows it is 127 / 128.
            mParam1[Index(r, s)] = static_cast<float>(mRows - 1 - r) / rows;
            WriteIfChanged(LengthId(s, voice), static_cast<float>(LengthIndex(length)) / 127.0f);
            WriteIfChanged(PitchId(s, voice), mParam1[Index(r, s)]);
            WriteIfChanged(VelocityId(s, voice), mParam2[Index(r, s)]);
            ++voice;
        }
        // Has to be taken before the next loop, which counts voice up to the limit.
        const bool holds = voice > 0;
        // Marking the pitch is enough to silence a leftover voice, since ReloadStep skips it
        // before looking at its length or velocity.
        for (; voice < mLayout.mVoices; ++voice)
            WriteIfChanged(PitchId(s, voice), 1.0f);
        WriteIfChanged(StepStateId(s), holds ? 1.0f : 0.0f);
    }
    if (Bound(kTrackLength))
    {
        // A data parameter takes all lengths as they are. A single value is scaled so that 1 to
        // mSteps becomes 0 to 1: with 16 steps, a length of 4 gives 3 / 15 = 0.2. One step alone
        // would divide by zero, hence the fixed 0.
        if (GetParameterController(Id(kTrackLength)).IsDataParameter())
            Write(Id(kTrackLength), mTrackLengths);
        else
            WriteIfChanged(Id(kTrackLength),
                           mSteps == 1 ? 0.0f : (mTrackLengths[0] - 1.0f) / static_cast<float>(mSteps - 1));
    }
    EndGesture();
}

// Scales saturation between 0.4 and 1, so quiet notes stay visible: a value of 0.5 gives 0.7 of
// the step colour's saturation.
juce::Colour PianoRollWithFloatParams::GetNoteColour(float v) const
{
    const float factor = 0.6f * juce::jlimit(0.0f, 1.0f, v) + 0.4f;
    return mStepsColour.withSaturation(std::min(1.0f, mStepsColour.getSaturation() * factor));
}

// Sends (-1, -1) first so that listeners start afresh, then tells each selected note, or the
// edited one when nothing is selected.
void PianoRollWithFloatParams::EmitEditedNoteSignals()
{
    PianoRoll::EmitEditedNoteSignals();
    mCurentNoteChanged(-1, -1);
    if (!mSelection.empty())
    {
        mCurentNoteChanged(-1, -1);
        for (const Cell& c : mSelection)
            EmitCurrentNote(c.mRow, c.mStep);
    }
    else if (mEdited.mRow >= 0 && mEdited.mStep >= 0)
        EmitCurrentNote(mEdited.mRow, mEdited.mStep);
}

void PianoRollWithFloatParams::EmitCurrentNote(int row, int step)
{
    if (row < 0 || step < 0)
    {
        // The reset is only passed on if there was a current note.
        if (mCurrentNote.first >= 0 || mCurrentNote.second >= 0)
        {
            mCurrentNote = {-1, -1};
            mCurentNoteChanged(-1, -1);
        }
        return;
    }
    if (Length(row, step) <= 0.0f)
        return;
    int voice = 0;
    // Counts the starts at lower pitches in this step, the order in which SendToParameters hands
    // out voices, so the two loops must change together. With starts at 48, 55 and 60, the note at
    // 60 is voice 2.
    for (int r = mRows - 1; r > row; --r)
        if (Length(r, step) > 0.0f)
            ++voice;
    // Only the "SetEditedNote" slot makes a note the current one: telling a
    // note is no reason to keep it from being told again after the (-1, -1)
    // that every gesture sends first.
    if (mCurrentNote == std::make_pair(step, voice))
        return;
    mCurentNoteChanged(step, voice);
}

// Takes (-1, -1) as "no note" and clears the editing state; other values out of range and voices
// without a note leave everything as it was.
void PianoRollWithFloatParams::SetEditedNote(int step, int voice)
{
    if (step == -1 && voice == -1)
    {
        mCurrentNote = {-1, -1};
        mCurrentEditedNote = {};
        ClearEditing();
        repaint();
        return;
    }
    if (step < 0 || step >= mSteps || voice < 0 || voice >= mLayout.mVoices)
        return;
    const int pitch = PitchOf(step, voice);
    if (pitch > mRows - 1)
        return;
    // Cells are row then step, while mCurrentNote below is step then voice.
    mEdited = mCurrentEditedNote = {mRows - 1 - pitch, step};
    mInitialLength = mCurrentLength = NoteValue(mEdited.mRow, step);
    // Remembering the pair stops EmitCurrentNote from sending this same note back to whoever chose
    // it.
    mCurrentNote = {step, voice};
    repaint();
}
} // namespace Veloran::JuceVeloranLib
