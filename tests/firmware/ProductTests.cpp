/*
 * Pins down how product ids come from port names, how ids map to display names and to shared
 * upgrade ids, which port and firmware file names are accepted, and how port lists are filtered.
 * Most tests are table-driven: each row pairs an input with the expected answer, and a failing row
 * names its input through the streamed message. The tables expect id 2000 for any name that
 * matches no pattern, and a Product built from 2000 reports itself unknown. The tests call only
 * static and value functions, so they share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "norvik_core/DeviceHelpers.h"
#include "norvik_firmware/FirmwareNames.h"
#include "platform/MidiPorts.h"
#include "norvik_core/Product.h"

namespace
{
// One row of the port-name table: the name as the system lists it, and the product id
// fromDeviceName must return for it.
struct NameCase
{
    const char* portName;
    int expectedId;
};

// At least one name per pattern, plus the names that only the order of the patterns tells apart.
const NameCase portNames[] {
    { " Kelvo Pro XS ", 130 }, { "KELVO PRO XS MIDI 1", 130 }, { "Kelvo Pro X", 94 }, { "kelvo pro x", 94 },
    { "Kelvo Pro G2", 176 }, { "Kelvo_Pro-G2", 176 }, { "Kelvo Ex G2", 177 }, { "Kelvo-Ex Port G2", 177 },
    { "Kelvo Pro", 79 }, { "Kelvo Ex", 89 }, { "KelvoPro XS", 2000 },
    { "Stagea M+", 156 }, { "Stagea M", 117 }, { "Stagea X+", 161 }, { "Stagea X", 118 }, { "Stagea B+", 170 },
    { "Stagea Air", 186 }, { "StageaNano", 179 }, { "Stagea Nano", 2000 },
    { "Keyra 3X", 147 }, { "Keyra 4X", 148 }, { "Keyra 5X", 149 }, { "Keyra 6X", 150 }, { "Keyra 8X", 151 },
    { "Keyra 3S VST", 133 }, { "Keyra 3S (DX III)", 133 }, { "Keyra 4S VST", 134 }, { "Keyra 4S (DX III)", 134 },
    { "Keyra 5S VST", 135 }, { "Keyra 5S (DX III)", 135 }, { "Keyra 6S VST", 136 }, { "Keyra 6S (DX III)", 136 },
    { "Keyra 8S VST", 137 }, { "Keyra 8S (DX III)", 137 },
    { "Keyra 3S", 111 }, { "Keyra 4S", 112 }, { "Keyra 5S", 113 }, { "Keyra 6S", 114 }, { "Keyra 8S", 126 },
    { "Keyra 3 Nano", 141 }, { "Keyra 4 Nano", 142 }, { "Keyra 5 Nano", 143 }, { "Keyra 6 Nano", 144 },
    { "Keyra 8 Nano", 145 },
    { "Key Ra 3", 101 }, { "Key Ra 4", 102 }, { "Key Ra 5", 103 }, { "Key Ra 6", 104 }, { "Key Ra 8", 125 },
    { "Keyra 8", 2000 },  // no character between "key" and "ra"
    { "Norvik firmware upgrade", 2000 }, { "USB Audio Device", 2000 }, { "", 2000 },
};

TEST (ProductIdentification, PortNamesGiveTheFirstMatchingPatternsProduct)
{
    // The returned product is cast to int before comparing. The port name is streamed so that a
    // failing row names itself.
    for (const auto& c : portNames)
        EXPECT_EQ ((int) norvik::Product::fromDeviceName (c.portName), c.expectedId) << "port name '" << c.portName << "'";
}

TEST (ProductIdentification, NamesValidityAndConversions)
{
    // Display names differ from port names. "KelvoPro X" joins the first two words, and 137 spells
    // out "Drivex III" where its port says "DX III". Id 95 has no product and falls back to
    // "Unknown".
    EXPECT_EQ (norvik::Product (94).getName(), "KelvoPro X");
    EXPECT_EQ (norvik::Product (130).getName(), "KelvoPro XS");
    EXPECT_EQ (norvik::Product (110).getName(), "Keyra S");
    EXPECT_EQ (norvik::Product (137).getName(), "Keyra 8S (Drivex III)");
    EXPECT_EQ (norvik::Product (186).getName(), "Stagea Air");
    EXPECT_EQ (norvik::Product (95).getName(), "Unknown");

    // Validity and the name are asserted separately. Here a negative id passes isValid while its
    // name is "Unknown". Only 2000 and a default-constructed Product are asserted unknown.
    const norvik::Product negative (-5);
    EXPECT_TRUE (negative.isValid());
    EXPECT_EQ (negative.getName(), "Unknown");

    const norvik::Product unknown (2000);
    EXPECT_FALSE (unknown.isValid());
    EXPECT_TRUE (unknown.isUnknown());
    EXPECT_TRUE (norvik::Product().isUnknown());
    EXPECT_EQ ((norvik::Product::PID) norvik::Product (94), norvik::Product::KelvoProX);

    EXPECT_EQ (norvik::Product::allKnownIds().size(), 40);  // the 39 products and Unknown
    // Every listed id must have a real name. Id 2000 is the one allowed to be called "Unknown", so
    // for it the check only asks for a non-empty name.
    for (auto id : norvik::Product::allKnownIds())
        EXPECT_NE (norvik::Product::getName (id), id == 2000 ? "" : "Unknown") << id;

    EXPECT_EQ (norvik::getWindowName(), "Firmware Upgrade");
}

TEST (ProductIdentification, UpgradeIdsOfTheFamilies)
{
    // Pairs of product id and the id its upgrade uses. Family members share one upgrade id: 112,
    // 126 and 114 use 110, 177 uses 176, and 89 uses 79. An id with no family maps to itself, 2000
    // included.
    const std::pair<int, int> cases[] { { 112, 110 }, { 126, 110 }, { 110, 110 }, { 114, 110 }, { 177, 176 },
                                        { 176, 176 }, { 89, 79 }, { 79, 79 }, { 133, 133 }, { 94, 94 },
                                        { 115, 115 }, { 2000, 2000 } };
    for (const auto& [id, upgradeId] : cases)
        EXPECT_EQ (norvik::pid2Upgpid (id), upgradeId) << id;
}

/** A port backend with fixed names, for the listing rules. */
struct FixedPorts final : public tesk::MidiPortSystem
{
    // Both directions report the same list. Opening a port always yields nothing, so these tests
    // exercise only the listing.
    juce::StringArray names;
    juce::StringArray getInputNames() override { return names; }
    juce::StringArray getOutputNames() override { return names; }
    std::unique_ptr<tesk::MidiOutputPort> openOutput (int) override { return {}; }
    std::unique_ptr<tesk::MidiInputPort> openInput (int, juce::MidiInputCallback&) override { return {}; }
};

