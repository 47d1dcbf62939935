#pragma once

#include "juceveloranlib/src/widgets/rolls/PianoRoll.h"

namespace Veloran::JuceVeloranLib
{
// The piano roll whose notes live in float parameters, one group per step
// and voice ("pianoroll" with "param-type" "float"): rows are pitches, the
// last row pitch 0; param1 is the pitch and param2 the velocity; a step
// holds at most as many notes as it has voices.
class PianoRollWithFloatParams : public PianoRoll
{
public:
    // Where each group of the parameter list starts.
    struct Layout
    {
        int mSteps = 0;
        int mVoices = 0;
        std::size_t mPitchBase = 3;
        std::size_t mLengthBase = 0;
        std::size_t mVelocityBase = 0;
        std::size_t mStepStateBase = 0;
        std::size_t mTrackLength = 0;
        std::size_t mOnOff = 0;
    };
    static Layout MakeLayout(int steps, int voices);
    // "rows-count" (when asked for), "steps-count", "max-steps-per-column" and "edit".
    struct Sizes
    {
        int mRows = 128;
        int mSteps = 64;
        int mVoices = 6;
        bool mEdit = false;
    };
    static Sizes ReadSizes(const XmlTools::Node* node, const std::string& name,
                           DeclarativeUI::UIBuilderContext& context, bool withRows);
    static std::vector<std::string> ParameterNames(const Layout& layout);

    PianoRollWithFloatParams(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                             const DeclarativeUI::ParamRoleSpecification& roles, int rows, const Layout& layout,
                             bool edit, IPresetManager* presets);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context,
                                                                 IPresetManager* presets);

    void UpdateViewFromModel(std::uint32_t id) override;
    void ReloadStep(int step);
    void SendToParameters() override;
    void EmitEditedNoteSignals() override;
    int GetMaxNoteValue() const override { return 128; }
    bool AdjustParam1(int row, int step, float delta) override { return AdjustParam2(row, step, delta); }
    juce::Colour GetNoteColour(float param2) const override;
    void EmitCurrentNote(int row, int step);
    // The "SetEditedNote" slot.
    virtual void SetEditedNote(int step, int voice);

    // A length in steps as its index parameter holds it, and back.
    static int LengthIndex(float length);
    float LengthOf(int index) const;

    boost::signals2::signal<void(int, int)> mCurentNoteChanged;

protected:
    // A variant on the same parameters, with its own text for missing ones.
    PianoRollWithFloatParams(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                             const DeclarativeUI::ParamRoleSpecification& roles, int rows, const Layout& layout,
                             bool edit, IPresetManager* presets, const std::string& missingText);
    std::uint32_t RoleId(int role) const override;
    std::uint32_t ParamAt(std::size_t position) const
    {
        return position < mParamIds.size() ? mParamIds[position] : kNoParam;
    }
    std::uint32_t PitchId(int step, int voice) const { return ParamAt(mLayout.mPitchBase + Slot(step, voice)); }
    std::uint32_t LengthId(int step, int voice) const { return ParamAt(mLayout.mLengthBase + Slot(step, voice)); }
    std::uint32_t VelocityId(int step, int voice) const { return ParamAt(mLayout.mVelocityBase + Slot(step, voice)); }
    std::uint32_t StepStateId(int step) const
    {
        return ParamAt(mLayout.mStepStateBase + static_cast<std::size_t>(step));
    }
    std::size_t Slot(int step, int voice) const
    {
        return static_cast<std::size_t>(step) * static_cast<std::size_t>(mLayout.mVoices) +
               static_cast<std::size_t>(voice);
    }
    float Value(std::uint32_t id);
    // The pitch a voice holds, mRows when it holds none.
    int PitchOf(int step, int voice);
    void WriteIfChanged(std::uint32_t id, float value);

    Layout mLayout;
    std::pair<int, int> mCurrentNote{-1, -1};
};
} // namespace Veloran::JuceVeloranLib
