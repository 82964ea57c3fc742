#include "core/settings/testing_server_flag.h"

namespace corvantix {
namespace {
bool g_testingServer = false;
}

bool isTestingServerFlagSet() { return g_testingServer; }
void setTestingServerFlag(bool value) { g_testingServer = value; }

}  // namespace corvantix
