#include "engine/platform/sfml/Mp3Support.h"

#if defined(TESSELINK_MPG123)
#include <SFML/Audio/SoundFileFactory.hpp>
#include <mpg123.h>

#include "engine/platform/sfml/Mp3Reader.h"
#endif

namespace tq {

void registerMp3Support() {
#if defined(TESSELINK_MPG123)
    // Once per process, whichever thread asks first. mpg123_init does
    // nothing in current libmpg123 but older versions need it.
    static const bool registered = [] {
        mpg123_init();
        sf::SoundFileFactory::registerReader<Mp3Reader>();
        return true;
    }();
    (void)registered;
#endif
}

} // namespace tq
