#include "editor/ContentComponent.h"
#include "editor/MonitorComponent.h"

#include "norvik_core/Product.h"

#include "editor/AboutComponent.h"
#include "model/Arrays.h"
#include "BinaryData.h"
#include "editor/DeviceSelectComponent.h"
#include "editor/SurfaceStyle.h"
#include "norvik_firmware/ui/FirmwareUpgrade.h"
#include "core/KelvoProX.h"
#include "model/ControlDescription.h"
#include "model/ControlRecord.h"
#include "model/Names.h"
#include "picture/MapPicture.h"
#include "picture/PictureFile.h"


namespace
{
    using SurfaceLayout::userAId, SurfaceLayout::userBId;

    void showAlert (const juce::String& title, const juce::String& message,
                    juce::MessageBoxIconType icon = juce::MessageBoxIconType::WarningIcon)
    {
        juce::AlertWindow::showMessageBoxAsync (icon, title, message);
    }

    /** A save chooser's answer, with `extension` added to a name typed without one. The chooser
        asked about replacing the name as typed, not the completed one: that is asked here. An
        empty file when the user keeps the file that is there. */
    juce::File completedSaveTarget (const juce::File& chosen, const char* extension, const juce::String& title,
                                    juce::Component* parent)
    {
        if (chosen.getFileExtension().isNotEmpty())
            return chosen;

        const auto file = chosen.withFileExtension (extension);

        if (file.exists()
            && ! juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon, title,
                                                     file.getFileName() + " already exists. Replace it?",
                                                     "Replace", "Cancel", parent))
            return {};

        return file;
    }

    bool isMapFile (const juce::String& path)
    {
        return juce::File (path).hasFileExtension ("tesk");
    }

    juce::Image loadImage (const void* data, int size)
    {
        return juce::ImageCache::getFromMemory (data, size);
    }

    const juce::String mapFilePattern { "*.tesk" };
}

//==============================================================================
ContentComponent::ContentComponent (KelvoProX& c)
    : core (c), document (core), modes (core.getModesTree()), surface (core, core.getPorts()), modeBox (core.getCurrCtMode()),
      mixerSection (core), controlSection (core)
{
    setLookAndFeel (&lookAndFeel);

    tooltipWindow.setMillisecondsBeforeTipAppears (0);

    addAndMakeVisible (mixerSection);
    addAndMakeVisible (controlSection);
    mixerSection.setComponentID ("mixerSection");
    controlSection.setComponentID ("controlSection");

    auto addChooser = [this] (juce::Label& label, const juce::String& text, juce::ComboBox& box,
                              const juce::String& boxId, bool takesFocus)
    {
        label.setText (text, juce::dontSendNotification);
        label.setColour (juce::Label::textColourId, juce::Colours::black);
        label.setJustificationType (juce::Justification::centred);
        addAndMakeVisible (label);

        box.setComponentID (boxId);
        box.setWantsKeyboardFocus (takesFocus);
        addAndMakeVisible (box);
        box.addListener (this);
    };

    addChooser (modeLabel, "Control Mode", modeBox, "modeBox", true);
    addChooser (messageLabel, "Message", messageBox, "messageBox", true);
    addChooser (channelLabel, "Channel", channelBox, "channelBox", false);
    addChooser (msgTypeLabel, "Msg Type", msgTypeBox, "msgTypeBox", false);
    messageLabel.setComponentID ("messageLabel");

    auto addCommand = [this] (CommandButton& button, const char* caption, const char* id)
    {
        button.setButtonText (caption);
        button.setComponentID (id);
        addAndMakeVisible (button);
    };

    addCommand (saveButton, "Save File", "saveButton");
    addCommand (loadButton, "Load File", "loadButton");
    addCommand (sendButton, "Send Data", "sendButton");
    addCommand (firmwareButton, "Firmware Upgrade", "firmwareButton");
    addCommand (connectButton, "Connect", "connectButton");
    addCommand (monitorButton, "MIDI Monitor", "monitorButton");
    monitorButton.setTooltip ("Every message to and from the surface");

    followToggle.setComponentID ("followToggle");
    followToggle.setToggleState (true, juce::dontSendNotification);
    followToggle.setTooltip ("Touching a control on the surface selects it here");
    followToggle.onClick = [this] { surface.setFollowSurface (followToggle.getToggleState()); };
    addAndMakeVisible (followToggle);

    for (auto* child : getChildren())
        if (auto* command = dynamic_cast<CommandButton*> (child))
            command->addListener (this);

    forEachSectionChild ([this] (juce::Component& child)
    {
        if (auto* button = dynamic_cast<juce::Button*> (&child))
            button->addListener (this);
    });

    logoImage = loadImage (BinaryData::NorvikLogo_png, BinaryData::NorvikLogo_pngSize);
    xImage = loadImage (BinaryData::KelvoProX_png, BinaryData::KelvoProX_pngSize);
    xsImage = loadImage (BinaryData::KelvoProXS_png, BinaryData::KelvoProXS_pngSize);

    // In the free space of the logo row, above the picture's other parts; clicks go through.
    statusLabel.setComponentID ("statusLabel");
    statusLabel.setFont (juce::Font (12.5f));
    statusLabel.setColour (juce::Label::textColourId, juce::Colour (0xff202020));
    statusLabel.setJustificationType (juce::Justification::topLeft);
    statusLabel.setMinimumHorizontalScale (0.8f);
    addAndMakeVisible (statusLabel);

    core.setPID (norvik::Product::KelvoProX);
    updatePedalButtons();

    document.onNoticeChange = [this] { showState(); };
    noticeClick.onClick = [this]
    {
        document.dismissNotice();
        showState();
    };
    statusLabel.addMouseListener (&noticeClick, false);

    modes.addListener (this);

    surface.addListener (this);
    surface.update();
    showState();

    // So that R works before anything inside has been clicked.
    setWantsKeyboardFocus (true);

    setSize (xWidth, panelHeight);
}

