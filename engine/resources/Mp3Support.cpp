#include "engine/resources/Mp3Support.h"

namespace tq {

void registerMp3Support() {}

} // namespace tq
