// Artifact file throughput: hashing and gzip of a large capture already in the page cache,
// against OpenSSL and zlib working on the same bytes in memory; and the zlib level study on
// logcat text (speed and ratio per level).
//
// KELVORA_BENCH_MB sets the size of the large file (default 500).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include "artifacts/transfer/ArtifactGzipper.h"
#include "support/FileUtil.h"
#include "support/Sha256.h"

namespace {

namespace fs = std::filesystem;
using kelvora::ArtifactGzipper;

// Logcat in the threadtime format an emulator writes: tags, levels, pids, numbers, hex ids.
std::string logcatText(std::size_t size) {
    static const std::vector<std::string> tags{"ActivityManager", "WindowManager", "InputDispatcher", "chatty",
                                               "OpenGLRenderer", "SurfaceFlinger", "art", "NetworkController",
                                               "PackageManager", "ConnectivityService", "AudioFlinger", "Choreographer",
                                               "BluetoothAdapter", "KeyguardUpdateMonitor", "okhttp.OkHttpClient"};
    // No message has more than four conversions, the number of random ints passed to snprintf
    // below. Messages with fewer ignore the rest, while one with a fifth would read an argument
    // that was never passed.
    static const std::vector<std::string> messages{
        "Start proc %d:com.example.app/u0a%d for activity {com.example.app/.MainActivity}",
        "Skipped %d frames!  The application may be doing too much work on its main thread.",
        "Davey! duration=%dms; Flags=0, IntendedVsync=%d, Vsync=%d, HandleInputStart=%d",
        "uid=%d(u0_a%d) RenderThread identical %d lines",
        "Background concurrent copying GC freed %d(%dKB) AllocSpace objects, %d(%dMB) LOS objects",
        "Displayed com.example.app/.ui.LoginActivity: +%dms",
        "--> POST https://api.example.com/v1/sessions/%d/events (%d-byte body)",
        "<-- 200 OK https://api.example.com/v1/sessions/%d/events (%dms, %d-byte body)",
        "setRequestedOrientation(%d) for ActivityRecord{%x u0 com.example.app/.MainActivity t%d}",
        "Focus entering 'com.example.app/com.example.app.MainActivity' (server), reason: window %x",
    };
    // The fixed seed repeats the same text on each run of a build. Across compilers it may differ,
    // because the order in which the random() arguments of one call are evaluated is unspecified.
    std::mt19937 random(42);
    std::string out;
    // The loop stops at the first line that reaches size, and a line holds at most 511 characters,
    // so the spare 512 bytes keep the string from reallocating.
    out.reserve(size + 512);
    long ms = 0;
    char line[512];
    while (out.size() < size) {
        ms += random() % 40;
        const int pid = 1000 + static_cast<int>(random() % 4000);
        // The message becomes part of the format string, so its own conversions are filled in by
        // the same snprintf call. The clock fields come from ms: 3,661,005 prints as 01:01:01.005.
        std::string format = "12-17 %02ld:%02ld:%02ld.%03ld %5d %5d %c %s: " + messages[random() % messages.size()] + "\n";
        const char level = "VDIWE"[random() % 5];
        std::snprintf(line, sizeof line, format.c_str(), ms / 3'600'000 % 24, ms / 60'000 % 60, ms / 1000 % 60,
                      ms % 1000, pid, pid + static_cast<int>(random() % 30), level,
                      tags[random() % tags.size()].c_str(), static_cast<int>(random() % 100000),
                      static_cast<int>(random() % 100000), static_cast<int>(random() % 100000),
                      static_cast<int>(random() % 100000));
        out += line;
    }
    // Cuts the last line short so that the result has exactly size bytes.
    out.resize(size);
    return out;
}

// Members are initialised in declaration order, so dir must stay ahead of the two paths built from
// it.
struct LargeFile {
    kelvora::TempDir dir{"kelvora-bench-artifacts"};
    fs::path path = dir / "capture.log";
    fs::path out = dir / "capture.log.gz";
    std::string bytes;

