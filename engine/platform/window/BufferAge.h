#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/window/FrameDamage.h"

namespace sf {
class RenderWindow;
} // namespace sf

namespace tq::platform {

// Which frame the window's back buffer holds once a frame is shown: the
// driver's buffer age where it tells (1 the last, n the one n frames back);
// where it does not, a probe reads a few lit pixels back before and after a
// present, once after the picture may have been lost and again now and then
// for exposes SFML does not report.
//
// The virtual functions are where the back buffer is met: a test puts a
// double there that answers for the driver and makes its answer true.
class BufferAge {
public:
    BufferAge();
    virtual ~BufferAge();
    BufferAge(const BufferAge&) = delete;
    BufferAge& operator=(const BufferAge&) = delete;

    // How many frames old the back buffer's picture is, asked once per
    // composed frame; 0 unknown.
    int pictureAge();
    // True while the frame being composed is to be read back around its
    // present; probeAt says where.
    bool wantsProbe() const;
    // Lit pixels of the frame being composed, in window pixels; an empty run
    // when it shows none.
    void probeAt(const FrameDamage::Run& box);

    // The picture may have been lost (a new window or layout, focus, an
    // expose): the back buffer is asked about again.
    virtual void pictureMayBeLost();
    // A frame went to the window without being composed: what the probe
    // waited for was not shown.
    virtual void frameMissed();
    // Around the present of a composed frame, with the window's context active.
    virtual void aboutToShow(sf::RenderWindow& window);
    virtual void shown(sf::RenderWindow& window);

protected:
    // The driver's buffer age for the current drawable; 0 when it does not say.
    virtual int driverAge();

private:
    enum class Probe { NONE, WANTED, TAKEN };
    enum class Verdict { UNKNOWN, KEPT, LOST };

    Verdict verdict;
    Probe probe;
    FrameDamage::Run probeBox;
    std::vector<std::uint8_t> probeBefore;
    int framesSinceProbe;
};

} // namespace tq::platform
