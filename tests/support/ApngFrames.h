#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/pixels/PixelImage.h"
#include "engine/platform/pixels/PngFile.h"

namespace tq::test {

// An animated PNG read chunk by chunk, as a viewer would: its size, the
// frame count acTL promises, and each frame's delay and picture.
struct ApngFrames {
    struct Frame {
        std::uint32_t delayNumerator = 0;
        std::uint32_t delayDenominator = 0;
        // The frame's compressed pixels (IDAT, or fdAT without its number).
        std::string data;
    };
    bool signature = false;
    bool crcsHold = true;
    bool ended = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t promised = 0;
    std::vector<std::string> order;
    std::vector<Frame> frames;

    static std::uint32_t get32(const std::string& s, std::size_t at) {
        return (std::uint32_t(std::uint8_t(s[at])) << 24) |
               (std::uint32_t(std::uint8_t(s[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(s[at + 2])) << 8) |
               std::uint32_t(std::uint8_t(s[at + 3]));
    }
    static std::uint32_t crc(const std::string& bytes) {
        std::uint32_t c = 0xFFFFFFFFu;
        for (const char ch : bytes) {
            c ^= std::uint8_t(ch);
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
        }
        return c ^ 0xFFFFFFFFu;
    }
    static void put32(std::string& out, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<char>((v >> shift) & 0xFF));
        }
    }
    static void chunk(std::string& out, const std::string& type, const std::string& data) {
        put32(out, static_cast<std::uint32_t>(data.size()));
        out += type + data;
        put32(out, crc(type + data));
    }

    explicit ApngFrames(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        const std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        signature = s.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) == 0;
        for (std::size_t at = 8; signature && at + 12 <= s.size();) {
            const std::uint32_t length = get32(s, at);
            if (length > s.size() - at - 12) {
                crcsHold = false;
                break;
            }
            const std::string type = s.substr(at + 4, 4);
            const std::string data = s.substr(at + 8, length);
            crcsHold = crcsHold && crc(type + data) == get32(s, at + 8 + length);
            order.push_back(type);
            if (type == "IHDR") {
                width = get32(data, 0);
                height = get32(data, 4);
            } else if (type == "acTL") {
                promised = get32(data, 0);
            } else if (type == "fcTL") {
                Frame frame;
                frame.delayNumerator = (std::uint8_t(data[20]) << 8) | std::uint8_t(data[21]);
                frame.delayDenominator = (std::uint8_t(data[22]) << 8) | std::uint8_t(data[23]);
                frames.push_back(frame);
            } else if (type == "IDAT" && !frames.empty()) {
                frames.back().data += data;
            } else if (type == "fdAT" && !frames.empty()) {
                frames.back().data += data.substr(4);
            } else if (type == "IEND") {
                ended = true;
            }
            at += 12 + length;
        }
    }

    // Frame `index` as a picture, through a PNG of its own written at `scratch`.
    platform::PixelImage picture(std::size_t index, const std::filesystem::path& scratch) const {
        std::string png("\x89PNG\r\n\x1a\n", 8);
        std::string header;
        put32(header, width);
        put32(header, height);
        header += std::string("\x08\x06\x00\x00\x00", 5);
        chunk(png, "IHDR", header);
        chunk(png, "IDAT", frames.at(index).data);
        chunk(png, "IEND", "");
        std::ofstream(scratch, std::ios::binary) << png;
        platform::PixelImage image;
        platform::PngFile::read(scratch.string(), image);
        return image;
    }
};

} // namespace tq::test
