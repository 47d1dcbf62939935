/*
 * Resolves a place in an element's id list to a parameter: ReadAt and WriteAt both go through IdAt
 * and let its kNoParam answer decide whether the controller is touched at all.
 */
#include "juceveloranlib/src/widgets/curves/CurveParams.h"

#include <cmath>

namespace Veloran::JuceVeloranLib::CurveParams
{
std::uint32_t IdAt(const std::vector<std::uint32_t>& ids, int entry)
{
    // kNoParam may also stand in the list itself; ReadAt and WriteAt treat it like a place outside
    // the list.
    return entry >= 0 && static_cast<std::size_t>(entry) < ids.size() ? ids[static_cast<std::size_t>(entry)]
                                                                      : DeclarativeUI::IViewControlled::kNoParam;
}

float ReadAt(DeclarativeUI::IViewControlled& view, const std::vector<std::uint32_t>& ids, int entry)
{
    const std::uint32_t id = IdAt(ids, entry);
    if (id == DeclarativeUI::IViewControlled::kNoParam)
        return 0.0f;
    const float value = view.GetParameterController(id).GetValue();
    return std::isfinite(value) ? value : 0.0f;
}

void WriteAt(DeclarativeUI::IViewControlled& view, const std::vector<std::uint32_t>& ids, int entry, float value)
{
    if (const std::uint32_t id = IdAt(ids, entry); id != DeclarativeUI::IViewControlled::kNoParam)
        view.SetParamValue(id, value, false);
}
} // namespace Veloran::JuceVeloranLib::CurveParams
