/*
 * Says where and how the settings file is kept: one compressed binary file shared by all users,
 * written three seconds after a change. An absolute path in TESK_SETTINGS_DIR replaces the folder;
 * a relative or empty value is ignored.
 */
#include "Settings.h"

juce::PropertiesFile::Options Settings::storageOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "KelvoProX";
    options.folderName = "NorvikSound/KelvoProX";
    options.filenameSuffix = ".conf";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = true;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.processLock = nullptr;

    // An absolute folder name replaces the framework's default location.
    const auto redirect = juce::SystemStats::getEnvironmentVariable ("TESK_SETTINGS_DIR", {}).trim();
    if (juce::File::isAbsolutePath (redirect))
        options.folderName = redirect;

    return options;
}

Settings::Settings()
{
    properties.setStorageParameters (storageOptions());
}
