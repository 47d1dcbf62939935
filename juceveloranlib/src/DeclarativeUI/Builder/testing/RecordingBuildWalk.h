#pragma once

#include "basictools/TestAccess.h"
#include "basictools/xml_tools.h"
#include "juceveloranlib/src/AttributeParsing/UIBuilderContext.h"
#include "juceveloranlib/src/DeclarativeUI/UIBuilderBase.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
// One element that the walk would have handed to a factory.
struct RecordedElement
{
    std::string mElement;
    std::string mTitle;
    std::string mParent;
    int mDepth = 0;
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
};

namespace Detail
{
struct WalkContextHolder
{
    UIBuilderContext mWalkContext;
};
} // namespace Detail

// The editor build's walk over a GUI file without a display: the sections in
// the builder's order, constants, resolutions, styles, templates, loops and
// arrays expanded by the same readers, titles required and unique, nesting
// bounded, and a recording factory in place of the widget and action
// factories (each component's box read from x, y, w and h). Connections are
// checked against the recorded names only. Included files are not read.
class RecordingBuildWalk : private Detail::WalkContextHolder, public UIBuilderBase
{
public:
    static constexpr int kMaxComponentDepth = 64;

    RecordingBuildWalk();
    ~RecordingBuildWalk() override;

    // Walks a GUI file's text; false with GetLastError() set when the builder
    // would have stopped.
    bool WalkText(std::string text);

    const std::vector<RecordedElement>& GetComponents() const { return mComponents; }
    const std::vector<RecordedElement>& GetActions() const { return mActions; }
    const std::string& GetLastError() const { return mLastError; }

protected:
    bool BuildResolutionsNode(const XmlTools::Node* resolutionsNode) override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    void Walk(const XmlTools::Node* rootNode);
    void WalkChildren(const XmlTools::Node* node, const RecordedElement& parent, int depth);
    void WalkComponent(const XmlTools::Node* node, const RecordedElement& parent, int depth);
    void WalkActions(const XmlTools::Node* actionsNode);
    void RequireName(const std::string& name, const std::string& message) const;

    std::vector<RecordedElement> mComponents;
    std::vector<RecordedElement> mActions;
    std::set<std::string> mComponentNames;
    std::set<std::string> mActionNames;
    // (source, destination) of every connection element met.
    std::vector<std::pair<std::string, std::string>> mConnections;
    std::vector<std::string> mSharedElements;
    std::string mLastError;
};
} // namespace Veloran::JuceVeloranLib::DeclarativeUI
