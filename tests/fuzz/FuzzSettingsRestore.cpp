// The settings read back at start. The first byte says what the rest is: odd, a settings file's
// bytes, decoded as the program decodes its file; even, the text of the saved maps alone. Whatever
// comes back must be whole maps by the loader's own check, each offered mode at most once and in
// mode order, with a current mode among them; saved again, it must read back the same; and the
// settings file's encoding must give back exactly the values it was given.
#include "tests/fuzz/FuzzInput.h"

#include "core/SavedMaps.h"
#include "core/Settings.h"
#include "model/ControllerMap.h"
#include "platform/OutsideText.h"

#include <cstdlib>

namespace
{
    void expect (bool condition)
    {
        if (! condition)
            std::abort();
    }

    juce::String savedText (const juce::ValueTree& modes)
    {
        return modes.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    juce::String text;

    if ((data[0] & 1) != 0)
    {
        juce::StringPairArray values (false);
        if (Settings::decode (juce::MemoryBlock (data + 1, size - 1), values).failed())
            return 0;

        // What the program writes, it reads back as it was.
        juce::StringPairArray again (false);
        expect (Settings::decode (Settings::encode (values), again).wasOk());
        expect (again.getAllKeys() == values.getAllKeys() && again.getAllValues() == values.getAllValues());

        text = values.getValue ("modes", {});
    }
    else
    {
        const auto decoded = tesk::OutsideText::fromUtf8 (data + 1, size - 1);
        if (! decoded.has_value())
            return 0;
        text = *decoded;
    }

    const auto restored = SavedMaps::read (text);

    if (! restored.modes.isValid())
    {
        expect (! restored.problems.isEmpty());
        return 0;
    }

    expect (restored.modes.hasType (Tags::modes));
    expect ((int) CtMode (restored.modes.getProperty ("current").toString()) < CtMode::numMappedModes);

    int previous = -1;
    for (const auto& map : restored.modes)
    {
        expect (SavedMaps::checkMap (map).wasOk());
        const int mode = CtMap (map).getCtMode();
        expect (mode > previous && mode < CtMode::numMappedModes);
        previous = mode;
    }

    // Saved again, the same comes back, and nothing is left out but the maps that were missing.
    const auto again = SavedMaps::read (savedText (restored.modes));
    expect (again.modes.isEquivalentTo (restored.modes));
    for (const auto& problem : again.problems)
        expect (problem.startsWith ("there is no saved map of"));
    expect (again.problems.size() == CtMode::numMappedModes - restored.modes.getNumChildren());

    return 0;
}
