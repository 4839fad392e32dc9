// The catalogue service against a real HTTPS server on 127.0.0.1 (https_harness.py), which
// gives this program TESK_TEST_HTTPS_BASE and the folder it serves, TESK_TEST_HTTPS_ROOT.

#include "tests/firmware/FirmwareTestSupport.h"

#include "norvik_firmware/CatalogueService.h"
#include "norvik_core/Network.h"
#include "tests/support/TestFolders.h"
#include "norvik_firmware/UpgradeSession.h"

#include <juce_cryptography/juce_cryptography.h>

namespace
{
using namespace firmware_test;

// Unset variables come back empty.
juce::String env (const char* name) { return juce::SystemStats::getEnvironmentVariable (name, {}); }

/** One folder of the served tree, used as the catalogue server's base for a test. */
struct ServedCatalogue
{
    // The folder name doubles as the URL path under the served base, so files put in the folder
    // are served there. The folder is wiped first, so nothing from an earlier test remains, and
    // the firmware server variable is pointed at this base.
    explicit ServedCatalogue (const juce::String& name)
        : folder (juce::File (env ("TESK_TEST_HTTPS_ROOT")).getChildFile (name)),
          base (env ("TESK_TEST_HTTPS_BASE") + name + "/")
    {
        folder.deleteRecursively();
        folder.createDirectory();
        useBase (base);
    }

    // Unsets the server variable, so a later test cannot reach this folder by accident.
    ~ServedCatalogue() { ::unsetenv ("TESK_FIRMWARE_SERVER"); }

    // Only sets the variable and leaves the folder alone. The latest call wins, whichever
    // catalogue made it.
    static void useBase (const juce::String& b) { ::setenv ("TESK_FIRMWARE_SERVER", b.toRawUTF8(), 1); }

    // Creates the parent folders first, so nested paths such as "bad/firmware.xml" can be written.
    void put (const juce::String& path, const juce::String& text) const
    {
        folder.getChildFile (path).getParentDirectory().createDirectory();
        folder.getChildFile (path).replaceWithText (text);
    }

    // Binary overload, used for firmware images. It also creates the parent folders first.
    void put (const juce::String& path, const juce::MemoryBlock& bytes) const
    {
        folder.getChildFile (path).getParentDirectory().createDirectory();
        writeFile (folder.getChildFile (path).getParentDirectory(), folder.getChildFile (path).getFileName(), bytes);
    }

    juce::File folder;
    juce::String base;
};

class CatalogueServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test is skipped, not failed, when the server's base is not given.
        if (env ("TESK_TEST_HTTPS_BASE").isEmpty())
            GTEST_SKIP() << "needs the HTTPS test server: run through tests/firmware/https_harness.py";
    }
};

// One "pid:version" string per child, in the list's order.
juce::StringArray versionsIn (const juce::ValueTree& list)
{
    juce::StringArray versions;
    for (const auto& entry : list)
        versions.add (entry.getProperty ("pid").toString() + ":" + entry.getProperty ("version").toString());
    return versions;
}

// General catalogue with root "firmwares": two pid 89 entries, one pid 79 entry, and a pid 130
// entry that product 130 must not pick up, because it reads the special catalogue.
const char* generalCatalogue = R"(<?xml version="1.0"?>
<firmwares>
  <firmware pid="89" name="KelvoEx" version="1.1" fw="files/kelvo_pro_ex_1.1.bin"/>
  <firmware pid="79" name="KelvoPro" version="2.0" fw="files/kelvo_pro_ex_2.0.bin"/>
  <firmware pid="89" name="KelvoEx" version="1.3" fw="files/kelvo_pro_ex_1.3.bin"/>
  <firmware pid="130" name="wrong file" version="9.9" fw="files/x.bin"/>
</firmwares>)";

// Special catalogue with root "list". Versions 3.0 and 3.10 test how versions are ordered.
const char* specialCatalogue = R"(<list>
  <entry pid="130" name="KelvoPro XS" version="3.1" fw="files/kelvo_pro_xs_3.1.bin"/>
  <entry pid="94" name="KelvoPro X" version="3.0" fw="files/kelvo_pro_x_3.0.bin"/>
  <entry pid="94" name="KelvoPro X" version="3.10" fw="files/kelvo_pro_x_3.10.bin"/>
