#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The program's persistent settings: one properties file, written at shutdown.

    Its folder is "NorvikSound/KelvoProX" in the framework's usual place; the environment
    variable TESK_SETTINGS_DIR (an absolute folder) moves it, so tests never touch the
    user's or the system's folders. */
class Settings
{
public:
    Settings();

    juce::ApplicationProperties properties;

    /** The storage options in use (the folder redirect applied). */
    static juce::PropertiesFile::Options storageOptions();

    /** Settings files that could not be read and were moved aside, with ".bad" added to their
        names, before the framework opened them. */
    const juce::Array<juce::File>& getFilesSetAside() const { return setAside; }

private:
    void setAsideUnreadableFiles();

    juce::Array<juce::File> setAside;
};
