/*
 * Reads the HTML pages of the APRS lookup services, held in m.Aprs.Web.WebPage, into positions,
 * track points and KML placemarks. ReadHeading first recognises a Location page and picks the
 * raw-packet marker for its service. An embedded $GPRMC or $GPGGA sentence goes to ParseNMEA;
 * otherwise the packet after the marker is cut out, unescaped and decoded as a plain APRS report,
 * then as Mic-E. A Track page sends every line naming the call sign through the same decoders
 * while AprsWebAddsPoints is set. The Nearest table is read field by field through
 * ExtractBetween's shared cursor ScanPos, with positions counted from 1 and 0 meaning not found.
 */
#include "aprs/WebPages.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "aprs/AprsDecode.h"
#include "core/Numbers.h"
#include "core/OutputFile.h"
#include "core/Text.h"
#include "input/Nmea.h"
#include "output/Dispatch.h"
#include "output/kml/KmlFrame.h"
#include "output/kml/Placemarks.h"
#include "state/Formats.h"
#include "state/Molvar.h"
#include "state/TrackPasses.h"

namespace molvar {
namespace {

// The label of the location parser's "has responded with" texts, whichever service answered.
constexpr std::string_view kPrimaryLabel = "Findu";
// Shown whenever a recognised page yields no accepted position.
constexpr std::string_view kNoLocation = " Cannot get location data from web page.";

// One byte for a reference ("gt", "#62"), or nothing.
std::optional<char> ReferencedByte(std::string_view ref) {
  // Only these five names are known; any other name gives nothing, and UnescapeHtml keeps it as
  // written.
  static constexpr std::array<std::pair<std::string_view, char>, 5> kNamed = {
      {{"gt", '>'}, {"lt", '<'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}}};
  for (const auto& [name, c] : kNamed) {
    if (ref == name) return c;
  }
  // A numeric reference is "#" and one to three digits; "#1234" is refused.
  if (ref.size() < 2 || ref.size() > 4 || ref[0] != '#') return std::nullopt;
  int code = 0;
  for (const char c : ref.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    // Example "#62": 6, then 6*10+2 = 62, the byte '>'.
    code = code * 10 + (c - '0');
  }
  // Zero and values above 255 are no byte, so "#0" and "#300" stay in the text.
  if (code == 0 || code > 255) return std::nullopt;
  return static_cast<char>(code);
}

// Offers the file only for KML output, and only when writing succeeded.
bool WrittenAndOffered(Molvar& m) {
  if (!WriteOutputFile(m)) return false;
  if (m.OutputFormat == kFormatKml) OfferKmlOutput(m);
  return true;
}

// The sentence from `start` up to and including the two checksum digits after the next "*" (the
// rest of its line when there is no "*").
std::string SentenceAt(std::string_view page, long start) {
  const std::string_view from = Mid(page, start);
  const std::size_t star = from.find('*');
  // star + 3 keeps the "*" and its two checksum digits; min stops at the page end when the digits
  // are cut off.
  if (star != std::string_view::npos) return std::string(from.substr(0, std::min(from.size(), star + 3)));
  // Without a "*", the sentence ends at the first CR, LF or "<" (the next HTML tag), or at the
  // page end.
  return std::string(from.substr(0, from.find_first_of("\r\n<")));
}

// The page's heading and raw-packet marker, by service: false for a page of another layout.
bool ReadHeading(Molvar& m, std::string_view page, std::string_view& marker) {
  WebLookupState& w = m.Aprs.Web;
  // Searched in upper case so the headings match in any letter case; the title is therefore kept
  // in upper case too.
  const std::string upper = UCase(page);
  if (w.AprsService == kServiceSecondary) {
    const long p = InStr(upper, "HERE IS ");
    if (p == 0) return false;
    // +8 skips "HERE IS "; the title runs to the next tag.
    w.StationTitle = std::string(Trim(TextBefore(Mid(upper, p + 8), "<")));
    marker = "Last Packet:";
  } else {
    const long p = InStr(upper, "<TITLE>");
    if (p == 0) return false;
    // +7 skips "<TITLE>"; the title is the text before "LOCATION".
    w.StationTitle = std::string(Trim(TextBefore(Mid(upper, p + 7), "LOCATION")));
    marker = "Raw packet:";
  }
  return true;
}

// The packet after the raw-packet marker, beginning with its destination field, unescaped.
std::string RawPacket(Molvar& m, std::string_view page, long markerAt) {
  // At most 150 characters from the marker are taken.
  std::string_view raw = Mid(page, markerAt, 150);
  if (const long gt = InStr(raw, ">"); gt > 0 && gt < static_cast<long>(raw.size())) raw = Mid(raw, gt + 1);
  if (m.Aprs.Web.AprsService == kServicePrimary) {
    // The size test counts the characters from the cut to the end and requires more than the four
    // of "&gt;", so something must follow it.
    const long cut = InStr(raw, "&gt;");
    if (cut > 0 && static_cast<long>(raw.size()) - cut + 1 > 4) {
      raw = Mid(raw, cut + 4);
      m.frmMain.txtIstatus.Text = " " + std::string(kPrimaryLabel) + " has responded with location data";
    }
  }
  // Unescaping comes last, so a later "&gt;" inside the information field becomes ">" rather than
  // being cut at.
  return UnescapeHtml(raw);
}

// A decoded packet (plain, else Mic-E); NmeaValid tells whether a point was stored. Returns the
// Mic-E decoder's status line when it was tried (the Location action shows it), else nothing.
std::string DecodePacket(Molvar& m, std::string_view packet) {
  ParseAprsPosition(m, packet);
  // A plain report succeeded: Mic-E is not tried and the status box keeps its text.
  if (m.Nmea.NmeaValid == 1) return {};
  return DecodeMicE(m, packet);
}

// ---- Nearest table

// The text between the next `start` at or after ScanPos and the `end` after it; ScanPos moves
// behind `end`, or past the page when either is missing.
std::string ExtractBetween(WebLookupState& w, std::string_view start, std::string_view end) {
  const std::string_view page = w.WebPage;
  const long pageEnd = static_cast<long>(page.size()) + 1;
  const long s = w.ScanPos <= pageEnd ? InStr(w.ScanPos, page, start) : 0;
  const long from = s + static_cast<long>(start.size());
  const long e = s > 0 ? InStr(from, page, end) : 0;
  if (s == 0 || e == 0) {
    w.ScanPos = pageEnd;
    return {};
  }
  // Example: page x?call=AB"> (11 characters), start found at 2, from = 8, end at 10, returns "AB"
  // and ScanPos becomes 12.
  w.ScanPos = e + static_cast<long>(end.size());
  return std::string(Mid(page, from, e - from));
}

}  // namespace

std::string UnescapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  constexpr std::size_t kLongestReference = 5;  // "#255" or "quot", and a little room
  while (!text.empty()) {
    const std::size_t amp = text.find('&');
    out.append(text.substr(0, amp));
    if (amp == std::string_view::npos) break;
    text.remove_prefix(amp + 1);
    // The ";" must fall within six characters after the "&", so "&#255;" and "&quot;" are found
    // while a lone "&" ends no reference.
    const std::size_t semi = text.substr(0, kLongestReference + 1).find(';');
    const auto byte = semi == std::string_view::npos ? std::nullopt : ReferencedByte(text.substr(0, semi));
    if (byte) {
      out += *byte;
      text.remove_prefix(semi + 1);
    } else {
      // Only the "&" is kept here and the rest is copied later as plain text, so "&foo;" stays
      // whole and "&amp;gt;" becomes "&gt;", not ">".
      out += '&';
    }
  }
  return out;
}

