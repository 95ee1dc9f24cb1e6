#include "tests/window/ForcedBufferAge.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/platform/sfml/SfmlSeam.h"
#include "engine/platform/window/CellBatch.h"
#include "engine/platform/window/WindowTestAccess.h"

namespace tq::test {

namespace {

// A colour no frame of the engine draws whole.
const sf::Color SCRIBBLE(255, 0, 255, 255);

} // namespace

ForcedBufferAge::ForcedBufferAge(Answer forced) : answer(forced), shownBeforeValid(false) {}

ForcedBufferAge::~ForcedBufferAge() = default;

void ForcedBufferAge::force(platform::WindowBackend& backend, Answer answer) {
    platform::WindowTestAccess::useBufferAge(
        backend, answer == Answer::DRIVER ? std::make_unique<platform::BufferAge>()
                                          : std::make_unique<ForcedBufferAge>(answer));
    platform::WindowTestAccess::useComposedBufferAge(
        backend, answer == Answer::DRIVER ? std::make_unique<platform::BufferAge>()
                                          : std::make_unique<ForcedBufferAge>(answer));
}

int ForcedBufferAge::driverAge() {
    switch (answer) {
    case Answer::DRIVER: return platform::BufferAge::driverAge();
    case Answer::ONE: return 1;
    case Answer::TWO: return 2;
    case Answer::UNKNOWN_KEPT:
    case Answer::UNKNOWN_LOST: return 0;
    }
    return 0;
}

void ForcedBufferAge::pictureMayBeLost() {
    platform::BufferAge::pictureMayBeLost();
    shownBeforeValid = false;
}

void ForcedBufferAge::frameMissed() {
    platform::BufferAge::frameMissed();
    shownBeforeValid = false;
}

void ForcedBufferAge::aboutToShow(sf::RenderWindow& window) {
    platform::BufferAge::aboutToShow(window);
    if (answer != Answer::TWO) {
        return;
    }
    const sf::Vector2u size = window.getSize();
    if (!shownNow || shownNow->getSize() != size) {
        shownNow = std::make_unique<sf::Texture>();
        shownBefore = std::make_unique<sf::Texture>();
        ASSERT_TRUE(platform::sizeTexture(*shownNow, size.x, size.y));
        ASSERT_TRUE(platform::sizeTexture(*shownBefore, size.x, size.y));
        shownBeforeValid = false;
    }
    shownNow->update(window);
}

void ForcedBufferAge::shown(sf::RenderWindow& window) {
    if (answer == Answer::UNKNOWN_LOST) {
        window.clear(SCRIBBLE);
    } else if (answer == Answer::TWO && shownNow) {
        if (!shownBeforeValid) {
            window.clear(SCRIBBLE);
        } else {
            const sf::View view = window.getView();
            const float w = static_cast<float>(window.getSize().x);
            const float h = static_cast<float>(window.getSize().y);
            std::vector<sf::Vertex> quad(6);
            platform::setQuad(quad.data(), 0.0f, 0.0f, w, h, 0.0f, 0.0f, w, h,
                              sf::Color(255, 255, 255, 255));
            sf::RenderStates states(sf::BlendNone);
            states.texture = shownBefore.get();
            window.setView(platform::pixelView(window));
            window.draw(quad.data(), quad.size(), sf::PrimitiveType::Triangles, states);
            window.setView(view);
        }
        std::swap(shownNow, shownBefore);
        shownBeforeValid = true;
    }
    platform::BufferAge::shown(window);
}

} // namespace tq::test
