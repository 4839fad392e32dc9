#pragma once

#include "editor/CommandRow.h"
#include "editor/ControlSelection.h"
#include "editor/EditorLookAndFeel.h"
#include "editor/Inspector.h"
#include "editor/StatusBar.h"
#include "editor/SurfacePicture.h"
#include "editor/TooltipHost.h"
#include "core/MapDocument.h"
#include "core/SurfaceConnection.h"

class MonitorWindow;

/** The editor panel, content of the main window: the maker logo and the product wordmark over
    four parts: the surface picture, the inspector, the command row and the status bar.

    The panel joins them to the core: a click on a control selects it (the selection is one
    control id, kept in `selection`), and the inspector shows and, in the User Defined (MCP) mode,
    edits it; the commands save, load and send maps, choose the output and open the firmware
    wizard. A click on the wordmark switches between the X and XS pictures (the XS has no function
    area, so the panel narrows), a click on the maker logo opens the About dialog, and R restores
    the current mode's factory map.

    The keyboard reaches everything: Tab and Shift+Tab go through the picture, the inspector and
    the buttons, with a ring around what has the focus; Ctrl+Enter sends, Ctrl+M opens the
    monitor, Ctrl+1 to Ctrl+4 choose the mode, Ctrl+plus, Ctrl+minus and Ctrl+0 zoom (through
    onZoom). Every change to the maps can be undone (Ctrl+Z) and redone (Ctrl+Shift+Z, Ctrl+Y); Ctrl+O
    loads, Ctrl+S saves, Ctrl+Shift+S saves under a new name, the arrow keys move the selection to
    the neighbouring control, and a map file dropped on the panel is loaded.

    The panel also follows the surface itself (through a SurfaceConnection and the core's
    SurfaceState): the only KelvoPro output is chosen when none is, what happens to it shows in the
    status bar, and while "Follow surface" is on, touching a control on the surface selects it
    here and flashes it. The MIDI Monitor opens a window listing every message to and from it. */
