// The composed types of the view ISlider: one per feature set of the catalogue.
#include "juceveloranlib/src/widgets/sliders/ISlider.h"
#include "juceveloranlib/src/widgets/sliders/catalogue/CatalogueDispatch.h"

VELORAN_SLIDER_VIEW_UNIT(ISlider)
