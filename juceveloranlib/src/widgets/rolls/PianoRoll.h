/*
 * Keeps a step sequencer's notes as row-by-step float grids and declares the drawing, hit testing
 * and editing around them, along with the look settings a UI element can give. Edits change the
 * grids first; SendToParameters then passes them on to the parameters, and UpdateViewFromModel
 * brings parameter changes back. Both are virtual, as is RoleId, so a variant can keep the same
 * grids over a different parameter list. The edited note and the selection point into the grids by
 * cell, so code that empties a cell has to keep them in step.
 */
#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgets/envelopes/EnvelopeEdit.h"

#include <boost/signals2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A forward declaration is enough here, as the class only takes and stores a pointer to it.
class IPresetManager;
class IUndoSystem;

// What a "pianoroll" element says besides its size and parameters.
struct PianoRollAttributes
{
    // juce::Colour reads these as 0xAARRGGBB, so the leading FF makes every default opaque.
    juce::Colour mBgDark{0xFF4C4C4Cu};
    juce::Colour mBgLight{0xFF545454u};
    juce::Colour mInactive{0xFF404040u};
    juce::Colour mLines{0xFF404040u};
    juce::Colour mStepsColour{0xFF202020u};
    juce::Colour mEditedNote{0xFFFFFFFFu};
    juce::Colour mTrackLengthColour{0xFFFFFFFFu};
    juce::Colour mPlaybackLine{0xFFFF4040u};
    bool mStepEdit = true;
    bool mShowParamInStep = false;
    bool mShowSelectedStep = true;
    bool mParam1AsNote = false;
    bool mParam2AsVelocity = false;
    float mParam1Default = 0.0f;
    float mParam2Default = 0.0f;
    float mParam1Sensitivity = 0.004f;
    float mParam2Sensitivity = 0.004f;
    bool mColourKeyRows = false;
    int mKeyRowsOffset = 0;
    bool mMultiSelect = false;
    // While this is false, PianoRollWithFloatParams rounds lengths it reads up to whole steps: a
    // stored 1.5 shows as 2.
    bool mHalfSteps = false;
    // The default of -1 can't be a real count. PianoRollWithFloatParams replaces it with its
    // number of voices, in the constructor and again after the attributes are read.
    int mMaxStepsPerColumn = -1;
    bool mDeleteKey = false;
    bool mSelectAll = false;
    bool mResizing = true;
};