ContentComponent::~ContentComponent()
{
    document.onNoticeChange = nullptr;
    statusLabel.removeMouseListener (&noticeClick);
    monitorWindow.reset();
    surface.removeListener (this);
    modes.removeListener (this);
    setLookAndFeel (nullptr);
}

void ContentComponent::handleAsyncUpdate()
{
    const int mode = core.getCurrCtMode();
    modeBox.setSelectedItemIndex (inRange (mode, 0, CtMode::numMappedModes - 1) ? mode : -1, juce::dontSendNotification);
    stabilizeControls();
    showState();
}

void ContentComponent::showState()
{
    // The first line of what happened fits; the whole of it is the line's tooltip. A notice
    // stands in front of it until it no longer holds or is clicked away.
    const auto notice = document.getNotice();
    const auto& status = notice.isNotEmpty() ? notice : document.getStatus();
    statusLabel.setText (status.upToFirstOccurrenceOf ("\n", false, false) + "\n" + document.getOutputText(),
                         juce::dontSendNotification);
    statusLabel.setTooltip (status + "\n" + document.getOutputText() + (notice.isNotEmpty() ? "\n(Click to dismiss.)" : ""));

    const bool due = document.isSendDue();

    if (due)
        sendButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffffd27a));
    else
        sendButton.removeColour (juce::TextButton::buttonColourId);

    sendButton.setTooltip (due ? "The surface has not received this map yet" : "The surface holds this map");

    if (onTitleChange != nullptr)
        onTitleChange (document.getWindowTitle());
}

template <typename Function>
void ContentComponent::forEachSectionChild (Function&& f)
{
    const int count = juce::jmax (mixerSection.getNumChildComponents(), controlSection.getNumChildComponents());

    for (int i = 0; i < count; ++i)
        for (auto* section : { static_cast<juce::Component*> (&mixerSection), static_cast<juce::Component*> (&controlSection) })
            if (auto* child = section->getChildComponent (i))
                f (*child);
}

