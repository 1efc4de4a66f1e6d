#pragma once
// Remote control by WebKitWebDriver, compiled into the test-only build variant alone.

#include <webkit2/webkit2.h>

namespace orbilo::shell {

bool automation_build();

// Lets a WebDriver session take over `view` (which must have been created as controlled by
// automation).
void allow_automation(WebKitWebContext* context, WebKitWebView* view);

}  // namespace orbilo::shell
