/*
 * Produces repeatable byte patterns, moves whole files and streams in and out of memory, runs
 * child programs and computes checksums for the compound-file tests. The stream helpers work on a
 * storage the caller has opened and leave committing to the caller. Stream reads report problems
 * as test failures, while stream writes return the HRESULT for the caller to check. The helpers
 * share no changing state, so they can be called in any order.
 */
#include "platform/compound_file/testing/cfb_test_support.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace kx::cfb::test {

std::vector<std::byte> pattern(std::size_t size, std::uint32_t seed)
{
    std::vector<std::byte> out(size);
    // Seed 0 starts from 12345, because the xorshift steps below would never leave a zero state.
    // The size plays no part, so a shorter pattern is a prefix of a longer one with the same seed.
    std::uint32_t x = seed * 2654435761u + 12345u;
    for (auto &b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<std::byte>(x & 0xFF);
    }
    return out;
}

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<std::byte> readFileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> out(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i)
        out[i] = static_cast<std::byte>(chars[i]);
    return out;
}

void writeFileBytes(const std::string &path, const std::vector<std::byte> &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

HRESULT putStream(Storage &stg, const std::string &name, const std::vector<std::byte> &bytes)
{
    std::shared_ptr<Stream> s;
    HRESULT hr = stg.CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, s);
    if (Failed(hr))
        return hr;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // At most 1 MiB goes into each Write, so 300000 bytes take one call; empty input creates
        // the stream and writes nothing.
        const auto k =
            static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size() - at, 1 << 20));
        std::uint32_t done = 0;
        hr = s->Write(bytes.data() + at, k, &done);
        if (Failed(hr))
            return hr;
        at += done;
    }
    return S_OK;
}

std::vector<std::byte> getStream(Storage &stg, const std::string &name)
{
    std::shared_ptr<Stream> s;
    HRESULT hr = stg.OpenStream(name, STGM_READ | STGM_SHARE_EXCLUSIVE, s);
    // EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
    EXPECT_EQ(hr, S_OK) << name;
    if (Failed(hr))
        return {};
    std::vector<std::byte> out(static_cast<std::size_t>(s->Size()));
    std::uint32_t done = 0;
    EXPECT_EQ(s->Read(out.data(), static_cast<std::uint32_t>(out.size()), &done), S_OK);
    EXPECT_EQ(done, out.size());
    return out;
}

RunResult runProgram(const std::vector<std::string> &argv)
{
    RunResult r;
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        return r;
    // posix_spawn: a fork of a large sanitized test process is slow.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    std::vector<char *> args;
    for (const auto &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // No PATH search is made, so the first argument must be a path to the program.
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        close(errPipe[0]);
        close(errPipe[1]);
        return r;
    }
    // The parent must drop its write ends, or the reads below would never see end of file.
    close(outPipe[1]);
    close(errPipe[1]);
    // Both pipes are drained together: a child blocked on a full error pipe would otherwise never
    // finish its output.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string *sinks[2] = {&r.out, &r.err};
    int open = 2;
    char buf[65536];
    while (open > 0) {
        if (poll(fds, 2, -1) < 0)
            break;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP may come without POLLIN once the child is gone; the read then returns 0 and
            // closes that side.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            const ssize_t k = read(fds[i].fd, buf, sizeof buf);
            if (k > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(k));
            } else {
                close(fds[i].fd);
                // poll skips negative descriptors.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::uint32_t crc32(const void *data, std::size_t size)
{
    static const auto table = [] {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // With no data the two inversions cancel and the result is 0.
    std::uint32_t crc = 0xFFFFFFFFu;
    const auto *p = static_cast<const unsigned char *>(data);
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

} // namespace kx::cfb::test