class ContentComponent final : public juce::Component,
                               public juce::FileDragAndDropTarget,
                               private juce::ValueTree::Listener,
                               private juce::AsyncUpdater,
                               private SurfaceConnection::Listener,
                               private SurfaceState::Listener,
                               private juce::FocusChangeListener
{
public:
    explicit ContentComponent (KelvoProX& core);
    ~ContentComponent() override;

    /** Called with the window title whenever it should change: the file, and whether the maps
        changed since. */
    std::function<void (const juce::String&)> onTitleChange;

    /** Asked to zoom the window in (1), out (-1) or back to 100 % (0). */
    std::function<void (int direction)> onZoom;

    /** The light or the dark look, for the panel and every dialog; kept for the next start. */
    void setDarkLook (bool dark);
    bool isDarkLook() const { return lookAndFeel.isDark(); }

    /** What the status bar and the title are made from. */
    MapDocument& getDocument() { return document; }

    /** Loads a map file as Load File does, with its alert on failure: from a drop. */
    void openMapFile (const juce::File& file);

    /** Loads a map file handed over from the command line or a later start. A failure shows in
        the status line with all the others until the line is clicked, rather than in an alert. */
    void openHandedOverFile (const juce::File& file);

    /** Asks where to write a printable picture of the current map (PNG or SVG) and writes it. */
    void exportPicture();

    /** Writes the picture of the current map, as the model shown, to a .png or .svg file; a name
        without an extension gets .png. Says the outcome in the status line. */
    juce::Result exportPictureTo (const juce::File& file);

    /** Selects a control as a click does. */
    void selectControl (MappableButton& control) { selection.select (control.getControlId()); }

    /** The control of this id in the picture; nullptr when the picture has none. */
    MappableButton* findControl (int controlId) { return picture.findControl (controlId); }

    /** The selected control, or nullptr. */
    MappableButton* findSelectedControl() { return picture.selectedControl(); }

    /** Selects nothing. */
    void clearSelection() { selection.select (0); }

    /** The live link to the surface: its ports, its input and the monitor's history. */
    SurfaceConnection& getSurfaceConnection() { return surface; }

    /** Opens (or brings to the front) the MIDI monitor window. */
    void openMonitor();

    /** The surface picture (its onTouchShown tells when a touched control was painted). */
    SurfacePicture& getPicture() { return picture; }

    StatusBar& getStatusBar() { return status; }
    Inspector& getInspector() { return inspector; }

    /** Where the keyboard focus ring is drawn: around this component (the picture: around its
        selected control), or nowhere. The panel follows the keyboard focus by itself; tests and
        snapshots may set it. */
    void showFocusRingOn (juce::Component* component);

    /** Runs a command as its button does. */
    void runCommand (CommandRow::Command command);

    /** Brings the status bar, the title and the Send Data mark up to date. */
    void showState();

    /** Rebinds the picture to the current map and refreshes the choosers ("stabilize": bring
        every control up to the maps). */
    void stabilizeControls();

    /** "Will display XS": shows the XS picture (true) or the X picture (false), and tells the core
        which model it is. */
    void willDispXS (bool xs);
    bool isShowingXS() const { return picture.isShowingXS(); }

    /** Opens the About dialog ("dlg": dialog). */
    void showAboutDlg() const;

    /** Shows the tips of another window's components too (the panel's own are always shown). */
    void showTooltipsIn (juce::Component& window) const { tooltips.watch (window); }

    /** The tooltips' window comes and goes with the pointer's movements. */
    TooltipHost& getTooltipHost() const { return tooltips; }

    /** Whether any timer of the editor's own runs: a touched control's flash, the tooltips'
        window, a settings write waiting, an open monitor catching up. Each stops when its work is
        done, so that an editor left alone does not wake. */
    bool hasTimersRunning() const;

    void doFirmwareUpgrade();

    /** Where the maker's logo is (a click opens About), and the product wordmark (a click
        switches the model). */
    juce::Rectangle<int> norvikLogoArea() const;
    juce::Rectangle<int> logoArea() const;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    /** The X picture's width; the XS picture is the mixer alone, centred on a panel of its own width. */
    static constexpr int xWidth = SurfaceLayout::panelWidthX;
    static constexpr int xsWidth = 548;
    static constexpr int panelHeight = 750;

private:
    void paintLogos (juce::Graphics& g);
    juce::Rectangle<int> focusRingArea() const;
    void globalFocusChanged (juce::Component* focused) override;
    void chooseMode (CtMode mode);
    void applyLook (bool dark);

    /** Says a failure in red in the status bar and in an alert. */
    void showFailure (const juce::String& title, const juce::String& message);

    void connectToDevice();
    void sendMapping();
    void loadMapping();
    void saveMapping();
    void saveMappingAs();
    void resetCurrentMap();

    // Any change of the maps, an undo included, refreshes the panel once the change is done.
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { triggerAsyncUpdate(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { triggerAsyncUpdate(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { triggerAsyncUpdate(); }
    void handleAsyncUpdate() override;

    void surfaceStatus (const juce::String& text) override;
    void controlTouched (int controlId, double arrivalMs) override { picture.showTouch (controlId, arrivalMs); }
    void portsChanged() override { showState(); }
    void surfaceStateChanged() override { showState(); }

    KelvoProX& core;

    // Outlives every child below, which all draw with it.
    EditorLookAndFeel lookAndFeel;

    // Mutable: a dialog the panel opens shows its tips through it too.
    mutable TooltipHost tooltips { *this };
    juce::Point<float> mousePos;

    juce::Image logoImage;
    juce::Image xImage;
    juce::Image xsImage;

    MapDocument document;
    juce::ValueTree modes;
    SurfaceConnection surface;

    ControlSelection selection;
    SurfacePicture picture { core, selection };
    Inspector inspector { core, picture, selection };
    CommandRow commands;
    StatusBar status;
    juce::ToggleButton followToggle { "Follow surface" };
    CommandButton monitorButton;
    std::unique_ptr<MonitorWindow> monitorWindow;

    juce::Component::SafePointer<juce::Component> focusRingOn;

    // The status that tells of a failure, shown in red while it is the status.
    juce::String failureStatus;

    bool aboutHover = false;
    bool show_x2xs = false;  // the pointer is over the wordmark: "X to XS" shows as a tip

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentComponent)
};
