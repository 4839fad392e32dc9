#pragma once

#include <juce_core/juce_core.h>

namespace norvik
{

/** What an upload tells its owner and asks of it. The wizard implements it with its progress
    bar and heading; the command-line tool with a terminal bar; tests with recorders. */
class UploadHost
{
public:
    virtual ~UploadHost() = default;

    virtual void setPartialProgress (int done, int total) = 0;
    virtual void setHeading (const juce::String& heading) = 0;

    /** The product the upload is for; read once, when the upload handler is made. */
    virtual int getProductId() const = 0;

    /** Polled while an upload runs; true makes it stop, send the device its reset and fail. */
    virtual bool isUploadCancelled() const { return false; }
};

} // namespace norvik
