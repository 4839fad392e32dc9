#pragma once

#include "editor/Buttons.h"
#include "editor/ControlSection.h"
#include "editor/EditorLookAndFeel.h"
#include "editor/MixerSection.h"
#include "core/MapDocument.h"
#include "core/SurfaceConnection.h"

class MonitorWindow;

/** The editor panel, content of the main window: the maker logo and the product wordmark, the
    surface picture, the Control Mode, Msg Type, Channel and Message choosers, and the command row.

    A click on a control selects it and fills the three attribute choosers; in the User Defined
    (MCP) mode choosing an entry edits the selected control. A click on the wordmark switches
    between the X and XS pictures (the XS has no function area, so the panel narrows), a click on
    the maker logo opens the About dialog, and R restores the current mode's factory map.

    Every change to the maps can be undone (Ctrl+Z) and redone (Ctrl+Shift+Z, Ctrl+Y); Ctrl+O
    loads, Ctrl+S saves, Ctrl+Shift+S saves under a new name, the arrow keys move the selection to
    the neighbouring control, and a map file dropped on the panel is loaded. A status line says
    what just happened and where Send Data sends; Send Data is marked while the surface has not
    received the current map.

    The panel also follows the surface itself (through a SurfaceConnection): the only KelvoPro
    output is chosen when none is, unplugging and plugging in again show in the status line, and
    while "Follow surface" is on, touching a control on the surface selects it here and flashes
    it. The MIDI Monitor button opens a window listing every message to and from the surface. */
class ContentComponent final : public juce::Component,
                               public juce::Button::Listener,
                               public juce::ComboBox::Listener,
                               public juce::FileDragAndDropTarget,
                               private juce::ValueTree::Listener,
                               private juce::AsyncUpdater,
                               private SurfaceConnection::Listener,
                               private juce::Timer
{
public:
    explicit ContentComponent (KelvoProX& core);
    ~ContentComponent() override;

    /** Called with the window title whenever it should change: the file, and whether the maps
        changed since. */
    std::function<void (const juce::String&)> onTitleChange;

    /** What the status line and the title are made from. */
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
    void selectControl (MappableButton& control);

    /** The control of this id in the picture; nullptr when the picture has none (the XS's
        missing function area). */
    MappableButton* findControl (int controlId);

    /** The live link to the surface: its ports, its input and the monitor's history. */
    SurfaceConnection& getSurfaceConnection() { return surface; }

    /** Opens (or brings to the front) the MIDI monitor window. */
    void openMonitor();

    /** Called when the panel has painted a control that the surface selected, with the time the
        surface's message arrived (for measuring how soon the picture shows it). */
    std::function<void (int controlId, double arrivalMs)> onTouchShown;

    /** Moves the selection to the neighbouring control in a direction (-1, 0 or 1 each). */
    void moveSelection (int dx, int dy);

    /** Brings the status line, the title and the Send Data mark up to date. */
    void showState();

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** Rebinds both sections to the current map and refreshes the choosers. */
    void stabilizeControls();

    MappableButton* findSelectedControl();
    void clearToggleStates();

    void updAttrBoxesWith (MappableButton& button);
    void updWith (MapComboBox& box, MappableButton& button);

    /** Shows the XS picture (true) or the X picture (false), and tells the core which model it is. */
    void willDispXS (bool xs);
    bool isShowingXS() const { return dispXS; }

    void showAboutDlg() const;
    void doFirmwareUpgrade();

    juce::Rectangle<int> norvikLogoArea() const;
    juce::Rectangle<int> logoArea() const;

    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    static constexpr int xWidth = SurfaceLayout::panelWidthX;
    static constexpr int xsWidth = SurfaceLayout::panelWidthXS;
    static constexpr int panelHeight = 670;

private:
    void paintLogos (juce::Graphics& g);
    void updLayoutComboBoxes();
    void updLayoutCommandButtons();

    void updatePedalButtons();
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
    void controlTouched (int controlId, double arrivalMs) override;
    void portsChanged() override { showState(); }
    void timerCallback() override;

    /** Calls f with child i of the mixer section, then child i of the control section, for every i. */
    template <typename Function>
    void forEachSectionChild (Function&& f);

    KelvoProX& core;

    // Outlives every child below, which all draw with it.
    EditorLookAndFeel lookAndFeel;

    juce::TooltipWindow tooltipWindow { nullptr, 700 };
    juce::Point<float> mousePos;

    juce::Image logoImage;
    juce::Image xImage;
    juce::Image xsImage;

    MapDocument document;
    juce::ValueTree modes;
    SurfaceConnection surface;

    juce::Label modeLabel, messageLabel, msgTypeLabel, channelLabel, statusLabel;

    /** A click on the status line dismisses its notice. */
    struct NoticeClick final : juce::MouseListener
    {
        std::function<void()> onClick;
        void mouseUp (const juce::MouseEvent&) override { onClick(); }
    } noticeClick;
    ControlModeComboBox modeBox;
    MapComboBox messageBox, msgTypeBox, channelBox;
    CommandButton saveButton, loadButton, sendButton, firmwareButton, connectButton, monitorButton;
    juce::ToggleButton followToggle { "Follow surface" };
    std::unique_ptr<MonitorWindow> monitorWindow;

    juce::Component::SafePointer<MappableButton> flashing;
    int touchToShow = 0;
    double touchArrivalMs = 0;

    MixerSection mixerSection;
    ControlSection controlSection;

    bool dispXS = false;
    bool aboutHover = false;
    bool show_x2xs = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentComponent)
};
