/*
 * Maps product ids to catalogue names, recognises a product from its MIDI port name, and folds
 * family members onto the id their upgrade mode answers to. Two fixed tables drive it.
 * productNames is searched linearly for names, for membership and for the id list. namePatterns is
 * tried in order against a lower-cased port name. Pid2Upgpid works on the id alone and shares no
 * state with either table.
 */
#include "norvik_core/Product.h"

namespace norvik
{
namespace
{
    // One catalogue row. Unknown (2000) is a row too, so isKnownId accepts it.
    struct NamedProduct
    {
        int id;
        const char* name;
    };

    // In catalogue order.
    constexpr NamedProduct productNames[] {
        { 79, "KelvoPro" },
        { 89, "KelvoEx" },
        { 94, "KelvoPro X" },
        { 101, "Keyra 3" },
        { 102, "Keyra 4" },
        { 103, "Keyra 5" },
        { 104, "Keyra 6" },
        { 110, "Keyra S" },
        { 111, "Keyra 3S" },
        { 112, "Keyra 4S" },
        { 113, "Keyra 5S" },
        { 114, "Keyra 6S" },
        { 117, "Stagea M" },
        { 118, "Stagea X" },
        { 125, "Keyra 8" },
        { 126, "Keyra 8S" },
        { 130, "KelvoPro XS" },
        { 133, "Keyra 3S (Drivex III)" },
        { 134, "Keyra 4S (Drivex III)" },
        { 135, "Keyra 5S (Drivex III)" },
        { 136, "Keyra 6S (Drivex III)" },
        { 137, "Keyra 8S (Drivex III)" },
        { 141, "Keyra 3 Nano" },
        { 142, "Keyra 4 Nano" },
        { 143, "Keyra 5 Nano" },
        { 144, "Keyra 6 Nano" },
        { 145, "Keyra 8 Nano" },
        { 147, "Keyra 3X" },
        { 148, "Keyra 4X" },
        { 149, "Keyra 5X" },
        { 150, "Keyra 6X" },
        { 151, "Keyra 8X" },
        { 156, "Stagea M+" },
        { 161, "Stagea X+" },
        { 170, "Stagea B+" },
        { 176, "KelvoPro G2" },
        { 177, "KelvoEx G2" },
        { 179, "StageaNano" },
        { 186, "Stagea Air" },
        { 2000, "Unknown" },
    };

    // A wildcard for juce::String::matchesWildcard, where ? stands for exactly one character and *
    // for any run, together with the id that a match yields.
    struct NamePattern
    {
        const char* pattern;
        int id;
    };

    // Tried in this order; the first match decides, so every name comes before the shorter
    // names it contains.
    constexpr NamePattern namePatterns[] {
        { "*kelvo pro xs*", 130 },
        { "*kelvo pro x*", 94 },
        { "*kelvo?pro?g2*", 176 },
        { "*kelvo?ex*g2*", 177 },
        { "*kelvo pro*", 79 },
        { "*kelvo ex*", 89 },
        { "*stagea?m+*", 156 },
        { "*stagea?m*", 117 },
        { "*stagea?x+*", 161 },
        { "*stagea?x*", 118 },
        { "*stagea?b+*", 170 },
        { "*stagea?air*", 186 },
        { "*stageanano*", 179 },
        { "*keyra?3x*", 147 },
        { "*keyra?4x*", 148 },
        { "*keyra?5x*", 149 },
        { "*keyra?6x*", 150 },
        { "*keyra?8x*", 151 },
        { "*keyra?3s?vst*", 133 },
        { "*keyra?3s?(dx?iii)*", 133 },
        { "*keyra?4s?vst*", 134 },
        { "*keyra?4s?(dx?iii)*", 134 },
        { "*keyra?5s?vst*", 135 },
        { "*keyra?5s?(dx?iii)*", 135 },
        { "*keyra?6s?vst*", 136 },
        { "*keyra?6s?(dx?iii)*", 136 },
        { "*keyra?8s?vst*", 137 },
        { "*keyra?8s?(dx?iii)*", 137 },
        { "*keyra?3s*", 111 },
        { "*keyra?4s*", 112 },
        { "*keyra?5s*", 113 },
        { "*keyra?6s*", 114 },
        { "*keyra?8s*", 126 },
        { "*keyra?3?nano*", 141 },
        { "*keyra?4?nano*", 142 },
        { "*keyra?5?nano*", 143 },
        { "*keyra?6?nano*", 144 },
        { "*keyra?8?nano*", 145 },
        { "*key?ra?3*", 101 },
        { "*key?ra?4*", 102 },
        { "*key?ra?5*", 103 },
        { "*key?ra?6*", 104 },
        { "*key?ra?8*", 125 },
    };
}

juce::String Product::getName (PID productId)
{
    // The enumerator's value is the id, so both overloads search the same table.
    return getName ((int) productId);
}

juce::String Product::getName (int productId)
{
    // Linear search. Ids the table lacks, such as 0 or negative ids, fall through to the literal
    // text.
    for (const auto& entry : productNames)
        if (entry.id == productId)
            return entry.name;

    return "Unknown";
}

bool Product::isKnownId (int productId)
{
    for (const auto& entry : productNames)
        if (entry.id == productId)
            return true;

    return false;
}

Product Product::fromDeviceName (const juce::String& portName)
{
    // Lower-cased and trimmed because every pattern is written in lower case. For example "Keyra
    // 4S VST " becomes "keyra 4s vst", which meets "*keyra?4s?vst*" (134) before the plainer
    // "*keyra?4s*" (112) further down.
    const auto name = portName.toLowerCase().trim();

    for (const auto& entry : namePatterns)
        if (name.matchesWildcard (entry.pattern, true))
            return Product (entry.id);

    // A default Product holds Unknown.
    return Product();
}

const juce::Array<int>& Product::allKnownIds()
{
    // Built on the first call and kept for the program's life. C++ initialises a function-local
    // static once, even when threads race to reach it.
    static const juce::Array<int> ids = []
    {
        juce::Array<int> result;
        for (const auto& entry : productNames)
            result.add (entry.id);
        return result;
    }();
    return ids;
}

int Pid2Upgpid::operator() (int productId) const
{
    // 126 joins the 110 to 114 range on loader 110, so 112 and 126 both give 110, while 125 falls
    // to the end unchanged.
    if (productId == 126)
        return 110;

    if (productId >= 110 && productId <= 114)
        return 110;

    if (productId == 176 || productId == 177)
        return 176;

    if (productId == 79 || productId == 89)
        return 79;

    // Every id not folded above, listed in the catalogue or not, is its own loader id.
    return productId;
}

} // namespace norvik
