#include "tools/ProbeLines.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
// A line longer than this is no hand: its error says so. Only its first kMaxLine + 1 bytes are
// kept while it is read, so that junk input never fills the memory.
constexpr std::size_t kMaxLine = 4096;
// Lines are answered in blocks of up to this many bytes of whole lines: the unit of work of a
// thread. A block holds many lines longer than any hand, so a line that fills one is too long.
constexpr std::size_t kBlockBytes = 1 << 16;
static_assert(kBlockBytes > kMaxLine + 1);
// Standard output is written whenever at least this many bytes wait.
constexpr std::size_t kOutputBlock = 1 << 16;
// Standard error is written at the latest when this many bytes of messages wait.
constexpr std::size_t kErrorBlock = 1 << 16;
constexpr int kMaxThreads = 64;

// One block of whole input lines and what answering them produced.
struct LineBlock
{
    // A line the block answered "error" to.
    struct Error
    {
        uint32_t line;       // in the block, from 0
        uint32_t outputEnd;  // where its output line ends in `output`
        std::string message; // printable
    };

    std::unique_ptr<char[]> buffer; // the lines read from a pipe; a mapped file's lie in the mapping
    const char* begin = nullptr;
    std::size_t size = 0; // every line but the input's last ends in '\n'
    std::string output;   // one line per input line
    uint32_t lines = 0;
    std::vector<Error> errors;
    std::atomic<bool> done{false};
};

void WriteAll(int fd, std::string_view text, int* error)
{
    std::size_t written = 0;
    while (written < text.size())
    {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            if (error != nullptr)
                *error = n < 0 ? errno : EIO;
            return;
        }
        written += static_cast<std::size_t>(n);
    }
}

void AnswerBlock(ProbeLineHandler handler, LineBlock& block)
{
    block.output.clear();
    // Room for the answers of a usual block; a mapped block that a huge line makes long has no
    // more lines to answer.
    block.output.reserve(std::min(block.size, kBlockBytes) / 2);
    block.errors.clear();
    std::string error;
    const char* p = block.begin;
    const char* const end = p + block.size;
    uint32_t index = 0;
    for (; p != end; ++index)
    {
        const auto* newline =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* lineEnd = newline != nullptr ? newline : end;
        std::string_view line(p, static_cast<std::size_t>(lineEnd - p));
        p = newline != nullptr ? newline + 1 : end;
        bool valid = false;
        if (line.size() > kMaxLine)
        {
            error = "longer than " + std::to_string(kMaxLine) + " bytes";
        }
        else
        {
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            valid = handler(line, block.output, error);
        }
        if (!valid)
            block.output += "error";
        block.output.push_back('\n');
        if (!valid)
            block.errors.push_back(
                {index, static_cast<uint32_t>(block.output.size()), PrintableBytes(error)});
    }
    block.lines = index;
    block.done.store(true, std::memory_order_release);
    block.done.notify_all();
}

// Standard input cut into blocks of whole lines. A regular file is mapped, not copied: its pages
// come from the page cache, while every page of a buffer costs a fault of its own. (Cut short
// by another program while it is read, it ends the process with SIGBUS.) Anything else is read
// in blocks; a read error ends the input and is kept.
class CBlockReader
{
public:
    CBlockReader() { MapFile(); }
    ~CBlockReader()
    {
        if (m_map != nullptr)
            ::munmap(m_map, m_mapLength);
    }
    CBlockReader(const CBlockReader&) = delete;
    CBlockReader& operator=(const CBlockReader&) = delete;

