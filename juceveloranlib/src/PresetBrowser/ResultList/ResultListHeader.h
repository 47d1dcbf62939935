#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/PresetBrowser/ResultList/ResultListColumn.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The header row above a result list: an optional title line, then one title
// per column with its optional sort button, title selection button and
// header component (children named after the header). It keeps the column
// geometry of the list below and tells its listeners when the user sorts or
// picks another title. A base: the concrete headers fill the columns before
// the children are loaded. Message thread.
class ResultListHeader : public DeclarativeUI::SmartComponent
{
public:
    class IListener
    {
    public:
        virtual ~IListener() = default;
        // A column shows another of its titles, or another column was chosen.
        virtual void OnColumnTitleChanged(std::int64_t column, std::int64_t titleIndex, bool flag) = 0;
        virtual void OnSortChanged(std::int64_t column, std::int64_t titleIndex, bool sortFlag) = 0;
    };

    static constexpr const char* kSortUpGlyph = "\xef\x83\x98";   // U+F0D8
    static constexpr const char* kSortDownGlyph = "\xef\x83\x97"; // U+F0D7

    ResultListHeader(const std::string& name, const ResultListStyle& style);
    ~ResultListHeader() override;

    using DeclarativeUI::SmartComponent::AddListener;
    using DeclarativeUI::SmartComponent::RemoveListener;
    void AddListener(IListener* listener) { mHeaderListeners.insert(listener); }
    void RemoveListener(IListener* listener) { mHeaderListeners.erase(listener); }

    void SelectColumn(std::int64_t index);
    // A fresh list: the first column becomes the ascending sort column and the
    // listeners hear of it. Nothing without columns.
    void ResetSortToFirstColumn();
    void NotifySortChanged(std::int64_t column, std::int64_t titleIndex, bool sortFlag);
    void NotifyTitleChanged(std::int64_t column, std::int64_t titleIndex, bool flag);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void UpdateChildrenBounds() override;
    void PaintBackground(juce::Graphics& g) override;

    const std::vector<ResultListColumn>& GetColumns() const { return mColumns; }

protected:
    // The header's part that hears its own column controls.
    class ControlsListener : public DeclarativeUI::ISmartComponentListener
    {
    public:
        ControlsListener(ResultListHeader& owner, const std::string& name)
            : ISmartComponentListener(name), mOwner(owner)
        {}
        void OnClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override
        {
            mOwner.OnControlClicked(component);
        }
        void OnMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override
        {
            mOwner.OnControlHovered(component, true);
        }
        void OnMouseExit(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override
        {
            mOwner.OnControlHovered(component, false);
        }
        void OnComponentDeleted(DeclarativeUI::SmartComponent* component) override { mOwner.ForgetControl(component); }

    private:
        ResultListHeader& mOwner;
    };

    void OnControlClicked(DeclarativeUI::SmartComponent* component);
    void OnControlHovered(DeclarativeUI::SmartComponent* component, bool entered);
    void ShowTitlesMenu(std::size_t column);
    // A column control that goes before the header is no longer used.
    void ForgetControl(DeclarativeUI::SmartComponent* component);
    void ToggleSort(ResultListColumn& column, bool toggle);

    ControlsListener mControlsListener;
    std::set<IListener*> mHeaderListeners;
    bool mInitialised = false;
    std::string mTitle;
    std::string mSubtitle;
    bool mDisplayTitle;
    juce::Colour mTitleColour;
    juce::Colour mHeaderColour;
    juce::Colour mBarColour;
    juce::Colour mTextActiveColour;
    juce::Colour mTextGreyColour;
    std::string mTitleFontName;
    std::string mFontName;
    // Pixels at construction, fractions of the width once the children are loaded.
    float mTitleFontSize;
    float mFontSize;
    float mScrollBarWidth;
    float mPaddingX;
    std::int64_t mSelectedColumn = 0;
    std::vector<ResultListColumn> mColumns;

private:
    VELORAN_TESTS_LOOK_INSIDE;
};
} // namespace Veloran::JuceVeloranLib