</list>)";

TEST_F (CatalogueServer, EachProductReadsItsCatalogueAndKeepsItsOwnEntries)
{
    ServedCatalogue server ("both");
    server.put ("firmware.xml", generalCatalogue);
    server.put ("firmware-special.xml", specialCatalogue);

    struct Case
    {
        int productId;
        juce::StringArray versions;
        const char* rootType;
    };

    // Products 130 and 94 read firmware-special.xml, and 89 and 79 read firmware.xml, as the root
    // types show. Product 130 gets only its 3.1 entry, not the 9.9 entry in the general file.
    for (const auto& c : { Case { 130, { "130:3.1" }, "list" }, Case { 94, { "94:3.0", "94:3.10" }, "list" },
                           Case { 89, { "89:1.1", "89:1.3" }, "firmwares" }, Case { 79, { "79:2.0" }, "firmwares" } })
    {
        // The list starts as "firmwares"; the root-type check shows the fetch gives it the served
        // root's type.
        juce::ValueTree list ("firmwares");
        const auto result = norvik::Product::fetchAvailableFirmwares (c.productId, list);
        EXPECT_TRUE (result.wasOk()) << c.productId << ": " << result.getErrorMessage();
        EXPECT_EQ (versionsIn (list), c.versions) << c.productId;
        EXPECT_TRUE (list.hasType (c.rootType)) << c.productId;
    }

    juce::ValueTree list;
    norvik::Product::fetchAvailableFirmwares (94, list);
    EXPECT_EQ (norvik::FirmwareList::indexOfLatest (list), 1);  // 3.10 is after 3.0... and after 3.9
    EXPECT_EQ (norvik::FirmwareList::itemText (list.getChild (0)), "KelvoPro X v3.0");
    // The download address is the base followed by the entry's fw attribute. Index 2, past the two
    // entries, gives an empty address.
    EXPECT_EQ (norvik::FirmwareList::downloadAddress (list, 1), server.base + "files/kelvo_pro_x_3.10.bin");
    EXPECT_EQ (norvik::FirmwareList::downloadAddress (list, 2), "");
}

TEST_F (CatalogueServer, FailuresLeaveNothingToOffer)
{
    ServedCatalogue server ("failures");
    // "bad" serves XML that breaks off. "other" serves a well-formed catalogue with no entry for
    // pid 89.
    server.put ("bad/firmware.xml", "<firmwares><firmware pid=\"89\" name=");
    server.put ("other/firmware.xml", "<firmwares><firmware pid=\"50\" version=\"1\"/></firmwares>");
    server.put ("ok/firmware.xml", generalCatalogue);

    const auto base = env ("TESK_TEST_HTTPS_BASE");

    struct Case
    {
        juce::String base;
        const char* text;
    };

    // Each case points the base straight at a path. "missing/" was never put; the others are
    // routes of the test server, and the last one uses plain http.
    const Case cases[] {
        { server.base + "missing/", "The firmware server is currently unavailable." },
        { server.base + "bad/", "Could not read server response" },
        { server.base + "other/", "No firmware matches in the server, please try again manually!" },
        { base + "status/500/", "The firmware server is currently unavailable." },
        { base + "hops/5/failures/ok/", "The firmware server is currently unavailable." },  // six redirects
        { base + "offsite/", "The firmware server is currently unavailable." },             // to plain http
        { base.replace ("https://", "http://") + "failures/ok/", "The firmware server is currently unavailable." },
    };

    for (const auto& c : cases)
    {
        ServedCatalogue::useBase (c.base);
        juce::ValueTree list ("firmwares");
        // A stale child is planted first, to show that a failed fetch empties the list rather than
        // keeping old entries.
        list.appendChild (juce::ValueTree ("stale"), nullptr);

        EXPECT_EQ (norvik::Product::fetchAvailableFirmwares (89, list).getErrorMessage(), juce::String (c.text)) << c.base;
        EXPECT_EQ (list.getNumChildren(), 0) << c.base;
    }

    // Up to five redirects are followed.
    ServedCatalogue::useBase (base + "hops/4/failures/ok/");
    juce::ValueTree list;
    EXPECT_TRUE (norvik::Product::fetchAvailableFirmwares (89, list).wasOk());
    // The ok folder serves the general catalogue, which has two entries for pid 89.
    EXPECT_EQ (list.getNumChildren(), 2);
}

