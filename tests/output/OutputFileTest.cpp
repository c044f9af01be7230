#include "core/OutputFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <iterator>
#include <filesystem>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "core/Errors.h"
#include "support/Faults.h"
#include "support/TestProgram.h"

namespace molvar {
namespace {

namespace fs = std::filesystem;
using namespace testing;

std::size_t EntriesIn(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(OutputFile, LinesEndWithCrLfAndReplaceTheTargetOnClose) {
  TempFolder dir;
  const std::string path = dir.File("out.kml");
  WriteFile(path, "previous");
  OutputFile out;
  out.Open(path);
  out.Line("<kml>");
  out.Text() += "a";
  out.Text() += "b";
  out.EndLine();
  out.Raw("x\r\n");
  EXPECT_EQ(ReadFile(path), "previous");  // nothing visible before the close
  out.Close();
  EXPECT_EQ(ReadFile(path), "<kml>\r\nab\r\nx\r\n");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);  // no temporary file left behind
  EXPECT_EQ(out.CompletedCount(), 1);
}

// A file of several buffers: the first two are written directly, the later ones on a thread while
// the next fills. A failure in any of them (the first, the second, a later one, the last) is
// reported by Close; the previous file stays.
TEST(OutputFile, FailedWriteLeavesThePreviousFileIntact) {
  TempFolder dir;
  const std::string path = dir.File("big.kml");
  for (const rlim_t limit : {rlim_t{4096}, rlim_t{(3 << 19) + 17}, rlim_t{5'000'000}, rlim_t{5'009'999}}) {
    SCOPED_TRACE(limit);
    WriteFile(path, "previous");
    OutputFile out;
    bool failed = false;
    {
      FileSizeLimit full(limit);
      out.Open(path);
      const std::string line(1000, 'x');
      try {
        for (int i = 0; i < 5000; ++i) out.Line(line);  // 5,010,000 bytes
        out.Close();
      } catch (const RuntimeError& e) {
        failed = true;
        EXPECT_TRUE(std::string(e.what()).find("big.kml") != std::string::npos) << e.what();
      }
    }
    EXPECT_TRUE(failed);
    EXPECT_TRUE(ReadFile(path) == "previous");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
    EXPECT_EQ(out.CompletedCount(), 0);
  }
}

// Small or large, a file given up comes to nothing and the previous one stays.
TEST(OutputFile, FilesComeOutWholeOrNotAtAll) {
  TempFolder dir;
  const std::string path = dir.File("big.kml");
  WriteFile(path, "previous");
  {
    OutputFile out;
    out.Open(path);
    out.Line("half a file");
  }  // destroyed while open
  EXPECT_EQ(ReadFile(path), "previous");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
  std::string expected;
  {
    OutputFile out;
    out.Open(path);
    for (int i = 0; i < 300000; ++i) {
      const std::string line = "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 31), '.');
      out.Line(line);
      expected += line + "\r\n";
    }
    out.Raw("tail\r\n");
    expected += "tail\r\n";
    out.Close();
  }
  ASSERT_GT(expected.size(), std::size_t{7} << 20);  // seven buffers and more
  EXPECT_TRUE(ReadFile(path) == expected);
  // Given up half way, with buffers still being written: nothing of it is left.
  {
    OutputFile out;
    out.Open(path);
    for (int i = 0; i < 300000; ++i) out.Line("other " + std::to_string(i));
    out.Abandon();
  }
  EXPECT_TRUE(ReadFile(path) == expected);
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
  // And left to the destructor.
  {
    OutputFile out;
    out.Open(path);
    for (int i = 0; i < 300000; ++i) out.Line("other " + std::to_string(i));
  }
  EXPECT_TRUE(ReadFile(path) == expected);
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

// The permission bits the user gave an output survive its replacement; a new output gets the
// umask's mode; a private file is owner-only whatever it was before. Written durably or not.
TEST(OutputFile, ReplacingKeepsThePermissionsTheUserSet) {
  struct Case {
    std::optional<mode_t> previous;  // no value: the output is new
    bool privateFile;
    mode_t expected;  // under umask 027
  };
  const Case cases[] = {
      {0600, false, 0600}, {0640, false, 0640}, {0444, false, 0444}, {0755, false, 0755}, {0604, false, 0604},
      {std::nullopt, false, 0640}, {0644, true, 0600}, {0666, true, 0600}, {0400, true, 0600},
      {std::nullopt, true, 0600},
  };
  const mode_t oldMask = ::umask(027);
  for (const Case& c : cases) {
    for (const bool durable : {false, true}) {
      SCOPED_TRACE(::testing::Message() << std::oct << "previous " << c.previous.value_or(0) << " private "
                                        << c.privateFile << " durable " << durable);
      TempFolder dir;
      const std::string path = dir.File("out.kml");
      if (c.previous) {
        WriteFile(path, "previous");
        ASSERT_EQ(::chmod(path.c_str(), *c.previous), 0);
      }
      WriteFileAtomically(path, "new\r\n", durable, c.privateFile);
      struct stat st{};
      ASSERT_EQ(::stat(path.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, c.expected);
      EXPECT_EQ(ReadFile(path), "new\r\n");
      EXPECT_EQ(EntriesIn(dir.path()), 1u);
    }
  }
  ::umask(oldMask);
}

// Every entry under `folder`, with what a link points to or a file holds.
std::set<std::pair<std::string, std::string>> Tree(const fs::path& folder) {
  std::set<std::pair<std::string, std::string>> entries;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string name = e.path().lexically_relative(folder).string();
    if (e.is_symlink()) {
      entries.emplace(name, "-> " + fs::read_symlink(e.path()).string());
    } else if (e.is_regular_file()) {
      entries.emplace(name, ReadFile(e.path().string()));
    } else {
      entries.emplace(name, "folder");
    }
  }
  return entries;
}

std::string Expand(std::string text, const TempFolder& dir) {
  const std::size_t at = text.find("{DIR}");
  if (at != std::string::npos) text.replace(at, 5, dir.path().string());
  return text;
}

// A symbolic link at the output path stays a link: the file at the end of its chain is the one
// replaced, in its own folder, with its permissions, and nothing else in either folder changes.
TEST(OutputFile, ALinkAtTheOutputPathKeepsPointingWhereItDid) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> links;  // link, where it points ({DIR}: the folder)
    const char* output;     // the path written
    const char* finalFile;  // the file that gets the text
    bool finalExists;       // false: a dangling link, whose file is created
  };
  const Case cases[] = {
      {"same folder", {{"out.kml", "real.kml"}}, "out.kml", "real.kml", true},
      {"into a subfolder", {{"out.kml", "sub/real.kml"}}, "out.kml", "sub/real.kml", true},
      {"out of a subfolder", {{"sub/out.kml", "../real.kml"}}, "sub/out.kml", "real.kml", true},
      {"absolute", {{"out.kml", "{DIR}/sub/real.kml"}}, "out.kml", "sub/real.kml", true},
      {"chain", {{"out.kml", "sub/a.kml"}, {"sub/a.kml", "../b.kml"}, {"b.kml", "{DIR}/sub/real.kml"}}, "out.kml",
       "sub/real.kml", true},
      {"dangling", {{"out.kml", "sub/new.kml"}}, "out.kml", "sub/new.kml", false},
      {"dangling chain", {{"out.kml", "a.kml"}, {"a.kml", "sub/new.kml"}}, "out.kml", "sub/new.kml", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    fs::create_directory(dir.path() / "sub");
    for (const auto& [link, to] : c.links) fs::create_symlink(Expand(to, dir), dir.path() / link);
    const std::string finalFile = dir.File(c.finalFile);
    if (c.finalExists) {
      WriteFile(finalFile, "previous");
      ASSERT_EQ(::chmod(finalFile.c_str(), 0640), 0);
    }
    auto expected = Tree(dir.path());
    expected.erase({c.finalFile, "previous"});
    expected.emplace(c.finalFile, "new\r\n");

    WriteFileAtomically(dir.File(c.output), "new\r\n", false, false);

    EXPECT_EQ(Tree(dir.path()), expected);  // links unchanged, no temporary file anywhere
    struct stat st{};
    ASSERT_EQ(::lstat(finalFile.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    if (c.finalExists) {
      EXPECT_EQ(st.st_mode & 0777, 0640u);
    }
  }
}

// A missing folder is a clear error naming the file; so is a link that cannot end in a file, and
// the link stays.
TEST(OutputFile, AMissingFolderOrALinkThatEndsNowhereIsAClearError) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> links;
    int number;
    const char* output = "out.kml";
  };
  const Case cases[] = {
      {"missing folder", {}, kErrPathNotFound, "no/such/folder/out.kml"},
      {"link into a missing folder", {{"out.kml", "no/such/folder/real.kml"}}, kErrPathNotFound},
      {"loop", {{"out.kml", "a.kml"}, {"a.kml", "out.kml"}}, kErrPathFileAccess},
      {"self", {{"out.kml", "out.kml"}}, kErrPathFileAccess},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    for (const auto& [link, to] : c.links) fs::create_symlink(to, dir.path() / link);
    const auto before = Tree(dir.path());
    OutputFile out;
    try {
      out.Open(dir.File(c.output));
      out.Line("new");
      out.Close();
      ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.Number(), c.number);
      EXPECT_TRUE(std::string(e.what()).find(dir.File(c.output)) != std::string::npos) << e.what();
    }
    EXPECT_FALSE(out.IsOpen());
    EXPECT_EQ(Tree(dir.path()), before);
  }
}

// File names up to the system's limit of 255 bytes can be written and replaced.
TEST(OutputFile, NamesUpToTheLongestTheSystemAllowsWork) {
  for (const std::size_t length : {std::size_t{200}, std::size_t{250}, std::size_t{255}}) {
    SCOPED_TRACE(length);
    TempFolder dir;
    const std::string path = dir.File(std::string(length - 4, 'n') + ".kml");
    for (const char* text : {"first\r\n", "second\r\n"}) {
      WriteFileAtomically(path, text, false, false);
      EXPECT_EQ(ReadFile(path), text);
      EXPECT_EQ(EntriesIn(dir.path()), 1u);
    }
  }
}

// A writer in a process of its own, still writing after `bytes`, until a signal ends it.
class WriterProcess {
 public:
  WriterProcess(const std::string& path, std::size_t bytes, bool removeOnSignal = false) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      if (removeOnSignal) RemoveTemporaryFilesOnSignal();
      Write(path, bytes, ready[1]);
    }
    ::close(ready[1]);
    char c = 0;
    opened_ = pid_ > 0 && ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
  }
  WriterProcess(const WriterProcess&) = delete;
  WriterProcess& operator=(const WriterProcess&) = delete;
  ~WriterProcess() {
    if (pid_ > 0 && status_ < 0) Stop(SIGKILL);
  }

  // Whether the file was open with `bytes` written.
  bool Opened() const { return opened_; }
  // Sends `signal` and waits for the end; the wait status.
  int Stop(int signal) {
    ::kill(pid_, signal);
    ::waitpid(pid_, &status_, 0);
    return status_;
  }

 private:
  [[noreturn]] static void Write(const std::string& path, std::size_t bytes, int ready) {
    try {
      OutputFile out;
      out.Open(path);
      const std::string line(999, 'w');
      for (std::size_t written = 0; written < bytes; written += 1001) out.Line(line);
      if (::write(ready, "r", 1) != 1) ::_exit(3);
      for (int i = 0; i < 5000; ++i) out.Line(line);  // still writing when the signal comes
      for (;;) ::pause();
    } catch (...) {
      ::_exit(2);
    }
  }

  pid_t pid_ = -1;
  bool opened_ = false;
  int status_ = -1;
};

