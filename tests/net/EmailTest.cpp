// The link mails and the help request, against texts written out by hand.
#include <gtest/gtest.h>

#include "app/Events.h"
#include "net/Email.h"
#include "support/TestProgram.h"

namespace molvar::testing {
namespace {

// HTML prefix that each expected mail body below starts with, so the wrapper text is written once
// and concatenated in front of every case.
constexpr const char* kHead = "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><P>";

// The subject and link depend on the mode: real-time NMEA always links gpslink.kml under
// FtpHttpPath and ignores OutputName, while other modes join FtpHttpPath and OutputName, with the
// maps query prefix only for the maps output mode. The signature goes in verbatim, "&" and "?"
// included, and an empty one leaves nothing between "Regards,<br>" and the closing tags.
TEST(EmailLink, TheThreeVariantsAndTheSignature) {
  const struct {
    int16_t programMode;
    int16_t outputMode;
    std::string signature;
    std::string expected;
  } cases[] = {
      // Real-time mode names the link file whatever the last output was, and whatever the output mode.
      {kModeRealTimeNmea, kOutputGoogleMaps, "Ann & Bob?",
       std::string("mailto:?Subject=\"Molvar Network Link file \"&Body=") + kHead +
           "You have been sent a link to Google Earth.<br>"
           "Click on the link below to open a live NMEA track in Google Earth...<br>"
           "http://example.org/gps/gpslink.kml<br><br> Regards,<br>Ann & Bob?</P></BODY></HTML>"},
      {kModeConvertTracks, kOutputGoogleEarth, "Ann",
       std::string("mailto:?Subject=\"Molvar Link for Google Earth \"&Body=") + kHead +
           "You have been sent a link to Google Earth.<br>"
           "Click on the link below to open a placemark or track in Google Earth...<br>"
           "http://example.org/gps/my walk.kml<br><br> Regards,<br>Ann</P></BODY></HTML>"},
      {kModeAprsWeb, kOutputGoogleMaps, "",
       std::string("mailto:?Subject=\"Molvar Link for Google Maps \"&Body=") + kHead +
           "You have been sent a link to Google Maps.<br>"
           "Click on the link below to open a placemark or track in Google Maps...<br>"
           "https://maps.google.com/maps?q=http://example.org/gps/my walk.kml<br><br> Regards,<br></P></BODY></HTML>"},
  };
  for (const auto& c : cases) {
    // A fresh program per case, so the signature and recorded shell calls of one case cannot leak
    // into the next.
    TestProgram t;
    // The link mail is refused without a connection (see the next test), so each case reports one.
    t.platform.internet = true;
    t->ProgramMode = c.programMode;
    t->OutputMode = c.outputMode;
    t->EmailSignature = c.signature;
    t->FtpHttpPath = "http://example.org/gps/";
    t->OutputName = "my walk.kml";
    // ASSERT, so a handler that is not found stops the case before its effects are checked.
    ASSERT_TRUE(Fire(*t, "mnuEmail"));
    // Exactly one shell open and no message box: the mail goes to the platform and nothing is
    // shown to the user.
    const auto opened = t.platform.CallsOf("ShellOpen");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].text, c.expected);
    EXPECT_TRUE(t.platform.Messages().empty());
  }
}

// Without a connection the handler beeps once and shows one exclamation-icon error box, and it
// opens no mail at all.
TEST(EmailLink, WithoutInternetABoxAndNothingOpened) {
  TestProgram t;
  t.platform.internet = false;
  ASSERT_TRUE(Fire(*t, "mnuEmail"));
  EXPECT_TRUE(t.platform.CallsOf("ShellOpen").empty());
  EXPECT_EQ(t.platform.CallsOf("Beep").size(), 1u);
  const auto boxes = t.platform.Messages();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "You must be connected to the Internet\r\nto email a link or file.");
  EXPECT_EQ(boxes[0].title, "Error");
  EXPECT_EQ(boxes[0].icon, MsgIcon::Exclamation);
}

// The prompt gets the current signature as its default text (parameters). The first queued answer
// replaces it, and the second, empty answer clears it rather than keeping "New Name".
TEST(EmailSignature, TheAnswerReplacesItAndCancelClearsIt) {
  TestProgram t;
  t->EmailSignature = "Old Name";
  t.platform.inputAnswers = {"New Name", ""};
  ASSERT_TRUE(Fire(*t, "mnuSig"));
  const auto asked = t.platform.CallsOf("InputBox");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "Enter the text you wish to use for an email signature.\r\n(Usually just your name.)");
  EXPECT_EQ(asked[0].title, "Email signature");
  EXPECT_EQ(asked[0].parameters, "Old Name");
  EXPECT_EQ(t->EmailSignature, "New Name");
  ASSERT_TRUE(Fire(*t, "mnuSig"));
  EXPECT_EQ(t->EmailSignature, "");
}

// Unlike the link mail, the help request is not gated on the connection: the fixed mailto is
// opened with the internet off, and no box is shown.
TEST(EmailHelpRequest, OpensAtOnceEvenWithoutInternet) {
  TestProgram t;
  t.platform.internet = false;
  ASSERT_TRUE(Fire(*t, "SendMail"));
  const auto opened = t.platform.CallsOf("ShellOpen");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].text,
            "mailto:help@molvar.org?Subject=Molvar version 17.0 test mode help request&Body=Copy and paste the "
            "test box data into this email, along with any other relevant information.");
  EXPECT_TRUE(t.platform.Messages().empty());
}

}  // namespace
}  // namespace molvar::testing