TEST_F (CatalogueServer, ReachabilityProbe)
{
    const auto base = env ("TESK_TEST_HTTPS_BASE");
    ServedCatalogue server ("probe");
    server.put ("here.txt", "x");

    // The probe succeeds on a served file, directly or through redirects. It fails on a missing
    // file, on a 302 without Location and on a 503.
    EXPECT_TRUE (norvik::Network::canConnectToWebsite (juce::URL (server.base + "here.txt")));
    EXPECT_TRUE (norvik::Network::canConnectToWebsite (juce::URL (base + "hops/4/probe/here.txt")));
    EXPECT_FALSE (norvik::Network::canConnectToWebsite (juce::URL (server.base + "absent.txt")));
    EXPECT_FALSE (norvik::Network::canConnectToWebsite (juce::URL (base + "status/302/")));  // no Location
    EXPECT_FALSE (norvik::Network::canConnectToWebsite (juce::URL (base + "status/503/")));
}

//==============================================================================
/** Steps 1 to 3 against a simulated device, then step 4 online against the served catalogue. */
struct OnlineFlow
{
    // The constructor runs steps 1 to 3, so each test starts at step 4. The session is declared
    // last, so the questions and view it is given already exist.
    explicit OnlineFlow (ServedCatalogue& s, norvik::UpgradeOptions options = shortOptions())
        : server (s),
          folder (tesk::test::freshFolder ("online")),
          device (makeDevice ({}, "Kelvo Pro X", 94, folder.getChildFile ("assembled.bin"))),
          session (std::make_unique<norvik::UpgradeSession> (94, true, questions, view, *device, options))
    {

        // The port names are set before step 1 runs.
        questions.ports = { juce::String ("Kelvo Pro X"), juce::String ("Norvik firmware upgrade") };
        EXPECT_TRUE (session->doStep1());
        EXPECT_TRUE (session->doStep2());
        EXPECT_TRUE (session->doStep3());
    }

    // A name ending in ".half" has the image put both at the name without the suffix and at the
    // full name. The catalogue lists fw as given and adds a sha256 attribute only when one is
    // passed.
    void publish (const juce::String& fw, const juce::MemoryBlock& image, const juce::String& sha256)
    {
        server.put (fw.upToLastOccurrenceOf (".half", false, false), image);
        if (fw.endsWith (".half"))
            server.put (fw, image);

        // Written as firmware-special.xml because product 94 reads that file, and it replaces any
        // catalogue from before.
        server.put ("firmware-special.xml", "<firmwares><firmware pid=\"94\" name=\"KelvoPro X\" version=\"4.0\" fw=\"" + fw
                                                + "\"" + (sha256.isEmpty() ? juce::String() : " sha256=\"" + sha256 + "\"")
                                                + "/></firmwares>");
    }

    ServedCatalogue& server;
    juce::File folder;
    std::unique_ptr<tesk::SimulatedMidiPorts> device;
    ScriptedQuestions questions;
    RecordingView view;
    std::unique_ptr<norvik::UpgradeSession> session;
};

juce::String sha256Of (const juce::MemoryBlock& bytes)
{
    // SHA-256 of the bytes as hex text.
    return juce::SHA256 (bytes.getData(), bytes.getSize()).toHexString();
}

