/*
 * Lists the store's widgets by the names used for them in the GUI description, each with the
 * function that creates it.
 */
#include "juceveloranlib/src/SoundStore/Views/SoundStoreViewsFactory.h"

#include "juceveloranlib/src/SoundStore/Views/PackInfoViewer.h"
#include "juceveloranlib/src/SoundStore/Views/PurchasablePacksFilter.h"
#include "juceveloranlib/src/SoundStore/Views/SoundStore.h"
#include "juceveloranlib/src/SoundStore/Views/StoreResultList.h"

namespace Veloran::JuceVeloranLib
{
const std::vector<WidgetFactoryRow>& GetSoundStoreViewsFactoryRows()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A new store widget needs a row here to be created by name.
    static const std::vector<WidgetFactoryRow> rows = {
        {"storeresultlist", WidgetFactoryRow::CreatorOf<StoreResultList>()},
        // Its sort and selection buttons are written inside it, as in the browser's header.
        {"storeresultlistheader", WidgetFactoryRow::CreatorOf<StoreResultListHeader>(), true},
        {"pack-info-viewer", WidgetFactoryRow::CreatorOf<PackInfoViewer>(), true},
        {"purchasablepacksfilter", WidgetFactoryRow::CreatorOf<PurchasablePacksFilter>(), true},
        {"soundstore", WidgetFactoryRow::CreatorOf<SoundStore>(), true},
    };
    return rows;
}
} // namespace Veloran::JuceVeloranLib
