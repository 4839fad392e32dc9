/*
 * Locates, reads, writes and sets aside the settings file. storageOptions gives the framework's
 * options, on Linux with the configuration folder, and TESK_SETTINGS_DIR overrides both. The
 * constructor then picks the common or the user file once. read falls back to the newest old
 * location when the file is missing, and hands the bytes to decode. decode takes a four-byte
 * magic, then a little-endian count and zero-terminated UTF-8 pairs, either gzip-compressed or
 * plain. write refuses while a reason is held, and records each outcome.
 */
#include "core/Settings.h"

#include "platform/OutsideText.h"
#include "platform/WholeFile.h"

namespace
{
    // The file holds four maps, about 60 kB of text compressed to a few kB; four maps of the
    // largest size a map may have still fit, incompressible.
    constexpr size_t largestSettingsFile = 8 * 1024 * 1024;
    // Twice the file cap, so a small compressed file cannot expand without bound.
    constexpr size_t largestSettingsText = 16 * 1024 * 1024;
    constexpr int mostSettingsValues = 1000;
    // Bounds the names keepCopy tries: .bad, then .bad.2 up to .bad.99.
    constexpr int mostCopies = 99;

    const char* const compressedMagic = "CPRP";
    const char* const plainMagic = "PROP";

    // Reads 8192 bytes at a time until the stream ends, or until more than largestSettingsText
    // bytes are held. The result can exceed the cap by up to one buffer, which decode then refuses
    // as far too long.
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

    /** The folder desktop programs keep their settings in on Linux, per user. */
    juce::File configurationFolder()
    {
        // An empty or relative value falls back to ~/.config.
        const auto configured = tesk::OutsideText::environmentVariable ("XDG_CONFIG_HOME", {});
        if (configured.startsWithChar ('/'))
            return juce::File (configured);

        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
    }

    juce::File redirectedFolder()
    {
        const auto redirect = tesk::OutsideText::environmentVariable ("TESK_SETTINGS_DIR", {}).trim();
        // Anything not absolute, including an empty value, becomes juce::File(), which callers
        // treat as no redirect.
        return juce::File::isAbsolutePath (redirect) ? juce::File (redirect) : juce::File();
    }

    /** The common file where it can be written, else the user's, as the framework would choose. */
    juce::File chooseFile()
    {
        auto options = Settings::storageOptions();
        const auto common = options.getDefaultFile();
        options.commonToAllUsers = false;
        const auto user = options.getDefaultFile();

        if (common == user)
            return common;

        const auto folder = common.getParentDirectory();
        // The probe creates the common folder as a side effect. An existing file must itself be
        // writable; a new one needs only a writable folder.
        const bool writable = folder.createDirectory().wasOk()
                              && (common.existsAsFile() ? common.hasWriteAccess() : folder.hasWriteAccess());
        return writable ? common : user;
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

   #if JUCE_LINUX || JUCE_BSD
    // An absolute folder name replaces the framework's "/var" or home folder.
    options.folderName = configurationFolder().getChildFile ("NorvikSound").getFullPathName();
   #endif

    // Set after the Linux folder, so the redirect wins on every platform.
    if (const auto redirect = redirectedFolder(); redirect != juce::File())
        options.folderName = redirect.getFullPathName();

    return options;
}

juce::Array<juce::File> Settings::oldLocations()
{
    juce::Array<juce::File> files;

   #if JUCE_LINUX || JUCE_BSD
    if (redirectedFolder() != juce::File())
        return files;

    auto options = storageOptions();
    // The relative name makes getDefaultFile give the framework's own common and per-user places;
    // only files that exist are kept.
    options.folderName = "NorvikSound/KelvoProX";

    for (const bool common : { true, false })
    {
        options.commonToAllUsers = common;
        if (const auto old = options.getDefaultFile(); old.existsAsFile())
            files.add (old);
    }

    // Whichever was written last holds the latest maps.
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getLastModificationTime() > b.getLastModificationTime(); });
   #endif

    return files;
}

Settings::Settings() : file (chooseFile()) {}

Settings::Contents Settings::read() const
{
    Contents contents;
    contents.readFrom = file;

    // Only a missing file falls back. A file that exists but is not regular or not readable is
    // reported below instead.
    if (tesk::WholeFile::kindOf (file) == tesk::WholeFile::Kind::missing)
    {
        const auto old = oldLocations();
        contents.readFrom = old.isEmpty() ? juce::File() : old.getFirst();

        if (contents.readFrom == juce::File())
            return contents;
    }

    const auto bytes = tesk::OutsideText::readFile (contents.readFrom, largestSettingsFile);

    // The first check that applies sets problem, and decode fills values only when it succeeds.
    if (bytes.notAFile.isNotEmpty())
        contents.problem = contents.readFrom.getFileName() + " is not a settings file: " + bytes.notAFile;
    else if (! bytes.opened)
        contents.problem = contents.readFrom.getFullPathName() + " cannot be read";
    else if (bytes.tooLarge)
        contents.problem = "the settings file is larger than 8 MB, far larger than any settings";
    else if (auto decoded = decode (bytes.bytes, contents.values); decoded.failed())
        contents.problem = "the settings file is damaged: " + decoded.getErrorMessage();

    // A caller never gets values together with a problem.
    if (contents.problem.isNotEmpty())
        contents.values.clear();

    return contents;
}

