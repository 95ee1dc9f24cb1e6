// Feeds arbitrary bytes to the .xp loader: after a first byte that chooses,
// either as the file itself, or as the inside of one, gzip-compressed here so
// that mutations reach the layers and cells past the compression. Art that
// loads must save and load again as the same cells.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <stdlib.h> // mkdtemp

#include "engine/core/LogManager.h"
#include "engine/display/CellArt.h"
#include "engine/resources/XpFile.h"

namespace {

std::string folder;

void removeFolder() {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

// The log goes to /dev/null from a private folder, which also holds the
// files each input is written to.
void startUp() {
    std::error_code error;
    const std::filesystem::path home = std::filesystem::current_path(error);
    char pattern[] = "/tmp/tq-xp-fuzz-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (error || dir == nullptr) {
        std::abort();
    }
    folder = dir;
    std::atexit(removeFolder);
    std::filesystem::current_path(dir, error);
    std::filesystem::create_symlink("/dev/null", tq::LOGFILE_NAME, error);
    if (!error) {
        tq::LogManager::getInstance().startUp();
    }
    std::filesystem::remove(tq::LOGFILE_NAME, error);
    std::filesystem::current_path(home, error);
}

std::string gzipped(const std::uint8_t* data, std::size_t size) {
    z_stream stream{};
    if (deflateInit2(&stream, 1, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        std::abort();
    }
    std::string out(deflateBound(&stream, static_cast<uLong>(size)), '\0');
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) {
        std::abort();
    }
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string file = (data[0] & 1) != 0
                                 ? std::string(reinterpret_cast<const char*>(data + 1), size - 1)
                                 : gzipped(data + 1, size - 1);
    const std::string path = folder + "/in.xp";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << file;

    tq::CellArt art;
    if (tq::XpFile::load(path, art) != 0) {
        if (!art.isEmpty()) {
            std::abort(); // a refusal leaves the art alone
        }
        return 0;
    }
    if (art.isEmpty() || art.getWidth() < 1 || art.getHeight() < 1) {
        std::abort();
    }
    const std::string again = folder + "/again.xp";
    tq::CellArt back;
    if (tq::XpFile::save(again, art) != 0 || tq::XpFile::load(again, back) != 0 ||
        back.getWidth() != art.getWidth() || back.getHeight() != art.getHeight() ||
        back.getLayerCount() != art.getLayerCount()) {
        std::abort();
    }
    for (int layer = 0; layer < art.getLayerCount(); ++layer) {
        for (int x = 0; x < art.getWidth(); ++x) {
            for (int y = 0; y < art.getHeight(); ++y) {
                if (back.at(layer, x, y) != art.at(layer, x, y)) {
                    std::abort();
                }
            }
        }
    }
    return 0;
}
