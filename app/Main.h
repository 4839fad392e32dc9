#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/EditorLookAndFeel.h"
#include "platform/SingleInstance.h"

class ContentComponent;
class KelvoProX;
class ZoomedPanel;
namespace tesk { class MidiPortSystem; }

/** The application object: one running instance, the MIDI ports, the core, and the main window. */
class KelvoProXApplication final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;

    // The instance check is made in initialise(), by hand.
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    void initializeApplication();
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    /** Native title bar, minimise and close buttons, the editor panel as content, Escape to quit,
        and an "About KelvoProX" item in the application menu. */
    class MainWindow final : public juce::DocumentWindow
    {
    public:
        MainWindow (const juce::String& title, KelvoProX& core);
        ~MainWindow() override;

        /** Loads a map file handed over from outside into the editor panel. */
        void openHandedOverFile (const juce::File& file);

        bool keyPressed (const juce::KeyPress& key) override;
        void closeButtonPressed() override;
        void mouseDown (const juce::MouseEvent& event) override;

        /** Asks where to write a picture of the current map, and writes it. */
        void exportPicture();

        static constexpr int aboutItemId = 100;
        static constexpr int exportPictureItemId = 101;
        static constexpr int darkLookItemId = 102;
        static constexpr int zoomInItemId = 103;
        static constexpr int zoomOutItemId = 104;
        static constexpr int actualSizeItemId = 105;

        /** Zooms in (1), out (-1) or back to 100 % (0), and keeps the zoom for the next start. */
        void zoom (int direction);

        /** Opens a new, independent About dialog. */
        void showAboutDialog();

        class MenuBar final : public juce::MenuBarModel
        {
        public:
            explicit MenuBar (MainWindow& owner) : window (owner) {}

            juce::StringArray getMenuBarNames() override { return {}; }
            juce::PopupMenu getMenuForIndex (int, const juce::String&) override { return {}; }
            void menuItemSelected (int itemId, int topLevelMenuIndex) override;

        private:
            MainWindow& window;
        };

    private:
        /** The application menu's items, with the look's and the zoom's as they are now. */
        juce::PopupMenu menuItems() const;

        MenuBar menuBar { *this };
        KelvoProX& core;
        ContentComponent* panel = nullptr;   // inside the content, owned by the window
        ZoomedPanel* zoomed = nullptr;       // the content, owned by the window
        juce::PopupMenu extraAppleMenuItems;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
    };

private:
    /** True when another instance runs: this one has handed it the files, or said why not. */
    bool handOverToRunningInstance (const juce::StringArray& files);

    /** Opens files handed over at start or by a later start, the window brought to the front. */
    void openHandedOverFiles (const juce::StringArray& files);

    std::unique_ptr<tesk::SingleInstance> singleInstance;

    // Made in this order at start and gone in the reverse order: the core sends through the
    // ports, and the window edits the core's maps.
    std::unique_ptr<tesk::MidiPortSystem> ports;
    std::unique_ptr<KelvoProX> core;
    std::unique_ptr<EditorLookAndFeel> lookAndFeel;
    std::unique_ptr<MainWindow> mainWindow;
};
