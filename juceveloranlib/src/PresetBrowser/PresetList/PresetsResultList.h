#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/Preset/PresetData.h"
#include "juceveloranlib/src/PresetBrowser/PresetBrowserModel.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/ResultList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class PresetBrowserController;
class PresetResultsBinding;

// What drop targets of presets ask the list a drag came from.
class IPresetDragSource
{
public:
    virtual ~IPresetDragSource() = default;
    // The file of the dragged preset when exactly one is dragged, else empty.
    virtual std::string GetDraggedPresetPath() = 0;
    virtual std::vector<PresetData> GetDraggedPresetsData() = 0;
    virtual std::int32_t GetNbDraggedPresets() = 0;

    std::function<void()> mDragEndAction;
    // Taken (and the flag cleared) instead of asking for the data.
    bool mHasPreparedPresets = false;
    std::vector<PresetData> mPreparedPresets;
};

// The list's way to the browser controller and its model (neither owned).
class PresetsResultListController
{
public:
    explicit PresetsResultListController(PresetBrowserController& controller);
    virtual ~PresetsResultListController() = default;
    virtual PresetBrowserModel& GetModel();
    PresetBrowserController& GetController() { return mController; }

private:
    PresetBrowserController& mController;
};

// The selection's presets as the tag menus see them.
struct SelectionTags
{
    std::set<std::string> mTagNames;
    std::vector<std::string> mPaths;
};

// The presets the browser finds: name, type and a third column, the liked
// heart (a click on it likes or unlikes the row or the selection) and the
// featured mark, the tag and playlist menu, Ctrl+1..9 and Ctrl+L, and rows
// dragged as presets. The rows come from the browser controller's results;
// only the rows shown are painted. Message thread.
class PresetsResultList : public ResultList, public SRows<SBrowserRow>, public IPresetDragSource
{
public:
    class IListener : public ResultList::IListener
    {
    public:
        // Row index -> a copy of the row holding its new liked flag.
        virtual void OnLikedChanged(const std::unordered_map<std::int32_t, SBrowserRow>& rows) = 0;
    };

    static constexpr const char* kLikedGlyph = "\xee\xaa\xad";    // U+EAAD
    static constexpr const char* kNotLikedGlyph = "\xee\xaa\xac"; // U+EAAC
    static constexpr const char* kFeaturedGlyph = "\xee\xa4\x80"; // U+E900
    static constexpr const char* kIconFont = "Veloran.ttf";
    static constexpr const char* kDragDescription = "ROW_PRESET_DRAG";

    // columnsMode: 0 one column, 1 two, 2 three.
    PresetsResultList(const std::string& name, std::unique_ptr<PresetsResultListController> controller,
                      const ResultListStyle& style, std::int32_t columnsMode);
    ~PresetsResultList() override;

    // Throws std::runtime_error without a browser controller.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    // ---- ResultList and SmartComponent -------------------------------------------------
    void mouseUp(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(juce::Component::FocusChangeType cause) override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void OnVisibilityChanged(bool showing) override;
    void PaintBackground(juce::Graphics& g) override;
    void HandleRowClick(std::int32_t clickType, std::int32_t row, int x, juce::ModifierKeys modifiers) override;
    void UpdateAccessibleTitle(const std::string& text, bool force) override;
    int GetColumnTextWidth(std::int32_t column) const override;
    void StartDrag(juce::DragAndDropContainer& container, const juce::Image& image, juce::Point<int> offset) override;
    void OnRowsChanged() override;

    // ---- IPresetDragSource -------------------------------------------------------------
    std::string GetDraggedPresetPath() override;
    std::vector<PresetData> GetDraggedPresetsData() override;
    std::int32_t GetNbDraggedPresets() override;

    virtual void SetRowsLiked(const std::vector<std::int32_t>& rows, bool liked);
    // The same without telling the listeners: the rows changed (index -> a copy).
    std::unordered_map<std::int32_t, SBrowserRow> ShowRowsLiked(const std::vector<std::int32_t>& rows, bool liked);
    SelectionTags GetTagsOfSelection(const std::vector<std::int32_t>& rows);
    bool ToggleTag(std::int32_t tagIndex, const SelectionTags& selection);
    bool IsInLikeZone(int x) const;

    // The rows take the place of the old ones and the list redraws.
    void SetRows(std::vector<SBrowserRow> rows);
    // The same for count rows made by makeRow when first shown or asked for.
    void SetRows(std::int32_t count, std::function<SBrowserRow(std::int32_t)> makeRow);
    std::int32_t GetNbRows() const override;
    std::string GetText(std::int32_t row, std::int32_t column) const override;

    bool mUsingPlaylists = true;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    // One row, made when not yet made; the index lies below the count.
    SBrowserRow& RowAt(std::int32_t row) const;

    void ShowContextMenu(const juce::MouseEvent& event);
    void OnContextMenuChosen(int result, const SelectionTags& selection, int firstPlaylistId,
                             const std::vector<std::string>& playlists);
    void OpenRecommendation();
    void RunDragEndAction();

    std::unique_ptr<PresetsResultListController> mController;
    // Rows made on demand: their count and maker (none: mRows holds them all).
    std::int32_t mMadeCount = 0;
    std::function<SBrowserRow(std::int32_t)> mMakeRow;
    mutable std::unordered_map<std::int32_t, SBrowserRow> mMadeRows;
    std::int32_t mColumnsMode;
    std::unique_ptr<PresetResultsBinding> mBinding;
    std::unique_ptr<VoidSignal> mStartDraggingPresetSignal;
    std::unique_ptr<IntSignal> mStartDraggingPresetListSignal;
    std::unique_ptr<VoidSignal> mPresetDroppedSignal;
    std::unique_ptr<VoidSignal> mOpenRecommendationSignal;
    std::unique_ptr<VoidSignal> mEscapePressedSignal;
    std::unique_ptr<VoidSignal> mCreateNewPlaylistSignal;
    juce::WeakReference<PresetsResultList>::Master masterReference;
    friend class juce::WeakReference<PresetsResultList>;
};

// "presetbrowserresultlist".
class PresetBrowserResultList : public PresetsResultList
{
public:
    using PresetsResultList::PresetsResultList;
};

// The swatch of a tag in the tag menus: a filled circle when the presets
// concerned carry the tag, a ring otherwise.
juce::Image MakeTagColourImage(const std::string& colour, bool filled);
} // namespace Veloran::JuceVeloranLib
