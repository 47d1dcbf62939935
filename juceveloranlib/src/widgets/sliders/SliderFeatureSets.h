/*
 * Expands the catalogue's rows into view declarations, view names and tag types at compile time.
 * Each list macro takes another macro as its argument and applies it to every one of its rows, so
 * each user of a list writes a small macro that picks the columns it needs. The views come first,
 * because their names are attached by specialising a template on the view classes. The tags then
 * carry the "type" text as a member, which lets code that holds a tag type read its text without
 * repeating it. A row added to a list reaches all expansions of that list at the next build.
 */
#pragma once

#include <string_view>

// The catalogue of composed slider types, as one table: the nine views and
// the feature sets, each with its features in order. Every pair of a view
// and a set of a factory's list is a composed type (SliderComposer); the
// factories' dispatch, the tags, the run-time rows and the instantiations
// (one unit per view, catalogue/) are all generated from these lists.

// Views in dispatch order: row, element name, view class.
#define VELORAN_SLIDER_VIEWS(VIEW)                                                                                     \
    VIEW(1, "slider", ISlider)                                                                                         \
    VIEW(2, "softbar", SoftBar)                                                                                        \
    VIEW(3, "softknob", SoftKnob)                                                                                      \
    VIEW(4, "softimageknob", SoftImageKnob)                                                                            \
    VIEW(5, "slidingknob", SlidingKnob)                                                                                \
    VIEW(6, "imageslider", ImageSlider)                                                                                \
    VIEW(7, "textslider", TextSlider)                                                                                  \
    VIEW(8, "imagetextslider", ImageTextSlider)                                                                        \
    VIEW(9, "curveslopeslider", CurveSlopeSlider)

// The typed sets of both factories, in dispatch order: row, tag, "type"
// text, features in order. The set without features (empty "type" or
// "slider") is dispatched on its own before these.
#define VELORAN_SLIDER_LIBRARY_SETS(SET)                                                                               \
    SET(1, Fader, "fader", WithFader)                                                                                  \
    SET(2, Double, "double", WithSecondaryParam)                                                                       \
    SET(3, Modulation, "modulation", WithModulationDisplay)                                                            \
    SET(4, Feedback, "feedback", WithFeedback)                                                                         \
    SET(5, FaderFeedback, "faderfeedback", WithFeedback, WithFader)                                                    \
    SET(6, Ghost, "ghost", WithGhost)                                                                                  \
    SET(7, GhostFader, "ghostfader", WithGhost, WithFader, WithDiscretization)                                         \
    SET(8, Magnetic, "magnetic", WithMagnetism)                                                                        \
    SET(9, DoubleMagnetic, "doublemagnetic", WithSecondaryParam, WithMagnetism)                                        \
    SET(10, MagneticFader, "magneticfader", WithMagnetism, WithFader)                                                  \
    SET(11, MagneticModulation, "magneticmodulation", WithMagnetism, WithModulationDisplay)                            \
    SET(12, MagneticModFader, "magneticmodfader", WithMagnetism, WithModulationDisplay, WithFader)                     \
    SET(13, HiddenAndVarying, "hiddenandvarying", WithHideOnDefaultValue, WithVaryingColor)                            \
    SET(14, MagneticHiddenAndVarying, "magnetichiddenandvarying", WithMagnetism, WithHideOnDefaultValue,               \
        WithVaryingColor)                                                                                              \
    SET(15, MappedSensitivity, "mapped_sensitivity", WithMappedSensitivity)                                            \
    SET(16, DoubleAndModulation, "doubleandmod", WithModulationDisplay, WithSecondaryParam)                            \
    SET(17, ModulationFader, "modfader", WithModulationDisplay, WithFader)                                             \
    SET(18, DoubleModulationFader, "doublemodfader", WithModulationDisplay, WithFader, WithSecondaryParam)             \
    SET(19, Constrained, "constrained", WithParamConstrainer)                                                          \
    SET(20, CustomReset, "customreset", WithCustomResetValue)                                                          \
    SET(21, Switch, "switch", WithSwitch)                                                                              \
    SET(22, Discretized, "discretized", WithDiscretization)                                                            \
    SET(23, DiscretizedMappedSensitivity, "discretizedmappedsensitivity", WithDiscretization, WithMappedSensitivity)   \
    SET(24, Highlight, "highlight", WithHighlightedRegion)                                                             \
    SET(25, ModulationHighlight, "modulationhighlight", WithModulationDisplay, WithHighlightedRegion)                  \
    SET(26, ModulationHighlightDiscretized, "modulationhighlightdiscretized", WithModulationDisplay,                   \
        WithHighlightedRegion, WithDiscretization)                                                                     \
    SET(27, MagneticModulationHighlightDiscretized, "magneticmodulationhighlightdiscretized", WithMagnetism,           \
        WithModulationDisplay, WithHighlightedRegion, WithDiscretization)                                              \
    SET(28, MagneticModulationHighlight, "magneticmodulationhighlight", WithMagnetism, WithModulationDisplay,          \
        WithHighlightedRegion)                                                                                         \
    SET(29, MouseUpNotifier, "mouseupnotifier", WithNotifyOnMouseUp)                                                   \
    SET(30, MagneticSwitch, "magneticswitch", WithMagnetism, WithSwitch)                                               \
    SET(31, MagneticFaderSwitch, "magneticfaderswitch", WithMagnetism, WithFader, WithSwitch)                          \
    SET(32, ModulationDiscretized, "modulationdiscretized", WithModulationDisplay, WithDiscretization)                 \
    SET(33, MouseDownParam, "mousedownparam", WithMouseDownParam)                                                      \
    SET(34, RandomFader, "randomfader", WithFaderRandom)                                                               \
    SET(35, MagneticRandomFader, "magneticrandomfader", WithMagnetism, WithFaderRandom)                                \
    SET(36, ParameterSum, "parametersum", WithParamSum)                                                                \
    SET(37, MagneticDiscretized, "magneticdiscretized", WithMagnetism, WithDiscretization)                             \
    SET(38, MagneticFeedback, "magneticfeedback", WithMagnetism, WithFeedback)                                         \
    SET(39, MagneticHiddenAndVaryingFeedback, "magnetichiddenandvaryingfeedback", WithMagnetism,                       \
        WithHideOnDefaultValue, WithVaryingColor, WithFeedback)

