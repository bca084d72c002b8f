#include "modules/netlib/NetWire.h"
#include "modules/netlib/SealedChannel.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// What a peer can put on the wire after the key agreement. The first byte
// chooses the form: even, the bytes are the raw stream (lengths, cipher
// texts, tags) that the frame reader cuts and opens; odd, they are plain
// messages, each with a two-byte length, that are sealed under the reader's
// key first, so that the message decoder sees every frame that opens.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The hello that opens every connection, read from the same bytes.
    (void)netlib::ParseHello(std::span<const uint8_t>(data, size));
    std::array<uint8_t, netlib::kKeySize> key{};
    key.fill(0x42);
    std::vector<uint8_t> stream;
    if ((data[0] & 1) == 0)
        stream.assign(data + 1, data + size);
    else
    {
        netlib::CSealer sealer(key);
        std::size_t pos = 1;
        while (pos + 2 <= size)
        {
            const std::size_t n = static_cast<std::size_t>(data[pos] | data[pos + 1] << 8);
            pos += 2;
            const std::size_t take = n < size - pos ? n : size - pos;
            sealer.Seal(std::span<const uint8_t>(data + pos, take), stream);
            pos += take;
        }
    }
    netlib::CFrameReader reader{netlib::CSealer(key)};
    // Chunks of varying size, as a socket hands them over.
    std::size_t pos = 0;
    std::size_t chunk = 1;
    std::vector<uint8_t> plain;
    while (pos < stream.size())
    {
        const std::size_t take = chunk < stream.size() - pos ? chunk : stream.size() - pos;
        reader.Append(std::span<const uint8_t>(stream.data() + pos, take));
        pos += take;
        chunk = chunk * 3 % 997 + 1;
        for (;;)
        {
            const netlib::CFrameReader::Result r = reader.Next(plain);
            if (r != netlib::CFrameReader::Result::Frame)
                break;
            if (auto msg = netlib::DecodeWire(plain))
            {
                const std::vector<uint8_t> again = netlib::EncodeWire(*msg);
                if (!netlib::DecodeWire(again))
                    __builtin_trap();
            }
        }
        if (reader.Failed())
            break;
    }
    return 0;
}