LocationResult ParseLocationPage(Molvar& m) {
  auto& f = m.frmMain;
  WebLookupState& w = m.Aprs.Web;
  const std::string_view page = w.WebPage;
  // Cleared first; every None return below except an unknown layout then leaves its reason.
  f.txtInfo.Text.clear();
  std::string_view marker;
  if (!ReadHeading(m, page, marker)) {
    m.Nmea.NmeaValid = 0;
    return LocationResult::None;
  }
  // $GPRMC is looked for before $GPGGA, and the first found decides: if it is rejected, $GPGGA is
  // not tried.
  for (const std::string_view name : {std::string_view("$GPRMC"), std::string_view("$GPGGA")}) {
    const long at = InStr(page, name);
    if (at == 0) continue;
    f.txtIstatus.Text = " " + std::string(kPrimaryLabel) + " has responded with " + std::string(name) + " data";
    std::string sentence = SentenceAt(page, at);
    ParseNMEA(m, sentence);
    if (m.Nmea.NmeaValid == 1) return LocationResult::NmeaFix;
    f.txtInfo.Text = kNoLocation;
    return LocationResult::None;
  }
  // The marker is searched in the page as it is, so here letter case counts.
  const long markerAt = InStr(page, marker);
  if (markerAt == 0) {
    // The page's own "Sorry" tells a station without a known position from an unreadable page.
    f.txtInfo.Text = Contains(page, "Sorry") ? " Sorry, no known position for " + m.Aprs.StationCallSign
                                             : std::string(" Sorry, cannot get location data from web page.");
    m.Nmea.NmeaValid = 0;
    return LocationResult::None;
  }
  const std::string raw = RawPacket(m, page, markerAt);
  // The Mic-E status replaces the "has responded" text only when Mic-E was tried.
  if (std::string micE = DecodePacket(m, raw); !micE.empty()) f.txtIstatus.Text = std::move(micE);
  if (m.Nmea.NmeaValid == 1) {
    WrittenAndOffered(m);
    return LocationResult::Position;
  }
  f.txtInfo.Text = kNoLocation;
  return LocationResult::None;
}

