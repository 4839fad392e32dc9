#include "editor/ContentComponent.h"
#include "editor/MonitorComponent.h"

#include "norvik_core/Product.h"

#include "editor/AboutComponent.h"
#include "BinaryData.h"
#include "editor/DeviceSelectComponent.h"
#include "norvik_firmware/ui/FirmwareUpgrade.h"
#include "core/KelvoProX.h"
#include "picture/MapPicture.h"
#include "picture/PictureFile.h"


namespace
{
    void showAlert (const juce::String& title, const juce::String& message,
                    juce::MessageBoxIconType icon = juce::MessageBoxIconType::WarningIcon)
    {
        // With no screen there is no window to show (the status bar says it all the same).
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            return;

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
        // Decoded once, held by the panel: the framework's image cache would check every two
        // seconds, for the panel's whole life, whether they are still in use.
        return juce::ImageFileFormat::loadFrom (data, (size_t) size);
    }

    const juce::String mapFilePattern { "*.tesk" };
}

//==============================================================================
ContentComponent::ContentComponent (KelvoProX& c)
    : core (c), document (core), modes (core.getModesTree()), surface (core, core.getPorts())
{
    setLookAndFeel (&lookAndFeel);

    // The picture lies under the rows, which lie over its lower part.
    addAndMakeVisible (picture);
    addAndMakeVisible (inspector);
    addAndMakeVisible (commands);
    addAndMakeVisible (status);

    inspector.onModeChosen = [this] (CtMode mode) { chooseMode (mode); };
    commands.onCommand = [this] (CommandRow::Command command) { runCommand (command); };

    followToggle.setComponentID ("followToggle");
    followToggle.setToggleState (true, juce::dontSendNotification);
    followToggle.setTooltip ("Touching a control on the surface selects it here");
    followToggle.onClick = [this] { surface.setFollowSurface (followToggle.getToggleState()); };
    addAndMakeVisible (followToggle);

    monitorButton.setButtonText ("MIDI Monitor");
    monitorButton.setComponentID ("monitorButton");
    monitorButton.setTooltip ("Every message to and from the surface (Ctrl+M)");
    monitorButton.onClick = [this] { openMonitor(); };
    addAndMakeVisible (monitorButton);

    // Tab goes through the picture, the inspector, the commands, then the live link's switches
    // (the order is kept among siblings: each part orders its own).
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    int order = 1;
    for (auto* part : std::initializer_list<juce::Component*> { &picture, &inspector, &commands, &followToggle, &monitorButton })
        part->setExplicitFocusOrder (order++);

    logoImage = loadImage (BinaryData::NorvikLogo_png, BinaryData::NorvikLogo_pngSize);
    xImage = loadImage (BinaryData::KelvoProX_png, BinaryData::KelvoProX_pngSize);
    xsImage = loadImage (BinaryData::KelvoProXS_png, BinaryData::KelvoProXS_pngSize);

    core.setPID (norvik::Product::KelvoProX);
    applyLook (core.getPreference ("look", "light") == "dark");
    juce::Desktop::getInstance().addFocusChangeListener (this);

    document.onNoticeChange = [this] { showState(); };
    status.onTextClicked = [this]
    {
        document.dismissNotice();
        showState();
    };

    modes.addListener (this);

    surface.addListener (this);
    core.getSurfaceState().addListener (this);
    surface.update();
    showState();

    // So that R works before anything inside has been clicked.
    setWantsKeyboardFocus (true);

    setSize (xWidth, panelHeight);
}

ContentComponent::~ContentComponent()
{
    document.onNoticeChange = nullptr;
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    if (monitorWindow != nullptr)
        monitorWindow->setLookAndFeel (nullptr);
    monitorWindow.reset();
    core.getSurfaceState().removeListener (this);
    surface.removeListener (this);
    modes.removeListener (this);
    setLookAndFeel (nullptr);
}

void ContentComponent::handleAsyncUpdate()
{
    stabilizeControls();
    showState();
}

void ContentComponent::showState()
{
    // A notice stands in front of what happened until it no longer holds or is clicked away.
    if (const auto notice = document.getNotice(); notice.isNotEmpty())
    {
        status.showStatus (notice + " (Click to dismiss.)", true);
    }
    else
    {
        const auto& whatHappened = document.getStatus();
        status.showStatus (whatHappened, whatHappened.isNotEmpty() && whatHappened == failureStatus);
    }
    status.showSurface (core.getSurfaceState());

    const bool due = document.isSendDue();
    commands.showSendDue (due, (due ? "The surface has not received this map yet" : "The surface holds this map")
                                   + juce::String (": Send Data sends it (Ctrl+Enter)"));

    if (onTitleChange != nullptr)
        onTitleChange (document.getWindowTitle());
}

