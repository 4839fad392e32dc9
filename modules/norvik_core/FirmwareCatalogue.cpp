#include "norvik_core/Network.h"
#include "norvik_core/Product.h"

#include "platform/SafeXml.h"

namespace norvik
{
namespace
{
    juce::String catalogueFileFor (int productId)
    {
        // The two control surfaces have a catalogue of their own.
        return (productId == Product::KelvoProX || productId == Product::KelvoProXS) ? "firmware-special.xml"
                                                                                     : "firmware.xml";
    }

    // A catalogue is a root with one element per firmware file: two levels, a few hundred
    // entries at most (depth, elements, attributes of an element).
    constexpr tesk::SafeXml::Limits catalogueShape { 8, 20000, 64 };
}

juce::Result Product::parseCatalogue (const void* data, size_t numBytes, int productId, juce::ValueTree& firmwares)
{
    firmwares = juce::ValueTree ("firmwares");

    juce::ValueTree tree;
    if (tesk::SafeXml::readTree (data, numBytes, catalogueShape, tree).failed())
        return juce::Result::fail ("Could not read server response");

    for (int i = tree.getNumChildren(); --i >= 0;)
        if ((int) tree.getChild (i).getProperty ("pid") != productId)
            tree.removeChild (i, nullptr);

    firmwares = tree;

    if (firmwares.getNumChildren() == 0)
        return juce::Result::fail ("No firmware matches in the server, please try again manually!");

    return juce::Result::ok();
}

juce::Result Product::fetchAvailableFirmwares (int productId, juce::ValueTree& firmwares, const Network::Limits& limits)
{
    if (productId < 0 || productId == Unknown)
        return juce::Result::fail ("Cannot fetch firmware details for Unknown product");

    // Whatever happens from here on, the caller is left with no stale entries.
    firmwares = juce::ValueTree ("firmwares");

    const auto base = Network::getServerBase();
    if (auto check = Network::checkAddress (base); check.failed())
        return check;

    const auto address = base + catalogueFileFor (productId);

    if (! Network::canConnectToWebsite (juce::URL (address)))
        return juce::Result::fail ("The firmware server is currently unavailable.");

    Network::Request request;
    request.limits = limits;
    const auto reply = Network::getWhileDispatching (address, request);

    if (! reply.completed())
        return juce::Result::fail ("Error connecting to server: " + reply.problem);

    if (reply.statusCode < 200 || reply.statusCode > 299)
        return juce::Result::fail ("Error connecting to server");

    return parseCatalogue (reply.body.getData(), reply.body.getSize(), productId, firmwares);
}

} // namespace norvik
