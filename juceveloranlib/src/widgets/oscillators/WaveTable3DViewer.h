#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/DeclarativeUI/Views/IViewControlled.h"
#include "juceveloranlib/src/widgets/oscillators/WaveTableMath.h"
#include "juceveloranlib/src/widgets/oscillators/WaveTableMesh.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// A whole wavetable at once: every wave a lit ribbon, stacked one behind the
// other in an oblique projection, a faint skin between neighbours and the
// current wave (or blend) highlighted in front. "wt3dviewer". Parameters by
// position: path, position (dragged), shown position, morph. Drawn with
// OpenGL lighting, or in software without it; the mesh is shared with the
// OpenGL thread under mLock.
class WaveTable3DViewer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr std::size_t kParameterCount = 4;
    static constexpr std::size_t kPathSize = 256;

    WaveTable3DViewer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<std::uint32_t>& ids);
    ~WaveTable3DViewer() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void RenderOpenGL() override;
    void PaintWithoutOpenGL(juce::Graphics& g) override;
    void PaintBackground(juce::Graphics&) override {}
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(std::uint32_t id) override;

    WaveTableMath::WaveChoice GetHighlightedWave() const;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::uint32_t Id(std::size_t position) const { return mIds[position]; }
    float Normalised(std::size_t position) const;
    void BuildMesh();

    std::array<char, kPathSize> mPathBytes{};
    std::array<char, kPathSize> mPreviousPath{};
    std::vector<std::uint32_t> mIds;
    WaveTableMesh::Layout mLayout;
    WaveTableMesh::Mesh mMesh;
    float mPosition = 0.0f;
    bool mMorph = false;
    juce::Point<int> mLastMouse;
    std::vector<std::uint32_t> mEditing;
    std::recursive_mutex mLock;
};
} // namespace Veloran::JuceVeloranLib
