// The composed types of the view ImageTextSlider: one per feature set of the catalogue.
#include "juceveloranlib/src/widgets/sliders/ImageSlider.h"
#include "juceveloranlib/src/widgets/sliders/catalogue/CatalogueDispatch.h"

VELORAN_SLIDER_VIEW_UNIT(ImageTextSlider)
