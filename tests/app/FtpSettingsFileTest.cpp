/*
 * Checks that LoadFtpSettings fills Ftp and the setup form's protocol list from ftp.ini in the
 * program folder, keeping defaults for what it cannot read. It then checks that SaveFtpSettings
 * writes both keys back in a fixed form that a second program reads back the same.
 */
#include <gtest/gtest.h>

#include "app/FtpSettingsFile.h"
#include "support/TestProgram.h"

namespace molvar::testing {
namespace {

// An unknown or non-numeric protocol, unrelated lines and binary bytes all leave the defaults:
// protocol 0 and an empty CA file.
TEST(FtpSettingsFile, ReadsWhatItUnderstandsKeepsDefaultsOtherwiseAndWritesItBack) {
  const struct {
    const char* what;
    std::optional<std::string> content;  // nullopt: no file
    int protocol;
    std::string caFile;
  } cases[] = {
      {"no file", std::nullopt, 0, ""},
      {"both", "protocol = 2\r\nca file = /etc/my ca.pem\r\n", 2, "/etc/my ca.pem"},
      {"LF only, no blanks", "protocol=1\nca file=/x.pem\n", 1, "/x.pem"},
      {"unknown protocol", "protocol = 7\r\n", 0, ""},
      {"text protocol", "protocol = sftp\r\n", 0, ""},
      {"other lines", "# comment\r\nport = 21\r\nprotocol = 1\r\n", 1, ""},
      {"binary", Bytes("\x00\xff=\x01\r\n\x80protocol"), 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestProgram t;
    if (c.content) WriteFile(t.folder.File("ftp.ini"), *c.content);
    LoadFtpSettings(*t);
    EXPECT_EQ(t->Ftp.Protocol, c.protocol);
    EXPECT_EQ(t->Ftp.CaFile, c.caFile);
    EXPECT_EQ(t->frmFtpSetup.cmbProtocol.ListIndex, c.protocol);
    // Written back in the file's own form, which reads back the same.
    ASSERT_TRUE(SaveFtpSettings(*t));
    EXPECT_EQ(ReadFile(t.folder.File("ftp.ini")),
              "protocol = " + std::to_string(c.protocol) + "\r\nca file = " + c.caFile + "\r\n");
    // A second program on the same platform and folder proves the written file reads back
    // unchanged.
    Molvar again(t.platform, t.folder.path().string());
    LoadFtpSettings(again);
    EXPECT_EQ(std::tuple(again.Ftp.Protocol, again.Ftp.CaFile), std::tuple(c.protocol, c.caFile));
  }
}

}  // namespace
}  // namespace molvar::testing
