#pragma once

// The component's editor: the GUI built from the instrument's GUI XML and the
// views shown in the host's windows. The component owns one; the editor's
// library makes it (the component's library knows nothing of the GUI).

#include "pluginterfaces/gui/iplugview.h"

#include <cstdint>
#include <string>

namespace Veloran::JuceVeloranLib
{
class ISamplesManager;
}

namespace Veloran::JuceVeloranLib::DeclarativeUI
{
class IParameterControllerGenerator;
}

namespace Veloran::JuceVeloranLib::SoundDesignManager
{
class SoundDesignerWindow;
}

namespace Veloran::WrapperLib
{
class IRemoteEditor;

// Where the keyboard focus is, seen from the editor.
enum class EditorFocus
{
    kNoEditor,  // no root component
    kInside,    // the root or one of its children has it
    kRequested, // elsewhere: the root was asked to take it
};

class IEditorHost
{
public:
    virtual ~IEditorHost() = default;
    // Builds the GUI when it is not built yet, then a new view on it (one
    // reference for the caller); null when nothing could be built. Message
    // thread. May throw: the component's createView catches.
    virtual Steinberg::IPlugView* CreateView() = 0;
    // The host released the view (it is being destroyed).
    virtual void ForgetView(Steinberg::IPlugView* view) = 0;
    // Destroys the GUI (message thread); a living view shows nothing after.
    virtual void Release() = 0;
    // Walks up from the focused component; when the root is not met, the root
    // grabs the focus (or passes it on to a parent).
    virtual EditorFocus GrabKeyboardFocus() { return EditorFocus::kNoEditor; }
    // The first-start popup takes the keyboard focus when it shows.
    virtual void FocusFirstStartPopup() {}
    virtual void SetResolution(const std::string& /*resolution*/) {}
    // The root view's anti-aliasing and frames per swap of its OpenGL
    // context; nothing while no GUI is built. Message thread.
    virtual void SetAntiAliasing(bool /*on*/) {}
    virtual void SetSwapInterval(std::int32_t /*frames*/) {}
    // Builds the GUI (again) into a new root, outside any view; with check
    // the build records what it used and checks image path cases; light is
    // the build of a light editor. False when nothing was built. Message
    // thread.
    virtual bool BuildGui(bool /*check*/, bool /*light*/ = false) { return false; }
    // Builds the GUI again into the open view (the debug tools' rebuild);
    // false when nothing was rebuilt. May throw.
    virtual bool RebuildGui() { return false; }
    // The engine cannot play at the host's sample rate: the editor says so.
    virtual void ShowSampleRateWarning() {}
    // The open view shows the about box (its builder's "AboutPanel").
    // Message thread.
    virtual void OpenAboutBox() {}
    // The main editor's notification area shows the text (empty clears it);
    // nothing while no GUI is built. Message thread.
    virtual void SetNotificationText(const std::string& /*text*/) {}
    // The built GUI as the remote console acts on it; null while none is built.
    virtual IRemoteEditor* GetMainUIBuilder() { return nullptr; }
    // Whether the main GUI is built (its root component exists).
    virtual bool IsGuiBuilt() const { return false; }
    // Builds the view of instrument slot 1 or 2 from the instrument's
    // "<name>_gui.xml" (or the side panel) into the main GUI's
    // "Slot <n> View", the slot's previous view closed first; false when
    // nothing was built. Message thread.
    virtual bool BuildSlotView(std::uint32_t /*slot*/, const std::string& /*instrumentName*/, bool /*sidePanel*/,
                               bool /*light*/)
    {
        return false;
    }
    // Takes the slot's view out of the main GUI and deletes its builder. Message thread.
    virtual void CloseSlotView(std::uint32_t /*slot*/) {}
    // A hardware display is about to show a parameter: every view's
    // parameter help goes at once and no message display goes on describing
    // a parameter. Message thread.
    virtual void HideParameterHelp() {}
    // How the view of a slot whose instrument changed came out.
    enum class SlotGuiResult
    {
        kLoaded,       // built and shown
        kBuildInvalid, // the slot holds an instrument whose view could not be built
        kNotActivated, // the slot has no view to show
    };
    // The slot's instrument changes: the GUI is told which slot, and shows
    // the instrument's splash until EndSlotLoad. Message thread.
    virtual void BeginSlotLoad(std::uint32_t /*slot*/, const std::string& /*instrumentName*/) {}
    virtual void EndSlotLoad(std::uint32_t /*slot*/, SlotGuiResult /*result*/) {}
    // The sound-design window the GUI's preset toolbar has open; null when
    // none is. Message thread.
    virtual JuceVeloranLib::SoundDesignManager::SoundDesignerWindow* GetSoundDesignWindow() { return nullptr; }
    // The root's availability flags of slots 1 and 2 (whether each holds a
    // processor); nothing while no root is built. Message thread.
    virtual void SetSlotsAvailable(bool /*slot1*/, bool /*slot2*/) {}
    // The missing-sample handler listens to the manager from now on (a
    // manager it knows is ignored) and lists its samples that are missing
    // already; nothing while no root is built. Message thread.
    virtual void AddSamplesManager(JuceVeloranLib::ISamplesManager* /*manager*/) {}
    // The builder of a slot (0: the main GUI's) as its views' controller
    // generator; null when the slot has none.
    virtual JuceVeloranLib::DeclarativeUI::IParameterControllerGenerator* GetUIBuilder(std::uint32_t /*slot*/)
    {
        return nullptr;
    }
};
} // namespace Veloran::WrapperLib