TEST_F (CatalogueServer, ADownloadedImageIsCheckedLoadedAndUploaded)
{
    ServedCatalogue server ("download");
    OnlineFlow flow (server);
    const auto image = makeImage (1500, 21);
    // The checksum is published in uppercase hex, and the download is still accepted.
    flow.publish ("files/kelvo_pro_x_4.0.bin", image, sha256Of (image).toUpperCase());
    // Version choice 0 picks the first offered entry.
    flow.questions.versions = { 0 };

    ASSERT_TRUE (flow.session->doStep4());
    EXPECT_EQ (flow.questions.offeredFirmwares.getNumChildren(), 1);
    EXPECT_EQ (flow.session->getHandler()->getProgramSize(), 1500u);
    // The program is held by the handler, though the downloaded file has been removed.
    EXPECT_FALSE (flow.session->getFirmwareFile().exists());  // the temporary file is gone
    EXPECT_TRUE (flow.questions.alerts.empty());

    ASSERT_TRUE (flow.session->doStep5().wasOk());
    // The image assembled on the simulated device equals the published image, padded.
    EXPECT_EQ (assembledIn (flow.folder), padded (image));

    // Named as the catalogue names it, not by the temporary file it was downloaded to.
    EXPECT_EQ (flow.questions.okCancelTexts,
               juce::StringArray { "Write kelvo_pro_x_4.0.bin (1.5 kB, version 4.0) to the KelvoPro X on 'Kelvo Pro X'?" });
    EXPECT_EQ (flow.session->getStateLine(), "Done: the KelvoPro X restarted with firmware version 4.0 (kelvo_pro_x_4.0.bin).");
}

TEST_F (CatalogueServer, DownloadsThatMustNotBeLoaded)
{
    const auto image = makeImage (1500, 22);

    struct Case
    {
        const char* what;
        juce::String fw, sha256;
        const char* alertStart;
        bool empty = false;   // the server holds an empty file
    };

    // The cases are the checksum of another image, a ".half" name, a file the server lacks, and an
    // empty file.
    const Case cases[] {
        { "checksum mismatch", "files/kelvo_pro_x_4.0.bin", sha256Of (makeImage (1500, 23)),
          "The downloaded firmware file does not match" },
        { "broken off half-way", "files/kelvo_pro_x_4.0.bin.half", {}, "Could not download firmware file" },
        { "missing on the server", "files/absent.bin", {}, "Could not download firmware file" },
        { "empty on the server", "files/kelvo_pro_x_4.0.bin", {}, "kelvo_pro_x_4.0.bin is empty: it holds no firmware.", true },
    };

    for (const auto& c : cases)
    {
        ServedCatalogue server ("refused");
        OnlineFlow flow (server);
        flow.publish (c.fw, c.empty ? juce::MemoryBlock() : image, c.sha256);
        // publish wrote the file, so it is deleted here: the catalogue names a file the server no
        // longer has.
        if (c.fw == "files/absent.bin")
            server.folder.getChildFile (c.fw).deleteFile();
        flow.questions.versions = { 0 };

        EXPECT_FALSE (flow.session->doStep4()) << c.what;
        ASSERT_EQ (flow.questions.alerts.size(), 1u) << c.what;
        EXPECT_EQ (flow.questions.alerts[0].title, "Firmware Donwload") << c.what;
        EXPECT_TRUE (flow.questions.alerts[0].text.startsWith (c.alertStart)) << c.what << ": " << flow.questions.alerts[0].text;
        EXPECT_EQ (flow.session->getHandler()->getProgramSize(), 0u) << c.what;
        // A refused download loads no program and leaves the session's current step at 2.
        EXPECT_EQ (flow.session->getCurrentStep(), 2) << c.what;
    }
}

//==============================================================================
/** What a loaded machine may add to a request's own bounds (3 s deadline, 1.5 s stall) before a
    test calls it a hang: the bounds themselves are the limits' business, checked by their texts. */
constexpr double hangMarginSeconds = 20.0;

/** Shorter limits, so that a table of servers that never finish runs in seconds. */
norvik::Network::Limits shortLimits()
{
    // Starts from the catalogue limits and shortens only the connect timeout, deadline and stall;
    // every other limit is kept.
    auto limits = norvik::Network::catalogueLimits();
    limits.connectTimeoutMs = 1500;
    limits.deadlineMs = 3000;
    limits.stallMs = 1500;
    return limits;
}

