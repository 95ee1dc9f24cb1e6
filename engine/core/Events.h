#pragma once

#include <string>

#include "engine/types/Input.h"
#include "engine/types/Vector.h"

namespace tq {

class Object;

// Type strings naming each kind of event; receivers compare them exactly.
inline const std::string UNDEFINED_EVENT = "tq::undefined";
inline const std::string STEP_EVENT = "tq::step";
inline const std::string KEYBOARD_EVENT = "tq::keyboard";
inline const std::string MOUSE_EVENT = "tq::mouse";
inline const std::string COLLISION_EVENT = "tq::collision";
inline const std::string OUT_EVENT = "tq::out";
inline const std::string VIEW_EVENT = "tq::view";
inline const std::string TIMER_EVENT = "tq::timer";
inline const std::string TEXT_EVENT = "tq::text";

// A message handed to objects for one dispatch; built on the sender's stack.
class Event {
public:
    Event();
    virtual ~Event();

    void setType(std::string newType);
    const std::string& getType() const;

private:
    std::string type;
};

// Sent to every object at the start of each frame.
class EventStep : public Event {
public:
    explicit EventStep(int stepCount);
    int getStepCount() const;

private:
    int stepCount;
};

class EventKeyboard : public Event {
public:
    EventKeyboard();
    void setKey(KeyboardKey newKey);
    KeyboardKey getKey() const;
    void setKeyboardAction(KeyboardAction newAction);
    KeyboardAction getKeyboardAction() const;
    // True on a press that repeats a key still held (no release since its
    // first press), never on the first press or on a release.
    void setRepeat(bool newRepeat);
    bool isRepeat() const;

private:
    KeyboardKey key;
    KeyboardAction action;
    bool repeat;
};

// Mouse positions are in window cells, not pixels.
class EventMouse : public Event {
public:
    EventMouse();
    void setMouseAction(MouseAction newAction);
    MouseAction getMouseAction() const;
    void setMouseButton(MouseButton newButton);
    MouseButton getMouseButton() const;
    void setMousePosition(Vector newPosition);
    Vector getMousePosition() const;

private:
    MouseAction action;
    MouseButton button;
    Vector position;
};

// Object 1 is the object being moved, object 2 the one it would touch, and
// the position is where object 1 is going.
class EventCollision : public Event {
public:
    EventCollision();
    EventCollision(Object* object1, Object* object2, Vector position);
    Object* getObject1() const;
    void setObject1(Object* object);
    Object* getObject2() const;
    void setObject2(Object* object);
    Vector getPosition() const;
    void setPosition(Vector newPosition);

private:
    Vector position;
    Object* object1;
    Object* object2;
};

// Sent to an object whose move took it from inside the world to outside.
class EventOut : public Event {
public:
    EventOut();
};

// Updates the value shown by the view objects whose caption matches.
class EventView : public Event {
public:
    EventView();
    EventView(std::string caption, int value, bool delta);
    void setCaption(std::string newCaption);
    const std::string& getCaption() const;
    void setValue(int newValue);
    int getValue() const;
    void setDelta(bool newDelta);
    bool getDelta() const;

private:
    std::string caption;
    int value;
    bool delta;
};

// Sent to the object that started the timer when it runs out; a repeating
// timer sends one every period.
class EventTimer : public Event {
public:
    EventTimer(int timerId, int stepCount);
    // The id startTimer returned.
    int getTimerId() const;
    int getStepCount() const;

private:
    int timerId;
    int stepCount;
};

// A character typed, with Shift and the keyboard layout applied; follows the
// key press that typed it. Only printable characters come this way: Enter,
// Tab, Backspace and Escape are keys only.
class EventText : public Event {
public:
    explicit EventText(char32_t character = 0);
    void setCharacter(char32_t newCharacter);
    // The Unicode code point.
    char32_t getCharacter() const;
    // The character in UTF-8; "" for a code point that is not a character.
    std::string getUtf8() const;

private:
    char32_t character;
};

} // namespace tq
