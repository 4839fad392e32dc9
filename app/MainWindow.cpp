/*
 * Builds the editor's main window around the editor panel and sends the menu commands to it. The
 * window owns a zoom wrapper, and the wrapper holds the panel; the two raw pointers reach both of
 * them. On macOS the commands sit in the application menu; elsewhere the same items show on a
 * right click on the panel. Both routes end in MenuBar::menuItemSelected, which calls back into
 * the window. The zoom is read from the core's preferences at start, and each change is written
 * back there.
 */
#include "app/Main.h"

#include "editor/AboutComponent.h"
#include "editor/ContentComponent.h"
#include "editor/ZoomedPanel.h"
#include "core/KelvoProX.h"
#include "core/ProjectInfo.h"

KelvoProXApplication::MainWindow::MainWindow (const juce::String& title, KelvoProX& c)
    : juce::DocumentWindow (title, juce::Colour (0xffeeeeee),
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true),
      core (c)
{
    setUsingNativeTitleBar (true);

    extraAppleMenuItems.addItem (aboutItemId, juce::String ("About ") + ProjectInfo::projectName, true, false);
    // These two items are the whole application menu on macOS; menuItems() copies them and adds
    // the look and zoom items for the right-click menu.
    extraAppleMenuItems.addItem (exportPictureItemId, juce::String::fromUTF8 ("Export Picture\xe2\x80\xa6"), true, false);

   #if JUCE_MAC
    juce::MenuBarModel::setMacMainMenu (&menuBar, &extraAppleMenuItems, {});
   #endif

    panel = new ContentComponent (core);
    zoomed = new ZoomedPanel (*panel);
    // Passing true makes the window follow the wrapper's size, so a zoom change resizes the window
    // as well.
    setContentOwned (zoomed, true);
    setResizable (false, false);
    setBackgroundColour (panel->getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    // A stored "1.25" starts at 125 %; with nothing stored the default "1" gives 100 %.
    zoomed->setZoom ((float) core.getPreference ("zoom", "1").getDoubleValue());

    panel->onZoom = [this] (int direction) { zoom (direction); };

    // The title names the map file and whether the maps changed since it was loaded or saved.
    panel->onTitleChange = [this] (const juce::String& newTitle) { setName (newTitle); };
    panel->showState();

   #if ! JUCE_MAC
    // No application menu here: the same items are offered on a right click in the window.
    panel->addMouseListener (this, false);
   #endif

    // The size is already the content's; this only centres the window on the screen.
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
}

void KelvoProXApplication::MainWindow::openHandedOverFile (const juce::File& file)
{
    panel->openHandedOverFile (file);
}

KelvoProXApplication::MainWindow::~MainWindow()
{
    // The base class deletes the content after this body has run, so the panel must not reach this
    // half-destroyed window through the callback.
    panel->onTitleChange = nullptr;

   #if JUCE_MAC
    juce::MenuBarModel::setMacMainMenu (nullptr, nullptr, {});
   #endif

    panel->removeMouseListener (this);
}

void KelvoProXApplication::MainWindow::zoom (int direction)
{
    // Direction 0 always asks for 1.0; 1 or -1 asks for the current zoom plus or minus one step,
    // and setZoom reports the value it actually took.
    const float wanted = direction == 0 ? 1.0f : zoomed->getZoom() + (float) direction * ZoomedPanel::zoomStep;
    const float taken = zoomed->setZoom (wanted);
    // The value taken is stored, not the one asked for, with two decimals (for example "1.50"), so
    // the next start opens at the same zoom.
    core.setPreference ("zoom", juce::String (taken, 2));

    // A larger window that would run off the screen moves back onto it.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds()))
        setBounds (getBounds().constrainedWithin (display->userArea));
}

juce::PopupMenu KelvoProXApplication::MainWindow::menuItems() const
{
    auto menu = extraAppleMenuItems;
    menu.addSeparator();
    menu.addItem (darkLookItemId, "Dark Look", true, panel->isDarkLook());
    // At the zoom limits the item is disabled rather than hidden, so the menu keeps the same
    // layout.
    menu.addItem (zoomInItemId, "Zoom In (Ctrl+plus)", zoomed->getZoom() < ZoomedPanel::maxZoom, false);
    menu.addItem (zoomOutItemId, "Zoom Out (Ctrl+minus)", zoomed->getZoom() > ZoomedPanel::minZoom, false);
    menu.addItem (actualSizeItemId, "Actual Size (Ctrl+0)", true, false);
    return menu;
}

bool KelvoProXApplication::MainWindow::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        juce::JUCEApplication::quit();
        return true;
    }

    // After a dialog closes no component may hold the focus, and the key lands here first;
    // the panel's own keys (R) must work all the same.
    if (panel != nullptr && ! panel->hasKeyboardFocus (true))
        return panel->keyPressed (key);

    return juce::Component::keyPressed (key);
}

void KelvoProXApplication::MainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}

void KelvoProXApplication::MainWindow::mouseDown (const juce::MouseEvent& event)
{
    // A right click on one of the panel's own widgets has that widget as its original component
    // and opens no menu here.
    if (! event.mods.isPopupMenu() || event.originalComponent != panel)
        return;

    menuItems().showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                                       [this] (int result)
                                       {
                                           // 0 means the menu closed with no choice; -1 passes the
                                           // check in menuItemSelected.
                                           if (result != 0)
                                               menuBar.menuItemSelected (result, -1);
                                       });
}

void KelvoProXApplication::MainWindow::MenuBar::menuItemSelected (int itemId, int topLevelMenuIndex)
{
    // Only the application menu and the popup are handled here, and both pass a negative index;
    // the menu bar itself has no menus.
    if (topLevelMenuIndex >= 0)
        return;

    if (itemId == aboutItemId)
        window.showAboutDialog();
    else if (itemId == exportPictureItemId)
        window.exportPicture();
    else if (itemId == darkLookItemId)
    {
        window.panel->setDarkLook (! window.panel->isDarkLook());
        // The window's own background is set again so that it matches the new look.
        window.setBackgroundColour (window.panel->getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    }
    else if (itemId == zoomInItemId || itemId == zoomOutItemId || itemId == actualSizeItemId)
        window.zoom (itemId == zoomInItemId ? 1 : (itemId == zoomOutItemId ? -1 : 0));
}

void KelvoProXApplication::MainWindow::exportPicture()
{
    panel->exportPicture();
}

void KelvoProXApplication::MainWindow::showAboutDialog()
{
    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned (new AboutComponent());
    options.dialogTitle = "About Kelvo Pro X/XS";
    options.componentToCentreAround = nullptr;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;

    // launchAsync can return null, and then there is no dialog to show tooltips in.
    if (auto* dialog = options.launchAsync())
        panel->showTooltipsIn (*dialog);
}
