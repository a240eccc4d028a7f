// Runs the thumbnailer over large and hostile files that it generates, and prints the time and
// the peak memory of each run. Goal: every run within a second and 50 MB, whatever the file.
// thumb_bench THUMBNAILER [FOLDER]

#include "platform/compound_file/compound_file.h"
#include "platform/files/file_calls.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using kx::HRESULT;

// Ends the program with status 2 on a failed step, so the code after a call can take the file as
// made. std::exit leaves main without its clean-up; the generated folder then stays until the next
// run empties it.
void check(HRESULT hr, const char *what)
{
    if (kx::Failed(hr)) {
        std::fprintf(stderr, "thumb_bench: %s failed (0x%08x)\n", what, unsigned(hr));
        std::exit(2);
    }
}

// Writes `size` bytes of `fill` in pieces of at most 1 MiB, so even the largest stream costs the
// bench one chunk of memory. A size of 0 skips the loop and leaves an empty stream.
void putStream(kx::Storage &root, const std::string &name, std::size_t size, char fill)
{
    std::shared_ptr<kx::Stream> s;
    check(
        root.CreateStream(name, kx::STGM_CREATE | kx::STGM_READWRITE | kx::STGM_SHARE_EXCLUSIVE, s),
        "create stream");
    std::vector<char> chunk(1 << 20, fill);
    for (std::size_t done = 0; done < size;) {
        const auto n = static_cast<std::uint32_t>(std::min(chunk.size(), size - done));
        check(s->Write(chunk.data(), n, nullptr), "write");
        done += n;
    }
}

// A model of `bigBytes` results and `extraStreams` further streams.
void makeModel(const std::string &path, std::size_t bigBytes, int extraStreams)
{
    std::shared_ptr<kx::Storage> root;
    check(kx::StgCreateDocfile(
              path, kx::STGM_CREATE | kx::STGM_READWRITE | kx::STGM_SHARE_EXCLUSIVE, root),
          "create file");
    putStream(*root, "Quiva.RST", bigBytes, 'r');
    for (int i = 0; i < extraStreams; ++i)
        putStream(*root, "S" + std::to_string(i), 8, 's');
    std::shared_ptr<kx::Stream> header;
    check(root->CreateStream("CSelFileDlg.Header",
                             kx::STGM_CREATE | kx::STGM_READWRITE | kx::STGM_SHARE_EXCLUSIVE,
                             header),
          "create header");
    // Five bytes, so the terminating zero is stored too. The model classifier reads the first
    // three, "TKP", and takes the file for an analysed model.
    check(header->Write("TKP4", 5, nullptr), "write header");
    header.reset();
    check(root->Commit(), "commit");
}

// A compound-file header whose directory chain loops on itself, in a sparse file of `size`.
void makeLoopingFile(const std::string &path, off_t size)
{
    // The first 512 bytes are the header and the second 512 are sector 0, which holds the FAT.
    // What is not set below stays zero.
    unsigned char h[1024] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    auto le16 = [&](int at, unsigned v) { h[at] = v & 0xFF, h[at + 1] = v >> 8; };
    auto le32 = [&](int at, unsigned v) { le16(at, v & 0xFFFF), le16(at + 2, v >> 16); };
    le16(0x18, 0x3E), le16(0x1A, 3), le16(0x1C, 0xFFFE), le16(0x1E, 9), le16(0x20, 6);
    le32(0x2C, 1);          // one FAT sector
    le32(0x30, 1);          // directory from sector 1
    le32(0x44, 0xFFFFFFFE); // no DIFAT
    le32(0x4C, 0);          // FAT in sector 0
    // The unused FAT slots of the header. The last, i = 108, lies at 0x4C + 432 = 508 and so ends
    // exactly with the 512-byte header.
    for (int i = 1; i < 109; ++i)
        le32(0x4C + 4 * i, 0xFFFFFFFF);
    // FAT entries take four bytes, so entry 1 lies at 512 + 4. Its value 1 names sector 1 as its
    // own successor, and a reader that follows the chain without a limit never reaches an end.
    le32(512 + 4, 1); // FAT: sector 1 follows itself
    std::FILE *f = kx::platform::openStream(path, "wb");
    // The flush comes before the resize so that the 1024 bytes are in the file when it grows; the
    // rest is a hole that takes no disk space.
    if (!f || std::fwrite(h, 1, sizeof h, f) != sizeof h || std::fflush(f) != 0 ||
        kx::platform::resizeFile(f, std::uint64_t(size)) != 0)
        check(kx::STG_E_WRITEFAULT, "looping file");
    if (f)
        std::fclose(f);
}

