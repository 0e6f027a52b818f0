// What painting a bus costs the player: a 4000x3000 camera photo, as a JPEG and as a PNG, picked
// from the gallery and stored as a livery, against the plain way of doing the same (stb_image to
// decode, libpng to encode at the game's zlib level with libpng's own choice of filters, the same
// durable write); the memory the pick needs at its peak against the stored image's own size; and a
// menu start applying eight stored liveries against decoding them one after another.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <png.h>
#include <stb/stb_image.h>
#include <turbojpeg.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/livery_files.h"
#include "platform/files.h"
#include "platform/gallery.h"
#include "platform/image.h"
#include "support/ratio.h"

namespace {

// At four bytes a pixel the photo is 4000 * 3000 * 4 = 48,000,000 bytes, or 46,875 KB, the unit
// the peak memory is compared in.
constexpr int kPhotoWidth = 4000;
constexpr int kPhotoHeight = 3000;
constexpr int kStoredLiveries = 8;

// Benchmark functions receive only their State, so the folder reaches them through this static.
// main fills it before anything joins a path onto it.
std::string& folder() {
    static std::string path;
    return path;
}

// The zlib level and row filter the game stores liveries with (engine/services/image.cpp).
constexpr int kGameZlibLevel = 1;

enum Photo : int { kJpeg = 0, kPng = 1 };

std::string photoPath(int photo) { return ve::files::join(folder(), photo == kPng ? "photo.png" : "photo.jpg"); }

// Smooth light and shade with fine grain on top, as a camera gives: neither flat colour (which
// compresses to nothing) nor noise (which does not compress at all).
std::vector<unsigned char> photoPixels(int width, int height) {
    // The cast comes first so that the whole product is worked out in std::size_t rather than int.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    // A fixed seed gives the same grain, and so the same photo, on every run.
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, so the grain runs from -8 to 7.
            const int grain = static_cast<int>(seed >> 28) - 8;
            unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            // Red rises from left to right: x = 2000 gives 2000 * 255 / 4000 = 127 before grain.
            // Without the clamp, a grain of -8 at x = 0 would wrap to 248 and put bright specks in
            // the dark edge.
            p[0] = static_cast<unsigned char>(std::clamp(x * 255 / width + grain, 0, 255));
            p[1] = static_cast<unsigned char>(std::clamp(y * 255 / height + grain, 0, 255));
            // Blue is a checkerboard of patches 97 pixels wide and 61 high, at 60 or 180 before
            // grain, which gives the encoders some hard edges as well as gradients.
            p[2] = static_cast<unsigned char>(std::clamp(((x / 97 + y / 61) % 2) * 120 + 60 + grain, 0, 255));
        }
    }
    return rgb;
}

std::vector<unsigned char> compressJpeg(const std::vector<unsigned char>& rgb, int width, int height) {
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // A null buffer with size 0 makes the library allocate the output, so it has to be released
    // with tjFree once the bytes are copied. The 0 after the width is the pitch and means rows
    // without padding.
    tjCompress2(handle, rgb.data(), width, 0, height, TJPF_RGB, &out, &size, TJSAMP_420, 90, 0);
    std::vector<unsigned char> bytes(out, out + size);
    tjFree(out);
    tjDestroy(handle);
    return bytes;
}

void writeFile(const std::string& path, const void* data, std::size_t size) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file, so it can be read back as soon as this returns.
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- The baseline: stb_image and libpng, as a plain program would ----

void appendToVector(png_structp png, png_bytep data, png_size_t length) {
    // The pointer is the vector registered through png_set_write_fn. libpng delivers the file in
    // pieces, in order, so appending them rebuilds it.
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

constexpr int kLibpngFilters = 0;  // libpng's default: every filter tried on each row

std::vector<unsigned char> libpngEncode(const unsigned char* rgba, int width, int height, int level, int filters) {
    std::vector<unsigned char> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendToVector, nullptr);
    png_set_compression_level(png, level);
    if (filters != kLibpngFilters) png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, rgba + static_cast<std::size_t>(y) * width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

void pickBaseline(benchmark::State& state, bool gameFilter) {
    const std::string stored = ve::files::join(folder(), "baseline.png");
    const int photo = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const std::vector<unsigned char> file = readFile(photoPath(photo));
        int width = 0, height = 0, channels = 0;
        unsigned char* rgba = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height,
                                                    &channels, 4);
        if (!rgba) state.SkipWithError("stb_image could not decode the photo");
        const std::vector<unsigned char> png = libpngEncode(rgba, width, height, kGameZlibLevel, gameFilter ? PNG_FILTER_UP : kLibpngFilters);
        stbi_image_free(rgba);
        if (!ve::files::writeAllBytes(stored, std::span<const std::uint8_t>(png.data(), png.size()))) {
            state.SkipWithError("write failed");
        }
        state.counters["stored_mb"] = static_cast<double>(png.size()) / 1e6;
    }
}

void BM_PickBaselineStbLibpng(benchmark::State& state) { pickBaseline(state, false); }

// The same with libpng held to the game's filter too: what is left is the codecs' own speed.
void BM_PickBaselineStbLibpngSameFilter(benchmark::State& state) { pickBaseline(state, true); }

// ---- Ours: the livery screen's pick, from the file to the stored PNG ----

bool pickAndStore(int photo) {
    auto image = ve::gallery::loadImageAtPath(photoPath(photo), ve::kMaxImageSide, false, true, false);
    return image && Veltra::StoreLivery(Veltra::LiveryPath(Veltra::LiveryLayer::Body, 1), *image).ok();
}

void BM_PickAndStore(benchmark::State& state) {
    const int photo = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (!pickAndStore(photo)) state.SkipWithError("the pick failed");
    }
    state.counters["stored_mb"] =
        static_cast<double>(std::filesystem::file_size(Veltra::LiveryPath(Veltra::LiveryLayer::Body, 1))) / 1e6;
}

