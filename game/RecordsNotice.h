#pragma once

#include <string>

#include "game/TimedView.h"

namespace tq {

// A line about the records (a save that failed) under the head-up line for
// a few seconds, so the player learns of it without reading the log.
class RecordsNotice : public TimedView {
public:
    explicit RecordsNotice(std::string text);

    // Right-aligned on the view's second row.
    int draw() override;

    const std::string& getText() const;

private:
    std::string text;
};

} // namespace tq
