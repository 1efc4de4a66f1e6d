#include "platform/linux/shell/automation.hpp"

namespace orbilo::shell {

bool automation_build() { return false; }

void allow_automation(WebKitWebContext*, WebKitWebView*) {}

}  // namespace orbilo::shell
