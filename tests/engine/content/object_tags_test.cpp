// The object tags are listed once for the code (platform/object_tags.h) and once for the authors
// and the generators (content/README.md); these hold the two lists, and the content, together.

#include "platform/object_tags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The tags of the README's "Object tags" table, in its order.
std::vector<std::string> readmeTags() {
    const std::string readme = readFile(std::filesystem::path(VELTRA_TEST_CONTENT) / "README.md");
    const auto start = readme.find("## Object tags");
    if (start == std::string::npos) return {};
    const std::string section = readme.substr(start, readme.find("\n## ", start + 1) - start);
    std::vector<std::string> tags;
    const std::regex row(R"(\n\| `([A-Za-z]+)` \|)");
    for (std::sregex_iterator it(section.begin(), section.end(), row), end; it != end; ++it) tags.push_back((*it)[1]);
    return tags;
}

TEST(ObjectTags, TheTableAndTheContentReadmeListTheSameTagsInOrder) {
    const std::vector<std::string> table(ve::tags::kAll.begin(), ve::tags::kAll.end());
    EXPECT_EQ(readmeTags(), table);
}

TEST(ObjectTags, EveryTagTheContentGivesIsListed) {
    const std::set<std::string> listed(ve::tags::kAll.begin(), ve::tags::kAll.end());
    const std::regex tag(R"re("tag"\s*:\s*"([^"]*)")re");
    std::set<std::string> given;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VELTRA_TEST_CONTENT)) {
        if (entry.path().extension() != ".json") continue;
        const std::string text = readFile(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), tag), end; it != end; ++it) {
            given.insert((*it)[1]);
            EXPECT_TRUE(listed.contains((*it)[1])) << entry.path() << " gives the unlisted tag " << (*it)[1];
        }
    }
    // The scan found the tags: a change of spelling in the files would otherwise pass unseen.
    EXPECT_TRUE(given.contains("Vehicle") && given.contains("Halt"));
}

}  // namespace