TEST (DeviceHelpers, ListingDropsBlankAndRepeatedNamesKeepingOrder)
{
    FixedPorts ports;
    // The empty and all-space entries and the exact repeat are dropped. "kelvo pro x" differs only
    // in case, so it is kept as its own entry, after the names seen before it.
    ports.names = { "Kelvo Pro X", "", "  ", "Norvik firmware upgrade", "Kelvo Pro X", "kelvo pro x" };

    const juce::StringArray expected { "Kelvo Pro X", "Norvik firmware upgrade", "kelvo pro x" };
    // With these names the flag makes no difference to the list, and the loader port is kept
    // either way.
    EXPECT_EQ (norvik::DeviceHelpers::getDeviceNames (false, ports), expected);
    EXPECT_EQ (norvik::DeviceHelpers::getDeviceNames (true, ports), expected);
}

TEST (DeviceHelpers, LoaderPortNames)
{
    // With the flag set, the loader name is accepted after a prefix but refused in lower case, so
    // case matters for this form.
    EXPECT_TRUE (norvik::DeviceHelpers::validDeviceName ("X", false));
    EXPECT_TRUE (norvik::DeviceHelpers::validDeviceName ("2- Norvik firmware upgrade", true));
    EXPECT_FALSE (norvik::DeviceHelpers::validDeviceName ("norvik firmware upgrade", true));

    // Whole words, any case.
    EXPECT_TRUE (norvik::DeviceHelpers::looksLikeUpgradePort ("Norvik FIRMWARE Upgrade 2"));
    EXPECT_TRUE (norvik::DeviceHelpers::looksLikeUpgradePort ("norvik firmware upgrade"));
    // A longer last word, or a letter glued to the front, breaks the whole-word match.
    EXPECT_FALSE (norvik::DeviceHelpers::looksLikeUpgradePort ("Norvik firmware upgrader"));
    EXPECT_FALSE (norvik::DeviceHelpers::looksLikeUpgradePort ("XNorvik firmware upgrade"));
    EXPECT_FALSE (norvik::DeviceHelpers::looksLikeUpgradePort ("Kelvo Pro X"));
}

