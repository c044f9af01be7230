/*
 * Builds "mailto:" texts for sharing the link of the last upload and for a help request, then
 * hands them to the platform's shell open. ChooseLinkMail picks the link, subject and opening
 * lines from the program mode and output mode. EmailLinkText wraps them in an HTML body closed by
 * the stored signature. EmailLink opens the mail only with an internet connection.
 */
#include "net/Email.h"

#include <exception>

#include "state/Molvar.h"

namespace molvar {
namespace {

constexpr const char* kBodyHead = "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><P>";

// The lines already start with the HTML body head, so the body is just lines, link and closing.
struct LinkMail {
  std::string link;
  std::string subject;
  std::string lines;  // the two lines before the link
};

// Real-time NMEA mode takes precedence over the output mode and always links gpslink.kml.
// Otherwise any output mode other than Google Maps gets the Google Earth wording, and only Google
// Maps puts the query prefix before the file's address.
LinkMail ChooseLinkMail(const Molvar& m) {
  if (m.ProgramMode == kModeRealTimeNmea) {
    return {m.FtpHttpPath + "gpslink.kml", "\"Molvar Network Link file \"",
            std::string(kBodyHead) + "You have been sent a link to Google Earth.<br>" +
                "Click on the link below to open a live NMEA track in Google Earth...<br>"};
  }
  if (m.OutputMode != kOutputGoogleMaps) {
    return {m.FtpHttpPath + m.OutputName, "\"Molvar Link for Google Earth \"",
            std::string(kBodyHead) + "You have been sent a link to Google Earth.<br>" +
                "Click on the link below to open a placemark or track in Google Earth...<br>"};
  }
  return {kGoogleMapsQuery + m.FtpHttpPath + m.OutputName, "\"Molvar Link for Google Maps \"",
          std::string(kBodyHead) + "You have been sent a link to Google Maps.<br>" +
              "Click on the link below to open a placemark or track in Google Maps...<br>"};
}

}  // namespace

std::string EmailLinkText(const Molvar& m) {
  const LinkMail mail = ChooseLinkMail(m);
  const std::string body =
      mail.lines + mail.link + "<br><br>" + " Regards,<br>" + m.EmailSignature + "</P></BODY></HTML>";
  // The subject keeps its double quotes, and nothing is percent-encoded before the text reaches
  // the mail program.
  return "mailto:?Subject=" + mail.subject + "&Body=" + body;
}

void EmailLink(Molvar& m) {
  try {
    const std::string text = EmailLinkText(m);
    // The text is built before the connection check, so an exception while building it also
    // reaches ShowBug.
    if (m.platform.InternetAvailable()) {
      m.platform.ShellOpen("open", text, "", "");
      return;
    }
    m.platform.Beep(1000, 300);
    m.platform.MsgBox("You must be connected to the Internet\r\nto email a link or file.", "Error", MsgButtons::OK,
                      MsgIcon::Exclamation);
  } catch (const std::exception& e) {
    ShowBug(m, "EmailLink", e);
  }
}

void SetEmailSignature(Molvar& m) {
  m.EmailSignature = m.platform.InputBox(
      "Enter the text you wish to use for an email signature.\r\n(Usually just your name.)", "Email signature",
      m.EmailSignature);
}

std::string HelpRequestText(const Molvar& m) {
  return std::string("mailto:") + kSupportAddress + "?Subject=Molvar version " + m.VersionText +
         " test mode help request" + "&Body=" +
         "Copy and paste the test box data into this email, along with any other relevant information.";
}

void SendHelpRequest(Molvar& m) { m.platform.ShellOpen("open", HelpRequestText(m), "", ""); }

}  // namespace molvar
