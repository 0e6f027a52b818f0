/*
 * Checks which links openUrl accepts and how process::spawn starts a program. The link tests run
 * in record-only mode, where accepted links collect in a global list that the fixture clears
 * before and after each test. The spawn tests use a real script to see which arguments arrive, and
 * a name that does not exist to see the error.
 */
#include "platform/system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "engine/services/process.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace ve::system {
namespace {

class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        setOpenUrlRecordOnly(true);
        clearOpenedUrls();
    }
    void TearDown() override {
        clearOpenedUrls();
        setOpenUrlRecordOnly(false);
    }
};

TEST_F(OpenUrlTest, RecordsAcceptedLinksInOrder) {
    // The upper-case link shows that the scheme is matched without regard to case and that the
    // link is recorded as given.
    const std::vector<std::string> links{"https://veltra.example/bus?id=7&lang=de", "http://example.org",
                                         "HTTPS://EXAMPLE.ORG/UPPER", "mailto:support@veltra.example"};
    for (const std::string& link : links) EXPECT_TRUE(openUrl(link).ok()) << link;
    EXPECT_EQ(openedUrls(), links);
    clearOpenedUrls();
    EXPECT_TRUE(openedUrls().empty());
}

TEST_F(OpenUrlTest, RefusesOtherSchemesAndOddCharacters) {
    for (const char* link : {"", "file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "ftp://host/file",
                             "steam://run/1", "https://", "mailto:", "httpsx://host", " https://host",
                             "https://host/a b", "https://host/\n--help", "https://host/\x1b[2J"}) {
        Result<void> opened = openUrl(link);
        ASSERT_FALSE(opened.ok()) << link;
        EXPECT_NE(opened.error().message.find("refusing"), std::string::npos);
    }
    EXPECT_TRUE(openedUrls().empty());
}

// The launcher must hand the link over as one argument: a shell would split and run this one.
TEST(Process, ArgumentsReachProgramVerbatimWithoutShell) {
    test::TempDir dir;
    const std::string program = dir / "fake-xdg-open";
    // The script writes its argument count and first argument to its own path plus ".out".
    ASSERT_TRUE(files::writeAllBytes(program, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$0.out\"\n").ok());
    ::chmod(program.c_str(), 0755);
    const std::string hostile = "https://x/?a=1;touch${IFS}" + dir.path() + "/pwned&b=$(id)`id`'\"";

    Result<pid_t> child = process::spawn(program, {hostile});
    ASSERT_TRUE(child.ok()) << child.error().message;
    int status = 0;
    // The output file is complete only once the child has exited.
    ASSERT_EQ(::waitpid(*child, &status, 0), *child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    Result<std::vector<std::uint8_t>> out = files::readAllBytes(program + ".out");
    ASSERT_TRUE(out.ok()) << out.error().message;
    EXPECT_EQ(std::string(out->begin(), out->end()), "1\n" + hostile + "\n");
    EXPECT_FALSE(files::fileExists(dir / "pwned"));
}

TEST(Process, MissingProgramIsAnError) {
    // The failure must come from spawn itself, not from a child that starts and then exits.
    Result<pid_t> child = process::spawn("veltra-no-such-program", {"https://x"});
    ASSERT_FALSE(child.ok());
    EXPECT_NE(child.error().message.find("No such file"), std::string::npos) << child.error().message;
}

}  // namespace
}  // namespace ve::system
