#include "KelvoProXImpl.h"

#include "Arrays.h"

namespace
{
    // A map file is about 15 kB and three levels deep; anything far larger or deeper is not one.
    // The depth limit keeps the recursive XML reader off the end of the stack.
    constexpr juce::int64 largestMapFile = 4 * 1024 * 1024;
    constexpr int deepestMapFile = 64;

    bool nestsDeeperThan (const juce::String& text, int limit)
    {
        int depth = 0;
        bool inTag = false;
        juce::juce_wchar quote = 0;
        juce::juce_wchar previous = 0;

        for (auto p = text.getCharPointer(); ! p.isEmpty(); previous = *p, ++p)
        {
            const auto c = *p;

            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (inTag)
            {
                if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                {
                    inTag = false;
                    if (previous == '/')
                        --depth;
                }
            }
            else if (c == '<')
            {
                const auto next = *(p + 1);
                if (next == '/')
                    --depth;
                else if (next != '?' && next != '!')
                {
                    inTag = true;
                    if (++depth > limit)
                        return true;
                }
            }
        }
        return false;
    }

    juce::XmlElement::TextFormat mapFileFormat()
    {
        juce::XmlElement::TextFormat format;
        format.customEncoding = "UTF-8";
        format.lineWrapLength = 60;
        format.newLineChars = "\r\n";
        return format;
    }

    /** The message type code a control's "type" reads as. Program change has no slug: the
        editor stores it as an empty "type", so a present but empty one is program change, or a
        saved program change would come back as a note. */
    int messageTypeCodeOf (const juce::ValueTree& control)
    {
        const auto type = control.getProperty (Tags::type).toString();

        if (type.isEmpty() && control.hasProperty (Tags::type))
            return 12;

        return Defa::getMstyForSel (CtType (type).getType());
    }

    /** Rewrites the User Defined working table from a loaded map: the transfer reads types and
        channels from the table, so a loaded file must leave them there. */
    void rewriteUserDefinedTable (const CtMap& map)
    {
        for (int id = 1; id <= numControls; ++id)
        {
            const auto control = map.getControlById (id);
            const int code = messageTypeCodeOf (control);
            const int channel = control.getProperty (Tags::chan, 1);
            const int value = control.getProperty (Tags::value, 0);

            auto* record = Defa::ud[cid2aid (id)];
            record[0] = (juce::uint8) code;
            record[1] = (juce::uint8) (((code * 16) | (channel - 1)) & 0xFF);
            record[2] = (juce::uint8) (value & 0xFF);
        }
    }
}

juce::Result KelvoProX::Impl::saveCurrentMapping (const juce::File& file)
{
    const auto xml = currentMapTree.isValid() ? currentMapTree.createXml() : nullptr;

    if (xml == nullptr)
        return juce::Result::fail ("Could not save current mapping to disk");

    // The framework writes a temporary file beside the target and only then replaces it; it
    // would also replace an empty folder, which is not a map file to overwrite.
    if (file.isDirectory() || ! xml->writeTo (file, mapFileFormat()))
        return juce::Result::fail ("Failed to write mapping file");

    return juce::Result::ok();
}

juce::Result KelvoProX::Impl::openFile (const juce::File& file)
{
    const auto failure = juce::Result::fail ("Could not load mapping data");

    if (! file.existsAsFile() || file.getSize() > largestMapFile)
        return failure;

    const auto text = file.loadFileAsString();
    if (nestsDeeperThan (text, deepestMapFile))
        return failure;

    const auto xml = juce::XmlDocument::parse (text);
    if (xml == nullptr)
        return failure;

    const auto loaded = juce::ValueTree::fromXml (*xml);
    if (! loaded.isValid())
        return failure;

    const CtMap map (loaded);
    const auto mode = map.getCtMode();

    const int position = modesTree.indexOf (findMode (mode));
    if (position >= 0)
        modesTree.removeChild (position, nullptr);

    modesTree.addChild (loaded, position, nullptr);
    setCurrentMode (mode);

    if (mode == CtMode::userDefined)
        rewriteUserDefinedTable (map);

    return juce::Result::ok();
}