juce::String deepCatalogue()
{
    // 100000 nested elements; the deep-XML row expects this reported as an unreadable response.
    return "<fw>" + juce::String::repeatedString ("<a>", 100000) + juce::String::repeatedString ("</a>", 100000) + "</fw>";
}

TEST_F (CatalogueServer, HostileCatalogueServers)
{
    const auto limits = shortLimits();
    const auto base = env ("TESK_TEST_HTTPS_BASE");
    const auto untrusted = env ("TESK_TEST_HTTPS_UNTRUSTED_BASE");
    // The wrong-certificate row needs this second base.
    ASSERT_TRUE (untrusted.isNotEmpty());

    ServedCatalogue deep ("deep");
    deep.put ("firmware-special.xml", deepCatalogue());
    ServedCatalogue good ("good");
    good.put ("firmware-special.xml", specialCatalogue);

    struct Row
    {
        const char* what;
        juce::String base;
        const char* textStart;   // what the user is told
        double maxSeconds;
    };

    const juce::String unavailable = "The firmware server is currently unavailable.";

    // Each row bounds the fetch time at its maxSeconds plus the margin; the trickle row allows 6
    // seconds.
    const Row rows[] {
        { "endless body", base + "endless/", "Error connecting to server: The answer from", 5 },
        { "trickle", base + "trickle/", "Error connecting to server: The firmware server at", 6 },
        { "stall after headers", base + "stall/", "Error connecting to server: The firmware server at", 5 },
        { "deep XML", deep.base, "Could not read server response", 5 },
        { "huge announced length", base + "huge/", "Error connecting to server: The answer from", 5 },
        { "short body", base + "short/", "Error connecting to server: The answer from", 5 },
        { "500", base + "status/500/", unavailable.toRawUTF8(), 5 },
        { "503", base + "status/503/", unavailable.toRawUTF8(), 5 },
        { "redirect loop", base + "loop/", unavailable.toRawUTF8(), 5 },
        { "redirect to http", base + "offsite/", unavailable.toRawUTF8(), 5 },
        { "wrong certificate", untrusted + "good/", unavailable.toRawUTF8(), 5 },
        { "redirect without a length", base + "old-redirect/good/", nullptr, 5 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        ServedCatalogue::useBase (row.base);
        juce::ValueTree list ("firmwares");

        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto result = norvik::Product::fetchAvailableFirmwares (94, list, limits);
        const auto seconds = secondsSince (start);

        // Checks only that the fetch did not hang; the texts below say why it stopped.
        EXPECT_LE (seconds, row.maxSeconds + hangMarginSeconds);

        // A null text marks the one row expected to succeed, whose base leads to the good
        // catalogue.
        if (row.textStart == nullptr)
        {
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
            EXPECT_EQ (versionsIn (list), juce::StringArray ({ "94:3.0", "94:3.10" }));
            continue;
        }

        EXPECT_TRUE (result.getErrorMessage().startsWith (row.textStart)) << result.getErrorMessage();
        EXPECT_EQ (list.getNumChildren(), 0);
    }

    // The texts say what happened.
    ServedCatalogue::useBase (base + "endless/");
    juce::ValueTree list;
    EXPECT_TRUE (norvik::Product::fetchAvailableFirmwares (94, list, limits).getErrorMessage().endsWith ("is larger than 1 MiB; it was not read."));
    ServedCatalogue::useBase (base + "trickle/");
    EXPECT_TRUE (norvik::Product::fetchAvailableFirmwares (94, list, limits).getErrorMessage().endsWith ("did not finish its answer within 3 s."));
    ServedCatalogue::useBase (base + "stall/");
    EXPECT_TRUE (norvik::Product::fetchAvailableFirmwares (94, list, limits).getErrorMessage().endsWith ("stopped sending for 1.5 s."));
    ServedCatalogue::useBase (base + "short/");
    EXPECT_TRUE (norvik::Product::fetchAvailableFirmwares (94, list, limits).getErrorMessage().endsWith ("broke off before its end."));
}

TEST_F (CatalogueServer, HostileDownloadsAreNeitherKeptNorFlashed)
{
    // The catalogue fetch and the download both get the short limits.
    auto options = shortOptions();
    options.catalogueLimits = options.downloadLimits = shortLimits();
    const auto base = env ("TESK_TEST_HTTPS_BASE");
    const auto image = makeImage (1500, 31);

    struct Row
    {
        const char* what;
        juce::String fw;
        double maxSeconds;
    };

    const Row rows[] {
        { "endless body", "endless/kelvo_pro_x_9.bin", 5 },
        { "trickle", "trickle/kelvo_pro_x_9.bin", 6 },
        { "stall after headers", "stall/kelvo_pro_x_9.bin", 5 },
        { "huge announced length", "huge/kelvo_pro_x_9.bin", 5 },
        { "short body", "short/kelvo_pro_x_9.bin", 5 },
        { "500", "status/500/kelvo_pro_x_9.bin", 5 },
        { "503", "status/503/kelvo_pro_x_9.bin", 5 },
        { "redirect loop", "loop/kelvo_pro_x_9.bin", 5 },
        { "redirect to http", "offsite/kelvo_pro_x_9.bin", 5 },
        { "redirect without a length", "old-redirect/download/files/kelvo_pro_x_9.bin", 5 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);

        // The catalogue sits at the server's root, so that its entries can name the misbehaving paths.
        ServedCatalogue download ("download");
        download.put ("files/kelvo_pro_x_9.bin", image);
        // The catalogue is written at the server's root, so that fw paths such as "endless/..."
        // resolve against the root.
        ServedCatalogue::useBase (base);
        juce::File (env ("TESK_TEST_HTTPS_ROOT")).getChildFile ("firmware-special.xml")
            .replaceWithText ("<firmwares><firmware pid=\"94\" name=\"KelvoPro X\" version=\"9\" fw=\"" + row.fw + "\"/></firmwares>");

        OnlineFlow flow (download, options);
        // Points the base at the root again right before step 4, which fetches the catalogue
        // during this test.
        ServedCatalogue::useBase (base);
        flow.questions.versions = { 0 };

        const auto start = juce::Time::getMillisecondCounterHiRes();
        const bool loaded = flow.session->doStep4();
        EXPECT_LE (secondsSince (start), row.maxSeconds + hangMarginSeconds);

        // Nothing is left on disk either way: the image lives in the handler's memory only.
        EXPECT_FALSE (flow.session->getFirmwareFile().exists());

        // The one row expected to load the full 1500-byte image.
        if (juce::String (row.what) == "redirect without a length")
        {
            EXPECT_TRUE (loaded);
            EXPECT_EQ (flow.session->getHandler()->getProgramSize(), 1500u);
            continue;
        }

        EXPECT_FALSE (loaded);
        ASSERT_EQ (flow.questions.alerts.size(), 1u);
        // The upgrade's own words, then the cause and what to do.
        const auto& text = flow.questions.alerts[0].text;
        // The alert's first paragraph, before the blank line, is this fixed text.
        EXPECT_EQ (text.upToFirstOccurrenceOf ("\n\n", false, false), "Could not download firmware file");
        EXPECT_TRUE (text.endsWith ("then click \"Select Version\" again.")) << text;
        EXPECT_EQ (flow.session->getHandler()->getProgramSize(), 0u);  // nothing to flash
    }

    // Removes the root catalogue, so later tests do not find it.
    juce::File (env ("TESK_TEST_HTTPS_ROOT")).getChildFile ("firmware-special.xml").deleteFile();
}

TEST_F (CatalogueServer, CancellingTheVersionChoiceLoadsNothing)
{
    ServedCatalogue server ("cancel");
    OnlineFlow flow (server);
    flow.publish ("files/kelvo_pro_x_4.0.bin", makeImage (600), {});
    // nullopt answers the version question as cancelled, so no file is asked for and no alert is
    // shown.
    flow.questions.versions = { std::nullopt };

    EXPECT_FALSE (flow.session->doStep4());
    EXPECT_EQ (flow.questions.fileQuestions, 0);
    EXPECT_TRUE (flow.questions.alerts.empty());
}
}
