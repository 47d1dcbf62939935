#pragma once

#include "juceveloranlib/src/DeclarativeUI/Views/ParametersAttributes.h"
#include "juceveloranlib/src/widgets/sliders/ISlider.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// What a feature's Init receives: the slider's element, its name, the
// builder context and the parsed parameter attributes (ids and titles).
struct SliderFeatureInit
{
    const XmlTools::Node* mNode;
    const std::string& mName;
    DeclarativeUI::UIBuilderContext& mContext;
    const DeclarativeUI::ParametersAttributes& mParams;
};

// The hooks a feature may define, as bits of its kHooks table. The composed
// slider (SliderComposer) calls a hook only on the features that define it,
// always in the feature set's order:
//
// | hook                 | signature                                              | called from        | rule                                   |
// |----------------------|--------------------------------------------------------|--------------------|----------------------------------------|
// | AddAttributes        | static (AttributeDefinitions&)                         | schema, once       | all, after the view's and "type"       |
// | Init                 | (const SliderFeatureInit&)                             | creation, step 7   | all; a throw ends the creation         |
// | UpdateViewFromModel  | (std::uint32_t id)                                     | parameter changes  | view first, then all                   |
// | Paint                | (juce::Graphics&)                                      | PaintBackground    | view (unless display state 1), then all|
// | HitTest              | (int x, int y) -> bool                                 | hitTest            | view and all must accept               |
// | OnMouseAction        | (phase, const MouseEvent&, std::uint32_t& id) -> bool  | every mouse phase  | first true wins, else the view         |
// | OnMouseWheel         | (const MouseEvent&, const MouseWheelDetails&, id&)     | wheel              | first true wins                        |
// | GetDragSensitivity   | (const MouseEvent&, std::uint32_t id) -> float         | gesture, each step | first answer other than 1000 wins      |
// | ComputeNewValue      | (float value, float delta, std::uint32_t id)           | each drag step     | first value other than -1 wins         |
// |                      |   -> ComputedValue                                     |                    |                                        |
// | CollectParamNames    | (std::vector<ParamTooltipInfo>&)                       | tooltips           | slider first, then all                 |
// | SetGhostValue        | (std::uint32_t id, float value)                        | ghost values       | slider first, then all                 |
// | Release              | ()                                                     | destruction        | all, while every part is still whole   |
//
// A feature lists the hooks it defines in `static constexpr std::uint32_t
// kHooks`; the composition refuses to compile when the list and the
// definitions differ, so the list at the head of each feature is the truth.
enum SliderHook : std::uint32_t
{
    kHookAddAttributes = 1u << 0,
    kHookInit = 1u << 1,
    kHookUpdateViewFromModel = 1u << 2,
    kHookPaint = 1u << 3,
    kHookHitTest = 1u << 4,
    kHookOnMouseAction = 1u << 5,
    kHookOnMouseWheel = 1u << 6,
    kHookGetDragSensitivity = 1u << 7,
    kHookComputeNewValue = 1u << 8,
    kHookCollectParamNames = 1u << 9,
    kHookSetGhostValue = 1u << 10,
    kHookRelease = 1u << 11,
};

// The base of every slider feature mixin. The composed slider returns itself.
// Hooks are plain member functions found by name; features are destroyed by
// the composed slider only, last first, before the view.
class SliderFeature
{
public:
    virtual ISlider& GetSlider() = 0;
    virtual const ISlider& GetSlider() const = 0;

protected:
    SliderFeature() = default;
    ~SliderFeature() = default;
    SliderFeature(const SliderFeature&) = default;
    SliderFeature& operator=(const SliderFeature&) = default;
};

namespace SliderHooks
{
template <class F>
concept HasAddAttributes = requires(AttributeDefinitions& schema)
{
    F::AddAttributes(schema);
};
template <class F>
concept HasInit = requires(F& f, const SliderFeatureInit& init)
{
    f.Init(init);
};
template <class F>
concept HasUpdateViewFromModel = requires(F& f, std::uint32_t id)
{
    f.UpdateViewFromModel(id);
};
template <class F>
concept HasPaint = requires(F& f, juce::Graphics& g)
{
    f.Paint(g);
};
template <class F>
concept HasHitTest = requires(F& f, int x)
{
    {
        f.HitTest(x, x)
        } -> std::same_as<bool>;
};
template <class F>
concept HasOnMouseAction = requires(F& f, const juce::MouseEvent& e, std::uint32_t& id)
{
    {
        f.OnMouseAction(std::int32_t{}, e, id)
        } -> std::same_as<bool>;
};
template <class F>
concept HasOnMouseWheel = requires(F& f, const juce::MouseEvent& e, const juce::MouseWheelDetails& w, std::uint32_t& id)
{
    {
        f.OnMouseWheel(e, w, id)
        } -> std::same_as<bool>;
};
template <class F>
concept HasGetDragSensitivity = requires(F& f, const juce::MouseEvent& e, std::uint32_t id)
{
    {
        f.GetDragSensitivity(e, id)
        } -> std::same_as<float>;
};
template <class F>
concept HasComputeNewValue = requires(F& f, float v, std::uint32_t id)
{
    {
        f.ComputeNewValue(v, v, id)
        } -> std::same_as<ComputedValue>;
};
template <class F>
concept HasCollectParamNames = requires(F& f, std::vector<DeclarativeUI::ParamTooltipInfo>& list)
{
    f.CollectParamNames(list);
};
template <class F>
concept HasSetGhostValue = requires(F& f, std::uint32_t id, float v)
{
    f.SetGhostValue(id, v);
};
template <class F>
concept HasRelease = requires(F& f)
{
    f.Release();
};

// The hooks a feature defines, found by name.
template <class F>
constexpr std::uint32_t Detected()
{
    std::uint32_t hooks = 0;
    hooks |= HasAddAttributes<F> ? kHookAddAttributes : 0u;
    hooks |= HasInit<F> ? kHookInit : 0u;
    hooks |= HasUpdateViewFromModel<F> ? kHookUpdateViewFromModel : 0u;
    hooks |= HasPaint<F> ? kHookPaint : 0u;
    hooks |= HasHitTest<F> ? kHookHitTest : 0u;
    hooks |= HasOnMouseAction<F> ? kHookOnMouseAction : 0u;
    hooks |= HasOnMouseWheel<F> ? kHookOnMouseWheel : 0u;
    hooks |= HasGetDragSensitivity<F> ? kHookGetDragSensitivity : 0u;
    hooks |= HasComputeNewValue<F> ? kHookComputeNewValue : 0u;
    hooks |= HasCollectParamNames<F> ? kHookCollectParamNames : 0u;
    hooks |= HasSetGhostValue<F> ? kHookSetGhostValue : 0u;
    hooks |= HasRelease<F> ? kHookRelease : 0u;
    return hooks;
}
} // namespace SliderHooks
} // namespace Veloran::JuceVeloranLib
