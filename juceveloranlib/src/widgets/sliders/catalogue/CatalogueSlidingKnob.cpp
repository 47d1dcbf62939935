// The composed types of the view SlidingKnob: one per feature set of the catalogue.
#include "juceveloranlib/src/widgets/sliders/SlidingKnob.h"
#include "juceveloranlib/src/widgets/sliders/catalogue/CatalogueDispatch.h"

VELORAN_SLIDER_VIEW_UNIT(SlidingKnob)