//==============================================================================
void ContentComponent::stabilizeControls()
{
    mixerSection.setButtonTypes();
    controlSection.setButtonTypes();

    if (auto* selected = findSelectedControl())
        updAttrBoxesWith (*selected);

    updatePedalButtons();
}

void ContentComponent::updatePedalButtons()
{
    // The HUI mode gives the pedal inputs no function.
    const bool hui = (int) core.getCurrCtMode() == CtMode::proTools;

    for (int id : { userAId, userBId })
        if (auto* pedal = mixerSection.findButtonFor (id))
            pedal->setEnabled (! hui && pedal->isBound());
}

MappableButton* ContentComponent::findSelectedControl()
{
    MappableButton* selected = nullptr;

    forEachSectionChild ([&selected] (juce::Component& child)
    {
        if (auto* button = dynamic_cast<MappableButton*> (&child))
            if (selected == nullptr && button->getToggleState())
                selected = button;
    });

    return selected;
}

void ContentComponent::clearToggleStates()
{
    forEachSectionChild ([] (juce::Component& child)
    {
        if (auto* button = dynamic_cast<juce::Button*> (&child))
            button->setToggleState (false, juce::dontSendNotification);
    });
}

void ContentComponent::updAttrBoxesWith (MappableButton& button)
{
    updWith (channelBox, button);
    updWith (msgTypeBox, button);
    updWith (messageBox, button);

    messageLabel.setText (showFuncOrMsg ((int) core.getCurrCtMode()) ? "Function" : "Message", juce::dontSendNotification);
}

void ContentComponent::updWith (MapComboBox& box, MappableButton& button)
{
    const auto map = core.getCurrentMap();
    const CtMode mode = map.getCtMode();
    const int m = mode;
    const int kind = button.getType();
    const int id = button.getControlId();
    const auto record = Defa::recordOf (map, id);
    const int code = record.typeCode;

    // Some function buttons carry fixed assignments the surface needs; they stay read-only.
    const bool editable = isUsdf (m) && ControlDescription::whyNotEditable (m, id).isEmpty() && button.isBound();
    const bool mack = mode.isMack();

    box.clear (juce::dontSendNotification);
    box.getValues().clear();

    if (&box == &channelBox)
    {
        for (int channel = 1; channel <= 16; ++channel)
            box.addItem (juce::String (channel), channel);

        box.setSelectedItemIndex (mack ? record.channel() - 1 : -1, juce::dontSendNotification);
        box.setEnabled (mack && editable);
    }
    else if (&box == &msgTypeBox)
    {
        const bool isButton = controlIsButton (id);
        const int first = isButton ? 0 : 1;
        const int step = isButton ? 1 : 2;
        const int count = isButton ? 3 : 2;

        for (int i = 0; i < count; ++i)
            box.addItem (juce::String (i + 1) + ") " + Defa::msgTypes[first + i * step], i + 1);

        box.setSelectedItemIndex (mack ? Defa::selForMsgType (kind, code) : -1, juce::dontSendNotification);
        box.setEnabled (mack && editable);
    }
    else if (&box == &messageBox)
    {
        const int count = Defa::nSelsInFunc2 (m, kind);

        for (int i = 0; i < count; ++i)
        {
            box.addItem (juce::String (i) + ") " + Defa::getName3 (m, kind, i, code), i + 1);
            box.getValues().add (Defa::getValue2 (m, kind, i));
        }

        const int selection = mack ? (int) record.data : Defa::selForval2 (m, kind, button.getIntValue());
        box.setSelectedItemIndex (selection, juce::dontSendNotification);
        box.setEnabled (editable);
    }

    button.updateText();
}

