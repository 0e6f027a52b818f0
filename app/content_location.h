#pragma once

#include <filesystem>
#include <vector>

namespace veltra_app {

// Where the content may be, as the build places it: relative to the program's folder (fromProgram,
// "../share/veltra/content" for an installed or unpacked tree) and absolute (installed, the
// install prefix's data folder, for a program started through a copy or a link elsewhere).
struct ContentPlaces {
    std::filesystem::path fromProgram;
    std::filesystem::path installed;
};

// The folders the program looks in for its content when --content is not given, in order: a
// content folder beside the program (a build tree links one there), the one relative to the
// program's folder, then the installed one.
std::vector<std::filesystem::path> contentCandidates(const std::filesystem::path& programDir,
                                                     const ContentPlaces& places);

// The first candidate that is a folder; the installed one when none is, so that the start-up
// names where the content should have been.
std::filesystem::path findContent(const std::filesystem::path& programDir, const ContentPlaces& places);

// The folder of the running program, read from /proc/self/exe (links resolved, so a link to the
// program finds the content of the tree it belongs to); argv0's folder where that cannot be read.
std::filesystem::path programDirectory(const char* argv0);

}  // namespace veltra_app
