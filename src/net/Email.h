#pragma once
// Links by e-mail: a "mailto:" text with subject and HTML body, handed to the desktop's mail
// program unchanged (no percent-encoding), for the uploaded file or for a help request.
#include <string>

namespace molvar {

struct Molvar;

inline constexpr const char* kSupportAddress = "help@molvar.org";
inline constexpr const char* kGoogleMapsQuery = "https://maps.google.com/maps?q=";

// The link mail for the last upload: the live link file in real-time mode, else the last output
// for Google Earth or as a Google Maps query.
std::string EmailLinkText(const Molvar& m);
// Opens the link mail when there is an internet connection; a box otherwise.
void EmailLink(Molvar& m);
// Asks for the signature that closes every link mail (a cancelled box clears it).
void SetEmailSignature(Molvar& m);
std::string HelpRequestText(const Molvar& m);
// "Email me" of test mode: opened at once.
void SendHelpRequest(Molvar& m);

}  // namespace molvar
