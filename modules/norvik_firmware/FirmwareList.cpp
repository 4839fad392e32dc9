/*
 * Reads catalogue entries held as ValueTree children with name, version, fw and sha256 properties,
 * and picks entries by their version.
 */
#include "norvik_firmware/CatalogueService.h"

#include "norvik_core/Network.h"

namespace norvik::FirmwareList
{

juce::String itemText (const juce::ValueTree& entry)
{
    return entry.getProperty ("name").toString() + " v" + entry.getProperty ("version").toString();
}

juce::String downloadAddress (const juce::ValueTree& firmwares, int index)
{
    // Rejects negative indices as well as indices at or past the child count.
    if (! juce::isPositiveAndBelow (index, firmwares.getNumChildren()))
        return {};

    return Network::getServerBase() + firmwares.getChild (index).getProperty ("fw").toString();
}

juce::String publishedSha256 (const juce::ValueTree& entry)
{
    return entry.getProperty ("sha256").toString().trim().toLowerCase();
}

bool publishesSha256 (const juce::ValueTree& entry)
{
    // Presence alone counts, so an attribute holding "" still returns true while publishedSha256
    // returns empty.
    return entry.hasProperty ("sha256");
}

bool isSha256 (const juce::String& text)
{
    return text.length() == 64 && text.containsOnly ("0123456789abcdefABCDEF");
}

int compareVersions (const juce::String& a, const juce::String& b)
{
    // Split on dots. A part missing from the shorter version reads as an empty string, whose
    // number is 0.
    const auto partsA = juce::StringArray::fromTokens (a.trim(), ".", {});
    const auto partsB = juce::StringArray::fromTokens (b.trim(), ".", {});

    for (int i = 0; i < juce::jmax (partsA.size(), partsB.size()); ++i)
    {
        const auto numberA = partsA[i].getLargeIntValue();
        const auto numberB = partsB[i].getLargeIntValue();

        if (numberA != numberB)
            return numberA < numberB ? -1 : 1;

        // Equal numbers can hide different text, such as "2a" and "2b", which compareNatural then
        // orders. "1.10" against "1.9" is settled earlier, by 10 over 9.
        if (const int text = partsA[i].compareNatural (partsB[i]); text != 0)
            return text;
    }

    return 0;
}

int indexOfLatest (const juce::ValueTree& firmwares)
{
    int best = -1;

    // Strictly greater, so among equal versions the first entry wins.
    for (int i = 0; i < firmwares.getNumChildren(); ++i)
        if (best < 0 || compareVersions (firmwares.getChild (i).getProperty ("version").toString(),
                                         firmwares.getChild (best).getProperty ("version").toString()) > 0)
            best = i;

    return best;
}

int indexOfVersion (const juce::ValueTree& firmwares, const juce::String& version)
{
    for (int i = 0; i < firmwares.getNumChildren(); ++i)
        if (firmwares.getChild (i).getProperty ("version").toString().trim() == version.trim())
            return i;

    return -1;
}

} // namespace norvik::FirmwareList
