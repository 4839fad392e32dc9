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
    : core (c), document (core), modes (core.getModesTree()), surface (core, core.getPorts())
{
    setLookAndFeel (&lookAndFeel);

    tooltipWindow.setMillisecondsBeforeTipAppears (0);

    // The picture lies under the rows, which lie over its lower part.
    addAndMakeVisible (picture);
    addAndMakeVisible (choosers);
    addAndMakeVisible (commands);
    addAndMakeVisible (status);

    choosers.onModeChosen = [this] (CtMode mode)
    {
        document.switchMode (mode);
        stabilizeControls();
        showState();
    };

    commands.onCommand = [this] (CommandRow::Command command) { runCommand (command); };
    status.onFollowChanged = [this] (bool follow) { surface.setFollowSurface (follow); };
    status.onMonitor = [this] { openMonitor(); };

    logoImage = loadImage (BinaryData::NorvikLogo_png, BinaryData::NorvikLogo_pngSize);
    xImage = loadImage (BinaryData::KelvoProX_png, BinaryData::KelvoProX_pngSize);
    xsImage = loadImage (BinaryData::KelvoProXS_png, BinaryData::KelvoProXS_pngSize);

    core.setPID (norvik::Product::KelvoProX);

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
        status.show (notice + "\n(Click to dismiss.)", document.getOutputText());
    else
        status.show (document.getStatus(), document.getOutputText());

    const bool due = document.isSendDue();
    commands.showSendDue (due, due ? "The surface has not received this map yet" : "The surface holds this map");

    if (onTitleChange != nullptr)
        onTitleChange (document.getWindowTitle());
}

void ContentComponent::stabilizeControls()
{
    picture.rebind();
    choosers.refresh();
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
        monitorWindow = std::make_unique<MonitorWindow> (surface, core.getSurfaceState());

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
    const auto scene = MapPicture::layOut (MapPicture::describe (core.getCurrentMap(), isShowingXS(), document.getMapName()));
    const auto result = Picture::writeFile (scene, file, Picture::defaultScale);

    document.tell (result.wasOk() ? "Exported the picture to " + file.getFileName()
                                  : "Could not export the picture: " + result.getErrorMessage());
    showState();
    return result;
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
    options.launchAsync();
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

    const auto& shown = isShowingXS() ? xsImage : xImage;
    const auto area = logoArea();
    g.drawImage (shown, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                 0, 0, shown.getWidth(), shown.getHeight(), false);
}

void ContentComponent::resized()
{
    picture.setBounds (getLocalBounds());
    choosers.setBounds (0, getHeight() - 85, getWidth(), AttributeChoosers::rowHeight);
    commands.setBounds (0, getHeight() - 33, getWidth(), CommandRow::rowHeight);

    // The logo row's free space: two lines of status, and the surface's own switches under them.
    status.setBounds (356, 8, 320, 54);
}