// A firmware file name, the product id it is checked against, and whether isValidFirmwareName must
// accept the pair.
struct FileNameCase
{
    const char* name;
    unsigned int productId;
    bool accepted;
};

// The name must carry the product's own prefix: "kelvo_pro_x" is refused for 130 and
// "kelvo_pro_xs" for 94, while case is ignored. Members of a family accept the family's file. The
// plain and VST/Drivex III names of the 4S are each refused for the other id. The last four ids
// accept any name.
const FileNameCase fileNames[] {
    { "kelvo_pro_xs_v1.2", 130, true }, { "kelvo_pro_x_v1.2", 130, false },
    { "kelvo_pro_x_v1.2", 94, true }, { "kelvo_pro_xs_v1.2", 94, false }, { "KELVO_PRO_X_V2", 94, true },
    { "kelvo_pro_ex_3", 79, true }, { "kelvo_pro_ex_3", 89, true }, { "kelvo_pro_3", 89, false },
    { "kelvoprog2_kelvoexg2_1.0", 176, true }, { "kelvoprog2_kelvoexg2_1.0", 177, true }, { "kelvoprog2_1.0", 177, false },
    { "stagea_m_1", 117, true }, { "stagea_m+_1", 117, false }, { "stagea_m+_1", 156, true },
    { "stagea_x_1", 118, true }, { "stagea_x+_1", 161, true }, { "stagea_nano_1", 179, true },
    { "stagea_air_1", 186, true }, { "stagea_air_1", 118, false },
    { "keyra_8x_1", 151, true }, { "keyra_3x_1", 147, true }, { "keyra_3_1", 147, false },
    { "keyra_4s_v3", 112, true }, { "keyra_4s_vst_v3", 112, false }, { "keyra_4s_drivex_iii_v3", 112, false },
    { "keyra_8s_v3", 126, true }, { "keyra_s_v3", 110, false },
    { "keyra_4s_vst_v3", 134, true }, { "keyra_4s_drivex_iii_v3", 134, true }, { "keyra_4s_v3", 134, false },
    { "anything", 101, true }, { "anything", 145, true }, { "anything", 170, true }, { "anything", 999, true },
};

TEST (FirmwareNames, NamesMustFitTheProduct)
{
    for (const auto& c : fileNames)
        EXPECT_EQ (norvik::isValidFirmwareName (c.name, c.productId), c.accepted) << c.name << " for " << c.productId;

    // The name comes from the file alone: the folder and the extension are removed, the leading
    // space is trimmed and the letters are lowered.
    EXPECT_EQ (norvik::firmwareNameOf (juce::File ("/tmp/ Kelvo_Pro_X_v1.bin")), "kelvo_pro_x_v1");
}

TEST (DeviceNames, AcceptTheSurfacesAndTheMakersMidiPorts)
{
    // Product names and the maker's own MIDI ports pass, with or without a gap after "Kelvo".
    // "Kelvo X", the loader port, the system's through port and an empty name do not pass.
    const std::pair<const char*, bool> cases[] {
        { "Kelvo Pro X", true },
        { "KELVOPRO XS MIDI 1", true },
        { "kelvo pro", true },
        { "Norvik MIDI", true },
        { "NORVIK sound midi port", true },
        { "Kelvo X", false },
        { "Norvik firmware upgrade", false },
        { "Midi Through Port-0", false },
        { "", false },
    };

    for (const auto& [name, valid] : cases)
        EXPECT_EQ (norvik::DeviceHelpers::validDeviceName (name), valid) << name;
}

TEST (DeviceNames, ListEachAcceptableNameOnceInPortOrder)
{
    // The input mixes an unrelated port, blanks, an exact repeat, a case variant and a rejected
    // product name.
    const juce::StringArray ports { "Midi Through Port-0", "Kelvo Pro X", "  ", "", "Norvik MIDI",
                                    "Kelvo Pro X", "kelvo pro x", "Kelvo X" };

    // Only acceptable names survive, each at its first position, and the case variant counts as a
    // separate name. An empty input gives an empty list.
    EXPECT_EQ (norvik::DeviceHelpers::filterDeviceNames (ports), juce::StringArray ({ "Kelvo Pro X", "Norvik MIDI", "kelvo pro x" }));
    EXPECT_TRUE (norvik::DeviceHelpers::filterDeviceNames ({}).isEmpty());
}
}