// The note grid of the step sequencer ("pianoroll"): rows by steps, a note
// starts in one cell and lasts whole or half steps along its row, carrying
// two values in 0..1. The grids live in the widget and travel to data
// parameters as whole blocks at the end of each gesture, which is one undo
// step and one host gesture per parameter written.
class PianoRoll : public DeclarativeUI::SmartComponent,
                  public DeclarativeUI::IViewControlledWithParamList,
                  public PianoRollAttributes
{
public:
    // The first three values double as positions in the parameter list of
    // PianoRollWithFloatParams, which casts between the two. Renumbering them would send playback
    // updates to the wrong role.
    enum Role
    {
        kIsRunning = 0,
        kCurrentStep = 1,
        kInStep = 2,
        kState = 3,
        kParam1State = 4,
        kParam2State = 5,
        kTrackLength = 6,
        kPolyrhythm = 7,
        kOnOff = 8,
    };
    enum DragZone
    {
        kNoZone = 0,
        kLeftEdge = 1,
        kRightEdge = 2,
        kBody = 3,
        kTrackEnd = 4,
        kParam1Drag = 5,
        kParam2Drag = 6,
        kRubberBand = 7,
    };
    enum ValueKind
    {
        kLength,
        kParam1,
        kParam2,
    };
    struct Cell
    {
        // A default Cell means "no cell". Code that uses one checks both members for being at
        // least 0 first, so assigning {} is the way to reset it.
        int mRow = -1;
        int mStep = -1;
        bool operator==(const Cell& other) const { return mRow == other.mRow && mStep == other.mStep; }
        bool operator!=(const Cell& other) const { return !(*this == other); }
    };
    struct FloatCell
    {
        int mRow = -1;
        // Keeps the fraction of the step, which an int Cell loses; half-step lengths depend on it.
        float mStep = -1.0f;
    };

    static const std::vector<std::string>& RoleNames();

    PianoRoll(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
              const DeclarativeUI::ParamRoleSpecification& roles, int rows, int steps, bool edit,
              IPresetManager* presets);
    ~PianoRoll() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context,
                                                                 IPresetManager* presets);
    void ReadAttributes(const XmlTools::Node* node, const XmlTools::Node* style,
                        DeclarativeUI::UIBuilderContext& context);

    // ---- Own operations the variants replace ----------------------------------------
    virtual void SendToParameters();
    virtual void EmitEditedNoteSignals();
    virtual int GetMaxNoteValue() const { return 127; }
    virtual bool AdjustParam1(int row, int step, float delta);
    virtual juce::Colour GetNoteColour(float param2) const;

    // ---- Grid ------------------------------------------------------------------------
    int NoteStartAt(int row, int step) const;
    int NoteStartAtFloat(int row, float step) const;
    Cell CellAt(float x, float y) const;
    FloatCell CellAtFloat(float x, float y) const;
    bool AddNote(int row, int step);
    bool DeleteNote(int row, int step, bool updateSelection);
    bool MoveNoteStart(int row, int from, int to);
    bool ResizeNote(int row, int start, int end);
    bool ResizeNoteHalfSteps(int row, int step, float end);
    bool MoveNote(int row, int step, int newRow, int newStep, bool copy, float length);
    bool SetTrackLength(int row, int length);
    void SelectRect(int firstStep, int firstRow, int width, int height);
    bool AdjustParam2(int row, int step, float delta);
    void SetEditedNoteValue(ValueKind kind, float value);
    void UpdateHover(float x, float y, const juce::ModifierKeys& mods);
    // The note's name: "C-2" for 0, "C3" for 60, "G8" for 127.
    static std::string NoteName(int note);

    // ---- View ------------------------------------------------------------------------
    void UpdateViewFromModel(std::uint32_t id) override;
    void PaintBackground(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void Show() override;

    // ---- State read by tests and the variants --------------------------------------------
    float NoteValue(int row, int step) const { return At(mNotes, row, step); }
    // Like the other value readers that go through At, this gives 0 for a cell outside the grid,
    // so a reset cell can be passed without a check.
    float Param1(int row, int step) const { return At(mParam1, row, step); }
    float Param2(int row, int step) const { return At(mParam2, row, step); }
    float TrackLength(int row) const;
    float CurrentStep(int row) const;

    boost::signals2::signal<void(int)> mCurrentEditedNoteOn;
    boost::signals2::signal<void(double)> mCurrentEditedLength;
    boost::signals2::signal<void(double)> mCurrentEditedParam1;
    boost::signals2::signal<void(double)> mCurrentEditedParam2;
    boost::signals2::signal<void(const std::string&)> mCurrentEditedStepInfo;
    boost::signals2::signal<void(int)> mCurrentStepChanged;

protected:
    // For the float variants: their own list, checks and grids.
    PianoRoll(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
              const DeclarativeUI::ParamRoleSpecification& roles, int rows, int steps, bool edit,
              IPresetManager* presets, bool checked);

    // The parameter that plays a role, kNoParam when none does; the variants keep other lists.
    virtual std::uint32_t RoleId(int role) const;
    // Goes through the virtual RoleId. While the base constructor runs, that call still reaches
    // the base mapping, so a variant with its own list has to do its first reads in its own
    // constructor.
    bool Bound(int role) const { return RoleId(role) != kNoParam; }
    std::uint32_t Id(int role) const { return RoleId(role); }
    // The view update of one role of the table.
    void UpdateRole(int role, std::uint32_t id);
    bool Inside(int row, int step) const { return row >= 0 && row < mRows && step >= 0 && step < mSteps; }
    // Row-major position, with mSteps as the stride: row 2, step 5 of a 64-step grid is 2 * 64 + 5
    // = 133. Nothing is checked here, and a negative argument wraps to a huge index, so test with
    // Inside first or read through At.
    std::size_t Index(int row, int step) const
    {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(mSteps) + static_cast<std::size_t>(step);
    }
    // Inside checks against the dimensions and the second test against the vector itself, which
    // may still be empty or shorter than rows times steps.
    float At(const std::vector<float>& grid, int row, int step) const
    {
        return Inside(row, step) && Index(row, step) < grid.size() ? grid[Index(row, step)] : 0.0f;
    }
    // A note's length as the grid holds it, 0 for anything that is not a usable length.
    float Length(int row, int step) const;
    void InitGrid(std::vector<float>& grid);
    void CheckParameters();
    void RegisterSignalsAndSlots(bool dataSlots);
    Cell SlotTarget() const;
    void ClearEditing();
    void ClearCell(int row, int step);
    void CopyValues(int row, int from, int to);
    int NotesStartingAt(int step, int exceptRow = -1) const;
    bool ColumnFull(int step, int exceptRow = -1) const;
    void ShortenBefore(int row, int step, int except);
    void FollowMove(int row, int to);
    void DrawNote(juce::Graphics& g, float x, float y, float length, float stepW, float rowH, const std::string& text,
                  float param2, juce::Justification justification);
    std::string Param1Text(int row, int step, bool& draw);
    void ReadFloats(std::uint32_t id, std::vector<float>& into);
    // One undo step around a gesture's writes, one host gesture per parameter.
    void BeginGesture();
    // Sends a whole block to a data parameter; WriteValue below is for a parameter that holds one
    // number.
    void Write(std::uint32_t id, const std::vector<float>& values);
    void WriteValue(std::uint32_t id, double value);
    // Has to close every BeginGesture, also when nothing was written in between, so avoid early
    // returns between the two.
    void EndGesture();
    // Pixels per step: 640 pixels over 64 steps give 10. The test keeps a grid without steps from
    // dividing by zero.
    float StepWidth() const { return mSteps > 0 ? static_cast<float>(getWidth()) / static_cast<float>(mSteps) : 0.0f; }
    float RowHeight() const { return mRows > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mRows) : 0.0f; }

    int mRows;
    // Besides being the step count, this is the stride used by Index. Changing it, or mRows,
    // invalidates every filled grid.
    int mSteps;
    bool mEdit;
    IPresetManager* mPresets;
    // A note is stored only at the cell where it starts, as its length in steps. 0 means that no
    // note starts there, even if a longer one passes over the cell.
    std::vector<float> mNotes;
    // Shares its indexing with mNotes, as does mParam2; the three must keep the same size.
    std::vector<float> mParam1;
    std::vector<float> mParam2;
    // Lengths in steps. When the track length is a single number rather than a block,
    // PianoRollWithFloatParams sends element 0 only.
    std::vector<float> mTrackLengths;
    std::vector<float> mCurrentSteps;
    std::vector<float> mInSteps;

    // The note being edited, or -1, -1 for none. It is a position and not a copy, so it goes stale
    // once its note is moved or removed.
    Cell mEdited;
    int mStepOffset = 0;
    int mLengthOffset = 0;
    int mRowOffset = 0;
    float mInitialLength = 0.0f;
    float mCurrentLength = 0.0f;
    Cell mCurrentEditedNote;
    Cell mHovered;
    // Cells where selected notes start. PianoRollWithFloatParams drops the whole list as soon as
    // one of them no longer holds a note.
    std::vector<Cell> mSelection;
    int mBandStep = 0;
    int mBandRow = 0;
    int mBandWidth = 0;
    int mBandHeight = 0;
    // Values run from 0 to 1, so -1 can't be mistaken for a captured one.
    float mCapturedParam1 = -1.0f;
    float mCapturedParam2 = -1.0f;
    // Holds a DragZone value.
    int mZone = kNoZone;
    bool mOn = true;
    bool mRunning = false;
    bool mPolyrhythm = false;
    // PianoRollWithFloatParams sets this while its constructor pulls in the first values through
    // UpdateRole.
    bool mLoading = false;
    juce::Point<int> mScreenAtDown;
    EnvelopeEdit mGesture;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};
} // namespace Veloran::JuceVeloranLib
