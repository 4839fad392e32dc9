/*
 * Drives a firmware upload over a pair of MIDI ports. It opens the ports and holds the image in
 * memory. It then sends connect, erase, the image's blocks and reset, each as single-byte
 * carriers, and waits after each for the loader's acknowledgement. Replies arrive on the MIDI
 * input callback, which sets one of four atomic flags, and waitFor polls those flags while the
 * clock runs the message loop in ticks. Bytes just sent are kept in bit sets so that echoes of
 * them are not taken for replies. openProgram and start come before sendProgram.
 */
#include "norvik_firmware/MidiInputHandler.h"

#include "platform/OutsideText.h"
#include "platform/PreciseSleep.h"

namespace norvik
{

void UploadClock::pause (double milliseconds)
{
    tesk::sleepPrecisely (milliseconds);
}

// Unlike pause, lets queued messages run while the time passes.
void UploadClock::tick (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

//==============================================================================
MidiInputHandler::MidiInputHandler (UploadHost& o, tesk::MidiPortSystem& p, int mm)
    : owner (o), ports (p), productId (o.getProductId()), macMajor (mm)
{
    resetStatusBits();
}

MidiInputHandler::~MidiInputHandler()
{
    stop();
}

void MidiInputHandler::start (const juce::String& portName)
{
    // Closes any earlier pair first, so restarting on another port never leaves two pairs open.
    stop();

    const int inputIndex = ports.getInputNames().indexOf (portName);
    if (inputIndex >= 0)
        input = ports.openInput (inputIndex, *this);

    const int outputIndex = ports.getOutputNames().indexOf (portName);
    if (outputIndex >= 0)
        output = ports.openOutput (outputIndex);

    // Input and output are looked up by the same name. If either is missing, that side stays null
    // and isOpen reports false. Only the input needs starting.
    if (input != nullptr)
        input->start();
}

bool MidiInputHandler::isOpen() const
{
    return input != nullptr && output != nullptr;
}

void MidiInputHandler::stop()
{
    // The input stops delivering callbacks before it is destroyed.
    if (input != nullptr)
        input->stop();

    input.reset();
    output.reset();
}

void MidiInputHandler::openProgram (const juce::File& file)
{
    programFile = file;
    programData.free();
    programSize = 0;

    const auto contents = tesk::OutsideText::readFile (file, (size_t) maximumImageSize);
    const auto& bytes = contents.bytes;

    // One zero byte behind the image, as the loader's tools have always kept it.
    programData.calloc (bytes.getSize() + 1);
    if (bytes.getSize() > 0)
        std::memcpy (programData.get(), bytes.getData(), bytes.getSize());

    // programSize leaves out the zero byte. A file that yields no bytes gives 0, which
    // checkReadyToSend refuses.
    programSize = (juce::uint64) bytes.getSize();
}

void MidiInputHandler::resetStatusBits()
{
    connectAcknowledged = false;
    eraseAcknowledged = false;
    blockAcknowledged = false;
    resetAcknowledged = false;
}

void MidiInputHandler::beginCommand()
{
    // Moves this command's set into the previous one and clears the current one, so echoes of both
    // the last command and the current one are recognised.
    for (size_t i = 0; i < sentInCommand.size(); ++i)
        sentInPreviousCommand[i] = sentInCommand[i].exchange (0);
}

void MidiInputHandler::rememberSent (juce::uint8 byte)
{
    // Byte values spread over 64-bit words: 0x9A sets bit 26 of word 2.
    sentInCommand[byte >> 6].fetch_or ((juce::uint64) 1 << (byte & 63));
}

bool MidiInputHandler::isCopyOfSentCarrier (const juce::MidiMessage& message) const
{
    const auto* d = message.getRawData();

    // Only a three-byte message with midiTemp's status and two values of at most 0x0F counts as a
    // carrier. Its data bytes hold the high and low nibble, so 0x09 and 0x0A rebuild 0x9A.
    if (message.getRawDataSize() != 3 || d[0] != midiTemp[0] || d[1] > 0x0F || d[2] > 0x0F)
        return false;

    const auto byte = (juce::uint8) ((d[1] << 4) | d[2]);
    const auto bit = (juce::uint64) 1 << (byte & 63);
    return ((sentInCommand[byte >> 6].load() | sentInPreviousCommand[byte >> 6].load()) & bit) != 0;
}

void MidiInputHandler::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    // Runs on the MIDI input thread, and the flags are atomic so the waiting thread sees them. An
    // echoed carrier is dropped before its second byte can be read as a reply code.
    if (message.getRawDataSize() < 2 || isCopyOfSentCarrier (message))
        return;

    switch (message.getRawData()[1])
    {
        case ReplyCode::connected:    connectAcknowledged = true; break;
        case ReplyCode::erased:       eraseAcknowledged = true; break;
        case ReplyCode::blockWritten: blockAcknowledged = true; break;
        case ReplyCode::resetDone:    resetAcknowledged = true; break;
        default: break;
    }
}

MidiInputHandler::Wait MidiInputHandler::waitFor (const std::atomic<bool>& flag, int limit)
{
    // Each turn is one tick of tickMs, so a wait lasts up to limit times tickMs. The timeout is
    // checked before cancellation.
    while (! flag.load())
    {
        if (ticks >= limit)
        {
            ticks = 0;
            return Wait::timedOut;
        }

        if (owner.isUploadCancelled())
            return Wait::cancelled;

        activeClock->tick (tickMs);
        ++ticks;
    }

    return Wait::answered;
}

void MidiInputHandler::sendFrame (const Frame& frame, double pauseBeforeMs, double pauseAfterMs)
{
    beginCommand();

    for (const auto byte : frame)
    {
        if (pauseBeforeMs > 0)
            activeClock->pause (pauseBeforeMs);

        // Recorded before sending, so an echo that arrives at once is already known.
        rememberSent (byte);
        output->sendMessageNow (carrierFor (byte));

        if (pauseAfterMs > 0)
            activeClock->pause (pauseAfterMs);
    }
}

juce::Result MidiInputHandler::interrupted()
{
    // A loader left half-way would keep the device out of use until it is power-cycled.
    sendFrame (withChecksum (midiReset), 2, 0);
    resetStatusBits();
    return failed (UploadFailure::interrupted, textInterrupted());
}

juce::Result MidiInputHandler::failed (UploadFailure why, const juce::String& text)
{
    // Keeps the reason in lastFailure alongside the returned text.
    lastFailure = why;
    return juce::Result::fail (text);
}

juce::Result MidiInputHandler::checkReadyToSend()
{
    if (input == nullptr)
        return failed (UploadFailure::portsNotOpen, textNoInput());

    if (output == nullptr)
        return failed (UploadFailure::portsNotOpen, textNoOutput());

    if (programSize < (juce::uint64) minimumImageSize || programSize > (juce::uint64) maximumImageSize)
    {
        resetStatusBits();
        return failed (UploadFailure::imageRefused, textWrongFile());
    }

    // The erase parameter exists only for ids below 200; anything else is not a product this
    // loader protocol knows.
    if (! juce::isPositiveAndBelow (productId, erase15Entries))
    {
        resetStatusBits();
        return failed (UploadFailure::productUnknown, "This device cannot be upgraded by this software (product id "
                                                          + juce::String (productId) + ").");
    }

    return juce::Result::ok();
}

MidiInputHandler::Wait MidiInputHandler::sendCommand (UploadPhase phase)
{
    struct Command
    {
        Frame frame;
        double pauseBeforeByteMs, pauseAfterByteMs, settleMs;
        // Refers to one of the member flags, so waitFor watches the same flag the input callback
        // sets.
        std::atomic<bool>& answer;
    };

    const auto command = [&]() -> Command
    {
        switch (phase)
        {
            // Connect pauses 1 ms before each byte. Erase pauses 1 ms after each byte plus 100 ms
            // to settle. Reset pauses 2 ms before each byte.
            case UploadPhase::connecting: return { withChecksum (midiConnect), 1, 0, 0, connectAcknowledged };
            case UploadPhase::erasing:    return { eraseFrameFor (productId), 0, 1, 100, eraseAcknowledged };
            case UploadPhase::installing:
            case UploadPhase::resetting:
            default:                      return { withChecksum (midiReset), 2, 0, 0, resetAcknowledged };
        }
    }();

    // Only the reset's answer is cleared first: a reset may follow an interrupted command.
    if (phase == UploadPhase::resetting)
        command.answer = false;

    sendFrame (command.frame, command.pauseBeforeByteMs, command.pauseAfterByteMs);

    if (command.settleMs > 0)
        activeClock->pause (command.settleMs);

    // Each command gets the full answerTickLimit.
    ticks = 0;
    return waitFor (command.answer, answerTickLimit);
}

MidiInputHandler::Wait MidiInputHandler::writeBlocks (int total)
{
    // The tick counter runs on across blocks; only a wait that times out resets it.
    const bool paced = macMajor >= throttleFromMacMajor;
    // Rounds up: a size one byte past a multiple of blockDataSize needs one more block.
    const int blocks = (int) ((programSize + (juce::uint64) blockDataSize - 1) / (juce::uint64) blockDataSize);
    pacing = 0;
    juce::MidiBuffer buffer;
    juce::uint64 taken = 0;

    for (int counter = 0; taken < programSize; ++counter)
    {
        // Checked here too: a quick loader's answer is in before its wait would first look.
        if (owner.isUploadCancelled())
            return Wait::cancelled;

        const auto block = makeWriteBlock (programData.get(), (size_t) programSize, counter);
        taken += (juce::uint64) blockDataSize;

        blockAcknowledged = false;
        beginCommand();

        for (const auto byte : block)
        {
            // When paced, a 1 ms pause comes before every second byte, and pacing carries over
            // from one block to the next.
            if (paced && ++pacing >= 2)
            {
                activeClock->pause (1);
                pacing = 0;
            }

            rememberSent (byte);
            // Each byte goes out as its own one-event buffer, cleared for the next byte.
            buffer.addEvent (carrierFor (byte), 0);
            output->sendBlockOfMessagesNow (buffer);
            buffer.clear();
        }

        auto wait = waitFor (blockAcknowledged, answerTickLimit);
        // waitFor zeroed ticks when it timed out, so this second chance gets the whole
        // extraBlockTickLimit.
        if (wait == Wait::timedOut)
            wait = waitFor (blockAcknowledged, extraBlockTickLimit);

        if (wait != Wait::answered)
            return wait;

        // taken counts whole blocks, so progress steps by blockDataSize.
        owner.setPartialProgress ((int) taken, total);
        owner.blockWritten (counter + 1, blocks);
    }

    return Wait::answered;
}

juce::String MidiInputHandler::failureTextFor (UploadPhase phase)
{
    switch (phase)
    {
        case UploadPhase::connecting: return textNoConnect();
        case UploadPhase::erasing:    return textNoErase();
        case UploadPhase::installing: return textNoWrite();
        case UploadPhase::resetting:
        default:                      return textNoReset();
    }
}

juce::Result MidiInputHandler::sendProgram()
{
    lastFailure = UploadFailure::none;

    if (auto refused = checkReadyToSend(); refused.failed())
        return refused;

    // Clears answers left from an earlier upload, since sendCommand clears only the reset's flag.
    resetStatusBits();
    const int total = (int) programSize + 3;

    for (const auto phase : { UploadPhase::connecting, UploadPhase::erasing, UploadPhase::installing, UploadPhase::resetting })
    {
        // Progress counts 0, 1 and 2 for the commands before the blocks; the reset adds none.
        if (phase != UploadPhase::resetting)
            owner.setPartialProgress ((int) phase, total);

        owner.uploadPhaseChanged (phase);

        const auto outcome = phase == UploadPhase::installing ? writeBlocks (total) : sendCommand (phase);

        // The image is on the device by the reset; only the loader's word that it restarted
        // can be missing then, which is not an interruption either.
        if (phase == UploadPhase::resetting)
        {
            resetStatusBits();
            return outcome == Wait::answered ? juce::Result::ok() : failed (UploadFailure::restartUnconfirmed, textNoReset());
        }

        // A cancel during connect, erase or the blocks sends the loader a reset before failing.
        if (outcome == Wait::cancelled)
            return interrupted();

        // A timeout names the unanswered phase through failureTextFor.
        if (outcome == Wait::timedOut)
        {
            resetStatusBits();
            return failed (UploadFailure::unanswered, failureTextFor (phase));
        }
    }

    jassertfalse;  // the reset phase always returns
    return failed (UploadFailure::restartUnconfirmed, textNoReset());
}

} // namespace norvik