void ContentComponent::showFailure (const juce::String& title, const juce::String& message)
{
    failureStatus = document.getStatus();
    showState();
    showAlert (title, message);
}

void ContentComponent::chooseMode (CtMode mode)
{
    document.switchMode (mode);
    stabilizeControls();
    showState();
}

void ContentComponent::setDarkLook (bool dark)
{
    applyLook (dark);
    core.setPreference ("look", dark ? "dark" : "light");
}

void ContentComponent::applyLook (bool dark)
{
    lookAndFeel.setDark (dark);

    // Dialogs, alerts and lists are drawn with the program's look.
    if (auto* shared = dynamic_cast<EditorLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()); shared != &lookAndFeel && shared != nullptr)
        shared->setDark (dark);

    sendLookAndFeelChange();

    if (monitorWindow != nullptr)
    {
        monitorWindow->setBackgroundColour (lookAndFeel.getPalette().window);
        monitorWindow->sendLookAndFeelChange();
    }

    repaint();
}

void ContentComponent::stabilizeControls()
{
    picture.rebind();
    inspector.refresh();
}

//==============================================================================
void ContentComponent::runCommand (CommandRow::Command command)
{
    switch (command)
    {
        case CommandRow::Command::connect:  connectToDevice(); break;
        case CommandRow::Command::sendData: sendMapping(); break;
        case CommandRow::Command::loadFile: loadMapping(); break;
        case CommandRow::Command::saveFile: saveMappingAs(); break;

        case CommandRow::Command::firmwareUpgrade:
            // Its modal loop runs after this click's event is done: run inside the window system's
            // event, it would find that event's later keys already read and never see them.
            juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<ContentComponent> (this)]
            {
                if (safe != nullptr)
                    safe->doFirmwareUpgrade();
            });
            break;
    }
}

bool ContentComponent::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool command = mods.isCommandDown() || mods.isCtrlDown();
    const auto letter = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode());

    if (command && ! mods.isAltDown())
    {
        const int code = key.getKeyCode();

        if (code == juce::KeyPress::returnKey)
        {
            runCommand (CommandRow::Command::sendData);
            return true;
        }

        if (letter == 'M')
        {
            openMonitor();
            return true;
        }

        if (inRange (code, '1', '0' + CtMode::numMappedModes))
        {
            chooseMode (CtMode (code - '1'));
            return true;
        }

        if (code == '+' || code == '=' || code == juce::KeyPress::numberPadAdd || code == '-'
            || code == juce::KeyPress::numberPadSubtract || code == '0' || code == juce::KeyPress::numberPad0)
        {
            if (onZoom != nullptr)
                onZoom (code == '0' || code == juce::KeyPress::numberPad0 ? 0
                        : (code == '-' || code == juce::KeyPress::numberPadSubtract ? -1 : 1));
            return true;
        }
    }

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
            picture.moveSelection (dx, dy);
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

//==============================================================================
void ContentComponent::surfaceStatus (const juce::String& text)
{
    document.tell (text);
    showState();
}

void ContentComponent::openMonitor()
{
    if (monitorWindow == nullptr)
    {
        monitorWindow = std::make_unique<MonitorWindow> (surface, core.getSurfaceState());
        tooltips.watch (*monitorWindow);

        monitorWindow->setLookAndFeel (&lookAndFeel);
        monitorWindow->setBackgroundColour (lookAndFeel.getPalette().window);

        // Beside the editor, so the picture (and a touched control's flash) stays in view.
        monitorWindow->placeBeside (*this);
    }

    monitorWindow->setVisible (true);
    monitorWindow->toFront (true);
}

//==============================================================================
void ContentComponent::connectToDevice()
{
    auto content = std::make_unique<DeviceSelectComponent> (core.getPorts(), core.getCurrentOutputDevice());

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
        showFailure ("Send Mapping", result.getErrorMessage());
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
        showFailure ("Load Mapping", result.getErrorMessage());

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
            showFailure ("Save Mapping", result.getErrorMessage());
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
        showFailure ("Save Mapping", result.getErrorMessage());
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
        showFailure ("Export Picture", result.getErrorMessage());
}

