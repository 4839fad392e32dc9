#pragma once

#include "core/KelvoProX.h"
#include "core/Settings.h"
#include "core/SurfaceState.h"
#include "norvik_core/Product.h"

#include <juce_events/juce_events.h>

class KelvoProX::Impl final : private juce::ValueTree::Listener,
                              private juce::Timer
{
public:
    explicit Impl (tesk::MidiPortSystem& ports);
    ~Impl() override;

    void saveSettings();
    void restoreSettings();
    void setCurrentMode (CtMode mode, juce::UndoManager* undo = nullptr);
    juce::ValueTree findMode (CtMode mode) const;
    juce::Result sendCurrentMapping();
    void createDefaultMaps();
    static juce::ValueTree createDefaultMapFor (CtMode mode);

    juce::Result openFile (const juce::File& file);
    juce::Result openMapData (const void* data, size_t numBytes);
    juce::Result saveCurrentMapping (const juce::File& file);

    /** Writes the settings file now, if the core saves them at all. */
    void writeSettingsFile();

    /** Writes the settings file shortly, if the core saves them at all. */
    void saveSoon();

    bool isSavePending() const { return isTimerRunning(); }

    tesk::MidiPortSystem& ports;
    norvik::PID_S productId = norvik::Product::KelvoProX;
    CtMode currentMode;
    Settings settings;
    juce::ValueTree modesTree { Tags::modes };
    juce::ValueTree currentMapTree;
    SurfaceState surfaceState { [this] { return currentWire(); } };

    /** The bytes the current map would travel as to the surface being edited. */
    std::vector<juce::uint8> currentWire() const;
    std::function<void (const juce::MidiMessage&)> sentMessageObserver;

    bool savesSettings = true;
    juce::NamedValueSet preferences;  // as set in this run; the settings file has the earlier ones
    juce::UndoManager undoManager;
    juce::String setAsideNotice;
    std::function<void()> settingsNoticeObserver;

    /** Keeps the settings file aside after a restore left something out, or holds every write
        when it cannot; says so in setAsideNotice. */
    void keepSettingsAside (const Settings::Contents& contents, const juce::StringArray& problems);

    /** How soon after a change the settings file is written. */
    static constexpr int settingsDelayMs = 300;

private:
    /** The current mode and map follow the modes tree's "current" property and children, also
        when an undo changes them. */
    void followCurrentMode();
    void changed();

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { changed(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { changed(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { changed(); }
    void timerCallback() override;
};
