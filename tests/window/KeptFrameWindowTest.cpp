#include <SFML/OpenGL.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/window/WindowBackend.h"
#include "engine/platform/window/WindowTestAccess.h"
#include "tests/window/ForcedBufferAge.h"
#include "tests/window/WindowTest.h"

namespace tq::test {
namespace {

// Lit pixels in a rectangle of what has been drawn since the last clear,
// read straight from the back buffer: a window wider than the largest
// texture cannot be captured through one.
int litPixels(sf::RenderWindow& window, int left, int top, int width, int height) {
    if (!window.setActive(true)) {
        return -1;
    }
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    glReadPixels(left, static_cast<int>(window.getSize().y) - top - height, width, height, GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba.data());
    int lit = 0;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        lit += (rgba[i] | rgba[i + 1] | rgba[i + 2]) != 0 ? 1 : 0;
    }
    return lit;
}

class KeptFrameWindowTest : public WindowTest {
protected:
    platform::WindowBackend& backend() const { return *platform::WindowTestAccess::backend(); }
};

TEST_F(KeptFrameWindowTest, AFrameWhosePictureCannotBeKeptIsDrawnDirectly) {
    DisplayManager& display = DisplayManager::getInstance();
    display.setDamageTracking(true);
    // At scale 1, grid pixels are window pixels, so the frame is recorded for
    // a picture of the window's size; wider than any texture, it fails.
    const unsigned width = sf::Texture::getMaximumSize() + 1000;
    if (width > 32767) {
        GTEST_SKIP() << "the driver's textures are as wide as an X window";
    }
    window()->setSize(sf::Vector2u(width, 768));
    display.swapBuffers();
    const platform::WindowScale::Placement grid = platform::WindowTestAccess::placement(backend());
    ASSERT_EQ(grid.width, 1024);
    ASSERT_EQ(grid.height, 768);

    // Whatever the back buffer is said to hold.
    using BufferAge = ForcedBufferAge::Answer;
    const BufferAge answers[] = {BufferAge::DRIVER, BufferAge::ONE, BufferAge::TWO,
                                 BufferAge::UNKNOWN_KEPT, BufferAge::UNKNOWN_LOST};
    int frame = 0;
    for (const BufferAge answer : answers) {
        ForcedBufferAge::force(backend(), answer);
        for (int i = 0; i < 2; ++i, ++frame) {
            SCOPED_TRACE(testing::Message() << "frame " << frame);
            display.drawString(Vector(39, 12), "Kept or not", WHITE);
            platform::WindowTestAccess::composeFrame(backend());
            EXPECT_GT(litPixels(*window(), grid.left, grid.top, grid.width, grid.height), 0);
            display.swapBuffers();
        }
    }
    ForcedBufferAge::force(backend(), BufferAge::DRIVER);
    EXPECT_EQ(countLog("WindowBackend: Unable to keep a " + std::to_string(width) +
                       "x768 picture of the frame; drawing every frame whole."),
              1);
}

} // namespace
} // namespace tq::test
