#include "core/Settings.h"

#include "platform/OutsideText.h"

namespace
{
    // The file holds four maps, about 60 kB of text compressed to a few kB.
    constexpr size_t largestSettingsFile = 4 * 1024 * 1024;
    constexpr size_t largestSettingsText = 16 * 1024 * 1024;
    constexpr int mostSettingsValues = 1000;

    juce::MemoryBlock decompressed (const void* data, size_t numBytes)
    {
        juce::MemoryInputStream compressed (data, numBytes, false);
        juce::GZIPDecompressorInputStream zip (compressed);

        juce::MemoryBlock text;
        char buffer[8192];

        while (text.getSize() <= largestSettingsText)
        {
            const int got = zip.read (buffer, sizeof (buffer));
            if (got <= 0)
                break;
            text.append (buffer, (size_t) got);
        }

        return text;
    }

    /** Whether the framework's binary reader takes the file whole and unharmed: its magic
        number, then (compressed or not) a count and that many keys and values, each NUL-ended
        UTF-8 text, and nothing after them. The framework would hand anything else to its XML
        reader, and read invalid UTF-8 with its unchecked decoder. */
    bool isReadableSettingsFile (const juce::File& file)
    {
        const auto contents = tesk::OutsideText::readFile (file, largestSettingsFile);
        const auto* bytes = static_cast<const char*> (contents.bytes.getData());
        const auto size = contents.bytes.getSize();

        if (! contents.opened || contents.tooLarge || size < 8)
            return false;

        juce::MemoryBlock payload;

        if (std::memcmp (bytes, "CPRP", 4) == 0)
            payload = decompressed (bytes + 4, size - 4);
        else if (std::memcmp (bytes, "PROP", 4) == 0)
            payload.append (bytes + 4, size - 4);
        else
            return false;

        if (payload.getSize() < 4 || payload.getSize() > largestSettingsText)
            return false;

        const auto* p = static_cast<const char*> (payload.getData());
        const auto* end = p + payload.getSize();
        const int numValues = (int) juce::ByteOrder::littleEndianInt (p);
        p += 4;

        if (numValues < 0 || numValues > mostSettingsValues)
            return false;

        for (int i = 0; i < numValues * 2; ++i)
        {
            const auto* terminator = static_cast<const char*> (std::memchr (p, 0, (size_t) (end - p)));
            if (terminator == nullptr || ! tesk::OutsideText::isValidUtf8 (p, (size_t) (terminator - p)))
                return false;

            // Keys are never empty; a value may be.
            if (i % 2 == 0 && terminator == p)
                return false;

            p = terminator + 1;
        }

        return p == end;
    }
}

juce::PropertiesFile::Options Settings::storageOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "KelvoProX";
    options.folderName = "NorvikSound/KelvoProX";
    options.filenameSuffix = ".conf";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = true;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.processLock = nullptr;

    // An absolute folder name replaces the framework's default location.
    const auto redirect = tesk::OutsideText::environmentVariable ("TESK_SETTINGS_DIR", {}).trim();
    if (juce::File::isAbsolutePath (redirect))
        options.folderName = redirect;

    return options;
}

Settings::Settings()
{
    properties.setStorageParameters (storageOptions());
    setAsideUnreadableFiles();
}

void Settings::setAsideUnreadableFiles()
{
    // The framework opens both the common and the user's file as soon as either is asked for.
    for (const bool common : { true, false })
    {
        auto options = storageOptions();
        options.commonToAllUsers = common;
        const auto file = options.getDefaultFile();

        if (! file.existsAsFile() || isReadableSettingsFile (file) || setAside.contains (file))
            continue;

        // Kept beside the original for whoever wants to look at it, out of the framework's way.
        const auto bad = file.withFileExtension (file.getFileExtension().substring (1) + ".bad");
        if (file.moveFileTo (bad))
            setAside.add (file);
    }
}
