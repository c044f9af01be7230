#include "net/FtpCommand.h"

#include "core/Text.h"

namespace molvar {
namespace {

// A name at the start of `rest`: quoted or up to the next blank. `rest` moves past it.
std::string TakeName(std::string_view& rest) {
  rest = LTrim(rest);
  std::size_t end = 0;
  std::string name;
  if (!rest.empty() && rest.front() == '"') {
    end = rest.find('"', 1);
    if (end == std::string_view::npos) end = rest.size();
    name = std::string(rest.substr(1, end - 1));
    if (end < rest.size()) ++end;
  } else {
    end = rest.find(' ');
    if (end == std::string_view::npos) end = rest.size();
    name = std::string(rest.substr(0, end));
  }
  rest.remove_prefix(end);
  return name;
}

// The rest of the text as one name, without its enclosing quotes.
std::string LastName(std::string_view rest) {
  rest = Trim(rest);
  if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
  return std::string(rest);
}

bool TakesTwoNames(std::string_view verb) { return verb == "PUT" || verb == "GET" || verb == "RENAME"; }

// The fields of a line split at runs of blanks; the last field keeps the rest of the line.
std::vector<std::string_view> Columns(std::string_view line, std::size_t count) {
  std::vector<std::string_view> columns;
  while (!line.empty() && columns.size() + 1 < count) {
    line = LTrim(line);
    const std::size_t end = line.find(' ');
    if (end == std::string_view::npos) break;
    columns.push_back(line.substr(0, end));
    line.remove_prefix(end);
  }
  // Names may start with blanks: only the one separating blank is dropped.
  if (!line.empty() && columns.size() + 1 == count) {
    const std::size_t start = line.find_first_not_of(' ');
    columns.push_back(start == std::string_view::npos ? std::string_view{} : line.substr(start));
  }
  return columns;
}

// "drwxr-xr-x 2 user group 4096 Jan 01 12:00 name"
bool UnixEntry(std::string_view line, std::string& entry) {
  if (line.size() < 10 || std::string_view("-dlbcps").find(line[0]) == std::string_view::npos) return false;
  const auto columns = Columns(line, 9);
  if (columns.size() != 9 || columns[8].empty()) return false;
  std::string_view name = columns[8];
  if (line[0] == 'l') name = TextBefore(name, " -> ");
  entry = std::string(name);
  if (line[0] == 'd') entry += '/';
  return true;
}

// "01-01-21  12:00PM       <DIR>          name" or "...  1234 name"
bool DosEntry(std::string_view line, std::string& entry) {
  if (line.size() < 8 || line[2] != '-' || line[5] != '-') return false;
  const auto columns = Columns(line, 4);
  if (columns.size() != 4 || columns[3].empty()) return false;
  entry = std::string(columns[3]);
  if (columns[2] == "<DIR>") entry += '/';
  return true;
}

}  // namespace

FtpCommand ParseFtpCommand(std::string_view text) {
  text = Trim(text);
  FtpCommand command;
  const std::size_t blank = text.find(' ');
  command.verb = UCase(text.substr(0, blank));
  std::string_view rest = blank == std::string_view::npos ? std::string_view{} : text.substr(blank + 1);
  if (TakesTwoNames(command.verb)) {
    command.first = TakeName(rest);
    command.second = LastName(rest);
  } else {
    command.first = LastName(rest);
  }
  return command;
}

std::string ListingEntries(std::string_view listing) {
  std::string entries;
  while (!listing.empty()) {
    std::size_t end = listing.find('\n');
    std::string_view line = listing.substr(0, end);
    listing.remove_prefix(end == std::string_view::npos ? listing.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (Trim(line).empty() || StartsWith(line, "total ")) continue;
    std::string entry;
    if (!UnixEntry(line, entry) && !DosEntry(line, entry)) entry = std::string(line);
    // The folder itself is nothing to act on; its parent stays, so "Change dir." can go up.
    if (entry == "./" || entry == ".") continue;
    if (!entries.empty()) entries += "\r\n";
    entries += entry;
  }
  return entries;
}

}  // namespace molvar
