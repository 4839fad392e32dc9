#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "norvik_core/Network.h"

#include "norvik_core/ProductId.h"

namespace norvik
{

/** One of the maker's MIDI products, by id. A plain value: it holds the id and nothing else. */
class Product final
{
public:
    enum PID
    {
        KelvoPro = 79,
        KelvoEx = 89,
        KelvoProX = 94,
        Keyra3 = 101,
        Keyra4 = 102,
        Keyra5 = 103,
        Keyra6 = 104,
        KeyraS = 110,
        Keyra3S = 111,
        Keyra4S = 112,
        Keyra5S = 113,
        Keyra6S = 114,
        StageaM = 117,
        StageaX = 118,
        Keyra8 = 125,
        Keyra8S = 126,
        KelvoProXS = 130,
        Keyra3SDrivex = 133,
        Keyra4SDrivex = 134,
        Keyra5SDrivex = 135,
        Keyra6SDrivex = 136,
        Keyra8SDrivex = 137,
        Keyra3Nano = 141,
        Keyra4Nano = 142,
        Keyra5Nano = 143,
        Keyra6Nano = 144,
        Keyra8Nano = 145,
        Keyra3X = 147,
        Keyra4X = 148,
        Keyra5X = 149,
        Keyra6X = 150,
        Keyra8X = 151,
        StageaMPlus = 156,
        StageaXPlus = 161,
        StageaBPlus = 170,
        KelvoProG2 = 176,
        KelvoExG2 = 177,
        StageaNano = 179,
        StageaAir = 186,
        Unknown = 2000
    };

    Product() = default;
    Product (const int& productId) : id (productId) {}
    Product (const PID& productId) : id ((int) productId) {}
    Product (const Product&) = default;
    Product& operator= (const Product&) = default;

    operator int() const { return id; }

    /** The id as an enumerator only when it is one: any other int, negative ids and those the
        catalogue does not list among them, gives Unknown rather than a value the enumeration
        cannot hold. */
    operator PID() const { return isKnownId (id) ? (PID) id : Unknown; }

    bool isUnknown() const { return id == Unknown; }
    bool isValid() const { return validPID (id); }

    juce::String getName() const { return getName (operator PID()); }

    static juce::String getName (PID productId);
    static juce::String getName (int productId);

    /** Whether the catalogue lists this id (Unknown included). */
    static bool isKnownId (int productId);

    /** The product whose port this is, by the ordered name patterns; Unknown when none matches. */
    static Product fromDeviceName (const juce::String& portName);

    /** Everything but Unknown counts as valid here; callers that need a real id check more. */
    static bool validPID (int productId) { return productId != Unknown; }

    /** Replaces `firmwares` by the server's catalogue entries for this product id. */
    static juce::Result fetchAvailableFirmwares (int productId, juce::ValueTree& firmwares,
                                                 const Network::Limits& limits = Network::catalogueLimits());

    /** Replaces `firmwares` by the entries for this product id of a catalogue document (the
        server's answer, as received); fails with the texts of fetchAvailableFirmwares. */
    static juce::Result parseCatalogue (const void* data, size_t numBytes, int productId, juce::ValueTree& firmwares);

    /** The products with a name, in catalogue order (Unknown last). */
    static const juce::Array<int>& allKnownIds();

private:
    int id = Unknown;
};

/** The id a device's upgrade mode answers to; families share one loader id. */
struct Pid2Upgpid final
{
    int operator() (int productId) const;
};

inline constexpr Pid2Upgpid pid2Upgpid {};

/** The wizard window's base title. */
struct GetWindowName final
{
    juce::String operator()() const { return "Firmware Upgrade"; }
};

inline constexpr GetWindowName getWindowName {};

} // namespace norvik