struct Run
{
    double ms = 0;
    long maxRssKb = 0;
    int status = -1;
};

// Runs the program as a child process of its own, because wait4 then gives the resource use of
// that one run. The time covers the fork and the program's start as well.
Run runThumbnailer(const std::string &program, const std::string &input, const std::string &out)
{
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child's messages go to /dev/null so that they do not break up the printed table. If
        // the program cannot be started, _exit ends the child with 127 without flushing the output
        // buffers it inherited, which would print the parent's text twice.
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 2);
        ::execl(program.c_str(), program.c_str(), "-s", "128", input.c_str(), out.c_str(),
                static_cast<char *>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage use{};
    ::wait4(pid, &status, 0, &use);
    Run r;
    r.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    r.maxRssKb = use.ru_maxrss;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: thumb_bench THUMBNAILER [FOLDER]\n");
        return 2;
    }
    const std::string program = argv[1];
    const fs::path dir =
        argc == 3 ? fs::path(argv[2]) : fs::temp_directory_path() / "kx-thumb-bench";
    // Whatever stands at the folder is deleted here and again at the end, so FOLDER must name a
    // place that holds nothing worth keeping.
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto file = [&](const char *name) { return (dir / name).string(); };

    std::printf("generating files in %s\n", dir.c_str());
    // 246 MiB in one stream tests the size of the data, and 20000 streams of 8 bytes test the size
    // of the directory.
    makeModel(file("large.pmxl"), std::size_t{246} << 20, 0);
    makeModel(file("many_streams.pmxl"), 0, 20000);
    makeLoopingFile(file("looping_directory.pmxl"), off_t{4} << 30);
    {
        std::FILE *f = kx::platform::openStream(file("sparse_zeros.pmxl"), "wb");
        if (!f || kx::platform::resizeFile(f, std::uint64_t{8} << 30) != 0)
            check(kx::STG_E_WRITEFAULT, "sparse file");
        if (f)
            std::fclose(f);
    }
    ::mkfifo(file("fifo.pmxl").c_str(), 0644);
    fs::create_symlink("/dev/zero", file("dev_zero.pmxl"));
    fs::create_directory(file("folder.pmxl"));

    const char *names[] = {"large.pmxl",        "many_streams.pmxl", "looping_directory.pmxl",
                           "sparse_zeros.pmxl", "fifo.pmxl",         "dev_zero.pmxl",
                           "folder.pmxl"};
    // One run over the limits makes this false for good, but the remaining files are still
    // measured. The status is printed and not judged, since refusing a file quickly also meets the
    // goal.
    bool within = true;
    std::printf("%-24s %10s %10s %7s\n", "file", "time (ms)", "peak (MB)", "status");
    for (const char *name : names) {
        const Run r = runThumbnailer(program, file(name), file("out.png"));
        const double mb = r.maxRssKb / 1024.0;
        std::printf("%-24s %10.1f %10.1f %7d\n", name, r.ms, mb, r.status);
        within = within && r.ms < 1000.0 && mb < 50.0;
    }
    std::printf("goal (1 s, 50 MB per file): %s\n", within ? "met" : "NOT met");
    fs::remove_all(dir);
    return within ? 0 : 1;
}
