#include "engine/resources/SaveFile.h"

#include <cstring>
#include <utility>

#include "engine/core/LogManager.h"
#include "engine/platform/system/DurableFile.h"

namespace tq {

namespace {

using Durable = platform::DurableFile;
using Failure = SaveFile::Failure;

// Each failure a game sees, and the file's own. A folder that cannot be
// synced is a warning after the fact, never a failure.
const std::pair<Failure, Durable::Failure> FAILURES[] = {
    {Failure::NONE, Durable::Failure::NONE},
    {Failure::MISSING, Durable::Failure::MISSING},
    {Failure::UNREADABLE, Durable::Failure::UNREADABLE},
    {Failure::NOT_REGULAR, Durable::Failure::NOT_REGULAR},
    {Failure::TOO_LARGE, Durable::Failure::TOO_LARGE},
    {Failure::CREATE_FOLDER, Durable::Failure::CREATE_FOLDER},
    {Failure::CREATE_TEMPORARY, Durable::Failure::CREATE_TEMPORARY},
    {Failure::WRITE_TEMPORARY, Durable::Failure::WRITE_TEMPORARY},
    {Failure::REPLACE, Durable::Failure::REPLACE},
    {Failure::MOVE_ASIDE, Durable::Failure::MOVE_ASIDE},
    {Failure::TOO_MANY_ASIDE, Durable::Failure::TOO_MANY_ASIDE},
    {Failure::LOCK, Durable::Failure::LOCK},
};

Failure publicFailure(Durable::Failure failure) {
    for (const auto& [mine, its] : FAILURES) {
        if (its == failure) {
            return mine;
        }
    }
    return Failure::REPLACE;
}

} // namespace

SaveFile::SaveFile(std::string path)
    : file(std::make_unique<Durable>(std::move(path))), failure(Failure::NONE), logged(true) {}

SaveFile::~SaveFile() = default;

int SaveFile::result(int outcome) {
    if (outcome == 0) {
        failure = Failure::NONE;
        return 0;
    }
    failure = publicFailure(file->getFailure());
    if (logged && failure != Failure::MISSING) {
        const int error = file->getError();
        if (error != 0) {
            LogManager::getInstance().writeLog("SaveFile: '%s' %s (%s).", getPath().c_str(),
                                               describe(failure), std::strerror(error));
        } else {
            LogManager::getInstance().writeLog("SaveFile: '%s' %s.", getPath().c_str(),
                                               describe(failure));
        }
    }
    return -1;
}

int SaveFile::read(std::string& content, std::size_t maxBytes) {
    return result(file->read(content, maxBytes));
}

int SaveFile::replace(const std::string& content) {
    if (result(file->replace(content)) != 0) {
        return -1;
    }
    if (logged && file->getSyncError() != 0) {
        LogManager::getInstance().writeLog("SaveFile: '%s' is saved, but its folder cannot be "
                                           "synced (%s).",
                                           getPath().c_str(), std::strerror(file->getSyncError()));
    }
    return 0;
}

int SaveFile::lock() { return result(file->lock()); }

void SaveFile::unlock() { file->unlock(); }

int SaveFile::moveAside(std::string& aside) { return result(file->moveAside(aside)); }

void SaveFile::removeStaleTemporaries() const { file->removeStaleTemporaries(); }

const std::string& SaveFile::getPath() const { return file->getPath(); }

SaveFile::Failure SaveFile::getFailure() const { return failure; }

int SaveFile::getError() const { return failure == Failure::NONE ? 0 : file->getError(); }

int SaveFile::getSyncError() const { return file->getSyncError(); }

void SaveFile::setLogged(bool log) { logged = log; }

const char* SaveFile::describe(Failure what) {
    for (const auto& [mine, its] : FAILURES) {
        if (mine == what) {
            return Durable::describe(its);
        }
    }
    return "failed";
}

} // namespace tq
