#pragma once

#include <string>

#include "engine/display/ViewObject.h"
#include "game/Records.h"

namespace tq {

// The head-up line in the top-right corner over the sky: whether sound is
// muted, the fish caught this session (the view object's caption and value)
// and the best of them. It also keeps the personal records and writes them
// on every catch.
class ViewTally : public ViewObject {
public:
    // The session's catches are a check of the game's replays ("caught").
    explicit ViewTally(Records records = Records());
    ~ViewTally() override;

    // Right-aligned on the view's top row.
    int draw() override;

    // Counts a landed fish, in the session and in the records, and saves them.
    void addCatch(const std::string& name, int length);

    int getCount() const;
    // The longest fish this session (the first landed on a tie); "" before any.
    const std::string& getBestName() const;
    int getBestLength() const;
    const Records& getRecords() const;
    // Keeps the player's sound choice with the records, and saves them.
    void setMuted(bool muted);

    // The text drawn.
    std::string getLine() const;

private:
    void saveRecords();

    Records records;
    std::string shownNotice; // the records' notice the player has seen
    std::string bestName;
    int bestLength;
};

} // namespace tq
