#pragma once

#include <juce_core/juce_core.h>

namespace norvik
{

/** The phases of an upload, in their order. */
enum class UploadPhase
{
    connecting,
    erasing,
    installing,
    resetting
};

/** Why an upload failed, as far as the upload can tell. */
enum class UploadFailure
{
    none,
    portsNotOpen,         // the loader's input or output is not open
    imageRefused,         // no image, or one of a size no loader takes
    productUnknown,       // no erase parameter for the product
    unanswered,           // the loader did not answer a command or a block in time
    interrupted,          // the owner asked it to stop; the device was told to restart
    restartUnconfirmed    // everything was written, only the restart's answer is missing
};

/** What an upload tells its owner and asks of it. The upgrade steps implement it and pass it on
    to their view; tests and tools implement it with recorders. */
class UploadHost
{
public:
    virtual ~UploadHost() = default;

    /** Progress as the upload counts it: 0, 1 and 2 of (image size + 3) before the blocks, then
        the image bytes taken so far. */
    virtual void setPartialProgress (int done, int total) = 0;

    virtual void uploadPhaseChanged (UploadPhase phase) = 0;

    /** After each block the loader confirmed. */
    virtual void blockWritten (int blocksDone, int blocksTotal) { juce::ignoreUnused (blocksDone, blocksTotal); }

    /** The product the upload is for; read once, when the upload handler is made. */
    virtual int getProductId() const = 0;

    /** Polled while an upload runs; true makes it stop, send the device its reset and fail. */
    virtual bool isUploadCancelled() const { return false; }
};

} // namespace norvik
