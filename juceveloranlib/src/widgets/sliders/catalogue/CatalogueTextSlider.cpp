// The composed types of the view TextSlider: one per feature set of the catalogue.
#include "juceveloranlib/src/widgets/sliders/TextSlider.h"
#include "juceveloranlib/src/widgets/sliders/catalogue/CatalogueDispatch.h"

VELORAN_SLIDER_VIEW_UNIT(TextSlider)
