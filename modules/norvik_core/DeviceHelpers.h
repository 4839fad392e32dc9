#pragma once

#include <juce_core/juce_core.h>

namespace tesk { class MidiPortSystem; }

namespace norvik
{

/** Port names as the upgrader sees them, read through the program's MIDI port layer. */
struct DeviceHelpers final
{
    /** Output names when `outputs` is true, input names otherwise: blank names dropped, each
        name once (first occurrence kept), otherwise in the system's order. */
    static juce::StringArray getDeviceNames (bool outputs);
    static juce::StringArray getDeviceNames (bool outputs, tesk::MidiPortSystem& ports);

    /** Not strict: every name. Strict: only the loader's ports (case-sensitive). */
    static bool validDeviceName (const juce::String& name, bool strict);

    /** What a device presents while it runs its firmware loader. */
    static constexpr const char* upgradePortName = "Norvik firmware upgrade";

    /** True when `name` holds the loader's port name as a whole word, in any case. */
    static bool looksLikeUpgradePort (const juce::String& name);
};

} // namespace norvik
