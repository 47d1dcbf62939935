// The composed types of the view SoftImageKnob: one per feature set of the catalogue.
#include "juceveloranlib/src/widgets/sliders/SoftImageKnob.h"
#include "juceveloranlib/src/widgets/sliders/catalogue/CatalogueDispatch.h"

VELORAN_SLIDER_VIEW_UNIT(SoftImageKnob)