//==============================================================================
void ContentComponent::buttonClicked (juce::Button* button)
{
    if (auto* control = dynamic_cast<MappableButton*> (button))
    {
        selectControl (*control);
        return;
    }

    if (button == &connectButton)       connectToDevice();
    else if (button == &sendButton)     sendMapping();
    else if (button == &monitorButton)  openMonitor();
    else if (button == &loadButton)     loadMapping();
    else if (button == &saveButton)     saveMappingAs();
    else if (button == &firmwareButton)
    {
        // Its modal loop runs after this click's event is done: run inside the window system's
        // event, it would find that event's later keys already read and never see them.
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<ContentComponent> (this)]
        {
            if (safe != nullptr)
                safe->doFirmwareUpgrade();
        });
    }
}

void ContentComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &modeBox)
    {
        if (modeBox.getSelectedItemIndex() >= 0)
        {
            document.switchMode (modeBox.getSelectedMode());
            stabilizeControls();
            showState();
        }

        return;
    }

    auto* selected = findSelectedControl();

    if (selected == nullptr || box->getSelectedId() == 0)
        return;

    if (box == &messageBox)
    {
        selected->setValue (messageBox.getMappedValue());
    }
    else if (box == &msgTypeBox)
    {
        const int s = msgTypeBox.getSelectedId();
        const int i = controlIsButton (selected->getControlId()) ? s - 1 : 2 * (s - 1) + 1;

        if (inRange (i, 0, 3))
            selected->setMsgType (Defa::tyvaOfSele[i]);

        // The value list depends on the type.
        updWith (messageBox, *selected);
    }
    else if (box == &channelBox)
    {
        selected->setChan (channelBox.getSelectedId());
    }
}

bool ContentComponent::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool command = mods.isCommandDown() || mods.isCtrlDown();
    const auto letter = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode());

    // R goes on to the window as well, as every key the panel had before.
    if (! command && ! mods.isAltDown() && letter == 'R')
    {
        resetCurrentMap();
        return juce::Component::keyPressed (key);
    }

    if (command && (letter == 'Y' || (letter == 'Z' && mods.isShiftDown())))
    {
        document.redo();
        return true;
    }

    if (command && letter == 'Z')
    {
        document.undo();
        return true;
    }

    if (command && letter == 'O')
    {
        loadMapping();
        return true;
    }

    if (command && letter == 'S')
    {
        if (mods.isShiftDown() || document.getFile() == juce::File())
            saveMappingAs();
        else
            saveMapping();
        return true;
    }

    for (const auto& [code, dx, dy] : { std::tuple<int, int, int> { juce::KeyPress::leftKey, -1, 0 },
                                        { juce::KeyPress::rightKey, 1, 0 },
                                        { juce::KeyPress::upKey, 0, -1 },
                                        { juce::KeyPress::downKey, 0, 1 } })
    {
        if (key.getKeyCode() == code && ! command)
        {
            moveSelection (dx, dy);
            return true;
        }
    }

    // Everything else is left to the window, Escape among it.
    return juce::Component::keyPressed (key);
}

void ContentComponent::resetCurrentMap()
{
    document.reset();
    stabilizeControls();
    showState();
}

void ContentComponent::selectControl (MappableButton& control)
{
    clearToggleStates();
    control.setToggleState (true, juce::dontSendNotification);
    updAttrBoxesWith (control);
}

MappableButton* ContentComponent::findControl (int controlId)
{
    if (auto* button = mixerSection.findButtonFor (controlId))
        return button;

    // The XS picture hides the function area.
    return controlSection.isVisible() ? controlSection.findButtonFor (controlId) : nullptr;
}

//==============================================================================
void ContentComponent::surfaceStatus (const juce::String& text)
{
    document.tell (text);
    showState();
}

void ContentComponent::controlTouched (int controlId, double arrivalMs)
{
    auto* control = findControl (controlId);
    if (control == nullptr)
        return;

    if (! control->getToggleState())
        selectControl (*control);

    // A brief flash says which control it was, even when it was already selected.
    if (flashing != nullptr && flashing != control)
    {
        flashing->getProperties().remove (EditorLookAndFeel::flashProperty);
        flashing->repaint();
    }

    flashing = control;
    control->getProperties().set (EditorLookAndFeel::flashProperty, true);
    control->repaint();
    touchToShow = controlId;
    touchArrivalMs = arrivalMs;
    startTimer (300);
}

