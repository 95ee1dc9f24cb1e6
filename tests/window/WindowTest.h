#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "engine/display/DisplayManager.h"
#include "engine/platform/sfml/SfmlSeam.h"
#include "engine/platform/window/WindowTestAccess.h"
#include "engine/types/Color.h"
#include "tests/support/EngineTest.h"
#include "tests/support/WindowCapture.h"

namespace tq::test {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// A captured window: what has been drawn since the last swapBuffers.
struct Capture {
    platform::WindowPixels pixels;

    int width() const { return static_cast<int>(pixels.width); }
    int height() const { return static_cast<int>(pixels.height); }
    Rgb at(int x, int y) const {
        const std::size_t i =
            (static_cast<std::size_t>(y) * pixels.width + static_cast<std::size_t>(x)) * 4;
        return Rgb{pixels.rgba[i], pixels.rgba[i + 1], pixels.rgba[i + 2]};
    }
    bool lit(int x, int y) const { return at(x, y) != Rgb{}; }
};

// Same size and the same colour at every pixel (alpha aside).
inline bool sameRgb(const Capture& a, const Capture& b) {
    if (a.width() != b.width() || a.height() != b.height()) {
        return false;
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.at(x, y) != b.at(x, y)) {
                return false;
            }
        }
    }
    return true;
}

// Pixel rectangle, inclusive bounds; empty when right < left.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    bool empty() const { return right < left || bottom < top; }
};

// A started display manager with the test font in the working directory.
class WindowTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (withFont) {
            std::filesystem::copy_file(TQ_FONT_FILE, workDir / "tq-font.ttf");
        }
        DisplayManager::getInstance().setComposited(composited);
        startResult = DisplayManager::getInstance().startUp();
        if (withFont) {
            ASSERT_EQ(startResult, 0);
            ASSERT_NE(window(), nullptr);
        }
    }

    void TearDown() override {
        DisplayManager::getInstance().setComposited(platform::WindowOptions().composited);
        EngineTest::TearDown();
    }

    sf::RenderWindow* window() const { return DisplayManager::getInstance().getWindow(); }

    // True when the screen holds a window `scale` times the default size
    // (scripts/with-display starts a 2560 x 1600 one).
    static bool screenHolds(int scale) {
        const sf::Vector2u desktop = platform::desktopSize();
        return desktop.x >= 1024u * static_cast<unsigned>(scale) &&
               desktop.y >= 768u * static_cast<unsigned>(scale);
    }

    Capture capture() const {
        Capture c;
        DisplayManager::getInstance().flush();
        c.pixels = shownPixels(*window());
        return c;
    }

    // The frame drawn so far, put into the window as present() will show
    // it without ending damage tracking, and read back.
    static platform::WindowPixels composedFrame(platform::WindowBackend& backend) {
        return shownPixels(*platform::WindowTestAccess::composeFrame(backend));
    }

    // What the window holds of the frame drawn so far: the X window where
    // it was put straight there, `window`'s back buffer otherwise.
    static platform::WindowPixels shownPixels(const sf::RenderWindow& window) {
        const platform::WindowBackend* backend = platform::WindowTestAccess::backend();
        if (backend == nullptr || !platform::WindowTestAccess::frameOnScreen(*backend)) {
            return platform::captureWindow(window);
        }
        platform::WindowPixels out;
        out.rgba = platform::WindowTestAccess::composedOnScreen(*backend);
        EXPECT_FALSE(out.rgba.empty()) << "the X window cannot be read: is it off the screen?";
        out.width = window.getSize().x;
        out.height = window.getSize().y;
        return out;
    }

    // Covers the whole window in one colour, bypassing the cell grid.
    void fillWindow(sf::Color color) const {
        DisplayManager::getInstance().flush();
        sf::RectangleShape all(sf::Vector2f(static_cast<float>(window()->getSize().x),
                                            static_cast<float>(window()->getSize().y)));
        all.setFillColor(color);
        window()->draw(all);
    }

    static PixelBox box(const Capture& c, Rgb colour, bool equal) {
        PixelBox b{c.width(), c.height(), -1, -1};
        for (int y = 0; y < c.height(); ++y) {
            for (int x = 0; x < c.width(); ++x) {
                if ((c.at(x, y) == colour) == equal) {
                    b.left = std::min(b.left, x);
                    b.top = std::min(b.top, y);
                    b.right = std::max(b.right, x);
                    b.bottom = std::max(b.bottom, y);
                }
            }
        }
        return b;
    }
    // Bounding box of every pixel that is not black.
    static PixelBox litBox(const Capture& c) { return box(c, Rgb{}, false); }
    // Pixels that break "colour `inside` within the box, `outside` elsewhere";
    // the first few are reported.
    static int wrongPixels(const Capture& c, PixelBox b, Rgb inside, Rgb outside) {
        int wrong = 0;
        for (int y = 0; y < c.height(); ++y) {
            for (int x = 0; x < c.width(); ++x) {
                const bool in = x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
                if (c.at(x, y) != (in ? inside : outside) && ++wrong <= 5) {
                    ADD_FAILURE() << "pixel (" << x << "," << y << ") is " << c.at(x, y);
                }
            }
        }
        return wrong;
    }

    bool withFont = true;
    // The quad paths unless a fixture asks for composed frames, the default.
    bool composited = false;
    int startResult = 0;
};

} // namespace tq::test
