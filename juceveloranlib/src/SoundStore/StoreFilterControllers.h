#pragma once
// The store's filter controllers: the pack lists over Purchasable_Packs in
// their listing modes, and the genre and sub-genre filters that narrow them.
// Every outside text (pack, genre and sub-genre names, the search text)
// reaches SQL as a bound value; the conditions they hand on hold numbers only.
#include "juceveloranlib/src/PresetBrowser/FilterControllers.h"
#include "juceveloranlib/src/SoundStore/StoreSql.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
class SoundStoreController;

// The listing modes of a pack list.
enum class PackListingMode : std::int32_t
{
    All = 0,
    Library = 1,
    Promotions = 2,
    RegularPrice = 3,
    Free = 5,
};

class PurchasablePacksController : public PacksController
{
public:
    // The base set-up, then the store controller (null when the owner is no
    // store) and no sorting: the names keep the listing query's order.
    void Init(const SmartFilledControllerSettings& settings, ISmartFilterOwner* owner) override;
    // The listing query; where is a complete WHERE part or empty.
    SqlFragment BuildListingQuery(const SqlFragment& where, const std::string& alias, const SqlFragment& extraColumns,
                                  const std::string& prefix) const;
    // Refills the name -> product id table from every pack, then the names from the query.
    void FillNames(const SqlFragment& query);
    // Every view scrolls to the item, not only the first.
    void SetFocusedIndex(std::int32_t index, std::int32_t number) override;
    // The presets of the selected packs; "1=0" with nothing selected while the store is open.
    void AppendCondition(const std::string& separator, std::string& condition, std::string& joins) override;
    // Selections reach the store controller.
    void NotifySelectionChanged() override;

    void SetPackStatus(const std::string& packName, std::int32_t status);
    void SetPackProgress(const std::string& packName, float fraction);
    void RefreshPack(const std::string& packName);

    PackListingMode mListingMode = PackListingMode::All;
    SoundStoreController* mSoundStoreController = nullptr;
    // Ordering terms ahead of the date ordering (the search rank).
    std::string mLeadingOrder;
};

class FilterStoreController : public SmartFilledController
{
public:
    void Init(const SmartFilledControllerSettings& settings, ISmartFilterOwner* owner) override;
    void NotifySelectionChanged() override;
    // The key clause over the selected names, the keys looked up with the names bound.
    void AppendCondition(const std::string& separator, std::string& condition, std::string& joins) override;
    void FillNames(const SqlFragment& query);

    SoundStoreController* mSoundStoreController = nullptr;

protected:
    // "(column=key OR ...)" for the keys of the names; empty when none has a key.
    std::string BuildBoundKeyCondition(const std::string& separator, const std::vector<std::string>& names);
};

class FilterGenresController : public FilterStoreController
{
public:
    SqlFragment BuildGenreQuery(const std::string& joins, const SqlFragment& where, const std::string& alias,
                                const SqlFragment& extraColumns, const std::string& prefix) const;
    // Genres and sub-genres together; a genre with a selected sub-genre is
    // represented by the sub-genre alone.
    void AppendCondition(const std::string& separator, std::string& condition, std::string& joins) override;
    void ClearSelection(bool notify) override;
    void RefreshComponents() override;
    void OnSelectionCleared() override;
    // Genres keep the order of their query.
    void SortNames(std::vector<std::string>& names) override;
};

class FilterSubgenresController : public FilterStoreController
{
public:
    SqlFragment BuildSubgenreQuery(const std::string& joins, const SqlFragment& where, const std::string& alias,
                                   const SqlFragment& extraColumns, const std::string& prefix) const;
    // Every view lists the sub-genres of the selected genres and of the
    // genres of the selected sub-genres.
    void RefreshComponents() override;
};
} // namespace Veloran::JuceVeloranLib
