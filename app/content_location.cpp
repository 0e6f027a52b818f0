/*
 * Finds the content folder by listing candidate paths from the program's own folder and taking the
 * first that exists as a folder.
 */
#include "content_location.h"

#include <system_error>

namespace veltra_app {

std::vector<std::filesystem::path> contentCandidates(const std::filesystem::path& programDir,
                                                     const ContentPlaces& places) {
    std::vector<std::filesystem::path> candidates{programDir / "content"};
    // Normalised as text, without touching the disk: /opt/bin with ../share gives /opt/share.
    if (!places.fromProgram.empty()) candidates.push_back((programDir / places.fromProgram).lexically_normal());
    if (!places.installed.empty()) candidates.push_back(places.installed);
    return candidates;
}

std::filesystem::path findContent(const std::filesystem::path& programDir, const ContentPlaces& places) {
    const auto candidates = contentCandidates(programDir, places);
    for (const auto& candidate : candidates) {
        std::error_code error;
        // With the error code overload, a candidate that cannot be examined is passed over instead
        // of throwing.
        if (std::filesystem::is_directory(candidate, error)) return candidate;
    }
    // The list always holds the folder beside the program, so back() has an element.
    return candidates.back();
}

std::filesystem::path programDirectory(const char* argv0) {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) return self.parent_path();
    const auto fromArgument = std::filesystem::absolute(argv0 ? argv0 : "", error);
    return error ? std::filesystem::current_path(error) : fromArgument.parent_path();
}

}  // namespace veltra_app