    LargeFile() {
        const char* mb = std::getenv("KELVORA_BENCH_MB");
        // The cast comes before the shift, so the size is computed as a size_t: 64 gives
        // 67,108,864 bytes. A value that does not start with a number reads as 0 and leaves the
        // file empty.
        bytes = logcatText(static_cast<std::size_t>(mb ? std::atol(mb) : 500) << 20);
        // The temporary stream is closed at the end of this statement, so the hash that follows
        // reads the complete file.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        (void)kelvora::fileSHA256(path); // into the page cache
    }
};

// Built on the first call, which each benchmark makes before its timed loop, then shared by the
// later ones.
LargeFile& largeFile() {
    static LargeFile file;
    return file;
}

// zlib raw DEFLATE of a buffer in memory, output discarded; returns the compressed size.
std::size_t deflateInMemory(const std::string& bytes, int level) {
    // Zeroed allocator fields make zlib use its default allocation functions.
    z_stream s{};
    // Negative window bits select raw output without header or checksum; 15 stands for a 32 KiB
    // window.
    deflateInit2(&s, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> out(ArtifactGzipper::chunkSize);
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    s.avail_in = static_cast<uInt>(bytes.size());
    std::size_t total = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        s.next_out = out.data();
        s.avail_out = static_cast<uInt>(out.size());
        // All input is supplied up front, so each call can ask to finish. Z_OK means the output
        // buffer filled up first, and the loop hands the same buffer back until Z_STREAM_END.
        rc = deflate(&s, Z_FINISH);
        // Adds only what this call wrote: a 1,000-byte buffer with 200 left adds 800.
        total += out.size() - s.avail_out;
    }
    deflateEnd(&s);
    return total;
}

// Counts uncompressed input bytes, also for gzip, so the hashing and compression rates can be
// compared directly.
void setBytes(benchmark::State& state, std::size_t size) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

void BM_FileSHA256(benchmark::State& state) {
    auto& f = largeFile();
    for (auto _ : state) benchmark::DoNotOptimize(kelvora::fileSHA256(f.path));
    setBytes(state, f.bytes.size());
}

void BM_OpenSSLSha256InMemory(benchmark::State& state) {
    auto& f = largeFile();
    for (auto _ : state) benchmark::DoNotOptimize(kelvora::Sha256::hex(f.bytes));
    setBytes(state, f.bytes.size());
}

void BM_GzipFile(benchmark::State& state) {
    auto& f = largeFile();
    for (auto _ : state) ArtifactGzipper::gzipFile(f.path, f.out);
    setBytes(state, f.bytes.size());
}

void BM_GzipFileHashing(benchmark::State& state) {
    auto& f = largeFile();
    for (auto _ : state) benchmark::DoNotOptimize(ArtifactGzipper::gzipFileHashing(f.path, f.out));
    setBytes(state, f.bytes.size());
}

void BM_ZlibDeflateInMemory(benchmark::State& state) {
    auto& f = largeFile();
    // Takes the level from the gzipper's constant, so changing it there moves this baseline too.
    for (auto _ : state) benchmark::DoNotOptimize(deflateInMemory(f.bytes, ArtifactGzipper::compressionLevel));
    setBytes(state, f.bytes.size());
}

// The level study: speed, and the compressed size as a share of the input ("ratio").
void BM_ZlibLevelOnLogcat(benchmark::State& state) {
    // Static, so the nine levels compress the same 16 MiB and the text is generated once, outside
    // the timed loop.
    static const std::string text = logcatText(16 << 20);
    std::size_t compressed = 0;
    for (auto _ : state) compressed = deflateInMemory(text, static_cast<int>(state.range(0)));
    setBytes(state, text.size());
    // Input size divided by compressed size: 16 MiB shrunk to 2 MiB gives 8, and higher means
    // smaller output.
    state.counters["ratio"] = static_cast<double>(text.size()) / static_cast<double>(compressed);
}

BENCHMARK(BM_FileSHA256)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenSSLSha256InMemory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GzipFile)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_GzipFileHashing)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ZlibDeflateInMemory)->Unit(benchmark::kMillisecond)->Iterations(2);
// Runs levels 1 to 9, each as a separate result with a single pass.
BENCHMARK(BM_ZlibLevelOnLogcat)->DenseRange(1, 9, 1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