void ParseTrackPage(Molvar& m) {
  auto& f = m.frmMain;
  const std::string_view page = m.Aprs.Web.WebPage;
  const std::string& call = m.Aprs.StationCallSign;
  if (call.empty() || !Contains(page, call)) {
    f.txtInfo.Text = " Cannot find the requested callsign in web data.";
    return;
  }
  const long tt = InStr(UCase(page), "<TT>");
  if (tt == 0) {
    f.txtInfo.Text = " No list of data found in web page.";
    return;
  }
  std::string_view list = Mid(page, tt + 4);
  TrackStore& track = m.Track;
  // The page's points replace any earlier track.
  track.PointCount = 0;
  // Each accepted sentence of the list becomes a point, as a file's would.
  m.NmeaParser.AprsWebAddsPoints = 1;
  while (true) {
    // Each round finds the next mention of the call sign; its line runs up to, not including, the
    // next "<br>".
    const long at = InStr(list, call);
    if (at == 0) break;
    m.Aprs.Web.StationTitle = call;
    list = Mid(list, at);
    const long br = InStr(list, "<br>");
    if (br == 0) break;
    const std::string_view line = Left(list, br - 1);
    const long rmc = InStr(line, "$GPRMC");
    // Within a line $GPRMC is preferred to $GPGGA; the sentence runs to the end of the line.
    const long nmea = rmc > 0 ? rmc : InStr(line, "$GPGGA");
    if (nmea > 0) {
      std::string sentence = UnescapeHtml(Mid(line, nmea));
      ParseNMEA(m, sentence);
    } else {
      // Without a sentence the line is an APRS packet, cut after "&gt;" by the same rule as
      // RawPacket.
      const long cut = InStr(line, "&gt;");
      const bool cuttable = cut > 0 && static_cast<long>(line.size()) - cut + 1 > 4;
      DecodePacket(m, UnescapeHtml(cuttable ? Mid(line, cut + 4) : line));
    }
    if (m.Nmea.NmeaValid == 0 && track.PointCount == 0) f.txtInfo.Text = std::string(kNoLocation);
    // Speed and distance are worked out for the newest point after each accepted one.
    if (m.Nmea.NmeaValid == 1 && track.PointCount >= 1) CalcSpeedDistance(m, track.PointCount);
    f.txtInfo.Text = " Point " + IntToText(track.PointCount);
    list = Mid(list, br + 4);
  }
  // Every way out of the loop reaches here, so the flag never stays set.
  m.NmeaParser.AprsWebAddsPoints = 0;
  f.txtInfo.Text += " Finished.";
  if (track.PointCount >= 1) WrittenAndOffered(m);
}

bool WriteNearestKml(Molvar& m) {
  WebLookupState& w = m.Aprs.Web;
  OutputFile out;
  int32_t count = 0;
  try {
    out.Open(m.OutputPath);
    out.Line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    out.Line(std::string("<kml xmlns=\"") + kKmlNamespace + "\">");
    out.Line("<!--  APRS mode - display nearest stations  -->");
    out.Line("<Folder>");
    out.Line("<name>Stations near " + MarkupText(GetTrackTitle(m)) + "</name>");
    out.Line("");
    // Each round reads one row as four fields in order: the call from its link, a skipped cell
    // ending at "<a", then latitude and longitude.
    w.ScanPos = 1;
    const long pageEnd = static_cast<long>(w.WebPage.size()) + 1;
    while (w.ScanPos < pageEnd) {
      const std::string call = ExtractBetween(w, "?call=", "\">");
      ExtractBetween(w, "</td><td>", "<a");
      const std::string latitude = ExtractBetween(w, "</td><td>", "</td>");
      const std::string longitude = ExtractBetween(w, "<td>", "</td><td>");
      // A row without a call, or one where a missing field moved ScanPos past the page, gives no
      // placemark; the loop ends because each ExtractBetween call advances ScanPos or sets it to
      // pageEnd.
      if (call.empty() || w.ScanPos >= pageEnd) continue;
      m.Aprs.QrzLink = QrzUrl(m, call, false);
      int32_t altitude = 0;
      // The table gives no altitude, so 0 is passed; longitude comes before latitude.
      WriteKmlPlacemark(m, out, call, Val(longitude), Val(latitude), altitude, "FFFFFF", kPlacemarkGeneral);
      ++count;
    }
    out.Line("</Folder>");
    out.Line("</kml>");
    out.Close();
  } catch (const std::exception& e) {
    ShowBug(m, "WriteNearestKml", e);
    return false;
  }
  m.frmMain.txtInfo.Text = " Created " + IntToText(count) + " placemarks.  Output: " + m.OutputName;
  OfferKmlOutput(m);
  return true;
}

std::string QrzUrl(Molvar& m, std::string_view call, bool open) {
  // The SSID is dropped: "AB1CD-9" gives the page of "AB1CD".
  const std::string address = m.Aprs.Web.Hosts.callbook + "/detail/" + std::string(TextBefore(call, "-"));
  if (open) m.platform.ShellOpen("open", address, "", "");
  return address;
}

}  // namespace molvar
