#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgets/envelopes/EnvelopeEdit.h"
#include "juceveloranlib/src/widgets/envelopes/IMultiPointEnvelopeEditor.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class IPresetManager;
class IUndoSystem;

// A curve over the 128 MIDI notes, edited as a multi-point envelope over an
// octave grid. The whole curve lives in one data parameter (the record that
// presets keep); every edit also samples it at the 128 notes into a second
// data parameter that the engine reads. 128 more parameters report played
// notes, shown as fading columns. A user's gesture is one undo step.
class NoteCurveEditor : public IMultiPointEnvelopeEditor, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    static constexpr int kNotes = 128;
    static constexpr int kMaxStoredPoints = 32;
    static constexpr std::size_t kRecordWords = 96;
    static constexpr std::size_t kRecordBytes = kRecordWords * 4;
    static constexpr std::size_t kTableBytes = kNotes * 4;
    static constexpr int kFreshHit = 20;
    static constexpr int kTimerPeriodMs = 60;
    using Record = std::array<std::uint32_t, kRecordWords>;

    NoteCurveEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<std::uint32_t>& ids, IPresetManager* presets);
    ~NoteCurveEditor() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context,
                                                                 IPresetManager* presets);

    // ---- Model: the stored record ------------------------------------------------
    int GetNbPoints() override;
    float GetPointX(int i) override;
    float GetPointY(int i) override;
    float GetSegmentTension(int i) override;
    float GetPointRandomX(int) override { return 0.0f; }
    float GetPointRandomY(int) override { return 0.0f; }
    float PixelToX(int px, int previous) override;
    float PixelToY(int py) override;
    int XToPixel(int i) override;
    int YToPixel(int i) override;
    void SendPoint(int) override { SendPointsFrom(0); }
    void SendTension(int) override { SendPointsFrom(0); }
    // The count travels in the record.
    void SendNbPoints() override {}
    void SendRandom(int) override {}
    void SendPointsFrom(int a) override;
    void NotifyPointMoved(int i) override;
    void GetEditorAttribute(const XmlTools::Node* node, DeclarativeUI::UIBuilderContext& context) override;
    void BeginUserEdit() override;
    void EndUserEdit() override;
    void PointDragged(DraggablePoint& point, int index, juce::Point<int> centre,
                      const juce::MouseEvent& event) override;
    void OnPointAdded(int i) override;
    void OnPointRemoved(int i) override;

    // Loads a record (from a preset, an undo, the host); false when it had to
    // be repaired, the block then holding the repaired record. The points are
    // rebuilt from it.
    bool ConsumeGuiData(std::vector<std::uint8_t>& block);
    // The curve's value at each note, 1 at the top and 0 at the bottom.
    std::array<float, kNotes> ComputeNoteCurve() const;
    // The record of the points on screen.
    Record MakeRecord() const;

    void UpdateViewFromModel(std::uint32_t id) override;
    void timerCallback() override;
    void PaintBackground(juce::Graphics& g) override;

    // The octave label at grid position k (note 12k): "C-2" .. "C8".
    static std::string OctaveLabel(int k) { return "C" + std::to_string(k - 2); }

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // The block's words, values that are no number as 0 (false then).
    static bool ReadRecord(const std::vector<std::uint8_t>& block, Record& record);
    // The nine one-pixel columns of a note's glow.
    juce::Rectangle<int> GlowColumns(int note) const;
    // A segment's bend as the record keeps it, from -max-tension to max-tension.
    float StoredBend(std::size_t segment) const;
    void WriteData(std::uint32_t id, const std::uint8_t* bytes, std::size_t length);
    void LoadFromDataParam();
    IUndoSystem* Undo() const;

    IPresetManager* mPresets;
    std::vector<std::uint32_t> mIds;
    Record mRecord{};
    bool mSendToProcessor = true;
    std::array<std::uint32_t, kNotes> mNoteParams{};
    std::array<int, kNotes> mHits{};
    std::array<int, kNotes> mHitHeights{};
    std::uint32_t mDataParam = kNoParam;
    std::uint32_t mCurveParam = kNoParam;
    EnvelopeEdit mEdit;
};
} // namespace Veloran::JuceVeloranLib
