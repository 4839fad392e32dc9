#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include <functional>

#include "model/ControllerMap.h"
#include "norvik_core/ProductId.h"

namespace tesk { class MidiPortSystem; }
class SurfaceState;

/** The program's core: one controller map per offered mode, the current mode, the product id
    of the surface model being edited, the MIDI output chosen for sending, and the settings.

    The editor's start-up and the tool's commands each make one and hand it down by reference;
    nothing in it is shared with another core, so two can live side by side. */
class KelvoProX
{
public:
    /** The factory map of every offered mode, MCP current. Maps are sent through `ports`,
        which must outlive the core. */
    explicit KelvoProX (tesk::MidiPortSystem& ports);
    virtual ~KelvoProX();

    /** The MIDI ports this core sends through. */
    tesk::MidiPortSystem& getPorts() const;

    /** The mode named by the current map (Nuendo when there is no current map). */
    CtMode getCurrCtMode() const;
    void setControlMode (CtMode mode);

    void setPID (norvik::PID_S productId);
    norvik::PID_S getPID() const;

    /** Puts back the four maps and the current mode from the settings file, map by map: a map
        that cannot be read keeps its factory map, the file is kept beside itself as ".bad" (or
        ".bad.2" …), and getSettingsNotice says so. A file that cannot be kept aside is never
        written over: the settings are then not saved in this run. */
    void restoreSettings();

    /** What the user must know about the settings, for as long as it holds: that saved maps were
        set aside at start (until acknowledgeSettingsNotice), and that the settings could not be
        saved (until a save succeeds). Empty when there is nothing to tell. */
    juce::String getSettingsNotice() const;

    /** The user has read that maps were set aside. */
    void acknowledgeSettingsNotice();

    /** Called on the message thread whenever getSettingsNotice may have changed. */
    void setSettingsNoticeObserver (std::function<void()> observer);

    /** Whether the core writes the settings file, shortly after each change and when it is
        deleted (the editor's does; a script's need not). */
    void setSavesSettingsOnExit (bool shouldSave);

    /** Whether a write of the settings waits for its moment (a change was made moments ago). */
    bool isSavePending() const;

    /** A preference of the editor's own (its look, its zoom), kept with the settings; `fallback`
        when none was kept. */
    juce::String getPreference (const juce::String& key, const juce::String& fallback) const;
    void setPreference (const juce::String& key, const juce::String& value);

    /** Every change to the maps made through the core is recorded here, one transaction for
        each: an edit, a reset, a loaded file, a mode switch. */
    juce::UndoManager& getUndoManager();

    /** Restores the current mode's factory map, as one step to undo; false, and no step, when
        the map already was the factory map. */
    bool resetCurrentMap();

    void setCurrentOutputDevice (const juce::String& portName);
    const juce::String& getCurrentOutputDevice() const;

    /** The chosen output as everything shows it: there or not, in its loader or being
        upgraded, and whether it holds the current map. */
    SurfaceState& getSurfaceState();

    /** The current map, shared: edits through it are edits of the core's map. */
    CtMap getCurrentMap() const;

    /** The tree of all maps (type "modes"), shared. */
    juce::ValueTree getModesTree() const;

    /** Loads a map file in place of the stored map of the mode it names, and makes that mode current. */
    juce::Result openFile (const juce::File& file);

    /** The same for a map file's contents already in memory. */
    juce::Result openMapData (const void* data, size_t numBytes);

    /** Writes the current map to a file, replacing it only once the whole file is written. */
    juce::Result saveCurrentMapping (const juce::File& file);

    /** Sends the current map to the chosen MIDI output. Blocks for the whole transfer. */
    juce::Result sendCurrentMapping();

    /** Told of every message a transfer sends, right after it went, on the sending thread (the
        monitor's record of what went to the surface); nothing to stop it. */
    void setSentMessageObserver (std::function<void (const juce::MidiMessage&)> observer);

private:
    class Impl;
    std::unique_ptr<Impl> pimpl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KelvoProX)
};