    // Fills the block with the next lines; false at the end of the input.
    bool Next(LineBlock& block) { return m_map != nullptr ? NextMapped(block) : NextRead(block); }
    // 0, or the errno of the read that failed.
    int Error() const { return m_error; }
    // The input has been read to its end, and its last line had no newline.
    bool EndsInPartialLine() const { return m_endsInPartialLine; }

private:
    // Maps what is left of standard input when it is a regular file; the file offset moves to
    // its end, as after reading it.
    void MapFile()
    {
        struct stat st
        {
        };
        if (::fstat(STDIN_FILENO, &st) != 0 || !S_ISREG(st.st_mode))
            return;
        const off_t at = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
        if (at < 0 || at >= st.st_size)
            return;
        const off_t base = at - at % static_cast<off_t>(::sysconf(_SC_PAGESIZE));
        const auto length = static_cast<std::size_t>(st.st_size - base);
        void* map = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, STDIN_FILENO, base);
        if (map == MAP_FAILED)
            return;
        if (::lseek(STDIN_FILENO, st.st_size, SEEK_SET) < 0)
        {
            ::munmap(map, length);
            return;
        }
        m_map = static_cast<char*>(map);
        m_mapLength = length;
        m_pos = static_cast<std::size_t>(at - base);
        m_populated = m_pos;
    }

    bool NextMapped(LineBlock& block)
    {
        if (m_pos == m_mapLength)
            return false;
        const char* begin = m_map + m_pos;
        std::size_t size = m_mapLength - m_pos;
        if (size > kBlockBytes)
        {
            const auto* newline =
                static_cast<const char*>(std::memchr(begin + kBlockBytes - 1, '\n', size - kBlockBytes + 1));
            if (newline != nullptr)
                size = static_cast<std::size_t>(newline - begin) + 1;
        }
        // The page tables of the coming lines are filled in one call, not by a fault a page.
        while (m_populated < m_pos + size)
        {
            const std::size_t from = m_populated & ~(kPopulateBytes - 1);
            const std::size_t length = std::min(kPopulateBytes, m_mapLength - from);
            ::madvise(m_map + from, length, MADV_POPULATE_READ);
            m_populated = from + length;
        }
        block.begin = begin;
        block.size = size;
        m_pos += size;
        return true;
    }

    bool NextRead(LineBlock& block)
    {
        if (block.buffer == nullptr)
            block.buffer = std::make_unique_for_overwrite<char[]>(kBlockBytes);
        char* const data = block.buffer.get();
        std::size_t size = m_carry.size();
        std::memcpy(data, m_carry.data(), size);
        m_carry.clear();
        while (!m_end)
        {
            if (size == kBlockBytes)
            {
                const auto* last = static_cast<const char*>(::memrchr(data, '\n', size));
                if (last != nullptr)
                {
                    // The partial line after the last newline starts the next block.
                    const auto whole = static_cast<std::size_t>(last - data) + 1;
                    m_carry.assign(data + whole, std::min(size - whole, kMaxLine + 1));
                    size = whole;
                    break;
                }
                // One line fills the block: keep only what shows it is too long.
                size = kMaxLine + 1;
            }
            const ssize_t n = ::read(STDIN_FILENO, data + size, kBlockBytes - size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                m_error = n < 0 ? errno : 0;
                m_end = true;
                break;
            }
            size += static_cast<std::size_t>(n);
        }
        if (m_end && size > 0 && data[size - 1] != '\n')
            m_endsInPartialLine = true;
        block.begin = data;
        block.size = size;
        return size > 0;
    }

    static constexpr std::size_t kPopulateBytes = std::size_t{1} << 20;
    char* m_map = nullptr;
    std::size_t m_mapLength = 0;
    std::size_t m_pos = 0;
    std::size_t m_populated = 0;
    std::string m_carry;
    bool m_end = false;
    bool m_endsInPartialLine = false;
    int m_error = 0;
};

// Threads that answer submitted blocks; the thread that waits for a block answers queued ones
// meanwhile, so that one thread needs no worker. Workers start with the second block.
class CAnswerPool
{
public:
    CAnswerPool(ProbeLineHandler handler, int threads) : m_handler(handler), m_workers(threads - 1) {}
    ~CAnswerPool()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_queue.clear();
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }
    CAnswerPool(const CAnswerPool&) = delete;
    CAnswerPool& operator=(const CAnswerPool&) = delete;

    void Submit(LineBlock& block)
    {
        block.done.store(false, std::memory_order_relaxed);
        {
            const std::lock_guard lock(m_mutex);
            m_queue.push_back(&block);
            if (m_queue.size() < 2 || !m_threads.empty())
            {
                m_wake.notify_one();
                return;
            }
        }
        // A thread that cannot start leaves its share to the others and to the waiting thread.
        try
        {
            for (int i = 0; i < m_workers; ++i)
                m_threads.emplace_back([this] { Work(); });
        }
        catch (const std::system_error&)
        {
        }
    }

    void Await(LineBlock& block)
    {
        while (!block.done.load(std::memory_order_acquire))
        {
            LineBlock* next = nullptr;
            {
                const std::lock_guard lock(m_mutex);
                if (!m_queue.empty())
                {
                    next = m_queue.front();
                    m_queue.pop_front();
                }
            }
            if (next != nullptr)
                AnswerBlock(m_handler, *next);
            else
                block.done.wait(false, std::memory_order_acquire);
        }
    }

private:
    void Work()
    {
        for (;;)
        {
            LineBlock* block = nullptr;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
                if (m_stopping)
                    return;
                block = m_queue.front();
                m_queue.pop_front();
            }
            AnswerBlock(m_handler, *block);
        }
    }

    ProbeLineHandler m_handler;
    int m_workers;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<LineBlock*> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

// The answered blocks written in input order, line by line as one thread answering line after
// line would write them: standard output whenever a block of it is full, each message on
// standard error before any output that follows it, nothing after the first failed write.
class COrderedOutput
{
public:
    // The buffer holds a block and the line that fills it: reserved once, it is never copied
    // to fresh pages as it grows.
    COrderedOutput() { m_buffer.reserve(kOutputBlock + kMaxLine); }

