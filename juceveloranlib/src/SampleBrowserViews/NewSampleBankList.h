#pragma once

#include "juceveloranlib/src/SampleBrowserViews/NewSampleBrowserList.h"

#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// "newsamplebanklist": the banks inside the samples folder (factory banks,
// then user banks with the default one first), or, as the folder list, the
// folders the user added (the user folder index).
class NewSampleBankList : public NewSampleBrowserList
{
public:
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void OnBankSelected(const std::string& bank, bool factory) = 0;
        virtual void DeleteBank(const std::string& bank) = 0;
        virtual void FocusSampleList() = 0;
    };

    explicit NewSampleBankList(const std::string& name);

    static std::unique_ptr<NewSampleBankList> Create(const XmlTools::Node* node, const std::string& name,
                                                     DeclarativeUI::UIBuilderContext& context);
    // "samplebanklist": the same list with an optional entry ahead of the
    // factory banks ("additional-element-name"), whose clicks it tells apart
    // through "IsAdditionalElementClick", and that list's own wording.
    static std::unique_ptr<NewSampleBankList> CreateOlder(const XmlTools::Node* node, const std::string& name,
                                                          DeclarativeUI::UIBuilderContext& context);

    int LayoutItems() override;
    void Refresh(bool readOnly, bool emptyChoice) override;
    void RemoveItem(const std::string& path) override;
    void ItemClicked(NewSampleBrowserItem* row, bool activate) override;
    std::string GetRemoveMessage(const std::string& path) const override;
    void ForgetItem(NewSampleBrowserItem& row) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;

    // The item the user selected last, or none.
    NewSampleBrowserItem* GetLastSelectedItem() const { return mLastSelected; }
    // A list holding both kinds tells a factory bank by its read-only row;
    // the default user bank stays a user bank whatever its row says.
    bool IsFactoryBank(const NewSampleBrowserItem& row) const
    {
        return mFactoryFlag && row.IsReadOnly() && row.GetPath() != mDefaultUserBank;
    }

    Owner* mOwner = nullptr;
    std::string mDefaultUserBank;
    std::string mBankSubfolder;
    std::vector<std::string> mIgnoredBanks;
    bool mFactoryFlag = true;
    // The older browser's lists: banks of one kind each, the factory banks
    // with the factory flag, the user banks without it (not the folder index).
    bool mBanksOfOneKind = false;

private:
    std::vector<std::string> ListBanks(const std::string& folder, std::error_code& error) const;

    NewSampleBrowserItem* mLastSelected = nullptr;
};
} // namespace Veloran::JuceVeloranLib
