// Feeds arbitrary bytes to the UTF-8 decoder that drawString, frames and the
// sprite reader share, and aborts when the strict and lenient readings
// disagree about what the bytes say.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/types/Utf8.h"

namespace {

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// A replacement must stand for a maximal start of a valid sequence: the
// bytes it took can be completed into one, and taking the next byte as well
// could not have been.
void checkReplacement(const std::string& text, std::size_t from, std::size_t used) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t length = tq::utf8Length(bytes[from]);
    check(used >= 1 && used <= 4);
    if (used == 1 && length <= 1) {
        return; // a byte that starts no sequence
    }
    // Only the second byte's range depends on the lead, so trying each
    // second byte, and 0x80 after it, finds any completion there is.
    auto completes = [&](std::size_t taken) {
        for (unsigned second = 0x80; second <= 0xbf; ++second) {
            unsigned char sequence[4] = {0x80, static_cast<unsigned char>(second), 0x80, 0x80};
            for (std::size_t i = 0; i < taken; ++i) {
                sequence[i] = bytes[from + i];
            }
            char32_t ignored = 0;
            if (tq::decodeUtf8Sequence(sequence, length, ignored)) {
                return true;
            }
        }
        return false;
    };
    check(used < length);
    check(completes(used));
    if (from + used < text.size()) {
        check(!completes(used + 1));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::u32string lenient = tq::decodeUtf8Lenient(text);
    check(tq::countCodePoints(text) == lenient.size());
    check(lenient.size() <= text.size());

    // A code point at a time gives the same, each step taking 1 to 4 bytes.
    std::size_t index = 0;
    for (std::size_t at = 0; at < text.size(); ++index) {
        const std::size_t from = at;
        const char32_t c = tq::nextCodePoint(text, at);
        check(at > from && at - from <= 4 && at <= text.size());
        check(index < lenient.size() && lenient[index] == c);
        std::string again;
        tq::appendUtf8(c, again);
        if (text.compare(from, at - from, again) != 0) {
            check(c == tq::REPLACEMENT_CHARACTER);
            checkReplacement(text, from, at - from);
        }
    }
    check(index == lenient.size());

    // Valid input reads the same both ways and is exactly what re-encoding
    // the lenient reading gives back.
    const std::string encoded = tq::encodeUtf8(lenient);
    std::vector<char32_t> strict{U'!'};
    const bool valid = tq::decodeUtf8(text, strict);
    check(valid == (encoded == text));
    if (valid) {
        check(std::u32string(strict.begin() + 1, strict.end()) == lenient);
    } else {
        check(strict.size() == 1);
    }

    // Re-encoding always gives valid UTF-8 that reads back as itself.
    std::vector<char32_t> reread;
    check(tq::decodeUtf8(encoded, reread));
    check(std::u32string(reread.begin(), reread.end()) == lenient);
    check(tq::decodeUtf8Lenient(encoded) == lenient);
    return 0;
}