void ContentComponent::timerCallback()
{
    stopTimer();

    if (flashing != nullptr)
    {
        flashing->getProperties().remove (EditorLookAndFeel::flashProperty);
        flashing->repaint();
    }

    flashing = nullptr;
}

void ContentComponent::paintOverChildren (juce::Graphics& g)
{
    // Painting goes down from the window, so this runs after the flashed control has painted.
    if (touchToShow == 0 || flashing == nullptr || ! onTouchShown)
        return;

    if (g.clipRegionIntersects (getLocalArea (flashing, flashing->getLocalBounds())))
    {
        const int shown = std::exchange (touchToShow, 0);
        onTouchShown (shown, touchArrivalMs);
    }
}

void ContentComponent::openMonitor()
{
    if (monitorWindow == nullptr)
        monitorWindow = std::make_unique<MonitorWindow> (surface);

    monitorWindow->setVisible (true);
    monitorWindow->toFront (true);
}

void ContentComponent::moveSelection (int dx, int dy)
{
    auto* current = findSelectedControl();
    const auto centreOf = [this] (juce::Component& c) { return getLocalArea (&c, c.getLocalBounds()).getCentre().toFloat(); };
    const auto from = current != nullptr ? centreOf (*current) : juce::Point<float> (0.0f, 0.0f);

    MappableButton* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();

    forEachSectionChild ([&] (juce::Component& child)
    {
        auto* control = dynamic_cast<MappableButton*> (&child);
        if (control == nullptr || control == current || ! control->isShowing())
            return;

        // Ahead in the direction, near its line: distance along it, and thrice the distance across.
        const auto offset = centreOf (*control) - from;
        const float along = offset.x * (float) dx + offset.y * (float) dy;
        const float across = std::abs (offset.x * (float) dy) + std::abs (offset.y * (float) dx);

        if (current != nullptr && along <= 2.0f)
            return;

        const float score = current != nullptr ? along + 3.0f * across : offset.getDistanceFromOrigin();
        if (score < bestScore)
        {
            bestScore = score;
            best = control;
        }
    });

    if (best != nullptr)
        selectControl (*best);
}

//==============================================================================
void ContentComponent::connectToDevice()
{
    auto content = std::make_unique<DeviceSelectComponent> (core.getPorts());

    juce::DialogWindow::LaunchOptions options;
    options.content.setNonOwned (content.get());
    options.dialogTitle = "Select your device";
    options.componentToCentreAround = this;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;

    if (options.runModal() > 0)
    {
        core.setCurrentOutputDevice (content->getLastSelectedDevice());
        document.tell ("Chose " + content->getLastSelectedDevice() + " to send to");
        surface.update();
        showState();
    }
}

void ContentComponent::sendMapping()
{
    // The transfer holds the message thread for over half a second.
    juce::MouseCursor::showWaitCursor();
    const auto result = document.send();
    juce::MouseCursor::hideWaitCursor();
    showState();

    if (result.failed())
        showAlert ("Send Mapping", result.getErrorMessage());
    else
        showAlert ("Send Mapping", "Done!", juce::MessageBoxIconType::InfoIcon);
}

void ContentComponent::loadMapping()
{
    juce::FileChooser chooser ("Load Mapping", juce::File(), mapFilePattern, true, false);

    if (chooser.browseForFileToOpen())
        openMapFile (chooser.getResult());
}

void ContentComponent::openMapFile (const juce::File& file)
{
    const auto result = document.load (file);

    if (result.failed())
        showAlert ("Load Mapping", result.getErrorMessage());

    handleAsyncUpdate();
}

void ContentComponent::openHandedOverFile (const juce::File& file)
{
    document.loadHandedOver (file);
    handleAsyncUpdate();
}

bool ContentComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    return std::any_of (files.begin(), files.end(), isMapFile);
}

