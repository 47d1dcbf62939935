// The composed types of the view SoftBar: one per feature set of the catalogue.
#include "juceveloranlib/src/widgets/sliders/SoftBar.h"
#include "juceveloranlib/src/widgets/sliders/catalogue/CatalogueDispatch.h"

VELORAN_SLIDER_VIEW_UNIT(SoftBar)
