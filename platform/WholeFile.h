#pragma once

#include <juce_core/juce_core.h>

/** Writing a file whole, for everything the programs save (maps, pictures, monitor logs, the
    settings, downloads): the bytes go to a new file beside the target, every write is checked
    (a short write is continued, an error ends it), the new file is flushed to the disk, and only
    then does it take the target's place in one step. On any failure the target is left exactly
    as it was and the new file is removed.

    Only regular files are replaced: a folder, a device, a named pipe or a socket of that name is
    refused, so that a typing slip cannot turn any of them into a file. A symbolic link is
    followed, and the file it names is replaced; the replaced file keeps its permission bits. */
namespace tesk::WholeFile
{
    /** What a path names, symbolic links followed. */
    enum class Kind
    {
        missing,
        regular,
        folder,
        other   // a device, a named pipe, a socket, or a link to nothing
    };

    Kind kindOf (const juce::File& file);

    /** Why a path cannot be read or replaced as a file ("it is a folder", "it is a named pipe",
        …); empty for a regular file and for a path that names nothing. */
    juce::String whyNotAFile (const juce::File& file);

    /** Replaces the file's contents, or creates it. A failure says why, in the system's words. */
    juce::Result replace (const juce::File& file, const void* data, size_t size);

    inline juce::Result replace (const juce::File& file, const juce::String& text)
    {
        return replace (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    /** Creates a new file with these bytes, readable and writable by its owner alone. Fails when
        anything of that name exists, a symbolic link included, which is never followed: for
        files in a folder of the program's own. A failure removes what was written. */
    juce::Result create (const juce::File& file, const void* data, size_t size);

    /** Copies a regular file whole to `target`, as replace() writes it. */
    juce::Result copy (const juce::File& source, const juce::File& target);

    /** The system's step that puts a finished file in the place of another in one go: after it,
        `to` is either the old file or the new one whole, never a mix. */
    juce::Result moveIntoPlace (const juce::File& from, const juce::File& to);
}