void ContentComponent::filesDropped (const juce::StringArray& files, int, int)
{
    for (const auto& path : files)
    {
        if (isMapFile (path))
        {
            openMapFile (juce::File (path));
            return;
        }
    }
}

void ContentComponent::saveMapping()
{
    // Ctrl+S saves to the file the maps came from; the "Save File" button always asks where.
    if (document.getFile() != juce::File())
    {
        const auto result = document.save (document.getFile());
        showState();

        if (result.failed())
            showAlert ("Save Mapping", result.getErrorMessage());
        return;
    }

    saveMappingAs();
}

void ContentComponent::saveMappingAs()
{
    juce::FileChooser chooser ("Save Mapping", juce::File(), mapFilePattern, true, false);

    if (! chooser.browseForFileToSave (true))
        return;

    // A name typed without an extension gets the map files' own, so the Load chooser shows it.
    const auto file = completedSaveTarget (chooser.getResult(), "tesk", "Save Mapping", this);
    if (file == juce::File())
        return;

    const auto result = document.save (file);
    showState();

    if (result.failed())
        showAlert ("Save Mapping", result.getErrorMessage());
}

void ContentComponent::exportPicture()
{
    // Beside the map's file, else in the documents folder where there is one.
    auto folder = document.getFile() != juce::File() ? document.getFile().getParentDirectory()
                                                     : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    if (! folder.isDirectory())
        folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    const auto suggested = folder.getChildFile (juce::File::createLegalFileName (document.getMapName()) + ".png");

    juce::FileChooser chooser ("Export Picture", suggested, "*.png;*.svg", true, false);

    if (! chooser.browseForFileToSave (true))
        return;

    const auto file = completedSaveTarget (chooser.getResult(), "png", "Export Picture", this);
    if (file == juce::File())
        return;

    if (const auto result = exportPictureTo (file); result.failed())
        showAlert ("Export Picture", result.getErrorMessage());
}

juce::Result ContentComponent::exportPictureTo (const juce::File& chosen)
{
    const auto file = chosen.getFileExtension().isEmpty() ? chosen.withFileExtension ("png") : chosen;
    const auto picture = MapPicture::layOut (MapPicture::describe (core.getCurrentMap(), dispXS, document.getMapName()));
    const auto result = Picture::writeFile (picture, file, Picture::defaultScale);

    document.tell (result.wasOk() ? "Exported the picture to " + file.getFileName()
                                  : "Could not export the picture: " + result.getErrorMessage());
    showState();
    return result;
}

void ContentComponent::doFirmwareUpgrade()
{
    norvik::FirmwareUpgrade::runWizardDialogModal (dispXS ? norvik::Product::KelvoProXS : norvik::Product::KelvoProX, this, true, true,
                                                   core.getPorts());
}

//==============================================================================
void ContentComponent::willDispXS (bool xs)
{
    dispXS = xs;
    controlSection.setVisible (! xs);
    core.setPID (xs ? norvik::Product::KelvoProXS : norvik::Product::KelvoProX);

    // The main window sizes itself to its content, so it follows.
    setSize (xs ? xsWidth : xWidth, getHeight());
}

void ContentComponent::showAboutDlg() const
{
    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned (new AboutComponent());
    options.dialogTitle = "About This Tesk";
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;
    options.componentToCentreAround = nullptr;
    options.launchAsync();
}

juce::Rectangle<int> ContentComponent::norvikLogoArea() const
{
    return { 34, 24, logoImage.getWidth() / 2, logoImage.getHeight() / 2 };
}

juce::Rectangle<int> ContentComponent::logoArea() const
{
    const auto& shown = dispXS ? xsImage : xImage;
    return { 302 - xsImage.getWidth() / 4, 24, shown.getWidth() / 2, shown.getHeight() / 2 };
}

void ContentComponent::mouseMove (const juce::MouseEvent& e)
{
    mousePos = e.position;
    aboutHover = norvikLogoArea().contains (e.getPosition());
    show_x2xs = logoArea().contains (e.getPosition());
    repaint();
}