juce::Result ContentComponent::exportPictureTo (const juce::File& chosen)
{
    const auto file = chosen.getFileExtension().isEmpty() ? chosen.withFileExtension ("png") : chosen;
    const auto scene = MapPicture::layOut (MapPicture::describe (core.getCurrentMap(), isShowingXS(), document.getMapName()));
    const auto result = Picture::writeFile (scene, file, Picture::defaultScale);

    document.tell (result.wasOk() ? "Exported the picture to " + file.getFileName()
                                  : "Could not export the picture: " + result.getErrorMessage());
    showState();
    return result;
}

bool ContentComponent::hasTimersRunning() const
{
    const auto* monitor = monitorWindow != nullptr ? dynamic_cast<const MonitorComponent*> (monitorWindow->getContentComponent()) : nullptr;

    return picture.isFlashing() || tooltips.isActive() || core.isSavePending()
        || (monitor != nullptr && monitor->isCatchingUp());
}

void ContentComponent::doFirmwareUpgrade()
{
    // While the wizard runs, the surface is its to restart and flash, whatever its ports say.
    auto& state = core.getSurfaceState();
    state.upgradeStarted();
    norvik::FirmwareUpgrade::runWizardDialogModal (isShowingXS() ? norvik::Product::KelvoProXS : norvik::Product::KelvoProX, this, true, true,
                                                   core.getPorts());
    state.upgradeEnded();
    surface.update();
}

//==============================================================================
void ContentComponent::willDispXS (bool xs)
{
    picture.showXS (xs);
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

    if (auto* dialog = options.launchAsync())
        tooltips.watch (*dialog);
}

juce::Rectangle<int> ContentComponent::norvikLogoArea() const
{
    return { 34, 24, logoImage.getWidth() / 2, logoImage.getHeight() / 2 };
}

juce::Rectangle<int> ContentComponent::logoArea() const
{
    const auto& shown = isShowingXS() ? xsImage : xImage;
    return { 302 - xsImage.getWidth() / 4, 24, shown.getWidth() / 2, shown.getHeight() / 2 };
}

void ContentComponent::mouseMove (const juce::MouseEvent& e)
{
    mousePos = e.position;
    aboutHover = norvikLogoArea().contains (e.getPosition());
    show_x2xs = logoArea().contains (e.getPosition());
    repaint();
}

void ContentComponent::mouseExit (const juce::MouseEvent& e)
{
    show_x2xs = aboutHover = false;

    // Out of the window, not into one of its parts: no tip stays behind.
    if (! getLocalBounds().contains (e.getEventRelativeTo (this).getPosition()))
        tooltips.hideTip();

    repaint();
}

void ContentComponent::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getMouseDownPosition();

    if (logoArea().contains (p))
    {
        willDispXS (! isShowingXS());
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
    const auto& palette = lookAndFeel.getPalette();
    g.fillAll (palette.window);

    // The ground: its edge and its face as rectangles and corner circles, which cost a fraction
    // of a rounded path over the picture's whole area (twice as wide and high at 200 %).
    const auto ground = getLocalBounds().reduced (SurfaceLayout::groundInset).withHeight (SurfaceLayout::groundHeight).toFloat();
    const auto fillRounded = [&g] (juce::Rectangle<float> r, float corner)
    {
        g.fillRect (r.reduced (corner, 0.0f));
        g.fillRect (r.reduced (0.0f, corner));
        const auto d = corner * 2.0f;
        for (const auto& c : { r.getTopLeft(), r.getTopRight().translated (-d, 0.0f), r.getBottomLeft().translated (0.0f, -d),
                               r.getBottomRight().translated (-d, -d) })
            g.fillEllipse (c.x, c.y, d, d);
    };
    g.setColour (palette.groundEdge);
    fillRounded (ground, 12.0f);
    g.setColour (palette.ground);
    fillRounded (ground.reduced (1.0f), 11.0f);

    paintLogos (g);

    // The changed mark's legend, in the ground's lower left corner.
    {
        // Under the channel strips, below the mixer section (which paints its own ground).
        const auto legend = juce::Rectangle<float> (ground.getX() + 14.0f, ground.getBottom() - 16.0f, 260.0f, 14.0f);
        juce::Path corner;
        corner.addTriangle (legend.getX(), legend.getY() + 2.0f, legend.getX() + 11.0f, legend.getY() + 2.0f,
                            legend.getX() + 11.0f, legend.getY() + 13.0f);
        g.setColour (palette.changed);
        g.fillPath (corner);
        g.setColour (palette.mutedText);
        g.setFont (juce::Font (EditorPalette::small));
        g.drawText ("changed from the factory map", legend.withTrimmedLeft (17.0f), juce::Justification::centredLeft, true);
    }

    const char* tip = aboutHover ? "About.." : (show_x2xs ? "KelvoProX <=> KelvoProXS" : nullptr);

    if (tip != nullptr)
    {
        const juce::Rectangle<float> box (mousePos.x, mousePos.y - 22.0f, aboutHover ? 60.0f : 190.0f, 22.0f);
        g.setColour (lookAndFeel.findColour (juce::TooltipWindow::backgroundColourId));
        g.fillRoundedRectangle (box, 4.0f);
        g.setColour (lookAndFeel.findColour (juce::TooltipWindow::textColourId));
        g.setFont (lookAndFeel.getTipFont());
        g.drawText (tip, box.toNearestIntEdges(), juce::Justification::centred, true);
    }
}

