#include "engine/core/Events.h"

#include <utility>

namespace tq {

Event::Event() : type(UNDEFINED_EVENT) {}
Event::~Event() = default;
void Event::setType(std::string newType) { type = std::move(newType); }
const std::string& Event::getType() const { return type; }

EventStep::EventStep(int count) : stepCount(count) { setType(STEP_EVENT); }
int EventStep::getStepCount() const { return stepCount; }

EventTimer::EventTimer(int id, int count) : timerId(id), stepCount(count) { setType(TIMER_EVENT); }
int EventTimer::getTimerId() const { return timerId; }
int EventTimer::getStepCount() const { return stepCount; }

EventText::EventText(char32_t c) : character(c) { setType(TEXT_EVENT); }
void EventText::setCharacter(char32_t newCharacter) { character = newCharacter; }
char32_t EventText::getCharacter() const { return character; }
std::string EventText::getUtf8() const {
    const char32_t c = character;
    std::string out;
    if (!isTypedCharacter(c)) {
        return out;
    }
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
    return out;
}

EventKeyboard::EventKeyboard()
    : key(KeyboardKey::UNDEFINED), action(KeyboardAction::UNDEFINED), repeat(false) {
    setType(KEYBOARD_EVENT);
}
void EventKeyboard::setKey(KeyboardKey newKey) { key = newKey; }
KeyboardKey EventKeyboard::getKey() const { return key; }
void EventKeyboard::setKeyboardAction(KeyboardAction newAction) { action = newAction; }
KeyboardAction EventKeyboard::getKeyboardAction() const { return action; }
void EventKeyboard::setRepeat(bool newRepeat) { repeat = newRepeat; }
bool EventKeyboard::isRepeat() const { return repeat; }

EventMouse::EventMouse() : action(MouseAction::UNDEFINED), button(MouseButton::UNDEFINED) {
    setType(MOUSE_EVENT);
}
void EventMouse::setMouseAction(MouseAction newAction) { action = newAction; }
MouseAction EventMouse::getMouseAction() const { return action; }
void EventMouse::setMouseButton(MouseButton newButton) { button = newButton; }
MouseButton EventMouse::getMouseButton() const { return button; }
void EventMouse::setMousePosition(Vector newPosition) { position = newPosition; }
Vector EventMouse::getMousePosition() const { return position; }

EventCollision::EventCollision() : object1(nullptr), object2(nullptr) { setType(COLLISION_EVENT); }
EventCollision::EventCollision(Object* o1, Object* o2, Vector where)
    : position(where), object1(o1), object2(o2) {
    setType(COLLISION_EVENT);
}
Object* EventCollision::getObject1() const { return object1; }
void EventCollision::setObject1(Object* object) { object1 = object; }
Object* EventCollision::getObject2() const { return object2; }
void EventCollision::setObject2(Object* object) { object2 = object; }
Vector EventCollision::getPosition() const { return position; }
void EventCollision::setPosition(Vector newPosition) { position = newPosition; }

EventOut::EventOut() { setType(OUT_EVENT); }

EventView::EventView() : value(0), delta(false) { setType(VIEW_EVENT); }
EventView::EventView(std::string newCaption, int newValue, bool newDelta)
    : caption(std::move(newCaption)), value(newValue), delta(newDelta) {
    setType(VIEW_EVENT);
}
void EventView::setCaption(std::string newCaption) { caption = std::move(newCaption); }
const std::string& EventView::getCaption() const { return caption; }
void EventView::setValue(int newValue) { value = newValue; }
int EventView::getValue() const { return value; }
void EventView::setDelta(bool newDelta) { delta = newDelta; }
bool EventView::getDelta() const { return delta; }

} // namespace tq
