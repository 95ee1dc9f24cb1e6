#pragma once

#include <algorithm>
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
// frame count acTL promises, and each frame's delay, rectangle and picture
// (each frame's rectangle drawn over the frames before it).
struct ApngFrames {
    struct Frame {
        std::uint32_t delayNumerator = 0;
        std::uint32_t delayDenominator = 0;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint32_t left = 0;
        std::uint32_t top = 0;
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
                frame.width = get32(data, 4);
                frame.height = get32(data, 8);
                frame.left = get32(data, 12);
                frame.top = get32(data, 16);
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

    // What shows during frame `index`: every rectangle up to it in turn,
    // each through a PNG of its own written at `scratch`.
    platform::PixelImage picture(std::size_t index, const std::filesystem::path& scratch) const {
        platform::PixelImage canvas(static_cast<int>(width), static_cast<int>(height));
        for (std::size_t i = 0; i <= index && i < frames.size(); ++i) {
            const Frame& f = frames[i];
            std::string png("\x89PNG\r\n\x1a\n", 8);
            std::string header;
            put32(header, f.width);
            put32(header, f.height);
            header += std::string("\x08\x06\x00\x00\x00", 5);
            chunk(png, "IHDR", header);
            chunk(png, "IDAT", f.data);
            chunk(png, "IEND", "");
            std::ofstream(scratch, std::ios::binary) << png;
            platform::PixelImage part;
            if (platform::PngFile::read(scratch.string(), part) != 0 || f.left + f.width > width ||
                f.top + f.height > height) {
                return platform::PixelImage();
            }
            for (std::uint32_t y = 0; y < f.height; ++y) {
                for (std::uint32_t x = 0; x < f.width; ++x) {
                    const std::uint8_t* from = part.at(static_cast<int>(x), static_cast<int>(y));
                    std::copy(from, from + 4,
                              canvas.at(static_cast<int>(f.left + x), static_cast<int>(f.top + y)));
                }
            }
        }
        return canvas;
    }
};

} // namespace tq::test
