#pragma once

#include <string>

namespace tq {

// Base of every engine service. Each concrete manager is a singleton reached
// through its own static getInstance().
class Manager {
public:
    Manager();
    virtual ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // Logs "<type> started" and marks the manager started; returns 0.
    virtual int startUp();
    // Logs "<type> shutdown" and marks the manager stopped.
    virtual void shutDown();

    void setType(std::string name);
    const std::string& getType() const;
    bool isStarted() const;

private:
    std::string type;
    bool started;
};

} // namespace tq