void ContentComponent::paintLogos (juce::Graphics& g)
{
    // On the dark ground the artwork is drawn in the text's colour, by its shape alone.
    const bool tint = lookAndFeel.isDark();
    g.setColour (lookAndFeel.getPalette().text);

    g.drawImage (logoImage, 24, 24, logoImage.getWidth() / 2, logoImage.getHeight() / 2,
                 0, 0, logoImage.getWidth(), logoImage.getHeight(), tint);

    const auto& shown = isShowingXS() ? xsImage : xImage;
    const auto area = logoArea();
    g.drawImage (shown, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                 0, 0, shown.getWidth(), shown.getHeight(), tint);
}

void ContentComponent::resized()
{
    const auto bounds = getLocalBounds();
    const int groundBottom = SurfaceLayout::groundInset + SurfaceLayout::groundHeight;

    picture.setBounds (bounds);

    auto below = bounds.withTop (groundBottom + 6);
    status.setBounds (below.removeFromBottom (StatusBar::height));
    below.removeFromBottom (8);
    commands.setBounds (below.removeFromBottom (CommandRow::rowHeight).reduced (SurfaceLayout::groundInset, 0));
    below.removeFromBottom (6);
    inspector.setBounds (below.removeFromTop (Inspector::height));

    // The live link's switches, stacked in the logo row right of the wordmark (the function
    // area starts higher up, on the X).
    const int left = logoArea().getRight() + 12;
    followToggle.setBounds (left, 14, 124, 22);
    monitorButton.setBounds (left + 2, 40, 104, 22);
}

void ContentComponent::showFocusRingOn (juce::Component* component)
{
    if (focusRingOn != nullptr)
        repaint (focusRingArea().expanded (4));

    focusRingOn = component;
    repaint (focusRingArea().expanded (4));
}

juce::Rectangle<int> ContentComponent::focusRingArea() const
{
    if (focusRingOn == nullptr || ! isParentOf (focusRingOn) || ! focusRingOn->isVisible())
        return {};

    juce::Component* around = focusRingOn;

    // The picture has the focus as a whole; its selected control is where the keys act.
    if (focusRingOn == &picture)
    {
        auto& shown = const_cast<SurfacePicture&> (picture);
        if (auto* selected = shown.findControl (selection.getSelected()); selected != nullptr && selected->isVisible())
            around = selected;
        else
            return getLocalBounds().reduced (SurfaceLayout::groundInset).withHeight (SurfaceLayout::groundHeight).reduced (2);
    }

    return getLocalArea (around, around->getLocalBounds()).expanded (3);
}

void ContentComponent::paintOverChildren (juce::Graphics& g)
{
    if (const auto area = focusRingArea(); ! area.isEmpty())
        lookAndFeel.drawFocusRing (g, area.toFloat());
}

void ContentComponent::globalFocusChanged (juce::Component* focused)
{
    // A tip never stays over a modal window.
    if (juce::Component::getCurrentlyModalComponent() != nullptr)
        tooltips.hideTip();

    showFocusRingOn (focused != nullptr && focused != this && isParentOf (focused) ? focused : nullptr);

    // A list or a dialog that closed may leave its pixels on a window that was not told to
    // paint them over: the whole panel is painted again.
    repaint();
}