// An interrupted writer removes its temporary file as it ends, before, in the middle of, or after
// its writing thread started; the previous file stays; the signal still ends the program.
TEST(OutputFile, AnInterruptedWriterLeavesNoTemporaryFile) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    for (const std::size_t bytes : {std::size_t{0}, std::size_t{1} << 20, std::size_t{5} << 20}) {
      SCOPED_TRACE(::testing::Message() << "signal " << signal << " after " << bytes);
      TempFolder dir;
      const std::string path = dir.File("out.kml");
      WriteFile(path, "previous");
      WriterProcess writer(path, bytes, true);
      ASSERT_TRUE(writer.Opened());
      EXPECT_EQ(EntriesIn(dir.path()), 2u);  // the temporary file is there
      const int status = writer.Stop(signal);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
      EXPECT_EQ(ReadFile(path), "previous");
      EXPECT_EQ(EntriesIn(dir.path()), 1u);
    }
  }
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// Names in `after` that are not in `before`.
std::set<std::string> Added(const std::set<std::string>& before, const std::set<std::string>& after) {
  std::set<std::string> added;
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::inserter(added, added.end()));
  return added;
}

// What a writer killed outright leaves is removed by the next write of the same output, and only
// that: another output's leftover, other files and a writer still at work are left alone.
TEST(OutputFile, TheNextWriteRemovesTheTemporaryFileOfAKilledWriter) {
  TempFolder dir;
  const std::string path = dir.File("out.kml");
  const std::string other = dir.File("other.kml");
  WriteFile(path, "previous");
  WriteFile(other, "other");
  for (const char* name : {".out.kml.tmp", "notes.tmp", ".molvar-notes.tmp", ".molvar-0-0.tmp"}) {
    WriteFile(dir.File(name), "keep");
  }
  WriterProcess atWork(path, 0);
  ASSERT_TRUE(atWork.Opened());
  const auto kept = Names(dir.path());
  ASSERT_EQ(kept.size(), 7u);
  std::set<std::string> left[2];  // by the writers of out.kml and other.kml
  for (int i = 0; i < 2; ++i) {
    const auto before = Names(dir.path());
    WriterProcess killed(i == 0 ? path : other, 3 << 20);
    ASSERT_TRUE(killed.Opened());
    killed.Stop(SIGKILL);
    left[i] = Added(before, Names(dir.path()));
    ASSERT_EQ(left[i].size(), 1u);
  }

  OutputFile out;
  out.Open(path);
  auto expected = kept;
  expected.insert(left[1].begin(), left[1].end());
  const auto during = Names(dir.path());
  EXPECT_EQ(Added(expected, during).size(), 1u);  // ours
  EXPECT_EQ(Added(during, expected).size(), 0u);
  EXPECT_FALSE(during.contains(*left[0].begin()));
  out.Line("new");
  out.Close();
  EXPECT_EQ(Names(dir.path()), expected);
  EXPECT_EQ(ReadFile(path), "new\r\n");
  for (const char* name : {".out.kml.tmp", "notes.tmp", ".molvar-notes.tmp", ".molvar-0-0.tmp"}) {
    EXPECT_EQ(ReadFile(dir.File(name)), "keep") << name;
  }

  // Once the writer at work is gone too, each output's next write clears what is left of it.
  atWork.Stop(SIGKILL);
  WriteFileAtomically(other, "again\r\n", false, false);
  WriteFileAtomically(path, "again\r\n", false, false);
  EXPECT_EQ(Names(dir.path()).size(), 6u);
}

}  // namespace
}  // namespace molvar
