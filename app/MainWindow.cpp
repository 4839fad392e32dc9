#include "app/Main.h"

#include "editor/AboutComponent.h"
#include "editor/ContentComponent.h"
#include "core/ProjectInfo.h"

KelvoProXApplication::MainWindow::MainWindow (const juce::String& title, KelvoProX& core)
    : juce::DocumentWindow (title, juce::Colour (0xffeeeeee),
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true)
{
    setUsingNativeTitleBar (true);

    extraAppleMenuItems.addItem (aboutItemId, juce::String ("About ") + ProjectInfo::projectName, true, false);
    extraAppleMenuItems.addItem (exportPictureItemId, juce::String::fromUTF8 ("Export Picture\xe2\x80\xa6"), true, false);

   #if JUCE_MAC
    juce::MenuBarModel::setMacMainMenu (&menuBar, &extraAppleMenuItems, {});
   #endif

    panel = new ContentComponent (core);
    setContentOwned (panel, true);
    setResizable (false, false);

    // The title names the map file and whether the maps changed since it was loaded or saved.
    panel->onTitleChange = [this] (const juce::String& newTitle) { setName (newTitle); };
    panel->showState();

   #if ! JUCE_MAC
    // No application menu here: the same items are offered on a right click in the window.
    if (auto* content = getContentComponent())
        content->addMouseListener (this, false);
   #endif

    centreWithSize (getWidth(), getHeight());
    setVisible (true);
}

void KelvoProXApplication::MainWindow::openHandedOverFile (const juce::File& file)
{
    panel->openHandedOverFile (file);
}

KelvoProXApplication::MainWindow::~MainWindow()
{
    panel->onTitleChange = nullptr;

   #if JUCE_MAC
    juce::MenuBarModel::setMacMainMenu (nullptr, nullptr, {});
   #endif

    if (auto* content = getContentComponent())
        content->removeMouseListener (this);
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
    if (auto* content = getContentComponent(); content != nullptr && ! content->hasKeyboardFocus (true))
        content->keyPressed (key);

    return juce::Component::keyPressed (key);
}

void KelvoProXApplication::MainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}

void KelvoProXApplication::MainWindow::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isPopupMenu() || event.originalComponent != getContentComponent())
        return;

    extraAppleMenuItems.showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                                       [this] (int result)
                                       {
                                           if (result != 0)
                                               menuBar.menuItemSelected (result, -1);
                                       });
}

void KelvoProXApplication::MainWindow::MenuBar::menuItemSelected (int itemId, int topLevelMenuIndex)
{
    if (topLevelMenuIndex >= 0)
        return;

    if (itemId == aboutItemId)
        showAboutDialog();
    else if (itemId == exportPictureItemId)
        window.exportPicture();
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
    options.launchAsync();
}
