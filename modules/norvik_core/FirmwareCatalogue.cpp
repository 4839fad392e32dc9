#include "Network.h"
#include "Product.h"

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
}

juce::Result Product::fetchAvailableFirmwares (int productId, juce::ValueTree& firmwares)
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

    auto response = Network::get (address, Network::transferTimeoutMs);

    if (response.stream == nullptr || response.statusCode < 200 || response.statusCode > 299)
        return juce::Result::fail ("Error connecting to server");

    const auto text = response.stream->readEntireStreamAsString();

    if (response.stream->isError())
        return juce::Result::fail ("Error connecting to server");

    const auto document = juce::parseXML (text);
    if (document == nullptr)
        return juce::Result::fail ("Could not read server response");

    auto tree = juce::ValueTree::fromXml (*document);
    if (! tree.isValid())
        return juce::Result::fail ("Could not read server response");

    for (int i = tree.getNumChildren(); --i >= 0;)
        if ((int) tree.getChild (i).getProperty ("pid") != productId)
            tree.removeChild (i, nullptr);

    firmwares = tree;

    if (firmwares.getNumChildren() == 0)
        return juce::Result::fail ("No firmware matches in the server, please try again manually!");

    return juce::Result::ok();
}

} // namespace norvik
