#include <cstdio>
#include <cstring>
#include <string>

#include "ArtView.h"
#include "Sign.h"
#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/resources/XpFile.h"
#include "engine/world/WorldManager.h"

// art                          shows sample.xp
// art --make-sample [file.xp]  saves the sign drawn in code (sample.xp)
int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--make-sample") == 0) {
        const std::string file = argc >= 3 ? argv[2] : art::SAMPLE_FILE;
        tq::LogManager::getInstance().startUp();
        const int saved = tq::XpFile::save(file, art::makeSign());
        tq::LogManager::getInstance().shutDown();
        if (saved != 0) {
            std::fprintf(stderr, "art: cannot save %s (see tesselink.log)\n", file.c_str());
            return 1;
        }
        std::printf("art: saved %s\n", file.c_str());
        return 0;
    }

    tq::GameManager::getInstance().startUp();
    if (!tq::DisplayManager::getInstance().hasDisplay()) {
        tq::GameManager::getInstance().shutDown();
        return 1; // nothing to show it on: start-up said why
    }
    const tq::Box world(tq::Vector(0, 0), 78, 24);
    tq::WorldManager::getInstance().setBoundary(world);
    tq::WorldManager::getInstance().setView(world);
    tq::CellArt sign;
    tq::XpFile::load(art::SAMPLE_FILE, sign); // a failure is logged, and said on screen
    new art::ArtView(sign, std::string(art::SAMPLE_FILE) + " cannot be shown: see tesselink.log");
    tq::GameManager::getInstance().run();
    tq::GameManager::getInstance().shutDown();
}
