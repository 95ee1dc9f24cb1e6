#pragma once

#include <string>

#include "engine/types/Color.h"
#include "engine/world/Object.h"

namespace tq {

// The nine places of a head-up view object.
enum ViewLocation : int {
    TOP_LEFT = 0,
    TOP_CENTER = 1,
    TOP_RIGHT = 2,
    CENTER_LEFT = 3,
    CENTER_CENTER = 4,
    CENTER_RIGHT = 5,
    BOTTOM_LEFT = 6,
    BOTTOM_CENTER = 7,
    BOTTOM_RIGHT = 8,
};

// A head-up display element: a caption and a value at a fixed place of the
// view, drawn last and never colliding. Its position is relative to the view.
class ViewObject : public Object {
public:
    ViewObject();

    // Handles view events naming this caption; -1 for everything else.
    int eventHandler(const Event* event) override;
    int draw() override;

    // Places the object for the current view size; values outside the nine
    // locations change nothing.
    void setLocation(ViewLocation newLocation);
    ViewLocation getLocation() const;
    void setBorder(bool newBorder);
    bool getBorder() const;
    void setCaption(std::string newCaption);
    const std::string& getCaption() const;
    void setValue(int newValue);
    int getValue() const;
    void setColor(Color newColor);
    Color getColor() const;

    // The text draw() shows: caption and value, padded when bordered.
    std::string getText() const;

protected:
    // Sets the location field without moving the object.
    void setLocationField(ViewLocation newLocation);

private:
    std::string caption;
    int value;
    bool border;
    Color color;
    ViewLocation location;
};

} // namespace tq
