#pragma once

#include <memory>

#include "engine/platform/window/BufferAge.h"
#include "engine/platform/window/WindowBackend.h"

namespace sf {
class Texture;
} // namespace sf

namespace tq::test {

// Answers for the driver how old the back buffer's picture is, and makes
// the answer true after every present of a composed frame: two frames back
// puts back the frame shown before the last (scribbled over until there is
// one), an unknown age lost scribbles over the back buffer. Unknown ages go
// to the probe, as a driver's silence would.
class ForcedBufferAge : public platform::BufferAge {
public:
    // The driver's own answer, or an age of 1 or 2, or "unknown" with the
    // picture kept or lost.
    enum class Answer { DRIVER, ONE, TWO, UNKNOWN_KEPT, UNKNOWN_LOST };

    explicit ForcedBufferAge(Answer answer);
    ~ForcedBufferAge() override;

    // The window backend asks the double for the answer from the next frame;
    // the driver's answer puts the window's own BufferAge back.
    static void force(platform::WindowBackend& backend, Answer answer);

    void pictureMayBeLost() override;
    void frameMissed() override;
    void aboutToShow(sf::RenderWindow& window) override;
    void shown(sf::RenderWindow& window) override;

protected:
    int driverAge() override;

private:
    const Answer answer;
    // The frames shown last and the one before, for an age of 2.
    std::unique_ptr<sf::Texture> shownNow;
    std::unique_ptr<sf::Texture> shownBefore;
    bool shownBeforeValid;
};

} // namespace tq::test
