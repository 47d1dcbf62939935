#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/SampleBrowserViews/NewSampleBrowserList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// "newsamplelist": the audio files of one folder, one row each, sorted by
// path, optionally after a row for "no sample". A click loads a file (or,
// with "use-cue-item", previews it and a double click loads it) through the
// owner, the sample browser.
class NewSampleList : public NewSampleBrowserList
{
public:
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void FocusBankList() = 0;
        virtual void LoadSample(const std::string& path, bool emptyChoice, std::int64_t depth) = 0;
        virtual void CueSample(const std::string& path, std::int64_t depth) = 0;
        virtual void DeleteSample(const std::string& path) = 0;
        virtual void CloseBrowser(const std::string& path) = 0;
    };

    NewSampleList(const std::string& name, float itemHeight, bool useCueItem);

    static std::unique_ptr<NewSampleList> Create(const XmlTools::Node* node, const std::string& name,
                                                 DeclarativeUI::UIBuilderContext& context);
    // "samplelist": Enter and a double click on a sample close the browser
    // with the sample chosen (it is loaded by the click that selected it).
    static std::unique_ptr<NewSampleList> CreateOlder(const XmlTools::Node* node, const std::string& name,
                                                      DeclarativeUI::UIBuilderContext& context);

    void SelectItemByName(const std::string& name, bool cue) override;
    std::int64_t GetSelectedIndex(bool main) const override;
    void SetSelectedIndex(std::int64_t index, bool main) override;
    int LayoutItems() override;
    void Refresh(bool readOnly, bool emptyChoice) override;
    void RemoveItem(const std::string& path) override;
    void ItemClicked(NewSampleBrowserItem* row, bool activate) override;
    std::string GetRemoveMessage(const std::string& path) const override;

    bool keyPressed(const juce::KeyPress& key) override;
    void PaintBackground(juce::Graphics& g) override;
    void OnMouseDoubleClick(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event) override;

    // Whether a file name's extension (from its last dot, lower-cased) is listed.
    bool Accepts(const std::string& fileName) const;

    Owner* mOwner = nullptr;
    std::string mCueItemText;
    bool mExplorerMode = false;

protected:
    static void ReadCommonAttributes(NewSampleList& list, const XmlTools::Node* node,
                                     DeclarativeUI::UIBuilderContext& context);
    // The accepted regular files directly in folder, in "/" form, sorted.
    std::vector<std::string> ListFiles(const std::string& folder) const;

    float mItemHeight;
    std::vector<std::string> mWildcards{".wav"};
    std::string mCueName;
    std::int64_t mCueIndex = -1;
    bool mUseCueItem;
};

// "samplefolderexplorer": a folder tree under the shown folder, sub-folders
// first, that opens and closes in place and re-opens the last branch. It
// never leaves its root: links that lead outside and branch names that
// would climb out are refused.
class SampleFolderExplorer : public NewSampleList
{
public:
    SampleFolderExplorer(const std::string& name, float itemHeight, bool useCueItem);

    static std::unique_ptr<SampleFolderExplorer> Create(const XmlTools::Node* node, const std::string& name,
                                                        DeclarativeUI::UIBuilderContext& context);

    int LayoutItems() override;
    void Refresh(bool readOnly, bool emptyChoice) override;
    void ItemClicked(NewSampleBrowserItem* row, bool activate) override;
    bool keyPressed(const juce::KeyPress& key) override;

    // Whether path lies inside the shown folder once links are resolved.
    bool IsInsideRoot(const std::string& path) const;

    double mFolderItemOffsetX = 20.0;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void InsertFolderItems(const std::string& folder, std::size_t position, std::int64_t depth, bool readOnly);
    void RestoreExpandedFolders();
    void SetExpandedPath(const std::string& rowPath);
    void ApplyExpansionRequests();
    void MoveFocus(std::int64_t from);

    std::int64_t mFocusedIndex = -1;
    std::vector<std::string> mExpandedPaths;
};
} // namespace Veloran::JuceVeloranLib
