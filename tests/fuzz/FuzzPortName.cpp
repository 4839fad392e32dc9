// A MIDI port's name, as a device or the system could present it: which product it is, whether
// it is a loader, and which firmware file names fit that product.
#include "tests/fuzz/FuzzInput.h"

#include "norvik_core/DeviceHelpers.h"
#include "norvik_firmware/FirmwareNames.h"
#include "platform/OutsideText.h"
#include "norvik_core/Product.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto name = tesk::OutsideText::fromUtf8 (data, size);
    if (! name.has_value())
        return 0;

    const auto product = norvik::Product::fromDeviceName (*name);
    product.getName();
    norvik::pid2Upgpid ((int) product);

    norvik::DeviceHelpers::looksLikeUpgradePort (*name);
    norvik::DeviceHelpers::validDeviceName (*name, true);

    for (const int id : norvik::Product::allKnownIds())
        norvik::isValidFirmwareName (*name, (unsigned int) id);

    norvik::isValidFirmwareName (*name, (unsigned int) -1);
    return 0;
}
