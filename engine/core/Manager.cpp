#include "engine/core/Manager.h"

#include "engine/core/LogManager.h"

namespace tq {

Manager::Manager() : type("Manager"), started(false) {}

Manager::~Manager() = default;

int Manager::startUp() {
    LogManager::getInstance().writeLog("%s started", type.c_str());
    started = true;
    return 0;
}

void Manager::shutDown() {
    LogManager::getInstance().writeLog("%s shutdown", type.c_str());
    started = false;
}

void Manager::setType(std::string name) { type = std::move(name); }

const std::string& Manager::getType() const { return type; }

bool Manager::isStarted() const { return started; }

} // namespace tq
