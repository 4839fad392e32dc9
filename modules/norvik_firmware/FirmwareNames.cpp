/*
 * Decides whether a firmware file name suits a product id, names the files a product expects, and
 * reads a version from a file name. isValidFirmwareName and expectedFirmwareNames both take the
 * first nameRules entry whose inclusive id range holds the id, so the two stay in step. Ids
 * outside every range have no rule.
 */
#include "norvik_firmware/FirmwareNames.h"

namespace norvik
{
namespace
{
    enum class Rule
    {
        matches,            // the name matches the pattern
        keyraS,             // an S model: not the VST or Drivex III naming, but the S naming
        keyraSDrivex        // the VST naming, or else the Drivex III naming
    };

    struct NameRule
    {
        // Inclusive bounds. A single product has firstId equal to lastId.
        unsigned int firstId, lastId;
        Rule rule;
        // Used only by Rule::matches. The two Keyra rules use the fixed patterns below.
        const char* pattern;
    };

    constexpr NameRule nameRules[] {
        { 79, 79, Rule::matches, "*kelvo_pro_ex_*" },
        { 89, 89, Rule::matches, "*kelvo_pro_ex_*" },
        { 94, 94, Rule::matches, "*kelvo_pro_x_*" },
        { 130, 130, Rule::matches, "*kelvo_pro_xs_*" },
        { 176, 177, Rule::matches, "*kelvoprog2_kelvoexg2_*" },
        { 117, 117, Rule::matches, "*stagea_m_*" },
        { 118, 118, Rule::matches, "*stagea_x_*" },
        { 156, 156, Rule::matches, "*stagea_m+_*" },
        { 161, 161, Rule::matches, "*stagea_x+_*" },
        { 179, 179, Rule::matches, "*stagea_nano_*" },
        { 186, 186, Rule::matches, "*stagea_air_*" },
        { 147, 151, Rule::matches, "*keyra_*x_*" },
        { 110, 114, Rule::keyraS, nullptr },
        { 126, 126, Rule::keyraS, nullptr },
        { 133, 137, Rule::keyraSDrivex, nullptr },
    };

    // What the user is told to look for, where the rule is more than one pattern.
    constexpr const char* keyraSNames = "keyra_?s_*.bin (not its _vst_ or _drivex_iii_ files)";
    constexpr const char* keyraSDrivexNames = "keyra_?s_vst_*.bin or keyra_?s_drivex_iii_*.bin";

    // With each ? taking one character, "keyra_4s_vst_2" reads as keyra, _, 4, s, _, vst, _ and
    // matches. sPattern matches it too, which is why keyraS rules out the VST and Drivex III names
    // first.
    constexpr const char* vstPattern = "*keyra??s?vst?*";
    constexpr const char* drivexPattern = "*keyra??s?drivex?iii?*";
    constexpr const char* sPattern = "*keyra??s?*";
}

bool isValidFirmwareName (const juce::String& name, unsigned int productId)
{
    auto matches = [&name] (const char* pattern) { return name.matchesWildcard (pattern, true); };

    for (const auto& entry : nameRules)
    {
        if (productId < entry.firstId || productId > entry.lastId)
            continue;

        switch (entry.rule)
        {
            case Rule::matches:      return matches (entry.pattern);
            case Rule::keyraS:       return ! matches (vstPattern) && ! matches (drivexPattern) && matches (sPattern);
            case Rule::keyraSDrivex: return matches (vstPattern) || matches (drivexPattern);
        }
    }

    // No range holds the id, so no name is refused.
    return true;
}

juce::String firmwareNameOf (const juce::File& file)
{
    return firmwareNameOf (file.getFileName());
}

juce::String firmwareNameOf (const juce::String& fileName)
{
    // Only the last extension goes. "a.b.bin" gives "a.b", a name without a dot is kept whole, and
    // ".bin" gives an empty name.
    const int dot = fileName.lastIndexOfChar ('.');
    return (dot >= 0 ? fileName.substring (0, dot) : fileName).toLowerCase().trim();
}

juce::String expectedFirmwareNames (unsigned int productId)
{
    for (const auto& entry : nameRules)
    {
        if (productId < entry.firstId || productId > entry.lastId)
            continue;

        switch (entry.rule)
        {
            // "*kelvo_pro_x_*" is matched anywhere in a name, but the files are named from its start.
            case Rule::matches:      return juce::String (entry.pattern).trimCharactersAtStart ("*") + ".bin";
            case Rule::keyraS:       return keyraSNames;
            case Rule::keyraSDrivex: return keyraSDrivexNames;
        }
    }

    // Empty means any file name is taken, matching isValidFirmwareName returning true for the same
    // ids.
    return {};
}

juce::String versionInFirmwareName (const juce::String& fileName)
{
    // Trimmed before the extension test, so a trailing space does not hide ".bin".
    auto name = fileName.trim();
    if (name.endsWithIgnoreCase (".bin"))
        name = name.dropLastCharacters (4);

    // fromLastOccurrenceOf gives the whole name when there is no underscore, so "7.bin" still
    // yields "7".
    auto last = name.fromLastOccurrenceOf ("_", false, false);
    if (last.startsWithIgnoreCase ("v"))
        last = last.substring (1);

    // Digits and dots only, starting and ending with a digit: "7", "1.2", "10.0.3".
    const bool isVersion = last.isNotEmpty() && last.containsOnly ("0123456789.")
                        && juce::CharacterFunctions::isDigit (last[0])
                        && juce::CharacterFunctions::isDigit (last.getLastCharacter());
    return isVersion ? last : juce::String();
}

} // namespace norvik
