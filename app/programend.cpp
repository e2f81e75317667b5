/*
 * Turns a noted failure into the exit status and ends the process after the registered cleanup and
 * handler.
 */
#include "programend.h"

#include <cstdio>
#include <cstdlib>

namespace app {

namespace {
EndHandler g_endHandler;
std::function<void()> g_endCleanup;
bool g_failureShown = false;
}  // namespace

void noteFailure() { g_failureShown = true; }

int exitStatus() { return g_failureShown ? kFailureExitStatus : 0; }

void resetExitStatus() { g_failureShown = false; }

void endProgram()
{
    // Runs before the handler, which may throw and so skip what follows.
    if (g_endCleanup)
        g_endCleanup();
    if (g_endHandler)
        g_endHandler();
    // _Exit runs no destructors and may leave stdio buffers unwritten, so they are flushed first.
    std::fflush(nullptr);
    std::_Exit(exitStatus());
}

void setEndHandler(EndHandler handler) { g_endHandler = std::move(handler); }
void setEndCleanup(std::function<void()> cleanup) { g_endCleanup = std::move(cleanup); }

}  // namespace app
