#include <gtest/gtest.h>

#include "app/FtpSettingsFile.h"
#include "support/TestProgram.h"

namespace molvar::testing {
namespace {

TEST(FtpSettingsFile, ReadsWhatItUnderstandsAndKeepsDefaultsOtherwise) {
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
  }
}

TEST(FtpSettingsFile, WhatIsSavedIsReadBack) {
  TestProgram t;
  t->Ftp.Protocol = 1;
  t->Ftp.CaFile = "/home/ann/server cert.pem";
  ASSERT_TRUE(SaveFtpSettings(*t));
  EXPECT_EQ(ReadFile(t.folder.File("ftp.ini")), "protocol = 1\r\nca file = /home/ann/server cert.pem\r\n");
  auto fresh = std::make_unique<Molvar>(t.platform, t.folder.path().string());
  LoadFtpSettings(*fresh);
  EXPECT_EQ(fresh->Ftp.Protocol, 1);
  EXPECT_EQ(fresh->Ftp.CaFile, "/home/ann/server cert.pem");
}

}  // namespace
}  // namespace molvar::testing