juce::Result Settings::keepCopy (const Contents& contents, juce::File& copy) const
{
    // A file of the old location stays where it is, as it was.
    if (contents.readFrom != file)
    {
        copy = contents.readFrom;
        return juce::Result::ok();
    }

    for (int number = 1; number <= mostCopies; ++number)
    {
        // For KelvoProX.conf the first free name among KelvoProX.conf.bad, .bad.2 … .bad.99 is
        // used. Any existing entry, file or not, counts as taken.
        const auto candidate = file.getSiblingFile (file.getFileName() + ".bad" + (number > 1 ? "." + juce::String (number) : juce::String()));
        if (tesk::WholeFile::kindOf (candidate) != tesk::WholeFile::Kind::missing)
            continue;

        if (const auto copied = tesk::WholeFile::copy (file, candidate); copied.failed())
            return juce::Result::fail ("it could not be copied to " + candidate.getFileName() + ": " + copied.getErrorMessage());

        copy = candidate;
        return juce::Result::ok();
    }

    return juce::Result::fail (juce::String (mostCopies) + " earlier copies (" + file.getFileName() + ".bad …) are in the way");
}

juce::Result Settings::write (const juce::StringPairArray& values)
{
    // Every return path of the lambda passes through the writeProblem update below.
    const auto result = [&]
    {
        if (held.isNotEmpty())
            return juce::Result::fail (held);

        const auto folder = file.getParentDirectory();
        if (const auto made = folder.createDirectory(); made.failed())
            return juce::Result::fail ("the folder " + folder.getFullPathName() + " cannot be made: " + made.getErrorMessage());

        const auto bytes = encode (values);
        if (const auto written = tesk::WholeFile::replace (file, bytes.getData(), bytes.getSize()); written.failed())
            return juce::Result::fail (file.getFullPathName() + ": " + written.getErrorMessage());

        return juce::Result::ok();
    }();

    // A success clears the earlier problem, and a held write is recorded like any other failure.
    writeProblem = result.failed() ? result.getErrorMessage() : juce::String();
    return result;
}

void Settings::holdWrites (const juce::String& why)
{
    held = why;
}

juce::MemoryBlock Settings::encode (const juce::StringPairArray& values)
{
    juce::MemoryOutputStream out;
    out.write (compressedMagic, 4);

    {
        // Closing the inner block destroys the compressor, which flushes its last bytes into out
        // before the block is taken.
        juce::GZIPCompressorOutputStream zipped (out, 9);
        zipped.writeInt (values.size());

        for (int i = 0; i < values.size(); ++i)
        {
            // writeInt stores the count little-endian and writeString stores UTF-8 with a
            // terminating zero, the layout decode parses.
            zipped.writeString (values.getAllKeys()[i]);
            zipped.writeString (values.getAllValues()[i]);
        }
    }

    return out.getMemoryBlock();
}

juce::Result Settings::decode (const juce::MemoryBlock& bytes, juce::StringPairArray& values)
{
    const auto* data = static_cast<const char*> (bytes.getData());
    const auto size = bytes.getSize();

    // Fewer than eight bytes cannot hold the magic and a four-byte count.
    if (size < 8)
        return juce::Result::fail ("it is too short");

    juce::MemoryBlock payload;

    if (std::memcmp (data, compressedMagic, 4) == 0)
        payload = decompressed (data + 4, size - 4);
    else if (std::memcmp (data, plainMagic, 4) == 0)
        payload.append (data + 4, size - 4);
    else
        return juce::Result::fail ("it does not begin as a settings file does");

    // Either form must at least yield the count. The upper bound also catches text that
    // decompressed stopped just past its cap.
    if (payload.getSize() < 4 || payload.getSize() > largestSettingsText)
        return juce::Result::fail ("its contents are cut off or far too long");

    const auto* p = static_cast<const char*> (payload.getData());
    const auto* end = p + payload.getSize();
    const int numValues = (int) juce::ByteOrder::littleEndianInt (p);
    p += 4;

    // A count of 0 is allowed and gives no values, as long as nothing follows it.
    if (numValues < 0 || numValues > mostSettingsValues)
        return juce::Result::fail ("it announces " + juce::String (numValues) + " values");

    // Keys are case-sensitive, and a key repeated in the file keeps its last value.
    juce::StringPairArray decodedValues (false);

    for (int i = 0; i < numValues; ++i)
    {
        juce::String pair[2];

        for (auto& text : pair)
        {
            // Each search stops at end, so a missing terminator fails instead of reading past the
            // payload.
            const auto* terminator = static_cast<const char*> (std::memchr (p, 0, (size_t) (end - p)));
            if (terminator == nullptr)
                return juce::Result::fail ("it is cut off");

            const auto checked = tesk::OutsideText::fromUtf8 (p, (size_t) (terminator - p));
            if (! checked.has_value())
                return juce::Result::fail ("it holds text that is not UTF-8");

            text = *checked;
            p = terminator + 1;
        }

        // Keys are never empty; a value may be.
        if (pair[0].isEmpty())
            return juce::Result::fail ("it holds a value without a name");

        decodedValues.set (pair[0], pair[1]);
    }

    // A count of 2 followed by three pairs fails here.
    if (p != end)
        return juce::Result::fail ("it goes on after its last value");

    // values is assigned only here, so any failure leaves the caller's array untouched.
    values = decodedValues;
    return juce::Result::ok();
}
