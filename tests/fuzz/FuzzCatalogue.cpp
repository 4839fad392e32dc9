// A catalogue document as the server could send it, read into the firmware list of a product,
// and what the chooser and the tool read from that list.
#include "tests/fuzz/FuzzInput.h"

#include "norvik_firmware/CatalogueService.h"
#include "norvik_core/Product.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzz::Input input (data, size);

    const int productIds[] { 94, 130, 89, 79, 101, 2000, -1 };
    const int productId = productIds[input.byte() % 7];
    const auto document = input.bytes (input.remaining());

    juce::ValueTree firmwares;
    if (norvik::Product::parseCatalogue (document.getData(), document.getSize(), productId, firmwares).failed())
        return 0;

    for (int i = 0; i < firmwares.getNumChildren(); ++i)
    {
        const auto entry = firmwares.getChild (i);
        norvik::FirmwareList::itemText (entry);
        norvik::FirmwareList::publishedSha256 (entry);
        norvik::FirmwareList::downloadAddress (firmwares, i);
        norvik::FirmwareList::indexOfVersion (firmwares, entry.getProperty ("version").toString());
    }

    norvik::FirmwareList::indexOfLatest (firmwares);
    return 0;
}
