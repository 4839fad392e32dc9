#include "core/KelvoProXImpl.h"

#include "core/SavedMaps.h"
#include "platform/OutsideText.h"
#include "platform/SafeXml.h"
#include "platform/WholeFile.h"

namespace
{
    // A map file is about 15 kB, three levels deep and 116 elements long; anything far larger is
    // not one.
    constexpr size_t largestMapFile = 4 * 1024 * 1024;

    // Depth, elements, attributes of an element: generous for a map, small for a machine.
    constexpr tesk::SafeXml::Limits mapFileShape { 16, 10000, 64 };

    juce::Result cannotLoad (const juce::String& why)
    {
        return juce::Result::fail ("Could not load mapping data (" + why + ")");
    }

    juce::XmlElement::TextFormat mapFileFormat()
    {
        juce::XmlElement::TextFormat format;
        format.customEncoding = "UTF-8";
        format.lineWrapLength = 60;
        format.newLineChars = "\r\n";
        return format;
    }
}

juce::Result KelvoProX::Impl::saveCurrentMapping (const juce::File& file)
{
    const auto xml = currentMapTree.isValid() ? currentMapTree.createXml() : nullptr;

    if (xml == nullptr)
        return juce::Result::fail ("Could not save current mapping to disk");

    if (const auto written = tesk::WholeFile::replace (file, xml->toString (mapFileFormat())); written.failed())
        return juce::Result::fail ("Failed to write mapping file (" + written.getErrorMessage() + ")");

    return juce::Result::ok();
}

juce::Result KelvoProX::Impl::openFile (const juce::File& file)
{
    if (tesk::WholeFile::kindOf (file) == tesk::WholeFile::Kind::missing)
        return cannotLoad ("there is no file " + file.getFullPathName());

    const auto contents = tesk::OutsideText::readFile (file, largestMapFile);

    if (contents.notAFile.isNotEmpty())
        return cannotLoad (file.getFileName() + " is not a map file: " + contents.notAFile);

    if (! contents.opened)
        return cannotLoad ("the file cannot be read");

    if (contents.tooLarge)
        return cannotLoad ("the file is larger than 4 MB, far larger than any map");

    return openMapData (contents.bytes.getData(), contents.bytes.getSize());
}

juce::Result KelvoProX::Impl::openMapData (const void* data, size_t numBytes)
{
    juce::ValueTree loaded;

    if (const auto read = tesk::SafeXml::readTree (data, numBytes, mapFileShape, loaded); read.failed())
        return cannotLoad ("not a map file: " + read.getErrorMessage());

    // What the settings give back at the next start, and nothing else, is a map.
    if (const auto checked = SavedMaps::checkMap (loaded); checked.failed())
        return cannotLoad ("not a map file: " + checked.getErrorMessage());

    const CtMap map (loaded);
    const auto mode = map.getCtMode();

    // One step to undo: the map's place and the current mode together.
    undoManager.beginNewTransaction ("Load File");

    const int position = modesTree.indexOf (findMode (mode));
    if (position >= 0)
        modesTree.removeChild (position, &undoManager);

    modesTree.addChild (loaded, position, &undoManager);
    setCurrentMode (mode, &undoManager);
    return juce::Result::ok();
}