    void Emit(const LineBlock& block)
    {
        const std::string& text = block.output;
        std::size_t pos = 0; // what is taken of the block's output
        auto error = block.errors.begin();
        for (;;)
        {
            // The first line at whose end a block of output waits: it is written then.
            std::size_t flushEnd = std::string::npos;
            const std::size_t room = kOutputBlock - m_buffer.size();
            if (text.size() - pos >= room)
            {
                const std::size_t from = pos + room - 1;
                flushEnd =
                    static_cast<std::size_t>(
                        static_cast<const char*>(std::memchr(text.data() + from, '\n', text.size() - from)) -
                        text.data()) +
                    1;
            }
            for (; error != block.errors.end() && error->outputEnd < flushEnd; ++error)
                AddMessage(*error);
            if (flushEnd == std::string::npos)
                break;
            m_buffer.append(text, pos, flushEnd - pos);
            pos = flushEnd;
            Flush();
            // The message of that line follows its output.
            if (error != block.errors.end() && error->outputEnd == flushEnd)
                AddMessage(*error++);
            if (m_writeError != 0)
            {
                m_stoppedAtBlockEnd = flushEnd == text.size();
                return;
            }
        }
        m_buffer.append(text, pos);
        m_lines += block.lines;
    }

    // A write of standard output failed: no more lines are answered.
    bool Stopped() const { return m_writeError != 0; }
    bool StoppedAtBlockEnd() const { return m_stoppedAtBlockEnd; }

    // Writes what waits and the closing message; the exit status. A read error counts where one
    // thread reading line by line would have met it: after the last line, or while reading a
    // last line without a newline.
    int Finish(const CBlockReader& reader, bool stoppedAtLastLine)
    {
        WriteMessages();
        if (reader.Error() != 0 && (!Stopped() || (stoppedAtLastLine && reader.EndsInPartialLine())))
        {
            Flush();
            std::fprintf(stderr, "tvprobe: cannot read standard input: %s\n", std::strerror(reader.Error()));
            return 2;
        }
        if (!Flush())
        {
            std::fprintf(stderr, "tvprobe: cannot write standard output: %s\n", std::strerror(m_writeError));
            return 2;
        }
        return m_allValid ? 0 : 1;
    }

private:
    bool Flush()
    {
        WriteMessages();
        if (m_writeError == 0)
            WriteAll(STDOUT_FILENO, m_buffer, &m_writeError);
        m_buffer.clear();
        return m_writeError == 0;
    }
    void AddMessage(const LineBlock::Error& error)
    {
        m_allValid = false;
        m_messages +=
            "tvprobe: line " + std::to_string(m_lines + error.line + 1) + ": " + error.message + '\n';
        if (m_messages.size() >= kErrorBlock)
            WriteMessages();
    }
    void WriteMessages()
    {
        WriteAll(STDERR_FILENO, m_messages, nullptr);
        m_messages.clear();
    }

    std::string m_buffer;
    std::string m_messages;
    long m_lines = 0;
    bool m_allValid = true;
    bool m_stoppedAtBlockEnd = false;
    int m_writeError = 0;
};
} // namespace

std::string PrintableBytes(std::string_view text)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F)
            out.push_back(c);
        else
            out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
    }
    return out;
}

int ProbeCpuCount()
{
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int RunProbeLines(ProbeLineHandler handler, int threads)
{
    threads = std::clamp(threads, 1, kMaxThreads);
    // The workers allocate little (a block's output grows in place and is reused): one heap for
    // all threads spares each a heap of its own, whose every fresh page costs a fault.
    ::mallopt(M_ARENA_MAX, 1);
    CBlockReader reader;
    COrderedOutput out;
    std::deque<std::unique_ptr<LineBlock>> pending; // submitted, in input order
    std::vector<std::unique_ptr<LineBlock>> spare;
    bool stoppedAtLastLine = false;
    {
        CAnswerPool pool(handler, threads);
        const std::size_t inFlight = static_cast<std::size_t>(threads) + 2;
        bool more = true;
        while (!out.Stopped())
        {
            while (more && pending.size() < inFlight)
            {
                std::unique_ptr<LineBlock> block;
                if (spare.empty())
                {
                    block = std::make_unique<LineBlock>();
                }
                else
                {
                    block = std::move(spare.back());
                    spare.pop_back();
                }
                more = reader.Next(*block);
                if (!more)
                {
                    spare.push_back(std::move(block));
                    break;
                }
                pool.Submit(*block);
                pending.push_back(std::move(block));
            }
            if (pending.empty())
                break;
            pool.Await(*pending.front());
            out.Emit(*pending.front());
            spare.push_back(std::move(pending.front()));
            pending.pop_front();
            stoppedAtLastLine = out.Stopped() && out.StoppedAtBlockEnd() && pending.empty();
        }
        // The pool stops, and its threads end, before the blocks they may still hold go.
    }
    return out.Finish(reader, stoppedAtLastLine);
}
