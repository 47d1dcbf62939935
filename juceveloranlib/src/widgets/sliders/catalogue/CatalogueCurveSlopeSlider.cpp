// The composed types of the view CurveSlopeSlider: one per feature set of the catalogue.
#include "juceveloranlib/src/widgets/sliders/CurveSlopeSlider.h"
#include "juceveloranlib/src/widgets/sliders/catalogue/CatalogueDispatch.h"

VELORAN_SLIDER_VIEW_UNIT(CurveSlopeSlider)
