#pragma once

#include <juce_core/juce_core.h>

namespace tesk { class MidiPortSystem; }

namespace norvik
{

/** What the programs know of the maker's port names, in one place: which ports are a KelvoPro
    surface's, which outputs the editor offers for sending a map, and the name a device presents
    while it runs its firmware loader (the upgrader's lists and checks). Which product a name
    belongs to is the product catalogue's (Product::fromDeviceName). */
struct DeviceHelpers final
{
    /** True for the names of KelvoPro ports ("Kelvo" and "Pro", in any case). */
    static bool isKelvoProPort (const juce::String& name);

    /** The outputs the editor offers for sending a map: a KelvoPro's, or a Norvik MIDI
        interface's ("norvik" and "midi", in any case). */
    static bool validDeviceName (const juce::String& name);

    /** The names of a port list that validDeviceName accepts, in its order, each once
        (case-sensitive), no empty or blank names. */
    static juce::StringArray filterDeviceNames (const juce::StringArray& portNames);

    /** Output names when `outputs` is true, input names otherwise: blank names dropped, each
        name once (first occurrence kept), otherwise in the system's order. */
    static juce::StringArray getDeviceNames (bool outputs, tesk::MidiPortSystem& ports);

    /** Not strict: every name. Strict: only the loader's ports (case-sensitive). */
    static bool validDeviceName (const juce::String& name, bool strict);

    /** What a device presents while it runs its firmware loader. */
    static constexpr const char* upgradePortName = "Norvik firmware upgrade";

    /** True when `name` holds the loader's port name as a whole word, in any case. */
    static bool looksLikeUpgradePort (const juce::String& name);
};

} // namespace norvik