// The sets only the instrument's factory knows, after the library's.
#define VELORAN_SLIDER_INSTRUMENT_SETS(SET)                                                                            \
    SET(40, QuillonModulation, "quilmodulation", WithQuillonModulation)                                                \
    SET(41, MagneticQuillonModulation, "magneticquilmodulation", WithMagnetism, WithQuillonModulation)                 \
    SET(42, QuillonModulationFader, "quilmodfader", WithQuillonModulation, WithFader)

// Turns one row of a set list into an empty struct named after the tag, with the "type" text as
// its kName. Row 5, for instance, becomes struct FaderFeedback with kName "faderfeedback". The row
// number and the features, which arrive through the variadic part, are dropped, so the feature
// classes need not be declared where this expands. The macro is expanded twice, once in each tag
// namespace, and so has to stay defined until the second use.
#define VELORAN_SLIDER_SET_TAG(row, tag, type, ...)                                                                    \
    struct tag                                                                                                         \
    {                                                                                                                  \
        static constexpr std::string_view kName = type;                                                                \
    };

namespace Veloran::JuceVeloranLib
{
// Uses just the class column. A forward declaration is enough for everything here, since a view
// serves merely as a template argument, so including this header doesn't pull in the header of any
// view. Declaring a class again after its definition is harmless, so the order of includes doesn't
// matter.
#define VELORAN_SLIDER_VIEW_DECLARE(row, name, View) class View;
// Must stay inside this namespace and ahead of the name specialisations: the class names are
// looked up there, and an undeclared one would not compile.
VELORAN_SLIDER_VIEWS(VELORAN_SLIDER_VIEW_DECLARE)
#undef VELORAN_SLIDER_VIEW_DECLARE

// The element name of a view: the name of its composed types' schemas.
template <class View>
inline constexpr std::string_view kSliderViewName{};
// Ties the element name to the view class by an explicit specialisation, so
// kSliderViewName<SoftBar> reads "softbar". The primary template above answers for any other type,
// which means that a class outside the list gets an empty name and no compile error. Being inline,
// the specialisations can sit in a header that several units include. They compile only in a
// namespace that encloses the primary template, and a class listed in two rows would be
// specialised twice, which is an error.
#define VELORAN_SLIDER_VIEW_NAME(row, name, View)                                                                      \
    template <>                                                                                                        \
    inline constexpr std::string_view kSliderViewName<View> = name;
// These specialisations have to be seen before anything uses kSliderViewName for a listed view.
// Using the primary template first and specialising it afterwards is ill-formed, so keep the
// expansion right after the template.
VELORAN_SLIDER_VIEWS(VELORAN_SLIDER_VIEW_NAME)
#undef VELORAN_SLIDER_VIEW_NAME

namespace FeatureSets
{
// The set without features: empty "type" (also its schema default).
struct NoFeature
{
    // Written by hand because this set has no row in either list. It has the same kName member as
    // the generated tags, so code that is templated on a tag can treat it like the others.
    static constexpr std::string_view kName = "";
};
// Generates one tag for each library row, in this namespace. Two rows with the same tag would fail
// to compile here as a redefinition, but two rows with the same "type" text would not be noticed,
// because the text is just a value inside different structs. Check the text by hand when adding a
// row.
VELORAN_SLIDER_LIBRARY_SETS(VELORAN_SLIDER_SET_TAG)
} // namespace FeatureSets

// The instrument's sets, beside its own features.
namespace Quillon
{
// The same macro makes the three instrument tags here, so they are distinct types from those in
// FeatureSets and have to be named through this namespace. Keeping their rows in a list of their
// own lets code expand the library's sets without them.
VELORAN_SLIDER_INSTRUMENT_SETS(VELORAN_SLIDER_SET_TAG)
} // namespace Quillon
} // namespace Veloran::JuceVeloranLib
