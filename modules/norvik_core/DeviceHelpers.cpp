/*
 * Sorts MIDI port names for the programs. Case-insensitive substring tests pick out KelvoPro and
 * Norvik MIDI ports. filterDeviceNames keeps each accepted name of a list once, while
 * getDeviceNames reads a port system's input or output names and drops only blank and repeated
 * ones. looksLikeUpgradePort finds the loader's name as a whole word in any case.
 */
#include "norvik_core/DeviceHelpers.h"

#include "platform/MidiPorts.h"

namespace norvik
{

bool DeviceHelpers::isKelvoProPort (const juce::String& name)
{
    return name.containsIgnoreCase ("kelvo") && name.containsIgnoreCase ("pro");
}

bool DeviceHelpers::validDeviceName (const juce::String& name)
{
    return isKelvoProPort (name) || (name.containsIgnoreCase ("norvik") && name.containsIgnoreCase ("midi"));
}

juce::StringArray DeviceHelpers::filterDeviceNames (const juce::StringArray& portNames)
{
    juce::StringArray names;

    for (const auto& name : portNames)
        if (name.trim().isNotEmpty() && validDeviceName (name))
            names.addIfNotAlreadyThere (name, false);

    return names;
}

juce::StringArray DeviceHelpers::getDeviceNames (bool outputs, tesk::MidiPortSystem& ports)
{
    const auto listed = outputs ? ports.getOutputNames() : ports.getInputNames();
    juce::StringArray names;

    // The two-argument check is called with strict false, which accepts every name, so here only
    // blank and already listed names are left out.
    for (const auto& name : listed)
        if (name.trim().isNotEmpty() && ! names.contains (name) && validDeviceName (name, false))
            names.add (name);

    return names;
}

bool DeviceHelpers::validDeviceName (const juce::String& name, bool strict)
{
    return ! strict || name.contains (upgradePortName);
}

bool DeviceHelpers::looksLikeUpgradePort (const juce::String& name)
{
    const auto words = juce::String (upgradePortName).toLowerCase();
    const auto text = name.toLowerCase();

    // Every occurrence is tried, not only the first. In "norvik firmware upgrader, norvik firmware
    // upgrade" the first match ends before 'r' and fails, so the search resumes one character
    // later; the second match ends the text, follows a space, and passes.
    for (int from = text.indexOf (words); from >= 0; from = text.indexOf (from + 1, words))
    {
        const auto end = from + words.length();
        const bool startsWord = from == 0 || ! juce::CharacterFunctions::isLetterOrDigit (text[from - 1]);
        const bool endsWord = end == text.length() || ! juce::CharacterFunctions::isLetterOrDigit (text[end]);

        if (startsWord && endsWord)
            return true;
    }

    return false;
}

} // namespace norvik
