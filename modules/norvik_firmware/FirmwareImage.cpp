/*
 * Formats sizes and byte counts for messages. Decides whether an image may go to a product's
 * loader, judging by its size and, when asked, by its file name.
 */
#include "norvik_firmware/FirmwareImage.h"

#include "norvik_core/Product.h"
#include "norvik_firmware/FirmwareNames.h"
#include "norvik_firmware/UpgradeProtocol.h"

namespace norvik
{

juce::String withThousands (juce::int64 number)
{
    // Works on the magnitude and adds the sign last. Commas go in every three digits from the
    // right, so the indices to the left stay valid: 1234567 becomes 1234,567 at i = 4, then
    // 1,234,567 at i = 1.
    auto digits = juce::String (std::abs (number));
    for (int i = digits.length() - 3; i > 0; i -= 3)
        digits = digits.substring (0, i) + "," + digits.substring (i);
    return (number < 0 ? "-" : "") + digits;
}

juce::String describeSize (juce::int64 bytes)
{
    // Below 1000 the exact count is shown, singular only for 1. 3300 gives "3.3 kB".
    if (bytes < 1000)
        return juce::String (bytes) + (bytes == 1 ? " byte" : " bytes");

    return juce::String ((double) bytes / 1000.0, 1) + " kB";
}

juce::String FirmwareImage::describe() const
{
    return fileName + " (" + describeSize (size) + (version.isNotEmpty() ? ", version " + version : juce::String()) + ")";
}

juce::String FirmwareImage::versionOrName() const
{
    return version.isNotEmpty() ? "version " + version : fileName;
}

juce::Result checkFirmwareImage (const FirmwareImage& image, int productId, bool checkName)
{
    const auto again = juce::String (" Choose another file.");

    // The checks run empty, too small, too large, then name, so the first one that fails names the
    // reason.
    if (image.size <= 0)
        return juce::Result::fail (image.fileName + " is empty: it holds no firmware." + again);

    if (image.size < minimumImageSize)
        return juce::Result::fail (image.fileName + " is only " + describeSize (image.size)
                                   + ", too small for a firmware image (at least " + juce::String (minimumImageSize)
                                   + " bytes)." + again);

    if (image.size > maximumImageSize)
        return juce::Result::fail (image.fileName + " is " + withThousands (image.size)
                                   + " bytes, larger than the largest firmware image (" + withThousands (maximumImageSize)
                                   + " bytes)." + again);

    // The name is compared without its extension and lower-cased. An id with no naming rule
    // passes.
    if (checkName && ! isValidFirmwareName (firmwareNameOf (image.fileName), (unsigned int) productId))
        return juce::Result::fail ("Not the matching firmware! The " + Product (productId).getName() + " expects "
                                   + expectedFirmwareNames ((unsigned int) productId) + ", not " + image.fileName + "."
                                   + again);

    return juce::Result::ok();
}

} // namespace norvik
