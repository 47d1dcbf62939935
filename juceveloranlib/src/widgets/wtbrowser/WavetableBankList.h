/*
 * Declares a list of bank folders that reports choices and deletions to an owner instead of acting
 * on them.
 */
#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/widgets/wtbrowser/WTBrowserList.h"

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::LumoraShared
{
// "wavetablebanklist": the factory banks, then the default user bank and
// the other user banks, read below the sample root.
class WavetableBankList : public WTBrowserList
{
public:
    class Owner
    {
    public:
        virtual ~Owner() = default;
        // The flag comes with the name because a factory bank and a user bank may share one.
        virtual void OnBankChosen(const std::string& name, bool factory) = 0;
        virtual void OnDeleteBank(const std::string& name) = 0;
    };

    explicit WavetableBankList(const std::string& name);
    // Reads the colours, "ignore-banks" and "file-type".
    static std::unique_ptr<WavetableBankList> Create(const XmlTools::Node* node, const std::string& name,
                                                     DeclarativeUI::UIBuilderContext& context);

    // The pointer is borrowed: the list does not delete it, and while it is null a choice or a
    // deletion does nothing.
    void SetOwner(Owner* owner) { mOwner = owner; }
    // FillItems reads this name and the subfolder, so a change shows only at the next fill.
    void SetDefaultUserBank(const std::string& name) { mDefaultUserBank = name; }
    void SetBankSubfolder(const std::string& subfolder) { mBankSubfolder = subfolder; }

    int LayoutItems() override;
    // Both flags are ignored, since one fill lists factory and user banks together.
    void FillItems(bool factory, bool withDefault) override;
    void DeleteItem(const std::string& name) override;
    void ChooseItem(WTBrowserItem& item) override;
    std::string GetDeleteMessage(const std::string& name) const override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::vector<std::string> ListBanks(const std::string& folder) const;

    Owner* mOwner = nullptr;
    std::string mDefaultUserBank;
    std::string mBankSubfolder;
    std::vector<std::string> mIgnoredBanks;
};
} // namespace Veloran::JuceVeloranLib::LumoraShared
