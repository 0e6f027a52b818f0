// Where the program looks for its content without --content: in a build tree, an installed or
// unpacked tree wherever it was put, and a program whose own tree has none.

#include "content_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Layout {
    const char* what;
    std::vector<std::string> folders;  // made under the temporary folder
    std::string expected;              // relative to it; "installed" is the install-prefix place
};

TEST(ContentLocation, FirstFolderThatExistsInOrder) {
    const std::vector<Layout> layouts = {
        {"a build tree, content linked beside the program",
         {"tree/usr/bin/content", "tree/usr/share/veltra/content", "prefix"}, "tree/usr/bin/content"},
        {"an unpacked package, anywhere", {"tree/usr/bin", "tree/usr/share/veltra/content", "prefix"},
         "tree/usr/share/veltra/content"},
        {"a copy of the program away from its tree", {"tree/usr/bin", "prefix"}, "prefix"},
        {"no content anywhere: the installed place, for the start-up to name", {"tree/usr/bin"}, "prefix"},
    };
    for (const auto& layout : layouts) {
        test::TempDir dir;
        for (const auto& folder : layout.folders) fs::create_directories(dir / folder);
        const fs::path programDir = dir / "tree/usr/bin";
        const veltra_app::ContentPlaces places{"../share/veltra/content", dir / "prefix"};
        EXPECT_EQ(veltra_app::findContent(programDir, places), fs::path(dir / layout.expected)) << layout.what;
    }
}

TEST(ContentLocation, AFileWhereTheFolderShouldBeIsPassedOver) {
    test::TempDir dir;
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "share/veltra/content");
    { std::ofstream(dir / "bin/content") << "not a folder"; }
    EXPECT_EQ(veltra_app::findContent(dir / "bin", {"../share/veltra/content", dir / "prefix"}),
              fs::path(dir / "share/veltra/content"));
}

TEST(ContentLocation, ProgramDirectoryIsTheRunningBinarysFolder) {
    // The test binary is a program like any other: /proc/self/exe names it, whatever argv0 says.
    const fs::path dir = veltra_app::programDirectory("somewhere/else/veltra");
    EXPECT_TRUE(fs::exists(dir / "app_tests")) << dir;
}

}  // namespace
