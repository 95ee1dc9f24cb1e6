/*
 * Checks that SignalHandlers installs a handler only where it may, remembers what it replaced and
 * puts that back on restore(). Handlers belong to the whole process, so each test sets its own
 * starting state and returns the signals to their defaults at the end.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include "engine/platform/system/SignalHandlers.h"

namespace tq::test {
namespace {

using platform::SignalHandlers;

// A type that a signal handler may portably write; volatile makes the test read it afresh after
// raise().
volatile sig_atomic_t oursRan = 0;
extern "C" void ours(int) { oursRan = 1; }
extern "C" void theirs(int) {}

void setHandler(int signal, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

// Installing over the default, over someone's handler and over an ignored
// signal; then putting back, unless someone replaced ours meanwhile.
TEST(SignalHandlersTest, InstallsWhereAllowedAndPutsBackWhatItReplaced) {
    // In the third row the signal is ignored and onlyOverDefault is set: install() must refuse,
    // since SIG_IGN is not the default. The last row ends with `theirs` although it began with
    // SIG_DFL, because restore() must not undo a handler set after ours.
    const struct {
        const char* name;
        void (*before)(int);
        bool onlyOverDefault;
        bool replacedMeanwhile;
        bool installed;
        void (*after)(int);
    } cases[] = {
        {"default", SIG_DFL, true, false, true, SIG_DFL},
        {"someone's handler kept", theirs, true, false, false, theirs},
        {"ignored kept", SIG_IGN, true, false, false, SIG_IGN},
        {"someone's handler replaced", theirs, false, false, true, theirs},
        {"ours replaced since", SIG_DFL, true, true, true, theirs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setHandler(SIGUSR1, c.before);
        SignalHandlers handlers;
        EXPECT_EQ(handlers.install(SIGUSR1, ours, SA_RESTART, c.onlyOverDefault), c.installed);
        EXPECT_EQ(SignalHandlers::isHandledBy(SIGUSR1, ours), c.installed);
        if (c.installed) {
            ASSERT_NE(handlers.previous(SIGUSR1), nullptr);
            EXPECT_EQ(handlers.previous(SIGUSR1)->sa_handler, c.before);
            oursRan = 0;
            // raise() returns only after the handler has run, so the flag can be checked at once.
            raise(SIGUSR1);
            EXPECT_EQ(oursRan, 1);
        } else {
            EXPECT_EQ(handlers.previous(SIGUSR1), nullptr);
        }
        if (c.replacedMeanwhile) {
            setHandler(SIGUSR1, theirs);
        }
        handlers.restore();
        EXPECT_TRUE(SignalHandlers::isHandledBy(SIGUSR1, c.after));
        EXPECT_EQ(handlers.previous(SIGUSR1), nullptr) << "forgotten once put back";
        // Restoring again changes nothing.
        handlers.restore();
        EXPECT_TRUE(SignalHandlers::isHandledBy(SIGUSR1, c.after));
    }
    setHandler(SIGUSR1, SIG_DFL);
    EXPECT_TRUE(SignalHandlers::isDefault(SIGUSR1));
}

// Several signals at once, all put back.
TEST(SignalHandlersTest, PutsBackEverySignal) {
    // The two signals start with different handlers, so restoring one signal's handler to the
    // other would show.
    setHandler(SIGUSR1, SIG_DFL);
    setHandler(SIGUSR2, theirs);
    SignalHandlers handlers;
    EXPECT_TRUE(handlers.install(SIGUSR1, ours, 0, false));
    EXPECT_TRUE(handlers.install(SIGUSR2, ours, 0, false));
    handlers.restore();
    EXPECT_TRUE(SignalHandlers::isDefault(SIGUSR1));
    EXPECT_TRUE(SignalHandlers::isHandledBy(SIGUSR2, theirs));
    setHandler(SIGUSR2, SIG_DFL);
}

} // namespace
} // namespace tq::test
