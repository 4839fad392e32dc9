#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The program's persistent settings: one file in the framework's compressed binary property
    format, read at start and written after changes.

    On Linux it is $XDG_CONFIG_HOME/NorvikSound/KelvoProX.conf (~/.config/… by default), per
    user; the first time there is none, the file earlier versions kept in /var/NorvikSound or
    ~/NorvikSound is read instead, and left where it is. On macOS and Windows it is in the
    framework's usual place for settings common to all users when that can be written, else in
    the user's own. The environment variable TESK_SETTINGS_DIR (an absolute folder) moves it, so
    tests never touch the user's or the system's folders.

    The file is read and written here, not by the framework's properties file: reading takes
    only a regular file, bounded and checked whole before any value is used, and writing goes
    through the checked whole-file writer, so that a full disk never leaves a cut-off file. */
class Settings final
{
public:
    Settings();

    /** The storage options that say where the file is (the folder redirect applied). */
    static juce::PropertiesFile::Options storageOptions();

    /** The file the settings are written to. */
    const juce::File& getFile() const { return file; }

    /** The settings as read, or why they could not be. */
    struct Contents
    {
        juce::File readFrom;             // none when there was no file to read
        juce::StringPairArray values;
        juce::String problem;            // not empty: the file is there, but could not be read
    };

    /** Reads the file, or the old location's once there is no file yet. */
    Contents read() const;

    /** Keeps a copy of what `contents` was read from beside the settings file, as
        KelvoProX.conf.bad, or .bad.2, .bad.3 … when earlier copies are there: an earlier copy is
        never overwritten. Gives the copy's file, or fails saying why. */
    juce::Result keepCopy (const Contents& contents, juce::File& copy) const;

    /** Writes the values as the whole file. Refused while writes are held. */
    juce::Result write (const juce::StringPairArray& values);

    /** Why the last write failed; empty once a write succeeded (and before any). */
    const juce::String& getWriteProblem() const { return writeProblem; }

    /** Stops every write for the rest of the run: for a file that could not be read and could
        not be kept aside either, which a write would destroy. */
    void holdWrites (const juce::String& why);

    /** Where earlier versions kept the settings on Linux (none elsewhere, and none while the
        folder is redirected), newest first. */
    static juce::Array<juce::File> oldLocations();

    /** The values as the file holds them: "CPRP", then the count, keys and values, compressed. */
    static juce::MemoryBlock encode (const juce::StringPairArray& values);

    /** The values of a settings file's bytes, or why they are not a settings file. */
    static juce::Result decode (const juce::MemoryBlock& bytes, juce::StringPairArray& values);

private:
    juce::File file;
    juce::String writeProblem, held;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Settings)
};
