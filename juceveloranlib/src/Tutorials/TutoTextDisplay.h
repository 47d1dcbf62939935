#pragma once

#include "basictools/TestAccess.h"
#include "juceveloranlib/src/DeclarativeUI/Components/SmartComponent.h"
#include "juceveloranlib/src/Tutorials/TutoTextStyles.h"

#include <memory>
#include <string>
#include <vector>

namespace Veloran::JuceVeloranLib
{
// The text of a tutorial step ("tuto_text_display"): one label per text
// block or one picture per image block, stacked in the display's width; the
// display takes the height they need.
class TutoTextDisplay : public DeclarativeUI::SmartComponent
{
public:
    TutoTextDisplay(const std::string& name, const TutoTextStyles& styles);
    ~TutoTextDisplay() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const XmlTools::Node* node, const std::string& name,
                                                                 DeclarativeUI::UIBuilderContext& context);

    void SetTexts(const std::vector<TutorialText>& texts) { mTexts = texts; }
    void LayOut();
    void UpdateChildrenBounds() override;

private:
    VELORAN_TESTS_LOOK_INSIDE;
    std::vector<TutorialText> mTexts;
    TutoTextStyles mStyles;
    bool mLayingOut = false;
};
} // namespace Veloran::JuceVeloranLib
