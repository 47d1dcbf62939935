// The composed types of the view SoftKnob: one per feature set of the catalogue.
#include "juceveloranlib/src/widgets/sliders/SoftKnob.h"
#include "juceveloranlib/src/widgets/sliders/catalogue/CatalogueDispatch.h"

VELORAN_SLIDER_VIEW_UNIT(SoftKnob)