void ContentComponent::mouseExit (const juce::MouseEvent&)
{
    show_x2xs = aboutHover = false;
    repaint();
}

void ContentComponent::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getMouseDownPosition();

    if (logoArea().contains (p))
    {
        willDispXS (! dispXS);
        repaint();
    }
    else if (norvikLogoArea().contains (p))
    {
        aboutHover = false;
        repaint();
        showAboutDlg();
    }
}

//==============================================================================
void ContentComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffeeeeee));

    const auto picture = getLocalBounds().reduced (SurfaceLayout::groundInset).withHeight (SurfaceLayout::groundHeight).toFloat();
    g.setColour (juce::Colour (0xffc8c8c8));
    g.fillRoundedRectangle (picture, 15.0f);
    g.setColour (juce::Colour (0xffbbbbbb));
    g.drawRoundedRectangle (picture, 15.0f, 2.0f);

    paintLogos (g);

    const char* tip = aboutHover ? "About.." : (show_x2xs ? "KelvoProX <=> KelvoProXS" : nullptr);

    if (tip != nullptr)
    {
        const juce::Rectangle<float> box (mousePos.x, mousePos.y - 20.0f, aboutHover ? 51.8f : 185.0f, 20.0f);
        g.setColour (juce::Colour (0xdfffffff));
        g.fillRoundedRectangle (box, 5.0f);
        g.setColour (juce::Colours::black);
        g.setFont (lookAndFeel.getTipFont());
        g.drawText (tip, box.toNearestIntEdges(), juce::Justification::centred, true);
    }
}

void ContentComponent::paintLogos (juce::Graphics& g)
{
    g.drawImage (logoImage, 24, 24, logoImage.getWidth() / 2, logoImage.getHeight() / 2,
                 0, 0, logoImage.getWidth(), logoImage.getHeight(), false);

    const auto& shown = dispXS ? xsImage : xImage;
    const auto area = logoArea();
    g.drawImage (shown, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                 0, 0, shown.getWidth(), shown.getHeight(), false);
}

void ContentComponent::resized()
{
    updLayoutComboBoxes();
    updLayoutCommandButtons();
    // The logo row's free space: two lines of status, and the surface's own controls under them.
    statusLabel.setBounds (360, 8, 312, 32);
    followToggle.setBounds (356, 42, 124, 20);
    monitorButton.setBounds (486, 42, 90, 20);

    mixerSection.setBounds (SurfaceStyle::toRectangle (SurfaceLayout::sectionBounds (SurfaceLayout::Section::mixer)));

    if (! dispXS)
        controlSection.setBounds (SurfaceStyle::toRectangle (SurfaceLayout::sectionBounds (SurfaceLayout::Section::control))
                                      .withHeight (getHeight()));
}

void ContentComponent::updLayoutComboBoxes()
{
    const int y = getHeight() - 65;
    const int height = 22;
    const int gap = 30;
    int x = 45;

    for (auto [box, label, width] : { std::tuple<juce::ComboBox*, juce::Label*, int> { &modeBox, &modeLabel, 200 },
                                      { &msgTypeBox, &msgTypeLabel, 110 },
                                      { &channelBox, &channelLabel, 110 },
                                      { &messageBox, &messageLabel, 200 } })
    {
        box->setBounds (x, y, width, height);
        label->setBounds (x, getHeight() - 85, width, 20);
        x += width + gap;
    }
}

void ContentComponent::updLayoutCommandButtons()
{
    const int y = getHeight() - 33;
    const int width = 94;
    const int height = 23;

    firmwareButton.setBounds (65, y, width, height);
    connectButton.setBounds (65 + width + 184, y, width, height);
    sendButton.setBounds (connectButton.getRight() + 12, y, width, height);
    loadButton.setBounds (sendButton.getRight() + 12, y, width, height);
    saveButton.setBounds (loadButton.getRight() + 12, y, width, height);
}
