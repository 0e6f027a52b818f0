// What painting a bus costs the player: a 4000x3000 camera photo picked from the gallery and stored
// as a livery, against the plain way of doing the same (stb_image to decode, libpng at its default
// settings to encode); the memory the pick needs at its peak against the stored image's own size;
// and a menu start applying eight stored liveries against decoding them one after another.

#include <benchmark/benchmark.h>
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

constexpr int kPhotoWidth = 4000;
constexpr int kPhotoHeight = 3000;
constexpr int kStoredLiveries = 8;

std::string& folder() {
    static std::string path;
    return path;
}

std::string photoPath() { return ve::files::join(folder(), "photo.jpg"); }

// Smooth light and shade with fine grain on top, as a camera gives: neither flat colour (which
// compresses to nothing) nor noise (which does not compress at all).
std::vector<unsigned char> photoPixels(int width, int height) {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = static_cast<int>(seed >> 28) - 8;
            unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            p[0] = static_cast<unsigned char>(std::clamp(x * 255 / width + grain, 0, 255));
            p[1] = static_cast<unsigned char>(std::clamp(y * 255 / height + grain, 0, 255));
            p[2] = static_cast<unsigned char>(std::clamp(((x / 97 + y / 61) % 2) * 120 + 60 + grain, 0, 255));
        }
    }
    return rgb;
}

std::vector<unsigned char> compressJpeg(const std::vector<unsigned char>& rgb, int width, int height) {
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(handle, rgb.data(), width, 0, height, TJPF_RGB, &out, &size, TJSAMP_420, 90, 0);
    std::vector<unsigned char> bytes(out, out + size);
    tjFree(out);
    tjDestroy(handle);
    return bytes;
}

void writeFile(const std::string& path, const void* data, std::size_t size) {
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- The baseline: stb_image and libpng, as a plain program would ----

void appendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

std::vector<unsigned char> libpngEncode(const unsigned char* rgba, int width, int height) {
    std::vector<unsigned char> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendToVector, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, rgba + static_cast<std::size_t>(y) * width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

void BM_PickBaselineStbLibpng(benchmark::State& state) {
    const std::string stored = ve::files::join(folder(), "baseline.png");
    for (auto _ : state) {
        const std::vector<unsigned char> jpeg = readFile(photoPath());
        int width = 0, height = 0, channels = 0;
        unsigned char* rgba = stbi_load_from_memory(jpeg.data(), static_cast<int>(jpeg.size()), &width, &height,
                                                    &channels, 4);
        if (!rgba) state.SkipWithError("stb_image could not decode the photo");
        const std::vector<unsigned char> png = libpngEncode(rgba, width, height);
        stbi_image_free(rgba);
        if (!ve::files::writeAllBytes(stored, std::span<const std::uint8_t>(png.data(), png.size()))) {
            state.SkipWithError("write failed");
        }
    }
}

// ---- Ours: the livery screen's pick, from the file to the stored PNG ----

bool pickAndStore() {
    auto image = ve::gallery::loadImageAtPath(photoPath(), ve::kMaxImageSide, false, true, false);
    return image && Veltra::StoreLivery(Veltra::LiveryPath(Veltra::LiveryLayer::Body, 1), *image).ok();
}

void BM_PickAndStore(benchmark::State& state) {
    for (auto _ : state) {
        if (!pickAndStore()) state.SkipWithError("the pick failed");
    }
}

// ---- Peak memory of one pick ----

long statusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key)));
    }
    return -1;
}

// The kernel's high-water mark of resident memory, reset just before the pick (clear_refs 5).
void BM_PickPeakMemory(benchmark::State& state) {
    double ratio = 0;
    for (auto _ : state) {
        const long before = statusKb("VmRSS:");
        const bool reset = static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5");
        if (!pickAndStore() || !reset || before < 0) state.SkipWithError("cannot measure the pick's memory");
        const long peak = statusKb("VmHWM:");
        const double storedImageKb = static_cast<double>(kPhotoWidth) * kPhotoHeight * 4 / 1024;
        ratio = static_cast<double>(peak - before) / storedImageKb;
    }
    state.counters["peak_over_image"] = ratio;
}

// ---- A menu start with eight stored liveries ----

std::vector<std::string> storedLiveryPaths() {
    std::vector<std::string> paths;
    for (int id = 1; id <= kStoredLiveries; ++id) paths.push_back(Veltra::LiveryPath(Veltra::LiveryLayer::Sticker, id));
    return paths;
}

void BM_ApplyEightLiveries(benchmark::State& state) {
    const auto paths = storedLiveryPaths();
    for (auto _ : state) {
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
    writeFile(photoPath(), jpeg.data(), jpeg.size());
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

BENCHMARK(BM_PickBaselineStbLibpng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PickAndStore)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PickPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ApplyEightLiveries)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ApplyEightLiveriesOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    folder() = bench::makeTempFolder();
    ve::files::setPersistentDataPath(folder());
    prepareFiles();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("pick and store against stb_image + libpng", "BM_PickAndStore", "BM_PickBaselineStbLibpng",
                        1.0 / 1.5);
    bench::printFigure("peak memory of a pick / the stored image's size",
                       reporter.counter("BM_PickPeakMemory/iterations:1.peak_over_image"), 2);
    reporter.printRatio("eight liveries at a menu start against one after another", "BM_ApplyEightLiveries",
                        "BM_ApplyEightLiveriesOneByOne");
    benchmark::Shutdown();
    std::filesystem::remove_all(folder());
    return 0;
}
