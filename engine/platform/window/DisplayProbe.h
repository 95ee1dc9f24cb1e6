#pragma once

namespace tq::platform {

// A connection to the display, held while the object lives. SFML aborts the
// process when it cannot reach a display, so the window's entry in the
// display table asks first (WindowDisplay.cpp), and the start-up keeps this
// connection open until its window has its own: an X server that resets
// when its last client leaves would otherwise refuse the window in between.
class DisplayProbe {
public:
    DisplayProbe();
    ~DisplayProbe();
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;

    // True when a window can be opened at all.
    bool available() const;

private:
    void* connection;
};

} // namespace tq::platform
