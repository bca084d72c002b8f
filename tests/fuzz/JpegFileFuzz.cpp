#include "picture/DibSurface.h"
#include "picture/JpegLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

// A JPEG file for the loader over the IJG library, which reads from a path:
// the input is handed over as an in-memory file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const int fd = memfd_create("jpeg-fuzz", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0)
        return 0;
    std::size_t written = 0;
    while (written < size)
    {
        const ssize_t n = write(fd, data + written, size - written);
        if (n <= 0)
            return 0;
        written += static_cast<std::size_t>(n);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    CJpegLoader loader;
    CDibSurface surface;
    loader.Load(path.c_str(), &surface);
    return 0;
}
