/*
 * Works out whether the back buffer still holds the last shown frame, preferring the driver's
 * answer and otherwise running a probe from NONE through WANTED to TAKEN. Asking for the age
 * requests the probe, the composer then supplies a box, and the pixels read before the present are
 * compared with those read after it. The verdict answers later age queries until it expires or is
 * withdrawn.
 */
#include "engine/platform/window/BufferAge.h"

#include <SFML/Graphics/RenderWindow.hpp>

#include "engine/platform/window/BackBuffer.h"

namespace tq::platform {

namespace {

// A picture of unknown age is asked about again after this many frames, for
// the exposes SFML does not report.
constexpr int PROBE_AGAIN_AFTER = 600;

int heightOf(const sf::RenderWindow& window) { return static_cast<int>(window.getSize().y); }

} // namespace

BufferAge::BufferAge() : verdict(Verdict::UNKNOWN), probe(Probe::NONE), framesSinceProbe(0) {}

BufferAge::~BufferAge() = default;

int BufferAge::pictureAge() {
    const int age = driverAge();
    if (age > 0) {
        return age;
    }
    // Frames are counted only while a verdict stands; the 600th query drops it, returns 0 and
    // requests a new probe.
    if (verdict != Verdict::UNKNOWN && ++framesSinceProbe >= PROBE_AGAIN_AFTER) {
        verdict = Verdict::UNKNOWN;
    }
    if (verdict == Verdict::UNKNOWN && probe == Probe::NONE) {
        probe = Probe::WANTED;
    }
    return verdict == Verdict::KEPT ? 1 : 0;
}

bool BufferAge::wantsProbe() const { return probe == Probe::WANTED; }

void BufferAge::probeAt(const FrameDamage::Run& box) { probeBox = box; }

void BufferAge::pictureMayBeLost() {
    verdict = Verdict::UNKNOWN;
    // Also discards a sample already taken, so it cannot produce a verdict.
    probe = Probe::NONE;
}

void BufferAge::frameMissed() { probe = Probe::NONE; }

void BufferAge::aboutToShow(sf::RenderWindow& window) {
    if (probe != Probe::WANTED || probeBox.width <= 0 ||
        !BackBuffer::read(probeBox.left, probeBox.top, probeBox.width, probeBox.height,
                          heightOf(window), probeBefore)) {
        return;
    }
    // Only lit pixels tell a kept picture from a cleared one.
    bool lit = false;
    for (std::size_t i = 0; i + 3 < probeBefore.size() && !lit; i += 4) {
        lit = (probeBefore[i] | probeBefore[i + 1] | probeBefore[i + 2]) != 0;
    }
    // An all-black box leaves the probe wanted, so a later frame can try again.
    probe = lit ? Probe::TAKEN : Probe::WANTED;
}

void BufferAge::shown(sf::RenderWindow& window) {
    if (probe != Probe::TAKEN) {
        return;
    }
    std::vector<std::uint8_t> after;
    const bool read = BackBuffer::read(probeBox.left, probeBox.top, probeBox.width, probeBox.height,
                                       heightOf(window), after);
    // A failed read counts as LOST, so the picture is never reused on a guess.
    verdict = read && after == probeBefore ? Verdict::KEPT : Verdict::LOST;
    probe = Probe::NONE;
    framesSinceProbe = 0;
}

int BufferAge::driverAge() { return BackBuffer::age(); }

} // namespace tq::platform