// ---- Peak memory of one pick ----

long statusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // rfind with position 0 matches only at the start of the line. std::stol then skips the
        // padding after the key and stops before the unit; -1 means the key was not found.
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key)));
    }
    return -1;
}

// The kernel's high-water mark of resident memory, reset just before the pick (clear_refs 5).
// Against the stored image's own size (4000x3000 RGBA, 46 MiB).
void BM_PickPeakMemory(benchmark::State& state) {
    double ratio = 0;
    const int photo = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Heap the earlier runs freed goes back first, or it would count as memory held before.
        malloc_trim(0);
        const long before = statusKb("VmRSS:");
        const bool reset = static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5");
        if (!pickAndStore(photo) || !reset || before < 0) state.SkipWithError("cannot measure the pick's memory");
        const long peak = statusKb("VmHWM:");
        const double storedImageKb = static_cast<double>(kPhotoWidth) * kPhotoHeight * 4 / 1024;
        ratio = static_cast<double>(peak - before) / storedImageKb;
    }
    state.counters["peak_over_image"] = ratio;
}

// ---- A menu start with eight stored liveries ----

std::vector<std::string> storedLiveryPaths() {
    std::vector<std::string> paths;
    // Ids run from 1 to kStoredLiveries, the same range prepareFiles writes.
    for (int id = 1; id <= kStoredLiveries; ++id) paths.push_back(Veltra::LiveryPath(Veltra::LiveryLayer::Sticker, id));
    return paths;
}

void BM_ApplyEightLiveries(benchmark::State& state) {
    const auto paths = storedLiveryPaths();
    for (auto _ : state) {
        // The whole list goes over in one call, while the benchmark below makes one call per path
        // on the same files, so the two differ only in how the reads are requested.
        for (const auto& read : Veltra::ReadLiveries(paths)) {
            if (!read) state.SkipWithError("a stored livery did not load");
        }
    }
}

void BM_ApplyEightLiveriesOneByOne(benchmark::State& state) {
    const auto paths = storedLiveryPaths();
    for (auto _ : state) {
        for (const std::string& path : paths) {
            if (!Veltra::ReadLivery(path)) state.SkipWithError("a stored livery did not load");
        }
    }
}

void prepareFiles() {
    const auto pixels = photoPixels(kPhotoWidth, kPhotoHeight);
    const auto jpeg = compressJpeg(pixels, kPhotoWidth, kPhotoHeight);
    writeFile(photoPath(kJpeg), jpeg.data(), jpeg.size());
    // The PNG photo as a phone's editor saves one: libpng's defaults, level 6 and every filter.
    {
        std::vector<unsigned char> rgba(pixels.size() / 3 * 4);
        for (std::size_t i = 0; i < pixels.size() / 3; ++i) {
            std::memcpy(&rgba[i * 4], &pixels[i * 3], 3);
            rgba[i * 4 + 3] = 255;
        }
        const auto png = libpngEncode(rgba.data(), kPhotoWidth, kPhotoHeight, 6, kLibpngFilters);
        writeFile(photoPath(kPng), png.data(), png.size());
    }
    // Eight liveries of 2000x1500, each from a part of the photo.
    ve::Texture livery(2000, 1500);
    for (int id = 1; id <= kStoredLiveries; ++id) {
        for (int y = 0; y < livery.height(); ++y) {
            for (int x = 0; x < livery.width(); ++x) {
                const unsigned char* p = &pixels[(static_cast<std::size_t>(y + id * 100) * kPhotoWidth + x + id * 200) * 3];
                livery.at(x, y) = {p[0], p[1], p[2], 255};
            }
        }
        (void)Veltra::StoreLivery(Veltra::LiveryPath(Veltra::LiveryLayer::Sticker, id), livery);
    }
}

}  // namespace

BENCHMARK(BM_PickBaselineStbLibpng)->Arg(kJpeg)->Arg(kPng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PickBaselineStbLibpngSameFilter)->Arg(kJpeg)->Arg(kPng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PickAndStore)->Arg(kJpeg)->Arg(kPng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PickPeakMemory)->Arg(kJpeg)->Arg(kPng)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ApplyEightLiveries)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ApplyEightLiveriesOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    folder() = bench::makeTempFolder();
    ve::files::setPersistentDataPath(folder());
    prepareFiles();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [photo, kind] : {std::pair{kJpeg, "JPEG"}, std::pair{kPng, "PNG"}}) {
        const std::string arg = "/" + std::to_string(photo);
        reporter.printRatio(std::string("pick and store of a ") + kind + " against stb_image + libpng",
                            "BM_PickAndStore" + arg, "BM_PickBaselineStbLibpng" + arg, 1.0 / 1.5);
        reporter.printRatio(std::string("pick and store of a ") + kind + " against the same with the game's filter",
                            "BM_PickAndStore" + arg, "BM_PickBaselineStbLibpngSameFilter" + arg);
        std::printf("stored size of a %s: %.2f MB (libpng's filters: %.2f MB)\n", kind,
                    reporter.counter("BM_PickAndStore" + arg + ".stored_mb"),
                    reporter.counter("BM_PickBaselineStbLibpng" + arg + ".stored_mb"));
        bench::printFigure(std::string("peak memory of a ") + kind + " pick / the stored image's size",
                           reporter.counter("BM_PickPeakMemory" + arg + ".peak_over_image"), 1.5);
    }
    reporter.printRatio("eight liveries at a menu start against one after another", "BM_ApplyEightLiveries",
                        "BM_ApplyEightLiveriesOneByOne");
    benchmark::Shutdown();
    std::filesystem::remove_all(folder());
    return 0;
}
