#pragma once

#include <string>
#include <vector>

#include "engine/resources/ResourceManager.h"
#include "tests/support/EngineTest.h"

namespace tq::test {

// An engine test with the resource manager started as well.
class ResourceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResourceManager::getInstance().startUp();
    }
};

} // namespace tq::test
